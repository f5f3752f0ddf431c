#pragma once

#include "framework/core/Debug.h"
#include "framework/core/Point.h"
#include "framework/core/Rectangle.h"
#include "framework/media/Font.h"
#include "framework/stage/ButtonListener.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CueListener.h"
#include "framework/stage/DialogListener.h"
#include "framework/stage/InputCatcher.h"
#include "mahjong/board/MjBoardSettings.h"
#include "mahjong/board/MjPuzzleRules.h"
#include "mahjong/board/MjSpriteStates.h"
#include "mahjong/board/MjTileListener.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/scene/SceneBackgroundListener.h"
#include "mahjong/screen/MjQuestRecord.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CastMember;
class CastMemberButton;
class CastMemberImage;
class ConfigFile;
class Font;
class Framework;
class Image;
class ImageResource;
class MjClassicConfig;
class MjDeal;
class MjGameHost;
class MjLayout;
struct MjCell;
class MjMoves;
class MjTextLabel;
class MjTile;
class MjTileFactory;
class Music;
class ZorvyAnimation;
struct MjPopupPointsLook;

// The play modes of the board-selection screen's mode tiles (mode tile n chooses mode n - 1). A
// saved mode keeps its number.
enum class MjPlayMode : int {
    kExpert = -1,     // every face shows; the hint button stays off
    kClassic = 0,     // plain play
    kFreeFaces = 1,   // only free tiles that can match show their faces
    kScrambling = 2,  // faces hidden, and the board scrambles itself while the player waits
    kFacesOnPick = 3, // faces hidden until a tile is picked
    kInvisible = 4,   // the tiles fade out of sight, the Yin-Yang tiles excepted
};

// The mode tile that chooses a play mode, and the mode a mode tile chooses.
constexpr int ModeTileOf(MjPlayMode mode)
{
    return static_cast<int>(mode) + 1;
}
constexpr MjPlayMode PlayModeOfTile(int tile)
{
    return static_cast<MjPlayMode>(tile - 1);
}

// State of the board screen that outlives one screen and is shared by all of its sources: one
// instance per program. The constructor resets what a new screen must not inherit.
struct MjClassicShared
{
    static constexpr int kTraySlots = 5;
    static constexpr int kSanityCodes = 198;      // preset tile codes 0 to 197
    static constexpr int kSanityTileCells = 198;  // entry: tile cells of the layout
    static constexpr int kSanityBlankCells = 199; // entry: cells without a preset face
    static constexpr int kSanityEntries = 200;
    static constexpr int kCommandLineSize = 200;

    MjTile* traySlots[kTraySlots] = {}; // slots 1 to 3 are used
    // Values of the selection screen: the highest selectable entry, the first entry of the shown
    // page, the entry after its end, the entry whose cell is built next and the time (ms) of the
    // last cell click.
    int selectableLimit = 0;
    int pageFirst = 0;
    int pageEnd = 0;
    int previewIndex = 0;
    int lastCellClick = 0;
    // The self-scrambling board's state and reference time (ms).
    int scrambleState = 0;
    int scrambleTime = 0;
    int savedBoard = -1; // the board current when the selection screen opened, -1 when none
    MjPlayMode savedPlayMode = MjPlayMode::kExpert; // restored by the chooser's cancel button
    int faceHiding = 0; // the board hides faces (derived from the play mode by the set-up)
    int sanity = 0;     // the puzzle-set check is dealing
    int sanityCounts[kSanityEntries] = {};
    std::string text; // text formatted by one operation and read by the next
    // The typed debug command line and the popup section stored by command x.
    std::string commandLine;
    std::string commandPopup;
    // The scramble warning opens once per program run.
    bool scrambleWarningShown = false;
    // The look's "bug" value of the map's opening, read once per program run (-1: not yet).
    int mapBug = -1;
    // The channel of the cue that the next negative request cuts off.
    bool cueRemembered = false;
    int cueChannel = -1;
};

