#include "mahjong/app/MjInstanceLock.h"

#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Acquire in a child process, which then ends; its result as the child's exit status.
int AcquireInChild(const std::string& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::string message;
        _exit(static_cast<int>(MjInstanceLock::Acquire(folder, &message)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts as the program does in a child process, its stderr going to errFile: the exit code of
// a refused start, 0 when the lock was taken.
int StartInChild(const std::string& folder, const std::string& errFile)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0) {
            _exit(99);
        }
        std::string message;
        const MjInstanceLock::Result lock = MjInstanceLock::Acquire(folder, &message);
        _exit(lock == MjInstanceLock::kAcquired ? 0
                                                : MjInstanceLock::Refuse(folder, lock, message));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct LockFolder : ::testing::Test
{
    void SetUp() override { mkdir(folder.c_str(), 0755); }
    void TearDown() override { MjInstanceLock::Release(); }
    std::string folder = "lockdir";
};

} // namespace

TEST_F(LockFolder, SecondCopyIsRefusedWhileTheFirstHoldsTheLock)
{
    std::string message;
    ASSERT_EQ(MjInstanceLock::Acquire(folder, &message), MjInstanceLock::kAcquired) << message;
    EXPECT_EQ(AcquireInChild(folder), MjInstanceLock::kHeldElsewhere);
    // A second open in the same process is a second holder too.
    std::string refused;
    EXPECT_EQ(MjInstanceLock::Acquire(folder, &refused), MjInstanceLock::kHeldElsewhere);
    EXPECT_NE(refused.find("already running"), std::string::npos) << refused;
    EXPECT_EQ(MjInstanceLock::Cause(MjInstanceLock::kHeldElsewhere), StartFailure::kSecondCopy);

    // The refused attempt left the first holder's lock in place; once it is gone, a copy starts.
    EXPECT_EQ(AcquireInChild(folder), MjInstanceLock::kHeldElsewhere);
    MjInstanceLock::Release();
    EXPECT_EQ(AcquireInChild(folder), MjInstanceLock::kAcquired);
}

// The refused copy fails, and says why on stderr and at the end of the running copy's log, which
// keeps every line it had.
TEST_F(LockFolder, RefusedCopyFailsAndSaysWhyInTheRunningCopysLog)
{
    std::string message;
    ASSERT_EQ(MjInstanceLock::Acquire(folder, &message), MjInstanceLock::kAcquired) << message;
    const std::string log = folder + "/debug.txt";
    const std::string running = "         0: the running copy's line\r\n";
    ASSERT_TRUE(testsupport::WriteFile(log, running));

    EXPECT_EQ(StartInChild(folder, "second.err"),
              StartFailure::ExitCode(StartFailure::kSecondCopy));
    const std::string said = testsupport::ReadFile("second.err");
    EXPECT_NE(said.find("The game cannot start: another copy of the game is already running in " +
                        folder + "\n"),
              std::string::npos)
        << said;
    const std::string logged = testsupport::ReadFile(log);
    ASSERT_EQ(logged.compare(0, running.size(), running), 0) << logged;
    const std::string added = logged.substr(running.size());
    EXPECT_NE(added.find("The game cannot start: another copy of the game is already running in " +
                         folder + "\r\n"),
              std::string::npos)
        << added;
    EXPECT_NE(added.find("***ERROR***"), std::string::npos) << "logged as an error: " << added;

    // Once the first copy has ended, the next one starts.
    MjInstanceLock::Release();
    EXPECT_EQ(StartInChild(folder, "third.err"), 0);
    EXPECT_EQ(testsupport::ReadFile("third.err"), "");
}

TEST_F(LockFolder, LeftoverMarkerIsReusedAndEmptied)
{
    std::ofstream(folder + "/exist.yes") << "left over by a crash";
    std::string message;
    ASSERT_EQ(MjInstanceLock::Acquire(folder, &message), MjInstanceLock::kAcquired) << message;
    struct stat info
    {
    };
    ASSERT_EQ(stat((folder + "/exist.yes").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
}

TEST_F(LockFolder, FolderThatCannotTakeTheFileIsAFailure)
{
    std::string message;
    EXPECT_EQ(MjInstanceLock::Acquire("no/such/folder", &message), MjInstanceLock::kCannotCreate);
    EXPECT_NE(message.find("no/such/folder"), std::string::npos) << message;
    EXPECT_EQ(MjInstanceLock::Cause(MjInstanceLock::kCannotCreate), StartFailure::kCannotStart);

    // A marker that is a folder cannot be opened for writing either.
    mkdir((folder + "/exist.yes").c_str(), 0755);
    EXPECT_EQ(MjInstanceLock::Acquire(folder, &message), MjInstanceLock::kCannotCreate);
}

// A link planted at the marker's name had its target, outside the folder, emptied at every start;
// one at the log's name had the refusal written into its target.
TEST_F(LockFolder, WhatIsPlantedAtTheMarkersOrTheLogsNameIsReplacedNotWrittenThrough)
{
    for (const char* how : {"link", "hard"}) {
        SCOPED_TRACE(how);
        testsupport::OutsideFile outside("held outside the game's folder\n");
        const std::string before = outside.State();
        {
            testsupport::Planted marker(folder + "/exist.yes", how, "", outside.Path());
            std::string message;
            ASSERT_EQ(MjInstanceLock::Acquire(folder, &message), MjInstanceLock::kAcquired)
                << message;
            EXPECT_EQ(outside.State(), before);
            struct stat info
            {
            };
            ASSERT_EQ(lstat((folder + "/exist.yes").c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_nlink, 1u);

            // The marker made anew holds the lock: a second copy is refused and says so in a log
            // of its own rather than through the link.
            testsupport::Planted log(folder + "/debug.txt", how, "", outside.Path());
            EXPECT_NE(StartInChild(folder, "second.err"), 0);
            EXPECT_EQ(outside.State(), before);
            EXPECT_NE(testsupport::ReadFile(folder + "/debug.txt").find("already running"),
                      std::string::npos);
            MjInstanceLock::Release();
        }
    }
}

// A folder reached through a link had the marker made in the folder it leads to, and a refusal
// written into the log there. Neither is written: the start is refused and says why on stderr.
TEST_F(LockFolder, FolderReachedThroughALinkGetsNeitherMarkerNorLog)
{
    testsupport::OutsideTree outside;
    ASSERT_TRUE(testsupport::WriteFile(outside.Path() + "/debug.txt", "the log elsewhere\n"));
    ASSERT_EQ(symlink(outside.Path().c_str(), "linked"), 0);
    const std::string before = outside.State();

    EXPECT_EQ(StartInChild("linked", "linked.err"),
              StartFailure::ExitCode(StartFailure::kCannotStart));
    EXPECT_EQ(testsupport::ReadFile("linked.err"),
              "The game cannot start: it cannot create exist.yes in the folder linked: Too many "
              "levels of symbolic links\n");
    EXPECT_EQ(outside.State(), before);
}
