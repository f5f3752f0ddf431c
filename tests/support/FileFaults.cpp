/*
 * Provides file-system faults and isolated child runs for tests. A process-wide sync observer and
 * one armed sync fault live in function-local statics, and the fsync defined here with C linkage
 * reads both on each call: it reports the synced path, may fail the sync for one file name, and
 * then passes the call to the kernel. RunWithoutRootRights, RunBounded and RunWithoutOpenat2 all
 * go through RunInChild. RunInChild forks, runs a setup step in the child (dropping to an
 * unprivileged user, setting resource limits, or installing a seccomp filter), and pipes the
 * child's answer back. Planted, OutsideFile and OutsideTree create hostile or foreign files and
 * remove them when they are destroyed.
 */
#include "tests/support/FileFaults.h"

#include "framework/core/Debug.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

std::function<void(const std::string&, bool)>& SyncObserver()
{
    // A function-local static, so it is built on first use by whichever caller comes first, OnSync
    // or fsync; an empty function means no observer.
    static std::function<void(const std::string&, bool)> observer;
    return observer;
}

// The single armed sync failure: name is compared only with the final component of the synced
// path, and an error of 0 means nothing is armed.
struct SyncFault
{
    std::string name;
    int error = 0;
};

SyncFault& TheSyncFault()
{
    // Only one fault is held at a time; a later FailSync replaces the earlier one.
    static SyncFault fault;
    return fault;
}

// Used as both the group and the user id when RunWithoutRootRights gives up root.
constexpr uid_t kNobody = 65534;

// What a child process said on its pipe, and how it ended; started is false when there was no
// child.
struct ChildRun
{
    bool started = false;
    std::string said;
    int status = 0;
};

// Runs what in a child process once prepare (run in the child) succeeds, and hands back what it
// said. The child ends with 0 once it has said it, 3 when prepare failed, 4 when it could not
// say it.
ChildRun RunInChild(const std::function<bool()>& prepare, const std::function<std::string()>& what)
{
    // started stays false on the early return, so callers can tell a missing child from one that
    // failed.
    ChildRun run;
    // Nothing buffered may be written twice, once by each process.
    Debug::DebugFlush();
    std::fflush(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    // In the child fork returns 0; the parent gets the child's pid.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Exit code 3 stands unless prepare succeeds.
        int code = 3;
        if (prepare()) {
            const std::string said = what();
            // Flushed again so whatever the child logged is written before _exit, which runs no
            // exit handlers and flushes no streams.
            Debug::DebugFlush();
            // A short write counts as failure because the answer must arrive whole: a 10-byte
            // answer of which only 6 bytes are written ends the child with 4.
            code = write(pipeEnds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size())
                       ? 0
                       : 4;
        }
        // _exit rather than exit, so the child runs none of the parent's static destructors or
        // test-framework teardown.
        _exit(code);
    }
    // The parent must close its copy of the write end; otherwise the read loop below never sees
    // end of file, because a writer would still be open.
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got = 0;
    // Reads until end of file, which comes once the child has exited and its write end is closed;
    // a read error (-1) also ends the loop.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        run.said.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    // Reaps the child and fills status for the callers' exit checks.
    waitpid(child, &run.status, 0);
    run.started = true;
    return run;
}

} // namespace

void OnSync(std::function<void(const std::string& path, bool folder)> observer)
{
    SyncObserver() = std::move(observer);
}

void FailSync(const std::string& name, int error)
{
    TheSyncFault() = SyncFault{name, error};
}

std::string RunWithoutRootRights(const std::function<std::string()>& what)
{
    // Without root, file modes already bind this process, so what runs here directly.
    if (geteuid() != 0) {
        return what();
    }
    // The user must reach the test's folder and may write in it, as a player may in theirs.
    const std::filesystem::path folder = std::filesystem::current_path();
    // 0711 lets the unprivileged user pass through the parent folder without listing it.
    EXPECT_EQ(chmod(folder.parent_path().c_str(), 0711), 0);
    EXPECT_EQ(chmod(folder.c_str(), 0777), 0);
    // setgroups and setgid must come before setuid, because once the process is the unprivileged
    // user it may no longer change its groups; if any step fails, the child exits 3.
    const ChildRun run = RunInChild(
        [] { return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0; },
        what);
    // A child that could not drop its rights fails here; a child that never started was already
    // reported when the pipe failed.
    EXPECT_TRUE(!run.started || (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0))
        << "child status " << run.status;
    return run.said;
}

