#include "SDL_ttf.h"
#include "framework/core/ConfigFile.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/media/Music.h"
#include "framework/media/Sound.h"
#include "framework/shell/FileNoticeDescription.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::CountLogLines;
using testsupport::ReadLog;
using testsupport::WriteFile;

// What a loader gave for a key.
enum class Got {
    kNothing, // no object
    kEmpty,   // an object that holds no picture, font or sample
    kLoaded,
};

const char* Name(Got got)
{
    switch (got) {
    case Got::kNothing:
        return "nothing";
    case Got::kEmpty:
        return "an empty object";
    case Got::kLoaded:
        return "a loaded object";
    }
    return "?";
}

template <typename T> Got Of(T* object, bool loaded)
{
    std::unique_ptr<T> owned(object);
    if (owned == nullptr) {
        return Got::kNothing;
    }
    return loaded ? Got::kLoaded : Got::kEmpty;
}

// Audio open, a screen format for pictures converted to it, fonts ready, and one real file of
// each kind.
class FileKeyLoaders : public mediatest::AudioTestBase
{
protected:
    void SetUp() override
    {
        AudioTestBase::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        _screen = std::make_unique<mediatest::ScreenFormat>(64, 64);
        ASSERT_TRUE(mediatest::WritePlainPng("images/real.png", 8, 8));
        ASSERT_TRUE(testsupport::FileExists(mediatest::SansFont()))
            << "DejaVu fonts (fonts-dejavu-core) are needed";
    }
    void TearDown() override
    {
        _screen.reset();
        TTF_Quit();
        AudioTestBase::TearDown();
    }

    std::unique_ptr<mediatest::ScreenFormat> _screen;
};

struct Loader
{
    const char* name;
    std::string real;    // a file of its kind
    std::string missing; // a file that is not there, named by no other loader of the table
    // Loads from the key "file" of section "s" (and "fontsize" there) of cfg.
    std::function<Got(ConfigFile& cfg)> load;
    // A constructor always makes its object: for a key naming no file it is an empty one.
    bool alwaysMakes = false;
    // Asked through ConfigFile, which knows the key: a missing file is told with it.
    bool knowsKey = true;
};

// What the player is told of a missing file named by the key "file" of section "s" of t.cfg.
std::string MissingNotice(const std::string& file, bool knowsKey)
{
    return file + " could not be found" + (knowsKey ? " (named by t.cfg [s] file)" : "") + ".";
}

// The text of "file" as the game's descriptions read a file key: "0" when it is absent.
std::string FileText(ConfigFile& cfg)
{
    return cfg.Value("s", "file", "0", true);
}

