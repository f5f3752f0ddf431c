#pragma once

#include "framework/core/Color.h"
#include "framework/core/Debug.h"
#include "framework/core/Dimension.h"
#include "framework/core/Export.h"
#include "framework/core/Point.h"
#include "framework/core/Rectangle.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Font;
class Image;
class TextSurface;

// One element of a dialog: a text, a filled rectangle, a button, a check box, a radio button, an
// image, a custom button, an icon, a text input, a list box, a slider, a clickable text or a
// wrapped text box. Items are made only by the dialog's factories, painted by the dialog onto its
// canvas, hit-tested and set by the dialog's mouse handling, and placed by pins when the dialog
// lays itself out. Coordinates are inside the dialog's canvas unless said otherwise.
//
// The type code is fixed by the factory; radio buttons of one group share their id.
//
// Ownership: the dialog owns its items. An item owns its rendered texts, and its images only
// when flagged with SetMustDestroyImage(true). Fonts are never owned.
class FRAMEWORK_API DialogItem : public Debug
{
public:
    static constexpr int kText = 1; // also the line made by the dialog's AddLine
    static constexpr int kFilledRectangle = 2;
    static constexpr int kButton = 3;
    static constexpr int kCheckBox = 4;
    static constexpr int kRadio = 5;
    static constexpr int kImage = 6;
    static constexpr int kCustomButton = 7;
    static constexpr int kIcon = 8;
    static constexpr int kTextInput = 9;
    static constexpr int kListBox = 10;
    static constexpr int kSlider = 11;
    static constexpr int kClickableText = 12;
    static constexpr int kTextBox = 13;

    // What an item needs of the dialog that owns it; CastMemberDialog implements it and hands
    // itself to the item constructors. All calls come from the main thread.
    class FRAMEWORK_API Owner
    {
    public:
        virtual ~Owner();

        // The dialog's position on the stage and its current size.
        virtual Rectangle GetDialogRect() = 0;
        // The dialog's second text colour: the shadow colour of new items and of list entries.
        virtual Color GetSecondColor() = 0;
        // The entries of the dialog's one list box.
        virtual std::vector<std::string>& GetListBoxEntries() = 0;
        // Remembers the value of the radio button selected last.
        virtual void SetRadioSetting(int value) = 0;
        // True for the list box's up-arrow or down-arrow item while that arrow is not shown.
        virtual bool IsArrowHidden(const DialogItem* item) = 0;
        // Null repaints the whole dialog; otherwise that area of the dialog's canvas.
        virtual void RepaintAll(Rectangle* area) = 0;
        // Paints the dialog's background inside the canvas's current clip rectangle.
        virtual void UpdateBackground() = 0;
        // A slider's value changed (0..100).
        virtual void SliderSet(int itemId, int value) = 0;
        // Reports the item's change to the listeners at once.
        virtual void ImmediateAction(DialogItem* item) = 0;
        // Shows or hides the list box's scroll arrows after a scroll.
        virtual void CheckArrows() = 0;
        // The most width a text that starts at x (inside the dialog) on the lines top..bottom
        // may take, so that it passes neither the screen nor, once the dialog is laid out, the
        // dialog's margin or a button beside it; 0: any.
        virtual int TextRoomAt(int x, int top, int bottom);
    };

    // Image items: buttons, custom buttons, check boxes, radio buttons, images, icons, sliders.
    // A frame count below 1 counts as 1.
    DialogItem(Owner* dialog, int type, int x, int y, int id, int frames, bool immediate);
    // Text items: texts, lines, clickable texts (textHeight 0, verticalAlignment 2) and text
    // boxes (the box height, 0 to fit the text, and the vertical alignment).
    DialogItem(Owner* dialog, int type, int x, int y, int id, int alignment, int width,
               bool immediate, int textHeight, int verticalAlignment);
    // Text inputs and list boxes, whose frame is their box.
    DialogItem(Owner* dialog, int type, int x, int y, int id, int alignment, int boxWidth,
               int boxHeight, const Color& boxColour, int maxChars, bool immediate);
    ~DialogItem() override;

    DialogItem(const DialogItem&) = delete;
    DialogItem& operator=(const DialogItem&) = delete;

