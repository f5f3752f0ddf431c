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

// Where the player is when leaving: the won board's cut-scene, the progress map after it, the
// next board in play before its fifth match, and after it.
enum class Moment { CutScene, Map, NextBeforeFifth, NextAfterFifth };
// How the player leaves: closing the window, or the in-game menu's Quit and Yes.
enum class Leave { CloseWindow, MenuQuit };

struct LivesCase
{
    Moment moment;
    Leave leave;
    int storedLives;         // in the progress file once the game is gone
    const char* quitSection; // the prompt the Quit asks with; null when leaving by the window
    int bonus = 0;           // 1: the won board's score earns a bonus life
};

std::ostream& operator<<(std::ostream& out, const LivesCase& c)
{
    static const char* const kMoments[] = {"cut-scene", "map", "next board before its fifth match",
                                           "next board after its fifth match"};
    return out << kMoments[static_cast<int>(c.moment)] << ", "
               << (c.leave == Leave::CloseWindow ? "window closed" : "menu Quit")
               << (c.bonus != 0 ? ", bonus life earned" : "");
}

class QuestLivesTest : public MjQuestScenesTest, public ::testing::WithParamInterface<LivesCase>
{
protected:
    static constexpr int kYinYang = 43;
    static constexpr int kPairs = 6;
    static constexpr int kFifthMatch = 5;
    static constexpr int kLives = 3;
    static constexpr double kDefaultThreshold = 20000;

    // Board `puzzle` of the quest: six free pairs of ordinary faces and the Yin-Yang pair, so
    // that its fifth match leaves it in play and its sixth clears it (the Yin-Yang pair alone
    // left counts as cleared).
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
    static Pair PairAt(int n) { return n < 5 ? Pair{0, 4 + 4 * n} : Pair{12, 4 + 4 * (n - 5)}; }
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

    // Matches the ordinary pairs from..to-1, counted from the top.
    void MatchPairs(int from, int to)
    {
        for (int n = from; n < to; ++n) {
            ASSERT_NO_FATAL_FAILURE(MatchPair(n));
        }
    }

    // A board dealt afresh and past its opening: the won board stays "in play" behind the
    // scene and the map, with its matches counted.
    bool FreshBoardInPlay() { return board->_inPlay == 1 && board->_matchCounter == 0; }

    bool MapOpen()
    {
        return board->_mapExtraSprite != nullptr && board->_mapExtraSprite->IsVisible();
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

    static std::string PopupText(const std::string& section)
    {
        ConfigFile popups("cfg/popup.cfg", false, false, false);
        return static_cast<std::string>(popups.Value(section, "text", "", true));
    }
};

// A won board's life stays the player's until the next board's fifth match: leaving the scene,
// the map or the next board before then keeps the lives the player had when it was won, and
// the Quit there asks without a warning; after that match the life is spent, as the warning
// says.
TEST_P(QuestLivesTest, LeavingAfterAWonBoardKeepsItsLifeUntilTheNextFifthMatch)
{
    const LivesCase& c = GetParam();
    const std::string progress =
        app->GetPlayerFileName() + std::to_string(MjGameTypeNumber(board->_config->_type));
    WriteBoard(2);
    WriteBoard(3);
    // The stage lit and taking input, as the game's fade-in leaves it.
    Manager()->FadeTo(255, 1, nullptr);
    Manager()->SetMasterInput(true);
    board->_record.SetLives(kLives);
    board->_puzzle = 2;
    board->_puzzleNumber = 3;
    board->SetupBoard(0, 4242, MjClassic::kStartOpening, "");
    ASSERT_TRUE(RunUntil([&] { return FreshBoardInPlay(); }, 10000)) << "the board did not open";
    // The session's first opening put a life in play.
    ASSERT_EQ(board->_record.Lives(), kLives - 1);
    Run(1000); // past the stage's guard against a press meant for what was there before
    ASSERT_NO_FATAL_FAILURE(MatchPairs(0, kFifthMatch));
    ASSERT_FALSE(board->_record.LifeInPlay()) << "the fifth match spends the life in play";
    ASSERT_NO_FATAL_FAILURE(MatchPairs(kFifthMatch, kPairs));
    if (c.bonus != 0) {
        // The board's score takes the total past the threshold of a bonus life.
        const int threshold = ConfigFile::AsInt(
            board->_config->Value("threshold", "points", kDefaultThreshold, true));
        board->AddToTotal(threshold - 1 - board->_record.Total());
    }
    // The Yin-Yang pair ends the board.
    Press(Tile(kYinYangPair.i, kYinYangPair.j));
    Press(Tile(kYinYangPair.i + kPairSpan, kYinYangPair.j));
    ASSERT_EQ(board->_yinYangMatched, 1) << "the Yin-Yang pair was not taken";
    ASSERT_TRUE(RunUntil([&] { return script->AnimationPresent(); }, 20000))
        << "no cut-scene after the won board";
    if (c.moment != Moment::CutScene) {
        ASSERT_TRUE(RunUntil([&] { return MapOpen(); }, 40000)) << "no map after the cut-scene";
        ASSERT_EQ(board->_puzzle, 3);
    }
    if (c.moment == Moment::NextBeforeFifth || c.moment == Moment::NextAfterFifth) {
        Press(dynamic_cast<MjTile*>(board->_mapSprites[5]));
        ASSERT_TRUE(RunUntil([&] { return FreshBoardInPlay(); }, 20000))
            << "the map press was not taken";
        // The opening of a board already paid for shows the lives as they were, with the bonus
        // life given.
        EXPECT_EQ(board->_record.Lives(), kLives - 1 + c.bonus);
    }
    if (c.moment == Moment::NextAfterFifth) {
        Run(1000); // past the stage's guard, as on the first board
        ASSERT_NO_FATAL_FAILURE(MatchPairs(0, kFifthMatch));
        // Its tiles land and it goes on: one pair and the Yin-Yang pair are left.
        ASSERT_TRUE(RunUntil([&] { return board->_inPlay == 1; }, 3000))
            << "the next board did not go on after its fifth match";
    }

    if (c.leave == Leave::MenuQuit) {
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
        EXPECT_EQ(message, PopupText(c.quitSection));
        script->DialogButtonClicked(MjGameScript::kQuitPrompt, MjGameScript::kYesItem, 0);
        ASSERT_TRUE(RunUntil([&] { return script->quitNow; }, 10000)) << "Yes did not quit";
    }
    EndProgram();

    ConfigFile stored(progress, false, false, false);
    EXPECT_EQ(ConfigFile::AsInt(stored.Value("global", "lives", -1.0, true)), c.storedLives);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, QuestLivesTest,
    ::testing::Values(LivesCase{Moment::CutScene, Leave::CloseWindow, 3, nullptr},
                      LivesCase{Moment::CutScene, Leave::CloseWindow, 4, nullptr, 1},
                      LivesCase{Moment::Map, Leave::CloseWindow, 4, nullptr, 1},
                      LivesCase{Moment::NextBeforeFifth, Leave::CloseWindow, 4, nullptr, 1},
                      LivesCase{Moment::Map, Leave::CloseWindow, 3, nullptr},
                      LivesCase{Moment::NextBeforeFifth, Leave::CloseWindow, 3, nullptr},
                      LivesCase{Moment::NextBeforeFifth, Leave::MenuQuit, 3, "quitprompt"},
                      LivesCase{Moment::NextAfterFifth, Leave::CloseWindow, 2, nullptr},
                      LivesCase{Moment::NextAfterFifth, Leave::MenuQuit, 2, "quitwarning"}));

} // namespace
} // namespace mjtest
