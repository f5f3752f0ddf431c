// The quest's cut-scenes through the game script: intro, a cleared board's scene, the closing
// animation, skips and the bounded wait on the scene loader; the lives a player leaving between
// a won board and the next board's fifth match keeps.

#include "framework/core/ConfigFile.h"
#include "framework/core/TickSource.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Music.h"
#include "framework/shell/KeyframeChange.h"
#include "framework/shell/SpriteRunnerConfigFile.h"
#include "mahjong/app/MjGameScript.h"
#include "mahjong/board/MjCell.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/scene/MjScriptStates.h"
#include "mahjong/scene/ZorvyAnimation.h"
#include "mahjong/screen/MjClassic.h"
#include "tests/mahjong/board/MjLayoutTestSupport.h"
#include "tests/mahjong/support/BoardHarness.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace mjtest {
namespace {

constexpr int kNoScriptState = 9999;

class QuestScript : public MjGameScript
{
public:
    using MjGameScript::MjGameScript;
    int GetGameVariant() override { return 3; }
    void DoState(int state) override
    {
        // The test process goes on: the end of the program is seen here, not made.
        if (state == AppScript::kQuitNow) {
            quitNow = true;
            return;
        }
        MjGameScript::DoState(state);
    }

    bool quitNow = false;
};

// Each read of the engine's clock moves the fake clock on by a second, so a wait on it ends
// without sleeping.
testsupport::FakeClock* gTickingClock = nullptr;
unsigned int TickingRead()
{
    gTickingClock->Advance(1000);
    return gTickingClock->Now();
}

class MjQuestScenesTest : public BoardHarness
{
protected:
    void SetUp() override
    {
        testsupport::CopyBuiltData({"quest"});
        BoardHarness::SetUp();
        StartGame();
    }

    // The game started as the shell starts it, its board screen made and waiting for its first
    // scene step.
    void StartGame()
    {
        script = new QuestScript(app.get(), Manager()->GetGameTime());
        script->ChangeState(kNoScriptState, 0);
        Attach(script);
        script->LoadGameConfigs(false);
        // The stage dark, as the shell leaves it: the game's fade-in does not end at once, and
        // its end is not told, so that each test runs the scene step itself.
        Manager()->FadeTo(0, 1, nullptr);
        Run(10);
        script->DoState(MjScriptStates::kStartGame);
        board = script->GetScreen();
        ASSERT_NE(board, nullptr);
        Manager()->ForgetFadeListener(board);
        ASSERT_NE(board->_scene, nullptr);
        Run(20);
    }

    // Frames of 10 ms until cond holds or limitMs of the game clock have passed.
    bool RunUntil(const std::function<bool()>& cond, unsigned int limitMs)
    {
        for (unsigned int t = 0; t < limitMs; t += 10) {
            if (cond()) {
                return true;
            }
            Run(10);
        }
        return cond();
    }

