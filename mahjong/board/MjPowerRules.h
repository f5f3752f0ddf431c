#pragma once

// Which board tiles a selected tile's power acts on. The press handling and the count of moves
// left both ask here, so a power counts as a move exactly when a press would use it.
struct MjPowerRules
{
    // What a press on a board tile does with the tile selected before it.
    enum class Verdict {
        kRefused,  // the press is refused
        kOrdinary, // no target of the selected tile: the press selects as it would without it
        kDeclined, // the power's kind of tile, but it declines it: the pressed tile is selected
        kUsed,     // the power acts on it (a clone or swapper takes it as its first tile)
    };

    // The special types that act on other tiles once selected.
    static bool IsPower(int type);
    // Clone and swapper take a first tile, then a second of another type.
    static bool TakesTwoTiles(int powerType);
    // The type Up or Down gives a tile of targetType, or targetType for the wand; -1 when the
    // power declines it (not suited, Up on a 9, Down on a 1) or is no rank power.
    static int RankedType(int powerType, int targetType);
    // A press on a tile of targetType whose cell has the given free state (MjLayout::FreeState)
    // and cover, with a tile of selectedType selected (-1: none) and, for a clone or swapper,
    // its first tile's type (-1: none taken yet).
    static Verdict Judge(int selectedType, int targetType, int freeState, bool fullyCovered,
                         int firstType);
};
