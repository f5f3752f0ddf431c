/*
 * Deals a board the way the board screen does, from a look file, a puzzle set, a board number and
 * a seed, and then answers two questions about the dealt grid without any sprites. FindFreePair
 * scans the cells layer by layer, then row by row, then column by column, and returns the first
 * two free ordinary tiles that share a face, each with a screen point at the tile's centre.
 * PlanQuestFinish finds the two Yin-Yang tiles and runs a depth-first search. The search removes
 * free same-type pairs, nearest the Yin-Yang tiles first, until both Yin-Yang tiles are free, and
 * then counts the sweep steps on what is left. Both functions report failure as text in error
 * rather than throwing.
 */
#include "tests/e2e/FreePairFinder.h"

#include "framework/core/ConfigFile.h"
#include "mahjong/board/MjBoardSettings.h"
#include "mahjong/board/MjCell.h"
#include "mahjong/board/MjDeal.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjPuzzleRules.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/screen/MjClassic.h"
#include "mahjong/screen/MjClassicConfig.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace e2e {

namespace {

// Faces 0 to 33 match only their own face; the seasons, flowers and special tiles do not take
// part.
constexpr int kOrdinaryFaces = 34;
// The sweep at a quest board's end: bricks and the Yin-Yang tiles stay, the types are taken in
// this order (the honours 27 to 29 last), a group of the match size per step, special tiles one
// per step.
constexpr int kSweepSkipStart = 27;
// The step loop in SweepSteps jumps from kSweepSkipStart straight to this step, so steps 27 to 29
// are never visited in order.
constexpr int kSweepSkipEnd = 30;
constexpr int kSweepLastStep = 63;
// A type is also wanted at its own number plus this shift once the step passes kSweepHonourStep.
// So type 27 is taken at step 60, 28 at 61 and 29 at 62, and kSweepLastStep 63 ends the loop after
// them.
constexpr int kSweepHonourShift = 33;
constexpr int kSweepHonourStep = 59;
// From this step up to kSweepHonourStep, each taken tile closes a step on its own instead of
// waiting for a full group.
constexpr int kFirstSpecialSweepStep = 43;

// A board dealt as the board screen deals it, on a grid of its own (no sprites).
struct DealtBoard
{
    explicit DealtBoard(const std::string& lookFile) : look(lookFile) {}

    MjClassicConfig look;
    MjPuzzleRules rules;
    MjBoardSettings settings;
    // The layout stays null until Deal builds it. It is declared last, so it is destroyed before
    // the settings it was given a pointer to.
    std::unique_ptr<MjLayout> layout;

