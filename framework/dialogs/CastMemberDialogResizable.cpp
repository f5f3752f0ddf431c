#include "framework/dialogs/CastMemberDialogResizable.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/Rectangle.h"
#include "framework/core/SizeFit.h"
#include "framework/dialogs/Control.h"
#include "framework/dialogs/ControlBackground.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kStacked = 1;
// The largest margin and least size a description may ask: past any screen the game opens.
constexpr int kMostSide = 2048;
// Tiles no larger than the theme's own never dwarf a dialog, however small its damaged sizes.
constexpr int kSmallTile = 16;

// Tile size and the sheet's columns and rows, read once per paint pass.
struct TileGrid
{
    int tileW;
    int tileH;
    int cols;
    int rows;
};

TileGrid TileGridOf(ControlBackground* background)
{
    Image* tiles = background->GetTileImage();
    return {tiles->GetW(), tiles->GetH(), background->GetTileCols(), background->GetTileRows()};
}

// a mod b in 0..b-1 for b > 0, also for negative a.
int PositiveMod(int a, int b)
{
    const int r = a % b;
    return r < 0 ? r + b : r;
}

bool CountsAsButton(const Control* control)
{
    switch (control->GetKind()) {
    case Control::kButton:
    case Control::kCheckBox:
    case Control::kRadio:
    case Control::kRadioSet:
        return true;
    default:
        return false;
    }
}

} // namespace

const Color CastMemberDialogResizable::kColourKey(255, 255, 0, 255);

CastMemberDialogResizable::CastMemberDialogResizable(ConfigFile* /*cfg*/, Cast* cast, int id,
                                                     DialogAttributes* attributes,
                                                     DialogListener* listener)
    : CastMemberDialogImage(cast, id, attributes, listener)
{
    SetName("CastMemberDialogResizable");
}

CastMemberDialogResizable::~CastMemberDialogResizable()
{
    // The back image is the frame image: the dialog must not keep it once it is gone.
    InitBackground(nullptr, false);
    _frameImage.reset();
    _font.reset();
}

// --- options ---

void CastMemberDialogResizable::LoadConfigOptions(ConfigFile* cfg, const std::string& section)
{
    if (cfg == nullptr) {
        return;
    }
    // The two texts belong to one section each: a named section never shows the text or the
    // controls of "dialog".
    _controlsSection = static_cast<std::string>(cfg->Value(section, "controls", "0", true));
    _text = static_cast<std::string>(cfg->Value(section, "text", "", true));
    if (_text == "0") {
        _text.clear();
    }
    auto readInt = [&](const char* key, int& field) {
        field = ConfigFile::AsInt(cfg->Value(section, key, static_cast<double>(field), true));
    };
    readInt("maxlines", _maxLines);
    readInt("shortestfullline", _shortestFullLine);
    readInt("margin", _margin);
    readInt("justify", _justification);
    readInt("xoffset", _xOffset);
    readInt("buttonspacebetween", _buttonGap);
    readInt("orientation", _orientation);
    _minSize = cfg->ValueAsPoint(section, "minsize", _minSize);
    // A margin or least size past any screen is a damaged description; kept as read, the sums
    // of the layout would overflow into a negative dialog size.
    _margin = std::clamp(_margin, 0, kMostSide);
    _minSize =
        Point(std::clamp(_minSize.GetX(), 0, kMostSide), std::clamp(_minSize.GetY(), 0, kMostSide));
    readInt("shadowdepth", _shadowDepth);
    _shadowColor = cfg->ValueAsColor(section, "shadowcol", _shadowColor, DialogParts::kThemeShadow);
    _fontColor = cfg->ValueAsColor(section, "fontcolor", _fontColor, DialogParts::kThemeText);
    DialogFontSize::Named named =
        DialogFontSize::ReadFont(*cfg, section, "font", "fontsize", "fontstyle", 0);
    // A section that names a size but no font file keeps the font it has. The size held is told
    // once the dialog knows the size it shows.
    if (named.asked.size != 0 && ConfigFile::NamesFile(named.file)) {
        const int held = Font::HeldSize(named.asked.size);
        _font.reset(DialogFontSize::Make(*cfg, named, held));
        _fontNamed = named;
        _fontSize = held;
    }
}

