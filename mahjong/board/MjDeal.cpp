/*
 * Deals faces onto the faceless tiles of a layout. DealBoard seeds MjRandom, from the clock and
 * saved to progress when no seed is given, then runs DealTiles and may turn the suits afterwards.
 * DealTiles counts the tiles to deal, fills per-type counts and face stacks with FillDealCounts,
 * and then either fills at random through OpenFill or simulates play a group at a time with
 * RemoveNextGroup and writes the faces with WriteResult. PickDealType draws a type weighted by
 * what is left of _counts, and PopDealFace takes that type's next face off _stacks.
 */
#include "mahjong/board/MjDeal.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/TickSource.h"
#include "mahjong/board/MjCell.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjRandom.h"
#include "mahjong/board/MjTileTypes.h"

#include <algorithm>

namespace {
// Deal types 0 to 33 are faces of their own; the last two stand for a group of four faces each.
constexpr int kLastDealType = MjDeal::kDealTypes - 1;
// The number of faces in the grouped range, counted inclusively; the preview cycles through them.
constexpr int kGroupedFaces = MjTileTypes::kLastGroupedFace - MjTileTypes::kFirstGroupedFace + 1;
constexpr int kLastSuited = MjTileTypes::kSuitedTypes - 1;
constexpr int kThirdSuit = MjTileTypes::FirstTypeOfSuit(2);
// Deal types kFirstGroupedFace and the one after it are the last two, the grouped ones.
static_assert(MjTileTypes::kFirstGroupedFace + 2 == MjDeal::kDealTypes);
} // namespace

MjDeal::MjDeal() : Debug("MjDeal") {}

MjDeal::~MjDeal() = default;

void MjDeal::SetRules(const MjPuzzleRules& rules)
{
    _rules = rules;
    // A working copy, so that PickDealType can switch the harder weighting off partway through a
    // deal without changing _rules.
    _workingHarder = rules.harder;
}

int MjDeal::Count(int dealType) const
{
    // A type outside 0..kDealTypes-1 reads as 0 instead of indexing past _counts.
    return dealType >= 0 && dealType < kDealTypes ? _counts[dealType] : 0;
}

int MjDeal::DealBoard(int seed, ConfigFile* progress, MjGameType gameType, int puzzle,
                      const std::string& layoutFile, bool rotateSuits)
{
    // A seed of 0 means none was given. With no fixed seed either, a clock seed from 1 to 32767 is
    // made and written under the puzzle's seed key; for example, Now() % 32767 == 32766 gives
    // 32767. The result is never 0.
    if (seed == 0 && _rules.fixedSeed == 0) {
        seed = static_cast<int>(TickSource::Now() % 32767) + 1;
        if (progress != nullptr) {
            progress->Write("seed", MjPuzzleRules::SeedKey(gameType, puzzle), seed);
        }
    } else if (seed == 0) {
        seed = _rules.fixedSeed;
    }
    _seed = seed;
    MjRandom::Seed(static_cast<uint32_t>(seed));
    if (!_sanityCheck) {
        DebugVar(0, "Game = %d, Seed = %d", puzzle, seed);
        DebugVar(0, "Puzzle = %s", layoutFile.c_str());
        Debug::DebugFlush();
    }
    DealTiles();
    // The suits are turned after the deal, from a fresh clock seed. Every suited face moves by the
    // same offset modulo kSuitedTypes, so faces that matched still match; with offset 1, face
    // kSuitedTypes-1 becomes 0.
    if (rotateSuits && _layout != nullptr) {
        MjRandom::Seed(TickSource::Now() % 32767 + 1);
        const int offset = MjRandom::Next() % MjTileTypes::kSuitedTypes;
        for (int index : _layout->OriginIndices()) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            MjCell& cell = _layout->Cell(i, j, k);
            const int face = MjTileTypes::FaceAt(cell.faceCol, cell.faceRow);
            if (cell.state == MjCell::kOrigin && cell.faceCol >= 0 && MjTileTypes::IsSuited(face)) {
                const int turned = (face + offset) % MjTileTypes::kSuitedTypes;
                cell.faceCol = MjTileTypes::FaceColumn(turned);
                cell.faceRow = MjTileTypes::FaceRow(turned);
            }
        }
    }
    return seed;
}

