// MjClassic: construction, teardown, the frame sprites and the puzzle-set check.
#include "mahjong/screen/MjClassic.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/File.h"
#include "framework/core/Framework.h"
#include "framework/core/MultiType.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/media/Music.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "framework/stage/CastMemberImage.h"
#include "mahjong/board/MjDeal.h"
#include "mahjong/board/MjGameType.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjMoves.h"
#include "mahjong/board/MjTextLabel.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/scene/MjGameHost.h"
#include "mahjong/scene/ZorvyAnimation.h"
#include "mahjong/screen/MjClassicConfig.h"

#include <algorithm>

namespace {

// One file for each music slot, in slot order.
const char* const kMusicFiles[MjClassic::kMusics] = {
    "audio/M_MenuMusic.ogg", "audio/M_MournfulMusic.ogg", "audio/M_ActionMusic.ogg",
    "audio/M_BGMusic.ogg"};

// The preset codes counted by the puzzle-set check, in the order of its table's columns.
constexpr int kSanityColumns[] = {MjTileTypes::kDownType,       MjTileTypes::kUpType,
                                  MjTileTypes::kWandType,       MjTileTypes::kCloneType,
                                  MjTileTypes::kTyphoonType,    MjTileTypes::kSwapperType,
                                  MjTileTypes::kFuseType,       MjTileTypes::kMagnetType,
                                  MjTileTypes::kDeepMagnetType, MjTileTypes::kJadeYinYangType};

// The highlight image is drawn at this alpha out of 255.
constexpr int kHighlightAlpha = 64;
// The size of one mini-tile cell; the mini grid is kSheetColumns × 15 pixels wide and kRows × 19
// high.
constexpr int kMiniTileWidth = 15;
constexpr int kMiniTileHeight = 19;
// Faces are drawn 2 pixels below the top of the blank mini tile.
constexpr int kMiniFaceOffsetY = 2;
// Added to the lid sprite's x; for example, a lid at x 100 gives _caseOnTopX 104.
constexpr int kCaseOnTopOffsetX = 4;

} // namespace

// A function-local static: one instance, made on first use and shared by every screen; each
// constructor resets the fields listed there.
MjClassicShared& MjClassic::Shared()
{
    static MjClassicShared shared;
    return shared;
}

// A null file gives the default, so a file this game type never opened can still be asked.
int MjClassic::ConfigInt(ConfigFile* file, const std::string& section, const std::string& key,
                         int defaultValue)
{
    if (file == nullptr) {
        return defaultValue;
    }
    return ConfigFile::AsInt(file->Value(section, key, static_cast<double>(defaultValue), true));
}

std::string MjClassic::ConfigText(ConfigFile* file, const std::string& section,
                                  const std::string& key, const std::string& defaultValue)
{
    if (file == nullptr) {
        return defaultValue;
    }
    return static_cast<std::string>(file->Value(section, key, defaultValue, true));
}

CastMemberButton* MjClassic::MenuButton() const
{
    return _host.GetMenuButton();
}