    // The point is the layout's top-left pixel of the origin cell plus half a tile. For example, a
    // cell at x 100 with _tileW 40 gives x 120, so a click there lands on the tile's middle.
    FreePairTile Tile(int i, int j, int k, int face) const
    {
        return FreePairTile{i,
                            j,
                            k,
                            face,
                            layout->CellX(i, j, k) + look._tileW / 2,
                            layout->CellY(i, j, k) + look._tileH / 2};
    }
};

// Deals the board; an empty text, or why it cannot be played in pairs.
std::string Deal(DealtBoard& board, const std::string& puzzleSetFile, int number, int seed)
{
    ConfigFile puzzles(puzzleSetFile, false, false, false);
    const MjClassicConfig& look = board.look;
    const bool quest = look._type == MjGameType::kQuest;

    // The rules as the board screen reads them for a board of this set.
    MjPuzzleRules& rules = board.rules;
    // The order matters: matchSize, layout and doubleLayers read here feed the size check and the
    // MjLayout built below.
    rules.ReadDescription(puzzles, number, 0, quest, nullptr, look._type);
    rules.ReadSolvable(puzzles, number);
    // Any match size other than 2 or 3 is treated as 2, so only a board read as 3 is refused.
    if (rules.matchSize != 2 && rules.matchSize != 3) {
        rules.matchSize = 2;
    }
    if (rules.matchSize != 2) {
        return "board " + std::to_string(number) + " is played in triples";
    }

    MjBoardSettings& settings = board.settings;
    settings.origin = look._boardPos;
    // Each tile covers a 2x2 block of cells (see Quarter), so the grid has twice the look's
    // columns and rows. For example, _maxI 15 gives 30 columns.
    settings.columns = 2 * look._maxI;
    settings.rows = 2 * look._maxJ;
    settings.layers = look._maxK;
    settings.tileWidth = look._tileW;
    settings.tileHeight = look._tileH;
    settings.tileBorder = look._tileBorder;
    // The layout keeps the address of settings, which is a member of the same DealtBoard, so the
    // board must outlive any use of the layout.
    board.layout = std::make_unique<MjLayout>(nullptr, rules.layout, &settings, nullptr,
                                              rules.matchSize, rules.doubleLayers);
    MjLayout& layout = *board.layout;
    // A layout that is unusable or holds no tiles is reported by its file name.
    if (!layout.IsUsable() || layout.TileCount() == 0) {
        return "layout " + rules.layout + " has no tiles";
    }
    MjDeal deal;
    deal.SetRules(rules);
    deal.SetLayout(&layout);
    deal.SetSanityCheck(true); // no seed lines in the log
    // Faces are dealt into the layout's cells from the seed, the same seed the screen is given, so
    // both sides hold the same faces.
    deal.DealBoard(seed, nullptr, look._type, number, rules.layout, false);
    return "";
}

// The index of a face in the tile sheet: the column plus the row times the sheet's column count.
int FaceOf(const MjCell& cell)
{
    return cell.faceCol + MjTileTypes::kSheetColumns * cell.faceRow;
}

// The type the board screen gives the tile: the seasons and the flowers each match as one type.
int TypeOf(const MjCell& cell)
{
    return MjTileTypes::TypeOfFace(FaceOf(cell));
}

} // namespace

FreePair FindFreePair(const std::string& lookFile, const std::string& puzzleSetFile, int board,
                      int seed)
{
    FreePair result;
    DealtBoard dealt(lookFile);
    result.error = Deal(dealt, puzzleSetFile, board, seed);
    if (!result.error.empty()) {
        return result;
    }
    const MjLayout& layout = *dealt.layout;
    // Keeps the first free tile seen of each face. A later free tile of the same face completes
    // the pair, and found stops all three loops.
    std::map<int, FreePairTile> firstOfFace;
    for (int k = 0; k < layout.Layers() && !result.found; ++k) {
        for (int j = 0; j < layout.Rows() && !result.found; ++j) {
            for (int i = 0; i < layout.Columns() && !result.found; ++i) {
                const MjCell& cell = layout.Cell(i, j, k);
                // Only a tile's origin cell counts. Special tiles and cells with no face are
                // skipped, and the tile must be free in the dealt state.
                if (cell.state != MjCell::kOrigin ||
                    cell.specialKind != MjSpecialKind::kNoSpecialKind || cell.faceCol < 0 ||
                    cell.faceRow < 0 || layout.FreeState(i, j, k) != MjLayout::kFree) {
                    continue;
                }
                const int face = FaceOf(cell);
                // Faces from kOrdinaryFaces up are skipped, because the pair must match by face
                // alone.
                if (face >= kOrdinaryFaces) {
                    continue;
                }
                const FreePairTile tile = dealt.Tile(i, j, k, face);
                auto known = firstOfFace.find(face);
                if (known == firstOfFace.end()) {
                    firstOfFace.emplace(face, tile);
                } else {
                    result.found = true;
                    result.a = known->second;
                    result.b = tile;
                }
            }
        }
    }
    // found stays false only when every face had at most one free tile.
    if (!result.found) {
        result.error = "no free pair on board " + std::to_string(board);
    }
    return result;
}

namespace {

// Depth-first search over the dealt layout itself. Pairs are removed from the real grid and put
// back on backtrack, so after a false Search every cell is back as dealt, while a true Search
// leaves the path's tiles removed. path holds the pairs of the current branch, seen holds the keys
// of states already entered, and budget is the number of Search calls still allowed.
struct Planner
{
    DealtBoard& board;
    std::vector<FreePairTile> yinYang;
    std::vector<FreePair> path;
    std::set<std::vector<int>> seen;
    long budget = 0;

