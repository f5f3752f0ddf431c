/*
 * Holds one element of a dialog: its type, position, state, image frames and rendered text, and
 * reports to an Owner (the dialog) for repaints, room on the screen, list entries and immediate
 * actions. Three constructors all start with DialogItemInit, which resets every field, then set
 * sizes of their own. SetText is the hub for text: it fits the text to the room
 * TextRoomWithoutShadow finds, possibly in a smaller fitted font, then renders single-line
 * surfaces or rewraps a text box, whose lines RenderTextBoxLine renders only when a paint asks.
 * Most setters mark _changed and ask the owner to repaint; clicks reach DoSet through the two Set
 * overloads.
 */
#include "framework/dialogs/DialogItem.h"

#include "framework/core/StringUtils.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/media/TextSurface.h"

#include <algorithm>
#include <new>

namespace {

// Room a text input or list box keeps free right of its text (caret, arrows, margins).
constexpr int kBoxTextSlack = 26;
// A list line keeps this far from the box's outline and the arrows' column.
constexpr int kListTextInset = 3;
// Bounds the cutting of a text that does not fit its box.
constexpr int kMaxCuts = 500;

// Rounds down towards minus infinity, where % alone truncates towards zero. Example: (12, 5) gives
// 10; (-7, 5) has r = -2 and gives -7 + 2 - 5 = -10.
int FloorToMultiple(int v, int m)
{
    const int r = v % m;
    return r < 0 ? v - r - m : v - r;
}

} // namespace

DialogItem::Owner::~Owner() = default;

int DialogItem::Owner::TextRoomAt(int /*x*/, int /*top*/, int /*bottom*/)
{
    // The base owner gives no room, which TextRoomWithoutShadow reads as no limit.
    return 0;
}

DialogItem::DialogItem(Owner* dialog, int type, int x, int y, int id, int frames, bool immediate)
    : Debug("Dialog Item 1")
{
    DialogItemInit(dialog, type, x, y, id, 0, 0, immediate);
    // At least one frame, since SetImage and SetFrameCount divide the image width by _frames.
    _frames = std::max(frames, 1);
}

DialogItem::DialogItem(Owner* dialog, int type, int x, int y, int id, int alignment, int width,
                       bool immediate, int textHeight, int verticalAlignment)
    : Debug("Dialog Item 2")
{
    DialogItemInit(dialog, type, x, y, id, alignment, width, immediate);
    _textSize.Set(width, textHeight);
    _verticalAlignment = verticalAlignment;
    // A text box's frame is its box; one that fits its text gets its height when wrapped.
    if (type == kTextBox) {
        // A negative height reads as 0, which CheckTextBoxSurfaces takes as a box that grows to
        // its wrapped lines.
        _frameHeight = std::max(textHeight, 0);
    }
}

DialogItem::DialogItem(Owner* dialog, int type, int x, int y, int id, int alignment, int boxWidth,
                       int boxHeight, const Color& boxColour, int maxChars, bool immediate)
    : Debug("Dialog Item 3")
{
    DialogItemInit(dialog, type, x, y, id, alignment, boxWidth, immediate);
    _boxSize.Set(boxWidth, boxHeight);
    _boxColour = boxColour;
    _maxChars = maxChars;
    // Pins place the box as a whole.
    _frameHeight = boxHeight;
}

DialogItem::~DialogItem()
{
    DeleteTextSurfaces();
    DeleteTextBoxSurfaces();
    if (_mustDestroyImage) {
        // One image may serve in two roles; delete each only once.
        if (_secondTrack == _image) {
            _secondTrack = nullptr;
        }
        if (_thumb == _image || _thumb == _secondTrack) {
            _thumb = nullptr;
        }
        delete _image;
        delete _secondTrack;
        delete _thumb;
    }
}

