#include "framework/dialogs/ControlCheckBox.h"

#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"

#include <algorithm>

namespace {

// The plain box is no larger than the theme's own pictures, whatever the label's size.
constexpr int kMostPlainSide = 24;

} // namespace

ControlCheckBox::ControlCheckBox() : ControlCheckBox(kCheckBox) {}

ControlCheckBox::ControlCheckBox(int kind) : ControlLabel(kind) {}

ControlCheckBox::~ControlCheckBox()
{
    delete _checkImage;
}

bool ControlCheckBox::Load(ConfigFile* file, const std::string& section)
{
    if (file == nullptr) {
        return ControlLabel::Load(file, section);
    }
    _checkImage = NewImage(file, _checkImage, section, "img", false, 1, 1);
    _indent = ConfigFile::AsInt(file->Value(section, "indent", _indent, true));
    const bool loaded = ControlLabel::Load(file, section);
    // A picture whose marks cannot be seen gives way to a plain box as high as a line of the
    // label, its mark in the label's colour over a fill it reads on: the player always sees
    // which choice is ticked.
    const int line = _font != nullptr ? _font->GetH() : 0;
    _checkImage =
        DialogParts::UsableCheck(*file, section, _checkImage, _kind == kRadio || _kind == kRadioSet,
                                 std::clamp(line, DialogParts::kLeastButtonSide, kMostPlainSide),
                                 PlainFrame::For(_colour, _shadowColour));
    if (_checkImage != nullptr) {
        _checkImage->SetFrames(DialogParts::kButtonLooks, 1);
    }
    return loaded;
}

void ControlCheckBox::AddTo(CastMemberDialog* dialog)
{
    AddTo(dialog, _id, false, false);
}

void ControlCheckBox::AddTo(CastMemberDialog* dialog, int id, bool selected, bool immediate)
{
    if (dialog == nullptr) {
        return;
    }
    _id = id;
    DialogItem* item = dialog->AddCheckBox(_text, _position.GetX(), _position.GetY(), id, selected,
                                           _indent, _colour, _font, immediate, _checkImage);
    if (item == nullptr) {
        ReportRefused(dialog, "no check image, no font or no text");
    }
    SetItem(item);
    ApplyTextStyle(item, _text);
}

int ControlCheckBox::GetH()
{
    const int imageH = FrameHeight(_checkImage);
    return std::max(ControlLabel::GetH(), imageH);
}

int ControlCheckBox::GetW()
{
    if (_checkImage == nullptr) {
        return 0;
    }
    return FrameWidth(_checkImage) + ControlLabel::GetW() + _indent;
}

void ControlCheckBox::Move(int x, int y)
{
    Control::Move(x, y + (GetH() - FrameHeight(_checkImage)) / 2);
}