// The board screen: runs a game from the moment the game script starts it until it ends it. It
// owns what its constructor makes except the sprites, which live on the stage and are handed back
// by ReleaseSprites.
class MjClassic : public Debug,
                  public InputCatcher,
                  public MjTileListener,
                  public MjScreenStates,
                  public CueListener,
                  public ButtonListener,
                  public DialogListener,
                  public SceneBackgroundListener
{
public:
    // Button ids (the in-game menu button, 99, is the game script's).
    static constexpr int kNewGameId = 101;
    static constexpr int kReplayId = 102;
    static constexpr int kUndoId = 103;
    static constexpr int kHintId = 104;
    static constexpr int kPauseId = 105;
    static constexpr int kButtonLooks = 4;
    // The selection screen's buttons: next and previous page, play (or watch), cancel, and the
    // cells of a page in reading order, the centre place skipped.
    static constexpr int kNextPageId = 113;
    static constexpr int kPreviousPageId = 114;
    static constexpr int kPlayChoiceId = 115;
    static constexpr int kCancelChoiceId = 116;
    static constexpr int kFirstCellId = 200;
    static constexpr int kLastCellId = 208;
    // A second click on the chosen cell within this many ms plays it.
    static constexpr int kDoubleClickMs = 400;
    // Stage priorities.
    static constexpr int kFramePriority = 999999;
    static constexpr int kLabelPriority = 999998;
    static constexpr int kReplayModePriority = 999997;
    static constexpr int kQuestBarPriority = 1000000;
    static constexpr int kCaseOnTopPriority = 3;
    // The quest's bottom bar and the bottom image of a background start at this row; the scene
    // or the board picture below the top bar at kBoardPictureY.
    static constexpr int kBottomBarY = 525;
    static constexpr int kBoardPictureY = 75;
    // Counts.
    static constexpr int kFonts = 7;
    static constexpr int kTileSets = 3;
    static constexpr int kMusics = 4;
    static constexpr int kBoardMusic = 3;
    static constexpr int kScoreTimes = 4;
    static constexpr int kSelectionSlots = 4;
    static constexpr int kCellImages = 10;
    // The preview grid's middle place shows the chosen board, never a cell: it has no pictures.
    static constexpr int kCentrePlace = 4;
    static constexpr int kMapSprites = 16;
    static constexpr int kMapLevelImages = 12;
    static constexpr int kMapStepImages = 60;
    // The chooser's nameplates end in a gold stud at each side: a name keeps this clear of
    // each end. Names are set no smaller than kSmallestNameSize to fit: the one least readable
    // size of every text made smaller to fit (Font::kLeastSize).
    static constexpr int kPlateStudRoom = 12;
    static constexpr int kSmallestNameSize = Font::kLeastSize;
    static constexpr int kModeTiles = 6;
    static constexpr int kInfoLines = 6;
    static constexpr int kDefaultPuzzleCount = 62;
    // The last board a puzzle set may number, whatever its "max" says: the set's check deals
    // every board while the screen is made, and nothing answers the window meanwhile.
    static constexpr int kMostPuzzleCount = 99;
    static constexpr int kDefaultSceneChoice = 4;
    static constexpr int kBackgroundPictures = 4;
    static constexpr int kTimerSteps = 336;
    // The delays of the title label's state that opens a board.
    static constexpr int kOpenFirstBoardMs = 10;
    static constexpr int kOpenBoardMs = 500;
    // A time allowance of exactly this on a board after kTimeRuleBoard becomes
    // kMsPerTile per tile.
    static constexpr int kDefaultTime = 2000;
    static constexpr int kTimeRuleBoard = 4;
    static constexpr int kMsPerTile = 20;
    static constexpr int kScrambleDelayMs = 2000;
    static constexpr int kMusicFadeMs = 200;
    static constexpr int kDefaultFontSize = 24;
    static constexpr int kModeSheetRows = 4;
    // Start modes of SetupBoard: 0 a quiet start (the quest's first press starts the clock), 1 the
    // board's opening sequence may run at once, 2 the puzzle-set check.
    static constexpr int kStartQuiet = 0;
    static constexpr int kStartOpening = 1;
    static constexpr int kStartCheck = 2;
    // SetupBoard's reason of the puzzle-set check.
    static constexpr int kReasonSanity = 1;
    // PlayCue's second values besides a loop count of 0: -1 repeats the cue until the next
    // negative request, -2 (with the name "stop") only stops.
    static constexpr int kCueRepeat = -1;
    static constexpr int kCueStop = -2;
    // The log level below which PlayCue traces every cue.
    static constexpr int kCueTraceLevel = 4;
    // Tile sprites that are not board tiles: the software cursor's and the mode tiles.
    static constexpr int kCursorTileKind = 5;
    static constexpr int kModeTileKind = 6;
    // Dialog id of the popups that pause the board (the quest's Yin-Yang notes among them).
    static constexpr int kPausePopupId = 114;
    // Popups of the running board, by the dialog id their answer comes back with.
    static constexpr int kRestartDialog = 101;
    static constexpr int kWinDialog = 109;
    static constexpr int kOpeningPopupDialog = 112;
    static constexpr int kCommandPopupDialog = 113;
    static constexpr int kLeaveDialog = 116;
    static constexpr int kMoviesDialog = 117;
    static constexpr int kSelectionDialog = 118;
    // The quest's time-up popups: the plain one, the lost game and the offered life.
    static constexpr int kTimesUpDialog = 110;
    static constexpr int kQuestLostDialog = 115;
    static constexpr int kOfferLifeDialog = 119;
    // The notice of the player's files over the board chooser: answered, it leaves the chooser
    // as it is.
    static constexpr int kFileNoticeDialog = 121;
    // The fuse burns one column per step down to this count; from it on the ending image shows,
    // until the count passes kClockLastStep.
    static constexpr int kFuseLastStep = 10;
    static constexpr int kClockLastStep = -10;
    // A won board's time bonus starts at this and rises by it with each step the clock runs on.
    static constexpr int kTimeBonusStep = 5;
    // The longest the screen blocks on the scene loader before it goes on without the scene.
    static constexpr int kSceneLoaderWaitMs = 10000;

    MjClassic(Framework* framework, MjClassicConfig* config, MjGameHost& host);
    ~MjClassic() override;

    // --- construction, teardown and background
    void ReleaseSprites();
    // A new background image for the stage; the game script's previous one is replaced.
    Image* MakeBackground();
    // Draws the picture file onto the background at (x, y), keyed by its top-left pixel when
    // keyed. Drawn once, it is blitted as decoded: no copy in the screen's format is made.
    static void DrawPictureOnce(Image* background, const std::string& file, int x, int y,
                                bool keyed);
    MjTile* AddTile(int i, int j, int k, int value, int faceCol, int faceRow);
    void SceneStep();

    // --- board set-up and deal
    void SetupBoard(int reason, int seed, int startMode, const std::string& layoutName);
    // What the player is told of a layout that was read but whose tiles to deal cannot all be
    // matched (an odd number of them, for pairs): no board comes of it.
    static std::string NoBoardNotice(const std::string& layoutFile);
    void LoadPreviewBoard();
    static int MatchValue(int type);
    // The heads-up text of a number, also left in the shared text.
    const std::string& FormatNumber(int value);
    // The deal proper (type counts, groups, special moves) is MjDeal's; these run it on the grid.
    void DealBoard(int seed, int startMode);
    void DealTiles();

    // --- board restart, cleared board and tile sprites
    void CreateTileSprites(int startMode);
    void FinishBoard(int endNow);
    void BoardCleared();
    void ShowSpecialTileName(MjTile* tile, int x, int y);
    void ClearSequenceEnd();
    void LeaveGame();

    // --- selection and matching
    void TileMouseDown(MjTile* tile, int button, int x, int y) override;
    void TileMouseOver(MjTile* tile, int x, int y, bool entering) override;
    void SelectTile(MjTile* tile);
    void Reselect(MjTile* tile);
    void ClearSelection(bool resetPowers);
    void EndSelection();
    void RestoreTileLook(MjTile* tile);
    void SortSelection(int a, int b);
    void MatchPair(MjTile* a, MjTile* b);
    void MatchTriple(MjTile* a, MjTile* b, MjTile* c);
    void MoveToTray(MjTile* tile, int slot, int order, int ms);
    void ClearTraySlot(int slot, int ms);
    void ScoreMatch(MjTile* last);
    int TilePoints(int type);
    bool CanTrayTileMatch(MjTile* tile);
    void BlinkTilesOfType(int type, int maxCount, int times);
    bool AllYinYangFree();
    void LockBoardInput(bool resetPowers);
    void LoadTileSet(int n);
    // Set n's face sheet, read at its first use and kept: only a change of a tile's type flies a
    // face alone. Null when n is out of range.
    ImageResource* FaceSheet(int n);
    // Takes the last closed move back; false when nothing (more) can be undone.
    bool Undo();

    // --- special tiles and powers
    bool RankPower(MjTile* power, MjTile* target);
    void Clone(MjTile* power, MjTile* source, MjTile* target);
    void Swap(MjTile* power, MjTile* a, MjTile* b);
    void Magnet(MjTile* power, MjTile* target);
    void Fuse(MjTile* fuse, MjTile* brick);
    void Typhoon(MjTile* power, MjTile* target);
    void FlyTypeChange(MjTile* from, MjTile* tile, int type, int face);
    void CheckNoMoves(bool force);
    void EffectTick();
    bool DealMarksCleared();

    // --- input, cues and pause
    void PlayCue(const std::string& name, int channel);
    void ButtonClicked(int id, int value) override;
    void DialogButtonClicked(int dialogId, int itemId, int value) override;
    void Cue(CastMember* sender, int cue, int value) override;
    void KeyPressed(int key);
    void HideBoard(int reason);
    void ShowBoard(int reason);
    void CheckAutoPause();
    // After every frame, as CheckAutoPause: the files that could not be read and the saves of
    // the player's files that failed since the last look are told in a popup, with no dialog up:
    // over a complete page of the chooser, which it leaves as it is, or over the board in play,
    // which it pauses as the pause popup does. A failed save is told at once wherever the game
    // is (a won board's end, the scene, the map), in a popup whose closing changes nothing.
    void TellFileNotices();
    void HideButtons();
    void HideBoardSprites();
    void FadeInBoardButtons();
    void HideTimerSprites();
    void ShowTimerSprites();
    void NextBoard();
    void EndOfBoard(int code);
    void ShowCongratulations();
    void ShowHelpText();
    void KeepTypes(int count);

    // --- game-flow events
    void StateReached(CastMember* sender, int state, int value) override;
    void CollectBonusTiles();

    // --- heads-up display, timer and hint label
    MjTextLabel* MakeLabel(const std::string& section, const std::string& text, int priority, int x,
                           int y);
    void AddToScore(int delta);
    void AddToTotal(int delta);
    void RefreshFreeCount();
    void UpdateHintLabel();
    void CreateTimer();

    // --- progress and high-score records
    void SelectPuzzle(int puzzle);
    // The highest board the player may choose: the quest's highest won, every board elsewhere.
    int HighestReached() const { return _quest ? _record.HighestReached() : _puzzleCount; }
    // The board is won (its winning match, or its end by the cheat): it is recorded at once,
    // once, with score as the board's points, and play's clocks stop. Whatever shows the end
    // afterwards (the sweep, the time bonus's count, the case) only shows those points.
    void BoardWon(int score);
    // The points the board will have once its end has shown them: its score now, the tiles the
    // quest's sweep gathers and the clock's time bonus.
    int WinningScore();
    int SweepPoints();
    int TimeBonus() const;
    // The won board's points come into the shown total (the quest's, at the case).
    void ShowWonTotal();
    void RecordBoard(int score);
    // A board's records as they are shown: the shared high score with its holder, and the
    // player's own best, which is written first and so can be newer than the shared file.
    struct BoardRecords
    {
        int high = 0;
        std::string holder;
        int best = 0;
        bool fromBest = false; // the high score is the player's best, newer than the shared file
    };
    BoardRecords ReadBoardRecords(const std::string& key);
    // The "LivesText" label shows the record's lives; a board picked to be replayed leaves it.
    void ShowLives();

    // --- selection screens, modes, scenes and the progress map
    void ShowSelectionScreen(int choice);
    void LeaveSelectionScreen(bool resume);
    // Whether a page of the chooser shows, complete.
    bool SelectionPageShown() const;
    void MakeSelectionCell(int column, int row, int x, int y);
    void DrawSelectionBackground();
    // The six mode tiles (boards kind outside the quest) and the mode help lines; made when the
    // selection screen is built, handed back when it is left.
    void MakeModeControls();
    void ShowBestPanel(int x, int y, int lineHeight);
    void ShowSceneText(int x, int y, int lineHeight);
    // Moves a label so that its text box is centred on the sprite (a nameplate or plate); a
    // missing label or sprite is left alone.
    static void CentreOnPlate(MjTextLabel* label, CastMember* plate);
    // Gives a chooser name the font of its look section (its "font"), or a smaller size of it
    // when the name is wider than its plate between the studs.
    void FitNameToPlate(MjTextLabel* label, CastMember* plate, const std::string& section);
    // One text of the chooser's centre place and the look font ("font%d") it is set in.
    struct RoomLine
    {
        MjTextLabel* label;
        int font;
    };
    // The centre place's room for texts: a cell's width centred under the centre nameplate,
    // from the nameplate's foot to the level plate's top. Empty while either plate is missing.
    Rectangle CentreTextRoom() const;
    // Sets each line in its look font, or a smaller size of it where its text is wider than the
    // room or the lines together taller, and stacks them down the room with equal gaps, each
    // centred on the room's middle; blank lines are left out. With oneSize the lines (of one
    // font) share the size that fits them all, as the lines of one paragraph.
    void LayOutInRoom(const std::vector<RoomLine>& lines, const Rectangle& room, bool oneSize);
    // The size of look font n for text: its own or, where the text would be wider than width,
    // the largest smaller size (not below kSmallestNameSize) that fits.
    int SizeToFit(int n, const std::string& text, int width);
    // Look font n at the given size: the font itself at its own size, else a made copy kept for
    // the screen's life. A font the look does not make stands in as font 0.
    Font* LookFontAt(int n, int size);
    void ShowModeText(MjTile* tile, bool entering, int unused1, int unused2);
    void SetSceneChoice(int scene);
    void BuildSpiritMap(int board);
    void ShowMapTexts();
    // The scene's fade-series backgrounds become the game's stage background.
    void SceneBackgroundReady(Image* picture) override;

    static MjClassicShared& Shared();
    // Show or hide a sprite the screen may not have made.
    static void ShowIf(CastMember* sprite);
    static void HideIf(CastMember* sprite);
    // Makes the tile sprites of the board's grids.
    static MjTileFactory* TileFactory();

    // The screen's data: every source of the screen reads and writes it directly. What the
    // screen owns is held in std::unique_ptr; the rest is borrowed. Sprites borrowed from the
    // stage were made by the screen: it hands them back (HandBack, ReleaseSprites) and the stage
    // deletes them at the end of the frame. Owned members go in reverse order of declaration,
    // after ReleaseSprites.
    std::unique_ptr<MjMoves> _moves;
    int _tileSpriteCount = 0;
    int _groupCounter = 0;
    int _noMovesMark = 0;
    int _yinYangMatched = 0;
    int _spritesReleased = 0;
    int _skipArrival = 0;
    int _inPlay = 0;
    int _matchState = 0;
    int _pageReady = 0;
    int _skipFlag = 0;
    bool _quest = false;
    MjClassicConfig* _config; // borrowed from the game script, which deletes it before the screen
    std::unique_ptr<ConfigFile> _scenesFile;
    std::unique_ptr<ConfigFile> _modesFile;
    std::unique_ptr<ConfigFile> _puzzlesFile;
    std::unique_ptr<ConfigFile> _spiritMapFile;
    std::unique_ptr<ConfigFile> _heroFile; // read by _scene, which is declared later
    std::unique_ptr<ConfigFile> _progressFile;
    // The lives, the life in play, the first opening, the bonus life, the board to resume and
    // the quest's total: changed only by its events, which write them to _progressFile. Every
    // way in from the host (a press, a key, an answer, a timed state, a cue) is one event of
    // the game, held as one MjQuestRecord::Event: each file is saved once for it.
    MjQuestRecord _record;
    std::unique_ptr<ConfigFile> _highScoresFile;
    std::string _playerName;
    MjTile* _mapRollSprite = nullptr; // borrowed from the stage
    std::unique_ptr<ImageResource> _mapRollSheet;
    CastMember* _mapSprites[kMapSprites] = {}; // borrowed from the stage
    std::unique_ptr<ImageResource> _spiritMapSheet;
    CastMember* _mapExtraSprite = nullptr; // borrowed from the stage
    std::unique_ptr<Image> _mapLevelImages[kMapLevelImages];
    std::unique_ptr<Image> _mapStepImages[kMapStepImages];
    std::unique_ptr<Image> _spiritMapImage;
    std::unique_ptr<Image> _cellImages[kCellImages];
    std::unique_ptr<Image> _cellBrightImages[kCellImages];
    std::unique_ptr<Image> _cellDarkImage;
    std::unique_ptr<Image> _smallFancyImage;
    std::unique_ptr<Image> _miniOneTileImage;
    int _previewTileSet = 0;
    int _spiritSpeed = 100;
    int _spiritStep = 0;
    int _buttonsDisabled = 0;
    int _replayRun = 0;
    int _replayRunStart = 0;
    int _replayRunEnd = 0;
    int _matchCounter = 0;
    Framework* _framework; // borrowed from the program
    MjGameHost& _host;     // the game script that made the screen, which outlives it
    Cast* _cast = nullptr; // borrowed from the animation manager
    std::string _layoutFile;
    std::unique_ptr<ZorvyAnimation> _scene;
    MjTileSet _tileSets[kTileSets];
    int _tileSetIndex = 0;
    int _puzzleTileSet = 0;
    std::unique_ptr<Image> _oneTileImage;
    std::unique_ptr<ImageResource> _miniTileGrid;
    std::unique_ptr<Image> _timerBonusImage;
    std::unique_ptr<ImageResource> _rimSheet;
    MjTile* _modeTiles[kModeTiles] = {}; // borrowed from the stage
    int _hoveredMode = -1;
    std::unique_ptr<ImageResource> _modesSheet;
    std::unique_ptr<Image> _darkTilesImage;
    int _previewDeal = 0;
    CastMember* _cellSprites[4][9] = {};          // borrowed from the stage
    MjTextLabel* _infoLines[kInfoLines] = {};     // borrowed from the stage
    MjTextLabel* _modeTextLines[kInfoLines] = {}; // borrowed from the stage
    int _cellsPerPage = 0;
    int _selectionKind = 0;
    std::string _selectionTitle;
    std::unique_ptr<Font> _fonts[kFonts];
    // Smaller sizes of the look's fonts, by font and size, made when a chooser text needs one.
    std::map<std::pair<int, int>, std::unique_ptr<Font>> _nameFonts;
    std::unique_ptr<Image> _highlightImage;
    MjTile* _selected[kSelectionSlots] = {}; // borrowed from the grid
    MjTile* _lastTile = nullptr;             // borrowed from the grid
    // [0] the fuse, [1] and [2] the quest's smoke and ember.
    CastMemberImage* _timerSprites[3] = {}; // borrowed from the stage
    std::unique_ptr<Image> _timerResource;  // the fuse sheet
    // [0] step count, [1] 1 while the timer runs, [2] the time bonus of a won board.
    int _timerValues[3] = {};
    CastMemberImage* _timerEndSprite = nullptr;   // borrowed from the stage
    CastMemberImage* _timerBonusSprite = nullptr; // borrowed from the stage
    CastMemberImage* _rimTop = nullptr;           // borrowed from the stage
    CastMemberImage* _rimBottom = nullptr;        // borrowed from the stage
    CastMemberImage* _questTopBar = nullptr;      // borrowed from the stage
    CastMemberImage* _questBottomBar = nullptr;   // borrowed from the stage
    // The bars' pictures of the plain backgrounds; in the quest, whose boards show the scene's
    // picture, the bar sprites take them over and these stay empty.
    std::unique_ptr<Image> _topImage;
    std::unique_ptr<Image> _bottomImage;
    CastMemberImage* _traySprite = nullptr;       // borrowed from the stage
    CastMemberImage* _caseSprite = nullptr;       // borrowed from the stage
    CastMemberImage* _caseOnTopSprite = nullptr;  // borrowed from the stage
    CastMemberImage* _replayModeSprite = nullptr; // borrowed from the stage
    int _caseOnTopX = 0;
    CastMemberImage* _firecrackerSprite = nullptr; // borrowed from the stage
    MjTextLabel* _titleText = nullptr;             // borrowed from the stage
    MjTextLabel* _titleText2 = nullptr;            // borrowed from the stage
    MjTextLabel* _scoreText = nullptr;             // borrowed from the stage
    MjTextLabel* _bonusText = nullptr;             // borrowed from the stage
    MjTextLabel* _livesText = nullptr;             // borrowed from the stage
    MjTextLabel* _scoreTotText = nullptr;          // borrowed from the stage
    MjTextLabel* _matchesLeftText = nullptr;       // borrowed from the stage
    MjTextLabel* _scoreTimeText[kScoreTimes] = {}; // borrowed from the stage
    // By tile type - 42.
    std::unique_ptr<ImageResource> _specialSheets[MjTileTypes::kSpecialTypes];
    int _puzzle = 0;
    int _puzzleCount = kDefaultPuzzleCount;
    int _sceneChoice = kDefaultSceneChoice;
    std::unique_ptr<MjBoardSettings> _settings;
    int _firstPressDone = 0;
    int _seed = 0;
    int _boardScore = 0;
    // The board is recorded as won: from its winning match until the next board is set up it
    // takes no move (TileMouseDown), and no popup's answer gives play back to it (ShowBoard).
    bool _boardWon = false;
    // The part of the quest's recorded total not shown yet.
    int _totalNotShown = 0;
    int _recordValues[2] = {}; // previous high score and previous best of the board
    // The total shown outside the quest (the board's best); the quest's total is the record's.
    int _score = 0;
    int _shadowWidth = 0;
    int _puzzleNumber = 1;
    int _showExtra = 0;
    int _fadeInSpeed = 2500;
    int _rightPressSelect = 0;
    int _buttonLock = 0;
    MjPlayMode _playMode = MjPlayMode::kClassic;
    // The puzzle description of the board (solvable, difficulty, match size, time, seed and
    // flags).
    MjPuzzleRules _rules;
    int _cheatMode = 0;
    // The deal, with the working copy of "harder".
    std::unique_ptr<MjDeal> _deal;
    // Declared after the settings and the tile sets that it reads, so that it goes first.
    std::unique_ptr<MjLayout> _layout;
    int _selectedCount = 0;
    int _cueReady = 0;
    int _debugKey = 0;
    bool _undoPossible = false;
    std::unique_ptr<Music> _music[kMusics];
    int _freePairs = -1;
    bool _sceneLoading = false;
    int _fastTest = 0;
    MjPopupPointsLook* _pointsLook = nullptr;   // borrowed from _config
    CastMemberButton* _pauseButton = nullptr;   // borrowed from the stage
    CastMemberButton* _hintButton = nullptr;    // borrowed from the stage
    CastMemberButton* _undoButton = nullptr;    // borrowed from the stage
    CastMemberButton* _replayButton = nullptr;  // borrowed from the stage
    CastMemberButton* _newGameButton = nullptr; // borrowed from the stage
    CastMember* _selectionSprites[5] = {};      // borrowed from the stage
    // Bonus tiles still on their way into the case; the last one to arrive ends the board.
    int _bonusTilesFlying = 0;
    // Bonus tiles of the board's end that have reached the case.
    int _bonusTilesLanded = 0;
    // The step of the end-of-board animation of the Yin-Yang tiles.
    int _endAnimationStep = 0;

private:
    static int ConfigInt(ConfigFile* file, const std::string& section, const std::string& key,
                         int defaultValue);
    static std::string ConfigText(ConfigFile* file, const std::string& section,
                                  const std::string& key, const std::string& defaultValue);
    CastMemberButton* MenuButton() const;
    void OpenProgressFile();
    void LoadFonts();
    // Look font n ("font%d") at the given size, or at its own size when size is 0.
    std::unique_ptr<Font> MakeLookFont(int n, int size) const;
    // The size look font n is made at.
    int LookFontSize(int n) const;
    void LoadTileImages();
    void LoadMiniTiles();
    // The strip of "size" frames named by "img" of a look section; null (and a log line) when
    // the section gives no size or the picture cannot be read.
    ImageResource* LoadAnimationStrip(const std::string& section, const std::string& defaultImage);
    void LoadSpecialSheets();
    CastMemberImage* MakeLookSprite(const std::string& section, int frames, int priority);
    void MakeQuestSprites();
    CastMemberButton* MakeButton(int id, const std::string& image, const Point& pos);
    void MakeButtons();
    void MakeFrame();
    // The chooser's cell, nameplate and mode pictures: loaded while the chooser shows (a second
    // call keeps what is loaded), released once it is gone.
    void LoadSelectionImages();
    void ReleaseSelectionImages();
    // "max" of the puzzle set, held to the boards it describes.
    int ReadPuzzleCount();
    void SanityFileCheck();
    void SanityTable();
    // Counts the grid's origin cells for the puzzle-set check before a deal.
    void CountForSanity();
    void ReleaseLabels();
    // The stage deletes the sprite at the end of the frame (without a stage it goes now); the
    // member is cleared.
    template <class T> void HandBack(T*& sprite)
    {
        if (_cast != nullptr) {
            _cast->SafeDelete(sprite);
        } else {
            delete sprite;
        }
        sprite = nullptr;
    }
    void SetBoardButtonsEnabled(bool enabled);
    // The face-hiding switch (and in the scrambling mode the scramble state) from the play mode
    // and the new grid.
    void ApplyPlayMode();
    // Every active tile on the grid.
    void SetBoardTilesShown(bool shown);
    // Calls visit with every origin cell of the grid, in scan order (column, row, layer).
    void ForEachOriginCell(const std::function<void(int i, int j, int k, MjCell& cell)>& visit);
    ImageResource* SpecialSheet(int type) const;
    // The press handler's steps.
    int MatchSize() const;
    void RefuseTile();
    void StartBoardClock();
    void DispatchPower(MjTile* power, MjTile* target, int button);
    void MakeMatch(MjTile* target);
    void AfterMatch();
    void ShowQuestPopup(const std::string& name, int x, int y);
    void ShowPoints(const std::string& text, int x, int y);
    // Tiles sent off the grid on this board: they leave the stage with the board or the screen,
    // and only their landings count.
    void ForgetOffGridTile(MjTile* tile);
    void LeaveOffGridTiles();
    // The board's tiles leave the stage at its end, those in the tray with them, and the move
    // history goes too: nothing the screen holds reaches them once the stage frees them.
    void ClearBoardTiles();
    std::vector<MjTile*> _offGridTiles;

    // Input and game-flow steps.
    void RunDebugCommand(char command, int number, const std::string& text);
    // The selection screen's page, play, cancel and cell buttons (ids 113-116, 200-208).
    void SelectionButtonClicked(int id);
    void EndBoardNow();
    void AnswerNoMoves(int itemId, int value);
    bool GameFlowState(CastMember* sender, int state, int value);
    void StartPlay();
    void OpenBoard();
    void OpeningDone();
    void ClockStep();
    void BoardWonPoll();
    void ScrambleStep(MjTile* tile);

    // The quest's scenes and map.
    // The quest's intro before board 0; false (nothing done) in every other case.
    bool QuestSceneStep();
    // The next board of a replay run, or its end on the selection screen.
    void ReplayRunStep();
    // Blocks while the scene loader loads, at most kSceneLoaderWaitMs of the engine's clock;
    // false (and a log line) when it was still loading then.
    bool WaitForSceneLoader(const char* where);
    void MapCloseStep();

    // The quest's board flow.
    bool QuestFlowState(CastMember* sender, int state, int value);
    // At the start of play: the scene animation loaded meanwhile is put away (the music fades in
    // when fadeInMusic is set) and the next one starts loading.
    void QuestSceneHandOver(int fadeInMusic);
    void OpeningCaseStep(int state);
    void TimeUp();
    void YinYangToTray();
    void TileBesideArrived(MjTile* tile);
    void EndAnimationStep(MjTile* tile);
    void BonusTileArrived(MjTile* tile);
    void MapOpenStep();
    // A quest board whose finish is over: back to the chooser for a board picked there, else on
    // to its scene and the next board.
    void EndQuestBoard();
};