int MjDeal::CountTilesToDeal()
{
    // FillQuad is called on each origin before its face is checked, so the quads emptied by an
    // earlier simulation are filled again; only origins with faceCol kNoFace are counted.
    int tiles = 0;
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        if (_layout->Cell(i, j, k).state != MjCell::kOrigin) {
            continue;
        }
        _layout->FillQuad(i, j, k);
        if (_layout->Cell(i, j, k).faceCol == MjCell::kNoFace) {
            ++tiles;
        }
    }
    return tiles;
}

void MjDeal::DealTiles()
{
    // The preview counters restart, so each preview fill gives the same faces.
    _dealt = false;
    _retries = 0;
    _previewS = 0;
    _previewQ = 0;
    if (_layout == nullptr) {
        return;
    }
    for (;;) {
        Debug::DebugFlush();
        const int tilesToDeal = CountTilesToDeal();
        // With no faceless tile there is nothing to deal, and the board counts as dealt.
        if (tilesToDeal == 0) {
            _dealt = true;
            return;
        }
        if (!_preview) {
            FillDealCounts(tilesToDeal);
        }
        // Only a solvable rule outside preview runs the play simulation; every other case fills at
        // random.
        const bool simulate = _rules.solvable != 0 && !_preview;
        const int matchSize = std::max(_layout->MatchSize(), 1);
        // Tiles left in an uneven count could not all be taken off in whole groups.
        if (simulate && tilesToDeal % matchSize != 0) {
            DebugVar(-1, "Critical Error in Layout - Uneven Tiles left %d", tilesToDeal);
            RemoveUndealt();
            return;
        }
        if (!_preview && !CountsFit(tilesToDeal)) {
            DebugVar(-1, "Critical Error in Layout - Unsupported Tiles %d", tilesToDeal);
            RemoveUndealt();
            return;
        }
        if (!simulate) {
            OpenFill();
            return;
        }
        // The simulation: tiles to deal and special tiles are taken off in play order, tiles
        // with a preset face stay out of the way.
        for (int index : _layout->OriginIndices()) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            MjCell& cell = _layout->Cell(i, j, k);
            cell.dealMark = 0;
            if (cell.state != MjCell::kOrigin) {
                continue;
            }
            if (cell.faceCol == MjCell::kNoFace ||
                cell.specialKind != MjSpecialKind::kNoSpecialKind) {
                cell.dealMark = -2;
            } else {
                cell.dealMark = -1;
                _layout->EmptyQuad(i, j, k);
            }
        }
        if (_plan != nullptr) {
            _plan->clear();
        }
        bool stuck = false;
        // One group is taken per pass, tilesToDeal / matchSize in all; 144 tiles in pairs give 72
        // passes. A 0 from RemoveNextGroup means no group could be taken.
        for (int group = 1; group <= tilesToDeal / matchSize; ++group) {
            if (RemoveNextGroup(group) == 0) {
                stuck = true;
                break;
            }
        }
        if (!stuck) {
            WriteResult();
            _dealt = true;
            return;
        }
        // The grid is rebuilt and the loop recounts and refills the counts before the next try.
        _layout->Rebuild();
        if (++_retries > kMaxRetries && _stuckOnDeepMagnet) {
            // The plays stuck behind a deep magnet with nothing to pull: a random deal would hold
            // the same trap.
            DebugVar(-1, "Critical Error in Layout - A deep magnet has no fully covered tile to "
                         "pull, the board is not dealt");
            // Called for its FillQuad on each origin; the count it returns is unused.
            CountTilesToDeal();
            RemoveUndealt();
            return;
        }
        if (_retries > kMaxRetries) {
            DebugVar(-1,
                     "Critical Error in Layout - No solvable deal after %d tries, dealt at "
                     "random: the board may not be solvable",
                     kMaxRetries);
            // The counts are refilled for the tiles still faceless, and then filled without the
            // simulation.
            FillDealCounts(CountTilesToDeal());
            OpenFill();
            return;
        }
    }
}

