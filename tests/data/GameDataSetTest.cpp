// The game's own data set as the program will read it from the built data folder: every key the
// game reads is there (no configuration logs a miss), every dialog the game opens has controls,
// every layout parses, fits its look, deals the tile counts the deal supports, keeps the placement
// rules that keep boards clearable, and the pictures and sounds the configurations name are the
// ones the manifests describe.
#include "SDL.h"
#include "SDL_image.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Point.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the built data folder against what the game reads from it. A Reads wrapper looks up each
// configuration key and names every miss, and ReadLook and the tests list the keys per file.
// Layouts go through ReadLayout, Place onto a Grid of quarter cells and CheckBoard, which applies
// static placement rules, the Yin-Yang cost from EarnedCount and then repeated DealsOnce runs
// driven by a seeded Rand. Picture and sound names collected by NamedFiles are matched against the
// manifests in kSource, and SDL loads the generated files to compare their sizes, key colour and
// audio headers. Every test runs in the GameDataSet fixture, which calls TurnEncryption(false)
// before any ConfigFile is built.
const fs::path kData = GAME_DATA_DIR;
const fs::path kSource = GAME_DATA_SOURCE_DIR;

// ---------------------------------------------------------------------------------------------
// Reading configurations the way the game does, recording what is missing.

struct Look
{
    // Path of a look configuration, relative to kData.
    const char* file;
    // The value the look's [game] type key must hold; 2 also marks the quest look throughout:
    // timer and case keys, quest board rules and the five-per-page chooser.
    int type;
};
// The three looks every look-wide test walks; each names its own puzzle set through [game]
// puzzles.
const Look kLooks[] = {{"cfg/mjclassic.cfg", 0}, {"cfg/mjlogic.cfg", 1}, {"cfg/mjzorvy.cfg", 2}};

// A configuration with the lookups of one reader: each miss is named, so a failure says which
// key to add, and the file's own error count must agree that nothing was missed.
class Reads
{
public:
    // Loads the file from kData as soon as it is built and passes parent on to ConfigFile; the
    // rules test hands it the skin file.
    explicit Reads(const std::string& rel, ConfigFile* parent = nullptr)
        : _name(rel),
          _cfg(std::make_unique<ConfigFile>((kData / rel).string(), parent, false, true, false))
    {}

    // Raw access for lookups that must not count as misses, such as defaulted values, key listings
    // and NumErrors.
    ConfigFile& Cfg() { return *_cfg; }

    // Reads a key without a default. A miss reaches the catch as a thrown C string, is recorded as
    // section/key, and reads as the empty string so the checks after it still run.
    std::string Text(const std::string& section, const std::string& key)
    {
        try {
            return _cfg->Value(section, key, "", false);
        } catch (const char*) {
            _missing.push_back(section + "/" + key);
            return "";
        }
    }
    int Int(const std::string& section, const std::string& key)
    {
        // strtod followed by truncation, so "12.7" gives 12, and a missing or non-numeric value
        // gives 0; Text has already recorded any miss.
        return static_cast<int>(std::strtod(Text(section, key).c_str(), nullptr));
    }
    Point Pt(const std::string& section, const std::string& key)
    {
        const std::string text = Text(section, key);
        // Exactly one comma is required: "10,20" passes, while "10" or "1,2,3" is recorded with
        // the text found.
        if (std::count(text.begin(), text.end(), ',') != 1) {
            _missing.push_back(section + "/" + key + " (not a point: \"" + text + "\")");
        }
        // The point itself comes from ConfigFile, with (0,0) passed as its default.
        return _cfg->ValueAsPoint(section, key, Point(0, 0));
    }
    // Only the shape is checked, at least two commas as in "255,128,0"; nothing is returned.
    void Colour(const std::string& section, const std::string& key)
    {
        const std::string text = Text(section, key);
        if (std::count(text.begin(), text.end(), ',') < 2) {
            _missing.push_back(section + "/" + key + " (not a colour: \"" + text + "\")");
        }
    }

    // Fails the calling test when a lookup missed.
    void ExpectComplete()
    {
        // Every recorded miss goes into one message, so a single run names all the keys to add.
        EXPECT_TRUE(_missing.empty()) << _name << " lacks: " << Join(_missing);
    }

    // Puts ", " between items; an empty list gives an empty string.
    static std::string Join(const std::vector<std::string>& items)
    {
        std::string out;
        for (const std::string& item : items) {
            out += (out.empty() ? "" : ", ") + item;
        }
        return out;
    }

private:
    std::string _name;
    std::unique_ptr<ConfigFile> _cfg;
    // Misses in lookup order; a missing key read twice is listed twice.
    std::vector<std::string> _missing;
};

// Formats one integer into a pattern such as "puzzle%d"; snprintf cuts the result to 63
// characters.
std::string Fmt(const char* pattern, int n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

// Text-label sections of the board screen; ReadLook checks each one for font, position, size,
// colour and justification.
const char* const kLabelSections[] = {"TitleText",     "TitleText2",   "LivesText",   "ScoreText",
                                      "BonusText",     "ScoreTime1",   "ScoreTime2",  "ScoreTime3",
                                      "ScoreTime4",    "ScoreTotText", "MatchesLeft", "ReplayText",
                                      "HighlightText", "modetext",     "MapName",     "MapScore1",
                                      "MapScore2",     "MapScore3",    "MapAchieved"};

// The 20 sound cues of a look's [sounds] section; ReadLook reads each one and then requires the
// section to hold exactly that many keys.
const char* const kCues[] = {"CFG_SELECT",    "CFG_TILESMATCHED",   "CFG_TILESNOTMATCHED",
                             "CFG_QUAD",      "CFG_MENUSELECTIONS", "CFG_WATERDROP",
                             "CFG_UNDO",      "CFG_CLEAREDBOARD",   "CFG_TIMESUP",
                             "CFG_FADEIN",    "CFG_OPENINGSCROLL",  "CFG_UP",
                             "CFG_DOWN",      "CFG_FUSE",           "CFG_EXPLODE",
                             "CFG_CLONE",     "CFG_TYPHOON",        "CFG_SWAPPER",
                             "CFG_MAGICWAND", "CFG_MAGNET"};

// Every key the look configuration and the board screen read from a look file.
void ReadLook(Reads& r, int type)
{
    // The type must match the one kLooks gives, so a file put under the wrong look fails here.
    EXPECT_EQ(r.Int("game", "type"), type);
    r.Int("game", "puzzles");
    r.Int("game", "fadeInSpeed");
    r.Int("game", "bug");
    // Background pictures img0 to img3.
    for (int n = 0; n < 4; ++n) {
        r.Text("bg", Fmt("img%d", n));
    }
    r.Pt("board", "pos");
    // Board size in whole tiles; BoundsOf doubles max_i and max_j into quarter-cell columns and
    // rows.
    const int maxI = r.Int("board", "max_i");
    const int maxJ = r.Int("board", "max_j");
    const int maxK = r.Int("board", "max_k");
    // 2*21 = 42 columns and 2*11 = 22 rows are exactly the Grid's size, so a board within these
    // limits fits the placement grid.
    EXPECT_LE(maxI, 21);
    EXPECT_LE(maxJ, 11);
    // Caps the quarter-cell count. With 21 by 11 there are 4*21*11 = 924 cells per layer, so max_k
    // may be at most 21 (924*21 = 19404, 924*22 = 20328), which also stays inside the Grid's 22
    // layers.
    EXPECT_LE(4 * maxI * maxJ * maxK, 20000);
    // Each of these sections needs a position and a picture.
    for (const char* button :
         {"b_menu", "b_new_game", "b_replay", "b_undo", "b_hint", "b_pause", "third"}) {
        r.Pt(button, "pos");
        r.Text(button, "img");
    }
    r.Pt("UndoTiles", "pos");
    r.Int("UndoTiles", "space");
    // The tile size CheckBoard uses for pixel extents; each quarter-cell step moves half of it.
    EXPECT_EQ(r.Int("tiles", "w"), 40);
    EXPECT_EQ(r.Int("tiles", "h"), 50);
    EXPECT_EQ(r.Int("tiles", "border"), 8) << "the blank tile's drawn edge";
    r.Text("top", "img");
    r.Text("bottom", "img");
    r.Int("shadow", "w");
    r.Colour("popuppoints", "col");
    for (const char* key : {"width", "justify", "time", "font", "fontstyle", "fontsize"}) {
        r.Text("popuppoints", key);
    }
    // Font sections 0 to 6.
    for (int n = 0; n <= 6; ++n) {
        const std::string font = Fmt("font%d", n);
        // Every fontN needs a size key, since Int records a miss. Only a font with a non-zero
        // size, and font0 in any case, must also have a name and style.
        if (r.Int(font, "size") != 0 || n == 0) {
            r.Text(font, "name");
            r.Int(font, "style");
        }
    }
    for (const char* label : kLabelSections) {
        const int font = r.Int(label, "font");
        // Each label must name a font from 0 to 6 whose size is not 0. That lookup uses a default,
        // so an absent size shows up as this failure rather than as a miss.
        EXPECT_TRUE(font >= 0 && font <= 6) << label;
        EXPECT_NE(r.Cfg().Value(Fmt("font%d", font), "size", "0", true).operator std::string(), "0")
            << label << " names font " << font << ", which has no size";
        r.Pt(label, "pos");
        r.Int(label, "size");
        r.Colour(label, "color1");
        r.Int(label, "justify");
    }
    // Only modetext carries the second and third colours.
    r.Colour("modetext", "color2");
    r.Colour("modetext", "color3");
    // Three tile-set sections, each needing the same five keys.
    for (int n = 1; n <= 3; ++n) {
        const std::string set = Fmt("tileset%d", n);
        for (const char* key : {"img", "pos_x", "pos_y", "pos_onetile", "shadow"}) {
            r.Text(set, key);
        }
    }
    // Sections special42 to special59. Each one needs a size key; a non-zero size also needs
    // picture, from and time, except special51, which only needs its size.
    for (int t = 42; t <= 59; ++t) {
        const std::string section = Fmt("special%d", t);
        if (r.Int(section, "size") != 0 && t != 51) {
            r.Text(section, "img");
            r.Int(section, "from");
            r.Int(section, "time");
        }
    }
    // firecracker2 needs a size; its picture is required only when that size is non-zero.
    if (r.Int("firecracker2", "size") != 0) {
        r.Text("firecracker2", "img");
    }
    r.Text("rim", "img");
    r.Int("rim", "top");
    r.Int("rim", "bottom");
    // A timer at x = 0 fails as a board without a clock.
    EXPECT_NE(r.Pt("timer", "pos").GetX(), 0) << "a board without a clock";
    r.Pt("timer", "tip");
    r.Pt("timer", "smokePos");
    r.Text("timer", "timer");
    EXPECT_GT(r.Int("threshold", "points"), 0);
    r.Int("spirit", "speed");
    // Only the quest look reads the timer's smoke and ember keys, a case picture of exactly 3
    // frames, and two more pictures with positions.
    if (type == 2) {
        for (const char* key :
             {"smoke", "smokeFrames", "ember", "emberFrames", "emberSpeed", "smokeSpeed"}) {
            r.Text("timer", key);
        }
        r.Text("case", "img");
        EXPECT_EQ(r.Int("case", "frames"), 3);
        r.Pt("case", "pos");
        for (const char* section : {"case_on_top", "replay_mode"}) {
            r.Text(section, "img");
            r.Pt(section, "pos");
        }
    }
    for (const char* cue : kCues) {
        r.Text("sounds", cue);
    }
    // Forbids extra keys: once all 20 cues are read, any further key in [sounds] makes the counts
    // differ.
    EXPECT_EQ(r.Cfg().GetKeysInSection("sounds").size(), std::size(kCues)) << "one sound per cue";
}

// ---------------------------------------------------------------------------------------------
// Layouts: a reader of the layout format of our own and the placement rules.

struct Tile
{
    // i and j count quarter cells, so a tile at (i, j) covers columns i..i+1 and rows j..j+1. In a
    // Layout, level is the 1-based layout level; in a Board it is the grid layer. code is -1 for a
    // tile to deal, 52 for a cell, 0..41 for a preset face and 42..59 for the special tiles.
    int i, j, level, code;
};

struct Layout
{
    // Stays at this text when the file has no L line, which EveryBoardOfEverySetParsesFitsAndDeals
    // counts as a failure.
    std::string title = "Layout Title Missing";
    std::vector<Tile> tiles;
};

// Reads the layout format: an L line holds the title, and each tile is a v line followed by a line
// whose part after '=' is i,j. Returns false only when the file cannot be opened; lines of any
// other kind are skipped.
bool ReadLayout(const fs::path& path, Layout& out)
{
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Trailing carriage returns are dropped, so files with CRLF endings parse the same.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    // Takes the text after the first '='; a line without one is used whole.
    auto after = [](const std::string& line) {
        const auto eq = line.find('=');
        return eq == std::string::npos ? line : line.substr(eq + 1);
    };
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // Blank lines and lines starting with # or ; are comments.
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        // Only the first character decides the line's kind, so a later L line replaces an earlier
        // title.
        if (line[0] == 'L') {
            out.title = after(line);
        } else if (line[0] == 'v') {
            // v packs code and level: level = v % 100 and code = v / 100 - 1. So v=2 is a tile to
            // deal on level 2 (code -1), and v=4301 is code 42, the Yin-Yang tile, on level 1.
            const int v = std::atoi(after(line).c_str());
            int i = 0, j = 0;
            // The next line is taken as the position whatever it starts with; a v line at the end
            // of the file leaves the tile at 0,0.
            if (n + 1 < lines.size()) {
                const std::string pos = after(lines[++n]);
                const auto comma = pos.find(',');
                i = std::atoi(pos.substr(0, comma).c_str());
                // A position without a comma uses its one number for both i and j.
                j = comma == std::string::npos ? i : std::atoi(pos.substr(comma + 1).c_str());
            }
            out.tiles.push_back({i, j, v % 100, v / 100 - 1});
        }
    }
    return true;
}