    // Text colour, font and shadow depth (0 none, 1 one copy at (1, 1), 2 also one at (2, 2)),
    // then SetText.
    void SetTextProperties(const std::string& text, Font* font, const Color& colour,
                           int shadowDepth);
    // Stores and renders the text (UTF-8); a text input or list box cuts it to fit its box, a
    // text box wraps it into lines at blanks ("@" breaks a line), a word wider than the box
    // broken between letters. A text box of a set height whose lines pass it is drawn in a
    // smaller size of its font, not below Font::kLeastSize, and its last line shown ends with an
    // ellipsis when even that is too tall.
    void SetText(const std::string& text);
    // A text (kText) that must keep to its alignment width, as one that holds a player's name:
    // set wider than that width with its shadow, it is drawn in a smaller size of its font
    // (Font::SmallerToFit, not below Font::kLeastSize) and aligned with its shadow inside the
    // width, its middle kept where the font's line has it. A text that fits is drawn as before.
    // Takes effect at the next SetText.
    void SetFitsWidth(bool fits) { _fitsWidth = fits; }
    // The most width the text of a text, clickable text, check box or radio button may take
    // with its shadow (0: any): one wider is drawn in a smaller size of its font, not below
    // Font::kLeastSize, and what is still wider is cut with an ellipsis. A text that keeps to its
    // width (SetFitsWidth) keeps to the narrower of the two. Takes effect at the next SetText.
    void SetTextRoom(int room) { _textRoom = std::max(room, 0); }
    int GetTextRoom() const { return _textRoom; }
    // The most width the text was drawn in at the last SetText, its shadow beside it (the
    // narrowest of its own width, the room given and its dialog's, Owner::TextRoomAt); 0: any.
    int GetShownRoom() const { return _shownRoom; }
    // The text as given, whole, whatever part of it is shown.
    std::string GetText() const { return _text; }
    // The text as drawn: the text, or its start with an ellipsis when it is cut to its room.
    const std::string& GetShownText() const { return _shownText; }
    // The width the text is drawn at (the font it is shown in, without its shadow).
    int GetTextWidth() const { return _textSize.GetW(); }
    // The size of the smaller font the text is shown in to keep to its room; 0 in its own.
    int GetShownFontSize() const;
    // The font the text is drawn in: the item's own, or the smaller one a text that keeps to its
    // width (or a text box to its height) was set in. Null without a font; not owned.
    Font* ShownFont() const;
    // The colour the text was given, and the colour it is drawn in: the same, or black or white
    // where the given one does not read on what the text lies on (a text input's or list box's
    // own box, else the fill the dialog told with DrawnOn).
    const Color& GetTextColour() const { return _colour; }
    Color ShownTextColour() const;
    // The dialog's plain fill under the item: its text is drawn to read on it.
    void DrawnOn(const Color& fill);
    // Whether the text (not a text box's) has a rendered surface to draw.
    bool TextRendered() const;
    // Renders the text and its shadow again (every type but the text box).
    void CheckTextSurfaces();
    // Wraps a text box's text into lines (text boxes only); the lines are rendered when drawn.
    void CheckTextBoxSurfaces();
    void DeleteTextSurfaces();
    void DeleteTextBoxSurfaces();

    void SetImage(Image* image);
    Image* GetImage() { return _image; }
    void SetFrameCount(int frames);
    void SetFrame(int frame);
    int GetFrame() const { return _frame; }
    int GetFrameWidth() const { return _frameWidth; }
    int GetFrameHeight() const { return _frameHeight; }
    void SetMustDestroyImage(bool destroy) { _mustDestroyImage = destroy; }
    // A slider: the track left of the thumb (the item image), the track right of it, the thumb,
    // the start value (0..100), the axis and the end margin that the thumb never covers (half at
    // each end). The indent is the thumb's offset across the track.
    void InitSlider(Image* track, Image* secondTrack, Image* thumb, int value, bool horizontal,
                    int endMargin);
    int GetSliderValue() const { return _sliderValue; }
    // The end point and thickness of a line made by the dialog's AddLine; kept, not painted.
    void SetLine(int x2, int y2, int thickness);

    // Paints a changed, visible item at its position plus (dx, dy); front tells whether the
    // dialog is the stage's current dialog. True when it painted (GetPaintRect is then the area).
    bool Paint(Canvas* canvas, int dx, int dy, bool front);
    // border and lift: the dialog passes 2 and 0.
    void DrawTextInput(Canvas* canvas, int dx, int dy, int border, int lift);
    void DrawTextBox(Canvas* canvas, int dx, int dy);
    void DrawSlider(Canvas* canvas, int dx, int dy);
    const Rectangle& GetPaintRect() const { return _paintRect; }
    // A text box's wrapped lines, how many of them are rendered and held now (only the lines
    // the last paint showed are kept) and the bytes of their rendered surfaces.
    int GetTextBoxLineCount() const { return static_cast<int>(_textBoxText.size()); }
    // Wrapped line i of a text box as it is shown; empty past the last.
    std::string GetTextBoxLine(int i) const
    {
        return i >= 0 && i < GetTextBoxLineCount() ? _textBoxText[static_cast<std::size_t>(i)]
                                                   : std::string();
    }
    // The height of one text box line, in the font its lines are shown in; 0 without lines.
    int TextBoxLineHeight();
    int GetRenderedTextBoxLines() const { return static_cast<int>(_textBoxLines.size()); }
    int64_t GetRenderedTextBoxBytes() const;

