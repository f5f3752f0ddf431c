// ConfigFile: damaged files kept aside beside their place, never one over another.
#include "framework/core/ConfigFile.h"
#include "framework/core/File.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>

namespace {

// Moves from to to unless something stands at to: 0, or the errno of the refusal (EEXIST when
// the name is taken).
int MoveToFreeName(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system that cannot refuse to replace: looked at first, so only a file made at that
    // name in the same instant could be replaced.
    if (File::Exists(to)) {
        return EEXIST;
    }
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::string ConfigFile::KeptAsideName(const std::string& path, int n)
{
    return path + ".bad" + (n == 0 ? std::string() : std::to_string(n));
}

std::string ConfigFile::KeepAside(const std::string& path)
{
    for (int n = 0; n < kKeptAsideLimit; ++n) {
        const std::string aside = KeptAsideName(path, n);
        const int refused = MoveToFreeName(path, aside);
        if (refused == 0) {
            File::SyncFolderOf(aside);
            return aside;
        }
        if (refused != EEXIST) {
            // The folder refuses (read-only, another owner): no other name would do better.
            return std::string();
        }
    }
    return std::string();
}
