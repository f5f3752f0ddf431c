/*
 * Builds the one-line messages for the program's fatal ends and prints only the first of them on
 * standard error, while each one still goes into whatever log is passed. Line and the detail
 * builders shape the text. Fail writes it to a log and hands it to Tell, which keeps the first
 * cause in file-level state, so every later Fail returns that cause's exit code. EndNow relies on
 * the log and closing call stored by SetEnding, so SetEnding must run before any end that cannot
 * return to the main loop.
 */
#include "framework/core/StartFailure.h"

#include "framework/core/Debug.h"
#include "framework/core/LogFile.h"

#include <atomic>
#include <cstdio>
#include <strings.h>
#include <unistd.h>

namespace {

// Set by the first Tell. Forget clears it but leaves g_toldCause, which the next Tell overwrites
// anyway.
bool g_told = false;
StartFailure::Cause g_toldCause = StartFailure::kCannotStart;
Debug* g_endLog = nullptr;
StartFailure::Closing g_closing = nullptr;

bool Empty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

// Each CR or LF becomes a space, and then trailing spaces are dropped, so "no file\r\n" gives "no
// file". Leading spaces stay.
std::string OneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

} // namespace

std::string StartFailure::Line(Cause cause, const std::string& detail)
{
    // kCannotStart and kSecondCopy both keep this default opening.
    const char* opening = "The game cannot start: ";
    if (cause == kNoFont) {
        opening = "The game cannot show its texts: ";
    } else if (cause == kDisplayLost) {
        opening = "The game lost its display: ";
    }
    return OneLine(opening + detail);
}

int StartFailure::ExitCode(Cause cause)
{
    switch (cause) {
    case kSecondCopy:
        return 2;
    case kNoFont:
        return 3;
    case kDisplayLost:
        return 4;
    case kCannotStart:
        break;
    }
    // Also reached by any value outside the enum, so the code is never 0.
    return 1;
}

std::string StartFailure::VideoDriver(const char* named)
{
    return Empty(named) ? std::string("x11") : std::string(named);
}

std::string StartFailure::SdlDetail(const char* named, const char* display, const char* wayland,
                                    bool videoStarted, const std::string& error)
{
    if (videoStarted) {
        return "SDL does not start (" + OneLine(error) + ")";
    }
    // named is non-empty here, because a null or empty value maps to "x11" above, so building a
    // string from it is sound. The comparison ignores case, so "X11" falls through to the display
    // checks.
    if (strcasecmp(VideoDriver(named).c_str(), "x11") != 0) {
        return "the video driver \"" + std::string(named) +
               "\" named in SDL_VIDEODRIVER does not work here (" + OneLine(error) + ")";
    }
    // DISPLAY unset while WAYLAND_DISPLAY is set means a Wayland session without XWayland; this is
    // checked before the plain no-display case.
    if (Empty(display) && !Empty(wayland)) {
        return "it needs an X display (XWayland), and this Wayland session gives none (DISPLAY "
               "is not set)";
    }
    if (Empty(display)) {
        return "there is no display (DISPLAY is not set); start it from a desktop session";
    }
    return "the display \"" + std::string(display) + "\" cannot be reached";
}

std::string StartFailure::WindowDetail(const std::string& error)
{
    return "its window cannot be opened (" + OneLine(error) + ")";
}

namespace {

// Tells the line unless one was told; returns the code of the cause told.
int Tell(StartFailure::Cause cause, const std::string& line)
{
    // The first call wins. kNoFont followed by kDisplayLost prints only the font line, and both
    // calls return 3.
    if (!g_told) {
        g_told = true;
        g_toldCause = cause;
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    return StartFailure::ExitCode(g_toldCause);
}

} // namespace

int StartFailure::Fail(Cause cause, const std::string& detail, Debug* log)
{
    const std::string line = Line(cause, detail);
    if (log != nullptr) {
        // Level -1 is the level this code also uses for the image load failure, so the line is
        // logged whether or not it is told.
        log->DebugVar(-1, "%s", line.c_str());
    }
    return Tell(cause, line);
}

int StartFailure::Fail(Cause cause, const std::string& detail, LogFile* log)
{
    const std::string line = Line(cause, detail);
    // A closed log is skipped, but the line is still told on standard error.
    if (log != nullptr && log->IsOpen()) {
        log->ErrLine(line);
    }
    return Tell(cause, line);
}

void StartFailure::SetEnding(Debug* log, Closing closing)
{
    g_endLog = log;
    g_closing = closing;
}

void StartFailure::EndNow(Cause cause, const std::string& detail)
{
    // Two ends at once (a watch of the display firing as Xlib finds it lost): one is told.
    static std::atomic<bool> ending{false};
    // exchange returns the earlier value, so only the first caller goes on. A later caller sleeps
    // in pause until the first caller's _exit ends the whole process.
    if (ending.exchange(true)) {
        for (;;) {
            pause();
        }
    }
    const int code = Fail(cause, detail, g_endLog);
    if (g_closing != nullptr) {
        // The closing call runs before the flush, so the exit line it writes reaches the log.
        g_closing(code);
    }
    Debug::DebugFlush();
    // _exit runs no atexit handlers or static destructors, which is why the closing call and the
    // flush must come first.
    _exit(code);
}

bool StartFailure::Told()
{
    return g_told;
}

void StartFailure::Forget()
{
    // Only the told flag is reset, so the next Fail prints again and its cause decides the code.
    g_told = false;
}