// Codes after the -1 shift: kDeal comes from a bare level value, kCell is a cell, and the others
// are the special tiles the checks single out.
constexpr int kDeal = -1, kCell = 52, kYinYang = 42, kBrick = 45, kFuse = 48, kMagnet = 58,
              kDeep = 59;

// The special kind the grid gives a code: 2 brick, 3 fuse, 4 typhoon, 5 magnet, 6 clone,
// 7 swapper, 8 up, 9 down, 10 wand, 11 deep magnet, 1 the other special tiles, 0 none.
int KindOf(int code)
{
    static const std::map<int, int> kinds = {{59, 11}, {47, 8}, {46, 9}, {57, 10}, {54, 7},
                                             {49, 6},  {58, 5}, {50, 4}, {48, 3},  {45, 2}};
    // Preset faces (0..41), tiles to deal (-1) and cells (52) are all kind 0, the ordinary tiles
    // of the deal simulation.
    if (code < 42 || code == kCell) {
        return 0;
    }
    const auto found = kinds.find(code);
    // Codes from 42 up that are missing from the map, such as 42, 43, 44, 51, 53, 55 and 56, are
    // kind 1.
    return found == kinds.end() ? 1 : found->second;
}

// A tile whose face the deal chooses: a tile to deal or a cell.
bool Dealt(int code)
{
    return code == kDeal || code == kCell;
}

// The tile grid of quarter cells: 42 columns, 22 rows, 22 layers; each holds the index of the
// tile that covers it, or -1.
class Grid
{
public:
    // Starts empty: 42*22*22 = 20328 cells, all -1.
    Grid() : _cells(42 * 22 * 22, -1) {}

    // Bounds of the quarter-cell grid; through At, anything outside reads as empty.
    bool Inside(int i, int j, int k) const
    {
        return i >= 0 && i < 42 && j >= 0 && j < 22 && k >= 0 && k < 22;
    }
    int At(int i, int j, int k) const
    {
        // Cells are laid out with the layer varying fastest, (i*22 + j)*22 + k, so (1,0,0) is
        // index 484.
        return Inside(i, j, k) ? _cells[(i * 22 + j) * 22 + k] : -1;
    }
    // False when a quarter is taken already.
    bool Put(int i, int j, int k, int index)
    {
        // d runs over the four quarters (0,0), (1,0), (0,1) and (1,1) through d % 2 and d / 2. All
        // four are checked before any is written, so a refused tile leaves the grid unchanged.
        for (int d = 0; d < 4; ++d) {
            if (!Inside(i + d % 2, j + d / 2, k) || At(i + d % 2, j + d / 2, k) != -1) {
                return false;
            }
        }
        for (int d = 0; d < 4; ++d) {
            _cells[((i + d % 2) * 22 + j + d / 2) * 22 + k] = index;
        }
        return true;
    }
    // Clears the four quarters without a bounds check, so it must only be given a tile that Put
    // placed.
    void Take(int i, int j, int k)
    {
        for (int d = 0; d < 4; ++d) {
            _cells[((i + d % 2) * 22 + j + d / 2) * 22 + k] = -1;
        }
    }
    // The tile on layer k+1 over quarter d of the tile at (i, j, k), or -1; on the top layer At
    // reads outside the grid and gives -1.
    int Above(int i, int j, int k, int d) const { return At(i + d % 2, j + d / 2, k + 1); }
    // True when any quarter above is taken, so a tile lying half over this one still blocks it.
    bool Covered(int i, int j, int k) const
    {
        for (int d = 0; d < 4; ++d) {
            if (Above(i, j, k, d) != -1) {
                return true;
            }
        }
        return false;
    }
    // True only when all four quarters above are taken, by one tile or by several.
    bool FullyCovered(int i, int j, int k) const
    {
        for (int d = 0; d < 4; ++d) {
            if (Above(i, j, k, d) == -1) {
                return false;
            }
        }
        return true;
    }
    bool Free(int i, int j, int k, int kind) const
    {
        // A covered tile or a brick (kind 2) is never free, which is why a brick needs a fuse.
        if (Covered(i, j, k) || kind == 2) {
            return false;
        }
        // The right side is column i+2 and the left side column i-1, next to the tile's own
        // i..i+1. A neighbour shifted by half a row still blocks, because one of its quarters
        // lands in row j or j+1.
        if (At(i + 2, j, k) == -1 && At(i + 2, j + 1, k) == -1) {
            return true;
        }
        // Free when both quarters on either side are empty.
        return At(i - 1, j, k) == -1 && At(i - 1, j + 1, k) == -1;
    }
    // The tiles beside (i, j, k) on its own layer, left and right.
    std::set<int> Beside(int i, int j, int k) const
    {
        std::set<int> out;
        // Columns i-1 and i+2 in rows j and j+1; the set removes a neighbour seen in both rows.
        for (int di : {-1, 2}) {
            for (int dj : {0, 1}) {
                if (At(i + di, j + dj, k) != -1) {
                    out.insert(At(i + di, j + dj, k));
                }
            }
        }
        return out;
    }
    // The tiles (i, j, k) stands on.
    std::set<int> Below(int i, int j, int k) const
    {
        std::set<int> out;
        for (int d = 0; d < 4; ++d) {
            // For k = 0 the layer below is outside the grid, so a bottom tile stands on nothing.
            if (At(i + d % 2, j + d / 2, k - 1) != -1) {
                out.insert(At(i + d % 2, j + d / 2, k - 1));
            }
        }
        return out;
    }

private:
    // A tile index per quarter cell; the indices refer to Board::tiles.
    std::vector<int> _cells;
};

// A placed board: tiles at grid layers (double mode adds a second tile on every tile to deal).
struct Board
{
    std::vector<Tile> tiles; // level holds the grid layer k here
    // Filled by Place in tile order, so its indices match tiles.
    Grid grid;
    std::string problem; // overlap or out of bounds
};

// Turns layout levels into grid layers and fills the grid, stopping at the first tile that
// overlaps or leaves it.
Board Place(const Layout& layout, bool doubled)
{
    Board board;
    for (const Tile& t : layout.tiles) {
        // Level 1 maps to layer 0. When doubled, level L takes layers 2L-2 and 2L-1, so a level-2
        // tile uses layer 2 and its copy sits on layer 3 right on top of it.
        const int k = doubled ? 2 * t.level - 2 : t.level - 1;
        board.tiles.push_back({t.i, t.j, k, t.code});
        // Only tiles to deal get the copy; presets, cells and special tiles stay single.
        if (doubled && t.code == kDeal) {
            board.tiles.push_back({t.i, t.j, k + 1, t.code});
        }
    }
    for (size_t n = 0; n < board.tiles.size(); ++n) {
        const Tile& t = board.tiles[n];
        // Level 0 or below gives a negative layer and is reported like an overlap. Tiles after the
        // first problem never reach the grid, so callers must stop on a problem.
        if (t.level < 0 || !board.grid.Put(t.i, t.j, t.level, static_cast<int>(n))) {
            board.problem = "tile at " + std::to_string(t.i) + "," + std::to_string(t.j) +
                            " layer " + std::to_string(t.level) +
                            " overlaps another or leaves the grid";
            break;
        }
    }
    return board;
}

int ToDeal(const Board& board)
{
    // Counts doubled copies and cells too; this is the number SupportedCount judges.
    return static_cast<int>(std::count_if(board.tiles.begin(), board.tiles.end(),
                                          [](const Tile& t) { return Dealt(t.code); }));
}