// --- layout ---

void CastMemberDialogResizable::CalculateButtonDims(int& width, int& height)
{
    width = 0;
    height = 0;
    int count = 0;
    for (Control* control : GetControls()) {
        if (control == nullptr || !CountsAsButton(control)) {
            continue;
        }
        if (_orientation == kStacked) {
            width = std::max(width, control->GetW());
            height += control->GetH() + (count > 0 ? _buttonGap : 0);
        } else {
            // Side by side with the gap between them, as stacked ones have it.
            width += control->GetW() + (count > 0 ? _buttonGap : 0);
            height = std::max(height, control->GetH());
        }
        ++count;
    }
}

void CastMemberDialogResizable::CalculateDialogDims(int& width, int& height, int& textTop,
                                                    int& buttonTop, int headerHeight,
                                                    int footerHeight)
{
    // Laid out afresh: texts take the room the screen leaves, not the last layout's.
    _laidOutWidth = 0;
    CalculateTextDims(_textWidth, _textHeight, _shortestFullLine);
    int buttonWidth = 0;
    int buttonHeight = 0;
    CalculateButtonDims(buttonWidth, buttonHeight);

    int w = std::max(_textWidth, buttonWidth) + _margin;
    textTop = _margin + headerHeight + _extraHeight / 2;
    buttonTop = textTop;
    if (_textHeight != 0) {
        buttonTop = textTop + _textHeight + _buttonGap;
    }
    int h = buttonTop + buttonHeight;
    for (const auto& item : GetItems()) {
        w = std::max(w, item->GetX() + item->GetFrameWidth());
        h = std::max(h, item->GetY() + item->GetFrameHeight());
    }
    w = std::max(w, _minSize.GetX()) + _margin;
    h = std::max(h, _minSize.GetY()) + _margin;

    // Tiles larger than half the frame would round the dialog up to far more than its content:
    // the dialog takes the plain frame.
    if (UsesTiles()) {
        Image* sheet = GetBackgroundControl()->GetTileImage();
        const bool large = sheet->GetW() > kSmallTile || sheet->GetH() > kSmallTile;
        if (large && (2 * sheet->GetW() > w || 2 * sheet->GetH() > h)) {
            GetBackgroundControl()->DropTiles(*this, "is so large that its frame dwarfs a dialog");
        }
    }
    // One pixel more than a whole number of tiles across, and down below the header.
    const auto roundToTiles = [&] {
        Image* tiles = UsesTiles() ? GetBackgroundControl()->GetTileImage() : nullptr;
        if (tiles != nullptr) {
            const int tileW = tiles->GetW();
            const int tileH = tiles->GetH();
            _extraWidth = tileW - PositiveMod(w - 1, tileW);
            _extraHeight = tileH - PositiveMod(h - headerHeight - 1, tileH);
        } else {
            _extraWidth = 0;
            _extraHeight = 0;
        }
    };
    roundToTiles();
    // A border that would lie over the dialog's text, controls or pictures hides them: the
    // dialog takes the plain frame.
    if (UsesTiles() &&
        BorderCovers(w + _extraWidth, h + _extraHeight, headerHeight, footerHeight)) {
        GetBackgroundControl()->DropTiles(*this, "has a border that would cover its dialog's "
                                                 "content");
        roundToTiles();
    }
    width = w + _extraWidth;
    height = h + _extraHeight;
}

