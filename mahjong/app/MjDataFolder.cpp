/*
 * Checks that a folder holds each needed data folder; when any is missing, it builds the notice
 * naming the folder and what it lacks.
 */
#include "mahjong/app/MjDataFolder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool MjDataFolder::Check(const std::string& folder, std::string* message)
{
    std::vector<std::string> missing;
    for (const char* name : kNeeded) {
        const std::string path = folder.empty() ? std::string(name) : folder + "/" + name;
        struct stat info
        {
        };
        // A plain file with a needed name counts as missing.
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            missing.emplace_back(name);
        }
    }
    if (missing.empty()) {
        return true;
    }
    std::string shown = folder;
    if (shown.empty()) {
        char here[4096];
        // Shown as "." when getcwd fails, for instance on a path longer than the buffer.
        shown = getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string(".");
    }
    std::string names;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) {
            // Missing cfg and images gives "cfg and images"; all three missing gives "cfg, fonts
            // and images".
            names += i + 1 == missing.size() ? " and " : ", ";
        }
        names += missing[i];
    }
    *message = shown + " is not its data folder (it has no " + names +
               (missing.size() == 1 ? " folder" : " folders") +
               "); start it in its data folder, as tools/play.sh does";
    return false;
}