    QuestScript* script = nullptr;
    MjClassic* board = nullptr;
};

TEST_F(MjQuestScenesTest, IntroPlaysFadesThenItsAnimationThenOpensBoardZero)
{
    ASSERT_EQ(board->_puzzle, 0);
    board->SceneStep();
    EXPECT_TRUE(board->_sceneLoading);
    EXPECT_EQ(board->_puzzle, -1);

    // The fade series puts the scene's sprites on the stage first.
    EXPECT_TRUE(RunUntil([&] { return board->_scene->GetSpriteCount() > 0; }, 3000));
    // Then the animation plays, and its first frame takes the scene's layers off.
    EXPECT_TRUE(RunUntil([&] { return script->AnimationPresent(); }, 15000));
    EXPECT_TRUE(RunUntil([&] { return script->GetFrameCounter() > 1; }, 2000));
    EXPECT_EQ(board->_scene->GetSpriteCount(), 0);
    // At its end the next-board step opens board 0.
    EXPECT_TRUE(RunUntil([&] { return !script->AnimationPresent(); }, 20000));
    EXPECT_EQ(board->_puzzle, 0);
    EXPECT_FALSE(board->_sceneLoading);
    EXPECT_EQ(script->GetAnimState(), MjGameScript::kAnimNone);
    EXPECT_FALSE(script->ClosingPlayed());
    Run(100);
}

// With the data set's music and sounds in the working folder, as the game runs.
class MjQuestScenesAudioTest : public MjQuestScenesTest
{
protected:
    void SetUp() override
    {
        testsupport::CopyBuiltData({"audio"});
        MjQuestScenesTest::SetUp();
    }
};

// Nothing plays when a scene begins: the intro starts its own music at its music frame and lets
// it go at its end, where board 0 fades in its own.
TEST_F(MjQuestScenesAudioTest, IntroStartsItsOwnMusicAndHandsOverToBoardZero)
{
    ASSERT_FALSE(Music::IsPlaying());
    board->SceneStep();
    ASSERT_TRUE(RunUntil([&] { return script->AnimationPresent(); }, 15000));
    EXPECT_EQ(script->GetMusic(), nullptr);
    EXPECT_FALSE(Music::IsPlaying());

    // The intro's music command, as the game stored it.
    int musicFrame = 0;
    std::string musicFile;
    const SpriteRunnerConfigFile* description = script->GetDescription();
    ASSERT_NE(description, nullptr);
    const int frames = (1000 / description->_frameMillis) * description->_seconds;
    for (int frame = 1; frame < frames && musicFrame == 0; ++frame) {
        for (const KeyframeChange* change : script->GetKeyframe(frame)) {
            if (change->_code == AnimatedAppScript::kMusic) {
                musicFrame = frame;
                musicFile = change->_text.substr(0, change->_text.find(','));
            }
        }
    }
    ASSERT_GT(musicFrame, 0) << "the intro has no music";

    ASSERT_TRUE(RunUntil([&] { return script->GetFrameCounter() >= musicFrame; }, 3000));
    ASSERT_NE(script->GetMusic(), nullptr);
    EXPECT_EQ(script->GetMusic()->GetFile(), musicFile);
    EXPECT_TRUE(script->GetMusic()->IsValid());
    EXPECT_TRUE(Music::IsPlaying());
    // It plays on through the animation's frames.
    ASSERT_TRUE(RunUntil([&] { return script->GetFrameCounter() >= frames / 2; }, 10000));
    EXPECT_TRUE(Music::IsPlaying());

    ASSERT_TRUE(RunUntil([&] { return !script->AnimationPresent(); }, 20000));
    EXPECT_EQ(board->_puzzle, 0);
    EXPECT_EQ(script->GetMusic(), nullptr);
    // The intro's stream went with it: what plays now is board 0's.
    EXPECT_TRUE(Music::IsPlaying());
}

// A quit in the middle of a scene: the game script ends with the program, right before the audio
// device closes, and leaves what plays as it is, neither faded nor waited for (the fade's pauses
// kept a closed game alive for up to a second).
TEST_F(MjQuestScenesAudioTest, DeletingTheScriptMidSceneFadesNothing)
{
    board->SceneStep();
    ASSERT_TRUE(RunUntil([&] { return script->AnimationPresent(); }, 15000));
    ASSERT_EQ(script->GetAnimState(), MjGameScript::kAnimLoaded);
    // A stream the scene does not own, as the menu's or a board's music.
    const std::unique_ptr<Music> tune(Music::LoadMusic("audio/M_BGMusic.ogg"));
    ASSERT_TRUE(Music::Play(tune.get(), -1));

    shelltest::ShellTest::script->WaitOnThreads();
    Manager()->SetScript(nullptr);
    app->SetScript(nullptr);
    shelltest::ShellTest::script.reset();
    script = nullptr;
    board = nullptr;

    EXPECT_TRUE(Music::IsPlaying());
    EXPECT_FALSE(Music::IsFadingOut());
    Music::Stop();
}

TEST_F(MjQuestScenesTest, ClearedBoardsSceneLeadsToTheNextBoard)
{
    board->_puzzle = 2;
    board->_puzzleNumber = 3;
    board->EndOfBoard(4);
    EXPECT_TRUE(RunUntil([&] { return script->AnimationPresent(); }, 15000));
    EXPECT_TRUE(RunUntil([&] { return !script->AnimationPresent(); }, 20000));
    EXPECT_EQ(board->_puzzle, 3);
    EXPECT_FALSE(script->Leaving());
}

TEST_F(MjQuestScenesTest, ClosingAnimationPlaysOnceThenTheNextBoardLeavesTheGame)
{
    board->_puzzle = board->_puzzleCount;
    script->DoState(AppScript::kAnimationEnded);
    EXPECT_TRUE(script->ClosingPlayed());
    EXPECT_TRUE(script->AnimationPresent());
    EXPECT_FALSE(script->Leaving());
    // Played to its end, it is not played again: the game is left.
    EXPECT_TRUE(RunUntil([&] { return script->Leaving(); }, 20000));
    EXPECT_FALSE(script->ClosingPlayed());
    EXPECT_FALSE(script->AnimationPresent());
    // With no game running the end of an animation does nothing.
    board->_puzzle = board->_puzzleCount;
    script->DoState(AppScript::kAnimationEnded);
    EXPECT_FALSE(script->AnimationPresent());
    EXPECT_FALSE(script->ClosingPlayed());
}

TEST_F(MjQuestScenesTest, ASkipEndsTheCutSceneAndAReplayRun)
{
    struct Row
    {
        int replayRun;
        int puzzleAfter;
        int replayRunAfter;
    };
    // Outside a run the next board follows; a run ends on its start board's selection screen.
    for (const Row& row : {Row{0, 3, 0}, Row{1, 1, -2}}) {
        SCOPED_TRACE("replay run " + std::to_string(row.replayRun));
        board->_puzzle = 2;
        board->_replayRun = row.replayRun;
        board->_replayRunStart = 1;
        board->_replayRunEnd = 61;
        // A run is started from the movie choice, whose page the run ends on.
        board->_selectionKind = row.replayRun != 0 ? 1 : 0;
        script->DoState(AppScript::kAnimationSkipped);
        Run(30);
        EXPECT_EQ(board->_puzzle, row.puzzleAfter);
        EXPECT_EQ(board->_replayRun, row.replayRunAfter);
        if (row.replayRun != 0) {
            EXPECT_EQ(board->_replayRunEnd, 0);
        }
    }
}

TEST_F(MjQuestScenesTest, WaitsOnTheSceneLoaderEndAfterTenSeconds)
{
    script->SetAnimState(MjGameScript::kAnimLoading);
    gTickingClock = &clock;
    const TickSource::Reader previous = TickSource::Get();
    TickSource::Set(&TickingRead);
    const unsigned int start = clock.Now();
    board->_puzzle = 2;
    board->_puzzleNumber = 3;
    board->EndOfBoard(4);
    const unsigned int waited = clock.Now() - start;
    board->_puzzle = 0;
    board->SceneStep();
    TickSource::Set(previous);

    EXPECT_GE(waited, static_cast<unsigned int>(MjClassic::kSceneLoaderWaitMs));
    EXPECT_LT(waited, static_cast<unsigned int>(2 * MjClassic::kSceneLoaderWaitMs));
    const std::string log = testsupport::ReadLog();
    EXPECT_NE(log.find("EndOfBoard: scene still loading after 10000 ms, going on without it"),
              std::string::npos);
    EXPECT_NE(log.find("SceneStep: scene still loading after 10000 ms, going on without it"),
              std::string::npos);
    // The loader's state is left as it was: its animation is not touched.
    EXPECT_EQ(script->GetAnimState(), MjGameScript::kAnimLoading);
    EXPECT_TRUE(board->_sceneLoading);
    script->SetAnimState(MjGameScript::kAnimNone);
}

// Where the player is when the game goes: the first board's opening, its play before and after
// the fifth match, the moment its winning match is made, its sweep half done, the Yin-Yang pair
// rising over the opening case, the case shutting on it, its cut-scene, the map after it, the
// next board before and after its fifth match, a time-up, a restart from the no-moves choice,
// the chooser of a replay, the last board's closing scene and a lost quest.
enum class Moment {
    FirstOpening,
    BeforeFifth,
    AfterFifth,
    Won,
    MidSweep,
    CaseOpening,
    CaseShutting,
    CutScene,
    Map,
    NextBeforeFifth,
    NextAfterFifth,
    TimeUp,
    Restart,
    Replay,
    LastBoard,
    QuestLost
};
// How the game goes: the window closed, the in-game menu's Quit and Yes, or killed (SIGKILL:
// no teardown runs, the file holds what the game had written).
enum class Leave { CloseWindow, MenuQuit, Kill };

// The board the player is on when the game starts; the board after the won one; the quest's
// start, which its end leads to.
constexpr int kFirst = 2;
constexpr int kNextBoard = -2;
constexpr int kQuestStart = 0;

struct LivesCase
{
    Moment moment;
    Leave leave;
    int storedLives;         // in the progress file once the game is gone
    int storedBoard;         // the board it resumes at; kNextBoard: the one after the won board
    bool wonPoints;          // the won board's points are in the stored total
    const char* quitSection; // the prompt the Quit asks with; null when not left by the menu
    int bonus = 0;           // 1: the won board's score earns a bonus life
};

std::ostream& operator<<(std::ostream& out, const LivesCase& c)
{
    static const char* const kMoments[] = {"first opening",
                                           "before the fifth match",
                                           "after the fifth match",
                                           "won (at once)",
                                           "mid-sweep",
                                           "case opening",
                                           "case shutting",
                                           "cut-scene",
                                           "map",
                                           "next board before its fifth match",
                                           "next board after its fifth match",
                                           "time-up",
                                           "restart",
                                           "replay chosen",
                                           "last board's closing scene",
                                           "lost quest"};
    static const char* const kLeaves[] = {"window closed", "menu Quit", "killed"};
    return out << kMoments[static_cast<int>(c.moment)] << ", " << kLeaves[static_cast<int>(c.leave)]
               << (c.bonus != 0 ? ", bonus life earned" : "");
}

// Plays the quest's record through the real game script and board screen, and reads what the
// progress file holds once the game is gone.
class QuestRecordHarness : public MjQuestScenesTest
{
protected:
    static constexpr int kYinYang = 43;
    static constexpr int kPairs = 7;
    // The pairs left on the board when the Yin-Yang pair wins it: the sweep gathers them, one
    // pair a round, each tile for the ordinary tile's points.
    static constexpr int kSweptPairs = 2;
    static constexpr int kOrdinaryPoints = 50;
    static constexpr int kSweepPoints = kSweptPairs * 2 * kOrdinaryPoints;
    static constexpr int kFifthMatch = 5;
    static constexpr int kLives = 3;
    static constexpr int kTotal = 1000;
    static constexpr double kDefaultThreshold = 20000;