bool CastMemberDialogResizable::BorderCovers(int width, int height, int top, int bottom)
{
    ControlBackground* background = GetBackgroundControl();
    const DialogParts::Border border = DialogParts::TileBorder(
        background->GetTileImage(), background->GetTileCols(), background->GetTileRows());
    // What the dialog lays out (its message, its rows of controls, what is pinned) keeps its
    // margin from every side; what lies where its description put it is measured where it lies.
    const bool beyondMargin =
        std::max({border.left, border.top, border.right, border.bottom}) > _margin;
    if (beyondMargin && !_text.empty()) {
        return true;
    }
    for (const auto& entry : GetItems()) {
        const DialogItem& item = *entry;
        if (!item.GetVisible() || item.GetFrameWidth() <= 0 || item.GetFrameHeight() <= 0) {
            continue;
        }
        const bool laidOut =
            std::find(_textItems.begin(), _textItems.end(), &item) != _textItems.end() ||
            item.GetPin() != 0 || item.GetX() < 0 || item.GetY() < 0;
        if (laidOut ? beyondMargin
                    : item.GetX() < border.left || item.GetY() < top + border.top ||
                          item.GetX() + item.GetFrameWidth() > width - border.right ||
                          item.GetY() + item.GetFrameHeight() > height - bottom - border.bottom) {
            return true;
        }
    }
    return false;
}

std::vector<Control*> CastMemberDialogResizable::TextControls()
{
    std::vector<Control*> texts;
    for (Control* control : GetControls()) {
        if (control != nullptr && control->GetTextSize() != 0) {
            texts.push_back(control);
        }
    }
    return texts;
}

std::vector<Control*> CastMemberDialogResizable::FitToScreen(const std::string& message, int& width,
                                                             int& height, int& textTop,
                                                             int& buttonTop, int headerHeight,
                                                             int footerHeight)
{
    const auto inside = [&] {
        return width <= AnimationManager::kScreenWidth && height <= AnimationManager::kScreenHeight;
    };
    if (inside()) {
        return {};
    }
    // Each text at its own size, as the description asked it (held), or smaller.
    bool messageShrinks = _font != nullptr && _fontNamed.asked.size != 0;
    const int messageOwn = _fontSize;
    std::vector<std::pair<Control*, int>> texts;
    int largest = messageShrinks ? messageOwn : 0;
    for (Control* text : TextControls()) {
        texts.emplace_back(text, text->GetTextSize());
        largest = std::max(largest, text->GetTextSize());
    }
    const std::vector<std::pair<Control*, int>> ownSizes = texts;
    const auto setMessageSize = [&](int size) {
        if (!messageShrinks || size == _fontSize) {
            return;
        }
        std::unique_ptr<Font> font(DialogFontSize::Make(_fontNamed, size));
        messageShrinks = font->GetRawFont() != nullptr;
        if (messageShrinks) {
            _font = std::move(font);
            _fontSize = size;
        }
    };
    // The dialog with no text above cap (the message at messageSize, not above cap either), its
    // message wrapped afresh from the description's and its controls measured again.
    const auto layOut = [&](int cap, int messageSize) {
        setMessageSize(std::min({messageOwn, cap, messageSize}));
        for (auto text = texts.begin(); text != texts.end();) {
            const int size = std::min(text->second, cap);
            // A control whose words cannot be made again keeps the size it has.
            if (text->first->GetTextSize() == size || text->first->SetTextSize(size)) {
                ++text;
            } else {
                text = texts.erase(text);
            }
        }
        _text = message;
        // Measured from no rounding to the tiles, as the dialog is first measured: a size gives
        // the same dialog whatever size was tried before it.
        _extraWidth = 0;
        _extraHeight = 0;
        CalculateDialogDims(width, height, textTop, buttonTop, headerHeight, footerHeight);
        return inside();
    };
    // Too large for the screen: no text is larger than the largest size at which the dialog fits
    // (the larger texts all come down to it, the smaller keep theirs). Fitted with its message
    // cut at its most lines, the message alone is made smaller until it shows whole.
    const int least = Font::kLeastSize;
    const int cap = SizeFit::Largest(largest, least, [&](int size) { return layOut(size, size); });
    layOut(cap, cap);
    if (_messageCut && messageShrinks) {
        const int shown = SizeFit::Largest(std::min(messageOwn, cap), least, [&](int size) {
            return layOut(cap, size) && !_messageCut;
        });
        layOut(cap, shown);
    }
    std::vector<Control*> madeSmaller;
    for (const auto& [text, own] : ownSizes) {
        if (text->GetTextSize() < own) {
            madeSmaller.push_back(text);
        }
    }
    return madeSmaller;
}

