// MjClassic: tile sprites, tile sets, selection reset and tile looks.
#include "framework/core/Color.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/screen/MjClassic.h"
#include "mahjong/screen/MjClassicConfig.h"

namespace {

// Drop shadows are drawn at half opacity: 128 of 255.
constexpr int kShadowAlpha = 128;

// The board's tile sprites.
class TileSpriteFactory final : public MjTileFactory
{
public:
    // The face is the sheet's frame at faceCol and faceRow. Position, priority, order and grid
    // cell i, j, k go to the tile as given.
    MjGridTile* MakeTile(MjTileListener* listener, Cast* cast, ImageResource* sheet, int faceCol,
                         int faceRow, int x, int y, int priority, int order, int i, int j,
                         int k) override
    {
        Image face(sheet, faceCol, faceRow, 0);
        return new MjTile(listener, cast, &face, x, y, priority, order, 0, 0, i, j, k);
    }
};

} // namespace

MjTileFactory* MjClassic::TileFactory()
{
    // A single function-local factory serves every board and every MjClassic. SetupBoard hands its
    // pointer to each new layout, and a static outlives them all.
    static TileSpriteFactory factory;
    return &factory;
}

ImageResource* MjClassic::SpecialSheet(int type) const
{
    // Special types map to sheet slots from 0. With type = kFirstSpecialType + 1 the index is 1.
    // Any type below the first special one, or past the last, gives nullptr.
    const int index = type - MjTileTypes::kFirstSpecialType;
    return index >= 0 && index < MjTileTypes::kSpecialTypes ? _specialSheets[index].get() : nullptr;
}

MjTile* MjClassic::AddTile(int i, int j, int k, int value, int faceCol, int faceRow)
{
    if (_layout == nullptr) {
        return nullptr;
    }
    // The value is the start mode from CreateTileSprites. Tiles are placed off screen only when no
    // saved board is being resumed and the start mode is nonzero.
    const bool offscreen = Shared().savedBoard == -1 && value != 0;
    auto* tile =
        static_cast<MjTile*>(_layout->AddImage(this, _cast, faceCol, faceRow, i, j, k, offscreen));
    if (tile == nullptr) {
        return nullptr;
    }
    const int face = MjTileTypes::FaceAt(faceCol, faceRow);
    const int type = MjTileTypes::TypeOfFace(face);
    tile->SetFace(face);
    tile->SetType(type);

    const MjTileSet& set = _tileSets[_tileSetIndex];
    // Gold and jade Yin-Yang faces take the overlay sheet of their face, every other tile that of
    // its type. The overlay is attached only to special types whose own type sheet exists too.
    const bool ownLook =
        face == MjTileTypes::kGoldYinYangType || face == MjTileTypes::kJadeYinYangType;
    ImageResource* overlay = SpecialSheet(ownLook ? face : type);
    if (type >= MjTileTypes::kFirstSpecialType && SpecialSheet(type) != nullptr &&
        overlay != nullptr) {
        const std::string section = "special" + std::to_string(type);
        // Each special type reads section "special" plus its number. The 1-based "from" is passed
        // 0-based, and the last argument is 0 only for the Yin-Yang type.
        const int size = ConfigInt(_config, section, "size", 0);
        const int from = ConfigInt(_config, section, "from", 1);
        const int time = ConfigInt(_config, section, "time", 120);
        tile->SetOverlay(new Image(overlay, 0, 0, 0), from - 1, size - 2, time, set.posX, set.posY,
                         type == MjTileTypes::kYinYangType ? 0 : 1);
    }
    tile->UseTransparency(true);
    // The shadow falls set.shadow pixels left and down, in black at kShadowAlpha.
    tile->SetDropShadow(-set.shadow, set.shadow, Color(0, 0, 0, 255), kShadowAlpha);
    // While faces are hidden, invisible mode makes every tile but the Yin-Yang fully transparent.
    // Any other mode takes its look from RestoreTileLook.
    if (Shared().faceHiding != 0) {
        if (_playMode == MjPlayMode::kInvisible) {
            if (type != MjTileTypes::kYinYangType) {
                tile->SetAlpha(0);
            }
        } else {
            RestoreTileLook(tile);
        }
    }
    return tile;
}

void MjClassic::ForEachOriginCell(
    const std::function<void(int i, int j, int k, MjCell& cell)>& visit)
{
    if (_layout == nullptr) {
        return;
    }
    // A listed index whose cell is no longer an origin is skipped.
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        MjCell& cell = _layout->Cell(i, j, k);
        if (cell.state == MjCell::kOrigin) {
            visit(i, j, k, cell);
        }
    }
}

