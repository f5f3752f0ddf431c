#include "framework/core/StartFailure.h"

#include <cstdio>
#include <strings.h>

namespace {

bool g_told = false;

bool Empty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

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

std::string StartFailure::VideoDriver(const char* named)
{
    return Empty(named) ? std::string("x11") : std::string(named);
}

std::string StartFailure::SdlLine(const char* named, const char* display, bool videoStarted,
                                  const std::string& error)
{
    if (videoStarted) {
        return "The game cannot start SDL (" + OneLine(error) + ")";
    }
    if (strcasecmp(VideoDriver(named).c_str(), "x11") != 0) {
        return "The game cannot start: the video driver \"" + std::string(named) +
               "\" named in SDL_VIDEODRIVER does not work here (" + OneLine(error) + ")";
    }
    if (Empty(display)) {
        return "The game cannot open its window: there is no display (DISPLAY is not set); start "
               "it from a desktop session";
    }
    return "The game cannot open its window: the display \"" + std::string(display) +
           "\" cannot be reached";
}

std::string StartFailure::WindowLine(const std::string& error)
{
    return "The game cannot open its window (" + OneLine(error) + ")";
}

bool StartFailure::Tell(const std::string& line)
{
    if (g_told) {
        return false;
    }
    g_told = true;
    std::fprintf(stderr, "%s\n", OneLine(line).c_str());
    std::fflush(stderr);
    return true;
}

bool StartFailure::Told()
{
    return g_told;
}

void StartFailure::Forget()
{
    g_told = false;
}
