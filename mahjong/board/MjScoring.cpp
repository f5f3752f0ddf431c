/*
 * Scores a tile type for a match and formats heads-up numbers, as times in the puzzles' game type
 * and with thousands commas otherwise.
 */
#include "mahjong/board/MjScoring.h"

#include "mahjong/board/MjTileTypes.h"

#include <cstdio>

int MjScoring::MatchValue(int type)
{
    if (MjTileTypes::IsSuited(type)) {
        // A suited type scores its remainder modulo kRanks plus one; honour types score 10, and
        // any other type 15.
        return type % MjTileTypes::kRanks + 1;
    }
    if (type >= MjTileTypes::kFirstHonourType && type <= MjTileTypes::kLastHonourType) {
        return 10;
    }
    return 15;
}

std::string MjScoring::FormatNumber(int value, MjGameType gameType)
{
    char text[32];
    if (gameType == MjGameType::kPuzzles) {
        // For example, 125 becomes "2:05".
        std::snprintf(text, sizeof(text), "%d:%02d", value / 60, value % 60);
        return text;
    }
    std::snprintf(text, sizeof(text), "%d", value);
    std::string digits = text;
    const size_t sign = digits[0] == '-' ? 1 : 0;
    // Commas go in from the right, so earlier positions stay valid, and stop before the sign:
    // "-1234567" gets a comma at 5, then at 2, giving "-1,234,567".
    for (long pos = static_cast<long>(digits.size()) - 3; pos > static_cast<long>(sign); pos -= 3) {
        digits.insert(static_cast<size_t>(pos), ",");
    }
    return digits;
}