Planted::Planted(const std::string& path, const std::string& how, const std::string& bytes,
                 const std::string& target)
    : _path(path)
{
    // Any old file at path is removed first, because symlink, link and mkfifo all refuse an
    // existing name.
    std::remove(path.c_str());
    if (how == "zero") {
        EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0) << path;
        return;
    }
    if (how == "link") {
        EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
        return;
    }
    if (how == "hard") {
        EXPECT_EQ(link(target.c_str(), path.c_str()), 0) << path;
        return;
    }
    // Any other value of how is reported as a failure but still handled as a FIFO.
    EXPECT_EQ(how, "fifo");
    if (mkfifo(path.c_str(), 0644) != 0) {
        ADD_FAILURE() << "no FIFO at " << path;
        return;
    }
    // Flushed before fork for the same reason as in RunInChild.
    Debug::DebugFlush();
    std::fflush(nullptr);
    _writer = fork();
    if (_writer == 0) {
        // Waits for a reader; one that opens and closes at once makes the write fail, which ends
        // this process too.
        const int fd = open(path.c_str(), O_WRONLY);
        // open blocks until a reader opens the FIFO; if open fails, the writer ends with 0 without
        // writing anything.
        if (fd >= 0 && write(fd, bytes.data(), bytes.size()) < 0) {
            _exit(1);
        }
        _exit(0);
    }
}

Planted::~Planted()
{
    // _writer stays -1 for every kind but fifo. SIGKILL ends a writer still blocked in open, and
    // waitpid then reaps it, or reaps one that had already ended.
    if (_writer > 0) {
        kill(_writer, SIGKILL);
        waitpid(_writer, nullptr, 0);
    }
    std::remove(_path.c_str());
}

std::string RunBounded(const std::function<std::string()>& what)
{
    const ChildRun run = RunInChild(
        [] {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
            // 512u << 20 bytes is 512 MiB; the soft and hard limits are equal, so the child cannot
            // raise them.
            const rlimit memory{512u << 20, 512u << 20};
            setrlimit(RLIMIT_AS, &memory);
#endif
            const rlimit fileSize{16u << 20, 16u << 20};
            // Writing past this size raises SIGXFSZ, whose default action ends the child; the
            // result then shows up below as a signal.
            setrlimit(RLIMIT_FSIZE, &fileSize);
            // A reader that spins on an endless file without keeping what it reads.
            const rlimit processor{30, 30};
            // Past 30 seconds of processor time the kernel sends SIGXCPU, whose default action
            // also ends the process.
            setrlimit(RLIMIT_CPU, &processor);
            // Failures of setrlimit are ignored; the child runs either way.
            return true;
        },
        what);
    // A child ended by a signal yields the signal's number as text instead of its partial output,
    // so tests can assert on it.
    if (WIFSIGNALED(run.status)) {
        return "ended by signal " + std::to_string(WTERMSIG(run.status));
    }
    EXPECT_TRUE(!run.started || (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0))
        << "child status " << run.status;
    return run.said;
}

OutsideFile::OutsideFile(const std::string& bytes)
{
    // An empty TMPDIR counts as unset and falls back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/outside-XXXXXX";
    // mkstemp replaces the six X's in place and creates the file, so afterwards pattern holds the
    // real path.
    const int fd = mkstemp(pattern.data());
    EXPECT_GE(fd, 0) << pattern;
    if (fd >= 0) {
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    _path = pattern;
}

OutsideFile::~OutsideFile()
{
    std::remove(_path.c_str());
}

// A vanished file reports "gone". Otherwise the result is the contents plus the permission bits
// (07777 drops the file-type bits), printed in decimal: a file holding abc at mode 0600 gives "abc
// mode 384".
std::string OutsideFile::State() const
{
    struct stat st;
    if (stat(_path.c_str(), &st) != 0) {
        return "gone";
    }
    return ReadFile(_path) + " mode " + std::to_string(st.st_mode & 07777);
}

OutsideTree::OutsideTree()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/outside-tree-XXXXXX";
    EXPECT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    _path = pattern;
}