MjClassic::MjClassic(Framework* framework, MjClassicConfig* config, MjGameHost& host)
    : Debug("MjClassic"), _config(config), _framework(framework), _host(host)
{
    // What a new screen must not inherit from the one before.
    MjClassicShared& shared = Shared();
    shared.scrambleState = 0;
    shared.scrambleTime = 0;
    shared.selectableLimit = 0;
    shared.pageFirst = 0;
    shared.pageEnd = 0;
    shared.previewIndex = 0;
    shared.faceHiding = 0;
    for (MjTile*& slot : shared.traySlots) {
        slot = nullptr;
    }
    // -1 means no board is saved.
    shared.savedBoard = -1;
    shared.savedPlayMode = MjPlayMode::kExpert;
    _spritesReleased = 0;

    // _cast stays null without a framework or animation manager, and every sprite below is then
    // made without a cast.
    if (_framework != nullptr && _framework->_animationManager != nullptr) {
        _cast = _framework->_animationManager->GetCast();
    }
    _moves = std::make_unique<MjMoves>();
    _deal = std::make_unique<MjDeal>();

    const MjGameType type = _config->_type;
    _puzzlesFile = std::make_unique<ConfigFile>(MjClassicConfig::PuzzleSetFile(_config->_puzzles),
                                                false, false, false);
    _spiritMapFile = std::make_unique<ConfigFile>("cfg/SpiritMap.cfg", false, false, false);
    // Reads _puzzlesFile, so it must come after the line above.
    _puzzleCount = ReadPuzzleCount();
    _heroFile = std::make_unique<ConfigFile>("cfg/zorvy.cfg", false, false, false);
    _showExtra = ConfigInt(_puzzlesFile.get(), "puzzles", "showExtra", 0);
    for (int n = 0; n < kMusics; ++n) {
        _music[n].reset(Music::LoadMusic(kMusicFiles[n]));
    }
    // The progress file must be open before _record.Load reads it below.
    OpenProgressFile();
    _highScoresFile = std::make_unique<ConfigFile>("HighScores.cfg", false, false, false);
    _highScoresFile->MarkAsPlayerData();
    // The game type decides which scenes file is opened and whether a scene exists at all.
    _quest = type == MjGameType::kQuest;
    if (_quest) {
        _scenesFile = std::make_unique<ConfigFile>("cfg/movie.cfg", false, false, false);
        _scene = std::make_unique<ZorvyAnimation>(_heroFile.get(), _host);
        // The screen takes the fade-series backgrounds; without a listener the scene would free
        // them at once.
        _scene->SetBackgroundListener(this);
    } else {
        _scenesFile = std::make_unique<ConfigFile>("cfg/scenes.cfg", false, false, false);
        _modesFile = std::make_unique<ConfigFile>("cfg/modes.cfg", false, false, false);
    }
    _record.Load(_progressFile.get(), _quest, this);
    _sceneChoice = ConfigInt(_progressFile.get(), "global", "scenechoice", kDefaultSceneChoice);
    // Only 0..kDefaultSceneChoice is accepted; for example, a stored 99 becomes
    // kDefaultSceneChoice.
    if (_sceneChoice < 0 || _sceneChoice > kDefaultSceneChoice) {
        // A value the chooser never writes: the scene that changes with every board.
        _sceneChoice = kDefaultSceneChoice;
    }
    _shadowWidth = _config->_shadowW;
    LoadFonts();

    _titleText = MakeLabel("TitleText", " ", kLabelPriority, -1, -1);
    _livesText = MakeLabel("LivesText", "0", kLabelPriority, -1, -1);
    _scoreText = MakeLabel("ScoreText", "0", kLabelPriority, -1, -1);
    _bonusText = MakeLabel("BonusText", "0", kLabelPriority, -1, -1);
    for (int n = 0; n < kScoreTimes; ++n) {
        _scoreTimeText[n] =
            MakeLabel("ScoreTime" + std::to_string(n + 1), "0", kLabelPriority, -1, -1);
    }
    _scoreTotText = MakeLabel("ScoreTotText", "0", kLabelPriority, -1, -1);
    _matchesLeftText = MakeLabel("MatchesLeft", "0", kLabelPriority, -1, -1);
    if (_bonusText != nullptr) {
        _bonusText->Hide();
    }

    SelectPuzzle(_record.Board());
    // 0 does no check, any other value checks that every board's layout file opens, and 2 also
    // prints the table further down.
    const int sanity = ConfigInt(_puzzlesFile.get(), "puzzles", "sanity", 0);
    if (sanity != 0) {
        SanityFileCheck();
    }

    _settings = std::make_unique<MjBoardSettings>();
    _settings->origin = _config->_boardPos;
    // The look holds these within the grid's limits, so the doubling stays in range.
    _settings->columns = 2 * _config->_maxI;
    _settings->rows = 2 * _config->_maxJ;
    _settings->layers = _config->_maxK;
    _settings->tileWidth = _config->_tileW;
    _settings->tileHeight = _config->_tileH;
    _settings->tileBorder = _config->_tileBorder;

    // The current member value is the default, so the config changes it only when the key is
    // given.
    _fadeInSpeed = ConfigInt(_config, "game", "fadeInSpeed", _fadeInSpeed);
    _tileSetIndex = 0;
    _pointsLook = _config->_popupPoints;
    LoadTileImages();
    LoadMiniTiles();
    LoadSpecialSheets();
    if (_quest) {
        MakeQuestSprites();
    }
    _highlightImage = std::make_unique<Image>("images/HighLight.png", nullptr);
    // Its rounded corners are its colour key, as the shade's.
    _highlightImage->UseTransparency(true, false);
    _highlightImage->SetAlpha(kHighlightAlpha);
    MakeButtons();
    // The scene animation behind the quest's boards is made by the scene code once it exists;
    // until then every screen takes the plain background.
    if (type == MjGameType::kPuzzles) {
        _titleText2 = MakeLabel("TitleText2", " ", kLabelPriority, -1, -1);
    }
    _matchCounter = 0;
    AddToTotal(0);
    MakeFrame();
    HideBoardSprites();
    // The table sets up every board, so it runs only after all sprites and images have been made.
    if (sanity == 2) {
        SanityTable();
    }
    // The magnet line images are passed to MjTile; ReleaseSprites sets them back to null.
    MjTile::SetMagnetSprites(new Image("images/mj_v_line.gif", nullptr),
                             new Image("images/mj_h_line.gif", nullptr));
    _spiritSpeed = ConfigInt(_config, "spirit", "speed", _spiritSpeed);
    // Board 0 of the quest does not fade the board buttons in here.
    if (!_quest || _puzzle != 0) {
        FadeInBoardButtons();
    }
    _undoPossible = false;
    SetBoardButtonsEnabled(false);
    _timerBonusImage = std::make_unique<Image>("images/MiniTimerBonus.png", nullptr);
    _selectionKind = 0;
    LoadSelectionImages();
    _playMode = MjPlayMode::kClassic;
}

