/*
 * Checks how MjDataFolder::Check judges a folder as the game's data folder. A folder is taken only
 * when it holds cfg, fonts and images as folders; otherwise the message names the folder and lists
 * what it lacks. Each case is built under its own name, and afterwards the judged folder must hold
 * exactly what the case made.
 */
#include "mahjong/app/MjDataFolder.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(MjDataFolderTest, AFolderLackingTheDataSetsFoldersIsNamedWithWhatItLacks)
{
    // A plain file named fonts counts as a missing folder: the fourth case expects the same
    // message as having no fonts at all.
    const struct
    {
        const char* name;
        std::vector<std::string> folders; // made as folders
        std::vector<std::string> files;   // made as plain files
        const char* says;                 // null: the folder is taken
    } cases[] = {
        {"whole", {"cfg", "fonts", "images", "audio"}, {"game.cfg"}, nullptr},
        {"empty", {}, {}, "(it has no cfg, fonts and images folders)"},
        {"no-fonts", {"cfg", "images"}, {}, "(it has no fonts folder)"},
        {"fonts-a-file", {"cfg", "images"}, {"fonts"}, "(it has no fonts folder)"},
        {"only-cfg", {"cfg"}, {}, "(it has no fonts and images folders)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("data-") + c.name;
        fs::create_directories(folder);
        for (const std::string& sub : c.folders) {
            fs::create_directories(folder + "/" + sub);
        }
        for (const std::string& file : c.files) {
            ASSERT_TRUE(testsupport::WriteFile(folder + "/" + file, "x"));
        }
        std::string message;
        const bool taken = MjDataFolder::Check(folder, &message);
        EXPECT_EQ(taken, c.says == nullptr);
        if (c.says != nullptr) {
            EXPECT_NE(message.find(folder + " is not its data folder " + c.says), std::string::npos)
                << message;
        }
        // Nothing is written into the folder it judged.
        std::size_t entries = 0;
        // Counts the entries so that any file Check wrote would show up as one more than the case
        // made.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
            ++entries;
        }
        EXPECT_EQ(entries, c.folders.size() + c.files.size());
    }
}

TEST(MjDataFolderTest, TheWorkingFolderIsShownByItsPath)
{
    std::string message;
    // An empty name stands for the working folder, and the message shows that folder's full path.
    EXPECT_FALSE(MjDataFolder::Check("", &message));
    EXPECT_NE(message.find(fs::current_path().string() + " is not its data folder"),
              std::string::npos)
        << message;
}
