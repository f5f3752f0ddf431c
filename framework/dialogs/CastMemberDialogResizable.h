#pragma once

#include "framework/core/Color.h"
#include "framework/core/Export.h"
#include "framework/core/Point.h"
#include "framework/dialogs/CastMemberDialogImage.h"
#include "framework/dialogs/ControlAnimation.h"
#include "framework/dialogs/DialogFontSize.h"

#include <memory>
#include <string>
#include <vector>

class Canvas;
class Cast;
class ConfigFile;
class Control;
class DialogAttributes;
class DialogItem;
class DialogListener;
class Font;
class Image;

// The dialog whose size follows its content, read from a section of a dialog description laid
// over the description's section "dialog" (and the file's parent, the skin, under both). The
// section names its message ("text", "@" breaks a line), the section listing its controls
// ("controls"), margins, fonts and limits. The message is wrapped into lines, the buttons are
// measured, and the dialog is made just large enough for text, buttons, items and a minimum
// size, rounded to the tile grid of the background control's tile sheet (corners, edges, a
// header and a tiled middle) and centred on the 800 x 600 screen.
//
// The shell's dialogs derive from it: RepositionControls places their buttons, and their
// DialogListener part hears the clicks.
//
// Ownership: the dialog owns its frame image (also its back image), its font and the embedded
// opening animation; the text items belong to the dialog's items.
class FRAMEWORK_API CastMemberDialogResizable : public CastMemberDialogImage
{
public:
    // Painted first over the whole canvas of a dialog with a header or footer, then shown
    // transparent.
    static const Color kColourKey;

    // cfg is not kept: Init receives it again.
    CastMemberDialogResizable(ConfigFile* cfg, Cast* cast, int id, DialogAttributes* attributes,
                              DialogListener* listener);
    ~CastMemberDialogResizable() override;

    // The frame image's height; the sprite's before Init.
    int GetH() override;
    // The dialog's frame step; once the dialog's script has come to state 1 (a second after its
    // first frame on the stage) the opening animation steps too.
    void Animate(unsigned int now) override;
    // The dialog flashes (or closes) as any dialog, and the opening animation plays again.
    void MouseDownOutsideOfDialog() override;

    // A hook for derived dialogs; nothing here.
    virtual void HandleButtonClicked(int itemId, int button);
    // Builds the whole dialog from the description: options ("dialog", then section), controls,
    // size, position, frame, text block, controls placed, pins adjusted. The message font is held
    // to a readable size, and made smaller while the dialog would pass the screen
    // (DialogFontSize). Without a background control whose tile sheet cuts into tiles (logged),
    // or with tiles whose border would cover the dialog's content (named to the player), the
    // frame is the plain frame, with no header or footer, in a fill every text of the dialog reads
    // on (PlainFrame::ForAll; a text it cannot carry is drawn in black or white).
    virtual void Init(ConfigFile* cfg, const std::string& section);
    // The message the section gave the dialog.
    const std::string& GetMessage() const { return _text; }
    // Whether Init left lines of the message out: its wrapped lines past "maxlines", or lines of
    // its own past the ones the text block shows.
    bool MessageCut() const { return _messageCut; }
    // Lines of marked-up text from below the header: "<BR>" ends a line, "<H>" makes it a
    // heading (in headingFont), "<B>", "<U>" and "<I>" with their closing tags keep only the
    // text between them, in bold, underlined or italic. A link of more than one character
    // follows as clickable text with id 5. The position is not used.
    virtual void SetHTMLText(std::string text, const std::string& link, const Color& colour,
                             const Point& position, Font* font, Font* headingFont);
    // The first button with that id becomes inactive (or active again); none: nothing.
    virtual void SetInactive(int id, bool inactive);
    // The dialog sizes itself to its texts but never past the screen: a text that starts at x
    // takes no more than the screen leaves once the dialog's margins, a tile's rounding and
    // kScreenMargin on each side are kept free. Once the dialog is laid out, its texts are fitted
    // again: none passes its margin or reaches a button on its lines right of it.
    int TextRoomAt(int x, int top, int bottom) override;

protected:
    // One text item per line of the text from (x, y) down, in place of those of an earlier
    // call; returns the y below the last line.
    virtual int AddTextBlock(int x, int y, int width);
    // The block of buttons, check boxes, radio buttons and radio sets among the controls:
    // stacked with the button gap (orientation 1) or side by side.
    virtual void CalculateButtonDims(int& width, int& height);
    // The dialog's size, rounded to the tiles, and the tops of its text and its buttons.
    virtual void CalculateDialogDims(int& width, int& height, int& textTop, int& buttonTop,
                                     int headerHeight, int footerHeight);
    // Wraps the text in place (after the first word that makes a line wider than
    // shortestFullLine, at most the maximum lines) and gives its size.
    virtual void CalculateTextDims(int& width, int& height, int shortestFullLine);
    // The background control's header height; 0 without one.
    virtual int GetHeaderHeight();
    // Reads the options of one section, each key defaulting to the field's current value (with
    // the file's parent asked first), except "controls" ("0") and "text" (empty).
    virtual void LoadConfigOptions(ConfigFile* cfg, const std::string& section);
    // The frame from the tile sheet into canvas (w x h, header top, footer bottom): the middle,
    // then the edges, then the corners.
    virtual void PaintBackground(Canvas* canvas, int w, int h, int top, int bottom);
    virtual void PaintEdges(Canvas* canvas, int w, int h, int top, int bottom);
    virtual void PaintCorners(Canvas* canvas, int w, int h, int top, int bottom);
    // Where derived dialogs place their buttons (buttonTop, dialog width); returns buttonTop.
    virtual int RepositionControls(int buttonTop, int width);
    // Whether the background control has a tile sheet to paint the frame from.
    virtual bool UsesTiles();

