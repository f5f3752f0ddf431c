#pragma once

#include "mahjong/scene/MjScriptStates.h"

#include <string>
#include <vector>

class CastMemberButton;
class Image;
class LoadingThread;

// What the board screen and its scene ask of the game script that runs them: popups and menus
// over the board, the stage's background, leaving the game, and the hand-over of the scene
// animation loaded between the quest's boards. The game script implements it; the screen and the
// scene hold it by reference, so they never reach up for the script itself.
class MjGameHost
{
public:
    // Scene animation states: none, loading, loaded.
    static constexpr int kAnimNone = 0;
    static constexpr int kAnimLoading = 1;
    static constexpr int kAnimLoaded = 2;
    // Dialogs the board screen opens through the script: the popups of a running board (such as
    // a special tile's name) and the choice offered when no match is left.
    static constexpr int kTileNameDialog = 114;
    static constexpr int kNoMovesDialog = 120;

    virtual ~MjGameHost() = default;

    // A popup described by a section of the popup file, replacing the open one: mode 0 plain,
    // 1 a press outside counts as Escape, 2 that and no fade-in. x = -1 centres it, else it
    // goes to (x, y). A section without controls opens nothing. A text given replaces the
    // section's own.
    virtual void ShowPopup(const std::string& section, int id, int mode, int x, int y,
                           const std::string& text = std::string()) = 0;
    // A popup telling files that could not be read or saved (lines, one a file), centred: it
    // names as many as it shows whole inside the screen and counts the rest, with its buttons in
    // view. Here the lines, one under another, as a popup's text.
    virtual void ShowFileNotice(const std::string& section, int id, int mode,
                                const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines) {
            // "@" ends a line of a popup's text.
            text += (text.empty() ? "" : "@") + line;
        }
        ShowPopup(section, id, mode, -1, -1, text);
    }
    // A menu of radio buttons described by a section of the radio file, replacing the open menu;
    // x = -1 centres it.
    virtual void ShowRadioDialog(const std::string& section, int id, int x, int y) = 0;
    // The game's background from now on, owned by the host: the stage shows it, then the
    // previous one is deleted. Null shows none.
    virtual void ReplaceBackground(Image* background) = 0;
    // Ends the game and goes back to the main menu.
    virtual void LeaveGame() = 0;
    // The in-game menu button, or null while there is none.
    virtual CastMemberButton* GetMenuButton() const = 0;
    // The game's cheat mode ends (the screen's z key).
    virtual void EndCheatMode() = 0;
    // The quest's closing animation has been played: the next board leaves the game.
    virtual bool ClosingPlayed() const = 0;
    virtual void SetClosingPlayed(bool played) = 0;
    // Moves the script to a state (one of MjScriptStates, or the shell's) after a delay in
    // milliseconds of the game clock.
    virtual void ChangeState(int state, int delay) = 0;

    // The scene animation: its state (handed over between the loader and the main thread),
    // the name of the one to load, and the loader, owned by the host once set and polled by it
    // every frame.
    virtual int GetAnimState() const = 0;
    virtual void SetAnimState(int state) = 0;
    virtual void SetAnimName(const std::string& name) = 0;
    virtual LoadingThread* GetSceneLoader() const = 0;
    virtual void SetSceneLoader(LoadingThread* loader) = 0;
    // Frees a stopped scene loader, marking its animation loaded when it loaded one; a loader
    // still running is waited for when wait is set.
    virtual void ReapSceneLoader(bool wait) = 0;
    // Ends the loaded animation and releases what it made; fade 1 fades its sounds and music
    // out first.
    virtual void CleanUpAnimation(int fade) = 0;
};