    // Hit test in stage coordinates, edges included; only items that take clicks answer true.
    bool Contains(int x, int y);
    // A click at (x, y) in stage coordinates, or with initial set the initial state of a radio
    // group (also the saved state). Check boxes flip, radio buttons clear their group (radio
    // items only) and take the dialog's radio setting, list boxes select the line under y.
    // Returns whether the click counts.
    bool Set(std::vector<DialogItem*>* items, bool initial, int x, int y);
    bool Set(const std::vector<std::unique_ptr<DialogItem>>& items, bool initial, int x, int y);
    // While a slider is dragged: the value under the mouse (stage coordinates), reported to the
    // dialog when it changed.
    int SetSlider(int mouseX, int mouseY);
    // The hover look of a button; true when it changed.
    bool SwapImages(bool hover);
    // Places the item by its pin bits within the dialog's current size: 0x01 left, 0x02 right,
    // 0x04 top, 0x08 bottom, 0x10 centre across, 0x20 centre down, 0x40 snap to multiples of 5.
    void PinAdjust(int margin, int top, int bottom);
    void SetPin(int pin) { _pin = pin; }
    int GetPin() const { return _pin; }
    void SetNoMargins(bool noMargins) { _noMargins = noMargins; }
    void Move(int x, int y);
    int GetX() const { return _x; }
    int GetY() const { return _y; }

    // Text input editing. TypeCharacter appends a printable character (letters, digits, space
    // and underscore only when alphanumeric-only) while the text has fewer letters than the
    // maximum; true when the key was taken as text, even when the input is full.
    // EraseLastCharacter removes the last letter, all of its bytes; true for a text input, even
    // when empty. Other keys, and every key for other item types, are left to the dialog (false).
    bool TypeCharacter(unsigned short unicode);
    bool EraseLastCharacter();
    int GetMaxChars() const { return _maxChars; }
    void SetAlphaNumericOnly(bool only) { _alphaNumericOnly = only; }
    bool AlphaNumericOnly() const { return _alphaNumericOnly; }
    void SetCaret(bool shown);

    // List box operations; other item types ignore them (or answer 0, -1 or "").
    void SetListBoxEntries(const std::vector<std::string>& entries);
    void SetListBoxIndex(int index);
    int GetListBoxIndex() const;
    std::string GetListBoxSelectedText();
    void SetListBoxHilightCol(const Color& colour);
    // Visible lines: box height / the height of "W" in the item's font, measured when first
    // needed; 0 while it cannot be measured.
    int GetListBoxNumLines();
    void SetListBoxScrollPos(int first);
    int GetListBoxScrollPos() const { return _firstLine; }
    void ListBoxScrollUp();
    void ListBoxScrollDown();

    // Passed on to the images and rendered texts of buttons, images, icons, check boxes, radio
    // buttons and texts.
    void SetAlpha(int alpha);
    void SetVisible(bool visible);
    bool GetVisible() const { return _visible; }
    void SetInactive(bool inactive);
    bool GetInactive() const { return _inactive; }
    // The current state of a check box or radio button, the held look of a button.
    void SetChecked(bool checked);
    bool GetChecked() const { return _checked; }
    // The state as last committed by the dialog (OK) and restored by it (Cancel).
    void SetSavedChecked(bool saved) { _savedChecked = saved; }
    bool GetSavedChecked() const { return _savedChecked; }
    void SetValue(int value) { _value = value; }
    int GetValue() const { return _value; }
    // Buttons and custom buttons only.
    void SetExit(int exitCode);
    int GetExit() const { return _exitCode; }
    void SetIndent(int indent);
    void SetDirty() { _changed = true; }
    bool IsDirty() const { return _changed; }
    // Its last paint lacked a text the surface budget refused for room: a paint once room is
    // given back shows it.
    bool TextRefusedForRoom() const;
    // The dialog repaints everything.
    void RepaintAll();
    bool ImmediateAction() const { return _immediate; }
    int GetID() const { return _id; }
    int GetType() const { return _type; }

protected:
    void DrawText(Canvas* canvas, int dx, int dy, int xOffset, int yOffset);
    void DrawImg(Canvas* canvas, int dx, int dy);
    // The last two arguments are not used.
    void DrawListBox(Canvas* canvas, int dx, int dy, int unused1, int unused2);

private:
    // The column at the right of a list box that holds the dialog's scroll arrows.
    static constexpr int kArrowColumn = 16;

