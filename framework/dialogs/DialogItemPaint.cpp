// DialogItem: painting each kind of item.

#include "SDL.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/Canvas.h"
#include "framework/media/ClipScope.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/TextSurface.h"

#include <algorithm>

namespace {

Rectangle Rect(int x, int y, int w, int h)
{
    return Rectangle(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w),
                     static_cast<short>(h));
}

// The whole of an image, whatever frame an earlier draw cut from it.
void BlitWhole(Image* image, Canvas* canvas, int x, int y)
{
    if (image == nullptr) {
        return;
    }
    image->SrcRect().Set(0, 0, static_cast<short>(image->GetSurfaceW()),
                         static_cast<short>(image->GetSurfaceH()));
    image->Blit(canvas, x, y);
}

// a / b rounded down, for a negative a too; b is positive.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

bool DialogItem::Paint(Canvas* canvas, int dx, int dy, bool front)
{
    if (!_changed || !_visible) {
        return false;
    }
    if (_dialog != nullptr && _dialog->IsArrowHidden(this)) {
        return false;
    }
    SDL_Surface* surface = canvas != nullptr ? canvas->GetSurface() : nullptr;
    if (surface == nullptr || surface->pixels == nullptr) {
        _changed = false;
        return false;
    }
    // A text the surface budget refused is made again: room may have come back since.
    if ((_textSurface && _textSurface->RefusedForRoom()) ||
        (_shadowSurface && _shadowSurface->RefusedForRoom())) {
        const int alpha = _textSurface ? _textSurface->GetAlpha() : 255;
        CheckTextSurfaces();
        for (TextSurface* made : {_shadowSurface.get(), _textSurface.get()}) {
            if (made != nullptr) {
                made->SetAlpha(alpha);
            }
        }
    }

    switch (_type) {
    case kText:
    case kClickableText: {
        // A text set smaller to keep to its width keeps its middle on the font's line.
        const int lowered = _fittedFont != nullptr && _font != nullptr
                                ? (_font->GetH() - _fittedFont->GetH()) / 2
                                : 0;
        DrawText(canvas, dx, dy, TextOffset(), -lowered);
        break;
    }
    case kFilledRectangle: {
        _paintRect = Rect(_x + dx, _y + dy, _width, _height);
        canvas->FillRect(_paintRect, _colour);
        break;
    }
    case kButton:
        _frame = ButtonFrame(front, 3);
        DrawImg(canvas, dx, dy);
        break;
    case kCustomButton:
        if (_frames >= 3) {
            _frame = std::min(ButtonFrame(front, _frames - 1), _frames - 1);
        }
        DrawImg(canvas, dx, dy);
        break;
    case kCheckBox:
    case kRadio: {
        _frame = _checked ? 1 : 0;
        if (_inactive) {
            // Frame 1 is the ticked look; an unticked box that is inactive shows frame 2.
            _frame = _checked ? 3 : 2;
        }
        DrawImg(canvas, dx, dy);
        const Rectangle box = _paintRect;
        const int fontHeight = _font != nullptr ? _font->GetH() : 0;
        DrawText(canvas, dx + _indent, dy, _frameWidth, (fontHeight - _frameHeight) / 2);
        _paintRect.Union(box);
        break;
    }
    case kImage:
    case kIcon:
        DrawImg(canvas, dx, dy);
        break;
    case kTextInput:
        DrawTextInput(canvas, dx, dy, 2, 0);
        break;
    case kListBox:
        DrawListBox(canvas, dx, dy, 0, 0);
        break;
    case kSlider:
        DrawSlider(canvas, dx, dy);
        break;
    case kTextBox:
        DrawTextBox(canvas, dx, dy);
        break;
    default:
        break;
    }
    _changed = false;
    return true;
}

int DialogItem::ButtonFrame(bool front, int inactiveFrame) const
{
    int frame = _checked ? 1 : 0;
    if (_hover) {
        frame = 2;
    }
    if (!front) {
        frame = 0;
    }
    if (_inactive) {
        frame = inactiveFrame;
    }
    return frame;
}

void DialogItem::DrawText(Canvas* canvas, int dx, int dy, int xOffset, int yOffset)
{
    if (canvas == nullptr) {
        return;
    }
    const int tx = _x + dx + xOffset;
    const int ty = _y + dy - yOffset + 1;
    if (!_textSurface) {
        // A line made by AddLine has no text to draw.
        _paintRect = Rect(tx, ty, 0, 0);
        return;
    }
    ClipScope clip(canvas);
    _paintRect = Rect(tx, ty, _textSurface->GetW() + 2, _textSurface->GetH() + 2);
    canvas->SetClipRect(_paintRect);
    if (_dialog != nullptr) {
        _dialog->UpdateBackground();
    }
    if (_shadowSurface) {
        _shadowSurface->Blit(canvas, tx + 1, ty + 1);
        if (_shadowDepth > 1) {
            _shadowSurface->Blit(canvas, tx + 2, ty + 2);
        }
    }
    _textSurface->Blit(canvas, tx, ty);
}