std::vector<Loader> Loaders()
{
    const std::string sound = "audio/tone.wav";
    return {
        {"ConfigFile::NewImage", "images/real.png", "images/missing.png",
         [](ConfigFile& cfg) {
             Image* image = cfg.NewImage("s", "file", false, 1, 1);
             return Of(image, image != nullptr && image->GetCanvas() != nullptr);
         }},
        {"ConfigFile::NewImage of a sheet", "images/real.png", "images/missing-sheet.png",
         [](ConfigFile& cfg) {
             Image* image = cfg.NewImage("s", "file", true, 2, 2);
             return Of(image, image != nullptr && image->GetCanvas() != nullptr);
         }},
        {"ConfigFile::NewImageResource", "images/real.png", "images/missing-listed.png",
         [](ConfigFile& cfg) {
             ImageResource* sheet = cfg.NewImageResource("s", "file");
             return Of(sheet, sheet != nullptr && sheet->IsLoaded());
         }},
        {"ConfigFile::NewFont", mediatest::SansFont(), "fonts/missing.ttf",
         [](ConfigFile& cfg) {
             Font* font = cfg.NewFont("s", "file", "fontsize", "fontstyle");
             return Of(font, font != nullptr && font->GetRawFont() != nullptr);
         }},
        {"the notice's NewImage", "images/real.png", "images/missing-notice.png",
         [](ConfigFile& cfg) {
             FileNoticeDescription notice(cfg, nullptr);
             Image* image = notice.NewImage("s", "file", false, 1, 1);
             return Of(image, image != nullptr && image->GetCanvas() != nullptr);
         }},
        {"the notice's NewFont", mediatest::SansFont(), "fonts/missing-notice.ttf",
         [](ConfigFile& cfg) {
             FileNoticeDescription notice(cfg, nullptr);
             Font* font = notice.NewFont("s", "file", "fontsize", "fontstyle");
             return Of(font, font != nullptr && font->GetRawFont() != nullptr);
         }},
        {"a picture made from the key's text", "images/real.png", "images/missing-text.png",
         [](ConfigFile& cfg) {
             Image image(FileText(cfg), nullptr);
             return image.GetCanvas() != nullptr ? Got::kLoaded : Got::kEmpty;
         },
         true, false},
        {"a sheet made from the key's text", "images/real.png", "images/missing-text-sheet.png",
         [](ConfigFile& cfg) {
             ImageResource sheet(FileText(cfg), 2, 1, nullptr);
             return sheet.IsLoaded() ? Got::kLoaded : Got::kEmpty;
         },
         true, false},
        {"a font made from the key's text", mediatest::SansFont(), "fonts/missing-text.ttf",
         [](ConfigFile& cfg) {
             Font font(FileText(cfg), 12, 0);
             return font.GetRawFont() != nullptr ? Got::kLoaded : Got::kEmpty;
         },
         true, false},
        {"Sound::LoadSound", sound, "audio/missing.wav",
         [](ConfigFile& cfg) {
             Sound* loaded = Sound::LoadSound(FileText(cfg), false);
             return Of(loaded, loaded != nullptr && loaded->IsValid());
         },
         false, false},
        {"Sound::LoadSound deferred", sound, "audio/missing-deferred.wav",
         [](ConfigFile& cfg) {
             Sound* loaded = Sound::LoadSound(FileText(cfg), true);
             if (loaded != nullptr) {
                 loaded->Init();
             }
             return Of(loaded, loaded != nullptr && loaded->IsValid());
         },
         false, false},
        {"Music::LoadMusic", sound, "audio/missing-music.ogg",
         [](ConfigFile& cfg) {
             Music* loaded = Music::LoadMusic(FileText(cfg));
             return Of(loaded, loaded != nullptr && loaded->IsValid());
         },
         false, false},
    };
}

// Absent, empty and "0" (blanks around it too) name no file: every loader gives nothing (a
// constructor an empty object), opens nothing, logs no failure and tells the player nothing. A real
// file loads, told of to no one; a missing one gives the empty object it always gave, with its
// failure logged, and is named to the player once, with the key when the loader knows it.
TEST_F(FileKeyLoaders, KeyNamingNoFileSaysNothingAndAMissingFileIsTold)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> text; // none: the key is absent
        enum { kNoFile, kReal, kMissing } names;
    };
    const Case cases[] = {
        {"absent", std::nullopt, Case::kNoFile},
        {"empty", "", Case::kNoFile},
        {"zero", "0", Case::kNoFile},
        {"zero among blanks", " 0 ", Case::kNoFile},
        {"blanks", "  ", Case::kNoFile},
        {"a real file", "<real>", Case::kReal},
        {"a missing file", "<missing>", Case::kMissing},
    };
    for (const Loader& loader : Loaders()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(loader.name) + ", " + c.name);
            std::string file;
            if (c.text.has_value()) {
                file = *c.text == "<real>"      ? loader.real
                       : *c.text == "<missing>" ? loader.missing
                                                : *c.text;
            }
            std::string text = "[s]\nfontsize=12\n";
            if (c.text.has_value()) {
                text += "file=" + file + "\n";
            }
            ASSERT_TRUE(WriteFile("t.cfg", text));
            ConfigFile cfg("t.cfg", false, true, false);
            ConfigFile::TakeFileNotices(true);
            const int failuresBefore = CountLogLines(" -1 ");
            const std::string logBefore = ReadLog();

            const Got got = loader.load(cfg);

            const std::string logged = ReadLog().substr(logBefore.size());
            const std::vector<std::string> told = ConfigFile::TakeFileNotices(true);
            switch (c.names) {
            case Case::kNoFile:
                EXPECT_EQ(got, loader.alwaysMakes ? Got::kEmpty : Got::kNothing) << Name(got);
                EXPECT_EQ(CountLogLines(" -1 "), failuresBefore) << logged;
                EXPECT_TRUE(told.empty()) << told.front();
                break;
            case Case::kReal:
                EXPECT_EQ(got, Got::kLoaded) << Name(got) << "\n" << logged;
                EXPECT_TRUE(told.empty()) << told.front();
                break;
            case Case::kMissing:
                EXPECT_EQ(got, Got::kEmpty) << Name(got);
                EXPECT_NE(logged.find(file), std::string::npos) << logged;
                EXPECT_EQ(told, std::vector<std::string>{MissingNotice(file, loader.knowsKey)});
                break;
            }
        }
    }
}

