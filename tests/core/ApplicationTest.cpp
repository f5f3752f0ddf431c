/*
 * Exercises the framework's application loop and event dispatch through RecordingApp, an
 * EventHandler subclass that writes each hook it receives as one text line, so tests can compare
 * whole call sequences. Loop tests push crafted SDL events and call the static
 * Application::Execute, which runs OnInit, then passes of event batches with OnIdle and DoIt, then
 * OnExit; hooks end the loop with Application::Quit. Dispatch tests instead hand single events to
 * OnEvent. Start-up tests steer SDL through environment variables held by ScopedEnv and read the
 * debug log and captured stdout and stderr. TearDown calls SDL_Quit after each test so none
 * inherits SDL state.
 */
#include "framework/core/Application.h"

#include "SDL.h"
#include "framework/core/Debug.h"
#include "framework/core/EventHandler.h"
#include "framework/core/StartFailure.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A loop that never ends would hang the test; this many passes means something is wrong.
constexpr int kRunawayPasses = 10000;
// Exit code DoIt passes to Quit when the pass count reaches kRunawayPasses, so a loop that never
// ends shows up as Execute returning 999 instead of a hang.
constexpr int kRunawayCode = 999;

// Formats a pair as "x,y", e.g. Xy(2, -3) gives "2,-3"; used for positions, relative moves and
// sizes in recorded lines.
std::string Xy(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

// Records every hook call as a line of text, in call order.
class RecordingApp : public EventHandler
{
public:
    // One entry per hook call, such as "LButtonDown 5,6"; tests clear it before reusing the same
    // app.
    Calls calls;
    // The ms argument of each OnIdle, in the same order as the "Idle" entries in calls.
    std::vector<unsigned int> idles;
    // ANDed with the base OnInit result; false makes start-up fail, and Execute then returns -4.
    bool initResult = true;
    // Returned by FilterEvent; true makes OnEvent drop every event, so no handler is recorded.
    bool filterAll = false;
    // Number of DoIt calls so far; the first pass is 1.
    int passes = 0;
    // Run on each DoIt with the pass number, after the call is recorded; tests use it to quit,
    // sleep or push events between passes.
    std::function<void(int pass)> onDoIt;
    // Run after each key-down is recorded; lets a test quit from inside the batch's dispatch.
    std::function<void(SDLKey sym)> onKeyDown;

    bool OnInit(int argc, char** argv) override
    {
        calls.push_back("Init");
        // The base OnInit runs first and always runs, so setting initResult to false only changes
        // the combined result.
        return EventHandler::OnInit(argc, argv) && initResult;
    }
    void OnIdle(unsigned int ms) override
    {
        calls.push_back("Idle");
        idles.push_back(ms);
    }
    void OnExit() override
    {
        calls.push_back("Exit");
        EventHandler::OnExit();
    }
    void DoIt() override
    {
        ++passes;
        calls.push_back("DoIt");
        if (onDoIt) {
            onDoIt(passes);
        }
        // Checked after onDoIt so a test's own Quit code is the one returned; the guard only fires
        // once 10000 passes have run.
        if (passes >= kRunawayPasses) {
            Quit(kRunawayCode);
        }
    }

    bool FilterEvent(SDL_Event*) override { return filterAll; }
    void OnInputFocus() override { calls.push_back("InputFocus"); }
    void OnInputBlur() override { calls.push_back("InputBlur"); }
    void OnMouseFocus() override { calls.push_back("MouseFocus"); }
    void OnMouseBlur() override { calls.push_back("MouseBlur"); }
    void ResetScreenMode() override { calls.push_back("ResetScreenMode"); }
    void OnMinimize() override { calls.push_back("Minimize"); }
    void OnRestore() override { calls.push_back("Restore"); }
    void OnKeyDown(SDLKey sym, SDLMod mod, unsigned short unicode) override
    {
        // Numbers are printed raw, e.g. SDLK_a with no modifier and no unicode gives "KeyDown 97 0
        // 0".
        calls.push_back("KeyDown " + std::to_string(sym) + " " + std::to_string(mod) + " " +
                        std::to_string(unicode));
        if (onKeyDown) {
            onKeyDown(sym);
        }
    }
    void OnKeyUp(SDLKey sym, SDLMod mod, unsigned short unicode) override
    {
        calls.push_back("KeyUp " + std::to_string(sym) + " " + std::to_string(mod) + " " +
                        std::to_string(unicode));
    }
    void OnMouseMove(unsigned short x, unsigned short y, short xrel, short yrel, bool left,
                     bool right, bool middle) override
    {
        // Booleans print as 1 or 0, e.g. left and middle held gives "L1 R0 M1".
        calls.push_back("MouseMove " + Xy(x, y) + " " + Xy(xrel, yrel) + " L" +
                        std::to_string(left) + " R" + std::to_string(right) + " M" +
                        std::to_string(middle));
    }
    void OnLButtonDown(unsigned short x, unsigned short y) override
    {
        calls.push_back("LButtonDown " + Xy(x, y));
    }
    void OnLButtonUp(unsigned short x, unsigned short y) override
    {
        calls.push_back("LButtonUp " + Xy(x, y));
    }
    void OnRButtonDown(unsigned short x, unsigned short y) override
    {
        calls.push_back("RButtonDown " + Xy(x, y));
    }
    void OnRButtonUp(unsigned short x, unsigned short y) override
    {
        calls.push_back("RButtonUp " + Xy(x, y));
    }
    void OnMButtonDown(unsigned short x, unsigned short y) override
    {
        calls.push_back("MButtonDown " + Xy(x, y));
    }
    void OnMButtonUp(unsigned short x, unsigned short y) override
    {
        calls.push_back("MButtonUp " + Xy(x, y));
    }
    void OnJoyAxis(unsigned char which, unsigned char axis, short value) override
    {
        calls.push_back("JoyAxis " + std::to_string(which) + " " + std::to_string(axis) + " " +
                        std::to_string(value));
    }
    void OnJoyButtonDown(unsigned char which, unsigned char button) override
    {
        calls.push_back("JoyButtonDown " + std::to_string(which) + " " + std::to_string(button));
    }
    void OnJoyButtonUp(unsigned char which, unsigned char button) override
    {
        calls.push_back("JoyButtonUp " + std::to_string(which) + " " + std::to_string(button));
    }
    void OnJoyHat(unsigned char which, unsigned char hat, unsigned char value) override
    {
        calls.push_back("JoyHat " + std::to_string(which) + " " + std::to_string(hat) + " " +
                        std::to_string(value));
    }
    void OnJoyBall(unsigned char which, unsigned char ball, short xrel, short yrel) override
    {
        calls.push_back("JoyBall " + std::to_string(which) + " " + std::to_string(ball) + " " +
                        Xy(xrel, yrel));
    }
    void OnResize(int w, int h) override { calls.push_back("Resize " + Xy(w, h)); }
    void OnExpose() override { calls.push_back("Expose"); }
    void OnUser(unsigned char type, int code, void* data1, void* data2) override
    {
        // Only the presence of each data pointer is recorded, as " d1" and " d2", so lines do not
        // depend on addresses.
        calls.push_back("User " + std::to_string(type) + " " + std::to_string(code) +
                        (data1 != nullptr ? " d1" : "") + (data2 != nullptr ? " d2" : ""));
    }
};

// Builds a key event; the key state follows the type, pressed for SDL_KEYDOWN and released
// otherwise.
SDL_Event Key(Uint8 type, SDLKey sym, SDLMod mod = KMOD_NONE, Uint16 unicode = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.keysym.unicode = unicode;
    return e;
}

// state is the held-button mask that the handler splits into left, right and middle flags.
SDL_Event Motion(Uint16 x, Uint16 y, Sint16 xrel = 0, Sint16 yrel = 0, Uint8 state = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    e.motion.state = state;
    return e;
}

// Only type, button and position are set; the handler picks its hook from the type and the button
// number.
SDL_Event Button(Uint8 type, Uint8 button, Uint16 x, Uint16 y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// state holds the focus bits that changed and gain says whether they were gained (1) or lost (0).
SDL_Event Active(Uint8 state, Uint8 gain)
{
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.state = state;
    e.active.gain = gain;
    return e;
}

SDL_Event OfType(Uint8 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

// type may be any event number, not only SDL_USEREVENT, so reserved numbers can be sent too.
SDL_Event User(Uint8 type, int code, void* data1 = nullptr, void* data2 = nullptr)
{
    SDL_Event e{};
    e.type = type;
    e.user.code = code;
    e.user.data1 = data1;
    e.user.data2 = data2;
    return e;
}

void Push(SDL_Event e)
{
    // A failed ASSERT here returns from Push only, but it still marks the test as failed.
    ASSERT_EQ(SDL_PushEvent(&e), 0) << SDL_GetError();
}

// Sets (or, for a null value, unsets) an environment variable for one test and puts the old
// value back afterwards.
class ScopedEnv
{
public:
    // Keeps the name pointer, not a copy, so name must outlive the object; the old value is copied
    // because the buffer getenv returns may change after setenv.
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        const char* old = std::getenv(name);
        _had = old != nullptr;
        if (_had) {
            _old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores the exact prior state: the old value if there was one, otherwise the variable is
    // unset again.
    ~ScopedEnv()
    {
        if (_had) {
            setenv(_name, _old.c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    bool _had = false;
    std::string _old;
};

class ApplicationTest : public ::testing::Test
{
protected:
    // Shuts SDL down after each test; the queue, subsystems and drivers then start fresh in the
    // next one.
    void TearDown() override { SDL_Quit(); }

    // Drops what SDL queued during start-up, so a test's batch is exactly what it pushed.
    static void DrainQueue()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
        }
    }

    static std::string Log()
    {
        // Flushes pending debug output first; otherwise lines written during the test could be
        // missing from debug.txt.
        Debug::DebugFlush();
        return testsupport::ReadFile("debug.txt");
    }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

// Key down, button down and key up are dispatched in queue order, but the three motions collapse
// into the last one, which is delivered after the batch. Pass 1 had events and so no Idle; pass 2
// is eventless, so it gets Idle before DoIt, and Quit(0) there ends the loop after that pass.
TEST_F(ApplicationTest, MotionIsCoalescedToTheLastOneAfterTheBatch)
{
    RecordingApp app;
    DrainQueue();
    Push(Motion(10, 10, 1, 1));
    Push(Key(SDL_KEYDOWN, SDLK_a));
    Push(Motion(20, 20, 5, 5, SDL_BUTTON_LMASK));
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6));
    Push(Motion(30, 31, 2, -3, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK));
    Push(Key(SDL_KEYUP, SDLK_a));
    app.onDoIt = [](int pass) {
        if (pass == 2) {
            Application::Quit(0);
        }
    };

    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    EXPECT_EQ(app.calls, (Calls{"Init", "KeyDown 97 0 0", "LButtonDown 5,6", "KeyUp 97 0 0",
                                "MouseMove 30,31 2,-3 L1 R0 M1", "DoIt", "Idle", "DoIt", "Exit"}));
}

// An SDL_QUIT in the queue ends the batch where it stands: events before it are dispatched, the
// held motion is dropped, and DoIt does not run.
TEST_F(ApplicationTest, QuitEventEndsThePassAtOnce)
{
    RecordingApp app;
    DrainQueue();
    Push(Key(SDL_KEYDOWN, SDLK_a));
    Push(Motion(7, 8));
    Push(OfType(SDL_QUIT));
    Push(Key(SDL_KEYDOWN, SDLK_b));

    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    // No motion, no DoIt: the held motion is dropped and the pass ends with the quit event.
    EXPECT_EQ(app.calls, (Calls{"Init", "KeyDown 97 0 0", "Exit"}));

    // The event behind the quit is never read by the loop, so it stays in SDL's queue.
    SDL_Event left;
    ASSERT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_KEYDOWN);
    EXPECT_EQ(left.key.keysym.sym, SDLK_b);

    const std::string log = Log();
    // A quit event counts as a normal end: the log has the plain exit line and no "Possibly
    // Abnormally" one.
    EXPECT_TRUE(Contains(log, "Exiting with code ")) << log;
    EXPECT_FALSE(Contains(log, "Possibly Abnormally")) << log;
}

// Quit from a handler lets the batch finish, so the second key-down is still dispatched, but the
// held motion and DoIt are skipped. The log marks this end as possibly abnormal and gives the quit
// code, 5.
TEST_F(ApplicationTest, QuitFromAHandlerStillDispatchesTheRestOfTheBatch)
{
    RecordingApp app;
    DrainQueue();
    app.onKeyDown = [](SDLKey sym) {
        if (sym == SDLK_a) {
            Application::Quit(5);
        }
    };
    Push(Key(SDL_KEYDOWN, SDLK_a));
    Push(Motion(7, 8));
    Push(Key(SDL_KEYDOWN, SDLK_b));

    EXPECT_EQ(Application::Execute(0, nullptr), 5);
    EXPECT_EQ(app.calls, (Calls{"Init", "KeyDown 97 0 0", "KeyDown 98 0 0", "Exit"}));
    EXPECT_TRUE(Contains(Log(), "Exiting (Possibly Abnormally) with code 5"));
}

// With no events, each pass is Idle then DoIt; Quit(7) in pass 3 ends the loop after that pass.
TEST_F(ApplicationTest, QuitFromDoItEndsTheLoopAfterThatPass)
{
    RecordingApp app;
    DrainQueue();
    app.onDoIt = [](int pass) {
        if (pass == 3) {
            Application::Quit(7);
        }
    };

    EXPECT_EQ(Application::Execute(0, nullptr), 7);
    EXPECT_EQ(app.calls, (Calls{"Init", "Idle", "DoIt", "Idle", "DoIt", "Idle", "DoIt", "Exit"}));

    // The quit flag stays set: a second run does no pass and returns the same code.
    app.calls.clear();
    // The quit state is kept across runs, so this Execute runs only Init and Exit and returns 7
    // again.
    EXPECT_EQ(Application::Execute(0, nullptr), 7);
    EXPECT_EQ(app.calls, (Calls{"Init", "Exit"}));
}

// Trace: pass 1 is the first eventless pass, so Idle gets 0; it sleeps 20 ms. Pass 2's Idle gets
// at least 20, and it sleeps again. Pass 3's Idle gets at least 20 more, and it pushes a key. Pass
// 4 dispatches the key and has no Idle. Pass 5's Idle starts over at 0, and Quit ends the run.
TEST_F(ApplicationTest, IdleCountsFromTheFirstEventlessPassAndRestartsAfterAnEvent)
{
    constexpr Uint32 kStepMs = 20;
    RecordingApp app;
    DrainQueue();
    app.onDoIt = [](int pass) {
        if (pass <= 2) {
            SDL_Delay(kStepMs);
        } else if (pass == 3) {
            Push(Key(SDL_KEYDOWN, SDLK_a));
        } else if (pass == 5) {
            Application::Quit(0);
        }
    };

    EXPECT_EQ(Application::Execute(0, nullptr), 0);
    EXPECT_EQ(app.calls, (Calls{"Init", "Idle", "DoIt", "Idle", "DoIt", "Idle", "DoIt",
                                "KeyDown 97 0 0", "DoIt", "Idle", "DoIt", "Exit"}));
    ASSERT_EQ(app.idles.size(), 4u);
    EXPECT_EQ(app.idles[0], 0u);
    EXPECT_GE(app.idles[1], kStepMs);
    EXPECT_GE(app.idles[2], app.idles[1] + kStepMs);
    EXPECT_EQ(app.idles[3], 0u);
}

TEST_F(ApplicationTest, ExecuteWithoutApplicationReturnsMinus3)
{
    // With no application object alive, Execute returns -3 without calling any hook.
    EXPECT_EQ(Application::Execute(0, nullptr), -3);

    // A deleted application is no longer the application.
    auto* app = new RecordingApp;
    // Constructing an EventHandler makes it the application, and deleting it clears that again.
    EXPECT_EQ(Application::GetApplication(), app);
    delete app;
    EXPECT_EQ(Application::GetApplication(), nullptr);
    EXPECT_EQ(Application::Execute(0, nullptr), -3);
}

TEST_F(ApplicationTest, FailedInitRunsExitOnceAndReturnsMinus4)
{
    RecordingApp app;
    app.initResult = false;
    DrainQueue();
    Push(Key(SDL_KEYDOWN, SDLK_a));

    // A failed OnInit still gets exactly one OnExit, and the pushed key is never dispatched.
    EXPECT_EQ(Application::Execute(0, nullptr), -4);
    EXPECT_EQ(app.calls, (Calls{"Init", "Exit"}));
    // The exit line names the code that is returned, not the 0 stored before.
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "Exiting (Possibly Abnormally) with code -4")) << log;
    EXPECT_FALSE(Contains(log, "Exiting with code ")) << log;
}

TEST_F(ApplicationTest, SecondApplicationReturnsMinus2)
{
    RecordingApp first;
    RecordingApp second;
    // The most recently constructed handler is the application, and a second live one makes
    // Execute return -2. Only that second handler gets Init and Exit; the first is not called.
    EXPECT_EQ(Application::GetApplication(), &second);

    EXPECT_EQ(Application::Execute(0, nullptr), -2);
    EXPECT_EQ(second.calls, (Calls{"Init", "Exit"}));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_TRUE(Contains(Log(), "Exiting (Possibly Abnormally) with code -2"));
}

// SDL failing to start is told, and its cause's code is the one Execute returns and the exit
// line names: the code the program ends with.
TEST_F(ApplicationTest, SdlFailureEndsWithTheToldCausesCode)
{
    // Forget runs at both ends so this test neither sees nor leaves a told start failure.
    StartFailure::Forget();
    // Names a video driver SDL does not have, so SDL cannot start.
    ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
    ::testing::internal::CaptureStderr();
    RecordingApp app;

    EXPECT_EQ(Application::Execute(0, nullptr), StartFailure::ExitCode(StartFailure::kCannotStart));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.calls, (Calls{"Init", "Exit"}));
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "Failed to Init SDL: ")) << log;
    EXPECT_TRUE(
        Contains(log, "Exiting (Possibly Abnormally) with code " +
                          std::to_string(StartFailure::ExitCode(StartFailure::kCannotStart))))
        << log;
    StartFailure::Forget();
}

