#pragma once

#include "mahjong/scene/MjGameHost.h"

#include <string>
#include <vector>

class Framework;

namespace mjtest {

// The game script as a board screen or scene under test sees it: popups, menus, state changes
// and leaving are recorded, not run; the background is shown on the framework's stage and owned,
// as the script does.
class TestGameHost : public MjGameHost
{
public:
    explicit TestGameHost(Framework* app) : _app(app) {}
    ~TestGameHost() override;
    TestGameHost(const TestGameHost&) = delete;
    TestGameHost& operator=(const TestGameHost&) = delete;

    struct Shown
    {
        std::string section;
        int id;
    };

    void ShowPopup(const std::string& section, int id, int mode, int x, int y,
                   const std::string& text = std::string()) override;
    void ShowRadioDialog(const std::string& section, int id, int x, int y) override;
    void ReplaceBackground(Image* background) override;
    void LeaveGame() override { ++leaves; }
    CastMemberButton* GetMenuButton() const override { return nullptr; }
    void EndCheatMode() override { ++cheatModeEnds; }
    bool ClosingPlayed() const override { return closingPlayed; }
    void SetClosingPlayed(bool played) override { closingPlayed = played; }
    void ChangeState(int state, int /*delay*/) override { states.push_back(state); }
    int GetAnimState() const override { return animState; }
    void SetAnimState(int state) override { animState = state; }
    void SetAnimName(const std::string& name) override { animName = name; }
    LoadingThread* GetSceneLoader() const override { return _sceneLoader; }
    void SetSceneLoader(LoadingThread* loader) override { _sceneLoader = loader; }
    void ReapSceneLoader(bool wait) override;
    void CleanUpAnimation(int /*fade*/) override { ++animationCleanUps; }

    // Takes the background off the stage and frees it (before the framework goes).
    void DropBackground();

    std::vector<Shown> popups;
    std::vector<Shown> radioDialogs;
    std::vector<int> states;
    int leaves = 0;
    int cheatModeEnds = 0;
    int animationCleanUps = 0;
    bool closingPlayed = false;
    int animState = kAnimNone;
    std::string animName;

private:
    Framework* _app;
    Image* _background = nullptr;          // owned
    LoadingThread* _sceneLoader = nullptr; // owned
};

} // namespace mjtest