// How many tiles must leave before every Yin-Yang tile is free: those above each one and, on its
// cheaper side, those beside it, each with the tiles that must leave before it can (above it, and
// beside it on its side away from the tile it clears), and so on up. A Yin-Yang tile never leaves
// on the way. -1 when a Yin-Yang tile can never come free.
int EarnedCount(const Board& board)
{
    const Grid& grid = board.grid;
    auto isYinYang = [&](int n) { return board.tiles[n].code == kYinYang; };
    // For each tile and the side it is cleared from (0 none, 1 left, 2 right): the tiles that
    // must leave first, or none when it never can.
    std::map<std::pair<int, int>, std::unique_ptr<std::set<int>>> memo;
    // before(n, from) returns the set of tile indices that must leave before tile n is free, or
    // nullptr when it never can be. from names the side that is skipped: the side facing the tile
    // that asked, which cannot leave first. Results, nullptr included, are memoised per (tile,
    // side).
    std::function<const std::set<int>*(int, int)> before = [&](int n, int from) {
        const auto key = std::make_pair(n, from);
        const auto found = memo.find(key);
        if (found != memo.end()) {
            return found->second.get();
        }
        const Tile& t = board.tiles[n];
        std::set<int> above;
        // Every tile on the layer above that overlaps any quarter must leave, together with
        // everything it needs in turn.
        for (int d = 0; d < 4; ++d) {
            const int a = grid.Above(t.i, t.j, t.level, d);
            if (a != -1) {
                above.insert(a);
            }
        }
        std::unique_ptr<std::set<int>> need = std::make_unique<std::set<int>>();
        bool possible = true;
        for (int a : above) {
            // A Yin-Yang tile above makes this tile unreachable, since the pair never leaves on
            // the way.
            const std::set<int>* sub = isYinYang(a) ? nullptr : before(a, 0);
            if (sub == nullptr) {
                possible = false;
                break;
            }
            need->insert(a);
            need->insert(sub->begin(), sub->end());
        }
        std::unique_ptr<std::set<int>> cheapest;
        // Side 1 looks at column i-1 and asks that neighbour to clear away from this tile (back
        // 2); side 2 looks at column i+2 with back 1. The recursion only climbs layers or moves
        // further out along one side, so it ends.
        for (const auto& [side, di, back] : {std::tuple<int, int, int>{1, -1, 2}, {2, 2, 1}}) {
            if (!possible || side == from) {
                continue;
            }
            auto clear = std::make_unique<std::set<int>>();
            // Both rows of the side must clear. An empty side costs nothing, so a tile at the end
            // of its row only needs what is above it.
            for (int dj : {0, 1}) {
                const int s = grid.At(t.i + di, t.j + dj, t.level);
                const std::set<int>* sub = s == -1 || isYinYang(s) ? nullptr : before(s, back);
                if (s != -1 && sub == nullptr) {
                    clear.reset();
                    break;
                }
                if (s != -1) {
                    clear->insert(s);
                    clear->insert(sub->begin(), sub->end());
                }
            }
            // The cheaper side wins; on a tie the left side, found first, is kept.
            if (clear != nullptr && (cheapest == nullptr || clear->size() < cheapest->size())) {
                cheapest = std::move(clear);
            }
        }
        // Something above never leaves, or neither side can clear: the tile is unreachable.
        if (cheapest == nullptr) {
            need.reset();
        } else {
            need->insert(cheapest->begin(), cheapest->end());
        }
        return (memo[key] = std::move(need)).get();
    };
    // A union, so a tile that both Yin-Yang tiles need counts once. In rows of twelve at i = 0, 2,
    // ..., 22, a Yin-Yang tile at i = 6 needs the 3 tiles to its left and one at i = 18 needs the
    // 2 to its right, so the count is 5.
    std::set<int> total;
    for (size_t n = 0; n < board.tiles.size(); ++n) {
        if (!isYinYang(static_cast<int>(n))) {
            continue;
        }
        const std::set<int>* need = before(static_cast<int>(n), 0);
        if (need == nullptr) {
            // One unreachable Yin-Yang tile makes the whole pair unreachable.
            return -1;
        }
        total.insert(need->begin(), need->end());
    }
    // The Yin-Yang tiles themselves never enter the sets, so they are not counted.
    return static_cast<int>(total.size());
}

bool SupportedCount(int n, int match)
{
    // Triples deal only 96 or 144 tiles.
    if (match == 3) {
        return n == 96 || n == 144;
    }
    static const std::set<int> sizes = {36, 54, 72, 108, 144, 288};
    // Pairs need an even count that is below 36, in the listed sizes, or from 96 to 106. So 98
    // passes, 40 and 110 fail, and any odd count fails.
    return n % 2 == 0 && (sizes.count(n) != 0 || n < 36 || (n >= 96 && n <= 106));
}

// The game's generator: the runtime library's linear congruential rule.
class Rand
{
public:
    explicit Rand(uint32_t seed) : _state(seed) {}
    int Next()
    {
        // uint32_t arithmetic wraps modulo 2^32.
        _state = _state * 214013u + 2531011u;
        // Bits 16 to 30 of the new state, so 0 to 32767.
        return static_cast<int>((_state >> 16) & 32767);
    }
    // Plain modulo, so a seed fixes every pick; n <= 0 gives 0 without drawing a number.
    int Below(int n) { return n <= 0 ? 0 : Next() % n; }

private:
    uint32_t _state;
};

// One run of the deal's forward simulation: groups of free tiles to deal come off the board, and
// the special tiles take their own moves as the deal gives them (deep magnet, clone and swapper
// leave alone, a magnet with a free and a covered tile, a typhoon with a kind's tiles, a fuse with
// a brick). False when it gets stuck: fewer free tiles than a group and no special move left.
bool DealsOnce(const Board& board, int match, Rand& rng)
{
    // Works on a copy of the grid and an on-board flag per tile, so every run starts from the same
    // board.
    Grid grid = board.grid;
    std::vector<bool> on(board.tiles.size(), true);
    auto take = [&](int n) {
        const Tile& t = board.tiles[n];
        grid.Take(t.i, t.j, t.level);
        on[n] = false;
    };
    auto kind = [&](int n) { return KindOf(board.tiles[n].code); };
    auto free = [&](int n) {
        const Tile& t = board.tiles[n];
        return grid.Free(t.i, t.j, t.level, kind(n));
    };
    const int count = static_cast<int>(board.tiles.size());
    bool hasCells = false;
    // Presets are taken off first, so they never block a tile or fill a group. Cells are noted
    // because they join the deal only once no tile to deal is left.
    for (int n = 0; n < count; ++n) {
        const int code = board.tiles[n].code;
        hasCells = hasCells || code == kCell;
        if (!Dealt(code) && kind(n) == 0) {
            take(n); // preset faces are not part of the deal
        }
    }
    // Kind-0 tiles still on the board; once the presets are gone these are only tiles to deal and
    // cells.
    auto ordinary = [&]() {
        std::vector<int> out;
        for (int n = 0; n < count; ++n) {
            if (on[n] && kind(n) == 0) {
                out.push_back(n);
            }
        }
        return out;
    };
    // Applies special kind k at tile special and then removes the special. It returns false only
    // when a magnet finds no pair, and then the magnet stays. Kinds without a branch here (11, 6,
    // 7) simply leave.
    auto use = [&](int k, int special) {
        if (k == 5) {
            // A magnet takes one free ordinary tile and one that is blocked, each picked at
            // random.
            std::vector<int> f, c;
            for (int n : ordinary()) {
                const Tile& t = board.tiles[n];
                (free(n) ? f : c).push_back(n);
                // Fully covered tiles are popped straight back off c, so c keeps only blocked
                // tiles that are not fully covered.
                if (!free(n) && grid.FullyCovered(t.i, t.j, t.level)) {
                    c.pop_back();
                }
            }
            if (f.empty() || c.empty()) {
                return false;
            }
            const int a = f[rng.Below(static_cast<int>(f.size()))];
            const int b = c[rng.Below(static_cast<int>(c.size()))];
            take(a);
            take(b);
        } else if (k == 4) {
            // A typhoon removes up to four random ordinary tiles, free or not.
            std::vector<int> left = ordinary();
            for (int t = 0; t < 4 && !left.empty(); ++t) {
                const int pick = rng.Below(static_cast<int>(left.size()));
                take(left[pick]);
                left.erase(left.begin() + pick);
            }
        } else if (k == 3) {
            // A fuse burns one random uncovered brick if there is one, and leaves either way.
            std::vector<int> bricks;
            for (int n = 0; n < count; ++n) {
                const Tile& t = board.tiles[n];
                if (on[n] && kind(n) == 2 && !grid.Covered(t.i, t.j, t.level)) {
                    bricks.push_back(n);
                }
            }
            if (!bricks.empty()) {
                take(bricks[rng.Below(static_cast<int>(bricks.size()))]);
            }
        }
        take(special);
        return true;
    };
    // Each pass either deals one group or makes one special move; the run ends true once nothing
    // is left to deal.
    for (;;) {
        bool dealLeft = false;
        for (int n = 0; n < count; ++n) {
            dealLeft = dealLeft || (on[n] && board.tiles[n].code == kDeal);
        }
        std::vector<int> candidates, freeCandidates;
        std::map<int, int> freeSpecial; // kind -> a free tile of it
        for (int n = 0; n < count; ++n) {
            if (!on[n]) {
                continue;
            }
            const int k = kind(n);
            // Tiles to deal come first; cells become candidates only after the last tile to deal
            // is gone.
            if (k == 0 && (board.tiles[n].code == kDeal || (hasCells && !dealLeft))) {
                candidates.push_back(n);
                if (free(n)) {
                    freeCandidates.push_back(n);
                }
            }
            // One free tile is kept per acting special kind, the lowest index found.
            if ((k == 3 || k == 4 || k == 5 || k == 6 || k == 7 || k == 11) && free(n) &&
                freeSpecial.count(k) == 0) {
                freeSpecial[k] = n;
            }
        }
        // Nothing left to deal: the board was cleared.
        if (candidates.empty()) {
            return true;
        }
        // Too few free candidates for a group, so the specials are tried in the order deep magnet,
        // magnet, typhoon, fuse, swapper, clone. The first one that acts ends the pass. With two
        // stacked tiles to deal and match 2, only one candidate is free and no special exists, so
        // the run returns false.
        if (static_cast<int>(freeCandidates.size()) < match) {
            bool moved = false;
            for (int k : {11, 5, 4, 3, 7, 6}) {
                if (freeSpecial.count(k) != 0 && use(k, freeSpecial[k])) {
                    moved = true;
                    break;
                }
            }
            if (!moved) {
                return false;
            }
            continue;
        }
        // Removes match random free candidates; faces are not modelled, only counts.
        for (int t = 0; t < match; ++t) {
            const int pick = rng.Below(static_cast<int>(freeCandidates.size()));
            take(freeCandidates[pick]);
            freeCandidates.erase(freeCandidates.begin() + pick);
        }
        // After a group, each free deep magnet, magnet, typhoon and fuse acts with a chance of 1
        // in 7 (Below(7) == 3).
        for (int k : {11, 5, 4, 3}) {
            if (freeSpecial.count(k) != 0 && on[freeSpecial[k]] && rng.Below(7) == 3) {
                use(k, freeSpecial[k]);
            }
        }
        // Free clones and swappers always leave after a group.
        for (int k : {6, 7}) {
            if (freeSpecial.count(k) != 0 && on[freeSpecial[k]]) {
                use(k, freeSpecial[k]);
            }
        }
    }
}