// Every nonzero count must fill whole groups and the counts together must cover the tiles;
// otherwise a type would run dry before the cells do.
bool MjDeal::CountsFit(int tilesToDeal) const
{
    const int matchSize = std::max(_layout->MatchSize(), 1);
    int sum = 0;
    for (int count : _counts) {
        // For example, with pairs a count of 3 would leave one tile of that type without a
        // partner.
        if (count % matchSize != 0) {
            return false;
        }
        sum += count;
    }
    return sum >= tilesToDeal;
}

// An undealt board keeps no cell without a face.
void MjDeal::RemoveUndealt()
{
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        const MjCell& cell = _layout->Cell(i, j, k);
        // Only origins still without a face are emptied and cleared; tiles with preset faces stay.
        if (cell.state == MjCell::kOrigin && cell.faceCol == MjCell::kNoFace) {
            _layout->EmptyQuad(i, j, k);
            _layout->ClearCell(i, j, k);
        }
    }
}

void MjDeal::WriteResult()
{
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        MjCell& cell = _layout->Cell(i, j, k);
        // A mark of -1 is a preset tile taken out for the simulation and put back; a mark of n >=
        // 1 gives face n - 1.
        if (cell.dealMark == -1) {
            _layout->FillQuad(i, j, k);
        } else if (cell.dealMark >= 1) {
            _layout->FillQuad(i, j, k);
            cell.faceCol = MjTileTypes::FaceColumn(cell.dealMark - 1);
            cell.faceRow = MjTileTypes::FaceRow(cell.dealMark - 1);
        }
    }
}

void MjDeal::OpenFill()
{
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        MjCell& cell = _layout->Cell(i, j, k);
        if (cell.state != MjCell::kOrigin || cell.faceCol != MjCell::kNoFace) {
            continue;
        }
        int face;
        if (_preview) {
            // The preview steps by 17 modulo 36 deal types (0, 17, 34, 15, …). Since 17 and 36
            // share no factor, every type comes up before any repeats. Types above the last honour
            // are replaced by the grouped faces in turn.
            _previewS = (_previewS + 17) % kDealTypes;
            face = _previewS;
            if (_previewS > MjTileTypes::kLastHonourType) {
                _previewQ = (_previewQ + 1) % kGroupedFaces;
                face = MjTileTypes::kFirstGroupedFace + _previewQ;
            }
        } else {
            // When no type is left, PickDealType gives -1 and PopDealFace answers face 0.
            face = PopDealFace(PickDealType());
        }
        cell.faceCol = MjTileTypes::FaceColumn(face);
        cell.faceRow = MjTileTypes::FaceRow(face);
    }
    _dealt = true;
}

void MjDeal::FillDealCounts(int n)
{
    int sizeClass = 0;
    // n is rounded down to the nearest of 144, 108, 96, 72, 54 or 36, or to 0 below 36; n = 100
    // gives 96.
    if (n >= 144) {
        sizeClass = 144;
    } else if (n >= 108) {
        sizeClass = 108;
    } else if (n >= 96) {
        sizeClass = 96;
    } else if (n >= 72) {
        sizeClass = 72;
    } else if (n >= 54) {
        sizeClass = 54;
    } else if (n >= 36) {
        sizeClass = 36;
    }
    std::fill(std::begin(_counts), std::end(_counts), 0);
    const int matchSize = _layout != nullptr ? _layout->MatchSize() : _rules.matchSize;
    if (matchSize == 2) {
        // For pairs, every one of the 36 types gets the same count: 8 for 288 tiles or the half
        // rule, 2 for justTwo, and otherwise 4, which gives 36 × 4 = 144.
        const int each = (n == 288 || _rules.half != 0) ? 8 : (_rules.justTwo != 0 ? 2 : 4);
        std::fill(std::begin(_counts), std::end(_counts), each);
    } else if (matchSize == 3) {
        // For triples, only the types from the third suit up to the grouped faces are dealt.
        std::fill(_counts + kThirdSuit, _counts + MjTileTypes::kFirstGroupedFace, n == 96 ? 6 : 9);
    } else if (matchSize == 4) {
        std::fill(_counts, _counts + kThirdSuit, 8);
    }
    const auto zero = [this](int from, int to) { std::fill(_counts + from, _counts + to + 1, 0); };
    const auto halve = [this](int from, int to) {
        for (int t = from; t <= to; ++t) {
            _counts[t] /= 2;
        }
    };
    // The smallest class keeps no suited type.
    if (sizeClass == 36) {
        zero(0, kLastSuited);
    } else if (sizeClass == 54) {
        zero(MjTileTypes::kFirstHonourType, kLastDealType);
        halve(0, kLastSuited);
    } else if (sizeClass == 72 && _rules.justTwo != 0 && _rules.half == 0) {
        // every type twice
    } else if (sizeClass == 72 || _rules.half != 0) {
        if (_rules.numbers != 0) {
            zero(kThirdSuit, kLastDealType);
        } else {
            zero(0, kThirdSuit - 1);
        }
    } else if (sizeClass == 108) {
        if (_rules.numbers != 0) {
            zero(MjTileTypes::kFirstHonourType, kLastDealType);
        } else {
            halve(0, kThirdSuit - 1);
        }
    }
    for (int t = 0; t < kDealTypes; ++t) {
        // The cap keeps the stack writes inside kStackSize. A grouped type's stack cycles through
        // its four faces; m = 5 gives the group's second face.
        _counts[t] = std::min(_counts[t], kStackSize);
        for (int m = 0; m < _counts[t]; ++m) {
            _stacks[t][m] =
                t < MjTileTypes::kFirstGroupedFace
                    ? t
                    : (t == MjTileTypes::kFirstGroupedFace ? MjTileTypes::kFirstGroupedFace
                                                           : MjTileTypes::kSecondGroupFace) +
                          m % MjTileTypes::kFacesPerGroup;
        }
    }
}

