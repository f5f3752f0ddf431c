#include "framework/core/DisplayHold.h"

#include "SDL.h"

#include <X11/Xlib.h>

namespace {

Display*& Hold()
{
    static Display* display = nullptr;
    return display;
}

} // namespace

bool DisplayHold::Take(const char* display)
{
    if (Hold() != nullptr) {
        return true;
    }
    if (display == nullptr || display[0] == '\0') {
        return false;
    }
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        Hold() = XOpenDisplay(display);
        if (Hold() != nullptr) {
            return true;
        }
        if (attempt < kAttempts) {
            SDL_Delay(kPauseMs);
        }
    }
    return false;
}

void DisplayHold::Release()
{
    if (Hold() != nullptr) {
        XCloseDisplay(Hold());
        Hold() = nullptr;
    }
}