// A board description of a puzzle set, as the set-up reads it.
struct BoardEntry
{
    // The puzzle-set file, for failure messages.
    std::string set;
    // N of the [puzzleN] section.
    int number;
    // Layout path relative to kData; the placement test passes an absolute path instead.
    std::string layout;
    // Group size: the matches key, defaulting to 3 on triple boards and 2 otherwise.
    int match;
    bool doubled;
    // Set for every board of the quest look; it turns on the Yin-Yang pair and first-board checks.
    bool quest;
};

struct LookBounds
{
    // Columns and rows in quarter cells (twice max_i and max_j), layers as max_k, and the tile's
    // pixel width, height and border shift.
    int columns, rows, layers, tileW, tileH, border;
};

LookBounds BoundsOf(const std::string& lookFile)
{
    ConfigFile cfg((kData / lookFile).string(), false, true, false);
    auto get = [&](const char* section, const char* key) {
        // Every lookup passes 0.0 as its default, so these reads record no misses;
        // LookFilesHoldEveryKeyTheGameReads covers missing keys.
        return ConfigFile::AsInt(cfg.Value(section, key, 0.0, true));
    };
    return {2 * get("board", "max_i"), 2 * get("board", "max_j"), get("board", "max_k"),
            get("tiles", "w"),         get("tiles", "h"),         get("tiles", "border")};
}

// Lists every board of a look's puzzle set, puzzle0 to puzzle<max>, filling in the defaults below;
// bounds, when asked for, come from the look file.
std::vector<BoardEntry> BoardsOf(const Look& look, LookBounds* bounds)
{
    ConfigFile lookCfg((kData / look.file).string(), false, true, false);
    const int set = ConfigFile::AsInt(lookCfg.Value("game", "puzzles", 0.0, true));
    const std::string setFile = Fmt("cfg/puzzles%d.cfg", set);
    ConfigFile cfg((kData / setFile).string(), false, true, false);
    // Defaulted lookups, so a set without max still yields puzzle0.
    const int max = ConfigFile::AsInt(cfg.Value("puzzles", "max", 0.0, true));
    std::vector<BoardEntry> out;
    for (int n = 0; n <= max; ++n) {
        const std::string section = Fmt("puzzle%d", n);
        const bool triple = ConfigFile::AsInt(cfg.Value(section, "triple", 0.0, true)) != 0;
        // A board without a layout key falls back to puzzles/test.cfg.
        out.push_back({setFile, n, cfg.Value(section, "layout", "puzzles/test.cfg", true),
                       ConfigFile::AsInt(cfg.Value(section, "matches", triple ? 3.0 : 2.0, true)),
                       ConfigFile::AsInt(cfg.Value(section, "double", 0.0, true)) != 0,
                       look.type == 2});
    }
    if (bounds != nullptr) {
        *bounds = BoundsOf(look.file);
    }
    return out;
}

// Every rule a layout of a playable board must keep; returns the broken ones.
std::vector<std::string> CheckBoard(const BoardEntry& entry, const LookBounds& look)
{
    std::vector<std::string> faults;
    Layout layout;
    // These first failures end the check at once, because the later rules need a placed board.
    if (!ReadLayout(kData / entry.layout, layout)) {
        return {"cannot be read"};
    }
    if (layout.tiles.empty()) {
        return {"has no tiles"};
    }
    const Board board = Place(layout, entry.doubled);
    if (!board.problem.empty()) {
        return {board.problem};
    }
    // Pixel extents of the tiles' top-left corners; starting at plus and minus 2^20 lets the first
    // tile set both ends.
    int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
    std::map<int, int> presets;
    int bricks = 0, fuses = 0, fullyCovered = 0;
    for (size_t n = 0; n < board.tiles.size(); ++n) {
        const Tile& t = board.tiles[n];
        const std::string where = " at " + std::to_string(t.i) + "," + std::to_string(t.j) +
                                  " layer " + std::to_string(t.level);
        // A tile covers i..i+1 and j..j+1, so i+1 and j+1 must stay below the look's columns and
        // rows; codes outside -1..59 are unknown.
        if (t.i + 1 >= look.columns || t.j + 1 >= look.rows || t.level >= look.layers ||
            t.code < -1 || t.code > 59) {
            faults.push_back("outside the look's grid or an unknown code" + where);
        }
        // Each layer shifts by the border, to the right and up. With 40 by 50 tiles and border 8,
        // a tile at i = 22, j = 4 on layer 2 sits at x = 440 + 16 = 456 and y = 100 - 16 = 84.
        const int x = look.tileW * t.i / 2 + look.border * t.level;
        const int y = look.tileH * t.j / 2 - look.border * t.level;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
        // Whether any tile under this one, or beside it on its own layer, is a tile the deal
        // fills.
        bool onDealt = false, besideDealt = false;
        for (int below : board.grid.Below(t.i, t.j, t.level)) {
            onDealt = onDealt || Dealt(board.tiles[below].code);
        }
        for (int side : board.grid.Beside(t.i, t.j, t.level)) {
            besideDealt = besideDealt || Dealt(board.tiles[side].code);
        }
        const int kind = KindOf(t.code);
        // These stay in the deal's simulation for good, so a tile under them never comes free
        // there.
        if ((kind == 1 || kind == 8 || kind == 9 || kind == 10) && onDealt) {
            faults.push_back("special tile " + std::to_string(t.code) +
                             " stands on a tile to deal" + where);
        }
        if (t.code >= 0 && t.code < 42) {
            // Presets are counted by face, except that 34 to 37 count together as 34 and 38 to 41
            // as 38; each count must be a whole number of groups.
            ++presets[t.code >= 38 ? 38 : t.code >= 34 ? 34 : t.code];
            if (onDealt || besideDealt) {
                faults.push_back("preset face " + std::to_string(t.code) +
                                 " on or beside a tile to deal" + where);
            }
        }
        // Every neighbour of a deep magnet must be fully covered.
        if (t.code == kDeep) {
            for (int side : board.grid.Beside(t.i, t.j, t.level)) {
                const Tile& s = board.tiles[side];
                if (!board.grid.FullyCovered(s.i, s.j, s.level)) {
                    faults.push_back("deep magnet beside a tile that is not fully covered" + where);
                }
            }
        }
        // Magnets and deep magnets are refused on boards dealt in threes.
        if ((t.code == kMagnet || t.code == kDeep) && entry.match == 3) {
            faults.push_back("magnet on a triple board" + where);
        }
        bricks += t.code == kBrick;
        fuses += t.code == kFuse;
        // A fully covered ordinary tile is what a deep magnet needs; at least one must exist when
        // a deep magnet does.
        if (kind == 0 && board.grid.FullyCovered(t.i, t.j, t.level)) {
            ++fullyCovered;
        }
    }
    // The board's span, from the extreme corners plus one tile and its border, must fit within 800
    // by 450 pixels.
    if (maxX - minX + look.tileW + look.border > 800 ||
        maxY - minY + look.tileH + look.border > 450) {
        faults.push_back("does not fit between the bars: " +
                         std::to_string(maxX - minX + look.tileW + look.border) + " x " +
                         std::to_string(maxY - minY + look.tileH + look.border));
    }
    const int toDeal = ToDeal(board);
    if (!SupportedCount(toDeal, entry.match)) {
        faults.push_back(std::to_string(toDeal) + " tiles to deal in groups of " +
                         std::to_string(entry.match));
    }
    // With pairs, a preset face seen three times fails; with triples, one seen four times fails.
    for (const auto& [code, n] : presets) {
        if (n % entry.match != 0) {
            faults.push_back("preset face " + std::to_string(code) + " is not a whole group (" +
                             std::to_string(n) + ")");
        }
    }
    // A brick is never free (Free refuses kind 2), so each one needs a fuse to burn it.
    if (bricks > fuses) {
        faults.push_back(std::to_string(bricks) + " bricks but " + std::to_string(fuses) +
                         " fuses to burn them");
    }
    // Each fuse burns one brick: one more would have nothing to act on for the whole board.
    if (fuses > bricks) {
        faults.push_back(std::to_string(fuses) + " fuses but " + std::to_string(bricks) +
                         " bricks for them to burn");
    }
    const bool hasDeep = std::any_of(board.tiles.begin(), board.tiles.end(),
                                     [](const Tile& t) { return t.code == kDeep; });
    if (hasDeep && fullyCovered == 0) {
        faults.push_back("a deep magnet with no fully covered tile to reach");
    }
    if (entry.quest) {
        std::vector<int> pair;
        for (size_t n = 0; n < board.tiles.size(); ++n) {
            const int code = board.tiles[n].code;
            if (code == kYinYang || code == 43 || code == 56) {
                pair.push_back(static_cast<int>(n));
            }
        }
        // Codes 42, 43 and 56 together must come to exactly two tiles.
        if (pair.size() != 2) {
            faults.push_back("a quest board needs one Yin-Yang pair, has " +
                             std::to_string(pair.size()));
        }
        // The quest's first board must preset exactly two tiles each of faces 27, 28 and 29, and
        // each must be free at the deal, tested as kind 0.
        if (entry.number == 0) {
            for (int face : {27, 28, 29}) {
                int found = 0;
                for (size_t n = 0; n < board.tiles.size(); ++n) {
                    const Tile& t = board.tiles[n];
                    if (t.code == face) {
                        ++found;
                        if (!board.grid.Free(t.i, t.j, t.level, 0)) {
                            faults.push_back("preset " + std::to_string(face) +
                                             " is not free from the start");
                        }
                    }
                }
                if (found != 2) {
                    faults.push_back("the first quest board presets a pair of face " +
                                     std::to_string(face));
                }
            }
        }
    }
    // Matching the Yin-Yang pair ends the board, so the pair is earned: no Yin-Yang tile is free
    // at the deal, and an eighth of the board must leave before both are.
    bool yinYang = false;
    for (const Tile& t : board.tiles) {
        if (t.code == kYinYang) {
            yinYang = true;
            // Tested as kind 1, so only cover and neighbours decide.
            if (board.grid.Free(t.i, t.j, t.level, 1)) {
                faults.push_back("a Yin-Yang tile is free at the deal" + std::string(" at ") +
                                 std::to_string(t.i) + "," + std::to_string(t.j));
            }
        }
    }
    // Two Yin-Yang tiles, each under one tile to deal and with an empty side, cost 2 tiles; on a
    // board of 38 tiles 8*2 = 16 < 38, so the pair fails as under an eighth.
    const int earned = yinYang ? EarnedCount(board) : 0;
    if (earned < 0) {
        faults.push_back("a Yin-Yang tile can never come free");
    } else if (yinYang && 8 * earned < static_cast<int>(board.tiles.size())) {
        faults.push_back(std::to_string(earned) + " of " + std::to_string(board.tiles.size()) +
                         " tiles must leave before the Yin-Yang pair is free, under an eighth");
    }
    // The deal simulation runs only on boards that pass every static rule.
    if (!faults.empty()) {
        return faults;
    }
    // Fifty seeds. Each keeps one generator across up to 30 runs, so every retry draws new
    // numbers. A seed that stays stuck 30 times fails the board and stops the remaining seeds.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        Rand rng(seed);
        int tries = 1;
        while (!DealsOnce(board, entry.match, rng)) {
            if (++tries > 30) {
                faults.push_back("the deal stays stuck with seed " + std::to_string(seed));
                return faults;
            }
        }
    }
    return faults;
}