int MjDeal::PickDealType()
{
    int max = 0, left = 0;
    for (int count : _counts) {
        max = std::max(max, count);
        left += count;
    }
    // Under 72 tiles left the harder weighting stops, and _workingHarder stays 0 until SetRules
    // sets it again.
    if (left < 72) {
        _workingHarder = 0;
    }
    int weights[kDealTypes];
    int total = 0;
    for (int t = 0; t < kDealTypes; ++t) {
        const int c = _counts[t];
        int weight = c;
        // When working harder, the most plentiful types weigh 1 and any other type that is not
        // empty weighs _workingHarder + 1; with _workingHarder 2 that is 1 against 3. The easy
        // rule gives the others _rules.easy instead.
        if (_rules.solvable != 0 && _workingHarder != 0) {
            weight = c == 0 ? 0 : (c == max ? 1 : _workingHarder + 1);
        } else if (_rules.solvable != 0 && _rules.easy != 0) {
            weight = c == max ? 1 : (c == 0 ? 0 : _rules.easy);
        }
        weights[t] = weight;
        total += weight;
    }
    if (total <= 0) {
        return -1;
    }
    const uint32_t r = Draw(static_cast<uint32_t>(total));
    uint32_t sum = 0;
    // Running sums over the non-empty types: with weights {1, 3, 0, 3} and r = 2, the sum reaches
    // 4 at type 1, which is chosen.
    for (int t = 0; t < kDealTypes; ++t) {
        if (_counts[t] == 0) {
            continue;
        }
        sum += static_cast<uint32_t>(std::max(weights[t], 0));
        if (r < sum) {
            return t;
        }
    }
    return -1;
}

int MjDeal::PopDealFace(int dealType)
{
    // A bad type or an empty stack gives face 0 and leaves the counts as they are.
    if (dealType < 0 || dealType >= kDealTypes || _counts[dealType] < 1) {
        return 0;
    }
    --_counts[dealType];
    return _stacks[dealType][_counts[dealType]];
}

// Adds a cell to the plan: to the open step of that kind, or to a new one.
void MjDeal::Note(MjSpecialKind kind, int index)
{
    if (_plan == nullptr) {
        return;
    }
    // An empty plan gets a first step; the cell then joins the last step, whose kind becomes kind.
    if (_plan->empty()) {
        _plan->push_back({kind, {}});
    }
    _plan->back().kind = kind;
    _plan->back().cells.push_back(index);
}

uint32_t MjDeal::DealRandom()
{
    const uint32_t key = _layout != nullptr ? static_cast<uint32_t>(_layout->FirstKey()) : 0;
    // Unsigned addition wraps around; without a layout the key is 0.
    return static_cast<uint32_t>(MjRandom::Next()) + key + static_cast<uint32_t>(_seed);
}
