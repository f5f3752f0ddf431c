#include "framework/shell/FileNoticeDescription.h"

#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/Control.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/shell/FileNotice.h"

#include <algorithm>
#include <string>

namespace {

// The menu screen's own section (its backdrop, music, fade and start buttons). It shares its
// name with the theme's frame control, which the notice's list names.
constexpr const char* kMenuScreenSection = "background";

} // namespace

FileNoticeDescription::FileNoticeDescription(const ConfigFile& menu, ConfigFile* parent)
    : ConfigFile("", parent, false, true, false)
{
    SetClassLabel("File Notice Description");
    CopyEntriesFrom(menu);
    // Laid over the theme's frame control, the menu screen's section would make the notice load
    // and keep the menu's backdrop (which no resizable dialog shows) and fade as the menu does.
    DeleteSection(kMenuScreenSection);
    if (static_cast<std::string>(Value(kSection, "controls", "", true)).empty()) {
        // The theme's frame with an OK button in the middle of its foot, which Escape presses
        // too.
        Write(kSection, "controls", "filenoticecontrols");
        Write("filenoticecontrols", "1", "background");
        Write("filenoticecontrols", "2", "okbutton");
        Write("okbutton", "id", FileNotice::kOkItem);
        Write("okbutton", "pin", FileNotice::kOkPin);
        Write("okbutton", "esc", 1);
    }
}

FileNoticeDescription::~FileNoticeDescription() = default;

void FileNoticeDescription::LoadNow()
{
    const std::string list = Value(kSection, "controls", "", true);
    for (const std::string& key : GetKeysInSection(list)) {
        const std::string section = Value(list, key, "0", true);
        std::unique_ptr<Control> control =
            CastMemberDialog::MakeControl(Value(section, "type", "0", true));
        if (control != nullptr) {
            // The control's copies go with it; what they share stays here.
            control->Load(this, section);
        }
    }
    // The dialog reads its font from "dialog", then from its own section.
    for (const char* section : {"dialog", kSection}) {
        if (AsInt(Value(section, "fontsize", 0.0, true)) != 0) {
            delete NewFont(section, "font", "fontsize", "fontstyle");
        }
    }
}

Image* FileNoticeDescription::NewImage(std::string section, std::string key, bool perPixel,
                                       int cols, int rows)
{
    const std::string file = Value(section, key, "", true);
    if (!NamesFile(file)) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> hold(_mutex);
    std::unique_ptr<Image>& kept = _images[ImageKey(file, perPixel, cols, rows)];
    if (kept == nullptr) {
        Image* loaded = ConfigFile::NewImage(section, key, perPixel, cols, rows);
        if (loaded == nullptr || loaded->GetCanvas() == nullptr) {
            // Not kept: a later notice tries the file again.
            return loaded;
        }
        kept.reset(loaded);
    }
    // A user re-cuts the sheet it shares (a button into its four looks): each copy starts from
    // the grid asked for, as a picture loaded anew would.
    kept->SetFrames(std::max(cols, 1), std::max(rows, 1));
    return new Image(kept.get());
}

Font* FileNoticeDescription::NewFont(std::string section, std::string fileKey, std::string sizeKey,
                                     std::string styleKey)
{
    const std::string file = Value(section, fileKey, "", true);
    const int size = AsInt(Value(section, sizeKey, 16, true));
    const int style = AsInt(Value(section, styleKey, 0, true));
    if (!NamesFile(file)) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> hold(_mutex);
    std::unique_ptr<Font>& kept = _fonts[FontKey(file, size, style)];
    if (kept == nullptr) {
        Font* opened = ConfigFile::NewFont(section, fileKey, sizeKey, styleKey);
        if (opened == nullptr || opened->GetRawFont() == nullptr) {
            return opened;
        }
        kept.reset(opened);
    }
    return new Font(kept.get());
}