// ---------------------------------------------------------------------------------------------
// Manifests of the generated pictures and sounds.

struct Picture
{
    // Pixel width and height, and the columns and rows of frames the size must divide into.
    int width, height, cols, rows;
    // Whether pixel (0,0) must hold the key colour and scenes must draw the picture with trans 1.
    bool keyed;
};

// Reads game_images.txt from kSource. Each non-comment line holds '|'-separated fields with spaces
// trimmed: name, width, height, cols, rows, keyed. Lines with fewer than six fields are skipped,
// and an unreadable file gives an empty map.
std::map<std::string, Picture> ReadImageManifest()
{
    std::map<std::string, Picture> out;
    std::ifstream in(kSource / "game_images.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '|');) {
            // Trims spaces at both ends; a field of spaces alone becomes empty.
            field.erase(0, field.find_first_not_of(' '));
            field.erase(field.find_last_not_of(' ') + 1);
            fields.push_back(field);
        }
        if (fields.size() >= 6) {
            out[fields[0]] = {std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str()),
                              std::atoi(fields[3].c_str()), std::atoi(fields[4].c_str()),
                              fields[5] == "yes"};
        }
    }
    return out;
}

// Takes the first word of each non-comment line of game_sounds.txt as a name; the rest of the line
// is ignored.
std::set<std::string> ReadSoundManifest()
{
    std::set<std::string> out;
    std::ifstream in(kSource / "game_sounds.txt");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            out.insert(line.substr(0, line.find(' ')));
        }
    }
    return out;
}

bool EndsWith(const std::string& name, const char* ending)
{
    const size_t n = std::strlen(ending);
    // Strictly longer than the ending, so a bare ".png" is not a picture.
    return name.size() > n && name.compare(name.size() - n, n, ending) == 0;
}

bool IsPicture(const std::string& name)
{
    return EndsWith(name, ".png") || EndsWith(name, ".jpg") || EndsWith(name, ".gif");
}

bool IsSound(const std::string& name)
{
    return EndsWith(name, ".wav") || EndsWith(name, ".ogg");
}

// The game's configuration files, the layouts and the cut-scenes.
// The skin and the shell's own descriptions: the shell's data-set test checks them.
bool IsShellFile(const std::string& name)
{
    static const std::set<std::string> kShell = {
        "skin.cfg",       "images.cfg",   "splash.cfg",     "splashanim.cfg",
        "menu.cfg",       "dplayas.cfg",  "drules.cfg",     "doptions.cfg",
        "dentername.cfg", "ddelname.cfg", "dhighdetail.cfg"};
    // Compared by file name alone, so the same name in cfg, puzzles or quest is skipped.
    return kShell.count(name) != 0;
}