void CastMemberDialogResizable::KeepButtonRowsApart(int width, bool mayWrap)
{
    // Buttons never placed are left alone; before the dialog is sized, so are the pinned ones,
    // which the pins place.
    std::vector<DialogItem*> buttons;
    for (DialogItem* button : GetButtons()) {
        if (button->GetFrameWidth() > 0 && button->GetFrameHeight() > 0 && button->GetX() >= 0 &&
            button->GetY() >= 0 && !(mayWrap && button->GetPin() != 0)) {
            buttons.push_back(button);
        }
    }
    const auto byRowThenX = [](const DialogItem* a, const DialogItem* b) {
        return a->GetY() != b->GetY() ? a->GetY() < b->GetY() : a->GetX() < b->GetX();
    };
    std::sort(buttons.begin(), buttons.end(), byRowThenX);
    const int right = width - _margin;
    std::size_t first = 0;
    while (first < buttons.size()) {
        // A row: the buttons that lie across the same lines as one of it.
        std::size_t end = first + 1;
        int bottom = buttons[first]->GetY() + buttons[first]->GetFrameHeight();
        while (end < buttons.size() && buttons[end]->GetY() < bottom) {
            bottom = std::max(bottom, buttons[end]->GetY() + buttons[end]->GetFrameHeight());
            ++end;
        }
        std::vector<DialogItem*> row(buttons.begin() + first, buttons.begin() + end);
        std::sort(row.begin(), row.end(),
                  [](const DialogItem* a, const DialogItem* b) { return a->GetX() < b->GetX(); });
        // Each where it was put unless it lies over the one before it: then just past that one.
        for (std::size_t i = 1; i < row.size(); ++i) {
            const int after = row[i - 1]->GetX() + row[i - 1]->GetFrameWidth();
            if (row[i]->GetX() < after) {
                row[i]->Move(after + _buttonGap, row[i]->GetY());
            }
        }
        // A row that ends past the room moves left, never past the margin.
        const int ends = row.back()->GetX() + row.back()->GetFrameWidth();
        const int shift = std::min(ends - right, row.front()->GetX() - _margin);
        if (shift > 0) {
            for (DialogItem* button : row) {
                button->Move(button->GetX() - shift, button->GetY());
            }
        }
        // What still passes the room goes on below the row.
        std::vector<DialogItem*> below;
        for (DialogItem* button : row) {
            if (mayWrap && button != row.front() &&
                button->GetX() + button->GetFrameWidth() > right) {
                below.push_back(button);
            }
        }
        int x = _margin;
        for (DialogItem* button : below) {
            button->Move(x, bottom + _buttonGap);
            x += button->GetFrameWidth() + _buttonGap;
        }
        if (!below.empty()) {
            // The buttons moved below are looked at again, with the rows after this one.
            std::vector<DialogItem*> rest(buttons.begin() + end, buttons.end());
            rest.insert(rest.end(), below.begin(), below.end());
            std::sort(rest.begin(), rest.end(), byRowThenX);
            buttons.resize(first);
            for (DialogItem* button : row) {
                if (std::find(below.begin(), below.end(), button) == below.end()) {
                    buttons.push_back(button);
                }
            }
            end = buttons.size();
            buttons.insert(buttons.end(), rest.begin(), rest.end());
        }
        first = end;
    }
}