    struct Stored
    {
        int lives;
        int board;
        int total;
    };

    std::string ProgressName() const
    {
        return app->GetPlayerFileName() + std::to_string(MjGameTypeNumber(board->_config->_type));
    }

    Stored ReadStored() const
    {
        ConfigFile stored(_progress, false, false, false);
        const auto value = [&stored](const char* key) {
            return ConfigFile::AsInt(stored.Value("global", key, -1.0, true));
        };
        return {value("lives"), value("game"), value("score")};
    }

    // Board `puzzle` of the quest: seven free pairs of ordinary faces and the Yin-Yang pair, so
    // that its fifth match leaves it in play; the Yin-Yang pair wins it, the sweep gathering
    // what is left.
    void WriteBoard(int puzzle)
    {
        std::vector<Spot> spots = {{kYinYangPair.i, kYinYangPair.j, 1, kYinYang},
                                   {kYinYangPair.i + kPairSpan, kYinYangPair.j, 1, kYinYang}};
        for (int n = 0; n < kPairs; ++n) {
            const Pair pair = PairAt(n);
            spots.push_back({pair.i, pair.j, 1, n + 1});
            spots.push_back({pair.i + kPairSpan, pair.j, 1, n + 1});
        }
        const std::string layout = "puzzles/lives" + std::to_string(puzzle) + ".cfg";
        ASSERT_TRUE(testsupport::WriteFile(layout, LayoutText(spots, "Lives Fixture")));
        ConfigFile* set = board->_puzzlesFile.get();
        const std::string section = "puzzle" + std::to_string(puzzle);
        set->Write(section, "layout", layout);
        set->Write(section, "matches", 2);
        set->Write(section, "time", 60000);
        set->Write(section, "seed", 4242);
        set->Write(section, "tileset", 0);
        set->Write(section, "difficulty", 0);
        set->Write(section, "triple", 0);
        // Play starts with the opening, without a board popup to answer first.
        set->Write(section, "popuppos", "-1,-1");
    }