void DialogItem::DialogItemInit(Owner* dialog, int type, int x, int y, int id, int alignment,
                                int width, bool immediate)
{
    _dialog = dialog;
    _paintRect.Set(0, 0, 0, 0);
    _type = type;
    _id = id;
    _value = 0;
    _x = x;
    _y = y;
    _width = 0;
    _height = 0;
    _text.clear();
    _font = nullptr;
    _indent = 8;
    DeleteTextSurfaces();
    _textSize.Set(0, 0);
    _boxSize.Set(0, 0);
    DeleteTextBoxSurfaces();
    _verticalAlignment = 0;
    _selection = 0;
    _firstLine = 0;
    _hilightColour = Color(0, 0, 0, 255);
    _lineHeight = 0;
    _caret = true;
    _maxChars = 0;
    _colour = Color(0, 0, 0, 255);
    // The shadow starts in the owner's second colour, or black without an owner.
    _shadowColour = dialog != nullptr ? dialog->GetSecondColor() : Color(0, 0, 0, 255);
    _boxColour = Color(0, 0, 0, 255);
    _alignment = alignment;
    _alignWidth = width;
    _inactive = false;
    _changed = true;
    _visible = true;
    _checked = false;
    _savedChecked = false;
    _image = nullptr;
    // The frame width starts as the alignment width; SetImage replaces it with one frame of the
    // image.
    _frameWidth = width;
    _frameHeight = 0;
    _frames = 1;
    _frame = 0;
    _hover = false;
    _exitCode = 0;
    _mustDestroyImage = false;
    _immediate = immediate;
    _alphaNumericOnly = true;
    _sliderValue = 0;
    _horizontal = true;
    _endMargin = 0;
    _secondTrack = nullptr;
    _thumb = nullptr;
    _shadowDepth = 0;
    _pin = 0;
    _noMargins = false;
}

// ---- text ----

void DialogItem::SetTextProperties(const std::string& text, Font* font, const Color& colour,
                                   int shadowDepth)
{
    _colour = colour;
    _font = font;
    _shadowDepth = shadowDepth;
    // Font, colour and depth are set first because SetText measures and renders with them.
    SetText(text);
}

void DialogItem::SetText(const std::string& text)
{
    _text = text;
    // The shown text starts as the whole text; fitting below may change the font it is shown in,
    // or cut it.
    _shownText = text;
    // The text surfaces are rendered at once and keep no font: the smaller one may go.
    _fittedFont.reset();
    const int room = TextRoomWithoutShadow();
    // The shadow is added back: given 150, the letters fit within 148 and _shownRoom is 150, the
    // width the text with its shadow may reach.
    _shownRoom = room > 0 ? room + ShadowWidth() : 0;
    if (room > 0 && _font != nullptr) {
        // A null result leaves ShownFont on _font.
        _fittedFont = _font->SmallerToFit(_text, room, Font::kLeastSize);
        // Even the least size too wide: the start that fits, with an ellipsis.
        _shownText = ShownFont()->CutToFit(_text, room);
    }
    if (_type != kTextBox) {
        Font* shown = ShownFont();
        // A text box keeps the box size its constructor set in _textSize; every other type takes
        // the size of the shown text.
        _textSize = shown != nullptr ? shown->TextDim(_shownText) : Dimension(0, 0);
    }
    if ((_type == kTextInput || _type == kListBox) && _font != nullptr) {
        // Inputs and list boxes shorten the stored text itself, letter by letter, until it fits
        // the box less kBoxTextSlack. Example: a box 150 wide keeps its text within 124 pixels;
        // kMaxCuts bounds the loop.
        const int boxRoom = _boxSize.GetW() - kBoxTextSlack;
        for (int cuts = 0; cuts < kMaxCuts && !_text.empty() && _textSize.GetW() > boxRoom;
             ++cuts) {
            // Whole letters: a cut never leaves part of one.
            _text = Font::WithoutLastLetter(_text);
            _textSize = _font->TextDim(_text);
        }
        _shownText = _text;
    }
    // Both run; each returns at once for the type it does not serve.
    CheckTextSurfaces();
    CheckTextBoxSurfaces();
    _changed = true;
    RepaintDialog();
}

void DialogItem::CheckTextSurfaces()
{
    if (_type == kTextBox) {
        return;
    }
    // Old surfaces go first, so a text whose shadow depth is now 0 keeps no shadow surface.
    DeleteTextSurfaces();
    Font* font = ShownFont();
    if (_shadowDepth > 0) {
        _shadowSurface = std::make_unique<TextSurface>(_shownText, font, _shadowColour, 255);
    }
    Color shown = ShownTextColour();
    _textSurface = std::make_unique<TextSurface>(_shownText, font, shown, 255);
}

