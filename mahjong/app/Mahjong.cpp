/*
 * The game's application object: it names the game, starts the framework, refuses to start when no
 * font can be used, then makes the game script and hands it to the animation manager. Each frame
 * runs the framework's work first and then the script's. Keys go to the framework first; Escape
 * and Space then reach the script, a Ctrl+Shift+Alt+Q chord turns cheat mode on, and after that
 * every key is passed on too. Resource loading is forwarded to the script once it exists and
 * returns 0 before then.
 */
#include "mahjong/app/Mahjong.h"

#include "framework/core/Application.h"
#include "framework/core/StartFailure.h"
#include "framework/media/AnimationManager.h"
#include "mahjong/app/MjGameScript.h"

#include <string>
#include <vector>

Mahjong::Mahjong()
{
    SetName("Mahjong");
    SetTitle("Quorvane", "images/mahjong.gif");
    // Stays null until OnInit gets past the font check; the key handler and both loaders test for
    // that.
    _script = nullptr;
    _cheatMode = false;
    Debug::SetProductVersion("1.131");
    Debug::SetProductName("Quorvane");
    Debug::SetProductNameShort("MJ");
}

Mahjong::~Mahjong()
{
    // Deleting null does nothing, so an application whose OnInit failed still ends without fault.
    delete _script;
    _script = nullptr;
}

bool Mahjong::OnInit(int argc, char** argv)
{
    Application::AllowDropShadows(true);
    if (!Framework::OnInit(argc, argv)) {
        return false;
    }
    std::vector<std::string> tried;
    if (!AnyFontUsable(&tried)) {
        std::string files;
        for (const std::string& file : tried) {
            // For tried {"a.ttf", "b.ttf"} this gives "a.ttf, b.ttf"; an empty list means the
            // fonts folder held none.
            files += (files.empty() ? "" : ", ") + file;
        }
        const std::string detail =
            "no font of the game can be used (" +
            (tried.empty() ? "its fonts folder holds none" : "tried " + files) + ")";
        Application::Quit(StartFailure::Fail(StartFailure::kNoFont, detail, this));
        return false;
    }
    _script = new MjGameScript(this, _animationManager->GetGameTime());
    _animationManager->SetScript(_script);
    return true;
}

void Mahjong::OnIdle(unsigned int ms)
{
    Framework::OnIdle(ms);
}

void Mahjong::OnExit()
{
    Framework::OnExit();
}

void Mahjong::DoIt()
{
    Framework::DoIt();
    _script->DoFrame();
}

void Mahjong::OnKeyDown(SDLKey key, SDLMod mod, unsigned short unicode)
{
    Framework::OnKeyDown(key, mod, unicode);
    if (_script == nullptr) {
        return;
    }
    if (key == SDLK_ESCAPE || key == SDLK_SPACE) {
        _script->KeyPressed(key);
        return;
    }
    // All three modifiers must be held with Q; any one missing leaves the key to the cheat-mode
    // check below.
    const bool chord =
        key == SDLK_q && (mod & KMOD_CTRL) != 0 && (mod & KMOD_SHIFT) != 0 && (mod & KMOD_ALT) != 0;
    if (chord) {
        _cheatMode = true;
        // Only this chord sets cheat mode; the script's EndCheatMode clears it when a game is
        // left.
        _script->KeyPressed(kCheatCode);
        return;
    }
    if (_cheatMode) {
        // Each key is logged at level 0 before the script sees it.
        DebugVar(0, "Cheat Key = %d", static_cast<int>(key));
        _script->KeyPressed(key);
    }
}

std::string Mahjong::GetGameName()
{
    return "MahJong";
}

const char* Mahjong::GetDefaultFontName()
{
    return "fonts/MahJongNum.ttf";
}

int Mahjong::GetDefaultFontSize()
{
    return 24;
}

int Mahjong::GetDefaultSmallFontSize()
{
    return 16;
}

int Mahjong::GetDefaultDialogSize()
{
    return 16;
}

int Mahjong::LoadGameResources(bool onThread)
{
    // Returns 0, meaning nothing loaded, while no script exists.
    return _script != nullptr ? _script->LoadGameConfigs(onThread) : 0;
}

int Mahjong::LoadOtherResources(int, bool onThread)
{
    return _script != nullptr ? _script->LoadSceneAnimation(onThread) : 0;
}
