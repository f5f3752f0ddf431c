// Framework: the software cursor from the splash description.
#include "framework/core/Framework.h"
#include "framework/shell/ConfigFileSplash.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Whether text is two whole numbers split by a comma, blanks around each allowed.
bool TwoNumbers(const std::string& text)
{
    // at walks the text once; the lambda reads one number from at, skipping blanks on both sides,
    // and leaves at on the next non-blank character.
    std::size_t at = 0;
    const auto number = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
            ++at;
        }
        // One sign is allowed before the digits; a sign with no digit after it still reads as no
        // number, since read compares against the position after the sign.
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            ++at;
        }
        const std::size_t digits = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
            ++at;
        }
        const bool read = at > digits;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
            ++at;
        }
        return read;
    };
    // Example: " 3 , -4 " reads 3, stops at the comma, then reads -4 and reaches the end of the
    // text: true. "3,4,5" leaves at on the second comma, so it is false.
    if (!number() || at >= text.size() || text[at] != ',') {
        return false;
    }
    ++at;
    return number() && at == text.size();
}

Framework::CursorLook Look(ConfigFileSplash& d, const char* section, const std::string& image,
                           int frames, const Point& hotspot, int loopDelay)
{
    Framework::CursorLook look;
    look.image = image;
    // The description keeps 0 as read; a sheet of 0 frames is shown as one.
    look.frames = std::max(frames, 1);
    look.hotspot = hotspot;
    const std::string written = d.Value(section, "hotspot", "", true);
    // An empty value keeps the hotspot as read with no note; only a written value that does not
    // parse goes into hotspotUnread, beside from, which names the file and section.
    if (!written.empty() && !TwoNumbers(written)) {
        look.hotspotUnread = written;
    }
    look.loopDelay = loopDelay;
    look.from = d.GetFileName() + " [" + section + "]";
    return look;
}

} // namespace

void Framework::CreateCursors(ConfigFileSplash* description, Cast* cast)
{
    // A null description makes no cursors.
    if (description == nullptr) {
        return;
    }
    ConfigFileSplash& d = *description;
    // The three cursors are built in one call, each from its own section's picture, frame count,
    // hotspot and loop delay, and all share the per-pixel alpha and shadow settings.
    CreateCursorSprite(
        Look(d, "arrowcursor", d._arrowImg, d._arrowFrames, d._arrowHotspot, d._arrowLoopDelay),
        Look(d, "handcursor", d._handImg, d._handFrames, d._handHotspot, d._handLoopDelay),
        Look(d, "waitcursor", d._waitImg, d._waitFrames, d._waitHotspot, d._waitLoopDelay),
        d._cursorsUsePerPixelAlpha, d._cursorShadow, cast);
}
