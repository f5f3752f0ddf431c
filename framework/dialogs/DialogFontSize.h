#pragma once

#include "framework/core/Export.h"

#include <string>
#include <vector>

class ConfigFile;
class Font;

// The fonts a dialog's texts are made in: the one place they are opened. A font is made at the
// size its description asks, held to the sizes a font is made at (Font::HeldSize); a dialog
// whose text at that size does not fit the screen tries smaller ones (SizeFit), down to the
// least. A text whose font file cannot be used, or lacks a letter of the game's texts
// (Font::KeepIfItDraws, which names it to the player), is made in the description's dialog font,
// else in the game's default font, so no text a dialog must show is left out or shown as boxes. A
// font file that is not found is named to the player with the file, section and key that name it,
// whenever it is made. A size held or made smaller is logged and named to the player once for each
// file, section and key, quoting the size as the file wrote it.
class FRAMEWORK_API DialogFontSize final
{
public:
    // The size a font key naming no size gives, as ConfigFile::NewFont reads it.
    static constexpr int kUnwrittenSize = 16;

    // A font size as a description asks it.
    struct Asked
    {
        std::string naming; // the key as the player is told of it (ConfigFile::KeyName)
        std::string section;
        std::string key;
        std::string written; // as the file wrote it
        int size = 0;        // as read, within the range of int
    };

    // A font as a description names it: the size asked, the font file and its style.
    struct Named
    {
        Asked asked;
        // The file the texts are made from: the one the key names, or the one that stands in
        // for it when it cannot be used.
        std::string file;
        int style = 0;
        // The keys of asked.section that name the file and the style.
        std::string fileKey;
        std::string styleKey;
        // The key that names file as the player is told of it (ConfigFile::KeyName); empty for
        // the game's default font.
        std::string naming;
    };

    // The size under key in section of file (its parent asked too), fallback when none is written.
    static Asked Read(ConfigFile& file, const std::string& section, const std::string& key,
                      int fallback);
    // The font that fileKey, sizeKey and styleKey of section name (sizeKey fallback when none
    // is written).
    static Named ReadFont(ConfigFile& file, const std::string& section, const std::string& fileKey,
                          const std::string& sizeKey, const std::string& styleKey, int fallback);
    // The font named, made at size (held), from file whose keys named it: through the file's
    // own NewFont when size is the one asked, so a description that keeps its fonts shares them.
    // When named's file cannot be used and fallBack is set, the first font that can of the
    // description's dialog font and the game's default, at the same size and style; named then
    // names it, so the texts are made again from it (Make). Null when named names no file; a
    // font that is not open when none can be used.
    static Font* Make(ConfigFile& file, Named& named, int size, bool fallBack = true);
    // The font named made again at size (held), once the description may be gone: a file not
    // found is still named with its key.
    static Font* Make(const Named& named, int size);
    // The font that fileKey, sizeKey and styleKey of section name, made at the held size (Make,
    // falling back when fallBack is set); a size held is told. Null when fileKey names no file.
    // named, when given, receives what the section names, with the file the font is made from.
    static Font* Open(ConfigFile& file, const std::string& section, const std::string& fileKey,
                      const std::string& sizeKey, const std::string& styleKey,
                      Named* named = nullptr, bool fallBack = true);
    // Logs by by and names to the player that the text asked at asked is shown at used.
    static void Tell(ConfigFile& by, const Asked& asked, int used);
};
