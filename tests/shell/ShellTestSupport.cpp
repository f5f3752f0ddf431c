#include "tests/shell/ShellTestSupport.h"

#include "SDL.h"
#include "framework/core/LoadingThread.h"
#include "framework/media/AnimationManager.h"
#include "framework/shell/AppScript.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace shelltest {

ShellFramework::~ShellFramework()
{
    // The game's objects go before the framework's.
    if (ownScript != nullptr && _animationManager != nullptr) {
        _animationManager->SetScript(nullptr);
        SetScript(nullptr);
        ownScript.reset();
    }
}

bool ShellFramework::OnInit(int argc, char** argv)
{
    if (!Framework::OnInit(argc, argv)) {
        return false;
    }
    if (makeScript) {
        ownScript.reset(makeScript(*this));
        _animationManager->SetScript(ownScript.get());
    }
    return true;
}

void ShellFramework::DoIt()
{
    if (frameClock != nullptr) {
        frameClock->Advance(frameMs);
    }
    Framework::DoIt();
}

int ShellFramework::LoadMenuResources(bool onThread)
{
    menuOnThread = onThread;
    menuGate.WaitOpen();
    ++menuLoads;
    if (onThread && failMenuOnThread) {
        return -1;
    }
    return Framework::LoadMenuResources(onThread);
}

int ShellFramework::LoadGameResources(bool onThread)
{
    gameGate.WaitOpen();
    ++gameLoads;
    Framework::LoadGameResources(onThread);
    return gameResult;
}

int ShellFramework::LoadOtherResources(int mode, bool onThread)
{
    return otherLoad ? otherLoad(mode, onThread) : Framework::LoadOtherResources(mode, onThread);
}

bool WriteSheet(const std::string& path, int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (s == nullptr) {
        return false;
    }
    SDL_Rect left{0, 0, static_cast<Uint16>(w / 2), static_cast<Uint16>(h)};
    SDL_Rect right{static_cast<Sint16>(w / 2), 0, static_cast<Uint16>(w - w / 2),
                   static_cast<Uint16>(h)};
    SDL_FillRect(s, &left, SDL_MapRGB(s->format, 200, 0, 0));
    SDL_FillRect(s, &right, SDL_MapRGB(s->format, 0, 0, 200));
    const bool ok = testsupport::SavePng(s, path.c_str());
    SDL_FreeSurface(s);
    return ok;
}

bool WriteButtonStrip(const std::string& path, int w, int h, bool marked)
{
    SDL_Surface* s = SDL_CreateRGBSurface(0, 4 * w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (s == nullptr) {
        return false;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255));
    for (int look = 0; marked && look < 4; ++look) {
        SDL_Rect mark{static_cast<Sint16>(look * w + w / 4), static_cast<Sint16>(h / 4),
                      static_cast<Uint16>(w / 2), static_cast<Uint16>(h / 2)};
        SDL_FillRect(s, &mark, SDL_MapRGB(s->format, 240, 230, 200));
    }
    const bool ok = testsupport::SavePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

void WriteShellData(const std::string& settings, const std::string& splashExtra)
{
    namespace fs = std::filesystem;
    fs::create_directories("fonts");
    fs::create_directories("cfg");
    fs::copy_file(mediatest::SansFont(), "fonts/bankgbtm.ttf",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(testsupport::WriteFile("game.cfg", "[game]\nallowwebupdater=0\n" + settings));
    ASSERT_TRUE(testsupport::WriteFile("cfg/splash.cfg", "[background]\nfadetime=200\n"
                                                         "defaultfont=fonts/bankgbtm.ttf\n" +
                                                             splashExtra));
    ASSERT_TRUE(testsupport::WriteFile(
        "cfg/menu.cfg", "[background]\nfadetime=300\nnumstartbuttons=2\n"
                        "[welcome]\npos=10,560\nfont=fonts/bankgbtm.ttf\nfontsize=16\n"
                        "[startbutton1]\npos=100,100\npri=2\nalpha=255\n"
                        "[startbutton2]\npos=100,200\npri=2\nalpha=255\n"
                        "[quitbutton]\npos=100,300\n[animations]\nnum=1\nanim1pos=5,5\n"));
    ASSERT_TRUE(testsupport::WriteFile("cfg/dplayas.cfg", "[text]\nwelcome=Welcome,\n"));
    ASSERT_TRUE(
        testsupport::WriteFile("players.cfg", "[info]\nn=2\ncurplayer=Ann\n[players]\nAnn=1\n"));
}

void ShellTest::StartFramework()
{
    app = std::make_unique<ShellFramework>();
    ASSERT_TRUE(app->OnInit(0, nullptr));
}

void ShellTest::Attach(AppScript* s)
{
    script.reset(s);
    Manager()->SetScript(script.get());
}

AnimationManager* ShellTest::Manager() const
{
    return app->_animationManager;
}

void ShellTest::Frame(unsigned int ms)
{
    clock.Advance(ms);
    Manager()->DoIt();
}

bool ShellTest::LoaderAtWork() const
{
    const AppScript* s =
        script != nullptr ? script.get() : (app != nullptr ? app->ownScript.get() : nullptr);
    if (s == nullptr) {
        return false;
    }
    const Thread* loaders[] = {s->GetMenuLoader(), s->GetGameLoader(), s->GetMenuPictureLoader()};
    for (const Thread* loader : loaders) {
        if (loader != nullptr && !loader->IsFinished()) {
            return true;
        }
    }
    return false;
}

bool ShellTest::RunUntil(const std::function<bool()>& cond, unsigned int limitMs)
{
    // Only a bound on a loader that never ends: a loaded machine can hold a loading thread back
    // for seconds while the frames' clock runs past its limit.
    const auto loaderBound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The script polls its loaders every 100 ms of the clock: it is given a second after one it
    // waited for has ended.
    constexpr unsigned int kAfterLoader = 1000;
    unsigned int until = limitMs;
    for (unsigned int t = 0;; t += 10) {
        if (cond()) {
            return true;
        }
        const bool waitingForLoader = t >= limitMs;
        if (LoaderAtWork() && std::chrono::steady_clock::now() < loaderBound) {
            until = std::max(until, t + kAfterLoader);
        }
        if (t >= until) {
            return false;
        }
        Frame(10);
        // A loading thread runs in real time: give it a moment now and then, and at every frame
        // once it is all that is waited for.
        if (t % 200 == 0 || waitingForLoader) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void ShellTest::TearDown()
{
    if (app != nullptr) {
        if (script != nullptr) {
            script->WaitOnThreads();
            Manager()->SetScript(nullptr);
            app->SetScript(nullptr);
        }
        script.reset();
        app.reset();
    }
}

} // namespace shelltest