void MjClassic::OpenProgressFile()
{
    std::string name;
    if (_framework != nullptr) {
        name = _framework->GetPlayerFileName();
        _playerName = _framework->GetPlayerName();
    }
    // The name is the player's file name followed by the game type's number; without a framework
    // it is just the number.
    name += std::to_string(MjGameTypeNumber(_config->_type));
    // A new player's progress file is made empty, so that the reader finds a file (and makes
    // its scrambled twin from it) instead of logging a missing one; the empty plain file is
    // removed again once read. Only a name with nothing under it: a file there that cannot be
    // read is never opened for writing.
    const bool probe = !File::Exists(name);
    if (probe) {
        File empty(name);
        empty.OpenW();
        empty.Close();
    }
    _progressFile = std::make_unique<ConfigFile>(name, false, false, false);
    _progressFile->MarkAsPlayerData();
    // Only a file made by this call is deleted.
    if (probe) {
        File::Delete(name.c_str());
    }
}

void MjClassic::LoadFonts()
{
    for (int n = 0; n < kFonts; ++n) {
        // Only the first font is made without a size of its own.
        if (n == 0 || ConfigInt(_config, "font" + std::to_string(n), "size", 0) != 0) {
            // Size 0 makes MakeLookFont take the configured size, or kDefaultFontSize.
            _fonts[n] = MakeLookFont(n, 0);
        }
    }
}

int MjClassic::LookFontSize(int n) const
{
    const int size = ConfigInt(_config, "font" + std::to_string(n), "size", 0);
    // A size of 0, or an absent one, gives kDefaultFontSize.
    return size != 0 ? size : kDefaultFontSize;
}

std::unique_ptr<Font> MjClassic::MakeLookFont(int n, int size) const
{
    const std::string section = "font" + std::to_string(n);
    return std::make_unique<Font>(ConfigText(_config, section, "name", "fonts/MahJongNum.ttf"),
                                  size != 0 ? size : LookFontSize(n),
                                  ConfigInt(_config, section, "style", 0));
}

