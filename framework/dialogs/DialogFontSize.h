#pragma once

#include "framework/core/Export.h"

#include <string>
#include <vector>

class ConfigFile;
class Font;

// The size a dialog's font is made at. The size its description asks is held between the least
// that reads (kLeast) and the most a font is made at; a dialog whose text at that size does not
// fit the screen tries smaller ones (SizeFit), down to the least. What was done is logged and
// named to the player once for each file, section and key, quoting the size as the file wrote it.
class FRAMEWORK_API DialogFontSize final
{
public:
    // The least size a dialog's text is made at: below it letters are a few pixels high.
    static constexpr int kLeast = 10;
    // The size a font key naming no size gives, as ConfigFile::NewFont reads it.
    static constexpr int kUnwrittenSize = 16;

    // A font size as a description asks it.
    struct Asked
    {
        std::string holder;  // the file to name for it (DialogParts::Holder)
        std::string section; // and where
        std::string key;
        std::string written; // as the file wrote it
        int size = 0;        // as read, within the range of int
    };

    // A font as a description names it: the size asked, the font file and its style.
    struct Named
    {
        Asked asked;
        std::string file;
        int style = 0;
    };

    // The size under key in section of file (its parent asked too), fallback when none is written.
    static Asked Read(ConfigFile& file, const std::string& section, const std::string& key,
                      int fallback);
    // size held to kLeast..Font::kMostSize.
    static int Held(int size);
    // The font that fileKey, sizeKey and styleKey of section name (sizeKey fallback when none
    // is written).
    static Named ReadFont(ConfigFile& file, const std::string& section, const std::string& fileKey,
                          const std::string& sizeKey, const std::string& styleKey, int fallback);
    // The font that fileKey, sizeKey and styleKey of section name, made at the held size (through
    // the file's own NewFont when the size needs no holding); a size held is told. Null when
    // fileKey names no file. named, when given, receives what the section names.
    static Font* Open(ConfigFile& file, const std::string& section, const std::string& fileKey,
                      const std::string& sizeKey, const std::string& styleKey,
                      Named* named = nullptr);
    // Logs by by and names to the player that the text asked at asked is shown at used.
    static void Tell(ConfigFile& by, const Asked& asked, int used);
};
