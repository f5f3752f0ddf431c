// The quest's record: what each event does to the lives, the life in play, the board to resume
// and the total, and that the progress file holds it after every event.
#include "mahjong/screen/MjQuestRecord.h"

#include "framework/core/ConfigFile.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kFile = "questrecordtest.plr2";
constexpr int kThreshold = 1000;
constexpr int kLastBoard = 9;

class MjQuestRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::remove(kFile);
        std::remove((std::string(kFile) + "e").c_str());
    }
    void TearDown() override { SetUp(); }

    // A player's stored progress ("" for none), loaded into the record.
    void Load(const std::string& text, bool quest = true)
    {
        if (!text.empty()) {
            ConfigFile seed(kFile, false, false, false);
            for (const auto& [key, value] : Parse(text)) {
                seed.Write("global", key, value);
            }
            ASSERT_TRUE(seed.Flush());
        }
        file = std::make_unique<ConfigFile>(kFile, false, false, false);
        record.Load(file.get(), quest);
    }

    static std::vector<std::pair<std::string, int>> Parse(const std::string& text)
    {
        std::vector<std::pair<std::string, int>> pairs;
        size_t at = 0;
        while (at < text.size()) {
            const size_t eq = text.find('=', at);
            size_t end = text.find(' ', eq);
            end = end == std::string::npos ? text.size() : end;
            pairs.emplace_back(text.substr(at, eq - at), std::stoi(text.substr(eq + 1, end)));
            at = end + 1;
        }
        return pairs;
    }

    // What a game started now would read: the file on disk, not the record's copy.
    static int OnDisk(const char* key)
    {
        ConfigFile stored(kFile, false, false, false);
        return ConfigFile::AsInt(stored.Value("global", key, -1.0, true));
    }

    std::unique_ptr<ConfigFile> file;
    MjQuestRecord record;
};

struct Step
{
    const char* name;
    std::function<void(MjQuestRecord&)> run;
};

// A win as the screen records it: the record's keys beside the board's, then one save.
void WinAndSave(MjQuestRecord& record, int board, int points)
{
    record.Won(board, points, kThreshold, kLastBoard);
    record.Save();
}

const Step kOpen{"open", [](MjQuestRecord& r) { r.BoardOpened(); }};
const Step kFifth{"fifth match", [](MjQuestRecord& r) { r.FifthMatch(); }};
const Step kWin{"win board 3 for 100", [](MjQuestRecord& r) { WinAndSave(r, 3, 100); }};
const Step kWinBonus{"win board 3 for 700", [](MjQuestRecord& r) { WinAndSave(r, 3, 700); }};
const Step kWinLast{"win the last board", [](MjQuestRecord& r) { WinAndSave(r, kLastBoard, 100); }};
const Step kTimeUp{"time-up", [](MjQuestRecord& r) { r.TimeUp(); }};
const Step kRestart{"restart", [](MjQuestRecord& r) { r.Restarted(); }};
const Step kReplay{"replay chosen", [](MjQuestRecord& r) { r.ReplayChosen(); }};
const Step kCancel{"chooser cancelled", [](MjQuestRecord& r) { r.SelectionCancelled(); }};
const Step kLeft{"left", [](MjQuestRecord& r) { r.Left(); }};
const Step kLost{"quest lost", [](MjQuestRecord& r) { r.QuestLost(); }};

struct Case
{
    const char* stored; // the progress file the game starts with
    std::vector<Step> steps;
    int lives;       // held afterwards
    bool inPlay;     // the life in play (or handed back for a replay)
    int storedLives; // "lives" on disk
    int board;       // "game" on disk
    int total;       // "score" on disk
};

// A player on board 3 with 3 lives and a total of 800 (a bonus life at 1000).
constexpr const char* kPlayer = "lives=3 game=3 score=800";