int DialogItem::TextRoomWithoutShadow() const
{
    int room = 0;
    switch (_type) {
    case kText:
        // A text centred or set right in its width is laid out for that width.
        room =
            _alignWidth > 0 && (_fitsWidth || _alignment == 2 || _alignment == 3) ? _alignWidth : 0;
        [[fallthrough]];
    case kClickableText:
    case kCheckBox:
    case kRadio: {
        // The box and the gap beside it come before the text.
        const int before = _type == kCheckBox || _type == kRadio ? _frameWidth + _indent : 0;
        const int height = _font != nullptr ? _font->GetH() : 0;
        const int whole = _dialog != nullptr
                              ? _dialog->TextRoomAt(_x, _y, _y + std::max(height, _frameHeight))
                              : 0;
        // The owner's room less the image and the gap, at least 1 so a narrow room still counts as
        // given. Example: owner room 200, frame 16 and indent 8 give 176.
        const int owners = whole > 0 ? std::max(whole - before, 1) : 0;
        // The smallest of the positive limits: the alignment width for a plain text, the item's
        // _textRoom and the owner's room. Example: alignment width 150, _textRoom 0 and owner 176
        // give 150, and 148 after a shadow of 2.
        for (const int given : {_textRoom, owners}) {
            if (given > 0) {
                room = room > 0 ? std::min(room, given) : given;
            }
        }
        break;
    }
    default:
        return 0;
    }
    // At least a pixel: a room given is never read as none.
    return room > 0 ? std::max(room - ShadowWidth(), 1) : 0;
}

int DialogItem::GetShownFontSize() const
{
    // 0 while the text is shown in its own font.
    return _fittedFont != nullptr ? _fittedFont->GetSize() : 0;
}

Font* DialogItem::ShownFont() const
{
    return _fittedFont != nullptr ? _fittedFont.get() : _font;
}

Color DialogItem::ShownTextColour() const
{
    // A box with a colour that is not fully transparent sets the contrast for inputs and list
    // boxes; other items only once DrawnOn gave them a fill.
    if ((_type == kTextInput || _type == kListBox) && _boxColour.GetA() != 0) {
        return PlainFrame::Readable(_colour, _boxColour);
    }
    return _onFill ? PlainFrame::Readable(_colour, _fill) : _colour;
}

void DialogItem::DrawnOn(const Color& fill)
{
    // Colours before and after are compared so text is rendered again only when the readable
    // colour actually changes.
    const Color before = ShownTextColour();
    _onFill = true;
    _fill = fill;
    const Color after = ShownTextColour();
    if (after.Equals(before)) {
        return;
    }
    if (_type == kTextBox) {
        // Text box lines are dropped and rendered again at the next paint; a single-line text is
        // rendered again only if it had been rendered.
        DeleteTextBoxSurfaces();
    } else if (_textSurface != nullptr) {
        CheckTextSurfaces();
    }
    _changed = true;
}

bool DialogItem::TextRendered() const
{
    return _textSurface != nullptr && _textSurface->GetSurface() != nullptr;
}

void DialogItem::DeleteTextSurfaces()
{
    _textSurface.reset();
    _shadowSurface.reset();
}

void DialogItem::DeleteTextBoxSurfaces()
{
    _textBoxLines.clear();
}

DialogItem::TextBoxLine* DialogItem::RenderTextBoxLine(int index, int shownWidth)
{
    // Lines are cached by index with the width they were rendered for; a cached line of another
    // width is rendered again.
    const auto found = _textBoxLines.find(index);
    if (found != _textBoxLines.end()) {
        if (found->second.shownWidth == shownWidth) {
            return &found->second;
        }
        _textBoxLines.erase(found);
    }
    // An index outside the wrapped lines gives null.
    if (index < 0 || index >= static_cast<int>(_textBoxText.size())) {
        return nullptr;
    }
    std::string line = _textBoxText[static_cast<std::size_t>(index)];
    TextBoxLine rendered;
    rendered.shownWidth = shownWidth;
    Font* font = ShownFont();
    const int ownWidth = font != nullptr ? font->TextDim(line).GetW() : 0;
    if (_alignWidth != 0) {
        if (_alignment == 2) {
            rendered.offset = (_alignWidth - ownWidth) / 2;
        } else if (_alignment == 3) {
            rendered.offset = _alignWidth - ownWidth;
        }
    }
    // A line passes the box only where the canvas ends first; what lies past it is never seen,
    // so it is not rendered. Keep the longest start that fits, cut between letters, and one
    // letter more for the part of a letter the edge cuts.
    const int maxWidth = std::max(shownWidth - rendered.offset, 1) + 2;
    if (font != nullptr && ownWidth > maxWidth) {
        const std::size_t fits = font->FittingStart(line, maxWidth);
        const std::vector<std::size_t> rest = Font::LetterStarts(line.substr(fits));
        // LetterStarts gives the byte offsets of the letters after the fitting start, so rest[1]
        // ends the one extra letter; a rest of one letter keeps the line whole.
        line.resize(rest.size() > 1 ? fits + rest[1] : line.size());
    }
    if (_shadowDepth > 0) {
        // With nothrow, a failed allocation, like a surface refused for room, returns null and
        // caches nothing, so a later paint tries again.
        rendered.shadow.reset(new (std::nothrow) TextSurface(line, font, _shadowColour, 255));
        if (!rendered.shadow || rendered.shadow->RefusedForRoom()) {
            return nullptr;
        }
    }
    Color shown = ShownTextColour();
    rendered.text.reset(new (std::nothrow) TextSurface(line, font, shown, 255));
    if (!rendered.text || rendered.text->RefusedForRoom()) {
        return nullptr;
    }
    // Only a line whose surfaces all rendered enters the cache.
    return &_textBoxLines.emplace(index, std::move(rendered)).first->second;
}