    // The game of a player who stands on board `first` with `lives` lives and the total kTotal,
    // written as the record writes it; the scene step then opens that board. Boards `first` to
    // `first` + 2 are the fixture's.
    void StartOn(int first, int lives)
    {
        _progress = ProgressName();
        for (int n = first; n < first + 3 && n <= board->_puzzleCount; ++n) {
            ASSERT_NO_FATAL_FAILURE(WriteBoard(n));
        }
        board->_record.SetLives(lives);
        board->AddToTotal(kTotal - board->_record.Total());
        board->SelectPuzzle(first);
        OpenStoredBoard();
    }

    // As the game's fade-in ends: the scene step opens the stored board.
    void OpenStoredBoard()
    {
        // The stage lit and taking input, as the game's fade-in leaves it.
        Manager()->FadeTo(255, 1, nullptr);
        Manager()->SetMasterInput(true);
        board->SceneStep();
        ASSERT_TRUE(RunUntil([&] { return FreshBoardInPlay(); }, 10000))
            << "the board did not open";
        Run(1000); // past the stage's guard against a press meant for what was there before
    }

    MjTile* Tile(int i, int j)
    {
        MjLayout* layout = board->_layout.get();
        if (layout == nullptr || !layout->InBounds(i, j, 0)) {
            return nullptr;
        }
        const MjCell& cell = layout->Cell(i, j, 0);
        return cell.state == MjCell::kOrigin ? static_cast<MjTile*>(cell.tile) : nullptr;
    }