void MjClassic::LoadTileImages()
{
    _oneTileImage = std::make_unique<Image>("images/mj_one_tile.png", nullptr);
    // The darker sheet depends on the game type and holds one frame per face, in the sheet's
    // columns and rows.
    auto* dark = new ImageResource(_quest ? "images/mj_standard_tile_dark.jpg"
                                          : "images/MjClassicTiles_V2_Darker.jpg",
                                   MjTileTypes::kSheetColumns, MjTileSet::kRows, nullptr);
    _darkTilesImage = std::make_unique<Image>(dark, 0, 0, 1);
    for (int n = 0; n < kTileSets; ++n) {
        const std::string section = "tileset" + std::to_string(n + 1);
        MjTileSet& set = _tileSets[n];
        set.img = ConfigText(_config, section, "img", "images/mj_standard_tile.jpg");
        set.posOneTile = ConfigInt(_config, section, "pos_onetile", 0);
        set.posX = ConfigInt(_config, section, "pos_x", 8);
        set.posY = ConfigInt(_config, section, "pos_y", 0);
        set.shadow = ConfigInt(_config, section, "shadow", 0);
        // A blank sheet of one cell per face, which LoadTileSet fills.
        set.sheet =
            std::make_unique<ImageResource>(MjTileTypes::kSheetColumns * MjTileSet::kCellWidth,
                                            MjTileSet::kRows * MjTileSet::kCellHeight,
                                            MjTileTypes::kSheetColumns, MjTileSet::kRows);
        // LoadTileSet always starts this set without a face sheet.
        set.faceSheet.reset();
        LoadTileSet(n);
    }
}

void MjClassic::LoadMiniTiles()
{
    _miniTileGrid = std::make_unique<ImageResource>(MjTileTypes::kSheetColumns * kMiniTileWidth,
                                                    MjTileSet::kRows * kMiniTileHeight,
                                                    MjTileTypes::kSheetColumns, MjTileSet::kRows);
    _miniOneTileImage = std::make_unique<Image>("images/MiniOneTile.png", nullptr);
    // The faces sheet is local: its pixels are copied into the grid, which keeps them after this
    // function returns.
    ImageResource faces(_quest ? "images/MiniStandardTiles.png" : "images/MiniClassic.png",
                        MjTileTypes::kSheetColumns, MjTileSet::kRows, nullptr);
    Image face(&faces, 0, 0, 0);
    for (int c = 0; c < MjTileTypes::kSheetColumns; ++c) {
        for (int r = 0; r < MjTileSet::kRows; ++r) {
            // The blank mini tile is drawn first, then the face over it, 2 pixels down.
            _miniTileGrid->CopyIntoGrid(c, r, _miniOneTileImage.get(), 0, 0);
            face.SetFrame(c, r);
            _miniTileGrid->CopyIntoGrid(c, r, &face, 0, kMiniFaceOffsetY);
        }
    }
    _previewDeal = 0;
}

ImageResource* MjClassic::LoadAnimationStrip(const std::string& section,
                                             const std::string& defaultImage)
{
    // "size" is the frame count; 0 or an absent key means no strip. The caller owns any strip
    // returned.
    const int frames = ConfigInt(_config, section, "size", 0);
    if (frames == 0) {
        return nullptr;
    }
    const std::string file = ConfigText(_config, section, "img", defaultImage);
    auto* strip = new ImageResource(file, frames, 1, nullptr);
    if (!strip->IsLoaded()) {
        // A strip without frames would give every user of it nothing to draw.
        DebugVar(-1, "No animation in section %s: %s cannot be used", section.c_str(),
                 file.c_str());
        delete strip;
        return nullptr;
    }
    return strip;
}

void MjClassic::LoadSpecialSheets()
{
    // Covers types 42 to 59; the slot is type − kFirstSpecialType, so type 42 is slot 0.
    for (int type = MjTileTypes::kFirstSpecialType;
         type < MjTileTypes::kFirstSpecialType + MjTileTypes::kSpecialTypes; ++type) {
        // The no-animation type never gets a strip, so its slot is left as it is.
        if (type != MjTileTypes::kNoAnimationType) {
            _specialSheets[type - MjTileTypes::kFirstSpecialType].reset(
                LoadAnimationStrip("special" + std::to_string(type), ""));
        }
    }
    ImageResource* firecracker = LoadAnimationStrip("firecracker2", "0");
    if (firecracker != nullptr) {
        // The sprite is made only when the strip loaded, and it starts hidden.
        _firecrackerSprite =
            new CastMemberImage(_cast, new Image(firecracker, 0, 0, 1), 0, 0, 0, 1);
        _firecrackerSprite->Hide();
        _firecrackerSprite->UseTransparency(true);
    }
    // Nothing is selected when the screen starts.
    for (MjTile*& tile : _selected) {
        tile = nullptr;
    }
    _selectedCount = 0;
}

