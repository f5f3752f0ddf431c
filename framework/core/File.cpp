/*
 * Opens, reads, writes and removes files under the data folder's rule, through SDL file streams.
 * Open turns the caller's mode text into a stdio mode (StdioMode), gets a descriptor from DataFile
 * chosen by that mode's first letter (OpenDescriptor), and wraps it in the stream that Read,
 * Write, Seek, Tell and Close use. The state records the last open or close.
 */
#include "framework/core/File.h"

#include "SDL.h"
#include "framework/core/DataFile.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace {

// The C runtime the mode texts were written for read "rw" as read-and-write and "wa" as
// write-at-end; glibc would take both as their first letter alone. Binary is always added.
std::string StdioMode(const std::string& mode)
{
    if (mode.empty()) {
        return mode;
    }
    const bool plus = mode.find('+') != std::string::npos;
    const char base = mode[0];
    // For example "rw", "rwb" or "rw+" all become "r+b".
    if (base == 'r' && mode.find('w') != std::string::npos) {
        return "r+b";
    }
    // For example "wa" becomes "ab" and "wa+" becomes "a+b".
    if (base == 'w' && mode.find('a') != std::string::npos) {
        return plus ? "a+b" : "ab";
    }
    if (base != 'r' && base != 'w' && base != 'a') {
        return mode; // let the runtime refuse it
    }
    // For example "r+" becomes "r+b" and "wb" stays "wb": any "b" given is dropped and added once
    // here.
    std::string result(1, base);
    if (plus) {
        result += '+';
    }
    result += 'b';
    return result;
}

// The descriptor for a stdio mode, opened under the data folder's rule: a file read is a regular
// file, a file written is the program's own (never a link followed, never a file elsewhere
// emptied).
int OpenDescriptor(const std::string& name, const std::string& stdioMode)
{
    if (stdioMode.empty()) {
        return -1;
    }
    const bool plus = stdioMode.find('+') != std::string::npos;
    DataFile::Outcome outcome = DataFile::Outcome::kMissing;
    switch (stdioMode[0]) {
    case 'r':
        if (!plus) {
            return DataFile::OpenToRead(name, std::numeric_limits<int64_t>::max(), outcome);
        }
        // An existing file read and written: only the program's own.
        if (!File::Exists(name)) {
            // The missing file shows as ENOENT to the caller, the way OpenRW fails for it.
            errno = ENOENT;
            return -1;
        }
        return DataFile::OpenOwn(name, false, true);
    case 'w':
        // A '+' here only adds reading to the file made anew.
        return DataFile::CreateAnew(name, plus);
    case 'a':
        return DataFile::OpenOwn(name, true, plus);
    default:
        return -1;
    }
}

} // namespace

File::File(const std::string& name) : _name(name) {}

File::~File()
{
    if (_stream != nullptr) {
        SDL_RWclose(_stream);
        _stream = nullptr;
    }
}

bool File::Open(const std::string& mode)
{
    const std::string stdioMode = StdioMode(mode);
    const int fd = OpenDescriptor(_name, stdioMode);
    // A failed descriptor gives no stream, so the state becomes kOpenFailed.
    _stream = fd >= 0 ? DataFile::StreamOf(fd, stdioMode.c_str()) : nullptr;
    _state = _stream != nullptr ? kOpen : kOpenFailed;
    const std::string::size_type dot = _name.rfind('.');
    // Set again at each open, since it points into _name: "save.dat" gives "dat", a name without a
    // dot gives null.
    _extension = dot == std::string::npos ? nullptr : _name.c_str() + dot + 1;
    return _state == kOpen;
}

bool File::OpenR()
{
    return Open("r");
}

bool File::OpenW()
{
    return Open("w");
}

bool File::OpenA()
{
    return Open("a");
}

bool File::OpenRW()
{
    return Open("rw");
}

bool File::OpenWA()
{
    return Open("wa");
}

int File::Read(char* buffer, int size)
{
    if (_stream == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    // SDL counts only whole blocks, so a short read returns 0 even when some bytes were taken.
    const int blocks = SDL_RWread(_stream, buffer, size, 1);
    return blocks == 1 ? 1 : 0;
}

int File::Write(const std::string& text, int count)
{
    if (_stream == nullptr || text.empty()) {
        return 0;
    }
    const int length = static_cast<int>(text.size());
    // With "hello": a count of 3 writes 3 bytes; 0, -1 or 9 write all 5.
    const int n = (count < 1 || count >= length) ? length : count;
    const int blocks = SDL_RWwrite(_stream, text.data(), n, 1);
    return blocks == 1 ? 1 : 0;
}

int File::Seek(int offset, int whence)
{
    if (_stream == nullptr) {
        return -1;
    }
    // Asking the current position first tells an unknown position (-2) apart from a seek that
    // fails (-1).
    if (SDL_RWseek(_stream, 0, RW_SEEK_CUR) < 0) {
        return -2;
    }
    const int position = SDL_RWseek(_stream, offset, whence);
    return position < 0 ? -1 : position;
}

int File::Tell()
{
    if (_stream == nullptr) {
        return -1;
    }
    return SDL_RWseek(_stream, 0, RW_SEEK_CUR);
}

void File::Close()
{
    if (_stream == nullptr) {
        return;
    }
    SDL_RWclose(_stream);
    _stream = nullptr;
    _state = kClosed;
}

void File::Flush()
{
    // The reopen is always for appending, whatever mode the file had.
    Close();
    OpenA();
}

int File::Delete(const char* path)
{
    if (path == nullptr) {
        return -1;
    }
    const int refused = DataFile::Remove(path);
    // A file already gone counts as removed.
    return refused == 0 || refused == ENOENT ? 0 : -1;
}

bool File::Exists(const std::string& path)
{
    struct stat st;
    // lstat counts a link itself, even one that leads nowhere; any failure other than ENOENT, such
    // as a refused search, counts as something there.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool File::IsEmptyTwinOf(const std::string& twin, const std::string& plain)
{
    struct stat t;
    struct stat p;
    // stat follows links: both names must end at regular files.
    return ::stat(twin.c_str(), &t) == 0 && S_ISREG(t.st_mode) && t.st_size == 0 &&
           ::stat(plain.c_str(), &p) == 0 && S_ISREG(p.st_mode) && p.st_size > 0;
}