int CastMemberDialogResizable::RepositionControls(int buttonTop, int /*width*/)
{
    return buttonTop;
}

// --- building ---

void CastMemberDialogResizable::Init(ConfigFile* cfg, const std::string& section)
{
    _laidOutWidth = 0;
    _sectionName = section;
    if (section != "dialog") {
        LoadConfigOptions(cfg, "dialog");
    }
    LoadConfigOptions(cfg, section);
    AddControlsFromConfig(cfg, _controlsSection);

    int top = 0;
    int bottom = 0;
    if (UsesTiles()) {
        ControlBackground* background = GetBackgroundControl();
        top = background->GetHeaderHeight();
        bottom = background->GetFooterHeight();
    } else {
        DebugVar(-1,
                 "Init: \"%s\" has no background control with a tile image among the controls "
                 "of \"%s\"; the dialog is drawn with a plain frame",
                 section.c_str(), _controlsSection.c_str());
    }

    int width = 0;
    int height = 0;
    int textTop = 0;
    int buttonTop = 0;
    // The message is wrapped and cut in place as it is measured.
    const std::string message = _text;
    // Buttons where the description put them never lie over each other, and a row of them
    // never passes the screen.
    KeepButtonRowsApart(AnimationManager::kScreenWidth, true);
    CalculateDialogDims(width, height, textTop, buttonTop, top, bottom);
    if (!UsesTiles() && (top != 0 || bottom != 0)) {
        // The tiles gave way to the plain frame, which has no header or footer.
        top = 0;
        bottom = 0;
        CalculateDialogDims(width, height, textTop, buttonTop, top, bottom);
    }
    const std::vector<Control*> madeSmaller =
        FitToScreen(message, width, height, textTop, buttonTop, top, bottom);
    if (cfg != nullptr) {
        if (_font != nullptr && _fontNamed.asked.size != 0) {
            DialogFontSize::Tell(*cfg, _fontNamed.asked, _fontSize);
        }
        for (Control* text : madeSmaller) {
            DialogFontSize::Tell(*cfg, text->GetTextSizeAsked(), text->GetTextSize());
        }
    }
    _madeSmaller = madeSmaller;
    SetDimensions(width, height);
    Move((AnimationManager::kScreenWidth - width) / 2,
         (AnimationManager::kScreenHeight - height) / 2, true);

    auto* canvas = new Canvas(width, height, GetSWPixelFormat());
    if (top != 0 || bottom != 0) {
        canvas->Clear(kColourKey);
    } else if (!UsesTiles()) {
        // Without tiles that can be cut, the frame is drawn, so the text never lies over the
        // screen behind it, in a fill that every text reads on.
        const PlainFrame::Colours colours =
            PlainFrame::ForAll(TextColours(), _fontColor, _shadowColor);
        PlainFrame::Box(*canvas, 0, 0, width, height, colours.edge, colours.fill);
        SetTextFill(colours.fill);
    }
    PaintBackground(canvas, width, height, top, bottom);
    PaintEdges(canvas, width, height, top, bottom);
    PaintCorners(canvas, width, height, top, bottom);
    Rectangle whole(0, 0, static_cast<short>(width), static_cast<short>(height));
    // The image owns the canvas; the dialog owns the image and shows it as its back image.
    auto frame = std::make_unique<Image>(canvas, whole);
    if (top != 0 || bottom != 0) {
        canvas->UseTransparency(kColourKey, false);
    }
    InitBackground(frame.get(), false);
    _frameImage = std::move(frame);

    int textX = _extraWidth / 2 + _margin;
    const int textY = textTop + _extraHeight / 2;
    int textWidth = _textWidth;
    if (_justification == 2 && textWidth < width) {
        // Centred lines are centred on the whole dialog.
        textWidth = width;
        textX = 0;
    }
    AddTextBlock(textX, textY, textWidth);
    RepositionControls(buttonTop, width);
    PinAdjust(_margin, top, bottom);
    // As placed by the layout and the pins: apart, and inside the dialog.
    KeepButtonRowsApart(width, false);
    // Texts placed where the description put them are fitted again to the dialog as laid out:
    // none passes its margin or runs under a button beside it.
    _laidOutWidth = width;
    for (const auto& item : GetItems()) {
        const int type = item->GetType();
        const bool text = type == DialogItem::kText || type == DialogItem::kCheckBox ||
                          type == DialogItem::kRadio || type == DialogItem::kClickableText;
        if (text &&
            std::find(_textItems.begin(), _textItems.end(), item.get()) == _textItems.end()) {
            item->SetText(item->GetText());
        }
    }
    // A choice shown whole only in a smaller size than asked (as when a theme asks one too
    // large) is the size's fault, and told as the dialog's fit to the screen tells it; one cut
    // even at the least size is too long for any size, and blames no size.
    for (Control* control : cfg != nullptr ? TextControls() : std::vector<Control*>{}) {
        DialogItem* item = control->GetItem();
        const bool choice = item != nullptr && (item->GetType() == DialogItem::kCheckBox ||
                                                item->GetType() == DialogItem::kRadio);
        const bool told =
            std::find(_madeSmaller.begin(), _madeSmaller.end(), control) != _madeSmaller.end();
        if (choice && !told && item->GetShownFontSize() > 0 &&
            item->GetShownFontSize() < control->GetTextSize() &&
            item->GetShownText() == item->GetText()) {
            DialogFontSize::Tell(*cfg, control->GetTextSizeAsked(), item->GetShownFontSize());
        }
    }
    _madeSmaller.clear();
    if (top != 0 || bottom != 0) {
        UseTransparentBackground();
    }
    AllowDragging(true);
}

