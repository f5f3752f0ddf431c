#pragma once

// The game type a look file declares ("type" of its section "game"). The board screen branches on
// it, and its number names the player's progress file and the per-board keys of the player's
// files, so the numbers never change. A number the file gives beyond these is a game scored in
// points, as classic is, without classic's own extras.
enum class MjGameType : int {
    kClassic = 0, // boards scored in points
    kPuzzles = 1, // timed: a board's result is its time in seconds, the lowest the best
    kQuest = 2,   // the quest: lives, the progress map and the scenes between boards
};

// The number a game type is stored under.
constexpr int MjGameTypeNumber(MjGameType type)
{
    return static_cast<int>(type);
}

// The main menu's start button that chooses a game type: its id, handed to the game script as the
// shell's game variant. The menu description numbers its buttons so, and so do the game's files.
constexpr int MjMenuVariant(MjGameType type)
{
    switch (type) {
    case MjGameType::kPuzzles:
        return 1;
    case MjGameType::kClassic:
        return 2;
    case MjGameType::kQuest:
        return 3;
    }
    return -1;
}