    // The left tile of ordinary pair n; its mate stands kPairSpan columns to the right.
    struct Pair
    {
        int i;
        int j;
    };
    static constexpr int kPairSpan = 6;
    // Clear of the quest's top bar, which takes the presses over the board's first row.
    static Pair PairAt(int n)
    {
        return n < 5 ? Pair{0, 4 + 4 * n} : Pair{12, n == 5 ? 4 : 12 + 4 * (n - 6)};
    }
    static constexpr Pair kYinYangPair{12, 8};

    // Presses both tiles of pair n and waits until the match is counted.
    void MatchPair(int n)
    {
        const int before = board->_matchCounter;
        const Pair pair = PairAt(n);
        Press(Tile(pair.i, pair.j));
        Press(Tile(pair.i + kPairSpan, pair.j));
        ASSERT_TRUE(RunUntil([&] { return board->_matchCounter == before + 1; }, 3000))
            << "pair " << n << " was not matched";
    }

    // Matches the ordinary pairs from..to-1, counted from the top, and waits until their tiles
    // have landed and the board is in play again.
    void MatchPairs(int from, int to)
    {
        for (int n = from; n < to; ++n) {
            ASSERT_NO_FATAL_FAILURE(MatchPair(n));
        }
        ASSERT_TRUE(RunUntil([&] { return board->_inPlay == 1; }, 3000))
            << "the board did not go on after its matches";
    }

    // Matches the board in play down to the pairs the sweep takes, then the Yin-Yang pair: the
    // winning match, after which no frame has run. The points the board's end will show (its
    // score now and the sweep's) are kept in wonPoints.
    void WinBoard(int bonus)
    {
        ASSERT_NO_FATAL_FAILURE(MatchPairs(board->_matchCounter, kPairs - kSweptPairs));
        if (bonus != 0) {
            // The board's score takes the total past the threshold of a bonus life.
            const int threshold = ConfigFile::AsInt(
                board->_config->Value("threshold", "points", kDefaultThreshold, true));
            board->AddToTotal(threshold - 1 - board->_record.Total());
            _startTotal = threshold - 1;
        }
        Press(Tile(kYinYangPair.i, kYinYangPair.j));
        Press(Tile(kYinYangPair.i + kPairSpan, kYinYangPair.j));
        ASSERT_EQ(board->_yinYangMatched, 1) << "the Yin-Yang pair was not taken";
        scoreAtMatch = board->_boardScore;
        wonPoints = scoreAtMatch + kSweepPoints;
        ASSERT_GT(scoreAtMatch, 0);
    }

    // A board dealt afresh and past its opening: the won board stays "in play" behind the
    // scene and the map, with its matches counted.
    bool FreshBoardInPlay() { return board->_inPlay == 1 && board->_matchCounter == 0; }

    bool MapOpen()
    {
        return board->_mapExtraSprite != nullptr && board->_mapExtraSprite->IsVisible();
    }

    int OpenPopupId() const
    {
        CastMemberDialogResizable* popup = script->GetPromptDialog();
        return popup != nullptr && Manager()->GetCast()->Contains(popup) ? popup->GetID() : 0;
    }

