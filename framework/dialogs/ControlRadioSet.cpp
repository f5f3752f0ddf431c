/*
 * Reads a numbered list of texts, adds one radio button per text under the control's id, and lays
 * the buttons out as a column. AddTo fills _items, which Move, SetTextSize and the visibility pass
 * then walk; the buttons belong to the dialog, so the set only drops its pointers. Heights come
 * from ControlCheckBox::GetH as one row per text plus the gaps, and the width from the widest
 * text.
 */
#include "framework/dialogs/ControlRadioSet.h"

#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/Image.h"

#include <algorithm>
#include <cstddef>

ControlRadioSet::ControlRadioSet() : ControlRadio(kRadioSet) {}

ControlRadioSet::~ControlRadioSet()
{
    // Only pointers are dropped; the items themselves are destroyed by the dialog.
    _texts.clear();
    _items.clear();
}

bool ControlRadioSet::Load(ConfigFile* file, const std::string& section)
{
    if (file != nullptr) {
        // Reading stops at the first key that reads back as kEndMarker, which is also the default
        // for a missing key. Example: text1 and text2 set, text3 absent: two texts, and a text4
        // after the gap is never read.
        for (int n = 1;; ++n) {
            const std::string key = "text" + std::to_string(n);
            const std::string text = file->Value(section, key, kEndMarker, true);
            if (text == kEndMarker) {
                break;
            }
            _texts.push_back(text);
        }
    }
    return ControlRadio::Load(file, section);
}

void ControlRadioSet::AddTo(CastMemberDialog* dialog)
{
    if (dialog == nullptr) {
        return;
    }
    DialogItem* last = nullptr;
    for (size_t i = 0; i < _texts.size(); ++i) {
        const int number = static_cast<int>(i);
        // Every button shares _id, which is what DialogItem::DoSet groups radios by; values run
        // _value, _value + 1, and so on, and only the first starts checked.
        DialogItem* item = dialog->AddRadioButton(_texts[i], _position.GetX(), _position.GetY(),
                                                  _id, _value + number, number == 0, _colour, _font,
                                                  false, _checkImage);
        if (item == nullptr) {
            ReportRefused(dialog, "a radio button without image, font or text");
            // A refused button leaves no entry in _items, so Move closes the gap, while its value
            // stays skipped.
            continue;
        }
        ApplyTextStyle(item, _texts[i]);
        _items.push_back(item);
        last = item;
    }
    if (_texts.empty()) {
        // With no texts, last stays null and SetItem receives null.
        ReportRefused(dialog, "no texts");
    }
    SetItem(last);
    // Hiding or disabling the set must reach every button, not only the one that is the item.
    for (DialogItem* item : _items) {
        // The last button is the control's item; the rest get its visibility and enabled state
        // here.
        if (item != last) {
            item->SetVisible(_visible != 0);
            item->SetInactive(!_enabled);
        }
    }
}

int ControlRadioSet::GetH()
{
    const int count = static_cast<int>(_texts.size());
    if (count == 0) {
        return 0;
    }
    // Example: three texts, a row height of 20 and spacing 10 give 3 * 20 + 2 * 10 = 80.
    return count * ControlCheckBox::GetH() + (count - 1) * _spacing;
}

int ControlRadioSet::GetW()
{
    if (_checkImage == nullptr) {
        return 0;
    }
    int widest = 0;
    for (const std::string& text : _texts) {
        widest = std::max(widest, TextWidth(text));
    }
    // Example: widest text 90, image frame 16 and indent 8 give 114.
    return widest + FrameWidth(_checkImage) + _indent;
}

void ControlRadioSet::Move(int x, int y)
{
    // Each button takes the height GetH gives it, its picture centred across it: a text taller
    // than the picture (drawn centred on it) never runs into its neighbours.
    const int row = ControlCheckBox::GetH();
    // Example: row 20 and a frame 16 high: each button sits 2 pixels down its row, the rows
    // starting at y, y + 30, y + 60.
    for (DialogItem* item : _items) {
        item->Move(x, y + (row - item->GetFrameHeight()) / 2);
        y += row + _spacing;
    }
}

bool ControlRadioSet::SetTextSize(int size)
{
    // When the font cannot be made again the buttons keep their old style; otherwise each is
    // restyled with its own text, since each holds a different one of _texts.
    if (!ControlRadio::SetTextSize(size)) {
        return false;
    }
    for (DialogItem* item : _items) {
        ApplyTextStyle(item, item->GetText());
    }
    return true;
}
