/*
 * Reads a board look file once, in the constructor, into public fields that the board screen
 * reads: button positions and images, tile sizes, the grid's bounds and the points popup's look.
 * The helpers Int, Text and At wrap ConfigFile lookups so that a missing key gives 0, the text "0"
 * or (0, 0). ReadGridSize keeps the grid within what MjLayout can number. The popup look and its
 * font are made with new here and freed in the destructor.
 */
#include "mahjong/screen/MjClassicConfig.h"

#include "framework/media/Font.h"
#include "mahjong/board/MjLayout.h"

#include <algorithm>

MjClassicConfig::MjClassicConfig(const std::string& fileName)
    : ConfigFile(fileName, nullptr, false, false, false)
{
    SetName("MjClassicConfig");
    DebugVar(1, "Constructor");

    _type = static_cast<MjGameType>(Int("game", "type"));
    // Unlike Int, this lookup passes a numeric default of 0.0, so a missing key also gives 0.
    _puzzles = AsInt(Value("game", "puzzles", 0.0, true));
    // Four background images, keys img0 to img3.
    for (int n = 0; n < 4; ++n) {
        _bgImg[n] = Text("bg", "img" + std::to_string(n));
    }
    _boardPos = At("board", "pos");
    ReadGridSize();
    _menuPos = At("b_menu", "pos");
    _menuImg = Text("b_menu", "img");
    _newGamePos = At("b_new_game", "pos");
    _newGameImg = Text("b_new_game", "img");
    _replayPos = At("b_replay", "pos");
    _replayImg = Text("b_replay", "img");
    _undoPos = At("b_undo", "pos");
    _undoImg = Text("b_undo", "img");
    _undoTilesPos = At("UndoTiles", "pos");
    _undoTilesSpace = Int("UndoTiles", "space");
    _hintPos = At("b_hint", "pos");
    _hintImg = Text("b_hint", "img");
    _pausePos = At("b_pause", "pos");
    _pauseImg = Text("b_pause", "img");
    _thirdPos = At("third", "pos");
    _thirdImg = Text("third", "img");
    _tileW = Int("tiles", "w");
    _tileH = Int("tiles", "h");
    _tileBorder = Int("tiles", "border");
    _topImg = Text("top", "img");
    _bottomImg = Text("bottom", "img");
    _shadowW = Int("shadow", "w");

    // The popup's shadow copies _shadowW, so the shadow width must be read before this point.
    _popupPoints = new MjPopupPointsLook();
    _popupPoints->_shadow = _shadowW;
    _popupPoints->_color = ValueAsColor("popuppoints", "col", Color(0, 0, 0, 255));
    _popupPoints->_width = Int("popuppoints", "width");
    _popupPoints->_justify = Int("popuppoints", "justify");
    _popupPoints->_time = Int("popuppoints", "time");
    const std::string font = Text("popuppoints", "font");
    const int style = Int("popuppoints", "fontstyle");
    const int size = Int("popuppoints", "fontsize");
    // The font is read as name, style and size, but the Font constructor takes name, size, style.
    _popupPoints->_font = new Font(font, size, style);
}

MjClassicConfig::~MjClassicConfig()
{
    DebugVar(1, "Destructor");
    // The font is freed first, because its only pointer lives inside the look being deleted next.
    delete _popupPoints->_font;
    delete _popupPoints;
}

void MjClassicConfig::ReadGridSize()
{
    // The grid counts half-tile steps across and down: the look counts whole tiles.
    _maxI = Bounded("max_i", MjLayout::kMaxI / 2);
    // As with I, the bound is half of MjLayout's count of half-tile steps.
    _maxJ = Bounded("max_j", MjLayout::kMaxJ / 2);
    // The grid's drawing order has room for so many cells in all: the layers give way.
    const int layersThatFit =
        _maxI > 0 && _maxJ > 0 ? MjLayout::kOrderRecords / (4 * _maxI * _maxJ) : MjLayout::kMaxK;
    // Each whole-tile square spans 2 by 2 half-tile cells, so one layer takes 4 * maxI * maxJ
    // records. For example, 10 by 8 takes 320 per layer, and 3200 records would fit 10 layers. A
    // zero size skips the division, which would divide by zero, and uses kMaxK instead.
    _maxK = Bounded("max_k", std::min(MjLayout::kMaxK, layersThatFit));
}

int MjClassicConfig::Bounded(const char* key, int most)
{
    // A missing key gives 0, which leaves the grid empty; GridHoldsATile reports that case.
    return BoundedValue("board", key, 0.0, 0, most, RangeNote::kWithRange);
}

bool MjClassicConfig::GridHoldsATile() const
{
    return _maxI > 0 && _maxJ > 0 && _maxK > 0;
}

int MjClassicConfig::Int(const std::string& section, const std::string& key)
{
    // A missing key gives the text "0", which AsInt turns into 0.
    return AsInt(Value(section, key, std::string("0"), true));
}

std::string MjClassicConfig::Text(const std::string& section, const std::string& key)
{
    return Value(section, key, std::string("0"), true);
}

Point MjClassicConfig::At(const std::string& section, const std::string& key)
{
    // A missing or unreadable point gives (0, 0).
    return ValueAsPoint(section, key, Point(0, 0));
}