TEST_F(MjQuestRecordTest, EventsKeepTheLivesBoardAndTotalOnDisk)
{
    const Case cases[] = {
        // The first opening puts a held life in play: the stored lives do not change.
        {kPlayer, {kOpen}, 2, true, 3, 3, 800},
        // The fifth match spends it, and the file says so at once.
        {kPlayer, {kOpen, kFifth}, 2, false, 2, 3, 800},
        // A win gives the life back into play, names the next board and counts its points.
        {kPlayer, {kOpen, kFifth, kWin}, 2, true, 3, 4, 900},
        // The next opening of a board already paid for takes nothing.
        {kPlayer, {kOpen, kFifth, kWin, kOpen}, 2, true, 3, 4, 900},
        // Passing the threshold earns a life, counted stored until the opening gives it.
        {kPlayer, {kOpen, kWinBonus}, 2, true, 4, 4, 1500},
        {kPlayer, {kOpen, kWinBonus, kOpen}, 3, true, 4, 4, 1500},
        // After the last board the quest's start is next.
        {kPlayer, {kOpen, kWinLast}, 2, true, 3, 0, 900},
        // Time-up and restart spend the life in play; the next opening takes another.
        {kPlayer, {kOpen, kTimeUp}, 2, false, 2, 3, 800},
        {kPlayer, {kOpen, kTimeUp, kOpen}, 1, true, 2, 3, 800},
        {kPlayer, {kOpen, kRestart, kOpen}, 1, true, 2, 3, 800},
        {kPlayer, {kOpen, kFifth, kRestart, kOpen}, 1, true, 2, 3, 800},
        // A replay hands the life in play back; the board opens afresh when the player is back.
        {kPlayer, {kOpen, kReplay}, 3, true, 3, 3, 800},
        {kPlayer, {kOpen, kReplay, kCancel}, 3, false, 3, 3, 800},
        {kPlayer, {kOpen, kReplay, kCancel, kOpen}, 2, true, 3, 3, 800},
        {kPlayer, {kOpen, kFifth, kReplay, kCancel, kOpen}, 1, true, 2, 3, 800},
        // No life left is a lost quest, stored as the fresh start it leads to.
        {"lives=1 game=3 score=800", {kOpen, kFifth}, 0, false, 5, 3, 0},
        {"lives=1 game=3 score=800", {kOpen, kTimeUp, kLost}, 5, false, 5, 3, 0},
        {"lives=1 game=3 score=800", {kOpen, kFifth, kLeft}, 5, false, 5, 3, 0},
        // A won board on the last life keeps the quest going.
        {"lives=1 game=3 score=800", {kOpen, kFifth, kWin}, 0, true, 1, 4, 900},
        // A file left with no life starts afresh; a new player has five.
        {"lives=0 game=3 score=800", {}, 5, false, 5, 3, 0},
        {"", {kOpen}, 4, true, 5, 0, 0},
    };
    for (const Case& c : cases) {
        std::string trace = c.stored;
        for (const Step& step : c.steps) {
            trace += std::string(", ") + step.name;
        }
        SCOPED_TRACE(trace);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(Load(c.stored));
        for (const Step& step : c.steps) {
            step.run(record);
        }
        EXPECT_EQ(record.Lives(), c.lives);
        EXPECT_EQ(record.LifeInPlay(), c.inPlay);
        if (c.steps.empty()) {
            // Nothing happened yet: what the record starts from, written by its first event.
            EXPECT_EQ(record.StoredLives(), c.storedLives);
            EXPECT_EQ(record.Total(), c.total);
            EXPECT_EQ(record.Board(), c.board);
            continue;
        }
        EXPECT_EQ(OnDisk("lives"), c.storedLives);
        EXPECT_EQ(OnDisk("game"), c.board);
        EXPECT_EQ(OnDisk("score"), c.total);
    }
}

// Only a board's opening in the quest takes the first life; a second opening in the same run
// does not, and the lives never go below none.
TEST_F(MjQuestRecordTest, OnlyTheFirstOpeningOfARunTakesALife)
{
    ASSERT_NO_FATAL_FAILURE(Load("lives=0 game=1 score=5"));
    record.SetLives(0);
    EXPECT_TRUE(record.FirstOpening());
    EXPECT_TRUE(record.BoardOpened()) << "the first opening changes the lives shown";
    EXPECT_EQ(record.Lives(), 0);
    EXPECT_FALSE(record.FirstOpening());
    EXPECT_FALSE(record.BoardOpened());
    EXPECT_EQ(record.Lives(), 0);
    EXPECT_EQ(OnDisk("lives"), 1);
}

