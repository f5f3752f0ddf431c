/*
 * Draws a text label from three renderings of one string: in the normal colour, the hover colour
 * and the shadow colour. _shownSurface points at either the normal or the hover rendering, and
 * mouse events switch between them. SetText renders all three again and resizes the sprite to the
 * text, while each colour setter renders only its own. Paint draws, inside the repaint area and
 * shifted by the justification, an optional drop shadow, the offset shadow text (once or twice)
 * and then the shown text. Renderings the surface budget refused are made again once the budget
 * reports room given back; Animate checks for this, and Paint also retries before drawing.
 */
#include "framework/stage/CastMemberText.h"

#include "SDL.h"
#include "framework/core/StringUtils.h"
#include "framework/media/Canvas.h"
#include "framework/media/ClipScope.h"
#include "framework/media/Font.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/media/TextSurface.h"
#include "framework/stage/ButtonListener.h"

#include <algorithm>

namespace {

// A rendering that was refused for room: made again once room is given back.
bool Refused(const std::unique_ptr<TextSurface>& s)
{
    // A missing rendering does not count as refused.
    return s != nullptr && s->RefusedForRoom();
}

} // namespace

CastMemberText::CastMemberText(Cast* cast, const std::string& text, Font* font, const Color& color,
                               const Color& hoverColor, const Color& shadowColor, int minimumWidth,
                               int x, int y, int priority)
    : CastMember(cast, x, y, priority)
{
    SetName("CastMemberText");
    Init(text, font, color, hoverColor, shadowColor, minimumWidth);
}

CastMemberText::~CastMemberText() = default;

int CastMemberText::GetClassMemberType()
{
    return CastMember::kTextKind;
}

void CastMemberText::Init()
{
    // 2 centres, 3 right-aligns; any other value left-aligns (see JustifyOffset).
    _justification = 1;
    _shadowDist = 1;
    _font = nullptr;
    _ascent = 0;
    _buttonListener = nullptr;
    _extraShadow = false;
    _noShadow = false;
    _shownSurface = nullptr;
    _textSurface.reset();
    _hoverSurface.reset();
    _shadowSurface.reset();
}

void CastMemberText::Init(const std::string& text, Font* font, const Color& color,
                          const Color& hoverColor, const Color& shadowColor, int minimumWidth)
{
    Init();
    _text = text;
    // A minimum width of 0 or less becomes 1.
    _minimumWidth = std::max(minimumWidth, 1);
    _color = color;
    _hoverColor = hoverColor;
    _textShadowColor = shadowColor;
    SetFont(font);
    // A text with a hover colour of its own is a clickable label.
    if (_color != _hoverColor) {
        AllowInput(true);
        AllowClicks(true);
    }
}

// --- text and font ---

void CastMemberText::SetFont(Font* font)
{
    _font = font;
    // Without a font the ascent and text size are 0, so the sprite takes the minimum width and a
    // height of _shadowDist + 1.
    _ascent = font != nullptr ? font->Ascent() : 0;
    SetText(_text);
}

Font* CastMemberText::GetFont()
{
    return _font;
}

void CastMemberText::SetText(const std::string& text)
{
    _text = text;
    _textSize = _font != nullptr ? _font->TextDim(text) : Dimension(0, 0);
    // Both calls below point _shownSurface at the normal rendering, so a hovered label shows its
    // normal colour after a text change until the mouse moves.
    RefreshSurface2();
    RefreshSurface1();
    RefreshSurface1Hi();
    // The sprite takes the new text's size, so a longer text is neither cut nor left as trails
    // outside the repainted area.
    SizeToText();
    Repaint();
}

void CastMemberText::SetTextNumber(int value, bool grouped)
{
    SetText(grouped ? StringUtils::FormatNum(value) : std::to_string(value));
}

std::string CastMemberText::GetText()
{
    return _text;
}

void CastMemberText::SizeToText()
{
    // Example: a 40x12 text with minimum width 60 and shadow distance 1 gives a 60x14 sprite.
    const int w = std::max(_textSize.GetW(), _minimumWidth);
    const int h = _textSize.GetH() + _shadowDist + 1;
    if (w != GetW() || h != GetH()) {
        SetDimensions(w, h);
    }
}

