#pragma once

#include "mahjong/board/MjGameType.h"

#include <string>

// Points of tile types and the number texts of the heads-up display.
class MjScoring
{
public:
    static int MatchValue(int type);
    // Minutes and seconds "m:ss" in the puzzles' game type, whose results are times, else the
    // number with a comma between every group of three digits.
    static std::string FormatNumber(int value, MjGameType gameType);
};
