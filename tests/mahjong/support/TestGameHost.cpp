/*
 * Records popup and radio-dialog requests, shows an owned background on the framework's stage, and
 * reaps a finished scene loader; the destructor waits for any loader and frees the background.
 */
#include "tests/mahjong/support/TestGameHost.h"

#include "SDL.h"
#include "framework/core/Framework.h"
#include "framework/core/LoadingThread.h"
#include "framework/core/Thread.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Image.h"
#include "framework/stage/Cast.h"

namespace mjtest {

namespace {

constexpr int kLoaderPollMs = 20;

Cast* StageOf(Framework* app)
{
    // Null when the app or its animation manager is missing; the background is then only owned,
    // not staged.
    return app != nullptr && app->_animationManager != nullptr ? app->_animationManager->GetCast()
                                                               : nullptr;
}

} // namespace

TestGameHost::~TestGameHost()
{
    ReapSceneLoader(true);
    DropBackground();
}

void TestGameHost::ShowPopup(const std::string& section, int id, int /*mode*/, int /*x*/, int /*y*/,
                             const std::string& /*text*/)
{
    popups.push_back({section, id});
}

void TestGameHost::ShowRadioDialog(const std::string& section, int id, int /*x*/, int /*y*/)
{
    radioDialogs.push_back({section, id});
}

void TestGameHost::ReplaceBackground(Image* background)
{
    // Without this, installing the current image again would delete it.
    if (background == _background) {
        return;
    }
    if (Cast* cast = StageOf(_app)) {
        cast->SetBackground(background);
    }
    delete _background;
    _background = background;
}

void TestGameHost::DropBackground()
{
    ReplaceBackground(nullptr);
}

void TestGameHost::ReapSceneLoader(bool wait)
{
    if (_sceneLoader == nullptr) {
        return;
    }
    // Waiting polls every 20 ms; without wait, an unfinished loader is left for a later call.
    while (wait && (_sceneLoader->IsRunning() || !_sceneLoader->IsFinished())) {
        SDL_Delay(kLoaderPollMs);
    }
    if (_sceneLoader->IsRunning() || !_sceneLoader->IsFinished()) {
        return;
    }
    // Only a positive return marks the animation as loaded.
    if (_sceneLoader->GetReturnValue() > 0) {
        animState = kAnimLoaded;
    }
    // The pointer is cleared only if the loader was deleted.
    if (Thread::DeleteIfFinished(_sceneLoader)) {
        _sceneLoader = nullptr;
    }
}

} // namespace mjtest
