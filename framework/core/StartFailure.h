#pragma once

#include "framework/core/Export.h"

#include <string>

// A start that fails tells whoever started the program why: one line on standard error, in
// words a player understands, beside the log's own lines. Only the first cause is told: what
// fails after it follows from it.
class FRAMEWORK_API StartFailure
{
public:
    // The video driver SDL is to use: the one named in SDL_VIDEODRIVER (`named`, null when
    // unset), by the player or the tests, else the X11 window. With no display SDL 1.2 would
    // otherwise fall back to a text-terminal driver that draws into the terminal and never ends.
    static std::string VideoDriver(const char* named);

    // The line for SDL failing to start. `named` is SDL_VIDEODRIVER as the player left it (null
    // when unset), `display` DISPLAY's value (null when unset), `videoStarted` whether the video
    // came up (another subsystem failed), `error` SDL's.
    static std::string SdlLine(const char* named, const char* display, bool videoStarted,
                               const std::string& error);
    // The line for the game's window that could not be opened, from SDL's error.
    static std::string WindowLine(const std::string& error);

    // Prints line (its line breaks made spaces) on standard error, unless a line was told
    // already; returns whether this one was.
    static bool Tell(const std::string& line);
    // Whether a line was told; Forget lets a test tell another.
    static bool Told();
    static void Forget();
};
