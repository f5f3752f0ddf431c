#pragma once

#include "framework/shell/AppScript.h"
#include "framework/stage/Script.h"

#include <cstddef>

// The game script's own states, after the shell's: the game script runs them, and the quest's
// scene schedules the last three through MjGameHost. The keyframed animation player's states that
// the game also uses (a frame due, an animation ended, one skipped) are the shell's, under the
// shell's names: the game gives them no second name.
struct MjScriptStates
{
    // Builds the chosen game; comes again until the game's descriptions are loaded.
    static constexpr int kStartGame = Script::kFirstGameState;
    // A fade step of the scene between the quest's boards.
    static constexpr int kFadeStepState = Script::kFirstGameState + 2;
    // The hand-over to the animation that follows the fades.
    static constexpr int kPendingAnimationState = Script::kFirstGameState + 3;
    // The start of that animation once it is loaded.
    static constexpr int kPlayAnimationState = Script::kFirstGameState + 5;

    // Every state of the game; a new one is added here and takes a value no other uses.
    static constexpr int kGame[] = {kStartGame, kFadeStepState, kPendingAnimationState,
                                    kPlayAnimationState};
    // Every state of the shell, which runs the same script (checked where it is declared).
    static constexpr auto& kShell = AppScript::kShellStates;

    // The shell's states lie below Script::kFirstGameState (the framework tells the shell's
    // from the game's by it), the game's from it on, and no two states of either share a value.
    template <std::size_t GameCount, std::size_t ShellCount>
    static constexpr bool Apart(const int (&game)[GameCount], const int (&shell)[ShellCount])
    {
        for (std::size_t a = 0; a < GameCount; ++a) {
            if (game[a] < Script::kFirstGameState) {
                return false;
            }
            for (std::size_t b = a + 1; b < GameCount; ++b) {
                if (game[a] == game[b]) {
                    return false;
                }
            }
        }
        for (std::size_t a = 0; a < ShellCount; ++a) {
            if (shell[a] < 0 || shell[a] >= Script::kFirstGameState) {
                return false;
            }
            for (std::size_t b = a + 1; b < ShellCount; ++b) {
                if (shell[a] == shell[b]) {
                    return false;
                }
            }
        }
        return true;
    }
};

static_assert(MjScriptStates::Apart(MjScriptStates::kGame, MjScriptStates::kShell),
              "two script states share a value, or one lies on the other side of the game's first");
