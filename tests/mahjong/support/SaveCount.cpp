/*
 * Counts saves by installing a sync hook for the duration of what, tallying each synced file (not
 * folder) whose name ends in ".tmp" under the name without it, then removing the hook.
 */
#include "tests/mahjong/support/SaveCount.h"

#include "tests/support/FileFaults.h"

#include <filesystem>
#include <string_view>

namespace mjtest {

std::map<std::string, int> CountSaves(const std::function<void()>& what)
{
    static constexpr std::string_view kTemporary = ".tmp";
    std::map<std::string, int> saves;
    testsupport::OnSync([&saves](const std::string& path, bool folder) {
        const std::string name = std::filesystem::path(path).filename().string();
        // The name must be longer than the suffix; "ann.plr2e.tmp" adds one to "ann.plr2e".
        if (!folder && name.size() > kTemporary.size() &&
            name.compare(name.size() - kTemporary.size(), kTemporary.size(), kTemporary) == 0) {
            ++saves[name.substr(0, name.size() - kTemporary.size())];
        }
    });
    what();
    testsupport::OnSync(nullptr);
    return saves;
}

} // namespace mjtest