// --- the frame ---

std::vector<Color> CastMemberDialogResizable::TextColours()
{
    std::vector<Color> colours;
    if (!_text.empty()) {
        colours.push_back(_fontColor);
    }
    for (const auto& item : GetItems()) {
        switch (item->GetType()) {
        case DialogItem::kText:
        case DialogItem::kCheckBox:
        case DialogItem::kRadio:
        case DialogItem::kClickableText:
        case DialogItem::kTextBox:
            // A blank stands for no text.
            if (item->GetText().find_first_not_of(' ') != std::string::npos) {
                colours.push_back(item->GetTextColour());
            }
            break;
        default:
            // A text input and a list box lie on their own box.
            break;
        }
    }
    return colours;
}

bool CastMemberDialogResizable::UsesTiles()
{
    ControlBackground* background = GetBackgroundControl();
    if (background == nullptr) {
        return false;
    }
    Image* tiles = background->GetTileImage();
    return tiles != nullptr && tiles->GetW() > 0 && tiles->GetH() > 0 &&
           background->GetTileCols() > 0 && background->GetTileRows() > 0;
}

int CastMemberDialogResizable::GetHeaderHeight()
{
    ControlBackground* background = GetBackgroundControl();
    return background != nullptr ? background->GetHeaderHeight() : 0;
}

void CastMemberDialogResizable::PaintTile(Canvas* canvas, int col, int row, int x, int y)
{
    Image* tiles = GetBackgroundControl()->GetTileImage();
    tiles->SetFrame(col, row);
    tiles->Blit(canvas, x, y);
}

void CastMemberDialogResizable::PaintBackground(Canvas* canvas, int w, int h, int top, int bottom)
{
    if (canvas == nullptr || !UsesTiles()) {
        return;
    }
    const auto [tileW, tileH, cols, rows] = TileGridOf(GetBackgroundControl());
    for (int y = top + tileH; y < top + (h - tileH - bottom); y += tileH) {
        for (int x = tileW; x < w - tileW; x += tileW) {
            PaintTile(canvas, cols / 2, rows / 2, x, y);
        }
    }
}

