// ConfigFile: damaged files kept aside beside their place, never one over another.
#include "framework/core/ConfigFile.h"
#include "framework/core/DataFile.h"

#include <cerrno>
#include <string>

std::string ConfigFile::KeptAsideName(const std::string& path, int n)
{
    return path + ".bad" + (n == 0 ? std::string() : std::to_string(n));
}

std::string ConfigFile::KeepAside(const std::string& path)
{
    for (int n = 0; n < kKeptAsideLimit; ++n) {
        const std::string aside = KeptAsideName(path, n);
        const int refused = DataFile::MoveToFreeName(path, aside);
        if (refused == 0) {
            return aside;
        }
        if (refused != EEXIST) {
            // The folder refuses (read-only, another owner, reached through a link): no other
            // name would do better.
            return std::string();
        }
    }
    return std::string();
}