bool DialogItem::TextRefusedForRoom() const
{
    const auto refused = [](const std::unique_ptr<TextSurface>& s) {
        return s != nullptr && s->RefusedForRoom();
    };
    // A refusal of either single-line surface or of a text box line counts.
    return refused(_textSurface) || refused(_shadowSurface) || _lineRefused;
}

void DialogItem::CheckTextBoxSurfaces()
{
    if (_type != kTextBox) {
        return;
    }
    DeleteTextBoxSurfaces();
    // A fitted font from an earlier text is dropped, so wrapping starts again in _font.
    _fittedFont.reset();
    _textBoxText = WrapTextBox(_font);
    if (_font != nullptr) {
        // The box height set at construction; 0 or less means the box grows to its lines.
        const int boxHeight = _textSize.GetH();
        const auto fits = [&](Font& font) {
            // Example: a box 60 high and a font 20 high hold three lines; a fourth does not fit.
            return static_cast<int>(WrapTextBox(&font).size()) * font.GetH() <= boxHeight;
        };
        // A box of a set height whose lines pass it: a smaller size of the font, then as many
        // lines as it holds, the last one ending with an ellipsis.
        if (boxHeight > 0 && !fits(*_font)) {
            _fittedFont = _font->SmallerWhere(fits, Font::kLeastSize);
            // _font is not null here, so ShownFont never gives null.
            Font& shown = *ShownFont();
            _textBoxText = WrapTextBox(&shown);
            const int lineHeight = shown.GetH();
            const std::size_t held =
                lineHeight > 0 ? static_cast<std::size_t>(std::max(boxHeight / lineHeight, 1)) : 1;
            if (_textBoxText.size() > held) {
                _textBoxText.resize(held);
                std::string& last = _textBoxText.back();
                last = shown.CutToFit(last + "\xE2\x80\xA6", _alignWidth);
            }
        }
    }

    if (_textSize.GetH() <= 0) {
        const int lineCount = static_cast<int>(_textBoxText.size());
        // Example: a box of no set height with 4 lines of height 18 gets a frame 72 high.
        _frameHeight = lineCount * TextBoxLineHeight();
    }
}