// A display name with no server behind it: no socket and no lock file of one.
std::string UnreachableDisplay()
{
    // Starts at display 199 and counts up until neither the X socket nor the lock file for that
    // number exists.
    int number = 199;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
        ++number;
    }
    return ":" + std::to_string(number);
}

// With no driver named, SDL gets the X11 window or nothing, never its fallback to a text
// terminal that draws into the terminal and never ends; a named driver is honoured. A start
// that fails tells why in one line on stderr, and the log keeps that line.
TEST_F(ApplicationTest, VideoIsTheNamedDriverOrAWindowAndAFailureIsTold)
{
    struct Case
    {
        const char* driver;  // SDL_VIDEODRIVER; null: unset
        const char* display; // DISPLAY; null: unset
        const char* started; // the driver SDL runs; null: no video
        const char* told;    // part of the line on stderr; null: nothing told
    };
    const std::string unreachable = UnreachableDisplay();
    // An unset or empty driver with no DISPLAY is told as a missing display. An unreachable
    // DISPLAY is told as unreachable whether the driver is unset or x11. "dummy" starts without
    // any message, and an unknown driver is told by name.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "there is no display (DISPLAY is not set)"},
        {"", nullptr, nullptr, "there is no display (DISPLAY is not set)"},
        {nullptr, unreachable.c_str(), nullptr, "cannot be reached"},
        {"x11", unreachable.c_str(), nullptr, "cannot be reached"},
        {"dummy", nullptr, "dummy", nullptr},
        {"no-such-driver", nullptr, nullptr, "\"no-such-driver\" named in SDL_VIDEODRIVER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("driver ") + (c.driver ? c.driver : "unset") + ", display " +
                     (c.display ? c.display : "unset"));
        StartFailure::Forget();
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        ScopedEnv display("DISPLAY", c.display);
        // Log is read before the case so that, further down, only the lines this case added are
        // checked.
        const std::string logBefore = Log();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        std::string running;
        {
            // Constructing the app starts SDL, so the running driver name is read while it lives;
            // the block then destroys it.
            RecordingApp app;
            char name[32] = "";
            if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_VideoDriverName(name, sizeof name)) {
                running = name;
            }
        }
        // Shuts SDL down between cases so the next case's environment is read afresh.
        SDL_Quit();
        const std::string told = ::testing::internal::GetCapturedStderr();
        const std::string drawn = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(running, c.started ? c.started : "");
        // Nothing may be written to stdout; that is how a text-terminal video driver would show
        // itself.
        EXPECT_EQ(drawn, "");
        const std::string logged = Log().substr(logBefore.size());
        if (c.told == nullptr) {
            EXPECT_EQ(told, "");
            EXPECT_FALSE(Contains(logged, "Failed to Init SDL: ")) << logged;
        } else {
            EXPECT_TRUE(Contains(told, c.told)) << told;
            // Exactly one newline means exactly one line was told.
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
            // The log has the very line told, and SDL's reason where SDL was asked: a display
            // that cannot be used is told before SDL would ask it again.
            EXPECT_TRUE(Contains(logged, told.substr(0, told.size() - 1))) << logged;
            // Only the cases with no DISPLAY reach SDL and log its reason; an unreachable display
            // is told without asking SDL.
            EXPECT_EQ(Contains(logged, "Failed to Init SDL: "), c.display == nullptr) << logged;
        }
    }
}