// A still sprite of the image named by "img" at "pos" of a look section; it owns its picture.
CastMemberImage* MjClassic::MakeLookSprite(const std::string& section, int frames, int priority)
{
    const std::string file = _config->FileValue(section, "img");
    const Point pos = _config->ValueAsPoint(section, "pos", Point(0, 0));
    // Each of `frames` is one column of a single-row sheet; the sprite ignores input.
    auto* sheet = new ImageResource(file, frames, 1, nullptr);
    auto* sprite =
        new CastMemberImage(_cast, new Image(sheet, 0, 0, 1), pos.GetX(), pos.GetY(), priority, 1);
    sprite->AllowInput(false);
    return sprite;
}

void MjClassic::MakeQuestSprites()
{
    // The case has 3 frames unless "case" "frames" says otherwise.
    _caseSprite = MakeLookSprite("case", ConfigInt(_config, "case", "frames", 3), kFramePriority);
    _caseSprite->UseTransparency(true);
    // The lid and the banner are drawn on the key colour of their corners, like the case.
    _caseOnTopSprite = MakeLookSprite("case_on_top", 1, kCaseOnTopPriority);
    _caseOnTopSprite->UseTransparency(true);
    _caseOnTopSprite->Hide();
    _caseOnTopX = _caseOnTopSprite->GetX() + kCaseOnTopOffsetX;
    _replayModeSprite = MakeLookSprite("replay_mode", 1, kReplayModePriority);
    _replayModeSprite->UseTransparency(true);
    _replayModeSprite->Hide();
}

CastMemberButton* MjClassic::MakeButton(int id, const std::string& image, const Point& pos)
{
    // Each button image is a strip of kButtonLooks looks, and the screen listens to every button.
    auto* button = new CastMemberButton(_cast, id, pos.GetX(), pos.GetY(), kFramePriority,
                                        new ImageResource(image, kButtonLooks, 1, nullptr));
    button->SetButtonListener(this);
    button->UseTransparency(true);
    return button;
}

void MjClassic::MakeButtons()
{
    _hintButton = MakeButton(kHintId, _config->_hintImg, _config->_hintPos);
    _undoButton = MakeButton(kUndoId, _config->_undoImg, _config->_undoPos);
    _undoButton->SetEnabled(false);
    _replayButton = MakeButton(kReplayId, _config->_replayImg, _config->_replayPos);
    _pauseButton = MakeButton(kPauseId, _config->_pauseImg, _config->_pausePos);
    // The quest has no new-game button.
    if (!_quest) {
        _newGameButton = MakeButton(kNewGameId, _config->_newGameImg, _config->_newGamePos);
    }
}

void MjClassic::MakeFrame()
{
    _rimSheet =
        std::make_unique<ImageResource>(ConfigText(_config, "rim", "img", ""), 1, 1, nullptr);
    {
        // Each rim sprite draws its own copy from the sheet.
        Image rim(_rimSheet.get(), 0, 0, 0);
        _rimBottom = new CastMemberImage(_cast, &rim, 0, ConfigInt(_config, "rim", "bottom", 0),
                                         kFramePriority, 0);
        _rimTop = new CastMemberImage(_cast, &rim, 0, ConfigInt(_config, "rim", "top", 0),
                                      kFramePriority, 0);
    }
    // The screen owns both images outside the quest; in the quest release() passes them to the bar
    // sprites.
    _topImage = std::make_unique<Image>(_config->_topImg, nullptr);
    _bottomImage = std::make_unique<Image>(_config->_bottomImg, nullptr);
    if (_quest) {
        // The bars take the two images over.
        _questTopBar = new CastMemberImage(_cast, _topImage.release(), 0, 0, kQuestBarPriority, 1);
        _questBottomBar = new CastMemberImage(_cast, _bottomImage.release(), 0, kBottomBarY,
                                              kQuestBarPriority, 1);
    }
    _traySprite = new CastMemberImage(_cast, new Image(_config->_thirdImg, nullptr),
                                      _config->_thirdPos.GetX(), _config->_thirdPos.GetY(),
                                      kFramePriority, 1);
}

