#pragma once

#include <functional>
#include <string>

// Faults of the file system for tests that run with every right (as root, too).
namespace testsupport {

// Called by every fsync of the test program from now on, before the sync itself, with the path
// of what is synced and whether it is a folder; null stops it.
void OnSync(std::function<void(const std::string& path, bool folder)> observer);

// From now on every fsync of a file named "name" (in any folder) fails with the error "error",
// as a full disk reports the data it could not place; an error of 0 stops it.
void FailSync(const std::string& name, int error);

// Runs what in a child process as the user "nobody" when the test runs as root (in its own
// folder, opened to that user), else here; returns what it returned. A file of mode 000 is
// then unreadable to it, as it would be to a player whose file another user owns.
std::string RunWithoutRootRights(const std::function<std::string()>& what);

// The file "path" (written with bytes first) made unreadable: "folder" puts a folder in its
// place, "mode000" takes every right away.
void MakeUnreadable(const std::string& path, const std::string& how, const std::string& bytes);

// What a hostile player may plant at a name of the data folder, removed again (and a writer
// that still waits stopped) when the object goes:
//   "fifo": a FIFO with a writer (a child process) that waits for a reader, hands it bytes and
//           ends, so a reader that takes the FIFO comes back with them instead of waiting for
//           ever, and a test of the refusal fails rather than hangs;
//   "zero": a link to /dev/zero, which never ends;
//   "link": a link to the file target (outside the test's folder, say);
//   "hard": a second name of the file target (on the same file system).
class Planted
{
public:
    Planted(const std::string& path, const std::string& how, const std::string& bytes = "x=1\n",
            const std::string& target = std::string());
    ~Planted();
    Planted(const Planted&) = delete;
    Planted& operator=(const Planted&) = delete;

private:
    std::string _path;
    int _writer = -1; // pid of the FIFO's writer
};

// Runs what in a child process with bounded memory (512 MB, where no sanitizer reserves its
// own), file size (16 MB) and processor time (30 s), so that a reader that reads or copies
// without end fails fast;
// returns what it returned, or "ended by signal N".
std::string RunBounded(const std::function<std::string()>& what);

// A file outside the test's folder (in the system's temporary folder), holding bytes, removed
// when the object goes: a target for links planted in the data folder.
class OutsideFile
{
public:
    explicit OutsideFile(const std::string& bytes);
    ~OutsideFile();
    OutsideFile(const OutsideFile&) = delete;
    OutsideFile& operator=(const OutsideFile&) = delete;
    const std::string& Path() const { return _path; }
    // What it holds now and its mode, for comparison with what it held at first.
    std::string State() const;

private:
    std::string _path;
};

// A folder outside the test's folder (in the system's temporary folder), removed with all it
// holds when the object goes: what a folder of the data folder replaced by a link leads to.
class OutsideTree
{
public:
    OutsideTree();
    ~OutsideTree();
    OutsideTree(const OutsideTree&) = delete;
    OutsideTree& operator=(const OutsideTree&) = delete;
    const std::string& Path() const { return _path; }
    // Every name under it with its kind, mode, size and checksum (a link's target), in order:
    // compared before and after, it shows anything made, changed, renamed or removed there.
    std::string State() const;

private:
    std::string _path;
};

// Runs what in a child process in which the system call openat2 fails as on a kernel without it
// (ENOSYS); returns what it returned.
std::string RunWithoutOpenat2(const std::function<std::string()>& what);

} // namespace testsupport
