/*
 * Gives every dialog control its shared behaviour: it reads the common keys of a section, passes
 * them to the item the dialog hands back, and swaps in images and fonts read from the file. Load
 * runs before SetItem, because SetItem copies the pin, margins, visibility and enabled flag into
 * the item. NewImage, Adopt and NewFont share one replacement rule: a resource that loaded deletes
 * and replaces the current one, and one that did not is deleted while current is returned. The
 * size and text-size methods here return zero, false or an empty request.
 */
#include "framework/dialogs/Control.h"

#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"

Control::Control() : Control(kControl) {}

Control::Control(int kind) : _kind(kind) {}

Control::~Control()
{
    // The dialog deletes the item.
    _item = nullptr;
}

bool Control::Load(ConfigFile* file, const std::string& section)
{
    // The section is kept even without a file, so ReportRefused can still name it.
    _section = section;
    if (file == nullptr) {
        return true;
    }
    _position = file->ValueAsPoint(section, "pos", _position);
    _id = ConfigFile::AsInt(file->Value(section, "id", _id, true));
    _pin = ConfigFile::AsInt(file->Value(section, "pin", _pin, true));
    // Unlike the other keys, this one defaults to 0 and not to the current field, so loading a
    // section that lacks the key clears the flag.
    _noMargins = static_cast<double>(file->Value(section, "nomargins", 0, true)) == 1.0;
    // Kept as an int; SetItem and GetVisible treat any nonzero value as visible.
    _visible = ConfigFile::AsInt(file->Value(section, "visible", _visible, true));
    return true;
}

int Control::GetH()
{
    return 0;
}

int Control::GetW()
{
    return 0;
}

void Control::SetItem(DialogItem* item)
{
    _item = item;
    if (_item == nullptr) {
        return;
    }
    _item->SetPin(_pin);
    _item->SetNoMargins(_noMargins);
    _item->SetVisible(_visible != 0);
    // The item takes an inactive flag, so the enabled flag is inverted here.
    _item->SetInactive(!_enabled);
}

void Control::Move(int x, int y)
{
    if (_item != nullptr) {
        _item->Move(x, y);
    }
}

int Control::GetTextSize()
{
    return 0;
}

DialogFontSize::Asked Control::GetTextSizeAsked()
{
    return {};
}

bool Control::SetTextSize(int /*size*/)
{
    return false;
}

Image* Control::NewImage(ConfigFile* file, Image* current, const std::string& section,
                         const std::string& key, bool perPixel, int cols, int rows)
{
    if (file == nullptr) {
        return current;
    }
    // The file builds the image, and Adopt decides whether it replaces current, so the ownership
    // rule lives in one place.
    return Adopt(file, current, file->NewImage(section, key, perPixel, cols, rows), section, key);
}

Image* Control::Adopt(ConfigFile* file, Image* current, Image* image, const std::string& section,
                      const std::string& key)
{
    if (image == nullptr) {
        return current;
    }
    if (image->GetCanvas() == nullptr) {
        // A file that does not load leaves an image with nothing to draw or measure.
        file->DebugVar(-1, "Control: the image of %s/%s did not load; not used", section.c_str(),
                       key.c_str());
        delete image;
        return current;
    }
    // current is deleted only once image has a canvas, so a failed reload never leaves the control
    // without its old image; callers must assign the result back.
    delete current;
    return image;
}

Font* Control::NewFont(ConfigFile* file, Font* current, const std::string& section,
                       const std::string& fileKey, const std::string& sizeKey,
                       const std::string& styleKey, DialogFontSize::Named* named)
{
    if (file == nullptr) {
        return current;
    }
    // A text with a font already keeps it when its own cannot be used; one without falls back
    // to the dialog's font, else the game's.
    DialogFontSize::Named opened;
    Font* font = DialogFontSize::Open(*file, section, fileKey, sizeKey, styleKey, &opened,
                                      current == nullptr);
    if (font == nullptr) {
        return current;
    }
    // A font object with no raw font has nothing to draw with, so it is discarded like an image
    // without a canvas.
    if (font->GetRawFont() == nullptr) {
        file->DebugVar(-1, "Control: the font of %s/%s did not open; not used", section.c_str(),
                       fileKey.c_str());
        delete font;
        return current;
    }
    // opened is copied out only on success, so a failed open leaves the caller's names untouched.
    if (named != nullptr) {
        *named = opened;
    }
    delete current;
    return font;
}

int Control::FrameWidth(Image* image)
{
    // The canvas check comes first, so an image that failed to load measures 0 and not the size
    // its resource holds.
    if (image == nullptr || image->GetCanvas() == nullptr) {
        return 0;
    }
    ImageResource* sheet = image->GetImageResource();
    return sheet != nullptr ? sheet->GetFrameW() : image->GetW();
}

int Control::FrameHeight(Image* image)
{
    if (image == nullptr || image->GetCanvas() == nullptr) {
        return 0;
    }
    ImageResource* sheet = image->GetImageResource();
    return sheet != nullptr ? sheet->GetFrameH() : image->GetH();
}

void Control::ReportRefused(CastMemberDialog* dialog, const char* what)
{
    // Without a dialog nothing is logged, since the dialog's DebugVar is the only log used.
    if (dialog != nullptr) {
        dialog->DebugVar(-1, "Control %s (kind %d) not added to the dialog: %s", _section.c_str(),
                         _kind, what);
    }
}