void MjClassic::LoadSelectionImages()
{
    // Once the dark image exists every image here is loaded, so a second call does nothing.
    if (_cellDarkImage != nullptr) {
        return;
    }
    for (int n = 0; n < kCellImages; ++n) {
        // The centre place has no cell images.
        if (n == kCentrePlace) {
            continue;
        }
        _cellImages[n] = std::make_unique<Image>("images/MiniBackground.png", nullptr);
        _cellBrightImages[n] = std::make_unique<Image>("images/MiniBackgroundBright.png", nullptr);
    }
    _cellDarkImage = std::make_unique<Image>("images/MiniBackgroundDark.png", nullptr);
    _smallFancyImage = std::make_unique<Image>("images/SmallFancy.png", nullptr);
    _modesSheet =
        std::make_unique<ImageResource>("images/Modes.png", kModeTiles, kModeSheetRows, nullptr);
}

void MjClassic::ReleaseSelectionImages()
{
    // If any mode tile is still up, nothing is freed, because it draws from these images.
    for (MjTile* tile : _modeTiles) {
        if (tile != nullptr) {
            // A mode tile still up draws its frames from the sheet.
            return;
        }
    }
    _cellDarkImage.reset();
    _smallFancyImage.reset();
    for (int n = 0; n < kCellImages; ++n) {
        _cellImages[n].reset();
        _cellBrightImages[n].reset();
    }
    _modesSheet.reset();
}

int MjClassic::ReadPuzzleCount()
{
    // The last board the set describes: a number past it has no layout of its own, and the
    // chooser and the set's check walk every board up to "max".
    int described = 0;
    const std::string prefix = "puzzle";
    // For example, sections "puzzle0", "puzzle12", "puzzle012" and "puzzle5a" give 12: "012" has a
    // leading zero and "5a" a non-digit. At most 3 digits keeps stoi in range.
    for (const std::string& section : _puzzlesFile->GetSectionsThatStartWith(prefix)) {
        const std::string digits = section.substr(prefix.size());
        // As the board's section is named: decimal digits without a leading zero.
        if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0') ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        described = std::max(described, std::stoi(digits));
    }
    // "max" is kept within 0..min(described, kMostPuzzleCount); for example, with 12 described
    // boards a "max" of 20 is brought down to 12.
    return _puzzlesFile->BoundedValue("puzzles", "max", kDefaultPuzzleCount, 0,
                                      std::min(described, kMostPuzzleCount),
                                      ConfigFile::RangeNote::kWithRange, "", this);
}

void MjClassic::SanityFileCheck()
{
    // Boards 0 to _puzzleCount inclusive, as the chooser walks them.
    for (int n = 0; n <= _puzzleCount; ++n) {
        _layoutFile =
            ConfigText(_puzzlesFile.get(), MjPuzzleRules::SectionName(n), "layout", "dontexist");
        File file(_layoutFile);
        if (file.OpenR()) {
            DebugVar(0, "Good File = %s", _layoutFile.c_str());
            file.Close();
        } else {
            DebugVar(0, "Missing File = %d %s", n, _layoutFile.c_str());
        }
    }
}

