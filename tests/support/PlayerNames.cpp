/*
 * Helpers for tests of how player names are shown. One types letters past the limit of the
 * new-player dialog and collects the longest names it keeps. Another copies the screen's pixels
 * into a ShootScreen result, and a third bounds the region where two such copies differ; both
 * shots must have the same size.
 */
#include "tests/support/PlayerNames.h"

#include "SDL.h"
#include "framework/core/Framework.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/shell/ConfigFileEnterNameDialog.h"
#include "framework/shell/EnterNameDialog.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace testsupport {

std::vector<std::string> LongestAcceptedNames(Cast* cast, const std::string& letters)
{
    // Without a running app, the dialog description is read with no theme.
    ConfigFile* theme =
        Framework::GetApp() != nullptr ? Framework::GetApp()->GetThemeConfig() : nullptr;
    ConfigFileEnterNameDialog description("cfg/dentername.cfg", theme, false);
    std::vector<std::string> names;
    for (const char letter : letters) {
        // A fresh dialog for each letter, so every name starts empty.
        EnterNameDialog entry(&description, cast, 2, "", {}, nullptr);
        DialogItem* field = entry.GetTextInputItem();
        if (field == nullptr) {
            ADD_FAILURE() << "the new-player dialog has no name field";
            return names;
        }
        // n runs up to and including the limit, one keystroke more than the limit, so the field
        // itself decides where the name stops: a limit of 12 types 13 letters.
        for (int n = 0; n <= description._textInputLimit; ++n) {
            field->TypeCharacter(static_cast<unsigned char>(letter));
        }
        names.push_back(entry.GetTextInputString());
    }
    return names;
}

ScreenShot ShootScreen()
{
    ScreenShot shot;
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) {
        return shot;
    }
    shot.w = screen->w;
    shot.h = screen->h;
    // One uint32 per pixel whatever the screen's depth.
    shot.pixels.resize(static_cast<std::size_t>(shot.w) * static_cast<std::size_t>(shot.h));
    SDL_LockSurface(screen);
    const int bytes = screen->format->BytesPerPixel;
    for (int y = 0; y < shot.h; ++y) {
        // Rows are stepped by pitch, which may be larger than w times the pixel size.
        const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < shot.w; ++x) {
            uint32_t raw = 0;
            // Only BytesPerPixel bytes are copied into a zeroed value; the remaining bytes stay
            // zero.
            std::memcpy(&raw, row + x * bytes, static_cast<std::size_t>(bytes));
            shot.pixels[static_cast<std::size_t>(y) * shot.w + x] = raw;
        }
    }
    SDL_UnlockSurface(screen);
    return shot;
}

Rectangle Differing(const ScreenShot& a, const ScreenShot& b, const Rectangle& area)
{
    if (a.w != b.w || a.h != b.h) {
        ADD_FAILURE() << "screen shots of different sizes";
        return Rectangle();
    }
    // left and top start past the far edge and right and bottom at -1, so any difference moves
    // them inward; right still at -1 afterwards means nothing differed.
    int left = a.w;
    int right = -1;
    int top = a.h;
    int bottom = -1;
    // The area is clipped to the shot: an area at x -5 with width 20 scans x from 0 to 14.
    const int x0 = std::max(0, static_cast<int>(area.GetX()));
    const int y0 = std::max(0, static_cast<int>(area.GetY()));
    const int x1 = std::min(a.w, area.GetX() + area.GetW());
    const int y1 = std::min(a.h, area.GetY() + area.GetH());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * a.w + x;
            if (a.pixels[at] != b.pixels[at]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return Rectangle();
    }
    // Both ends are inclusive, hence the +1: a single differing pixel at (3,4) gives 3, 4, 1, 1.
    return Rectangle(static_cast<short>(left), static_cast<short>(top),
                     static_cast<short>(right - left + 1), static_cast<short>(bottom - top + 1));
}

} // namespace testsupport