void DialogItem::DrawImg(Canvas* canvas, int dx, int dy)
{
    if (canvas == nullptr || _image == nullptr) {
        return;
    }
    ClipScope clip(canvas);
    _paintRect = Rect(_x + dx, _y + dy, _frameWidth, _frameHeight);
    canvas->SetClipRect(_paintRect);
    _image->SrcRect().Set(static_cast<short>(_frame * _frameWidth), 0,
                          static_cast<short>(_frameWidth), static_cast<short>(_frameHeight));
    // No lock around the blit: SDL refuses to blit from a locked surface.
    _image->Blit(canvas, _x + dx, _y + dy);
}

void DialogItem::DrawListBox(Canvas* canvas, int dx, int dy, int /*unused1*/, int /*unused2*/)
{
    if (canvas == nullptr) {
        return;
    }
    const int bx = _x + dx;
    const int by = _y + dy;
    const int bw = _boxSize.GetW();
    const int bh = _boxSize.GetH();
    Rectangle box = Rect(bx, by, bw, bh);
    _paintRect = box;
    if (_boxColour.GetA() != 0) {
        canvas->FillRect(box, _boxColour);
    }
    {
        ClipScope clip(canvas);
        canvas->SetClipRect(box);
        std::vector<std::string>* entries = Entries();
        const int lineHeight = LineHeight();
        Color shadowColour = _dialog != nullptr ? _dialog->GetSecondColor() : _shadowColour;
        shadowColour.SetA(255);
        const int top = by + 4;
        const int count = entries != nullptr ? static_cast<int>(entries->size()) : 0;
        for (int i = std::max(_firstLine, 0); i < count; ++i) {
            const int k = i - _firstLine;
            // Entries below the box are clipped away; stop rendering them.
            if (k * lineHeight > bh) {
                break;
            }
            const std::string& entry = (*entries)[i];
            if (i == _selection) {
                Rectangle bar =
                    Rect(bx, top - 2 + k * lineHeight, bw - kArrowColumn, lineHeight + 2);
                canvas->FillRect(bar, _hilightColour);
            }
            // A line in a smaller font keeps its place: it is centred on the line's height. One
            // too wide even at the least size is cut with an ellipsis.
            Font* font = ListLineFont(entry);
            const std::string shown =
                font != nullptr ? font->CutToFit(entry, ListTextRoom()) : entry;
            if (_shadowDepth > 0) {
                TextSurface shadow(shown, font, shadowColour, 255);
                shadow.Blit(canvas, bx + (bw - shadow.GetW() - kArrowColumn) / 2 + _shadowDepth,
                            top + k * lineHeight + (lineHeight - shadow.GetH()) / 2 + _shadowDepth);
            }
            // The chosen line lies on the highlight, the others on the box.
            Color colour =
                i == _selection ? PlainFrame::Readable(_colour, _hilightColour) : ShownTextColour();
            colour.SetA(255);
            TextSurface text(shown, font, colour, 255);
            text.Blit(canvas, bx + (bw - text.GetW() - kArrowColumn) / 2,
                      top + k * lineHeight + (lineHeight - text.GetH()) / 2);
        }
        canvas->DrawRect(box, _colour);
        Rectangle column = Rect(bx + bw - kArrowColumn, by, kArrowColumn, bh);
        canvas->DrawRect(column, _colour);
    }
}

void DialogItem::DrawTextInput(Canvas* canvas, int dx, int dy, int border, int lift)
{
    if (canvas == nullptr) {
        return;
    }
    const int bx = _x + dx;
    const int by = _y + dy;
    _paintRect = Rect(bx, by, _boxSize.GetW(), _boxSize.GetH());
    canvas->FillRect(_paintRect, _boxColour);
    const int tx = bx + border + 5;
    const int ty = by + 3 - lift;
    {
        ClipScope clip(canvas);
        canvas->SetClipRect(_paintRect);
        if (_shadowSurface) {
            _shadowSurface->Blit(canvas, tx + 1, ty + 1);
            if (_shadowDepth > 1) {
                _shadowSurface->Blit(canvas, tx + 2, ty + 2);
            }
        }
        if (_textSurface) {
            _textSurface->Blit(canvas, tx, ty);
        }
    }
    if (_caret) {
        const int textWidth = _textSurface ? _textSurface->GetW() : 0;
        Rectangle caret = Rect(tx + textWidth, by + 3, 3, _boxSize.GetH() - 6);
        canvas->FillRect(caret, _colour);
    }
}