    void DialogItemInit(Owner* dialog, int type, int x, int y, int id, int alignment, int width,
                        bool immediate);
    // One wrapped line of a text box as rendered, with its drop shadow when it has one.
    struct TextBoxLine
    {
        std::unique_ptr<TextSurface> text;
        std::unique_ptr<TextSurface> shadow;
        int offset = 0;     // from the box's left edge, as the line's own width aligns it
        int shownWidth = 0; // what it was cut for
    };
    // Renders line index into the cache, aligned in the box by its own width and cut where it
    // passes shownWidth (from the box's left edge); a line kept from a paint that showed another
    // width is made again. Null when it cannot be made, and then not kept, so a later paint
    // makes it again.
    TextBoxLine* RenderTextBoxLine(int index, int shownWidth);
    // The most width the text may take without its shadow; 0 when it may take any.
    int TextRoomWithoutShadow() const;
    // Wraps the text box's text into lines no wider than its box in font (none measures 0).
    std::vector<std::string> WrapTextBox(Font* font) const;
    // The room between a list box's outline and its arrows' column, the shadow beside the text.
    int ListTextRoom() const;
    // A list box's line height, measured on first use.
    int LineHeight();
    // The font a list box line is drawn in: the list's own, or a smaller size of it for a line
    // wider than the room beside the arrows, so that a long name shows whole (kept per line).
    Font* ListLineFont(const std::string& entry);
    std::vector<std::string>* Entries();
    Rectangle DialogRect();
    void RepaintDialog();
    bool DoSet(const std::vector<DialogItem*>& group, bool initial, int x, int y);
    // Frame of a button, or of a custom button with three frames or more.
    int ButtonFrame(bool front, int inactiveFrame) const;
    int TextOffset() const;
    // How far the text's shadow reaches right of the text.
    int ShadowWidth() const;

    Owner* _dialog = nullptr; // the dialog that owns the item; not owned
    Rectangle _paintRect{0, 0, 0, 0};
    int _type = 0;
    int _id = 0;
    int _value = 0;
    int _x = 0;
    int _y = 0;
    int _width = 0;
    int _height = 0;
    std::string _text;
    Font* _font = nullptr; // not owned
    bool _fitsWidth = false;
    int _textRoom = 0;
    int _shownRoom = 0;
    // The text as drawn: _text, or its start cut to the room.
    std::string _shownText;
    // The smaller size of _font that a text keeping to its width is drawn in; null while the
    // text fits in _font.
    std::unique_ptr<Font> _fittedFont;
    int _indent = 8;
    std::unique_ptr<TextSurface> _textSurface;
    std::unique_ptr<TextSurface> _shadowSurface;
    Dimension _textSize{0, 0};
    Dimension _boxSize{0, 0};
    // A text box's text wrapped into lines, and the rendered lines in view keyed by index.
    std::vector<std::string> _textBoxText;
    std::map<int, TextBoxLine> _textBoxLines;
    bool _lineRefused = false; // a text box line of the last paint could not be made
    int _verticalAlignment = 0;
    int _selection = 0;
    int _firstLine = 0;
    Color _hilightColour;
    int _lineHeight = 0;
    // The list's lines too wide for its font, in the smaller fonts they fit in, made for the
    // font they were measured in.
    std::map<std::string, std::unique_ptr<Font>> _lineFonts;
    Font* _lineFontsOf = nullptr; // not owned
    bool _caret = true;
    int _maxChars = 0;
    Color _colour;
    bool _onFill = false; // _fill is what the text lies on
    Color _fill;
    Color _shadowColour;
    Color _boxColour;
    int _alignment = 0;
    int _alignWidth = 0;
    bool _inactive = false;
    bool _changed = true;
    bool _visible = true;
    bool _checked = false;
    bool _savedChecked = false;
    Image* _image = nullptr; // owned when _mustDestroyImage
    int _frameWidth = 0;
    int _frameHeight = 0;
    int _frames = 1;
    int _frame = 0;
    bool _hover = false;
    int _exitCode = 0;
    bool _mustDestroyImage = false;
    bool _immediate = false;
    bool _alphaNumericOnly = true;
    int _sliderValue = 0;
    bool _horizontal = true;
    int _endMargin = 0;
    Image* _secondTrack = nullptr; // owned when _mustDestroyImage
    Image* _thumb = nullptr;       // owned when _mustDestroyImage
    int _shadowDepth = 0;
    int _pin = 0;
    bool _noMargins = false;
    Point _lineEnd;
    int _lineThickness = 0;
};