OutsideTree::~OutsideTree()
{
    // Errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string OutsideTree::State() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> entries;
    std::error_code failed;
    // By default the iterator does not descend through links to folders, so a link planted inside
    // is listed but not followed; iteration stops at the first error instead of throwing.
    for (fs::recursive_directory_iterator it(_path, failed), end; !failed && it != end;
         it.increment(failed)) {
        const fs::path& path = it->path();
        struct stat st;
        // lstat describes a link itself rather than its target; a name that vanished in the
        // meantime is skipped.
        if (lstat(path.c_str(), &st) != 0) {
            continue;
        }
        // The whole st_mode is used, type bits included, so a file replaced by a folder or link
        // with the same permissions still changes its entry.
        std::string entry = fs::relative(path, _path).string() + " mode " +
                            std::to_string(st.st_mode) + " links " + std::to_string(st.st_nlink);
        if (S_ISLNK(st.st_mode)) {
            entry += " -> " + fs::read_symlink(path).string();
        } else if (S_ISREG(st.st_mode)) {
            // std::hash is only required to be stable within one run of the program, which is
            // enough for before-and-after comparisons in one test.
            const std::string bytes = ReadFile(path.string());
            entry += " size " + std::to_string(bytes.size()) + " checksum " +
                     std::to_string(std::hash<std::string>{}(bytes));
        }
        entries.push_back(entry);
    }
    // Sorted because the iteration order is unspecified; two identical trees then give identical
    // strings.
    std::sort(entries.begin(), entries.end());
    std::string state;
    for (const std::string& entry : entries) {
        state += entry + "\n";
    }
    return state;
}

std::string RunWithoutOpenat2(const std::function<std::string()>& what)
{
    const ChildRun run = RunInChild(
        [] {
            // Every system call is let through but openat2, which fails with ENOSYS.
            sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                               filter};
            // PR_SET_NO_NEW_PRIVS must be set before a process without privileges may install a
            // seccomp filter; if either prctl call fails, the child exits 3.
            if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
                return false;
            }
            // Only a refused call proves the filter holds.
            return syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0) == -1 && errno == ENOSYS;
        },
        what);
    // Unlike the other runners, a child that never started also fails here, because the test
    // depends on the filter being in place.
    EXPECT_TRUE(run.started && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "child status " << run.status;
    return run.said;
}

void MakeUnreadable(const std::string& path, const std::string& how, const std::string& bytes)
{
    // A folder is made at path, so path must not exist yet; bytes are unused in that case.
    if (how == "folder") {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        return;
    }
    ASSERT_TRUE(WriteFile(path, bytes));
    // Mode 0 stops reads only for a process without root rights.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
}

} // namespace testsupport

// Every fsync of the program comes here first (the library calls it through the program's
// symbol), then goes to the system.
extern "C" int fsync(int fd)
{
    const auto& observer = testsupport::SyncObserver();
    const testsupport::SyncFault& fault = testsupport::TheSyncFault();
    // When neither an observer nor a fault is set, the path lookup is skipped and the call goes
    // straight to the kernel.
    if (observer || fault.error != 0) {
        char link[64];
        // /proc/self/fd/N is a link to the path of the open file; 64 bytes is room for any int
        // descriptor.
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        std::error_code failed;
        const std::filesystem::path target = std::filesystem::read_symlink(link, failed);
        struct stat st;
        const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        if (observer) {
            // A descriptor whose path cannot be read is reported with an empty path.
            observer(failed ? std::string() : target.string(), folder);
        }
        // Only the final name is compared, and never when the path could not be read.
        if (fault.error != 0 && !failed && target.filename() == fault.name) {
            errno = fault.error;
            return -1;
        }
    }
    // The kernel is called directly, since calling fsync here would re-enter this function.
    return static_cast<int>(syscall(SYS_fsync, fd));
}