// The sounds a file lists: one naming no file is neither made nor checked, so nothing plays
// under its name and no missing file is logged; the others are registered. A missing one,
// deferred too (read only at its first play), is logged and named to the player with its key.
TEST_F(FileKeyLoaders, SoundsListNamingNoFileRegisterNothing)
{
    ASSERT_TRUE(WriteFile("t.cfg", "[sounds]\nzero=0\nempty=\nblank= 0 \nDELAY_LATER=0\n"
                                   "tone=audio/tone.wav\ngone=audio/gone.wav\n"
                                   "DELAY_AWAY=audio/away.wav\n"));
    ConfigFile::TakeFileNotices(true);
    ConfigFile cfg("t.cfg", false, true, false);
    EXPECT_EQ(CountLogLines("Missing Sound file"), 2);
    EXPECT_EQ(CountLogLines("-1 Missing Sound file audio/gone.wav"), 1);
    EXPECT_EQ(CountLogLines("-1 Missing Sound file audio/away.wav"), 1);
    for (const char* name : {"zero", "empty", "blank", "LATER"}) {
        EXPECT_EQ(Sound::Play(name, 0), Sound::kNotPlayed) << name;
    }
    EXPECT_NE(Sound::Play("tone", 0), Sound::kNotPlayed);
    // In the order of the file's keys.
    EXPECT_EQ(ConfigFile::TakeFileNotices(true),
              (std::vector<std::string>{
                  "audio/away.wav could not be found (named by t.cfg [sounds] DELAY_AWAY).",
                  "audio/gone.wav could not be found (named by t.cfg [sounds] gone)."}));
}