// Outside the quest the record keeps only the board to resume (past a won board, the next one,
// as the win offers): the lives and total on disk are left as they were, and the life in play
// only says a board is barely begun.
TEST_F(MjQuestRecordTest, OutsideTheQuestOnlyTheBoardIsStored)
{
    ASSERT_NO_FATAL_FAILURE(Load("lives=2 game=4 score=77", false));
    EXPECT_TRUE(record.FirstOpening());
    record.ChooserPlayed();
    EXPECT_FALSE(record.FirstOpening());
    EXPECT_FALSE(record.BoardOpened());
    EXPECT_TRUE(record.LifeInPlay());
    record.Won(4, 500, kThreshold, kLastBoard);
    record.Save();
    EXPECT_EQ(OnDisk("game"), 5);
    EXPECT_EQ(OnDisk("score"), 77);
    record.ReplayChosen();
    record.Left();
    EXPECT_TRUE(record.LifeInPlay());
    EXPECT_EQ(record.Lives(), 2);
    record.FifthMatch();
    EXPECT_FALSE(record.LifeInPlay());
    record.BoardSelected(6);
    EXPECT_EQ(OnDisk("game"), 6);
    EXPECT_EQ(OnDisk("lives"), 2);
    EXPECT_EQ(OnDisk("score"), 77);
}

} // namespace

namespace {

// A progress file edited by hand or damaged: lives, a total and time-ups past anything play
// makes, or below nothing. They load held to a sane range, and a won board's points and the
// bonus life they earn then neither overflow (the sanitizer build reports a signed overflow)
// nor wrap into a lost quest.
TEST_F(MjQuestRecordTest, StoredCountsOutOfRangeLoadHeldToASaneRange)
{
    struct Row
    {
        const char* lives;
        const char* score;
        const char* losses;
        int heldLives; // held once loaded
        int total;     // once loaded
    };
    constexpr int kMostLives = MjQuestRecord::kMostLives;
    constexpr int kMostTotal = MjQuestRecord::kMostTotal;
    const Row rows[] = {
        {"2147483647", "999", "2147483647", kMostLives, 999},
        {"2147483647", "2147483647", "0", kMostLives, kMostTotal},
        {"99999999999", "99999999999", "5", kMostLives, kMostTotal},
        // No life left is a lost quest: a fresh one.
        {"-7", "-2147483648", "-3", MjQuestRecord::kFreshLives, 0},
        {"4", "-5", "-1", 4, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("lives=") + row.lives + " score=" + row.score);
        SetUp();
        {
            ConfigFile seed(kFile, false, false, false);
            seed.Write("global", "lives", std::string(row.lives));
            seed.Write("global", "score", std::string(row.score));
            seed.Write("global", "losses", std::string(row.losses));
            seed.Write("global", "game", 3);
            ASSERT_TRUE(seed.Flush());
        }
        file = std::make_unique<ConfigFile>(kFile, false, false, false);
        record.Load(file.get(), true);
        EXPECT_EQ(record.Lives(), row.heldLives);
        EXPECT_EQ(record.Total(), row.total);
        EXPECT_GE(record.Losses(), 0);

        // The board opens (a life in play), is won for a bonus life's worth of points, and the
        // next board's opening gives the bonus.
        record.BoardOpened();
        record.Won(3, kThreshold, kThreshold, kLastBoard);
        record.Save();
        const bool bonus = record.BonusEarned();
        // With the lives at the most (the one in play among them) there is no room for a bonus.
        EXPECT_EQ(bonus, row.total < kMostTotal && row.heldLives < kMostLives);
        record.BoardOpened();
        EXPECT_EQ(record.Lives(), std::min(row.heldLives - 1 + (bonus ? 1 : 0), kMostLives));
        EXPECT_EQ(record.Total(), std::min(row.total + kThreshold, kMostTotal));
        EXPECT_EQ(OnDisk("lives"), record.StoredLives());
        EXPECT_GT(OnDisk("lives"), 0);
        EXPECT_EQ(OnDisk("score"), record.Total());
        // Time-ups in a row count on from where they stood, without wrapping.
        record.TimeUp();
        EXPECT_GT(OnDisk("losses"), 0);
        file.reset();
    }
}

// A threshold below 1 could not divide the total: the record uses its own and says so.
TEST_F(MjQuestRecordTest, AnUnusableThresholdEarnsByTheDefaultOne)
{
    for (const int threshold : {0, -1000}) {
        SCOPED_TRACE(threshold);
        SetUp();
        Load("lives=3 game=3 score=19990");
        record.BoardOpened();
        record.Won(3, 20, threshold, kLastBoard);
        EXPECT_TRUE(record.BonusEarned()) << "20000 passed";
        EXPECT_EQ(record.Total(), 20010);
        record.BoardOpened();
        record.Won(4, 20, threshold, kLastBoard);
        EXPECT_FALSE(record.BonusEarned());
        file.reset();
    }
}

} // namespace

