#pragma once

#include "framework/core/ConfigFile.h"
#include "framework/core/Export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

class Font;
class Image;

// The file notice's description, held in memory for the program's life: the menu description's
// entries but the menu screen's own section (its frame is the theme's), with the theme's frame
// and OK button when it names no notice of its own. The pictures
// and fonts its dialog asks for are loaded once, the first time, and kept; every dialog built
// from it gets copies that share them. Loaded before the menus and games (LoadNow), they are
// there for a notice told after pictures or memory ran out, whatever else was refused.
class FRAMEWORK_API FileNoticeDescription : public ConfigFile
{
public:
    // menu: the menu description (its entries are copied); its parent is this one's too.
    FileNoticeDescription(const ConfigFile& menu, ConfigFile* parent);
    ~FileNoticeDescription() override;

    // Loads what the notice's dialog will ask for: its controls' pictures and fonts and the
    // dialog's font.
    void LoadNow();

    Image* NewImage(std::string section, std::string key, bool perPixel, int cols,
                    int rows) override;
    Font* NewFont(std::string section, std::string fileKey, std::string sizeKey,
                  std::string styleKey) override;

    // The section of the notice.
    static constexpr const char* kSection = "filenotice";

    // The room past the bound of all surfaces that the notice alone takes, so that a notice told
    // after pictures took all the rest still shows. At its largest, the whole 800 x 600 screen,
    // it holds its frame, its canvas and that canvas's shadow (1.9 MB each), a zoomed copy while
    // it opens, and ten lines of text with their shadows (each a rendering and its copy, 60 KB a
    // line): about 10 MB. One of 489 x 300 takes 2.3 MB.
    static constexpr int64_t kReservedRoomBytes = int64_t{12} << 20;

private:
    using ImageKey = std::tuple<std::string, bool, int, int>;
    using FontKey = std::tuple<std::string, int, int>;

    std::mutex _mutex; // loading threads ask too
    std::map<ImageKey, std::unique_ptr<Image>> _images;
    std::map<FontKey, std::unique_ptr<Font>> _fonts;
};
