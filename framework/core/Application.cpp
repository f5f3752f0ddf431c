#include "framework/core/Application.h"

#include "SDL.h"
#include "framework/core/DisplayHold.h"
#include "framework/core/StartFailure.h"

#include <cstdlib>
#include <string>
#include <strings.h>

Application* Application::theApplication = nullptr;
bool Application::_quit = false;
int Application::_exitCode = 0;
bool Application::_idling = false;
uint32_t Application::_idleStart = 0;
bool Application::_dropShadows = false;
bool Application::_dialogDropShadows = false;

namespace {
constexpr int kSecondApplication = -2;
constexpr int kNoApplication = -3;
constexpr int kInitFailed = -4;
// Started beside the video; none of them asks the display or the sound.
constexpr Uint32 kOtherSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_CDROM;

constexpr int kKeyRepeatDelayMs = 500;
constexpr int kKeyRepeatIntervalMs = 60;
} // namespace

Application::Application()
{
    _quit = false;
    _exitCode = 0;
    SetApplication(this);
    // A fatal end from inside a library call (the display lost, or silent) closes this log.
    StartFailure::SetEnding(this, &Application::CloseForEnd);

    _seed = SDL_GetTicks();

    // Kept as a copy: setting the variable may free what getenv gave.
    const char* variable = std::getenv("SDL_VIDEODRIVER");
    const std::string named = variable != nullptr ? variable : "";
    // SDL reads its driver from the environment; the chosen one is set there for it.
    const std::string driver = StartFailure::VideoDriver(named.c_str());
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    DisplayHold::Answer display = DisplayHold::kNoDisplay;
    std::string why;
    if (strcasecmp(driver.c_str(), "x11") == 0) {
        // Set before SDL's own, which hands on to it.
        DisplayHold::EndWhenLost();
        // Released once the window is open (Framework) or could not be, or with the application.
        display = DisplayHold::Take(std::getenv("DISPLAY"), &why);
    }
    if (display != DisplayHold::kHeld && display != DisplayHold::kNoDisplay) {
        // SDL would only ask the same display again: another wait, and Xlib's words again.
        DisplayHold::Release();
        Quit(StartFailure::Fail(StartFailure::kCannotStart, why, this));
    } else {
        // SDL's open of a held display ends by the display's deadline, as the hold's did. The
        // deadline is the display's alone: the audio is started apart, once the window is open
        // (Framework), for a sound server may answer late or never. Nothing here uses SDL's
        // timer callbacks (the engine's timers run on the main thread; ticks and delays need no
        // subsystem), and SDL 1.2 keeps a thread for them that wakes every millisecond.
        DisplayHold::StartAsking();
        const bool videoStarted = SDL_Init(SDL_INIT_VIDEO) != -1;
        DisplayHold::DoneAsking();
        const bool started = videoStarted && SDL_InitSubSystem(kOtherSubsystems) != -1;
        if (!started) {
            DebugVar(-1, "Failed to Init SDL: %s", SDL_GetError());
            // Lost between the hold's answer and SDL's open: told as lost, not as never reached.
            std::string lost;
            const bool wasLost = display == DisplayHold::kHeld && DisplayHold::Lost(&lost);
            DisplayHold::Release();
            if (wasLost) {
                Quit(StartFailure::Fail(StartFailure::kDisplayLost, lost, this));
            } else {
                Quit(StartFailure::Fail(
                    StartFailure::kCannotStart,
                    StartFailure::SdlDetail(named.c_str(), std::getenv("DISPLAY"),
                                            std::getenv("WAYLAND_DISPLAY"),
                                            SDL_WasInit(SDL_INIT_VIDEO) != 0, SDL_GetError()),
                    this));
            }
        }
    }

    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(kKeyRepeatDelayMs, kKeyRepeatIntervalMs);
}

Application::~Application()
{
    DisplayHold::Release();
    // Nobody may reach a destroyed application through the static pointer.
    if (theApplication == this) {
        theApplication = nullptr;
        StartFailure::SetEnding(nullptr, nullptr);
    }
}

void Application::SetApplication(Application* app)
{
    if (theApplication != nullptr) {
        Quit(kSecondApplication);
    }
    theApplication = app;
}

Application* Application::GetApplication()
{
    return theApplication;
}

bool Application::OnInit(int, char**)
{
    DebugInit();
    return true;
}

void Application::OnEvent(SDL_Event*) {}

void Application::OnIdle(unsigned int) {}

void Application::OnExit()
{
    if (_exitCode == 0) {
        DebugOut("Exiting with code ", _exitCode);
    } else {
        DebugVar(-1, "Exiting (Possibly Abnormally) with code %d", _exitCode);
    }
}

void Application::DoIt() {}

unsigned int Application::GetSeed()
{
    return _seed;
}

void Application::OnIdle()
{
    const uint32_t now = SDL_GetTicks();
    if (!_idling) {
        _idling = true;
        _idleStart = now;
        OnIdle(0u);
    } else {
        OnIdle(static_cast<unsigned int>(now - _idleStart));
    }
}

void Application::CloseForEnd(int code)
{
    Quit(code);
    if (theApplication != nullptr) {
        // The exit line a normal end writes, from the application's own OnExit; none of the
        // game's, which would save and close what a kill leaves as it is.
        theApplication->Application::OnExit();
    }
}

void Application::Quit(int code)
{
    _quit = true;
    _exitCode = code;
}

int Application::Execute(int argc, char** argv)
{
    Application* const app = theApplication;
    if (app == nullptr) {
        return kNoApplication;
    }
    if (!app->OnInit(argc, argv)) {
        // A start that failed for a told cause ends with that cause's code (given to Quit);
        // the exit line reports the code the process really ends with.
        if (_exitCode == 0) {
            _exitCode = kInitFailed;
        }
        app->OnExit();
        return _exitCode;
    }

    while (!_quit) {
        SDL_Event event{};
        SDL_Event motion{};
        bool haveMotion = false;
        int count = 0;
        bool quitEvent = false;

        while (SDL_PollEvent(&event) != 0) {
            ++count;
            if (event.type == SDL_QUIT) {
                _idling = false;
                _quit = true;
                quitEvent = true;
                break;
            }
            if (event.type == SDL_MOUSEMOTION) {
                // Only the last motion of a batch matters; it is delivered after the others.
                motion = event;
                haveMotion = true;
            } else {
                app->OnEvent(&event);
            }
            _idling = false;
        }

        if (quitEvent || _quit) {
            break;
        }
        if (count == 0) {
            app->OnIdle();
        } else if (haveMotion) {
            app->OnEvent(&motion);
        }
        app->DoIt();
    }

    app->OnExit();
    return _exitCode;
}

void Application::AllowDropShadows(bool allow)
{
    _dropShadows = allow;
}

bool Application::DropShadowsAllowed()
{
    return _dropShadows;
}

void Application::AllowDialogDropShadows(bool allow)
{
    _dialogDropShadows = allow;
}

bool Application::DialogDropShadowsAllowed()
{
    return _dropShadows && _dialogDropShadows;
}
