#pragma once

#include "framework/core/Export.h"

#include <string>

class Debug;
class LogFile;

// The keeper of the program's fatal ends: a start that fails, a second copy refused, no font
// that can show a text, the display lost. Each tells whoever started the program why, in one
// line on standard error in words a player understands, writes the same line into the log, and
// ends the program with the cause's exit code: one call does all three, so the line, the log
// and the code always name one cause. Only the first cause is told: what fails after it follows
// from it.
class FRAMEWORK_API StartFailure
{
public:
    enum Cause {
        kCannotStart, // no display or window, SDL or its font library do not start, no data folder
        kSecondCopy,  // another copy of the game runs in the same folder
        kNoFont,      // no font of the game can show a text
        kDisplayLost, // the X display closed the connection, during the start or the play
    };

    // The line for cause: its opening words, then detail (line breaks made spaces).
    static std::string Line(Cause cause, const std::string& detail);
    // The program's exit code for cause: never 0, so that whoever started it learns that it did
    // not run, and one for each cause.
    static int ExitCode(Cause cause);

    // The video driver SDL is to use: the one named in SDL_VIDEODRIVER (`named`, null when
    // unset), by the player or the tests, else the X11 window. With no display SDL 1.2 would
    // otherwise fall back to a text-terminal driver that draws into the terminal and never ends.
    static std::string VideoDriver(const char* named);

    // The detail for SDL failing to start. `named` is SDL_VIDEODRIVER as the player left it (null
    // when unset), `display` DISPLAY's value and `wayland` WAYLAND_DISPLAY's (null when unset),
    // `videoStarted` whether the video came up (another subsystem failed), `error` SDL's.
    static std::string SdlDetail(const char* named, const char* display, const char* wayland,
                                 bool videoStarted, const std::string& error);
    // The detail for the game's window that could not be opened, from SDL's error.
    static std::string WindowDetail(const std::string& error);

    // Prints Line(cause, detail) on standard error, unless a line was told already, writes it
    // into log as an error line (when log is not null; the log keeps every cause) and returns
    // the exit code the program is to end with: the first told cause's.
    static int Fail(Cause cause, const std::string& detail, Debug* log = nullptr);
    // The same, for a log that is a file of its own (another copy's, appended to).
    static int Fail(Cause cause, const std::string& detail, LogFile* log);
    // What EndNow closes with: the program's log (null: none) and the call that writes the
    // log's exit line for code (null: none). The application sets them while it lives, so that
    // this, lower down, needs nothing of it.
    using Closing = void (*)(int code);
    static void SetEnding(Debug* log, Closing closing);
    // Fail into the log set with SetEnding, then its closing call, then the process ends at once
    // with the code: nothing else runs, no file of the player's is written, so they are left as a
    // kill leaves them. For an end that cannot go back to the main loop (the display lost inside
    // Xlib, a display that does not answer while Xlib or SDL waits for it). Safe from any thread:
    // the first caller ends the process, a later one waits for that end.
    [[noreturn]] static void EndNow(Cause cause, const std::string& detail);
    // Whether a line was told; Forget lets a test tell another.
    static bool Told();
    static void Forget();
};
