/*
 * Loads a label's text, box size and text style from a dialog description, adds it to a dialog as
 * a text item and measures it. Load layers the style: the theme's "controllabel" section first,
 * then the common control keys, then "str", "dim" and the own section's style keys, each read
 * defaulting to what the step before left. The label owns its Font; SetTextSize replaces it with
 * one made again from the remembered _fontNamed and restyles the item that AddTo attached. GetW
 * and GetH measure with the label's font, the width capped by the room the item reports.
 */
#include "framework/dialogs/ControlLabel.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/Font.h"

#include <algorithm>
#include <memory>

namespace {

// The theme section every label reads before its own, so a description only needs to name what
// differs from the theme.
const char* const kThemeSection = "controllabel";

} // namespace

ControlLabel::ControlLabel() : ControlLabel(kLabel) {}

ControlLabel::ControlLabel(int kind) : Control(kind) {}

ControlLabel::~ControlLabel()
{
    // The item styled by ApplyTextStyle is handed this same pointer through
    // DialogItem::SetTextProperties, which stores it without taking ownership.
    delete _font;
}

bool ControlLabel::Load(ConfigFile* file, const std::string& section)
{
    // The theme goes first because every later read defaults to the current value, so the
    // description's keys override the theme's.
    Framework* app = Framework::GetApp();
    ConfigFile* theme = app != nullptr ? app->GetThemeConfig() : nullptr;
    if (theme != nullptr) {
        LoadStyle(theme, kThemeSection);
    }
    Control::Load(file, section);
    if (file != nullptr) {
        // A missing "str" keeps the current text, which starts as kNoText, so Load then returns
        // false.
        _text = static_cast<std::string>(file->Value(section, "str", _text, true));
        _size = file->ValueAsDimension(section, "dim", _size);
        LoadStyle(file, section);
    }
    // A section whose "str" is literally the placeholder word counts as having no text.
    return _text != kNoText;
}

void ControlLabel::LoadStyle(ConfigFile* file, const std::string& section)
{
    _justification = ConfigFile::AsInt(file->Value(section, "justify", _justification, true));
    // Only when NewFont returns a font other than the current one is the size refreshed, so a
    // section naming no font keeps the size an earlier section set.
    Font* const current = _font;
    _font = NewFont(file, _font, section, "font", "fontsize", "fontstyle", &_fontNamed);
    if (_font != current) {
        _fontSize = Font::HeldSize(_fontNamed.asked.size);
    }
    _colour = file->ValueAsColor(section, "col", _colour, DialogParts::kThemeText);
    _shadowDepth = ConfigFile::AsInt(file->Value(section, "shadowdepth", _shadowDepth, true));
    _shadowColour =
        file->ValueAsColor(section, "shadowcol", _shadowColour, DialogParts::kThemeShadow);
}

void ControlLabel::AddTo(CastMemberDialog* dialog)
{
    if (dialog == nullptr) {
        return;
    }
    // Made with a placeholder, so that a label whose text is empty is still accepted.
    DialogItem* item = dialog->AddText(kNoText, _position.GetX(), _position.GetY(), _id, _colour,
                                       _font, _justification, _size.GetW());
    // A null item is reported but still passed on; ApplyTextStyle does nothing for null.
    if (item == nullptr) {
        ReportRefused(dialog, "no font");
    }
    if (item != nullptr) {
        // Fitting is set before ApplyTextStyle, whose SetText is where the item fits the text to
        // its width.
        item->SetFitsWidth(_fitsBox);
    }
    SetItem(item);
    // The real text replaces the placeholder here, together with the label's font, colour and
    // shadow depth.
    ApplyTextStyle(item, _text);
}

int ControlLabel::GetTextSize()
{
    return _fontSize;
}

DialogFontSize::Asked ControlLabel::GetTextSizeAsked()
{
    return _fontNamed.asked;
}

bool ControlLabel::SetTextSize(int size)
{
    // A size of 0 means no font file was named, so there is nothing to make again.
    if (_fontSize == 0) {
        return false;
    }
    std::unique_ptr<Font> font(DialogFontSize::Make(_fontNamed, size));
    // A font that did not open is discarded by the unique_ptr and the current font stays.
    if (font->GetRawFont() == nullptr) {
        return false;
    }
    // The old font goes only after the new one opened; the item is restyled with its own current
    // text, which may differ from _text.
    delete _font;
    _font = font.release();
    _fontSize = size;
    if (_item != nullptr) {
        ApplyTextStyle(_item, _item->GetText());
    }
    return true;
}

void ControlLabel::ApplyTextStyle(DialogItem* item, const std::string& text)
{
    if (item != nullptr) {
        item->SetTextProperties(text, _font, _colour, _shadowDepth);
    }
}

int ControlLabel::GetH()
{
    // Measures _text, not the item's current text as GetW does.
    return _font != nullptr ? _font->TextDim(_text).GetH() : 0;
}

int ControlLabel::GetW()
{
    return TextWidth(_item != nullptr ? _item->GetText() : _text);
}

int ControlLabel::TextWidth(const std::string& text)
{
    const int own = _font != nullptr ? _font->TextDim(text).GetW() : 0;
    // A text wider than the room its item keeps to is drawn no wider than that.
    const int room = _item != nullptr ? _item->GetShownRoom() : 0;
    // Example: a text 180 pixels wide in an item keeping to 150 gives 150; with no item, or a room
    // of 0, it gives 180.
    return room > 0 ? std::min(own, room) : own;
}