std::vector<std::string> DialogItem::WrapTextBox(Font* font) const
{
    std::vector<std::string> lines;
    const auto measure = [&](const std::string& s) {
        return font != nullptr ? font->TextDim(s).GetW() : 0;
    };
    // "@" breaks a line; the split leaves a second "@" of "@@" at the start of the next
    // paragraph, which stands for an empty line. Wrapping only measures; a line is rendered
    // when a paint shows it.
    std::vector<std::string> paragraphs;
    StringUtils::SplitString(_text, "@", paragraphs, false);
    // Taken by copy because a leading '@' is erased from it.
    for (std::string paragraph : paragraphs) {
        if (!paragraph.empty() && paragraph[0] == '@') {
            lines.emplace_back(" ");
            paragraph.erase(0, 1);
        }
        std::vector<std::string> words;
        // Words keep their leading space, so summed widths include the gaps; the space is stripped
        // where a word starts a new line.
        StringUtils::SplitString(paragraph, " ", words, true);
        std::string line;
        int lineWidth = 0;
        for (const std::string& word : words) {
            lineWidth += measure(word);
            // A word joins the line while the running width stays within _alignWidth; with
            // _alignWidth 0 every word with any width starts a line of its own.
            if (lineWidth <= _alignWidth) {
                line += word;
                continue;
            }
            if (!line.empty()) {
                lines.push_back(line);
            }
            // The width is counted again from the new line's first word alone.
            line = (!word.empty() && word[0] == ' ') ? word.substr(1) : word;
            lineWidth = measure(line);
            // A word wider than the box goes on over lines of its own, broken between letters.
            if (lineWidth > _alignWidth && _alignWidth > 0 && font != nullptr) {
                std::vector<std::string> pieces = font->BreakToFit(line, _alignWidth);
                // All pieces but the last become whole lines; the last starts the running line so
                // the following words can join it.
                line = pieces.empty() ? std::string() : pieces.back();
                pieces.pop_back();
                lines.insert(lines.end(), pieces.begin(), pieces.end());
                lineWidth = measure(line);
            }
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

int64_t DialogItem::GetRenderedTextBoxBytes() const
{
    int64_t bytes = 0;
    for (const auto& [index, line] : _textBoxLines) {
        for (TextSurface* surface : {line.text.get(), line.shadow.get()}) {
            // Counts the text and shadow surfaces of every cached line.
            bytes += SurfaceBudget::BytesOf(surface != nullptr ? surface->GetSurface() : nullptr);
        }
    }
    return bytes;
}

int DialogItem::TextBoxLineHeight()
{
    // Every rendered line is as tall as the font, a line that renders nothing (a word wider
    // than the box) too, so the height is known before any line is rendered.
    if (_font == nullptr || _textBoxText.empty()) {
        return 0;
    }
    // The fitted font when there is one, since the lines were wrapped in it.
    return ShownFont()->GetH();
}

// ---- images and frames ----

void DialogItem::SetImage(Image* image)
{
    _image = image;
    // Frames lie side by side: an image 64 wide with 4 frames gives frames 16 wide.
    _frameWidth = image != nullptr ? image->GetSurfaceW() / _frames : 0;
    _frameHeight = image != nullptr ? image->GetSurfaceH() : 0;
    _changed = true;
}

void DialogItem::SetFrameCount(int frames)
{
    _frames = std::max(frames, 1);
    if (_image != nullptr) {
        _frameWidth = _image->GetSurfaceW() / _frames;
    }
    _changed = true;
}

void DialogItem::SetFrame(int frame)
{
    _frame = frame;
    _changed = true;
    RepaintDialog();
}

void DialogItem::InitSlider(Image* track, Image* secondTrack, Image* thumb, int value,
                            bool horizontal, int endMargin)
{
    SetImage(track);
    _secondTrack = secondTrack;
    _thumb = thumb;
    // The value is kept within 0 to 100.
    _sliderValue = std::clamp(value, 0, 100);
    _horizontal = horizontal;
    _endMargin = endMargin;
}

void DialogItem::SetLine(int x2, int y2, int thickness)
{
    _lineEnd.Set(x2, y2);
    _lineThickness = thickness;
}

// ---- hit test and clicks ----

bool DialogItem::Contains(int x, int y)
{
    int left = _x;
    int w = 0;
    int h = 0;
    switch (_type) {
    case kListBox:
        // The arrow column on the right is not part of a list box's hit area.
        w = _boxSize.GetW() - kArrowColumn;
        h = _boxSize.GetH();
        break;
    case kClickableText:
        // Where the text is drawn, not where its alignment width begins.
        left += TextOffset();
        w = _textSize.GetW();
        h = _textSize.GetH();
        break;
    case kButton:
    case kCustomButton:
    case kSlider:
        w = _frameWidth;
        h = _frameHeight;
        break;
    case kCheckBox:
    case kRadio:
        // The image, the gap and the text all take the click of a check box or radio.
        w = _frameWidth + _indent + _textSize.GetW();
        h = _frameHeight;
        break;
    default:
        return false;
    }
    const Rectangle d = DialogRect();
    left += d.GetX();
    const int top = _y + d.GetY();
    // Item positions are relative to the dialog's rectangle; both edges are inclusive, so a w-wide
    // item takes w + 1 pixels.
    return x >= left && x <= left + w && y >= top && y <= top + h;
}

bool DialogItem::Set(std::vector<DialogItem*>* items, bool initial, int x, int y)
{
    // A null list acts as an empty group, so a radio then unchecks no others.
    static const std::vector<DialogItem*> kNone;
    return DoSet(items != nullptr ? *items : kNone, initial, x, y);
}

bool DialogItem::Set(const std::vector<std::unique_ptr<DialogItem>>& items, bool initial, int x,
                     int y)
{
    // A view of non-owning pointers, so both overloads share DoSet.
    std::vector<DialogItem*> group;
    group.reserve(items.size());
    for (const auto& item : items) {
        group.push_back(item.get());
    }
    return DoSet(group, initial, x, y);
}

bool DialogItem::DoSet(const std::vector<DialogItem*>& items, bool initial, int /*x*/, int y)
{
    _changed = true;
    switch (_type) {
    case kCheckBox:
        // Each click toggles; an immediate check box reports the change at once.
        _checked = !_checked;
        if (_immediate && _dialog != nullptr) {
            _dialog->ImmediateAction(this);
        }
        return true;
    case kRadio:
        // Only radio buttons form groups: a check box that happens to share the id stays.
        for (DialogItem* item : items) {
            // This radio is cleared with the others and checked again below; initial also moves
            // the saved state.
            if (item != nullptr && item->_type == kRadio && item->_id == _id) {
                item->_checked = false;
                item->_changed = true;
                if (initial) {
                    item->_savedChecked = false;
                }
            }
        }
        _checked = true;
        if (initial) {
            _savedChecked = true;
        }
        if (_dialog != nullptr) {
            // The owner learns the chosen value, and the whole dialog repaints since other buttons
            // changed too.
            _dialog->SetRadioSetting(_value);
            if (_immediate) {
                _dialog->ImmediateAction(this);
            }
            _dialog->RepaintAll(nullptr);
        }
        return true;
    case kListBox: {
        const int lineHeight = LineHeight();
        std::vector<std::string>* entries = Entries();
        if (lineHeight <= 0 || entries == nullptr) {
            return false;
        }
        const int offset = y - _y - DialogRect().GetY();
        if (offset < 0) {
            return false;
        }
        const int line = offset / lineHeight + _firstLine;
        if (line >= static_cast<int>(entries->size())) {
            return false;
        }
        const bool changed = line != _selection;
        _selection = line;
        _dialog->RepaintAll(nullptr);
        _dialog->ImmediateAction(this);
        // True when the selection moved, and also for a click on the first entry even when it was
        // already selected.
        return changed || line == 0;
    }
    default:
        if (_immediate) {
            _savedChecked = _checked;
            if (_dialog != nullptr) {
                _dialog->ImmediateAction(this);
            }
        }
        return true;
    }
}

int DialogItem::SetSlider(int mouseX, int mouseY)
{
    const Rectangle d = DialogRect();
    int track = 0;
    int thumb = 0;
    int position = 0;
    if (_horizontal) {
        track = _frameWidth;
        thumb = _thumb != nullptr ? _thumb->GetSurfaceW() : 0;
        // The mouse places the thumb's centre. Example: horizontal track 200, thumb 20 and end
        // margin 10 give a length of 170; a click 100 right of the item's left edge gives position
        // 90 and value 90 / 170 * 100 = 52, truncated.
        position = mouseX - thumb / 2 - _x - d.GetX();
    } else {
        track = _frameHeight;
        thumb = _thumb != nullptr ? _thumb->GetSurfaceH() : 0;
        position = mouseY - thumb / 2 - _y - d.GetY();
    }
    const int length = track - _endMargin - thumb;
    int value = 0;
    // A track no longer than its thumb has nowhere to slide.
    if (length > 0) {
        position = std::clamp(position, 0, length);
        value = static_cast<int>(static_cast<double>(position) / length * 100.0);
    }
    // The owner is told only when the value changes.
    if (value != _sliderValue) {
        _sliderValue = value;
        _changed = true;
        if (_dialog != nullptr) {
            _dialog->SliderSet(_id, value);
        }
    }
    return _sliderValue;
}

bool DialogItem::SwapImages(bool hover)
{
    // Returns whether the hover state changed; without a change nothing repaints.
    if (hover == _hover) {
        return false;
    }
    _hover = hover;
    _changed = true;
    if (_image != nullptr && _dialog != nullptr) {
        // Repaints the item's frame only, in item coordinates narrowed to short.
        Rectangle area(static_cast<short>(_x), static_cast<short>(_y),
                       static_cast<short>(_frameWidth), static_cast<short>(_frameHeight));
        _dialog->RepaintAll(&area);
    }
    return true;
}

void DialogItem::PinAdjust(int margin, int top, int bottom)
{
    const Rectangle d = DialogRect();
    const int w = d.GetW();
    const int h = d.GetH();
    // Order matters: centring (0x10, 0x20) comes first, then snapping (0x40), then the edge pins
    // (0x01 left, 0x02 right, 0x04 top, 0x08 bottom), which override both on their axis.
    if ((_pin & 0x10) != 0) {
        _x = (w - _frameWidth) / 2;
    }
    if ((_pin & 0x20) != 0) {
        _y = (h - _frameHeight) / 2;
    }
    if ((_pin & 0x40) != 0) {
        // Example: x 37 becomes 35 and y -3 becomes -5.
        _x = FloorToMultiple(_x, 5);
        _y = FloorToMultiple(_y, 5);
    }
    if ((_pin & 0x01) != 0) {
        _x = _noMargins ? 0 : margin;
    }
    if ((_pin & 0x02) != 0) {
        if (_noMargins) {
            _x = w - _frameWidth;
            DebugVar(0, "PIN RIGHT NO-M %d", _x);
        } else {
            _x = w - _frameWidth - margin;
        }
    }
    if ((_pin & 0x04) != 0) {
        // The top and bottom bands are kept clear beyond the margin.
        _y = _noMargins ? 0 : top + margin;
    }
    if ((_pin & 0x08) != 0) {
        if (_noMargins) {
            _y = h - _frameHeight;
            DebugVar(0, "PIN BOTTOM NO-M %d", _y);
        } else {
            // Example: dialog 300 high, frame 40, margin 10 and bottom 20 give y 230.
            _y = h - _frameHeight - margin - bottom;
        }
    }
    _changed = true;
}

void DialogItem::Move(int x, int y)
{
    _x = x;
    _y = y;
    _changed = true;
    RepaintDialog();
}

// ---- text input ----

bool DialogItem::TypeCharacter(unsigned short unicode)
{
    if (_type != kTextInput) {
        return false;
    }
    // Printable ASCII only: Return, Escape and other control codes must reach the dialog.
    if (unicode < 32 || unicode > 126) {
        return false;
    }
    const char c = static_cast<char>(unicode);
    const bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == ' ' || c == '_';
    // With _alphaNumericOnly, only letters, digits, space and underscore; a refused key returns
    // false so the dialog can use it.
    if (_alphaNumericOnly && !nameChar) {
        return false;
    }
    // The limit counts letters: a text given in UTF-8 takes more than one byte for some.
    if (static_cast<int>(Font::LetterStarts(_text).size()) < _maxChars) {
        // SetText then cuts the text to the box width, so a box can hold fewer than _maxChars.
        SetText(_text + c);
    }
    return true;
}

bool DialogItem::EraseLastCharacter()
{
    if (_type != kTextInput) {
        return false;
    }
    if (!_text.empty()) {
        // A whole letter goes, whatever its byte count.
        SetText(Font::WithoutLastLetter(_text));
    }
    return true;
}

void DialogItem::SetCaret(bool shown)
{
    _caret = shown;
    // Only text inputs draw a caret, so only they need redrawing.
    if (_type == kTextInput) {
        _changed = true;
    }
}

// ---- list box ----

std::vector<std::string>* DialogItem::Entries()
{
    if (_type != kListBox || _dialog == nullptr) {
        return nullptr;
    }
    // The entries are the owner's one list: every list box of a dialog reads and writes the same
    // vector.
    return &_dialog->GetListBoxEntries();
}

void DialogItem::SetListBoxEntries(const std::vector<std::string>& entries)
{
    std::vector<std::string>* own = Entries();
    if (own == nullptr) {
        return;
    }
    *own = entries;
    _changed = true;
}

void DialogItem::SetListBoxIndex(int index)
{
    std::vector<std::string>* entries = Entries();
    // An index outside the entries is ignored.
    if (entries == nullptr || index < 0 || index >= static_cast<int>(entries->size())) {
        return;
    }
    _selection = index;
    _changed = true;
    RepaintDialog();
}

int DialogItem::GetListBoxIndex() const
{
    // -1 for any item that is not a list box.
    return _type == kListBox ? _selection : -1;
}

std::string DialogItem::GetListBoxSelectedText()
{
    std::vector<std::string>* entries = Entries();
    if (entries == nullptr || _selection < 0 || _selection >= static_cast<int>(entries->size())) {
        return std::string();
    }
    return (*entries)[_selection];
}

void DialogItem::SetListBoxHilightCol(const Color& colour)
{
    if (_type == kListBox) {
        _hilightColour = colour;
        _changed = true;
    }
}

int DialogItem::LineHeight()
{
    if (_lineHeight <= 0 && _font != nullptr) {
        // Measured once from "W" and kept while positive.
        _lineHeight = _font->TextDim("W").GetH();
    }
    return _lineHeight;
}

Font* DialogItem::ListLineFont(const std::string& entry)
{
    if (_font == nullptr) {
        return nullptr;
    }
    // Fitted fonts are cached per entry for one font; a new font clears them.
    if (_lineFontsOf != _font) {
        _lineFonts.clear();
        _lineFontsOf = _font;
    }
    const int room = ListTextRoom();
    auto kept = _lineFonts.find(entry);
    if (kept == _lineFonts.end()) {
        kept = _lineFonts.emplace(entry, _font->SmallerToFit(entry, room, Font::kLeastSize)).first;
    }
    // A null fit means the entry already fits in _font.
    return kept->second != nullptr ? kept->second.get() : _font;
}

int DialogItem::ListTextRoom() const
{
    // The width a list line's text may take: the box less the arrow column, an inset on each side
    // and the shadow.
    return _boxSize.GetW() - kArrowColumn - 2 * kListTextInset - _shadowDepth;
}

int DialogItem::GetListBoxNumLines()
{
    if (_type != kListBox) {
        return 0;
    }
    const int lineHeight = LineHeight();
    return lineHeight > 0 ? _boxSize.GetH() / lineHeight : 0;
}

void DialogItem::SetListBoxScrollPos(int first)
{
    std::vector<std::string>* entries = Entries();
    if (entries == nullptr) {
        return;
    }
    // Example: 10 entries and 6 lines allow a first line from 0 to 4.
    const int last = std::max(0, static_cast<int>(entries->size()) - GetListBoxNumLines());
    _firstLine = std::clamp(first, 0, last);
    _changed = true;
}

void DialogItem::ListBoxScrollUp()
{
    if (Entries() == nullptr) {
        return;
    }
    if (_firstLine > 0) {
        --_firstLine;
        _changed = true;
    }
    // The owner checks the arrows even when the list was already at the top; scrolling down checks
    // them only after a move.
    _dialog->CheckArrows();
}

void DialogItem::ListBoxScrollDown()
{
    std::vector<std::string>* entries = Entries();
    if (entries == nullptr) {
        return;
    }
    // Scrolls only while lines remain below the last one shown.
    if (_firstLine < static_cast<int>(entries->size()) - GetListBoxNumLines()) {
        ++_firstLine;
        _changed = true;
        _dialog->CheckArrows();
    }
}

// ---- state ----

void DialogItem::SetAlpha(int alpha)
{
    // Image types pass alpha to their image; plain texts, check boxes and radios also to their
    // text surfaces.
    const bool image = _type == kButton || _type == kImage || _type == kCustomButton ||
                       _type == kIcon || _type == kCheckBox || _type == kRadio;
    if (image && _image != nullptr) {
        _image->SetAlpha(alpha);
    }
    if (_type == kText || _type == kCheckBox || _type == kRadio) {
        if (_shadowSurface) {
            _shadowSurface->SetAlpha(alpha);
        }
        if (_textSurface) {
            _textSurface->SetAlpha(alpha);
        }
    }
    _changed = true;
}

void DialogItem::SetVisible(bool visible)
{
    _visible = visible;
    _changed = true;
    RepaintDialog();
}

void DialogItem::SetInactive(bool inactive)
{
    _inactive = inactive;
    _changed = true;
    RepaintDialog();
}

void DialogItem::SetChecked(bool checked)
{
    // Neither repaints nor notifies the owner.
    _checked = checked;
    _changed = true;
}

void DialogItem::SetExit(int exitCode)
{
    // Only buttons keep an exit code; other types ignore it.
    if (_type == kButton || _type == kCustomButton) {
        _exitCode = exitCode;
    }
}

void DialogItem::SetIndent(int indent)
{
    _indent = indent;
    _changed = true;
}

void DialogItem::RepaintAll()
{
    RepaintDialog();
}

void DialogItem::RepaintDialog()
{
    if (_dialog != nullptr) {
        _dialog->RepaintAll(nullptr);
    }
}

Rectangle DialogItem::DialogRect()
{
    return _dialog != nullptr ? _dialog->GetDialogRect() : Rectangle(0, 0, 0, 0);
}

int DialogItem::TextOffset() const
{
    if (_alignWidth == 0) {
        return 0;
    }
    // A text set smaller to keep to its width is placed with its shadow, which it was fitted
    // with.
    const int width = _textSize.GetW() + (_fittedFont != nullptr ? ShadowWidth() : 0);
    // Example: alignment width 200, text 120 and centred: offset 40; in a fitted font with a
    // shadow of 2, (200 - 122) / 2 = 39.
    if (_alignment == 2) {
        return (_alignWidth - width) / 2;
    }
    if (_alignment == 3) {
        return _alignWidth - width;
    }
    return 0;
}

int DialogItem::ShadowWidth() const
{
    // Its copies lie one and two pixels right of the text.
    return std::clamp(_shadowDepth, 0, 2);
}