    // The clock made fast, and a match starts it: frames until a time-up popup.
    void RunOutOfTime(int popupId)
    {
        board->_rules.time = 1;
        ASSERT_NO_FATAL_FAILURE(MatchPair(0));
        ASSERT_TRUE(RunUntil([&] { return OpenPopupId() == popupId; }, 20000))
            << "no time-up popup " << popupId;
    }

    // Plays from the start of the game to the moment.
    void ReachMoment(Moment moment, int bonus)
    {
        switch (moment) {
        case Moment::FirstOpening:
            return;
        case Moment::BeforeFifth:
            ASSERT_NO_FATAL_FAILURE(MatchPairs(0, kFifthMatch - 1));
            return;
        case Moment::AfterFifth:
            ASSERT_NO_FATAL_FAILURE(MatchPairs(0, kFifthMatch));
            return;
        case Moment::TimeUp:
            ASSERT_NO_FATAL_FAILURE(RunOutOfTime(MjClassic::kTimesUpDialog));
            return;
        case Moment::QuestLost:
            ASSERT_NO_FATAL_FAILURE(RunOutOfTime(MjClassic::kQuestLostDialog));
            return;
        case Moment::Restart:
            // No moves: starting afresh, through the board's opening.
            ASSERT_NO_FATAL_FAILURE(MatchPairs(0, 1));
            board->DialogButtonClicked(MjGameScript::kNoMovesDialog, 3, 1);
            ASSERT_TRUE(RunUntil([&] { return FreshBoardInPlay(); }, 10000))
                << "the board did not open again";
            Run(1000);
            return;
        case Moment::Replay:
            script->MenuChoice(MjGameScript::kMenuReplay);
            ASSERT_TRUE(RunUntil([&] { return board->SelectionPageShown(); }, 10000))
                << "no chooser";
            return;
        default:
            break;
        }
        ASSERT_NO_FATAL_FAILURE(WinBoard(bonus));
        if (moment == Moment::Won) {
            return;
        }
        if (moment == Moment::MidSweep) {
            // The first round's points shown, the second's still to come.
            ASSERT_TRUE(RunUntil([&] { return board->_boardScore > scoreAtMatch; }, 20000))
                << "the sweep took nothing";
            ASSERT_LT(board->_boardScore, wonPoints) << "the sweep was over";
            return;
        }
        if (moment == Moment::CaseOpening) {
            // The sweep over, the pair over the case as it opens: before the step that took
            // the pair into the case (and recorded the board, once).
            ASSERT_TRUE(RunUntil([&] { return board->_endAnimationStep > 10; }, 20000))
                << "the case did not open";
            ASSERT_LT(board->_endAnimationStep, 12);
            return;
        }
        if (moment == Moment::CaseShutting) {
            ASSERT_TRUE(RunUntil([&] { return board->_endAnimationStep > 18; }, 20000))
                << "the case did not shut";
            return;
        }
        ASSERT_TRUE(RunUntil([&] { return script->AnimationPresent(); }, 20000))
            << "no cut-scene after the won board";
        if (moment == Moment::CutScene || moment == Moment::LastBoard) {
            return;
        }
        ASSERT_TRUE(RunUntil([&] { return MapOpen(); }, 40000)) << "no map after the cut-scene";
        if (moment == Moment::Map) {
            return;
        }
        Press(dynamic_cast<MjTile*>(board->_mapSprites[5]));
        ASSERT_TRUE(RunUntil([&] { return FreshBoardInPlay(); }, 20000))
            << "the map press was not taken";
        Run(1000);
        if (moment == Moment::NextAfterFifth) {
            ASSERT_NO_FATAL_FAILURE(MatchPairs(0, kFifthMatch));
        }
    }

    // The in-game menu's Quit, the prompt it asks with, and Yes.
    void QuitByMenu(const char* quitSection)
    {
        script->ButtonClicked(MjGameScript::kMenuButtonId, 1);
        ASSERT_NE(script->GetMenuDialog(), nullptr);
        script->MenuChoice(MjGameScript::kMenuQuit);
        CastMemberDialogResizable* prompt = script->GetPromptDialog();
        ASSERT_NE(prompt, nullptr);
        ASSERT_EQ(prompt->GetID(), MjGameScript::kQuitPrompt);
        std::string message = prompt->GetMessage();
        for (char& ch : message) {
            ch = ch == '\n' ? ' ' : ch;
        }
        EXPECT_EQ(message, PopupText(quitSection));
        script->DialogButtonClicked(MjGameScript::kQuitPrompt, MjGameScript::kYesItem, 0);
        ASSERT_TRUE(RunUntil([&] { return script->quitNow; }, 10000)) << "Yes did not quit";
    }

