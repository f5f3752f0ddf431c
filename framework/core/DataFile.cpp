#include "framework/core/DataFile.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Debug.h"
#include "framework/core/File.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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

int DataFile::CreateAnew(const std::string& path, bool readToo)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return -1;
    }
    return ::open(path.c_str(),
                  (readToo ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int DataFile::OpenOwn(const std::string& path, bool append, bool readToo)
{
    // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) rather than waiting for one.
    const int flags = (readToo ? O_RDWR : O_WRONLY) | O_CREAT | O_NOFOLLOW | O_NONBLOCK |
                      O_CLOEXEC | (append ? O_APPEND : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0 && IsOwn(fd) && ClearNonBlocking(fd)) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != ELOOP && errno != ENXIO && errno != EOPNOTSUPP) {
        // Nothing there to replace (a missing folder, no right to write, a folder).
        return -1;
    }
    const int made = CreateAnew(path, readToo);
    if (made >= 0 && append && ::fcntl(made, F_SETFL, O_APPEND) != 0) {
        CloseKeepingErrno(made);
        return -1;
    }
    return made;
}

int DataFile::WriteThrough(const std::string& temporary, const std::string& path,
                           const std::string& bytes)
{
    // A temporary file left by a write cut short, or planted, is never written through: a link
    // there would carry the data to wherever it points.
    const int fd = CreateAnew(temporary);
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
    if (error == 0 && ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777); // best effort
    }
    step(error != 0 || ::fsync(fd) == 0);
    step(::close(fd) == 0);
    step(error != 0 || std::rename(temporary.c_str(), path.c_str()) == 0);
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself reaches the disk only with the folder.
    File::SyncFolderOf(path);
    return 0;
}

void DataFile::ReportUnread(Debug& by, const std::string& path)
{
    by.DebugVar(-1, "FILE NOT READ! IT IS LEFT AS IT IS - %s", path.c_str());
    ConfigFile::NoteUnread(path);
}
