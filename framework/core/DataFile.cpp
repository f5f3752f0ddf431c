#include "framework/core/DataFile.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Debug.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Blocking again once the descriptor is known to be a regular file (for which it changes
// nothing), so that nobody who reads it later meets EAGAIN.
bool ClearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

void CloseKeepingErrno(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
}

// A file the game may write into as its own: a regular file with no other name.
bool IsOwn(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// Opens a regular file of at most `most` bytes for blocking reads and gives its size as opened;
// -1 with the outcome otherwise.
int OpenMeasured(const std::string& path, int64_t most, DataFile::Outcome& outcome, int64_t& size)
{
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        outcome = errno == ENOENT || errno == ENOTDIR ? DataFile::Outcome::kMissing
                                                      : DataFile::Outcome::kUnreadable;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > most ||
        !ClearNonBlocking(fd)) {
        ::close(fd);
        outcome = DataFile::Outcome::kUnreadable;
        return -1;
    }
    outcome = DataFile::Outcome::kRead;
    size = st.st_size;
    return fd;
}

// Reports a file found but not read when asked to; gives the outcome back.
DataFile::Outcome Reported(DataFile::Outcome outcome, const std::string& path, Debug* reportTo)
{
    if (outcome == DataFile::Outcome::kUnreadable && reportTo != nullptr) {
        DataFile::ReportUnread(*reportTo, path);
    }
    return outcome;
}

} // namespace

int DataFile::OpenToRead(const std::string& path, int64_t most, Outcome& outcome)
{
    int64_t size = 0;
    return OpenMeasured(path, most, outcome, size);
}

DataFile::Outcome DataFile::Read(const std::string& path, int64_t most, std::string& bytes,
                                 Debug* reportTo)
{
    bytes.clear();
    Outcome outcome = Outcome::kMissing;
    int64_t size = 0;
    const int fd = OpenMeasured(path, most, outcome, size);
    if (fd < 0) {
        return Reported(outcome, path, reportTo);
    }
    bytes.resize(static_cast<size_t>(size));
    bool ok = true;
    size_t got = 0;
    while (ok && got < bytes.size()) {
        const ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0; // shorter than measured: it changed under the reader
        got += n > 0 ? static_cast<size_t>(n) : 0;
    }
    if (ok) {
        // One byte more tells a file that grew since it was measured; it is not taken half-read.
        char extra = 0;
        ssize_t n = 0;
        while ((n = ::read(fd, &extra, 1)) < 0 && errno == EINTR) {
        }
        ok = n == 0;
    }
    ::close(fd);
    if (!ok) {
        bytes.clear();
        return Reported(Outcome::kUnreadable, path, reportTo);
    }
    return Outcome::kRead;
}

SDL_RWops* DataFile::OpenStream(const std::string& path, int64_t most, Outcome& outcome,
                                Debug* reportTo)
{
    const int fd = OpenToRead(path, most, outcome);
    if (fd < 0) {
        // Read by whoever reports the stream's failure.
        SDL_SetError(outcome == Outcome::kMissing ? "Couldn't open %s"
                                                  : "%s is no regular file that can be read",
                     path.c_str());
        Reported(outcome, path, reportTo);
        return nullptr;
    }
    SDL_RWops* stream = StreamOf(fd, "rb");
    if (stream == nullptr) {
        outcome = Reported(Outcome::kUnreadable, path, reportTo);
    }
    return stream;
}

SDL_RWops* DataFile::StreamOf(int fd, const char* mode)
{
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, 1);
    if (stream == nullptr) {
        std::fclose(file);
    }
    return stream;
}