void DialogItem::DrawTextBox(Canvas* canvas, int dx, int dy)
{
    if (canvas == nullptr || _textBoxText.empty()) {
        return;
    }
    const int lineHeight = TextBoxLineHeight();
    const int lineCount = static_cast<int>(_textBoxText.size());
    int textHeight = lineCount * lineHeight;
    int boxHeight = _textSize.GetH();
    if (boxHeight <= 0) {
        boxHeight = textHeight;
    }
    textHeight = std::min(textHeight, boxHeight);

    const int bx = _x + dx;
    const int by = _y + dy;
    ClipScope clip(canvas);
    _paintRect = Rect(bx, by, _alignWidth + 2, boxHeight + 2);
    canvas->SetClipRect(_paintRect);
    if (_dialog != nullptr) {
        _dialog->UpdateBackground();
    }
    int top = by;
    if (_verticalAlignment == 2) {
        top += (boxHeight - textHeight) / 2;
    } else if (_verticalAlignment == 5) {
        top += boxHeight - textHeight;
    }

    // Only the lines that reach into the box's part of the canvas are rendered and kept; a
    // line that goes out of view is let go.
    const Rectangle shown = canvas->GetClipRect();
    const int reach = lineHeight + std::max(_shadowDepth, 0);
    int first = 0;
    int last = -1;
    if (lineHeight > 0 && shown.GetW() > 0 && shown.GetH() > 0) {
        // Line i covers [top + i * lineHeight, top + i * lineHeight + reach).
        first = std::max(0, FloorDiv(shown.GetY() - top - reach, lineHeight) + 1);
        last = std::min(lineCount - 1, FloorDiv(shown.GetY() + shown.GetH() - top - 1, lineHeight));
    } else if (lineHeight <= 0) {
        // Lines with no height all sit on the box's top; the first is the one that shows.
        last = 0;
    }
    for (auto it = _textBoxLines.begin(); it != _textBoxLines.end();) {
        it = (it->first < first || it->first > last) ? _textBoxLines.erase(it) : std::next(it);
    }
    // Each line is aligned by its own width and cut only where it passes the box or the canvas.
    const int shownWidth = std::min(_alignWidth, canvas->GetW() - bx);
    _lineRefused = false;
    for (int i = first; i <= last; ++i) {
        const TextBoxLine* rendered = RenderTextBoxLine(i, shownWidth);
        if (rendered == nullptr) {
            _lineRefused = true;
            DebugVar(-1, "Text box line could not be made: %s",
                     _textBoxText[static_cast<std::size_t>(i)].c_str());
            continue;
        }
        TextSurface* line = rendered->text.get();
        const int offset = rendered->offset;
        const int lx = bx + offset;
        const int ly = top + i * lineHeight;
        if (rendered->shadow) {
            TextSurface* shadow = rendered->shadow.get();
            shadow->Blit(canvas, lx + 1, ly + 1);
            if (_shadowDepth > 1) {
                shadow->Blit(canvas, lx + 2, ly + 2);
            }
        }
        line->Blit(canvas, lx, ly);
    }
}

void DialogItem::DrawSlider(Canvas* canvas, int dx, int dy)
{
    if (canvas == nullptr || _image == nullptr) {
        return;
    }
    const int trackW = _image->GetSurfaceW();
    const int trackH = _image->GetSurfaceH();
    const int thumbLength =
        _thumb == nullptr ? 0 : (_horizontal ? _thumb->GetSurfaceW() : _thumb->GetSurfaceH());
    const int trackLength = _horizontal ? trackW : trackH;
    const int length = trackLength - _endMargin - thumbLength;
    const int halfMargin = _endMargin / 2;
    const int thumbStart = _sliderValue * length / 100;
    // The thumb's centre along the track, from the start of the thumb's travel.
    const int centre = thumbStart + thumbLength / 2;
    const int X = _x + dx;
    const int Y = _y + dy;

    ClipScope clip(canvas);
    _paintRect = Rect(X, Y, trackW, trackH);
    // The track's images may be see-through beside the groove, where the knob reaches: the
    // knob's old place there shows the dialog again, not a copy of the knob.
    canvas->SetClipRect(_paintRect);
    if (_dialog != nullptr) {
        _dialog->UpdateBackground();
    }
    Rectangle first = _horizontal ? Rect(X, Y, halfMargin + centre, trackH)
                                  : Rect(X, Y, trackW, halfMargin + centre);
    canvas->SetClipRect(first);
    BlitWhole(_image, canvas, X, Y);
    Rectangle second = _horizontal
                           ? Rect(X + halfMargin + centre, Y, trackW - halfMargin - centre, trackH)
                           : Rect(X, Y + halfMargin + centre, trackW, trackH - halfMargin - centre);
    canvas->SetClipRect(second);
    BlitWhole(_secondTrack, canvas, X, Y);
    canvas->SetClipRect(_paintRect);
    // Across the track the thumb sits at the indent, whichever the axis.
    if (_horizontal) {
        BlitWhole(_thumb, canvas, X + halfMargin + thumbStart, Y + _indent);
    } else {
        BlitWhole(_thumb, canvas, X + _indent, Y + halfMargin + thumbStart);
    }
}