void MjClassic::SanityTable()
{
    MjClassicShared& shared = Shared();
    // The debug name is cleared while the table prints and restored at the end.
    SetName("");
    // The flag stays at 1 while every board is set up for the check, and is set back to 0 after
    // the loop.
    shared.sanity = 1;
    DebugVar(0, "-- ++ == CL VO SW FC MG CS YY TOT BLANK");
    for (int n = 0; n <= _puzzleCount; ++n) {
        SelectPuzzle(n);
        SetupBoard(kReasonSanity, 0, kStartCheck, "");
        DebugVar(0, "%42s-%s", "", shared.text.c_str());
        const int* c = shared.sanityCounts;
        // The free count comes from the board's layout, or 0 when it has none.
        const int free = _layout != nullptr ? _layout->UpdateFree() : 0;
        // The columns follow the header line: kSanityColumns maps each to its preset code, then
        // the tile-cell and blank-cell totals follow.
        DebugVar(0, "%2d %2d %2d %2d %2d %2d %2d %2d %2d %2d %3d %3d (%2d)-%s",
                 c[kSanityColumns[0]], c[kSanityColumns[1]], c[kSanityColumns[2]],
                 c[kSanityColumns[3]], c[kSanityColumns[4]], c[kSanityColumns[5]],
                 c[kSanityColumns[6]], c[kSanityColumns[7]], c[kSanityColumns[8]],
                 c[kSanityColumns[9]], c[MjClassicShared::kSanityTileCells],
                 c[MjClassicShared::kSanityBlankCells], free, _layoutFile.c_str());
        // Each row is flushed as soon as it is written.
        Debug::DebugFlush();
    }
    shared.sanity = 0;
    SetName("MjClassic");
}

void MjClassic::ReleaseSprites()
{
    // Runs only once, so the destructor can call it after an earlier release without harm.
    if (_spritesReleased != 0) {
        return;
    }
    _spritesReleased = 1;
    _record.Left();
    // Tiles on their way to the tray must not report to a screen that is going.
    LeaveOffGridTiles();
    // The grid takes its tiles off the stage.
    _layout.reset();
    // Tiles that left the grid for the tray are the screen's to hand back; those the grid
    // still held have just left the stage.
    for (MjTile*& slot : Shared().traySlots) {
        // Only tray tiles still on the stage are told to leave; every slot is then cleared.
        if (slot != nullptr && _cast != nullptr && _cast->Contains(slot)) {
            slot->Leave();
        }
        slot = nullptr;
    }
    // The screen is the stage's only input catcher, and it is going.
    if (_cast != nullptr) {
        _cast->SetInputCatcher(nullptr);
    }
    for (CastMemberButton** button :
         {&_pauseButton, &_hintButton, &_undoButton, &_replayButton, &_newGameButton}) {
        HandBack(*button);
    }
    ReleaseLabels();
    HandBack(_timerEndSprite);
    for (CastMemberImage*& sprite : _timerSprites) {
        HandBack(sprite);
    }
    // The timer strip is freed after the sprites that drew from it.
    _timerResource.reset();
    HandBack(_timerBonusSprite);
    HandBack(_mapRollSprite);
    for (CastMember*& sprite : _mapSprites) {
        HandBack(sprite);
    }
    HandBack(_mapExtraSprite);
    for (CastMemberImage** sprite : {&_replayModeSprite, &_caseOnTopSprite, &_caseSprite,
                                     &_questTopBar, &_questBottomBar, &_rimTop, &_rimBottom}) {
        HandBack(*sprite);
    }
    // No sprite shows them (in the quest the bars have them).
    _topImage.reset();
    _bottomImage.reset();
    for (auto& row : _cellSprites) {
        for (CastMember*& sprite : row) {
            HandBack(sprite);
        }
    }
    for (CastMember*& sprite : _selectionSprites) {
        HandBack(sprite);
    }
    for (MjTile*& tile : _modeTiles) {
        HandBack(tile);
    }
    HandBack(_firecrackerSprite);
    HandBack(_traySprite);
    // Ends the magnet images given to MjTile in the constructor.
    MjTile::SetMagnetSprites(nullptr, nullptr);
}

void MjClassic::ReleaseLabels()
{
    // Labels never delete themselves, and each would report to this screen.
    for (MjTextLabel** label : {&_scoreText, &_livesText, &_scoreTotText, &_matchesLeftText,
                                &_titleText, &_titleText2, &_bonusText}) {
        HandBack(*label);
    }
    for (MjTextLabel*& label : _scoreTimeText) {
        HandBack(label);
    }
    for (MjTextLabel*& label : _infoLines) {
        HandBack(label);
    }
    for (MjTextLabel*& label : _modeTextLines) {
        HandBack(label);
    }
}

// Does nothing more when the sprites were already released.
MjClassic::~MjClassic()
{
    // The owned members follow in reverse order of declaration.
    ReleaseSprites();
}