namespace {

// Set once openat2 turns out to be missing (an older kernel, or a sandbox that refuses it).
std::atomic<bool>& WalkInstead()
{
    static std::atomic<bool> walk{false};
    return walk;
}

// The path relative to the working folder: an absolute path inside it loses its prefix. false
// (errno EXDEV) for one that leads elsewhere.
bool RelativeToWorkingFolder(const std::string& path, std::string& relative)
{
    if (path.empty() || path[0] != '/') {
        relative = path;
        return true;
    }
    char here[4096];
    if (::getcwd(here, sizeof here) != nullptr) {
        const std::string prefix = std::string(here) + "/";
        if (path.compare(0, prefix.size(), prefix) == 0) {
            relative = path.substr(prefix.size());
            return true;
        }
    }
    errno = EXDEV;
    return false;
}

// The folder (relative; empty for the working folder itself) opened as a path descriptor from
// the working folder without following a link in any part of it nor leaving it; -1 with errno
// (ELOOP for a link on the way, EXDEV for a way out).
int OpenFolderBeneath(const std::string& folder)
{
    if (!WalkInstead()) {
        struct open_how how = {};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        const std::string name = folder.empty() ? std::string(".") : folder;
        long fd = -1;
        // EAGAIN: a folder renamed meanwhile made the kernel unsure of the way; a few tries.
        for (int tries = 0; tries < 8; ++tries) {
            fd = ::syscall(SYS_openat2, AT_FDCWD, name.c_str(), &how, sizeof how);
            if (fd >= 0 || errno != EAGAIN) {
                break;
            }
        }
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) {
            return static_cast<int>(fd);
        }
        WalkInstead() = true;
    }
    // One part at a time, each opened from the one before without following a link.
    int at = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    size_t start = 0;
    while (at >= 0 && start < folder.size()) {
        size_t slash = folder.find('/', start);
        slash = slash == std::string::npos ? folder.size() : slash;
        const std::string part = folder.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        int next = -1;
        if (part == "..") {
            errno = EXDEV;
        } else {
            next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat st;
            // A link there is refused as not being a folder; it is told as the link it is.
            if (next < 0 && errno == ENOTDIR &&
                ::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                errno = ELOOP;
            }
        }
        CloseKeepingErrno(at);
        at = next;
    }
    return at;
}