namespace {

// The lives written never pass the most a load takes: a bonus earned with the lives at the most,
// or the debug keys' lives with one in play, are stored as kMostLives, and the file then loads as
// it was written, with nothing logged out of range.
TEST_F(MjQuestRecordTest, TheLivesWrittenStayInTheRangeALoadTakes)
{
    constexpr int kMost = MjQuestRecord::kMostLives;
    const Step kSetMost{"set the most lives",
                        [](MjQuestRecord& r) { r.SetLives(MjQuestRecord::kMostLives); }};
    struct Row
    {
        const char* stored;
        std::vector<Step> steps;
        int storedLives;
        bool bonus;
    };
    const std::vector<Row> rows = {
        // The life in play and held lives are the most: the bonus finds no room.
        {"lives=999 game=3 score=800", {kOpen, kWinBonus}, kMost, false},
        {"lives=999 game=3 score=800", {kOpen, kWinBonus, kOpen}, kMost, false},
        // One life short of the most: the bonus fills it.
        {"lives=998 game=3 score=800", {kOpen, kWinBonus}, kMost, true},
        {"lives=998 game=3 score=800", {kOpen, kWinBonus, kOpen}, kMost, false},
        // The debug keys give the most while a life is in play, and again with a bonus earned.
        {"lives=3 game=3 score=800", {kOpen, kSetMost}, kMost, false},
        {"lives=3 game=3 score=800", {kOpen, kWinBonus, kSetMost}, kMost, false},
        // A replay hands the life in play back to the most held.
        {"lives=999 game=3 score=800", {kOpen, kReplay, kCancel}, kMost, false},
    };
    for (const Row& row : rows) {
        std::string trace = row.stored;
        for (const Step& step : row.steps) {
            trace += std::string(", ") + step.name;
        }
        SCOPED_TRACE(trace);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(Load(row.stored));
        for (const Step& step : row.steps) {
            step.run(record);
        }
        EXPECT_EQ(record.BonusEarned(), row.bonus);
        EXPECT_EQ(record.StoredLives(), row.storedLives);
        EXPECT_EQ(OnDisk("lives"), row.storedLives);
        file.reset();
        // The next game reads the file as it was written.
        const int outOfRange = testsupport::CountLogLines("out of range");
        ConfigFile reread(kFile, false, false, false);
        MjQuestRecord next;
        next.Load(&reread, true, &reread);
        EXPECT_EQ(next.Lives(), row.storedLives);
        EXPECT_EQ(testsupport::CountLogLines("out of range"), outOfRange);
    }
}

// A save that failed leaves the record's own keys pending: the record's next save carries them
// and says nothing of another writer. Only keys another writer left unsaved are told, once, by
// the save that carries them.
TEST_F(MjQuestRecordTest, AnotherWritersKeysAreToldOnlyWhenTheyArePending)
{
    constexpr const char* kTold = "Progress keys of another writer were pending";
    const std::string saved = ConfigFile::IsEncryptionOn() ? std::string(kFile) + "e" : kFile;
    struct Row
    {
        const char* name;
        bool otherWriterFirst; // the board's writer saves a key of its own before the record
        bool recovers;         // the disk takes writes again before the record's next save
        int told;
    };
    const Row rows[] = {
        {"the record's own save failed", false, false, 0},
        {"the record's own save failed, then the disk recovered", false, true, 0},
        {"another writer's save failed", true, false, 1},
        {"another writer's save failed, then the disk recovered", true, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(Load("lives=3 game=3 score=800"));
        record.Load(file.get(), true, file.get());
        const int before = testsupport::CountLogLines(kTold);
        if (row.otherWriterFirst) {
            record.BoardOpened();
        }
        // The disk is full: every save of the progress file fails.
        testsupport::FailSync(saved + ".tmp", ENOSPC);
        if (row.otherWriterFirst) {
            file->Write("seed", "classic1", 0);
            EXPECT_FALSE(file->Flush());
        } else {
            record.BoardOpened();
            EXPECT_FALSE(file->GetWriteError().empty());
        }
        EXPECT_EQ(testsupport::CountLogLines(kTold), before) << "told before a record's save";
        if (row.recovers) {
            testsupport::FailSync("", 0);
        }
        record.FifthMatch();
        record.TimeUp();
        testsupport::FailSync("", 0);
        EXPECT_EQ(testsupport::CountLogLines(kTold), before + row.told);
        if (row.recovers) {
            EXPECT_EQ(OnDisk("losses"), 1) << "the pending keys were saved";
        }
        file.reset();
    }
}

} // namespace

namespace {

// While an event of the game lasts, the record's events and the keys its caller writes are saved
// together once, when the outermost event ends, and another file the event wrote (the high
// scores) is saved after the progress file, never before it: a game stopped between the two
// saves leaves no high score held by a best the player's file lacks. Another writer's pending
// keys are told once, by the event that saves them.
TEST_F(MjQuestRecordTest, AnEventSavesTheFileOnceAndOtherFilesAfterIt)
{
    const std::string e = ConfigFile::IsEncryptionOn() ? "e" : "";
    constexpr const char* kOther = "questrecordtest.scores";
    std::remove(kOther);
    std::remove((std::string(kOther) + "e").c_str());
    ASSERT_NO_FATAL_FAILURE(Load("lives=3 game=3 score=800 losses=1"));
    ConfigFile other(kOther, false, false, false);
    std::vector<std::string> saves;
    testsupport::OnSync([&saves](const std::string& path, bool folder) {
        if (!folder) {
            saves.push_back(path.substr(path.find_last_of('/') + 1));
        }
    });
    {
        const MjQuestRecord::Event event(record);
        record.BoardOpened();
        {
            const MjQuestRecord::Event inner(record);
            record.TimeUp();
            record.LifeOffered();
        }
        file->Write("seed", "t2p3", 77);
        record.Save();
        other.Write("prevHighScore", "t2p3", 900);
        record.SaveAfter(&other);
        EXPECT_TRUE(saves.empty()) << "saved before the event's end";
    }
    testsupport::OnSync(nullptr);
    EXPECT_EQ(saves, (std::vector<std::string>{std::string(kFile) + e + ".tmp",
                                               std::string(kOther) + e + ".tmp"}));
    EXPECT_EQ(OnDisk("losses"), 0);
    EXPECT_EQ(OnDisk("lives"), 2);

    // Keys another writer left pending are told by the event that saves them, once: not by the
    // events that save nothing (a press, a frame's state), nor for the keys the event wrote.
    constexpr const char* kTold = "Progress keys of another writer were pending";
    record.Load(file.get(), true, file.get());
    file->Write("global", "scenechoice", 2);
    const int told = testsupport::CountLogLines(kTold);
    for (int n = 0; n < 3; ++n) {
        const MjQuestRecord::Event nothingSaved(record);
    }
    EXPECT_EQ(testsupport::CountLogLines(kTold), told);
    {
        const MjQuestRecord::Event event(record);
        record.TimeUp();
        record.TimeUp();
    }
    EXPECT_EQ(testsupport::CountLogLines(kTold), told + 1);
    {
        const MjQuestRecord::Event event(record);
        file->Write("seed", "t2p3", 78);
        record.Save();
    }
    EXPECT_EQ(testsupport::CountLogLines(kTold), told + 1);
    std::remove(kOther);
    std::remove((std::string(kOther) + "e").c_str());
}

} // namespace