std::unique_ptr<TextSurface> CastMemberText::Render(Color& color)
{
    auto surface = std::make_unique<TextSurface>(_text, _font, color, 255);
    // Read after the rendering: room it gave back itself on a refusal is no reason to try again.
    _roomSeen = SurfaceBudget::Process().RoomGiven();
    // A new rendering of a faded text keeps the fade.
    if (_alpha != 255) {
        surface->SetAlpha(_alpha);
    }
    return surface;
}

void CastMemberText::RefreshSurface1()
{
    _textSurface = Render(_color);
    _shownSurface = _textSurface.get();
}

void CastMemberText::RefreshSurface1Hi()
{
    _hoverSurface = Render(_hoverColor);
    // The shown rendering goes back to the normal one even while the hover rendering was shown.
    _shownSurface = _textSurface.get();
}

void CastMemberText::RefreshSurface2()
{
    _shadowSurface = Render(_textShadowColor);
}

// --- colours and layout ---

void CastMemberText::SetColor(const Color& color)
{
    _color = color;
    RefreshSurface1();
    Repaint();
}

void CastMemberText::SetColor2(const Color& color)
{
    _hoverColor = color;
    RefreshSurface1Hi();
    // Makes the label clickable even when the new hover colour equals the normal colour.
    AllowInput(true);
    AllowClicks(true);
    Repaint();
}

void CastMemberText::SetColorBoth(const Color& color)
{
    _color = color;
    _hoverColor = color;
    RefreshSurface1();
    RefreshSurface1Hi();
    Repaint();
}

void CastMemberText::SetShadowColor(const Color& color)
{
    _textShadowColor = color;
    RefreshSurface2();
    Repaint();
}

void CastMemberText::SetExtraShadow(bool on)
{
    // These setters do not repaint, and a new shadow distance does not resize the sprite until the
    // next SetText.
    _extraShadow = on;
}

void CastMemberText::SetNoShadow(bool on)
{
    _noShadow = on;
}

void CastMemberText::SetShadowDist(int distance)
{
    _shadowDist = distance;
}

void CastMemberText::Justify(int justification)
{
    _justification = justification;
}

int CastMemberText::JustifyOffset()
{
    switch (_justification) {
    case 2:
        // Example: sprite width 100 and text width 60 give 20 for centred, and 100 - 1 - 60 = 39
        // for right-aligned with a shadow distance of 1.
        return (GetW() - _textSize.GetW()) / 2;
    case 3:
        return GetW() - _shadowDist - _textSize.GetW();
    default:
        return 0;
    }
}

// --- input ---

bool CastMemberText::HoverShown() const
{
    return _shownSurface != nullptr && _shownSurface == _hoverSurface.get();
}

void CastMemberText::ShowSurface(TextSurface* surface)
{
    // Repaints only on an actual change of rendering.
    if (_shownSurface != surface) {
        _shownSurface = surface;
        Repaint();
    }
}

void CastMemberText::OnMouseEnter(int /*x*/, int /*y*/)
{
    ShowSurface(_hoverSurface.get());
}

void CastMemberText::OnMouseDown(int /*x*/, int /*y*/, int /*button*/)
{
    ShowSurface(_hoverSurface.get());
}

void CastMemberText::OnMouseExit(int /*x*/, int /*y*/)
{
    ShowSurface(_textSurface.get());
}

void CastMemberText::OnMouseUp(int /*x*/, int /*y*/, int /*button*/)
{
    ShowSurface(_textSurface.get());
}

void CastMemberText::OnMouseOver(int /*x*/, int /*y*/, bool over)
{
    // Unlike ShowSurface, this repaints even when the rendering is unchanged.
    _shownSurface = over ? _hoverSurface.get() : _textSurface.get();
    Repaint();
}

void CastMemberText::SetButtonListener(ButtonListener* listener)
{
    _buttonListener = listener;
}

bool CastMemberText::Clicked(Receiver* /*receiver*/, int button)
{
    if (_buttonListener != nullptr) {
        // The listener gets this sprite's ID; the result is false whether or not a listener is
        // set.
        _buttonListener->ButtonClicked(GetID(), button);
    }
    return false;
}

// --- alpha and painting ---