// Threads of this process now.
int ThreadCount()
{
    // Each entry in /proc/self/task is one thread of this process, so counting them gives the
    // thread count.
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

TEST_F(ApplicationTest, StartsSdlWithoutItsTimerThreadOrAudioAndKeepsTicksAndDelays)
{
    // Counted before the app is constructed, so any thread SDL's start-up adds would show up as a
    // higher count.
    const int before = ThreadCount();
    RecordingApp app;
    // Every subsystem but SDL's callback timers, whose thread woke every millisecond, and the
    // audio, which may wait on a sound server: the framework opens it apart.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_TIMER), 0u);
    EXPECT_EQ(ThreadCount(), before);
    // The tick count still runs and a delay still waits.
    const Uint32 start = SDL_GetTicks();
    SDL_Delay(2);
    // Checks only that at least 1 ms passed after a 2 ms delay.
    EXPECT_GE(SDL_GetTicks() - start, 1u);
}

// One OnEvent input and the exact calls it must produce; what labels a failure.
struct DispatchCase
{
    const char* what;
    SDL_Event event;
    Calls expected;
};

TEST_F(ApplicationTest, EachEventTypeReachesItsHandler)
{
    // Static so its address is fixed; only whether the data pointers are null is recorded.
    static int marker = 0;
    // Losing input focus and active state gives InputBlur then Minimize. Gaining all three gives
    // MouseFocus, InputFocus, then ResetScreenMode before Restore. Wheel buttons, quit,
    // window-manager and no-event produce no call. Reserved numbers 14, 15 and 18, SDL_USEREVENT
    // (24) and the last number (31) all reach OnUser with their type.
    const std::vector<DispatchCase> cases = {
        {"input and active lost",
         Active(SDL_APPINPUTFOCUS | SDL_APPACTIVE, 0),
         {"InputBlur", "Minimize"}},
        {"all gained",
         Active(SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS | SDL_APPACTIVE, 1),
         {"MouseFocus", "InputFocus", "ResetScreenMode", "Restore"}},
        {"mouse lost", Active(SDL_APPMOUSEFOCUS, 0), {"MouseBlur"}},
        {"key down", Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT, 'A'), {"KeyDown 97 1 65"}},
        {"key up", Key(SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE, 27), {"KeyUp 27 0 27"}},
        {"motion, right held",
         Motion(7, 8, -1, -2, SDL_BUTTON_RMASK),
         {"MouseMove 7,8 -1,-2 L0 R1 M0"}},
        {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2), {"LButtonDown 1,2"}},
        {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 4), {"MButtonDown 3,4"}},
        {"right down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6), {"RButtonDown 5,6"}},
        {"wheel down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 5, 6), {}},
        {"left up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2), {"LButtonUp 1,2"}},
        {"middle up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 3, 4), {"MButtonUp 3,4"}},
        {"right up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6), {"RButtonUp 5,6"}},
        {"wheel up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN, 5, 6), {}},
        {"quit", OfType(SDL_QUIT), {}},
        {"window manager", OfType(SDL_SYSWMEVENT), {}},
        {"no event", OfType(SDL_NOEVENT), {}},
        {"resize",
         [] {
             SDL_Event e = OfType(SDL_VIDEORESIZE);
             e.resize.w = 640;
             e.resize.h = 480;
             return e;
         }(),
         {"Resize 640,480"}},
        {"expose", OfType(SDL_VIDEOEXPOSE), {"Expose"}},
        {"reserved 14", User(14, 1), {"User 14 1"}},
        {"reserved 15", User(15, 2), {"User 15 2"}},
        {"reserved 18", User(18, 3), {"User 18 3"}},
        {"user event", User(SDL_USEREVENT, 42, &marker, &marker), {"User 24 42 d1 d2"}},
        {"last user type", User(SDL_NUMEVENTS - 1, -7, nullptr, &marker), {"User 31 -7 d2"}},
    };

    RecordingApp app;
    for (const DispatchCase& c : cases) {
        app.calls.clear();
        SDL_Event event = c.event;
        // OnEvent is called directly, with no loop and no SDL queue, so each case sees only its
        // own event.
        app.OnEvent(&event);
        EXPECT_EQ(app.calls, c.expected) << c.what;
    }
}

TEST_F(ApplicationTest, JoystickEventsReachTheirHandlers)
{
    SDL_Event axis = OfType(SDL_JOYAXISMOTION);
    axis.jaxis.which = 1;
    axis.jaxis.axis = 2;
    axis.jaxis.value = -300;
    SDL_Event ball = OfType(SDL_JOYBALLMOTION);
    ball.jball.which = 1;
    ball.jball.ball = 3;
    ball.jball.xrel = 4;
    ball.jball.yrel = -5;
    SDL_Event hat = OfType(SDL_JOYHATMOTION);
    hat.jhat.which = 2;
    hat.jhat.hat = 0;
    // SDL_HAT_RIGHTUP is the right and up bits combined, recorded as 3.
    hat.jhat.value = SDL_HAT_RIGHTUP;
    SDL_Event down = OfType(SDL_JOYBUTTONDOWN);
    down.jbutton.which = 0;
    down.jbutton.button = 6;
    SDL_Event up = OfType(SDL_JOYBUTTONUP);
    up.jbutton.which = 0;
    up.jbutton.button = 6;

    RecordingApp app;
    for (SDL_Event* e : {&axis, &ball, &hat, &down, &up}) {
        app.OnEvent(e);
    }
    EXPECT_EQ(app.calls, (Calls{"JoyAxis 1 2 -300", "JoyBall 1 3 4,-5", "JoyHat 2 0 3",
                                "JoyButtonDown 0 6", "JoyButtonUp 0 6"}));
}

// With the filter returning true, key, active and user events are all dropped before any handler
// runs.
TEST_F(ApplicationTest, FilteredEventsAreDropped)
{
    RecordingApp app;
    app.filterAll = true;
    SDL_Event key = Key(SDL_KEYDOWN, SDLK_a);
    SDL_Event active = Active(SDL_APPACTIVE, 0);
    SDL_Event user = User(SDL_USEREVENT, 1);
    app.OnEvent(&key);
    app.OnEvent(&active);
    app.OnEvent(&user);
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(ApplicationTest, DialogShadowsNeedBothSwitches)
{
    struct Case
    {
        bool shadows;
        bool dialog;
        bool dialogAllowed;
    };
    // Each case sets both switches, so no state carries over between cases. Dialog shadows are
    // allowed only when both are on, and DropShadowsAllowed follows the first switch alone.
    for (const Case c : {Case{false, false, false}, Case{true, false, false},
                         Case{false, true, false}, Case{true, true, true}}) {
        Application::AllowDropShadows(c.shadows);
        Application::AllowDialogDropShadows(c.dialog);
        EXPECT_EQ(Application::DropShadowsAllowed(), c.shadows);
        EXPECT_EQ(Application::DialogDropShadowsAllowed(), c.dialogAllowed)
            << c.shadows << " " << c.dialog;
    }
}

} // namespace
