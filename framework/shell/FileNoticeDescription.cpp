#include "framework/shell/FileNoticeDescription.h"

#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/dialogs/Control.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The notice's OK item, and the pin that puts it in the middle of the frame's foot.
constexpr int kOkItem = 1;
constexpr int kPinFootCentre = 0x08 | 0x10; // bottom, centred across
// How a line about a file that could not be saved begins.
constexpr const char* kUnsavedLead = "Your progress could not be saved";

// A word (a path) longer than this is shortened in its middle: at the notice's size a line
// this long is still narrower than the screen.
constexpr std::size_t kLongestWord = 56;
constexpr std::size_t kWordHead = 24;
constexpr const char* kCut = "...";

std::string ShortenLongWords(const std::string& line)
{
    std::string out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t space = line.find(' ', at);
        const std::size_t end = space == std::string::npos ? line.size() : space;
        const std::size_t length = end - at;
        if (length > kLongestWord) {
            const std::size_t tail =
                kLongestWord - kWordHead - std::char_traits<char>::length(kCut);
            out += line.substr(at, kWordHead) + kCut + line.substr(end - tail, tail);
        } else {
            out += line.substr(at, length);
        }
        if (space == std::string::npos) {
            break;
        }
        out += ' ';
        at = space + 1;
    }
    return out;
}

// The first named lines, then a line that counts the others. "@" ends a line of a dialog's
// text.
std::string NoticeText(const std::vector<std::string>& lines, std::size_t named)
{
    std::string text;
    for (std::size_t i = 0; i < named && i < lines.size(); ++i) {
        text += (text.empty() ? "" : "@") + lines[i];
    }
    if (named >= lines.size()) {
        return text;
    }
    const std::size_t more = lines.size() - named;
    bool unsaved = false;
    for (std::size_t i = named; i < lines.size(); ++i) {
        unsaved = unsaved || lines[i].rfind(kUnsavedLead, 0) == 0;
    }
    text += (text.empty() ? "" : "@") + std::string(named == 0 ? "" : "... and ") +
            std::to_string(more) + (named == 0 ? "" : " more") + (more == 1 ? " file" : " files") +
            " could not be " + (unsaved ? "read or saved." : "read.");
    return text;
}

// Whether the dialog lies whole inside the screen, and so its OK button too.
bool InsideScreen(CastMemberDialogResizable* dialog)
{
    return dialog->GetX() >= 0 && dialog->GetY() >= 0 &&
           dialog->GetX() + dialog->GetW() <= AnimationManager::kScreenWidth &&
           dialog->GetY() + dialog->GetH() <= AnimationManager::kScreenHeight;
}

} // namespace

FileNoticeDescription::FileNoticeDescription(const ConfigFile& menu, ConfigFile* parent)
    : ConfigFile("", parent, false, true, false)
{
    SetClassLabel("File Notice Description");
    CopyEntriesFrom(menu);
    if (static_cast<std::string>(Value(kSection, "controls", "", true)).empty()) {
        // The theme's frame with an OK button in the middle of its foot, which Escape presses
        // too.
        Write(kSection, "controls", "filenoticecontrols");
        Write("filenoticecontrols", "1", "background");
        Write("filenoticecontrols", "2", "okbutton");
        Write("okbutton", "id", kOkItem);
        Write("okbutton", "pin", kPinFootCentre);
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
    if (file.empty()) {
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
    if (file.empty()) {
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

CastMemberDialogResizable*
FileNoticeDescription::BuildNotice(ConfigFile* description, const std::string& section,
                                   const std::vector<std::string>& lines,
                                   const std::function<CastMemberDialogResizable*()>& make)
{
    std::vector<std::string> shortened;
    shortened.reserve(lines.size());
    for (const std::string& line : lines) {
        shortened.push_back(ShortenLongWords(line));
    }
    // Told when pictures may have taken all the room surfaces have: what the notice makes (its
    // canvas, frame, lines, copies of its held pictures) may take the room kept for it.
    SurfaceBudget::RoomScope room(kReservedRoomBytes);
    // The most lines first; each try that leaves a line out or goes past the screen names one
    // file fewer and says how many more there are.
    for (std::size_t named = shortened.size();; --named) {
        description->Write(section, "text", NoticeText(shortened, named));
        CastMemberDialogResizable* dialog = make();
        dialog->UseReservedRoom(kReservedRoomBytes);
        dialog->Init(description, section);
        if (named == 0 || (!dialog->MessageCut() && InsideScreen(dialog))) {
            return dialog;
        }
        delete dialog;
    }
}
