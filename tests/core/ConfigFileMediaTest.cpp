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
    std::string missing; // a file that is not there
    // Loads from the key "file" of section "s" (and "fontsize" there) of cfg.
    std::function<Got(ConfigFile& cfg)> load;
    // A constructor always makes its object: for a key naming no file it is an empty one.
    bool alwaysMakes = false;
};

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
        {"ConfigFile::NewImage of a sheet", "images/real.png", "images/missing.png",
         [](ConfigFile& cfg) {
             Image* image = cfg.NewImage("s", "file", true, 2, 2);
             return Of(image, image != nullptr && image->GetCanvas() != nullptr);
         }},
        {"ConfigFile::NewFont", mediatest::SansFont(), "fonts/missing.ttf",
         [](ConfigFile& cfg) {
             Font* font = cfg.NewFont("s", "file", "fontsize", "fontstyle");
             return Of(font, font != nullptr && font->GetRawFont() != nullptr);
         }},
        {"the notice's NewImage", "images/real.png", "images/missing.png",
         [](ConfigFile& cfg) {
             FileNoticeDescription notice(cfg, nullptr);
             Image* image = notice.NewImage("s", "file", false, 1, 1);
             return Of(image, image != nullptr && image->GetCanvas() != nullptr);
         }},
        {"the notice's NewFont", mediatest::SansFont(), "fonts/missing.ttf",
         [](ConfigFile& cfg) {
             FileNoticeDescription notice(cfg, nullptr);
             Font* font = notice.NewFont("s", "file", "fontsize", "fontstyle");
             return Of(font, font != nullptr && font->GetRawFont() != nullptr);
         }},
        {"a picture made from the key's text", "images/real.png", "images/missing.png",
         [](ConfigFile& cfg) {
             Image image(FileText(cfg), nullptr);
             return image.GetCanvas() != nullptr ? Got::kLoaded : Got::kEmpty;
         },
         true},
        {"a sheet made from the key's text", "images/real.png", "images/missing.png",
         [](ConfigFile& cfg) {
             ImageResource sheet(FileText(cfg), 2, 1, nullptr);
             return sheet.IsLoaded() ? Got::kLoaded : Got::kEmpty;
         },
         true},
        {"a font made from the key's text", mediatest::SansFont(), "fonts/missing.ttf",
         [](ConfigFile& cfg) {
             Font font(FileText(cfg), 12, 0);
             return font.GetRawFont() != nullptr ? Got::kLoaded : Got::kEmpty;
         },
         true},
        {"Sound::LoadSound", sound, "audio/missing.wav",
         [](ConfigFile& cfg) {
             Sound* loaded = Sound::LoadSound(FileText(cfg), false);
             return Of(loaded, loaded != nullptr && loaded->IsValid());
         }},
        {"Music::LoadMusic", sound, "audio/missing.wav",
         [](ConfigFile& cfg) {
             Music* loaded = Music::LoadMusic(FileText(cfg));
             return Of(loaded, loaded != nullptr && loaded->IsValid());
         }},
    };
}

// Absent, empty and "0" (blanks around it too) name no file: every loader gives nothing (a
// constructor an empty object), opens nothing, logs no failure and tells the player nothing. A real
// file loads; a missing one gives the empty object it always gave, with its failure logged.
TEST_F(FileKeyLoaders, KeyNamingNoFileGivesNothingAndSaysNothing)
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
            EXPECT_TRUE(ConfigFile::TakeFileNotices(true).empty());
            switch (c.names) {
            case Case::kNoFile:
                EXPECT_EQ(got, loader.alwaysMakes ? Got::kEmpty : Got::kNothing) << Name(got);
                EXPECT_EQ(CountLogLines(" -1 "), failuresBefore) << logged;
                break;
            case Case::kReal:
                EXPECT_EQ(got, Got::kLoaded) << Name(got) << "\n" << logged;
                break;
            case Case::kMissing:
                EXPECT_EQ(got, Got::kEmpty) << Name(got);
                EXPECT_NE(logged.find(file), std::string::npos) << logged;
                break;
            }
        }
    }
}

// The sounds a file lists: one naming no file is neither made nor checked, so nothing plays
// under its name and no missing file is logged; the others are registered.
TEST_F(FileKeyLoaders, SoundsListNamingNoFileRegisterNothing)
{
    ASSERT_TRUE(WriteFile("t.cfg", "[sounds]\nzero=0\nempty=\nblank= 0 \nDELAY_LATER=0\n"
                                   "tone=audio/tone.wav\ngone=audio/missing.wav\n"));
    ConfigFile cfg("t.cfg", false, true, false);
    EXPECT_EQ(CountLogLines("Missing Sound file"), 1);
    EXPECT_EQ(CountLogLines("-1 Missing Sound file audio/missing.wav"), 1);
    for (const char* name : {"zero", "empty", "blank", "LATER"}) {
        EXPECT_EQ(Sound::Play(name, 0), Sound::kNotPlayed) << name;
    }
    EXPECT_NE(Sound::Play("tone", 0), Sound::kNotPlayed);
    EXPECT_TRUE(ConfigFile::TakeFileNotices(true).empty());
}

} // namespace