void CastMemberText::SetAlpha(int alpha)
{
    CastMember::SetAlpha(alpha);
    for (TextSurface* s : {_textSurface.get(), _hoverSurface.get(), _shadowSurface.get()}) {
        if (s != nullptr) {
            s->SetAlpha(_alpha);
        }
    }
    Repaint();
}

void CastMemberText::RemakeRefusedSurfaces()
{
    if (!Refused(_textSurface) && !Refused(_hoverSurface) && !Refused(_shadowSurface)) {
        return;
    }
    // Replacing a rendering frees the old one that _shownSurface may point at, so the hover state
    // is recorded first and the pointer is set again to the new rendering.
    const bool hover = HoverShown();
    if (Refused(_textSurface)) {
        _textSurface = Render(_color);
    }
    if (Refused(_hoverSurface)) {
        _hoverSurface = Render(_hoverColor);
    }
    if (Refused(_shadowSurface)) {
        _shadowSurface = Render(_textShadowColor);
    }
    _shownSurface = hover ? _hoverSurface.get() : _textSurface.get();
}

bool CastMemberText::RoomCameBack() const
{
    // True only while some rendering is refused and the budget's room count has changed since the
    // last Render.
    return (Refused(_textSurface) || Refused(_hoverSurface) || Refused(_shadowSurface)) &&
           SurfaceBudget::Process().RoomGiven() != _roomSeen;
}

void CastMemberText::Animate(unsigned int now)
{
    CastMember::Animate(now);
    // Made here rather than at the paint: a still screen paints nothing that would make it.
    if (RoomCameBack()) {
        RemakeRefusedSurfaces();
        Repaint();
    }
}

unsigned int CastMemberText::MsUntilFrameDue(unsigned int now) const
{
    // A pending remake asks for a frame at once.
    return RoomCameBack() ? 0 : CastMember::MsUntilFrameDue(now);
}

void CastMemberText::CheckDropShadow()
{
    // Made once from the shadow rendering; a new shadow rendering has none, so it is made again
    // after RefreshSurface2.
    if (!ShowDropShadow() || _shadowSurface == nullptr ||
        _shadowSurface->GetDropShadow() != nullptr) {
        return;
    }
    Color color = _shadowColor; // CreateDropShadow changes the alpha of the colour it is given
    _shadowSurface->CreateDropShadow(color, _shadowAlpha);
    _shadowSurface->SetAlpha(_alpha);
}

void CastMemberText::Paint(Canvas* canvas)
{
    if (canvas == nullptr || canvas->GetSurface() == nullptr) {
        return;
    }
    // Paint retries refused renderings as well, so a repaint that comes before Animate still draws
    // the text.
    RemakeRefusedSurfaces();
    CheckDropShadow();
    const int offset = JustifyOffset();
    const int x = GetX();
    const int y = GetY();

    ClipScope clip(canvas);
    // Never outside the area the stage is repainting, so nothing in front is painted over.
    Rectangle area = GetTotalScreenRect() - clip.Saved();
    if (area.IsEmpty()) {
        return;
    }
    canvas->SetClipRect(area);

    if (ShowDropShadow() && _shadowSurface != nullptr &&
        _shadowSurface->GetDropShadow() != nullptr) {
        const Rectangle& place = _shadowSurface->DstRect();
        // Includes the rendering's own offset from DstRect so the shadow lines up with the glyphs.
        SDL_Rect at{static_cast<Sint16>(x + _shadowX + offset + place.GetX()),
                    static_cast<Sint16>(y + _shadowY + place.GetY()), 0, 0};
        SDL_UpperBlit(_shadowSurface->GetDropShadow(), nullptr, canvas->GetSurface(), &at);
    }
    // _noShadow hides only the offset shadow text; the drop shadow above is still drawn.
    if (!_noShadow && _shadowSurface != nullptr) {
        _shadowSurface->Blit(canvas, x + offset + _shadowDist, y + _shadowDist);
        if (_extraShadow) {
            // The extra pass sits one more pixel down and right, which thickens the shadow.
            _shadowSurface->Blit(canvas, x + offset + _shadowDist + 1, y + _shadowDist + 1);
        }
    }
    if (_shownSurface != nullptr) {
        // Drawn last, so the text lies over both shadows.
        _shownSurface->Blit(canvas, x + offset, y);
    }
}