// Lists the authored .cfg files of cfg, puzzles and quest in kSource as "folder/name", without the
// shell's files, sorted. A missing folder makes directory_iterator throw.
std::vector<std::string> GameTextFiles()
{
    std::vector<std::string> out;
    for (const char* folder : {"cfg", "puzzles", "quest"}) {
        for (const auto& entry : fs::directory_iterator(kSource / folder)) {
            if (entry.path().extension() == ".cfg" &&
                !IsShellFile(entry.path().filename().string())) {
                out.push_back(std::string(folder) + "/" + entry.path().filename().string());
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every value of the game's configurations that names a file, with where it is named.
std::map<std::string, std::string> NamedFiles()
{
    std::map<std::string, std::string> out;
    for (const std::string& rel : GameTextFiles()) {
        // rfind at position 0 is a prefix test.
        if (rel.rfind("puzzles/", 0) == 0) {
            continue; // layouts name nothing
        }
        ConfigFile cfg((kData / rel).string(), false, true, false);
        for (const std::string& section : cfg.GetSectionsThatStartWith("")) {
            for (const std::string& key : cfg.GetKeysInSection(section)) {
                // A cut-scene's keyframe command is its key ("file,ms" = code).
                std::string value = section.rfind("frame", 0) == 0
                                        ? key
                                        : std::string(cfg.Value(section, key, std::string(), true));
                // Only the text before the first comma counts, so "a.png,3" names a.png.
                value = value.substr(0, value.find(','));
                if (IsPicture(value) || IsSound(value) || EndsWith(value, ".cfg") ||
                    EndsWith(value, ".ttf")) {
                    // emplace keeps the first place found; since files are visited in sorted
                    // order, the message names the alphabetically first file that uses the name.
                    out.emplace(value, rel + " [" + section + "] " + key);
                }
            }
        }
    }
    return out;
}

class GameDataSet : public ::testing::Test
{
protected:
    void SetUp() override { ConfigFile::TurnEncryption(false); }
};

} // namespace

TEST_F(GameDataSet, EveryAuthoredFileIsCopiedWithoutAStaleScrambledTwin)
{
    for (const std::string& rel : GameTextFiles()) {
        // Every authored file must have a copy in the data folder.
        EXPECT_TRUE(fs::is_regular_file(kData / rel))
            << rel << " is not copied into the data folder";
        // A twin a game run made from the copied file is not stale; one older than the copy is
        // the old text's, which the game would read in place of the new.
        std::error_code noTwin;
        // The twin is the file's name with an extra "e". The error_code form reports a missing
        // twin instead of throwing.
        const auto twin = fs::last_write_time(kData / (rel + "e"), noTwin);
        if (!noTwin) {
            // A twin at least as new as the copy passes.
            EXPECT_GE(twin, fs::last_write_time(kData / rel))
                << rel << " has a stale scrambled twin the game would read instead";
        }
    }
}

TEST_F(GameDataSet, TextFilesFontsAndLayoutsNamedByTheGameExistWithTheirCase)
{
    // Text files, fonts and layouts named in configurations must exist; pictures and sounds are
    // checked against the manifests instead.
    for (const auto& [name, where] : NamedFiles()) {
        if (!IsPicture(name) && !IsSound(name)) {
            EXPECT_TRUE(fs::is_regular_file(kData / name)) << where << " = " << name;
        }
    }
    // Every layout a puzzle set selects, including the puzzles/test.cfg default.
    for (const Look& look : kLooks) {
        for (const BoardEntry& board : BoardsOf(look, nullptr)) {
            EXPECT_TRUE(fs::is_regular_file(kData / board.layout))
                << board.set << " puzzle" << board.number;
        }
    }
    // Files reached by fixed names rather than through a configuration value.
    for (const char* fixed :
         {"puzzles/test.cfg", "puzzles/quilvarnoth1.cfg", "puzzles/congrats1.cfg",
          "puzzles/congrats2.cfg", "puzzles/congrats3.cfg", "puzzles/congrats4.cfg",
          "quest/zorvy12b.cfg", "cfg/drulespuzzle.cfg", "cfg/drulesclassic.cfg",
          "cfg/druleszorvy.cfg", "cfg/scenes.cfg", "cfg/movie.cfg", "cfg/modes.cfg",
          "cfg/SpiritMap.cfg", "cfg/zorvy.cfg", "cfg/popup.cfg", "cfg/menudialog.cfg",
          "cfg/radio.cfg"}) {
        EXPECT_TRUE(fs::is_regular_file(kData / fixed)) << fixed;
    }
}

TEST_F(GameDataSet, PicturesAndSoundsNamedByTheGameAreInTheManifests)
{
    const auto pictures = ReadImageManifest();
    const auto sounds = ReadSoundManifest();
    // An empty manifest would let every check below pass, so the test stops here.
    ASSERT_FALSE(pictures.empty());
    ASSERT_FALSE(sounds.empty());
    for (const auto& [name, where] : NamedFiles()) {
        if (IsPicture(name)) {
            // The theme's dialog pictures come from the shell's own generator.
            const bool shell =
                name.rfind("images/dialog/", 0) == 0 && fs::is_regular_file(kData / name);
            // A picture passes when the manifest lists it, or when it lies under images/dialog/
            // and is already in the data folder.
            EXPECT_TRUE(pictures.count(name) == 1 || shell) << where << " = " << name;
        } else if (IsSound(name)) {
            EXPECT_EQ(sounds.count(name), 1u) << where << " = " << name;
        }
    }
    // Names the code forms itself.
    for (const char* name : {"images/mahjong.gif",
                             "images/empty_bg.png",
                             "images/blackback.png",
                             "images/mj_one_tile.png",
                             "images/MiniOneTile.png",
                             "images/HighLight.png",
                             "images/DarkLight.png",
                             "images/mj_v_line.gif",
                             "images/mj_h_line.gif",
                             "images/MiniClassic.png",
                             "images/MiniStandardTiles.png",
                             "images/MjClassicTiles_V2_Darker.jpg",
                             "images/mj_standard_tile_dark.jpg",
                             "images/MiniBackground.png",
                             "images/MiniBackgroundBright.png",
                             "images/MiniBackgroundDark.png",
                             "images/SmallFancy.png",
                             "images/Modes.png",
                             "images/modeBG.png",
                             "images/tckj9j17c57.png",
                             "images/TimerTrickClassic.png",
                             "images/TimerTrick.gif",
                             "images/TimerEnding.png",
                             "images/MiniTimerBonus.png",
                             "images/spiritmap.jpg",
                             "images/map_roll.png"}) {
        EXPECT_EQ(pictures.count(name), 1u) << name;
    }
    // Five cell pictures of each kind.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(pictures.count(Fmt("images/cell_pc_%d.jpg", n)), 1u) << n;
        EXPECT_EQ(pictures.count(Fmt("images/cell%d.jpg", n)), 1u) << n;
    }
    const int questBoards = 10;
    // One coloured map level per five quest boards: 10 / 5 = 2, so levels 1 and 2.
    for (int n = 1; n <= questBoards / 5; ++n) {
        EXPECT_EQ(pictures.count(Fmt("images/map_level%d_color.jpg", n)), 1u) << n;
    }
    // One step picture per board plus one, 11 in all, each name formatted after a literal 0.
    for (int n = 1; n <= questBoards + 1; ++n) {
        EXPECT_EQ(pictures.count(Fmt("images/map_step0%d.gif", n)), 1u) << n;
    }
    for (const char* music : {"audio/M_MenuMusic.ogg", "audio/M_MournfulMusic.ogg",
                              "audio/M_ActionMusic.ogg", "audio/M_BGMusic.ogg"}) {
        EXPECT_EQ(sounds.count(music), 1u) << music;
    }
}

// Fails until the generated pictures and sounds are in the data folder; the message lists what
// is missing or differs from the manifest.
TEST_F(GameDataSet, GeneratedPicturesAndSoundsMatchTheManifests)
{
    std::vector<std::string> missing, wrong;
    for (const auto& [name, picture] : ReadImageManifest()) {
        // Missing files are gathered, not failed one by one, so the message lists them all.
        if (!fs::is_regular_file(kData / name)) {
            missing.push_back(name);
            continue;
        }
        SDL_Surface* s = IMG_Load((kData / name).c_str());
        if (s == nullptr) {
            wrong.push_back(name + " does not load");
            continue;
        }
        // The size must match the manifest exactly and split evenly into its grid of frames.
        if (s->w != picture.width || s->h != picture.height || s->w % picture.cols != 0 ||
            s->h % picture.rows != 0) {
            wrong.push_back(name + " is " + std::to_string(s->w) + "x" + std::to_string(s->h));
        }
        if (picture.keyed) {
            SDL_LockSurface(s);
            Uint32 v = 0;
            // Copies the first pixel's BytesPerPixel bytes, which SDL_GetRGB unpacks through the
            // surface's own format.
            std::memcpy(&v, s->pixels, s->format->BytesPerPixel);
            SDL_UnlockSurface(s);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(v, s->format, &r, &g, &b);
            // A keyed picture must start with the colour 255, 0, 255 at (0,0).
            if (r != 255 || g != 0 || b != 255) {
                wrong.push_back(name + " has no key colour at (0,0)");
            }
        }
        SDL_FreeSurface(s);
    }
    for (const std::string& name : ReadSoundManifest()) {
        std::ifstream in(kData / name, std::ios::binary);
        if (!in) {
            missing.push_back(name);
            continue;
        }
        // Zeroed, so a short file compares as the wrong format rather than reading stale bytes.
        unsigned char head[64] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        if (EndsWith(name, ".wav")) {
            // Little-endian sample rate at bytes 24 to 27 and bits per sample at 34 and 35 of a
            // standard RIFF WAVE header; only 22050 Hz, 16-bit files pass.
            const int rate = head[24] | head[25] << 8 | head[26] << 16 | head[27] << 24;
            const int bits = head[34] | head[35] << 8;
            if (std::memcmp(head, "RIFF", 4) != 0 || rate != 22050 || bits != 16) {
                wrong.push_back(name + " is not 22050 Hz 16-bit WAV");
            }
        } else if (std::memcmp(head, "OggS", 4) != 0 || std::memcmp(head + 29, "vorbis", 6) != 0) {
            wrong.push_back(name + " is not Ogg Vorbis");
        }
    }
    // Both lists are reported in one run, so it shows every file to generate or redo.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing: " << Reads::Join(missing);
    EXPECT_TRUE(wrong.empty()) << Reads::Join(wrong);
}

// A scene draws a keyed picture (trans 1) through its colour key and any other with its alpha
// (trans 2): a keyed picture drawn with its alpha shows its key colour, a soft one drawn keyed
// shows as a solid slab over the scene.
TEST_F(GameDataSet, SceneLayersAreDrawnAsTheirPicturesAreMade)
{
    const auto pictures = ReadImageManifest();
    Reads r("cfg/zorvy.cfg");
    const int questBoards = 10;
    int checked = 0;
    for (int n = 0; n <= questBoards; ++n) {
        const std::string section = Fmt("puzzle%d", n);
        // A scene's pictures run up to the larger of its layer and fade counts.
        const int images = std::max(r.Int(section, "numbgimages"), r.Int(section, "numfadeimages"));
        for (int img = 1; img <= images; ++img) {
            const std::string file = r.Text(section, Fmt("img%d", img));
            const int trans = r.Int(section, Fmt("img%dtrans", img));
            const auto picture = pictures.find(file);
            // Every scene picture must be in the manifest, or the test stops because the keyed
            // flag cannot be read.
            ASSERT_NE(picture, pictures.end()) << section << " img" << img << " " << file;
            EXPECT_TRUE(trans == 1 || trans == 2) << section << " img" << img << "trans=" << trans;
            // trans 1 exactly when the manifest marks the picture as keyed.
            EXPECT_EQ(trans == 1, picture->second.keyed)
                << section << " img" << img << " " << file << " is drawn with trans=" << trans;
            ++checked;
        }
    }
    r.ExpectComplete();
    // At least 2 * 11 = 22 pictures across the eleven scenes, so an empty zorvy.cfg cannot pass.
    EXPECT_GE(checked, 2 * (questBoards + 1));
}

TEST_F(GameDataSet, LookFilesHoldEveryKeyTheGameReads)
{
    for (const Look& look : kLooks) {
        Reads r(look.file);
        ReadLook(r, look.type);
        r.ExpectComplete();
        // The file's own error count must also be zero, alongside the list of misses.
        EXPECT_EQ(r.Cfg().NumErrors(), 0) << look.file;
    }
}

// The game writes bare numbers on the progress map; what each one is says a caption inked into
// the map picture at its left. So in every look the numbers stand in one column below the
// player's name, each on clear paper with ink (its caption) left of it on its row.
TEST_F(GameDataSet, MapNumbersStandRightOfTheirInkedCaptions)
{
    SDL_Surface* map = IMG_Load((kData / "images/spiritmap.jpg").c_str());
    ASSERT_NE(map, nullptr);
    SDL_LockSurface(map);
    // Counts pixels whose red is below 150 as ink, inside a rectangle clipped to the picture; the
    // surface stays locked while it is read.
    const auto inkIn = [map](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, map->h); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, map->w); ++x) {
                Uint32 v = 0;
                std::memcpy(&v,
                            static_cast<const Uint8*>(map->pixels) + y * map->pitch +
                                x * map->format->BytesPerPixel,
                            map->format->BytesPerPixel);
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(v, map->format, &r, &g, &b);
                count += r < 150 ? 1 : 0;
            }
        }
        return count;
    };
    const char* const numbers[] = {"MapScore1", "MapScore2", "MapScore3", "MapAchieved"};
    for (const Look& look : kLooks) {
        Reads r(look.file);
        const Point name = r.Pt("MapName", "pos");
        // The first number must start at least 28 pixels below the name, and each later one at
        // least 24 below the one before. With the name at y 100, MapScore1 may start at 128, and
        // if it does, MapScore2 at 152.
        int previous = name.GetY() + 28;
        for (const char* section : numbers) {
            const Point at = r.Pt(section, "pos");
            const int size = r.Int(section, "size");
            const std::string where = std::string(look.file) + " " + section;
            // Every number shares MapScore1's x.
            EXPECT_EQ(at.GetX(), r.Pt(numbers[0], "pos").GetX()) << where;
            EXPECT_GE(at.GetY(), previous) << where << " overlaps the line above";
            previous = at.GetY() + 24;
            // A caption to the left, from the name's left edge up to the number.
            EXPECT_GE(inkIn(name.GetX(), at.GetY() + 2, at.GetX() - 4, at.GetY() + 22), 60)
                << where << " has no caption left of it";
            // Clear paper where the number (and a long name) is written.
            EXPECT_EQ(inkIn(at.GetX(), at.GetY(), at.GetX() + size, at.GetY() + 22), 0)
                << where << " is written over the drawing";
        }
        r.ExpectComplete();
    }
    SDL_UnlockSurface(map);
    SDL_FreeSurface(map);
}

TEST_F(GameDataSet, PuzzleSetsDescribeEveryBoardTheySelect)
{
    std::set<int> sets;
    for (const Look& look : kLooks) {
        ConfigFile lookCfg((kData / look.file).string(), false, true, false);
        const int set = ConfigFile::AsInt(lookCfg.Value("game", "puzzles", 0.0, true));
        // insert returns false in .second for a set number already taken by another look.
        EXPECT_TRUE(sets.insert(set).second) << "each look has its own puzzle set";
        Reads r(Fmt("cfg/puzzles%d.cfg", set));
        const int max = r.Int("puzzles", "max");
        // sanity must read 0 in every shipped set.
        EXPECT_EQ(r.Int("puzzles", "sanity"), 0);
        r.Int("puzzles", "showExtra");
        ASSERT_GE(max, 0);
        // No keys under puzzle<max+1>, so max cannot stop short of the last described board.
        EXPECT_TRUE(r.Cfg().GetKeysInSection(Fmt("puzzle%d", max + 1)).empty())
            << "max is the last board";
        if (look.type == 2) {
            EXPECT_EQ(max + 1, 10) << "the quest has ten boards";
        } else {
            // Two pages of eight on the chooser, none with empty cells.
            EXPECT_EQ(max + 1, 16) << Fmt("cfg/puzzles%d.cfg", set);
        }
        for (int n = 0; n <= max; ++n) {
            const std::string section = Fmt("puzzle%d", n);
            // Keys every board must have, read only for presence.
            for (const char* key :
                 {"layout", "undos", "tileset", "difficulty", "matches", "time", "speed", "double",
                  "triple", "skipbrick", "half", "justTwo", "usevortex", "numbers", "harder",
                  "easy", "seedMeFeeMore", "solvable"}) {
                r.Text(section, key);
            }
            const int tileset = r.Int(section, "tileset");
            // Tile sets are numbered 0 to 2.
            EXPECT_TRUE(tileset >= 0 && tileset <= 2) << section;
            EXPECT_GT(r.Int(section, "time"), 0) << section;
            if (look.type == 1) {
                r.Text(section, "help");
            }
            // popuppos must be present, because Pt records a miss. An x of -1 marks a board
            // without a popup, and any other x needs popupname and popuptiles.
            if (r.Pt(section, "popuppos").GetX() != -1) {
                r.Text(section, "popupname");
                r.Pt(section, "popuptiles");
            }
        }
        // The selection screen: page layouts, one title per page, and its buttons.
        const int boards = max + 1;
        for (const auto& [section, perPage] :
             {std::pair<std::string, int>{"replay8", 8}, {"replay5", 5}}) {
            for (const char* key : {"pos", "space", "nameplate", "start", "size"}) {
                r.Pt(section, key);
            }
            r.Text(section, "skin");
            // The quest uses only the five-per-page layout; the other looks use both.
            const bool used = look.type == 2 ? perPage == 5 : true;
            // Page counts: 16 boards at 8 per page give (16+7)/8 = 2 groups, a non-quest replay5
            // has a single group, and the quest's 10 boards at 5 per page give 2.
            const int pages = perPage == 8 || look.type == 2 ? (boards + perPage - 1) / perPage : 1;
            for (int page = 1; used && page <= pages; ++page) {
                r.Text(section, Fmt("group%d", page));
            }
        }
        // The chooser's buttons each need a picture.
        for (const char* section : {"left", "right", "play", "movie", "cancel", "levelplate"}) {
            r.Text(section, "img");
        }
        r.ExpectComplete();
        EXPECT_EQ(r.Cfg().NumErrors(), 0) << Fmt("cfg/puzzles%d.cfg", set);
    }
}

