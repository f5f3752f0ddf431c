#pragma once

#include "framework/core/Rectangle.h"

#include <cstdint>
#include <string>
#include <vector>

class Cast;

// The longest names a player can give, and where a shown text's pixels lie: for the tests of
// every place that shows a player's name.
namespace testsupport {

// Letters that make the widest names in the game's fonts; no two make names that differ only in
// case, which one player list cannot hold together.
constexpr const char* kWideLetters = "WMOQ_";

// The name the new-player dialog (its description in the working folder, "cfg/dentername.cfg",
// under the theme) takes when letter is typed into its field more times than its limit: as many
// as the field holds. One per letter of letters; the dialog is made on cast and not shown.
std::vector<std::string> LongestAcceptedNames(Cast* cast,
                                              const std::string& letters = kWideLetters);

// The screen's pixels as the last frame left them.
struct ScreenShot
{
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
};
ScreenShot ShootScreen();

// The smallest rectangle that holds every pixel of area (the screen's part of it) in which a and
// b differ; empty (0 x 0) when none does.
Rectangle Differing(const ScreenShot& a, const ScreenShot& b, const Rectangle& area);

} // namespace testsupport