void CastMemberDialogResizable::PaintEdges(Canvas* canvas, int w, int h, int top, int bottom)
{
    if (canvas == nullptr || !UsesTiles()) {
        return;
    }
    const auto [tileW, tileH, cols, rows] = TileGridOf(GetBackgroundControl());
    for (int x = tileW; x < w - tileW; x += tileW) {
        PaintTile(canvas, cols / 2, 0, x, top);
        PaintTile(canvas, cols / 2, rows - 1, x, h - tileH - bottom);
    }
    for (int y = top + tileH; y < top + (h - tileH - bottom); y += tileH) {
        PaintTile(canvas, 0, rows / 2, 0, y);
        PaintTile(canvas, cols - 1, rows / 2, w - tileW, y);
    }
}

void CastMemberDialogResizable::PaintCorners(Canvas* canvas, int w, int h, int top, int bottom)
{
    if (canvas == nullptr || !UsesTiles()) {
        return;
    }
    const auto [tileW, tileH, cols, rows] = TileGridOf(GetBackgroundControl());
    PaintTile(canvas, 0, 0, 0, top);
    PaintTile(canvas, cols - 1, 0, w - tileW, top);
    PaintTile(canvas, cols - 1, rows - 1, w - tileW, h - tileH - bottom);
    PaintTile(canvas, 0, rows - 1, 0, h - tileH - bottom);
}

// --- small operations ---

int CastMemberDialogResizable::GetH()
{
    Image* back = GetBackImage();
    return back != nullptr ? back->GetH() : CastMemberDialogImage::GetH();
}

void CastMemberDialogResizable::Animate(unsigned int now)
{
    _lastAnimateTime = now;
    CastMemberDialogImage::Animate(now);
    // The script writes state 1 on the first frame but completes the change only a second
    // later; the animation waits for that.
    if (GetState() >= 1 && GetPrevState() >= 1) {
        _openAnimation.Animate(now);
        // Its next frame is a step the frame loop's idle sleep would not know of.
        const unsigned int next = _openAnimation.MsUntilStep(now);
        if (next != ~0u && GetManager() != nullptr) {
            GetManager()->StepDueIn(next);
        }
    }
}

void CastMemberDialogResizable::MouseDownOutsideOfDialog()
{
    CastMemberDialogImage::MouseDownOutsideOfDialog();
    _openAnimation.Reset(static_cast<int>(_lastAnimateTime));
}

void CastMemberDialogResizable::SetInactive(int id, bool inactive)
{
    for (DialogItem* button : GetButtons()) {
        if (button->GetID() == id) {
            button->SetInactive(inactive);
            return;
        }
    }
}

void CastMemberDialogResizable::HandleButtonClicked(int /*itemId*/, int /*button*/) {}

int CastMemberDialogResizable::TextRoomAt(int x, int top, int bottom)
{
    // Tiles of more than half the screen are dropped for the plain frame (CalculateDialogDims):
    // only smaller ones round a dialog up.
    const int tileW = UsesTiles() ? GetBackgroundControl()->GetTileImage()->GetW() : 0;
    const int tile = 2 * tileW <= AnimationManager::kScreenWidth ? tileW : 0;
    int room = AnimationManager::kScreenWidth - 2 * kScreenMargin - 2 * _margin - tile -
               std::max(x - _margin, 0);
    if (_laidOutWidth > 0) {
        room = std::min(room, _laidOutWidth - _margin - x);
        for (DialogItem* button : GetButtons()) {
            const bool beside = button->GetVisible() && button->GetX() > x &&
                                button->GetY() < bottom &&
                                button->GetY() + button->GetFrameHeight() > top;
            if (beside) {
                room = std::min(room, button->GetX() - _buttonGap - x);
            }
        }
    }
    return std::max(room, 1);
}
