// MjScriptStates: the check that keeps the game's script states apart from each other and from
// the shell's.
#include "mahjong/scene/MjScriptStates.h"

#include <gtest/gtest.h>

namespace {

constexpr int kGame[] = {Script::kFirstGameState, Script::kFirstGameState + 2};
constexpr int kShell[] = {AppScript::kStartUp, AppScript::kAnimationEnded, AppScript::kQuitNow};
// A game state that takes a shell state's value, as a second name for it would.
constexpr int kGameOnShell[] = {Script::kFirstGameState, AppScript::kAnimationEnded};
constexpr int kGameTwice[] = {Script::kFirstGameState + 2, Script::kFirstGameState,
                              Script::kFirstGameState + 2};
constexpr int kShellTwice[] = {AppScript::kStartUp, AppScript::kQuit, AppScript::kQuit};
constexpr int kShellInGameRange[] = {AppScript::kStartUp, Script::kFirstGameState};
constexpr int kShellNegative[] = {-1, AppScript::kStartUp};

} // namespace

TEST(MjScriptStatesTest, TheListsHoldTogether)
{
    EXPECT_TRUE(MjScriptStates::Apart(MjScriptStates::kGame, MjScriptStates::kShell));
    EXPECT_TRUE(MjScriptStates::Apart(kGame, kShell));
}

TEST(MjScriptStatesTest, CheckRefusesASharedOrMisplacedValue)
{
    EXPECT_FALSE(MjScriptStates::Apart(kGameOnShell, kShell));
    EXPECT_FALSE(MjScriptStates::Apart(kGameTwice, kShell));
    EXPECT_FALSE(MjScriptStates::Apart(kGame, kShellTwice));
    EXPECT_FALSE(MjScriptStates::Apart(kGame, kShellInGameRange));
    EXPECT_FALSE(MjScriptStates::Apart(kGame, kShellNegative));
}