    // True once each Yin-Yang tile is free. With an empty list it would be true at once, so
    // PlanQuestFinish requires exactly two.
    bool Goal() const
    {
        return std::all_of(yinYang.begin(), yinYang.end(), [this](const FreePairTile& t) {
            return board.layout->FreeState(t.i, t.j, t.k) == MjLayout::kFree;
        });
    }

    // Grid distance to the nearer Yin-Yang tile, counted in columns plus rows and ignoring layers.
    // For example, a tile at (5,6) with Yin-Yang tiles at (10,6) and (2,2) scores min(5, 3+4) = 5.
    int Distance(const FreePairTile& tile) const
    {
        int best = 1 << 20;
        for (const FreePairTile& y : yinYang) {
            best = std::min(best, std::abs(tile.i - y.i) + std::abs(tile.j - y.j));
        }
        return best;
    }

    // The free pairs of one ordinary type, the ones nearest the Yin-Yang tiles first.
    std::vector<FreePair> Moves() const
    {
        const MjLayout& layout = *board.layout;
        std::map<int, std::vector<FreePairTile>> freeOfType;
        for (int index : layout.OriginIndices()) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            const MjCell& cell = layout.Cell(i, j, k);
            // Types at or above kYinYangType are never paired. Tiles are grouped by type rather
            // than face, so a season can pair with another season.
            if (cell.state != MjCell::kOrigin ||
                cell.specialKind != MjSpecialKind::kNoSpecialKind || cell.faceCol < 0 ||
                cell.faceRow < 0 || TypeOf(cell) >= MjTileTypes::kYinYangType ||
                layout.FreeState(i, j, k) != MjLayout::kFree) {
                continue;
            }
            freeOfType[TypeOf(cell)].push_back(board.Tile(i, j, k, FaceOf(cell)));
        }
        std::vector<std::pair<int, FreePair>> ranked;
        for (const auto& [type, tiles] : freeOfType) {
            for (size_t a = 0; a < tiles.size(); ++a) {
                for (size_t b = a + 1; b < tiles.size(); ++b) {
                    FreePair pair;
                    pair.found = true;
                    pair.a = tiles[a];
                    pair.b = tiles[b];
                    // The rank is the sum of both tiles' distances. The stable sort keeps map
                    // order (by type, then scan order) among equal ranks, so the search order
                    // repeats exactly for the same deal.
                    ranked.emplace_back(Distance(tiles[a]) + Distance(tiles[b]), pair);
                }
            }
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<FreePair> moves;
        for (const auto& entry : ranked) {
            moves.push_back(entry.second);
        }
        return moves;
    }

    // The origin indices still holding a tile, in the layout's own order. Two branches that
    // removed the same tiles in different orders give equal keys, so the second one is pruned.
    std::vector<int> Key() const
    {
        std::vector<int> key;
        for (int index : board.layout->OriginIndices()) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            if (board.layout->Cell(i, j, k).state == MjCell::kOrigin) {
                key.push_back(index);
            }
        }
        return key;
    }

    bool Search()
    {
        // The goal is tested before the budget, so a goal reached on the last allowed call still
        // counts.
        if (Goal()) {
            return true;
        }
        // Each call spends one unit of budget before the seen check. A state already in seen is
        // not expanded again, even though it was reached another way.
        if (--budget < 0 || !seen.insert(Key()).second) {
            return false;
        }
        for (const FreePair& move : Moves()) {
            // The four cells of each tile are copied before RemoveTile, so the exact dealt cells
            // can be written back on backtrack.
            const MjCell savedA[4] = {Quarter(move.a, 0), Quarter(move.a, 1), Quarter(move.a, 2),
                                      Quarter(move.a, 3)};
            const MjCell savedB[4] = {Quarter(move.b, 0), Quarter(move.b, 1), Quarter(move.b, 2),
                                      Quarter(move.b, 3)};
            board.layout->RemoveTile(move.a.i, move.a.j, move.a.k);
            board.layout->RemoveTile(move.b.i, move.b.j, move.b.k);
            path.push_back(move);
            if (Search()) {
                return true;
            }
            path.pop_back();
            // The removals are undone in reverse order: b, then a.
            Restore(move.b, savedB);
            Restore(move.a, savedA);
        }
        return false;
    }