// Texts that only look like an absent key name a file: missing, each is named to the player as
// any missing file is. One loader each, so no text is told twice in a run.
TEST_F(FileKeyLoaders, TextsCloseToZeroNameAFile)
{
    struct Case
    {
        const char* text;
        const char* told; // the file named
        std::function<void(ConfigFile& cfg)> load;
    };
    const Case cases[] = {
        {"00", "00", [](ConfigFile& cfg) { delete cfg.NewImage("s", "file", false, 1, 1); }},
        {"0.png", "0.png", [](ConfigFile& cfg) { delete cfg.NewImage("s", "file", true, 4, 1); }},
        {" 0.0 ", "0.0", [](ConfigFile& cfg) { delete cfg.NewImageResource("s", "file"); }},
        {"0.ttf", "0.ttf",
         [](ConfigFile& cfg) { delete cfg.NewFont("s", "file", "fontsize", "fontstyle"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteFile("t.cfg", std::string("[s]\nfontsize=12\nfile=") + c.text + "\n"));
        ConfigFile cfg("t.cfg", false, true, false);
        ConfigFile::TakeFileNotices(true);
        c.load(cfg);
        EXPECT_EQ(ConfigFile::TakeFileNotices(true),
                  std::vector<std::string>{MissingNotice(c.told, true)});
    }
    ASSERT_TRUE(WriteFile("t.cfg", "[sounds]\nzeros=00.wav\n"));
    ConfigFile sounds("t.cfg", false, true, false);
    EXPECT_EQ(
        ConfigFile::TakeFileNotices(true),
        std::vector<std::string>{"00.wav could not be found (named by t.cfg [sounds] zeros)."});
}

// A key the file takes from its parent is told with the parent's name, and a file missing for
// two keys is told once, with the first. One read first from a text alone is told with the key
// that names it later, until it is told.
TEST_F(FileKeyLoaders, MissingFileIsToldWithTheFileHoldingTheKeyOnce)
{
    ASSERT_TRUE(WriteFile("fonts.cfg", "[title]\nfont=fonts/gone.ttf\nfontsize=12\n"));
    ConfigFile fonts("fonts.cfg", false, true, false);
    ConfigFile::TakeFileNotices(true);
    Font("fonts/gone.ttf", 20, 0);
    delete fonts.NewFont("title", "font", "fontsize", "fontstyle");
    EXPECT_EQ(ConfigFile::TakeFileNotices(true),
              std::vector<std::string>{
                  "fonts/gone.ttf could not be found (named by fonts.cfg [title] font)."});
    Font("fonts/late.ttf", 20, 0);
    EXPECT_EQ(ConfigFile::TakeFileNotices(true),
              std::vector<std::string>{"fonts/late.ttf could not be found."});
    ASSERT_TRUE(WriteFile("fonts.cfg", "[title]\nfont=fonts/late.ttf\nfontsize=12\n"));
    ConfigFile late("fonts.cfg", false, true, false);
    delete late.NewFont("title", "font", "fontsize", "fontstyle");
    EXPECT_TRUE(ConfigFile::TakeFileNotices(true).empty());

    ASSERT_TRUE(WriteFile("parent.cfg", "[s]\nfile=images/gone.png\n"));
    ASSERT_TRUE(WriteFile("t.cfg", "[other]\nimg=images/gone.png\n"));
    ConfigFile parent("parent.cfg", false, true, false);
    ConfigFile cfg("t.cfg", &parent, false, true, false);
    ConfigFile::TakeFileNotices(true);
    delete cfg.NewImage("s", "file", false, 1, 1);
    delete cfg.NewImage("other", "img", false, 1, 1);
    delete cfg.NewImageResource("s", "file");
    EXPECT_EQ(ConfigFile::TakeFileNotices(true),
              std::vector<std::string>{
                  "images/gone.png could not be found (named by parent.cfg [s] file)."});
}

// Every note names a key with the file its value comes from: the first of the file and its
// parents that holds the key, a copy held in memory by the file it was copied from, the file
// itself when none holds it. A missing file that a key names is told with the same file.
TEST_F(FileKeyLoaders, AKeyIsNamedWithTheFileItsValueComesFrom)
{
    ASSERT_TRUE(WriteFile("parent.cfg", "[s]\nboth=images/gone.png\nup=1\n"));
    ASSERT_TRUE(WriteFile("own.cfg", "[s]\nboth=images/gone.png\nown=1\n"));
    ConfigFile parent("parent.cfg", false, true, false);
    ConfigFile own("own.cfg", &parent, false, true, false);
    const std::unique_ptr<ConfigFile> copy(own.NewMemoryCopy());
    ConfigFile bare("", false, true, false);
    struct Case
    {
        ConfigFile* file;
        const char* key;
        const char* holder;
    };
    const Case cases[] = {
        {&own, "own", "own.cfg"},        {&own, "up", "parent.cfg"},
        {&own, "none", "own.cfg"},       {&own, "both", "own.cfg"},
        {copy.get(), "both", "own.cfg"}, {copy.get(), "up", "parent.cfg"},
        {copy.get(), "none", "own.cfg"}, {&bare, "none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.holder) + " for " + c.key);
        EXPECT_EQ(c.file->FileHolding("s", c.key), c.holder);
        EXPECT_EQ(c.file->KeyName("s", c.key),
                  (*c.holder != '\0' ? std::string(c.holder) + " " : "") + "[s] " + c.key);
    }
    ConfigFile::TakeFileNotices(true);
    delete copy->NewImage("s", "both", false, 1, 1);
    EXPECT_EQ(ConfigFile::TakeFileNotices(true),
              std::vector<std::string>{"images/gone.png could not be found (named by " +
                                       copy->KeyName("s", "both") + ")."});
}

} // namespace