// The folder that holds a path's last part, resolved beneath the data folder and held open while
// a write works in it by name.
class HeldFolder
{
public:
    explicit HeldFolder(const std::string& path)
    {
        std::string relative;
        if (!RelativeToWorkingFolder(path, relative)) {
            return;
        }
        const std::string::size_type slash = relative.rfind('/');
        _leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
        if (_leaf.empty() || _leaf == "." || _leaf == "..") {
            errno = relative.empty() ? ENOENT : EISDIR; // a folder's name, never a file's
            return;
        }
        _fd = OpenFolderBeneath(slash == std::string::npos ? std::string()
                                                           : relative.substr(0, slash));
    }
    ~HeldFolder()
    {
        if (_fd >= 0) {
            CloseKeepingErrno(_fd);
        }
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    int Fd() const { return _fd; }
    const char* Leaf() const { return _leaf.c_str(); }

    // Writes the folder to the disk, so that a file just renamed or made in it survives a crash
    // under its new name.
    bool Sync() const
    {
        const int fd = ::openat(_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced;
    }

private:
    int _fd = -1;
    std::string _leaf;
};

int CreateIn(const HeldFolder& folder, bool readToo)
{
    if (::unlinkat(folder.Fd(), folder.Leaf(), 0) != 0 && errno != ENOENT) {
        return -1;
    }
    return ::openat(folder.Fd(), folder.Leaf(),
                    (readToo ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
}

} // namespace

bool DataFile::IsBehindALink(const std::string& path)
{
    const HeldFolder folder(path);
    return !folder.IsOpen() && errno == ELOOP;
}

int DataFile::CreateAnew(const std::string& path, bool readToo)
{
    const HeldFolder folder(path);
    return folder.IsOpen() ? CreateIn(folder, readToo) : -1;
}

int DataFile::OpenOwn(const std::string& path, bool append, bool readToo)
{
    const HeldFolder folder(path);
    if (!folder.IsOpen()) {
        return -1;
    }
    // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) rather than waiting for one.
    const int flags = (readToo ? O_RDWR : O_WRONLY) | O_CREAT | O_NOFOLLOW | O_NONBLOCK |
                      O_CLOEXEC | (append ? O_APPEND : 0);
    const int fd = ::openat(folder.Fd(), folder.Leaf(), flags, 0666);
    if (fd >= 0 && IsOwn(fd) && ClearNonBlocking(fd)) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != ELOOP && errno != ENXIO && errno != EOPNOTSUPP) {
        // Nothing there to replace (no right to write, a folder).
        return -1;
    }
    const int made = CreateIn(folder, readToo);
    if (made >= 0 && append && ::fcntl(made, F_SETFL, O_APPEND) != 0) {
        CloseKeepingErrno(made);
        return -1;
    }
    return made;
}

int DataFile::WriteThrough(const std::string& temporary, const std::string& path,
                           const std::string& bytes)
{
    const HeldFolder target(path);
    if (!target.IsOpen()) {
        return errno;
    }
    const HeldFolder held(temporary);
    // A temporary file left by a write cut short, or planted, is never written through: a link
    // there would carry the data to wherever it points.
    const int fd = held.IsOpen() ? CreateIn(held, false) : -1;
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    auto step = [&error](bool done) {
        if (!done && error == 0) {
            error = errno != 0 ? errno : EIO;
        }
    };
    errno = 0;
    size_t written = 0;
    while (error == 0 && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        step(n > 0);
        written += n > 0 ? static_cast<size_t>(n) : 0;
    }
    // The file keeps the permissions of the one it replaces; a link there is replaced, and what
    // it points at lends nothing.
    struct stat old;
    if (error == 0 && ::fstatat(target.Fd(), target.Leaf(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777); // best effort
    }
    step(error != 0 || ::fsync(fd) == 0);
    step(::close(fd) == 0);
    step(error != 0 || ::renameat(held.Fd(), held.Leaf(), target.Fd(), target.Leaf()) == 0);
    if (error != 0) {
        ::unlinkat(held.Fd(), held.Leaf(), 0);
        return error;
    }
    // The rename itself reaches the disk only with the folder.
    target.Sync();
    return 0;
}

int DataFile::Remove(const std::string& path)
{
    const HeldFolder folder(path);
    if (!folder.IsOpen()) {
        return errno;
    }
    if (::unlinkat(folder.Fd(), folder.Leaf(), 0) == 0) {
        return 0;
    }
    if (errno == EISDIR && ::unlinkat(folder.Fd(), folder.Leaf(), AT_REMOVEDIR) == 0) {
        return 0;
    }
    return errno;
}

int DataFile::MoveToFreeName(const std::string& from, const std::string& to)
{
    const HeldFolder source(from);
    if (!source.IsOpen()) {
        return errno;
    }
    const HeldFolder target(to);
    if (!target.IsOpen()) {
        return errno;
    }
    if (::renameat2(source.Fd(), source.Leaf(), target.Fd(), target.Leaf(), RENAME_NOREPLACE) !=
        0) {
        if (errno != EINVAL && errno != ENOSYS) {
            return errno;
        }
        // A file system that cannot refuse to replace: looked at first, so only a file made at
        // that name in the same instant could be replaced.
        struct stat st;
        if (::fstatat(target.Fd(), target.Leaf(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
            errno != ENOENT) {
            return EEXIST;
        }
        if (::renameat(source.Fd(), source.Leaf(), target.Fd(), target.Leaf()) != 0) {
            return errno;
        }
    }
    target.Sync();
    return 0;
}

void DataFile::ReportUnread(Debug& by, const std::string& path)
{
    by.DebugVar(-1, "FILE NOT READ! IT IS LEFT AS IT IS - %s", path.c_str());
    ConfigFile::NoteUnread(path);
}
