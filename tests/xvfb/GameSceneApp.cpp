/*
 * Runs a game scene for the Xvfb scripts with no splash or menu. OnInit builds a VariantScript
 * that reports a fixed variant, sets its state straight to menu-live and gives it to the animation
 * manager. Each DoIt runs the framework's frame, then the subclass's Step, then counts down the
 * frames after a mouse move before saying "moved X Y". The destructor unhooks the script from the
 * manager and framework before deleting it.
 */
#include "tests/xvfb/GameSceneApp.h"

#include "framework/core/Application.h"
#include "framework/media/AnimationManager.h"
#include "mahjong/app/MjGameScript.h"
#include "tests/xvfb/XvfbSceneSupport.h"

#include <string>
#include <utility>

namespace {

// The game script with the variant the menu would have chosen.
class VariantScript final : public MjGameScript
{
public:
    VariantScript(Framework* app, GameTime* clock, int variant)
        : MjGameScript(app, clock), _variant(variant)
    {}
    // The variant passed to the constructor, in place of a menu choice.
    int GetGameVariant() override { return _variant; }

private:
    int _variant;
};

} // namespace

GameSceneApp::GameSceneApp(std::string caption, int variant)
    : _caption(std::move(caption)), _variant(variant)
{}

GameSceneApp::~GameSceneApp()
{
    if (_animationManager != nullptr) {
        _animationManager->SetScript(nullptr);
    }
    SetScript(nullptr);
    delete _script;
}

bool GameSceneApp::OnInit(int argc, char** argv)
{
    Application::AllowDropShadows(true);
    if (!Framework::OnInit(argc, argv)) {
        return false;
    }
    SetTitle(_caption.c_str(), "");
    // Comes after Framework::OnInit succeeded, and uses the animation manager's clock.
    _script = new VariantScript(this, _animationManager->GetGameTime(), _variant);
    // No splash and menu: the scene starts the game itself.
    _script->ChangeState(AppScript::kMenuLive, 0);
    _animationManager->SetScript(_script);
    return true;
}

void GameSceneApp::DoIt()
{
    Framework::DoIt();
    Step();
    // OnMouseMove sets 2, so "moved" comes in the second DoIt after the move, once that frame has
    // painted.
    if (_moveFrames > 0 && --_moveFrames == 0) {
        xvfbscene::Say("moved " + std::to_string(_movedX) + " " + std::to_string(_movedY));
    }
}

void GameSceneApp::OnMouseMove(unsigned short x, unsigned short y, short xrel, short yrel,
                               bool left, bool right, bool middle)
{
    Framework::OnMouseMove(x, y, xrel, yrel, left, right, middle);
    _movedX = x;
    _movedY = y;
    _moveFrames = 2;
}

void GameSceneApp::OnKeyDown(SDLKey key, SDLMod mod, unsigned short unicode)
{
    Framework::OnKeyDown(key, mod, unicode);
    if (key == SDLK_ESCAPE) {
        _script->ChangeState(AppScript::kQuit);
    }
}
