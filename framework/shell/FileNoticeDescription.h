#pragma once

#include "framework/core/ConfigFile.h"
#include "framework/core/Export.h"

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

private:
    using ImageKey = std::tuple<std::string, bool, int, int>;
    using FontKey = std::tuple<std::string, int, int>;

    std::mutex _mutex; // loading threads ask too
    std::map<ImageKey, std::unique_ptr<Image>> _images;
    std::map<FontKey, std::unique_ptr<Font>> _fonts;
};