TEST_F(GameDataSet, ScenesModesMapAndQuestScenesHoldEveryKeyTheGameReads)
{
    const int questBoards = 10;
    // Titled texts: "title" and "text1" .. "text<lines>" of each numbered section.
    auto readTexts = [](Reads& r, const char* pattern, int first, int last, int lines) {
        for (int n = first; n <= last; ++n) {
            r.Text(Fmt(pattern, n), "title");
            for (int k = 1; k <= lines; ++k) {
                r.Text(Fmt(pattern, n), Fmt("text%d", k));
            }
        }
        r.ExpectComplete();
    };
    {
        Reads r("cfg/scenes.cfg");
        readTexts(r, "scene%d", 1, 5, 4);
    }
    {
        Reads r("cfg/movie.cfg");
        for (int n = 1; n <= 5; ++n) {
            const int start = r.Int(Fmt("scene%d", n), "start");
            // Each movie must start at a board index from 0 to 9.
            EXPECT_TRUE(start >= 0 && start < questBoards)
                << "movie " << n << " starts at board " << start;
        }
        readTexts(r, "scene%d", 1, 5, 4);
    }
    {
        Reads r("cfg/modes.cfg");
        // Sections mode-1 to mode4, six in all, each with five text lines.
        readTexts(r, "mode%d", -1, 4, 5);
    }
    {
        Reads r("cfg/SpiritMap.cfg");
        // Two map positions and eleven step positions, the same counts as the map pictures
        // required in PicturesAndSoundsNamedByTheGameAreInTheManifests.
        for (int n = 1; n <= questBoards / 5; ++n) {
            r.Pt("map", Fmt("pos%d", n));
        }
        for (int n = 1; n <= questBoards + 1; ++n) {
            r.Pt("map_steps", Fmt("pos%d", n));
        }
        r.ExpectComplete();
        EXPECT_EQ(r.Cfg().NumErrors(), 0);
    }
    {
        // One scene per quest board and the opening scene: what the background, the fade series
        // and the sprites read.
        Reads r("cfg/zorvy.cfg");
        for (int n = 0; n <= questBoards; ++n) {
            const std::string section = Fmt("puzzle%d", n);
            r.Text(section, "bg");
            const std::string animation = r.Text(section, "animation");
            // animation is either "none" or a file present in the data folder.
            EXPECT_TRUE(animation == "none" || fs::is_regular_file(kData / animation))
                << section << " " << animation;
            const int layers = r.Int(section, "numbgimages");
            const int fades = r.Int(section, "numfadeimages");
            r.Int(section, "reverse");
            r.Int(section, "reversefade");
            const int duringFade = r.Int(section, "numbgimagesduringfade");
            EXPECT_GT(fades, 0) << section << " has no fade series";
            // The layers shown during the fade must number from 0 to one fewer than all layers.
            EXPECT_TRUE(duringFade >= 0 && duringFade < layers) << section;
            // Per-picture keys for every index up to the larger of the two counts.
            for (int img = 1; img <= std::max(layers, fades); ++img) {
                r.Int(section, Fmt("dontadd%d", img));
                r.Text(section, Fmt("img%d", img));
                r.Pt(section, Fmt("pos%d", img));
                for (const char* suffix : {"trans", "frames", "mirror", "scale", "pri"}) {
                    r.Text(section, Fmt("img%d", img) + suffix);
                }
            }
            // Every fade step reads five timing or visibility keys.
            for (int step = 1; step <= fades; ++step) {
                for (const char* key :
                     {"fadein%d", "fadeout%d", "hide%d", "show%d", "fadepause%d"}) {
                    r.Int(section, Fmt(key, step));
                }
            }
        }
        r.ExpectComplete();
        EXPECT_EQ(r.Cfg().NumErrors(), 0);
    }
}

TEST_F(GameDataSet, CutScenesAndTheClosingAnimationAreCompleteDescriptions)
{
    std::vector<std::string> files;
    for (const std::string& rel : GameTextFiles()) {
        if (rel.rfind("quest/", 0) == 0) {
            files.push_back(rel);
        }
    }
    // Fewer files would mean a quest board without its scene.
    ASSERT_GE(files.size(), 12u) << "one cut-scene per quest board, the opening and the closing";
    for (const std::string& rel : files) {
        Reads r(rel);
        // A missing key reads as empty here and is recorded as a miss; a literal "0" fails.
        EXPECT_NE(r.Text("main", "background"), "0") << rel;
        EXPECT_GT(r.Int("main", "seconds"), 0) << rel;
        EXPECT_GT(r.Int("main", "framemillis"), 0) << rel;
        r.Int("main", "bgoffset");
        r.Colour("main", "bgcolor");
        for (const char* key : {"pos", "shadow"}) {
            r.Pt("subtitle", key);
        }
        r.Colour("subtitle", "col");
        r.Colour("subtitle", "shadowcol");
        for (const char* key : {"justify", "width", "font", "fontstyle", "fontsize"}) {
            r.Text("subtitle", key);
        }
        // Sprites anim0 to anim<num-1>, each needing 18 keys.
        const int num = r.Int("animations", "num");
        for (int a = 0; a < num; ++a) {
            for (const char* suffix :
                 {"img", "frames", "pos", "shadow", "pri", "loops", "speed", "begindelay",
                  "loopdelay", "transparency", "alpha", "visible", "smooth", "scale", "rotation",
                  "rotmillis", "sequence", "mirror"}) {
                r.Text("animations", Fmt("anim%d", a) + suffix);
            }
        }
        // Keyframes address sprites that exist.
        for (const std::string& section : r.Cfg().GetSectionsThatStartWith("frame")) {
            // The number after a dash is the sprite, so a section such as "frame1-3" addresses
            // sprite 3; without a dash it addresses sprite 0. Either way it must be below num.
            const auto dash = section.find('-');
            const int sprite =
                dash == std::string::npos ? 0 : std::atoi(section.c_str() + dash + 1);
            EXPECT_LT(sprite, num) << rel << " [" << section << "]";
        }
        r.ExpectComplete();
        EXPECT_EQ(r.Cfg().NumErrors(), 0) << rel;
    }
}

TEST_F(GameDataSet, RulesDescriptionsHoldEveryPage)
{
    for (const char* rel :
         {"cfg/drulespuzzle.cfg", "cfg/drulesclassic.cfg", "cfg/druleszorvy.cfg"}) {
        // The skin is loaded for each file and passed as its parent.
        ConfigFile skin((kData / "cfg/skin.cfg").string(), false, true, false);
        Reads r(rel, &skin);
        const int pages = r.Int("background", "pages");
        // A rules dialog needs at least two pages.
        EXPECT_GE(pages, 2) << rel;
        r.Text("background", "rulesimgs");
        r.Pt("background", "rulesimgspos");
        for (const char* button : {"donebutton", "nextbutton", "prevbutton"}) {
            r.Text(button, "img");
            r.Pt(button, "pos");
        }
        for (const char* block : {"title", "text"}) {
            for (const char* key :
                 {"font", "fontsize", "fontstyle", "justify", "textshadowdepth"}) {
                r.Text(block, key);
            }
            r.Colour(block, "col");
            r.Colour(block, "textshadowcol");
            r.Pt(block, "pos");
        }
        r.Text("title", "width");
        r.Pt("text", "dim");
        // Pages 0 through pages, so pages + 1 sections each need a non-empty title and rule.
        for (int page = 0; page <= pages; ++page) {
            EXPECT_NE(r.Text(Fmt("page%d", page), "title"), "") << rel << " page " << page;
            EXPECT_NE(r.Text(Fmt("page%d", page), "rule"), "") << rel << " page " << page;
        }
        // The dialog section must name its controls.
        EXPECT_NE(r.Text("dialog", "controls"), "") << rel;
        r.ExpectComplete();
    }
}

// A dialog section the game opens: it has "controls", every entry of that list names a control
// section with a "type" (its own or the theme's), and it offers the items the game acts on.
struct DialogCheck
{
    const char* file;
    std::vector<std::string> sections;
    std::set<int> items; // button ids the dialog must offer
    // Whether the dialog must hold a radioset with id 2 and a text1 entry.
    bool radioGroup2;
};