void MjClassic::CreateTileSprites(int startMode)
{
    // The count takes every origin cell, including one whose AddTile returns nullptr.
    _tileSpriteCount = 0;
    ForEachOriginCell([this, startMode](int i, int j, int k, MjCell& cell) {
        ++_tileSpriteCount;
        AddTile(i, j, k, startMode, cell.faceCol, cell.faceRow);
    });
}

void MjClassic::LoadTileSet(int n)
{
    if (n < 0 || n >= kTileSets) {
        return;
    }
    MjTileSet& set = _tileSets[n];
    // The separate face sheet is dropped here; FaceSheet rebuilds it on its next call.
    set.faceSheet.reset();
    if (set.sheet == nullptr || _oneTileImage == nullptr) {
        return;
    }
    // The faces live on in the whole tiles; their own sheet goes once they are drawn there.
    ImageResource faces(set.img, MjTileTypes::kSheetColumns, MjTileSet::kRows, nullptr);
    Image face(&faces, 0, 0, 0);
    // Each cell first gets the blank whole tile at its corner, then the face at the set's offset.
    // In the other order the blank would cover the face.
    for (int c = 0; c < MjTileTypes::kSheetColumns; ++c) {
        for (int r = 0; r < MjTileSet::kRows; ++r) {
            set.sheet->CopyIntoGrid(c, r, _oneTileImage.get(), 0, 0);
            face.SetFrame(c, r);
            set.sheet->CopyIntoGrid(c, r, &face, set.posX, set.posY);
        }
    }
}

ImageResource* MjClassic::FaceSheet(int n)
{
    if (n < 0 || n >= kTileSets) {
        return nullptr;
    }
    MjTileSet& set = _tileSets[n];
    // Built on first use and kept until LoadTileSet resets it.
    if (set.faceSheet == nullptr) {
        set.faceSheet = std::make_unique<ImageResource>(set.img, MjTileTypes::kSheetColumns,
                                                        MjTileSet::kRows, nullptr);
    }
    return set.faceSheet.get();
}

void MjClassic::ClearSelection(bool resetPowers)
{
    PlayCue("stop", kCueStop);
    for (MjTile*& tile : _selected) {
        if (tile == nullptr) {
            continue;
        }
        tile->ResetFrame();
        // Outside a quest a selected Yin-Yang keeps its state. Other special tiles return to idle
        // only when resetPowers is set, as SetupBoard asks.
        const bool questlessYinYang = tile->GetType() == MjTileTypes::kYinYangType && !_quest;
        if (tile->GetType() >= MjTileTypes::kFirstSpecialType && resetPowers && !questlessYinYang) {
            tile->ChangeState(MjTile::kIdle);
        }
        if (Shared().faceHiding != 0) {
            RestoreTileLook(tile);
        }
        tile = nullptr;
    }
    // Zeroed even when no tile was selected.
    _selectedCount = 0;
}

void MjClassic::RestoreTileLook(MjTile* tile)
{
    if (tile == nullptr || !tile->IsActive()) {
        return;
    }
    const bool hiding = Shared().faceHiding != 0;
    // In kFacesOnPick the face is always hidden again. kFreeFaces hides it only while hiding is on
    // and the face is not shown. kInvisible fades the tile away, and kScrambling makes it opaque
    // while hiding. Other modes change nothing.
    switch (_playMode) {
    case MjPlayMode::kFacesOnPick:
        tile->HideFace();
        break;
    case MjPlayMode::kFreeFaces:
        if (hiding && !tile->IsFaceShown()) {
            tile->HideFace();
        }
        break;
    case MjPlayMode::kInvisible:
        tile->ChangeState(MjTile::kFadeAway);
        break;
    case MjPlayMode::kScrambling:
        if (hiding) {
            tile->ChangeState(MjTile::kSpecialOpaque);
        }
        break;
    default:
        break;
    }
}

void MjClassic::ClearSequenceEnd()
{
    // The replay run's end flag is cleared only during a replay; the arrival is skipped either
    // way.
    if (_replayRun != 0) {
        _replayRunEnd = 0;
    }
    _skipArrival = 1;
}

void MjClassic::LeaveGame()
{
    // Leaving hands nothing over: the game script ends the game later and releases the screen.
}
