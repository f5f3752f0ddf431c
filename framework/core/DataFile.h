#pragma once

#include "framework/core/Export.h"

#include <cstdint>
#include <string>

class Debug;
struct SDL_RWops;

// The one rule for the files of the data folder, which anyone may have put there.
//
// Reading: a name is opened without blocking and taken only when it is a regular file no larger
// than the bound of its kind; a FIFO, a device, a socket or a folder is refused at once, and no
// more is copied than was measured when it was opened.
//
// Writing: every write (a file made, replaced, renamed or removed) is resolved beneath the data
// folder, the working folder the program started in, without following a link in any part of the
// path: a folder reached through a link, or a path leading out, is refused (ELOOP, EXDEV). In its
// own folder a file the game writes is its own. Whatever else stands at the name (a link, which is
// never followed, a second name of a file elsewhere, a FIFO, a device) is removed and the file
// made anew, exclusively, so a write never reaches anything outside the folder.
class FRAMEWORK_API DataFile
{
public:
    enum class Outcome {
        kRead,
        kMissing,    // nothing under the name (or a folder of the path missing)
        kUnreadable, // there, but no regular file, too large, or refused by the system
    };

    // The largest file read of each kind. The game's own are far smaller.
    static constexpr int64_t kMostConfigBytes = 4 << 20;
    static constexpr int64_t kMostLayoutBytes = 1 << 20;
    static constexpr int64_t kMostPictureBytes = 32 << 20;
    static constexpr int64_t kMostSoundBytes = 64 << 20;
    static constexpr int64_t kMostFontBytes = 32 << 20;

    // The whole file, as measured when it was opened; bytes is empty unless kRead. A file that
    // changes length while it is read is unreadable. With reportTo, a file there but unreadable
    // is reported (ReportUnread) by it.
    static Outcome Read(const std::string& path, int64_t most, std::string& bytes,
                        Debug* reportTo = nullptr);
    // The checked file as a stream for SDL's readers, which close it; null unless kRead. With
    // reportTo, a file there but unreadable is reported by it.
    static SDL_RWops* OpenStream(const std::string& path, int64_t most, Outcome& outcome,
                                 Debug* reportTo = nullptr);
    // A descriptor of the checked file, blocking reads, closed on exec; -1 unless kRead.
    static int OpenToRead(const std::string& path, int64_t most, Outcome& outcome);
    // A stream for SDL over an open descriptor with the stdio mode, closing the descriptor with
    // it; null (the descriptor closed) when none can be made.
    static SDL_RWops* StreamOf(int fd, const char* mode);

    // Whether a folder on the way from the data folder to path is a link. A file in such a folder
    // may be read, but nothing is made, replaced, renamed or removed beside it.
    static bool IsBehindALink(const std::string& path);

    // Removes whatever stands at path (a link itself, never its target) and creates an empty
    // file there, refused should anything take the name meanwhile. Open for writing (and reading
    // with readToo); -1 with errno set on failure.
    static int CreateAnew(const std::string& path, bool readToo = false);
    // Opens the game's own file at path for writing, creating it when missing; its contents stay.
    // Anything else at the name is replaced as CreateAnew does; a folder stays and fails.
    // append: every write goes to the end; readToo: open for reading too. -1 with errno set on
    // failure.
    static int OpenOwn(const std::string& path, bool append, bool readToo = false);
    // Writes bytes to temporary (made anew), syncs it, renames it over path and syncs the folder:
    // a crash leaves the old file or the new one whole. The new file keeps the permissions of a
    // regular file it replaces. 0, or the errno of the step that failed (temporary removed).
    static int WriteThrough(const std::string& temporary, const std::string& path,
                            const std::string& bytes);

    // Removes the file at path (a link itself, never its target; an empty folder too): 0, or the
    // errno of the refusal (ENOENT when nothing is there).
    static int Remove(const std::string& path);
    // Moves from to to unless something stands at to, then syncs the folder: 0, or the errno of
    // the refusal (EEXIST when the name is taken).
    static int MoveToFreeName(const std::string& from, const std::string& to);

    // The line the log gives for a file found but not read, at level -1 on by, and the file named
    // to the player once (ConfigFile::TakeFileNotices).
    static void ReportUnread(Debug& by, const std::string& path);
};