TEST_F(GameDataSet, EveryDialogTheGameOpensHasControlsAndItsItems)
{
    // Popup sections the game opens by fixed name; boards add their own below.
    std::vector<std::string> popups = {"mainmenuprompt",
                                       "mainmenudeath",
                                       "mainmenuwarning",
                                       "quitprompt",
                                       "quitdeath",
                                       "quitwarning",
                                       "replayboard",
                                       "movieboard",
                                       "nzmenuconfirmation",
                                       "nzquitconfirmation",
                                       "nzchooseboardconfirmation",
                                       "youwinnewboard",
                                       "timesup",
                                       "scramblespeedwarning",
                                       "zorvylose",
                                       "offerlife",
                                       "paused",
                                       "restartconfirmation",
                                       "YinYangOk",
                                       "BonusMessage",
                                       "BricksBlock",
                                       "FireCracker",
                                       "Down",
                                       "Up",
                                       "Clone",
                                       "Typhoon",
                                       "Swap",
                                       "Magic",
                                       "Magnet"};
    for (const Look& look : kLooks) {
        ConfigFile lookCfg((kData / look.file).string(), false, true, false);
        ConfigFile set((kData / Fmt("cfg/puzzles%d.cfg",
                                    ConfigFile::AsInt(lookCfg.Value("game", "puzzles", 0.0, true))))
                           .string(),
                       false, true, false);
        const int max = ConfigFile::AsInt(set.Value("puzzles", "max", 0.0, true));
        for (int n = 0; n <= max; ++n) {
            // popuppos defaults to (-1,-1), so a board without the key adds nothing.
            const Point pos = set.ValueAsPoint(Fmt("puzzle%d", n), "popuppos", Point(-1, -1));
            if (pos.GetX() != -1) {
                // Each board with a popup adds its popupname to the popup.cfg sections checked.
                popups.push_back(set.Value(Fmt("puzzle%d", n), "popupname", "0", true));
            }
        }
    }
    // popup.cfg dialogs must offer button 1, the two menu dialogs buttons 1 to 3 and 5 to 8, and
    // the three radio dialogs button 107 and radio group 2.
    const std::vector<DialogCheck> checks = {
        {"cfg/popup.cfg", popups, {1}, false},
        {"cfg/menudialog.cfg",
         {"zorvymenudialog", "puzzlemenudialog"},
         {1, 2, 3, 5, 6, 7, 8},
         false},
        {"cfg/radio.cfg", {"nzvnomoves", "zvnomoves", "zvnomoveszero"}, {107}, true},
    };
    ConfigFile skin((kData / "cfg/skin.cfg").string(), false, true, false);
    for (const DialogCheck& check : checks) {
        // Built with the skin as parent, matching the struct's rule that a control section may be
        // the theme's.
        ConfigFile cfg((kData / check.file).string(), &skin, false, true, false);
        for (const std::string& section : check.sections) {
            const std::string controls = cfg.Value(section, "controls", "missing", true);
            // A dialog without controls stops the test, since everything after it reads through
            // that value.
            ASSERT_NE(controls, "missing") << check.file << " [" << section << "]";
            const auto entries = cfg.GetKeysInSection(controls);
            EXPECT_FALSE(entries.empty())
                << check.file << " [" << section << "] controls=" << controls;
            std::set<int> ids;
            bool background = false, radio = false;
            for (const std::string& entry : entries) {
                // Each key of the controls section holds the name of a control section.
                const std::string control = cfg.Value(controls, entry, "", true);
                const std::string type = cfg.Value(control, "type", "0", true);
                EXPECT_NE(type, "0")
                    << check.file << " [" << controls << "] names " << control << " without a type";
                // Each dialog needs at least one background control.
                background = background || type == "background";
                if (type == "button") {
                    // Button ids are gathered to compare with the items the dialog must offer.
                    ids.insert(ConfigFile::AsInt(cfg.Value(control, "id", 0.0, true)));
                    const std::string img = cfg.Value(control, "img", "", true);
                    EXPECT_FALSE(img.empty()) << control;
                }
                if (type == "radioset") {
                    // A radioset counts when its id is 2 and it has a text1 entry; "_end_" is only
                    // the default that shows the entry is absent.
                    radio = ConfigFile::AsInt(cfg.Value(control, "id", 0.0, true)) == 2 &&
                            cfg.Value(control, "text1", "_end_", true).operator std::string() !=
                                "_end_";
                }
            }
            EXPECT_TRUE(background) << check.file << " [" << section << "] has no background";
            for (int item : check.items) {
                EXPECT_EQ(ids.count(item), 1u)
                    << check.file << " [" << section << "] offers no item " << item;
            }
            if (check.radioGroup2) {
                EXPECT_TRUE(radio) << check.file << " [" << section << "] has no radio group 2";
            }
        }
    }
}

TEST_F(GameDataSet, EveryBoardOfEverySetParsesFitsAndDeals)
{
    std::set<std::string> shapes;
    for (const Look& look : kLooks) {
        LookBounds bounds{};
        const auto boards = BoardsOf(look, &bounds);
        for (const BoardEntry& board : boards) {
            // Each fault is reported on its own, with the layout, the set and the board number.
            for (const std::string& fault : CheckBoard(board, bounds)) {
                ADD_FAILURE() << board.layout << " (" << board.set << " puzzle" << board.number
                              << "): " << fault;
            }
            Layout layout;
            ReadLayout(kData / board.layout, layout);
            if (look.type == 0) {
                // Classic boards must have 144 layout tiles, counted before any doubling.
                EXPECT_EQ(layout.tiles.size(), 144u) << board.layout;
            }
            EXPECT_NE(layout.title, "Layout Title Missing") << board.layout;
        }
    }
}

TEST_F(GameDataSet, TestBoardsDealAndCongratulationsShowPresetFacesOnly)
{
    const LookBounds bounds = BoundsOf("cfg/mjclassic.cfg");
    for (const char* rel : {"puzzles/test.cfg", "puzzles/quilvarnoth1.cfg"}) {
        // Checked as two-match, single, non-quest boards within the classic look's bounds.
        for (const std::string& fault : CheckBoard({"", 1, rel, 2, false, false}, bounds)) {
            ADD_FAILURE() << rel << ": " << fault;
        }
    }
    // The congratulation layouts show preset faces only, so they are placed and bounds-checked but
    // not dealt.
    for (int n = 1; n <= 4; ++n) {
        const std::string rel = Fmt("puzzles/congrats%d.cfg", n);
        Layout layout;
        ASSERT_TRUE(ReadLayout(kData / rel, layout)) << rel;
        ASSERT_FALSE(layout.tiles.empty()) << rel;
        const Board board = Place(layout, false);
        EXPECT_EQ(board.problem, "") << rel;
        for (const Tile& t : board.tiles) {
            EXPECT_TRUE(t.code >= 0 && t.code < 42)
                << rel << ": only preset faces, found " << t.code;
            EXPECT_TRUE(t.i + 1 < bounds.columns && t.j + 1 < bounds.rows &&
                        t.level < bounds.layers)
                << rel;
        }
    }
}

// The placement rules catch the layouts that deal boards that cannot be cleared.
TEST_F(GameDataSet, PlacementRulesRefuseUnclearableLayouts)
{
    struct Case
    {
        const char* what;
        std::vector<Tile> tiles;
        int match;
        const char* fault; // a word of the expected fault
    };
    // The base board: 36 tiles to deal on level 1, in three rows of twelve at i = 0, 2, ..., 22
    // and j = 0, 2, 4. The count is in the supported sizes, and the board deals.
    std::vector<Tile> row;
    for (int n = 0; n < 36; ++n) {
        row.push_back({2 * (n % 12), 2 * (n / 12), 1, kDeal});
    }
    // A copy of the base rows with extra tiles appended.
    auto with = [&](std::vector<Tile> extra) {
        std::vector<Tile> out = row;
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    };
    // The row's tiles at `at` become the Yin-Yang pair, under tiles to deal at `over` on the layer
    // above; the tiles at `drop` go to keep the count.
    using Places = std::vector<std::pair<int, int>>;
    auto yinYangAt = [&](Places at, Places over, Places drop) {
        std::vector<Tile> out;
        for (Tile t : row) {
            const auto place = std::make_pair(t.i, t.j);
            if (std::count(drop.begin(), drop.end(), place) == 0) {
                t.code = std::count(at.begin(), at.end(), place) != 0 ? kYinYang : t.code;
                out.push_back(t);
            }
        }
        for (const auto& [i, j] : over) {
            // The covering tiles go on level 2, directly over row tiles.
            out.push_back({i, j, 2, kDeal});
        }
        return out;
    };
    // Each case gives one word of the fault it must raise, or nullptr for a layout that passes
    // every rule and deals. In "a tall stack", two stacked tiles to deal are an even count under
    // 36, but only the top one is ever free, so no pair forms and every seed stays stuck.
    const std::vector<Case> cases = {
        {"a board that deals", row, 2, nullptr},
        {"an odd count", with({{0, 10, 1, kDeal}}), 2, "tiles to deal"},
        {"Up on a tile to deal", with({{0, 0, 2, 47}}), 2, "stands on"},
        {"a preset face beside a tile to deal", with({{24, 0, 1, 27}, {30, 0, 1, 27}}), 2,
         "beside"},
        {"half a preset pair", with({{30, 8, 1, 27}}), 2, "whole group"},
        {"a brick without a fuse", with({{0, 0, 2, kBrick}}), 2, "fuses to burn"},
        {"a fuse without a brick", with({{30, 8, 1, kFuse}}), 2, "bricks for them"},
        {"a fuse beside its brick", with({{30, 8, 1, kFuse}, {10, 2, 2, kBrick}}), 2, nullptr},
        {"a magnet on a triple board", with({{30, 8, 1, kMagnet}}), 3, "triple"},
        {"a deep magnet beside open tiles", with({{24, 0, 1, kDeep}}), 2, "deep magnet"},
        {"a tall stack the deal cannot take", {{0, 0, 1, kDeal}, {0, 0, 2, kDeal}}, 2, "stuck"},
        {"a Yin-Yang pair earned in the middle of the board",
         yinYangAt({{10, 2}, {12, 2}}, {{8, 2}, {10, 2}, {12, 2}, {14, 2}}, {{0, 0}, {2, 0}}), 2,
         nullptr},
        {"a Yin-Yang pair beside the board", with({{30, 8, 1, kYinYang}, {34, 8, 1, kYinYang}}), 2,
         "free at the deal"},
        {"a Yin-Yang pair at the ends of two rows",
         yinYangAt({{22, 0}, {22, 4}}, {{22, 0}, {22, 4}}, {}), 2, "under an eighth"},
        // In rows of twelve: three tiles leave on the left of the first, two or one on the right
        // of the second, of the 36.
        {"a Yin-Yang pair earned after five tiles of 36", yinYangAt({{6, 0}, {18, 2}}, {}, {}), 2,
         nullptr},
        {"a Yin-Yang pair earned after four tiles of 36", yinYangAt({{6, 0}, {20, 2}}, {}, {}), 2,
         "under an eighth"},
    };
    // Quarter-cell bounds of a look with max_i 21, max_j 11 and max_k 10, with the classic tile
    // size; the base rows end at column 23, well inside 42.
    const LookBounds bounds{42, 22, 10, 40, 50, 8};
    // fs::path's operator/ keeps an absolute right side as it is, so kData / scratch inside
    // CheckBoard is the scratch file itself; the file is rewritten for each case.
    const fs::path scratch = fs::current_path() / "layout.cfg";
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, which flushes the file before CheckBoard reads
            // it.
            std::ofstream out(scratch);
            out << "L=" << c.what << "\n";
            for (const Tile& t : c.tiles) {
                // The inverse of ReadLayout: a tile to deal is written as its bare level, any
                // other as (code + 1) * 100 + level, so a brick (45) on level 2 becomes 4602.
                out << "v=" << (t.code == kDeal ? t.level : (t.code + 1) * 100 + t.level)
                    << "\np=" << t.i << "," << t.j << "\n";
            }
        }
        // The check reads layouts from the data folder; give it the scratch file by its full path.
        const auto faults = CheckBoard({"", 1, scratch.string(), c.match, false, false}, bounds);
        // A passing case must raise no fault at all; a failing one only needs some fault
        // containing its word, so other faults alongside it do not matter.
        if (c.fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << c.what << ": " << Reads::Join(faults);
        } else {
            EXPECT_TRUE(std::any_of(
                faults.begin(), faults.end(),
                [&](const std::string& f) { return f.find(c.fault) != std::string::npos; }))
                << c.what << ": " << Reads::Join(faults);
        }
    }
}