    // The game goes as the end of the program takes it: the script with its board screen.
    void EndProgram()
    {
        script->WaitOnThreads();
        Manager()->SetScript(nullptr);
        app->SetScript(nullptr);
        MjQuestScenesTest::script = nullptr;
        board = nullptr;
        shelltest::ShellTest::script.reset();
    }

    // The game leaves as asked; what the progress file holds then.
    Stored Leave(Leave leave, const char* quitSection)
    {
        if (leave == Leave::Kill) {
            // Killed: whatever the game would still write is never written.
            return ReadStored();
        }
        if (leave == Leave::MenuQuit) {
            QuitByMenu(quitSection);
        }
        EndProgram();
        return ReadStored();
    }

    static std::string PopupText(const std::string& section)
    {
        ConfigFile popups("cfg/popup.cfg", false, false, false);
        return static_cast<std::string>(popups.Value(section, "text", "", true));
    }

    std::string _progress;
    int _startTotal = kTotal;
    int scoreAtMatch = 0;
    int wonPoints = 0;
};

class QuestLivesTest : public QuestRecordHarness, public ::testing::WithParamInterface<LivesCase>
{
};

// The progress file names the same lives, board and total whether the game closes its window,
// quits through its menu or is killed at that moment: a won board is past at once, its points
// counted once, and the life in play is counted in the stored lives until the fifth match
// spends it.
TEST_P(QuestLivesTest, TheGameGoneAtAnyMomentLeavesTheRecordOfThatMoment)
{
    const LivesCase& c = GetParam();
    const bool last = c.moment == Moment::LastBoard;
    const int first = last ? board->_puzzleCount : kFirst;
    const int startLives = c.moment == Moment::QuestLost ? 1 : kLives;
    ASSERT_NO_FATAL_FAILURE(StartOn(first, startLives));
    // The session's first opening put a life in play.
    ASSERT_EQ(board->_record.Lives(), startLives - 1);
    ASSERT_NO_FATAL_FAILURE(ReachMoment(c.moment, c.bonus));
    if (c.moment == Moment::CaseShutting || c.moment == Moment::CutScene ||
        c.moment == Moment::Map) {
        // The sweep has shown every point the board was recorded with, and no more.
        EXPECT_EQ(board->_boardScore, wonPoints);
    }

    const Stored stored = Leave(c.leave, c.quitSection);
    EXPECT_EQ(stored.lives, c.storedLives);
    EXPECT_EQ(stored.board, c.storedBoard == kNextBoard ? first + 1 : c.storedBoard);
    const int total = c.moment == Moment::QuestLost ? 0
                      : c.wonPoints                 ? _startTotal + wonPoints
                                                    : _startTotal;
    EXPECT_EQ(stored.total, total);
}

// Each moment with every way to leave that it offers: the menu opens only over a board in play.
INSTANTIATE_TEST_SUITE_P(
    Moments, QuestLivesTest,
    ::testing::Values(
        LivesCase{Moment::FirstOpening, Leave::CloseWindow, 3, kFirst, false, nullptr},
        LivesCase{Moment::FirstOpening, Leave::MenuQuit, 3, kFirst, false, "quitprompt"},
        LivesCase{Moment::FirstOpening, Leave::Kill, 3, kFirst, false, nullptr},
        LivesCase{Moment::BeforeFifth, Leave::CloseWindow, 3, kFirst, false, nullptr},
        LivesCase{Moment::BeforeFifth, Leave::MenuQuit, 3, kFirst, false, "quitprompt"},
        LivesCase{Moment::BeforeFifth, Leave::Kill, 3, kFirst, false, nullptr},
        LivesCase{Moment::AfterFifth, Leave::CloseWindow, 2, kFirst, false, nullptr},
        LivesCase{Moment::AfterFifth, Leave::MenuQuit, 2, kFirst, false, "quitwarning"},
        LivesCase{Moment::AfterFifth, Leave::Kill, 2, kFirst, false, nullptr},
        LivesCase{Moment::Won, Leave::CloseWindow, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::Won, Leave::Kill, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::Won, Leave::CloseWindow, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::Won, Leave::Kill, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::MidSweep, Leave::CloseWindow, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::MidSweep, Leave::Kill, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::MidSweep, Leave::CloseWindow, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::MidSweep, Leave::Kill, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::CaseOpening, Leave::CloseWindow, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::CaseOpening, Leave::Kill, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::CaseShutting, Leave::CloseWindow, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::CaseShutting, Leave::Kill, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::CutScene, Leave::CloseWindow, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::CutScene, Leave::Kill, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::CutScene, Leave::CloseWindow, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::CutScene, Leave::Kill, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::Map, Leave::CloseWindow, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::Map, Leave::Kill, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::Map, Leave::CloseWindow, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::Map, Leave::Kill, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::NextBeforeFifth, Leave::CloseWindow, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::NextBeforeFifth, Leave::MenuQuit, 3, kNextBoard, true, "quitprompt"},
        LivesCase{Moment::NextBeforeFifth, Leave::Kill, 3, kNextBoard, true, nullptr},
        LivesCase{Moment::NextBeforeFifth, Leave::CloseWindow, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::NextBeforeFifth, Leave::Kill, 4, kNextBoard, true, nullptr, 1},
        LivesCase{Moment::NextAfterFifth, Leave::CloseWindow, 2, kNextBoard, true, nullptr},
        LivesCase{Moment::NextAfterFifth, Leave::MenuQuit, 2, kNextBoard, true, "quitwarning"},
        LivesCase{Moment::NextAfterFifth, Leave::Kill, 2, kNextBoard, true, nullptr},
        LivesCase{Moment::TimeUp, Leave::CloseWindow, 2, kFirst, false, nullptr},
        LivesCase{Moment::TimeUp, Leave::Kill, 2, kFirst, false, nullptr},
        LivesCase{Moment::Restart, Leave::CloseWindow, 2, kFirst, false, nullptr},
        LivesCase{Moment::Restart, Leave::MenuQuit, 2, kFirst, false, "quitprompt"},
        LivesCase{Moment::Restart, Leave::Kill, 2, kFirst, false, nullptr},
        LivesCase{Moment::Replay, Leave::CloseWindow, 3, kFirst, false, nullptr},
        LivesCase{Moment::Replay, Leave::Kill, 3, kFirst, false, nullptr},
        LivesCase{Moment::LastBoard, Leave::CloseWindow, 3, kQuestStart, true, nullptr},
        LivesCase{Moment::LastBoard, Leave::Kill, 3, kQuestStart, true, nullptr},
        LivesCase{Moment::QuestLost, Leave::CloseWindow, 5, kFirst, false, nullptr},
        LivesCase{Moment::QuestLost, Leave::Kill, 5, kFirst, false, nullptr}));

using QuestLoopTest = QuestRecordHarness;

// Win, close the window on the cut-scene, start again, three times: each start offers the board
// after the one won, the total grows by each board's points once, and the lives stay.
TEST_F(QuestLoopTest, WinningAndClosingOnTheSceneMovesOnEachTime)
{
    ASSERT_NO_FATAL_FAILURE(StartOn(kFirst, kLives));
    int total = kTotal;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const int puzzle = board->_puzzle;
        ASSERT_EQ(puzzle, kFirst + round) << "the start did not offer the board after the last won";
        ASSERT_NO_FATAL_FAILURE(WinBoard(0));
        total += wonPoints;
        ASSERT_TRUE(RunUntil([&] { return script->AnimationPresent(); }, 20000))
            << "no cut-scene after the won board";
        EndProgram();
        const Stored stored = ReadStored();
        EXPECT_EQ(stored.board, puzzle + 1);
        EXPECT_EQ(stored.total, total);
        EXPECT_EQ(stored.lives, kLives);

        ASSERT_NO_FATAL_FAILURE(StartGame());
        EXPECT_EQ(board->_record.Total(), total);
        ASSERT_NO_FATAL_FAILURE(WriteBoard(puzzle + 1));
        ASSERT_NO_FATAL_FAILURE(OpenStoredBoard());
        // The life the opening puts in play is one of those stored.
        EXPECT_EQ(board->_record.Lives(), kLives - 1);
        EXPECT_EQ(board->_livesText->GetText(), std::to_string(kLives - 1));
    }
}

} // namespace
} // namespace mjtest