    // The text font, else the application's first framework font; null when neither exists.
    Font* TextFont();
    // The colours of the texts that will lie on the dialog's frame: its message's and those of
    // its items that show text on it.
    std::vector<Color> TextColours();

    std::vector<DialogItem*> _textItems; // belong to the dialog's items
    std::string _sectionName;
    std::string _text;
    std::string _controlsSection;
    std::unique_ptr<Image> _frameImage;
    int _textWidth = 0;
    int _textHeight = 0;
    ControlAnimation _openAnimation;
    int _orientation = 2;
    int _buttonGap = 8;
    std::unique_ptr<Font> _font;
    Color _fontColor{0, 0, 0, 255};
    int _extraHeight = 0;
    int _justification = 2;
    int _margin = 20;
    int _maxLines = 10;
    bool _messageCut = false;
    Point _minSize{100, 40};
    int _shortestFullLine = 200;
    int _xOffset = 0;
    int _extraWidth = 0;
    int _shadowDepth = 2;
    Color _shadowColor{128, 128, 128, 255};

private:
    // A dialog larger than the screen makes its texts smaller, the message's and its controls':
    // none is larger than the largest size at which the dialog fits (SizeFit), not below
    // Font::kLeastSize; fitted with its message cut, the message alone goes on down until
    // it shows whole (as the description gave it). width to buttonTop as CalculateDialogDims.
    // Returns the controls it made smaller.
    std::vector<Control*> FitToScreen(const std::string& message, int& width, int& height,
                                      int& textTop, int& buttonTop, int headerHeight,
                                      int footerHeight);

    // Moves the buttons of each row (those lying across the same lines) so that none lies over
    // another, the button gap apart, and the row ends within the margin of width, never moving
    // left past the margin. mayWrap (before the dialog is sized): only buttons where the
    // description put them, and those that still pass width go on in a row below; else every
    // button, as placed.
    void KeepButtonRowsApart(int width, bool mayWrap);

    // Whether the border of the background's tiles would lie over the dialog's content in a
    // dialog of width x height with a header of top and a footer of bottom.
    bool BorderCovers(int width, int height, int top, int bottom);

    // The dialog's own controls with words they can make smaller (Control::GetTextSize).
    std::vector<Control*> TextControls();

    // The message font as the description asked it, and as it is made.
    DialogFontSize::Named _fontNamed;
    int _fontSize = 0;

    // Draws tile (col, row) of the tile sheet with its top-left corner at (x, y).
    void PaintTile(Canvas* canvas, int col, int row, int x, int y);

    unsigned int _lastAnimateTime = 0;
    // The dialog's width once it has its size and its items their places (TextRoomAt); 0
    // before.
    int _laidOutWidth = 0;
    // The controls FitToScreen made smaller, while Init tells them; not owned.
    std::vector<Control*> _madeSmaller;
};