    // Quarter q of a tile's 2x2 block. q 0 and 1 lie on row j, and 2 and 3 on row j+1, so q 3 is
    // (i+1, j+1).
    MjCell Quarter(const FreePairTile& t, int q) const
    {
        return board.layout->Cell(t.i + q % 2, t.j + q / 2, t.k);
    }

    void Restore(const FreePairTile& t, const MjCell (&saved)[4])
    {
        for (int q = 0; q < 4; ++q) {
            board.layout->Cell(t.i + q % 2, t.j + q / 2, t.k) = saved[q];
        }
    }

    // The steps of the sweep that take something, by the game's rule, on what is left.
    int SweepSteps() const
    {
        std::vector<int> types;
        bool bricks = false;
        for (int index : board.layout->OriginIndices()) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            const MjCell& cell = board.layout->Cell(i, j, k);
            if (cell.state == MjCell::kOrigin && cell.faceCol >= 0 && cell.faceRow >= 0) {
                types.push_back(TypeOf(cell));
                bricks = bricks || TypeOf(cell) == MjTileTypes::kBrickType;
            }
        }
        const int groupSize = board.rules.matchSize;
        // Any brick left on the board adds one step of its own.
        int steps = bricks ? 1 : 0;
        int taken = 0;
        // After a group is taken the loop stays on the same step, so a type with several groups
        // left takes several steps. Each taken tile is set to -1 so it is not taken again, and
        // taken is not reset when the step moves on, so a leftover single tile counts toward the
        // next step's group.
        for (int step = 0; step < kSweepLastStep;) {
            bool returned = false;
            for (int& type : types) {
                const bool wanted = (type == step && step != kSweepSkipStart) ||
                                    (type == step - kSweepHonourShift && step > kSweepHonourStep);
                if (!wanted || type == MjTileTypes::kBrickType ||
                    type == MjTileTypes::kYinYangType) {
                    continue;
                }
                type = -1;
                ++taken;
                if (taken == groupSize ||
                    (step >= kFirstSpecialSweepStep && step <= kSweepHonourStep)) {
                    ++steps;
                    taken = 0;
                    returned = true;
                    break;
                }
            }
            if (!returned) {
                ++step;
                if (step == kSweepSkipStart) {
                    step = kSweepSkipEnd;
                }
            }
        }
        return steps;
    }
};

} // namespace

QuestFinish PlanQuestFinish(const std::string& lookFile, const std::string& puzzleSetFile,
                            int board, int seed, long budget)
{
    QuestFinish result;
    DealtBoard dealt(lookFile);
    result.error = Deal(dealt, puzzleSetFile, board, seed);
    if (!result.error.empty()) {
        return result;
    }
    // budget is the most Search calls allowed before the plan gives up.
    Planner planner{dealt, {}, {}, {}, budget};
    for (int index : dealt.layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        const MjCell& cell = dealt.layout->Cell(i, j, k);
        if (cell.state == MjCell::kOrigin && cell.faceCol >= 0 && cell.faceRow >= 0 &&
            TypeOf(cell) == MjTileTypes::kYinYangType) {
            planner.yinYang.push_back(dealt.Tile(i, j, k, FaceOf(cell)));
        }
    }
    // Exactly two Yin-Yang tiles are required: Goal tests them, and the result names them as one
    // pair.
    if (planner.yinYang.size() != 2) {
        result.error = "board " + std::to_string(board) + " has " +
                       std::to_string(planner.yinYang.size()) + " Yin-Yang tiles, not 2";
        return result;
    }
    if (!planner.Search()) {
        result.error = "no way found to free the Yin-Yang pair of board " + std::to_string(board);
        return result;
    }
    result.found = true;
    result.matches = planner.path;
    result.yinYang.found = true;
    result.yinYang.a = planner.yinYang[0];
    result.yinYang.b = planner.yinYang[1];
    // The sweep is counted on the layout as Search left it, with every planned pair already
    // removed.
    result.sweepSteps = planner.SweepSteps();
    return result;
}

} // namespace e2e
