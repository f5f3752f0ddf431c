#pragma once

#include "framework/core/Export.h"

// A connection of the program's own to the X display, held while SDL starts and opens the
// window. On a server that resets when its last client leaves (a bare Xvfb, as xvfb-run gives)
// SDL 1.2's x11 driver would otherwise be refused now and then: it opens a connection to probe
// the display and closes it, the server resets as that only client leaves, and the connection
// SDL opens a moment later is hung up. With this one open the server never empties in between.
// Kept apart: the X headers' names clash with the engine's own (Font).
class FRAMEWORK_API DisplayHold
{
public:
    // How often, and how far apart, a display that refuses the hold is asked again: a server
    // resetting as its last client left takes connections again within a moment, one that is not
    // there never does. A refused connection returns at once: the bound is about 1.5 s.
    static constexpr int kAttempts = 75;
    static constexpr unsigned int kPauseMs = 20;

    // Opens the hold on display (the X display name, DISPLAY's value; null or empty takes none)
    // unless one is held. A refused connection is asked again, up to kAttempts times. Returns
    // whether a hold is open.
    static bool Take(const char* display);
    // Closes the hold once the window is open (or could not be): SDL holds its own connection
    // from then on.
    static void Release();
};
