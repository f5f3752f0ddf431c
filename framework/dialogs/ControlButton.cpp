/*
 * Builds a dialog button from a description section and keeps its look in step with a dialog that
 * fits itself to the screen. Load reads the picture, which UsableButton may replace with a plain
 * button drawing its word, and keeps that word's font and size when a word font is named. AddTo
 * adds the image as a button item and binds the Return and Escape keys to it. SetTextSize later
 * redraws the plain look at another size and swaps it into the item; a nonzero _wordSize marks the
 * plain look and gates it.
 */
#include "framework/dialogs/ControlButton.h"

#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"

#include <memory>

namespace {

// Any nonzero number counts as on, unlike nomargins in Control::Load, and the current flag is the
// default, so an absent key keeps it.
bool ReadFlag(ConfigFile* file, const std::string& section, const char* key, bool current)
{
    return static_cast<double>(file->Value(section, key, current ? 1 : 0, true)) != 0.0;
}

} // namespace

ControlButton::ControlButton() : Control(kButton) {}

ControlButton::~ControlButton()
{
    delete _image;
}

bool ControlButton::Load(ConfigFile* file, const std::string& section)
{
    Control::Load(file, section);
    if (file == nullptr) {
        return false;
    }
    _image = NewImage(file, _image, section, "img", false, 1, 1);
    // A picture that cannot be seen, clicked or held gives way to a plain button with its word:
    // no dialog is left without an answer.
    DialogFontSize::Named wordFont;
    _image = DialogParts::UsableButton(*file, section, _image, &wordFont);
    if (_image != nullptr) {
        _image->SetFrames(DialogParts::kButtonLooks, 1);
    }
    // Reset on each load, so a section whose picture now serves leaves no stale size for
    // SetTextSize.
    _wordSize = 0;
    if (_image != nullptr && !wordFont.file.empty()) {
        _word = DialogParts::ButtonWord(*file, section);
        _wordColours = DialogParts::Colours(*file);
        _room = DialogParts::LookRoom(*file);
        _wordFont = wordFont;
        // The size the font is made at.
        _wordSize = Font::HeldSize(wordFont.asked.size);
    }
    _immediateAction = ReadFlag(file, section, "immediateaction", _immediateAction);
    _exitCode = ConfigFile::AsInt(file->Value(section, "exitcode", _exitCode, true));
    _enabled = ReadFlag(file, section, "enabled", _enabled);
    _enter = ReadFlag(file, section, "enter", _enter);
    _esc = ReadFlag(file, section, "esc", _esc);
    _sound = static_cast<std::string>(file->Value(section, "sound", _sound, true));
    return _image != nullptr;
}

void ControlButton::AddTo(CastMemberDialog* dialog)
{
    AddTo(dialog, _id, _exitCode);
}

void ControlButton::AddTo(CastMemberDialog* dialog, int id, int exitCode)
{
    if (dialog == nullptr) {
        return;
    }
    // The id passed in replaces the loaded one, while the exit code goes only to the dialog and is
    // not stored.
    _id = id;
    DialogItem* item = nullptr;
    if (_image != nullptr) {
        item = dialog->AddButton(_image, _position.GetX(), _position.GetY(), id, exitCode);
    }
    // The refusal is reported whether there was no image or the dialog returned no item; SetItem
    // still runs, so _item becomes null and does not keep an earlier item.
    if (item == nullptr) {
        ReportRefused(dialog, "no button image");
    }
    SetItem(item);
    if (item == nullptr) {
        return;
    }
    if (_enter) {
        dialog->SetEnterKeyItem(item);
    }
    if (_esc) {
        dialog->SetEscKeyItem(item);
    }
}

int ControlButton::GetH()
{
    return FrameHeight(_image);
}

int ControlButton::GetW()
{
    return FrameWidth(_image);
}

int ControlButton::GetTextSize()
{
    return _wordSize;
}

DialogFontSize::Asked ControlButton::GetTextSizeAsked()
{
    return _wordFont.asked;
}

bool ControlButton::SetTextSize(int size)
{
    if (_wordSize == 0) {
        return false;
    }
    // Made from the stored names, so each call starts from the same description whatever size was
    // tried before.
    const std::unique_ptr<Font> font(DialogFontSize::Make(_wordFont, size));
    Image* plain =
        font->GetRawFont() != nullptr
            ? DialogParts::PlainButton(*font, _word, _wordColours.edge, _wordColours.fill, _room)
            : nullptr;
    // On any failure the current image and size stay, and false tells the dialog that this size
    // changed nothing.
    if (plain == nullptr || plain->GetCanvas() == nullptr) {
        delete plain;
        return false;
    }
    plain->SetFrames(DialogParts::kButtonLooks, 1);
    if (_item != nullptr) {
        // As the dialog took the first look (CastMemberDialog::SetTransparency).
        plain->UseTransparency(true, false);
        _item->SetImage(plain);
    }
    // The old image is deleted only after the item points at plain, so the item never holds a
    // freed image.
    delete _image;
    _image = plain;
    _wordSize = size;
    return true;
}
