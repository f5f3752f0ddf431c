/*
 * Framework is run both through Application::Execute and by calling OnInit directly. TestFramework
 * records what was ready when each start-up hook ran and gives the frame loop a QuitScript. That
 * script ends the loop after a few frames, once the sound device has answered. Whole-run tests
 * then check the hook order, the lines in debug.txt and that SDL, SDL_ttf and audio are shut down.
 * Further fixtures test focus, minimise, cursor, mouse and font handling on a started framework,
 * and services such as random numbers, FPS averaging and window titles on one that was never
 * started. Every test first calls PrepareData to put a font and game.cfg in the working folder.
 */
#include "framework/core/Framework.h"

#include "SDL.h"
#include "SDL_mixer.h"
#include "SDL_ttf.h"
#include "framework/core/Application.h"
#include "framework/core/ImageResources.h"
#include "framework/core/StartFailure.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Audio.h"
#include "framework/media/Canvas.h"
#include "framework/media/Channel.h"
#include "framework/media/Font.h"
#include "framework/media/Music.h"
#include "framework/media/Sound.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberCursor.h"
#include "framework/stage/CastMemberImage.h"
#include "framework/stage/GameTime.h"
#include "framework/stage/InputCatcher.h"
#include "framework/stage/Script.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// The path where the framework looks for its default font. PrepareData copies a sans font there.
constexpr const char* kFontFile = "fonts/bankgbtm.ttf";

// The data a framework needs in its working folder: the default font and the settings (the
// update check off unless a test asks for it).
void PrepareData(const std::string& settings = "allowwebupdater=0\n")
{
    // Overwriting lets a test call this again to restore the default font after changing the
    // folder.
    std::filesystem::create_directories("fonts");
    std::filesystem::copy_file(mediatest::SansFont(), kFontFile,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(WriteFile("game.cfg", "[game]\n" + settings));
}

std::string Log()
{
    // Flushing first puts any buffered log lines on disk before the file is read.
    Debug::DebugFlush();
    return ReadFile("debug.txt");
}

bool LogHas(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

// Ends the main loop after a number of frames, once the sound, which opens apart, answered.
class QuitScript : public Script
{
public:
    QuitScript(GameTime* clock, int frames) : Script(clock), _frames(frames) {}

    // The base script runs every frame. The quit waits until the sound has stopped asking, so the
    // loop can run more frames than requested while the device opens.
    void DoScript() override
    {
        Script::DoScript();
        if (++framesRun >= _frames && !Audio::Asking()) {
            // Checks for 22050 Hz, signed 16-bit little-endian, stereo, with 10 mixing channels,
            // as open at this frame.
            deviceAtQuit = Audio::GetFrequency() == 22050 && Audio::GetFormat() == AUDIO_S16LSB &&
                           Audio::GetChannels() == 2 && Channel::ChannelCount() == 10;
            // Quitting with 0 makes Execute return 0.
            Application::Quit(0);
        }
    }

    int framesRun = 0;
    // The device open in the format the framework asks, with its channels, at the last frame.
    bool deviceAtQuit = false;

private:
    int _frames;
};

// A game-like application: after the framework's start it hands a script to the frame loop, and
// it notes what stood when each start-up hook ran.
class TestFramework : public Framework
{
public:
    // One entry per hook, with words naming what was already in place when it ran.
    std::vector<std::string> steps;
    // When set, CreateAnimationManager returns nullptr, so the start fails.
    bool failManager = false;
    int quitAfterFrames = 3;
    std::unique_ptr<QuitScript> script; // goes before the framework part, as a game's does
    // Runs at the end of a successful OnInit, once the script is in place, so a test can put
    // things on the stage before the loop.
    std::function<void()> onStarted;

    bool OnInit(int argc, char** argv) override
    {
        steps.push_back("OnInit");
        // The base start must succeed first. On failure no script is made, which one test checks.
        if (!Framework::OnInit(argc, argv)) {
            return false;
        }
        // The same script goes both to the manager and to the framework.
        script = std::make_unique<QuitScript>(_animationManager->GetGameTime(), quitAfterFrames);
        _animationManager->SetScript(script.get());
        SetScript(script.get());
        if (onStarted) {
            onStarted();
        }
        return true;
    }

    AnimationManager* CreateAnimationManager(bool unused) override
    {
        // Adds "settings" when game.cfg is loaded, "audio" when the device is open and "ttf" when
        // SDL_ttf is started.
        steps.push_back(std::string("CreateAnimationManager") +
                        (_gameConfig != nullptr ? " settings" : "") +
                        (Audio::IsOpen() ? " audio" : "") + (TTF_WasInit() ? " ttf" : ""));
        return failManager ? nullptr : Framework::CreateAnimationManager(unused);
    }

    void CreateFonts() override
    {
        std::string step = "CreateFonts";
        // "input-off" means the manager's master input was still off when the fonts were made.
        if (_animationManager != nullptr && !_animationManager->MasterInput()) {
            step += " input-off";
        }
        if (Canvas::GetDefaultPixelFormat() != nullptr &&
            Canvas::GetDefaultPixelFormat() == GetSWPixelFormat()) {
            step += " pixel-format";
        }
        if (Audio::GetFrequency() == 22050 && Audio::GetFormat() == AUDIO_S16LSB &&
            Audio::GetChannels() == 2) {
            step += " audio-22050-s16-stereo";
        }
        // Shows how many mixing channels existed at font time. A run expects 0, because the sound
        // opens later.
        step += " channels-" + std::to_string(Channel::ChannelCount());
        if (TTF_WasInit() != 0) {
            step += " ttf";
        }
        steps.push_back(step);
        Framework::CreateFonts();
    }

    void SetDialogAttributes() override
    {
        // The base version is not called. This only counts the framework fonts whose TTF font
        // loaded, and a normal start gives 9.
        int fonts = 0;
        for (int i = 0; i < kFrameworkFontCount; ++i) {
            const Font* font = GetFrameworkFont(static_cast<FrameworkFont>(i));
            fonts += font != nullptr && font->GetRawFont() != nullptr ? 1 : 0;
        }
        steps.push_back("SetDialogAttributes fonts-" + std::to_string(fonts));
    }
};

// ---------------------------------------------------------------------------------------------
// A whole run through Application::Execute.

TEST(FrameworkRunTest, StartsRunsFramesAndShutsDownInOrderLeavingNoObject)
{
    PrepareData();
    int code = 99;
    std::vector<std::string> steps;
    int frames = 0;
    bool soundInFrames = false;
    {
        TestFramework app;
        // Execute works on the framework that already exists, which GetApp returns.
        code = Application::Execute(0, nullptr);
        steps = app.steps;
        frames = app.script->framesRun;
        soundInFrames = app.script->deviceAtQuit;
        EXPECT_EQ(Framework::GetApp(), &app);
    }
    EXPECT_EQ(code, 0);
    EXPECT_GE(frames, 3);
    // The start does not wait for the sound: a frame takes it once its driver answered.
    const std::vector<std::string> expected = {
        "OnInit",
        "CreateAnimationManager settings",
        "CreateFonts input-off pixel-format channels-0 ttf",
        "SetDialogAttributes fonts-9",
    };
    // The hook order and what each hook saw; the sound is absent from all of them.
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(soundInFrames) << "the frames never had the device";

    // Shut down in full: fonts, audio, SDL_ttf and SDL are gone.
    EXPECT_EQ(Framework::GetApp(), nullptr);
    EXPECT_FALSE(Audio::IsOpen());
    EXPECT_EQ(TTF_WasInit(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);

    const std::string log = Log();
    // The log brackets its start with a line of 50 dashes and another of 49.
    const size_t banner = log.find(": " + std::string(50, '-') + "\r\n");
    const size_t video = log.find("Hardware Surfaces available: ");
    const size_t format = log.find("Display format: BitsPerPixel:  32");
    const size_t exit = log.find("Exiting with code  0");
    const size_t report = log.find("Total objects used - ");
    ASSERT_NE(banner, std::string::npos) << log;
    EXPECT_TRUE(LogHas(log, "Framework version: "));
    EXPECT_TRUE(LogHas(log, ": " + std::string(49, '-') + "\r\n"));
    ASSERT_NE(video, std::string::npos);
    EXPECT_TRUE(LogHas(log, "Video memory available after screen surface created: "));
    EXPECT_TRUE(LogHas(log, "fullScreen set:  0"));
    ASSERT_NE(format, std::string::npos);
    ASSERT_NE(exit, std::string::npos) << log;
    ASSERT_NE(report, std::string::npos) << log;
    // The log must be in this order: banner, video report, display format, exit line, object
    // report.
    EXPECT_LT(banner, video);
    EXPECT_LT(video, format);
    EXPECT_LT(format, exit);
    EXPECT_LT(exit, report);
    // "You Left" and "Object Not Cleaned UP" are the log's reports of objects left alive at
    // shutdown.
    EXPECT_FALSE(LogHas(log, "You Left")) << log;
    EXPECT_FALSE(LogHas(log, "Object Not Cleaned UP")) << log;
    EXPECT_FALSE(LogHas(log, "Failed to Open Audio"));
    // The sound opens after the display is set up and before the exit.
    const size_t sound = log.find("Sound opened: the sound driver \"dummy\" answered in ");
    ASSERT_NE(sound, std::string::npos) << log;
    EXPECT_LT(format, sound);
    EXPECT_LT(sound, exit);
}

TEST(FrameworkRunTest, ForceSixteenMakesTheWindowTwiceAndLogsTheSixteenBitFormat)
{
    PrepareData("allowwebupdater=0\nforcesixteen=1\n");
    {
        TestFramework app;
        // The forcesixteen setting is already read once the framework is constructed, before
        // Execute.
        EXPECT_EQ(Framework::SixteenBit(), 1);
        EXPECT_EQ(Application::Execute(0, nullptr), 0);
        ASSERT_NE(app._animationManager, nullptr);
        // Both the window surface and the default canvas format use 16 bits per pixel.
        EXPECT_EQ(app._animationManager->GetSurface()->format->BitsPerPixel, 16);
        EXPECT_EQ(Canvas::GetDefaultPixelFormat()->BitsPerPixel, 16);
    }
    const std::string log = Log();
    EXPECT_TRUE(LogHas(log, "Display format: BitsPerPixel:  16")) << log;
    EXPECT_TRUE(LogHas(log, "Display format: Rmask:  63488")) << log;
    EXPECT_TRUE(LogHas(log, "Display format: Gmask:  2016"));
    EXPECT_TRUE(LogHas(log, "Display format: Bmask:  31"));
    EXPECT_FALSE(LogHas(log, "Display format: BitsPerPixel:  32"));
    EXPECT_TRUE(LogHas(log, "Total objects used - "));
}

// A failed start: Execute returns -4, and the exit line names that code, not 0.
TEST(FrameworkRunTest, NoWindowEndsTheStartWithMinusFourInTheLogToo)
{
    PrepareData();
    int code = 0;
    {
        TestFramework app;
        // With no manager the start stops at -4 before OnInit makes a script.
        app.failManager = true;
        code = Application::Execute(0, nullptr);
        EXPECT_EQ(app.script, nullptr);
    }
    EXPECT_EQ(code, -4);
    const std::string log = Log();
    EXPECT_TRUE(LogHas(log, "Exiting (Possibly Abnormally) with code -4")) << log;
    // Only the abnormal exit line appears, yet the object report is still written.
    EXPECT_FALSE(LogHas(log, "Exiting with code")) << log;
    EXPECT_TRUE(LogHas(log, "Total objects used - ")) << log;
}

TEST(FrameworkRunTest, SdlThatDidNotStartFailsTheStart)
{
    PrepareData();
    // The window's icon, as the game names it in its constructor.
    SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 24, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(testsupport::SavePng(icon, "icon.bmp"));
    SDL_FreeSurface(icon);
    // An unknown video driver makes SDL's start fail. The dummy driver is put back afterwards for
    // the tests that follow.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    int code = 0;
    {
        TestFramework app;
        // Without a display there is no window to name: the title and the icon are skipped.
        app.SetTitle("Title", "icon.bmp");
        code = Application::Execute(0, nullptr);
        // SDL never started, so no manager was made.
        EXPECT_EQ(app._animationManager, nullptr);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The told cause's code, the one the program ends with, in Execute's result and the log.
    const int told = StartFailure::ExitCode(StartFailure::kCannotStart);
    EXPECT_EQ(code, told);
    const std::string log = Log();
    EXPECT_TRUE(LogHas(log, "Failed to Init SDL")) << log;
    EXPECT_TRUE(LogHas(log, "Exiting (Possibly Abnormally) with code " + std::to_string(told)))
        << log;
}

TEST(FrameworkRunTest, AudioThatWillNotOpenIsLoggedAndTheStartGoesOn)
{
    PrepareData();
    std::vector<std::string> steps;
    {
        TestFramework app;
        // The unknown audio driver is set before Execute and set back to dummy right after, before
        // later tests run.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        EXPECT_EQ(Application::Execute(0, nullptr), 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        steps = app.steps;
    }
    const std::string log = Log();
    EXPECT_TRUE(LogHas(log, "-1 Failed to Open Audio")) << log;
    EXPECT_TRUE(LogHas(log, "No sound: the sound driver \"no-such-driver\" (SDL_AUDIODRIVER) did "
                            "not open the device in "))
        << log;
    // All four hooks still ran and the fonts loaded, so a failed device does not stop the start.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps.back(), "SetDialogAttributes fonts-9");
    EXPECT_TRUE(LogHas(log, "Exiting with code  0"));
}

// A sound that answers late: until it does the game is silent without fault, and says so once
// after a while; when it answers, what the game asked of it meanwhile is heard.
TEST(FrameworkRunTest, TheGamePlaysSilentUntilTheSoundAnswersThenHearsWhatItAskedFor)
{
    PrepareData();
    ASSERT_TRUE(mediatest::WriteWav("audio/tone.wav", 400, 12000));
    ASSERT_TRUE(mediatest::WriteOgg("audio/tune.ogg", 2000));
    // The fake clock supplies the time the framework measures the sound's delay with. The late
    // pipe keeps the device from opening until Answer.
    testsupport::FakeClock clock;
    mediatest::LatePipe pipe;
    TestFramework app;
    // The framework is started without the frame loop, so TakeSound is called by hand to poll the
    // sound.
    ASSERT_TRUE(app.OnInit(0, nullptr));
    // SDL's disk driver answered SDL's audio start; the device's open waits for the pipe.
    ASSERT_TRUE(mediatest::WaitUntil([] { return !Audio::TakeAnswer().driver.empty(); }, 60000));
    {
        Sound tone("audio/tone.wav", false);
        std::unique_ptr<Music> tune(Music::LoadMusic("audio/tune.ogg"));
        // Asked while the sound does not answer: nothing sounds, nothing fails.
        EXPECT_FALSE(tone.IsValid());
        // Without a device, Play gives kNoChannel and the sound is not valid, but no error
        // follows.
        EXPECT_EQ(tone.Play(0), Sound::kNoChannel);
        ASSERT_NE(tune, nullptr);
        EXPECT_TRUE(tune->IsValid());
        // The tune object is valid, yet it holds no mixer music until the device opens.
        EXPECT_EQ(tune->GetMusic(), nullptr);
        // A tune played through a number of times belongs to its moment; one that repeats for
        // ever is still wanted when the sound comes.
        EXPECT_FALSE(Music::Play(tune.get(), 1));
        EXPECT_FALSE(Music::IsPlaying());
        EXPECT_TRUE(Music::FadeIn(tune.get(), 100, -1, 0.0));
        EXPECT_TRUE(Music::IsPlaying());
        // These volumes are stored now and applied once the device opens, as checked below.
        app.SetVolumeSounds(40);
        app.SetVolumeMusic(50);
        EXPECT_EQ(Music::GetVolume(), 50);

        // One millisecond before the notice time, nothing is logged yet.
        clock.Advance(Framework::kSoundQuietToldMs - 1);
        app.TakeSound();
        const std::string notice =
            "-1 No sound yet: the sound driver \"disk\" has not answered in 3000 ms; the game "
            "plays silent until it does";
        EXPECT_FALSE(LogHas(Log(), "No sound yet")) << Log();
        clock.Advance(1);
        app.TakeSound();
        app.TakeSound();
        // Two polls after the time is reached still log the notice only once.
        EXPECT_EQ(testsupport::CountLogLines(notice), 1) << Log();
        EXPECT_FALSE(LogHas(Log(), "Cannot load sound")) << Log();

        pipe.Answer();
        // Each poll lets the framework take the device's answer; the wait ends once it has stopped
        // asking.
        ASSERT_TRUE(mediatest::WaitUntil(
            [&app] {
                app.TakeSound();
                return !Audio::Asking();
            },
            60000));
        EXPECT_TRUE(LogHas(Log(), "Sound opened: the sound driver \"disk\" answered in 3000 ms"))
            << Log();
        EXPECT_EQ(Channel::ChannelCount(), 10);
        // Passing -1 to these SDL_mixer calls reads the volume without changing it.
        EXPECT_EQ(Mix_Volume(0, -1), 40);
        EXPECT_EQ(Mix_VolumeMusic(-1), 50);
        EXPECT_TRUE(Music::IsPlaying());
        EXPECT_NE(tune->GetMusic(), nullptr);
        const int channel = tone.Play(0);
        ASSERT_GE(channel, 0);
        EXPECT_TRUE(tone.IsValid());
        EXPECT_NE(Mix_Playing(channel), 0);
        // Mixed into the device: heard.
        EXPECT_TRUE(mediatest::WaitUntil([&pipe] { return pipe.LoudFrames() > 2000; }, 60000));
        // Stopped here while the sound and tune objects still exist.
        Music::Stop();
        Channel::StopAll();
    }
}

// The image assets are dropped at exit while sprites that show them still exist: one left on
// the stage (deleted with it) and one the game deletes after the loop.
TEST(FrameworkRunTest, ImageAssetsGoAtExitWithoutPullingSheetsFromUnderSprites)
{
    PrepareData();
    std::filesystem::create_directories("cfg");
    std::filesystem::copy_file(testsupport::FixturePath("images/sheet4x2.png"), "tile.png");
    // "tile" is declared with two numbers after its file and "whole" with none. The test's comment
    // calls them a sheet of frames and a single picture.
    ASSERT_TRUE(WriteFile("cfg/images.cfg", "[images]\ntile=tile.png,4,2\nwhole=tile.png\n"));
    {
        TestFramework app;
        std::vector<std::unique_ptr<CastMemberImage>> kept;
        app.onStarted = [&] {
            Cast* cast = app._animationManager->GetCast();
            // A sheet of frames, and a single picture that the image shows in place.
            for (const char* name : {"tile", "whole"}) {
                ASSERT_NE(ImageResources::Get(name), nullptr);
                // The sprites in kept belong to the test and outlive the loop.
                kept.push_back(std::make_unique<CastMemberImage>(cast, name, 10, 10, 5, 0));
                auto* left = new CastMemberImage(cast, name, 100, 10, 5, 0);
                // The sprites made here belong to the cast and are deleted when it removes them.
                left->DeleteOnRemovedFromCast(true);
            }
        };
        EXPECT_EQ(Application::Execute(0, nullptr), 0);
        ASSERT_EQ(kept.size(), 2u);
        // The assets are already gone while the kept sprites still exist. They are deleted only
        // afterwards, and no leak is reported.
        EXPECT_EQ(app.GetImageResources().AssetCount(), 0);
        kept.clear();
    }
    const std::string log = Log();
    EXPECT_TRUE(LogHas(log, "Total objects used - ")) << log;
    EXPECT_FALSE(LogHas(log, "You Left")) << log;
}

TEST(FrameworkRunTest, TheUpdateCheckRunsWhenAllowedAndIsGoneAtShutDown)
{
    // Nothing answers on the update host, so the check ends at once.
    PrepareData("allowwebupdater=1\nupdatehost=127.0.0.1\n");
    const auto start = std::chrono::steady_clock::now();
    {
        TestFramework app;
        ASSERT_EQ(Application::Execute(0, nullptr), 0);
        // The updater object still exists after Execute; the log must not report it failing to
        // quit.
        EXPECT_NE(app._webUpdater, nullptr);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    // Shutdown waits for the check, so a check that hung would show up here as a long run.
    EXPECT_LT(took, std::chrono::milliseconds(4000));
    const std::string log = Log();
    EXPECT_FALSE(LogHas(log, "Web Updater Did not Quit Properly!")) << log;
    EXPECT_FALSE(LogHas(log, "You Left")) << log;
}

TEST(FrameworkRunTest, WithoutTheUpdateCheckNoThreadIsMade)
{
    PrepareData();
    TestFramework app;
    ASSERT_TRUE(app.OnInit(0, nullptr));
    // With the check off in the settings, no updater is made.
    EXPECT_EQ(app._webUpdater, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Services on a started framework.

class StartedFrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareData();
        app = std::make_unique<TestFramework>();
        // The framework is started without Execute, and AwaitSound waits for the device, so each
        // test begins with audio open.
        ASSERT_TRUE(app->OnInit(0, nullptr));
        testsupport::AwaitSound(*app);
        // Both pointers belong to the framework and are valid only until TearDown resets it.
        manager = app->_animationManager;
        clock = manager->GetGameTime();
    }
    // Resetting here shuts the framework down before the next test prepares its data.
    void TearDown() override { app.reset(); }

    std::unique_ptr<TestFramework> app;
    AnimationManager* manager = nullptr;
    GameTime* clock = nullptr;
};

// A tone that plays until stopped, and (when oggenc is there) music.
class PlayingAudio
{
public:
    PlayingAudio()
    {
        mediatest::WriteWav("audio/tone.wav", 400, 8000);
        _sound = std::make_unique<Sound>("audio/tone.wav", false);
        // The channel is kept so SoundPaused can ask SDL_mixer about it.
        _channel = _sound->Play(-1);
        // WriteOgg gives false when no music can be made; HasMusic then skips the music checks.
        if (mediatest::WriteOgg("audio/music.ogg", 1000)) {
            _music.reset(Music::LoadMusic("audio/music.ogg"));
            Music::Play(_music.get(), -1);
        }
    }
    ~PlayingAudio()
    {
        // Stops everything so the next case starts silent.
        Music::Stop();
        Channel::StopAll();
    }
    bool SoundPaused() const { return Mix_Paused(_channel) != 0; }
    bool HasMusic() const { return _music != nullptr; }

private:
    std::unique_ptr<Sound> _sound;
    std::unique_ptr<Music> _music;
    int _channel = -1;
};

TEST_F(StartedFrameworkTest, LosingFocusStopsTheClockOnlyInShellStates)
{
    struct Case
    {
        int state;
        bool clockStops;
    };
    // Script states below 100 stop the clock on blur, and 100 or above keep it running. Audio
    // pauses in every case.
    const Case cases[] = {{0, true}, {99, true}, {100, false}, {150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        PlayingAudio audio;
        app->script->SetState(c.state);
        ASSERT_FALSE(clock->Stopped());

        app->OnInputBlur();
        EXPECT_FALSE(app->HasInputFocus());
        EXPECT_EQ(clock->Stopped(), c.clockStops);
        EXPECT_TRUE(audio.SoundPaused());
        if (audio.HasMusic()) {
            EXPECT_TRUE(Music::IsPaused());
        }

        // Regaining focus starts the clock and all audio again.
        app->OnInputFocus();
        EXPECT_TRUE(app->HasInputFocus());
        EXPECT_FALSE(clock->Stopped());
        EXPECT_FALSE(audio.SoundPaused());
        if (audio.HasMusic()) {
            EXPECT_FALSE(Music::IsPaused());
        }
    }
}

TEST_F(StartedFrameworkTest, RegainingFocusKeepsAPausedGamePaused)
{
    app->script->SetState(5);
    app->PauseGame();
    app->OnInputBlur();
    app->OnInputFocus();
    // A game paused before the blur stays stopped after refocus until UnPauseGame.
    EXPECT_TRUE(clock->Stopped());
    app->UnPauseGame();
    EXPECT_FALSE(clock->Stopped());
}

TEST_F(StartedFrameworkTest, MinimiseStopsTheClockOnlyWithAScript)
{
    // With no script, minimising leaves the clock running.
    manager->SetScript(nullptr);
    app->OnMinimize();
    EXPECT_FALSE(clock->Stopped());
    manager->SetScript(app->script.get());
    app->OnMinimize();
    EXPECT_TRUE(clock->Stopped());
    app->OnRestore();
    EXPECT_FALSE(clock->Stopped());
}

TEST_F(StartedFrameworkTest, RestoreWhilePausedRepaintsAndResumesAudioButNotTheClock)
{
    PlayingAudio audio;
    // Pausing stops the clock and pauses the playing sound.
    app->PauseGame();
    EXPECT_TRUE(app->IsGamePaused());
    EXPECT_TRUE(clock->Stopped());
    EXPECT_TRUE(audio.SoundPaused());
    // A frame is run first so that any repaint pending afterwards must come from OnRestore.
    manager->DoIt(); // clears the start-up repaint
    ASSERT_FALSE(manager->RepaintAllPending());

    // Restoring asks for a full repaint and resumes the sound, but leaves the paused clock
    // stopped.
    app->OnRestore();
    EXPECT_TRUE(clock->Stopped());
    EXPECT_TRUE(manager->RepaintAllPending());
    EXPECT_FALSE(audio.SoundPaused());
}

TEST_F(StartedFrameworkTest, TheCursorFollowsTheMouseAndJoinsTheShownStage)
{
    // Cursor pictures come from a sheet of four frames in the working folder.
    std::filesystem::copy_file(testsupport::FixturePath("images/sheet4x2.png"), "cursor.png");
    Framework::CursorLook arrow{"cursor.png", 4, Point(3, 2), 40, "cursor.png", ""};
    Framework::CursorLook hand{"cursor.png", 4, Point(5, 5), 50, "cursor.png", ""};
    Framework::CursorLook wait{"cursor.png", 4, Point(7, 7), 60, "cursor.png", ""};
    // The three looks are built from one four-frame sheet, and the cursor is put on the manager's
    // cast.
    app->CreateCursorSprite(arrow, hand, wait, false, Point(4, 4), manager->GetCast());
    CastMemberCursor* cursor = app->GetCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(manager->GetCast()->GetCursor(), cursor);
    EXPECT_TRUE(cursor->GetLooping());

    // Input is off, yet the cursor moves with the mouse (hot spot on the pointer).
    ASSERT_FALSE(manager->MasterInput());
    // The hot spot (3,2) is taken away from the pointer, so (100,50) puts the cursor at (97,48).
    app->OnMouseMove(100, 50, 0, 0, false, false, false);
    EXPECT_EQ(cursor->GetX(), 97);
    EXPECT_EQ(cursor->GetY(), 48);

    app->HideCursor();
    EXPECT_FALSE(app->CursorVisible());
    EXPECT_FALSE(cursor->IsVisible());
    // Mouse focus shows the cursor only when it was not hidden.
    app->OnMouseFocus(); // a hidden cursor stays hidden
    EXPECT_FALSE(cursor->IsVisible());

    // On another stage the cursor moves over when shown.
    Cast* game = manager->GetCast();
    auto other = std::make_unique<Cast>(manager, manager->GetFadeCanvas());
    manager->SetCast(other.get());
    // A frame runs after SetCast before the cursor is shown, and ShowCursor then puts the cursor
    // on the cast now current.
    manager->DoIt();
    app->ShowCursor();
    EXPECT_TRUE(app->CursorVisible());
    EXPECT_EQ(other->GetCursor(), cursor);
    EXPECT_TRUE(cursor->IsVisible());
    // Losing the mouse hides the cursor.
    app->OnMouseBlur();
    EXPECT_FALSE(cursor->IsVisible());

    // Back to the framework's own stage, which the manager deletes; the cursor follows.
    manager->SetCast(game);
    manager->DoIt();
    app->ShowCursor();
    EXPECT_EQ(game->GetCursor(), cursor);
}

// Notes the mouse events that reach a stage.
class RecordingCatcher : public InputCatcher
{
public:
    std::vector<std::string> calls;
    // Each call is noted as "kind x,y", with the button added when it is not 0.
    void MouseDown(int x, int y, int button, bool) override { Add("down", x, y, button); }
    void MouseUp(int x, int y, int button, bool) override { Add("up", x, y, button); }
    void MouseMove(int x, int y, bool) override { Add("move", x, y, 0); }
    void MouseDrag(int x, int y, bool) override { Add("drag", x, y, 0); }

private:
    void Add(const char* what, int x, int y, int button)
    {
        calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) +
                        (button != 0 ? " " + std::to_string(button) : ""));
    }
};

TEST_F(StartedFrameworkTest, MouseInputReachesTheStageOnlyOnceSwitchedOn)
{
    RecordingCatcher catcher;
    manager->GetCast()->SetInputCatcher(&catcher);
    app->OnLButtonDown(1, 2);
    app->OnMouseMove(3, 3, 0, 0, false, false, false);
    manager->DoIt();
    // While master input is off nothing reaches the stage, even after a frame.
    EXPECT_TRUE(catcher.calls.empty());

    // From here on, left, middle and right buttons arrive as 1, 2 and 3.
    manager->SetMasterInput(true);
    app->OnLButtonDown(1, 2);
    app->OnLButtonUp(1, 2);
    app->OnMButtonDown(3, 4);
    app->OnMButtonUp(3, 4);
    app->OnRButtonDown(5, 6);
    app->OnRButtonUp(5, 6);
    app->OnMouseMove(7, 8, 0, 0, false, false, false);
    // A move with the second flag set arrives as a drag.
    app->OnMouseMove(9, 10, 0, 0, false, true, false);
    manager->DoIt();
    const std::vector<std::string> expected = {
        "down 1,2 1", "up 1,2 1", "down 3,4 2", "up 3,4 2",
        "down 5,6 3", "up 5,6 3", "move 7,8",   "drag 9,10",
    };
    EXPECT_EQ(catcher.calls, expected);
    // The catcher is taken off the cast before the local object is destroyed.
    manager->GetCast()->SetInputCatcher(nullptr);
}

TEST_F(StartedFrameworkTest, CreateFontsAgainMakesTheNineFromTheDefaultFontName)
{
    ASSERT_FALSE(app->GetFrameworkFont(Framework::kFontNormal)->Monospaced());
    // After a new default name, a second CreateFonts rebuilds all nine fonts from the monospaced
    // file.
    app->SetDefaultFontName(mediatest::MonoFont());
    app->CreateFonts();
    for (int i = 0; i < Framework::kFrameworkFontCount; ++i) {
        const Font* font = app->GetFrameworkFont(static_cast<Framework::FrameworkFont>(i));
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font->GetRawFont(), nullptr);
    }
    EXPECT_TRUE(app->GetFrameworkFont(Framework::kDialogFontBold)->Monospaced());
    // Each font keeps its own style: the small italic one is still italic.
    EXPECT_EQ(TTF_GetFontStyle(app->GetFrameworkFont(Framework::kSmallFontItalic)->GetRawFont()),
              TTF_STYLE_ITALIC);
}

// The game has a font it can use while any file beside the default font opens as one: with none,
// every text would be missing. The files tried are named when none can be used.
TEST_F(StartedFrameworkTest, AFontIsUsableWhileAnyFileOfTheFontsFolderIsOne)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // name, "sans" or "broken"
        bool usable;
    } cases[] = {
        {"the default font", {{"bankgbtm.ttf", "sans"}}, true},
        {"another font beside a broken default",
         {{"bankgbtm.ttf", "broken"}, {"other.ttf", "sans"}},
         true},
        {"only broken files", {{"bankgbtm.ttf", "broken"}, {"a.ttf", "broken"}}, false},
        {"an empty folder", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fonts folder is rebuilt from nothing for each case.
        std::filesystem::remove_all("fonts");
        std::filesystem::create_directories("fonts");
        std::vector<std::string> named;
        for (const auto& [file, kind] : c.files) {
            const std::string path = "fonts/" + file;
            if (kind == "sans") {
                std::filesystem::copy_file(mediatest::SansFont(), path);
            } else {
                ASSERT_TRUE(WriteFile(path, "not a font"));
            }
            named.push_back(path);
        }
        // When nothing is usable, AnyFontUsable must list the files it tried in sorted order. When
        // a font works, the list stays empty.
        std::sort(named.begin(), named.end());
        app->CreateFonts();
        std::vector<std::string> tried;
        EXPECT_EQ(app->AnyFontUsable(&tried), c.usable);
        EXPECT_EQ(tried, c.usable ? std::vector<std::string>() : named);
    }
    // Restores the default font and remakes the fonts for the tests that follow.
    PrepareData();
    app->CreateFonts();
}

// ---------------------------------------------------------------------------------------------
// Services that need no start.

class FrameworkServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareData();
        // This framework is constructed but never started.
        app = std::make_unique<Framework>();
    }
    std::unique_ptr<Framework> app;
};

TEST_F(FrameworkServicesTest, RandIntCoversItsWholeRangeAndNothingElse)
{
    struct Case
    {
        int a;
        int b;
    };
    // The ends are inclusive and can come in either order: 9..2 must give all 8 values from 2 to
    // 9, and 5..5 only 5.
    const Case cases[] = {{5, 5}, {9, 2}, {0, 1}, {-3, 3}, {0, 143}};
    app->SetSeed(12345);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        const int low = std::min(c.a, c.b);
        const int high = std::max(c.a, c.b);
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int r = app->RandInt(c.a, c.b);
            ASSERT_GE(r, low);
            ASSERT_LE(r, high);
            seen.insert(r);
        }
        // In 20000 draws every value of the range must turn up, e.g. 144 values for 0..143.
        EXPECT_EQ(static_cast<int>(seen.size()), high - low + 1);
    }
}

TEST_F(FrameworkServicesTest, TheSameSeedGivesTheSameNumbers)
{
    app->SetSeed(7);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) {
        first.push_back(app->RandInt(0, 1000));
    }
    app->SetSeed(7);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(app->RandInt(0, 1000), first[i]);
    }
}

TEST_F(FrameworkServicesTest, MovingAverageWaitsForTwentyMeasurements)
{
    // The average stays 0 until 20 rates have been set.
    EXPECT_EQ(app->GetMovingAverageFPS(), 0);
    int sum = 0;
    for (int i = 1; i <= 19; ++i) {
        app->SetFPS(i * 10);
        sum += i * 10;
        EXPECT_EQ(app->GetFPS(), i * 10);
    }
    EXPECT_EQ(app->GetMovingAverageFPS(), 0);
    app->SetFPS(207);
    sum += 207;
    // 10+20+...+190 is 1900, plus 207 makes 2107, and 2107/20 is 105.
    EXPECT_EQ(app->GetMovingAverageFPS(), sum / 20);
    // The oldest (10) drops out; the mean truncates.
    app->SetFPS(11);
    // 2107-10+11 is 2108, and 2108/20 truncates 105.4 to 105.
    EXPECT_EQ(app->GetMovingAverageFPS(), (sum - 10 + 11) / 20);
    EXPECT_EQ(app->GetFPS(), 11);
}

TEST_F(FrameworkServicesTest, ToggleDropShadowsReportsTheSettingBefore)
{
    struct Case
    {
        bool before;
        bool on;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        Application::AllowDropShadows(c.before);
        // The toggle returns the setting it replaced and stores the new one.
        EXPECT_EQ(app->ToggleDropShadows(c.on), c.before);
        EXPECT_EQ(Application::DropShadowsAllowed(), c.on);
    }
}

TEST_F(FrameworkServicesTest, TheMenuLoaderAsksTheScript)
{
    struct MenuScript : Script
    {
        MenuScript() : Script(nullptr) {}
        int LoadMenuResources(bool onThread) override { return onThread ? 11 : 12; }
    } script;
    // With no script the menu loader gives 0.
    EXPECT_EQ(app->LoadMenuResources(true), 0);
    app->SetScript(&script);
    EXPECT_EQ(app->LoadMenuResources(true), 11);
    EXPECT_EQ(app->LoadMenuResources(false), 12);
    // This script overrides only the menu loader, and the other two loaders give 0 here.
    EXPECT_EQ(app->LoadGameResources(true), 0);
    EXPECT_EQ(app->LoadOtherResources(100, true), 0);
    // The local script is unset before it is destroyed.
    app->SetScript(nullptr);
}

TEST_F(FrameworkServicesTest, SetTitleNamesTheWindowAndItsIcon)
{
    std::filesystem::copy_file(testsupport::FixturePath("images/alpha.png"), "icon.png");
    struct Case
    {
        const char* title;
        const char* icon;
    };
    // A missing icon file leaves the caption only.
    const Case cases[] = {{"Quorvane", "icon.png"}, {"Other", "missing.png"}};
    for (const Case& c : cases) {
        app->SetTitle(c.title, c.icon);
        char* title = nullptr;
        char* icon = nullptr;
        // SDL_WM_GetCaption gives the title and the icon name set last. The icon name is the path
        // given, even when that file is missing.
        SDL_WM_GetCaption(&title, &icon);
        EXPECT_STREQ(title, c.title);
        EXPECT_STREQ(icon, c.icon);
    }
}

TEST_F(FrameworkServicesTest, TheThemeIsMadeOnceOnFirstUse)
{
    ConfigFile* theme = app->GetThemeConfig();
    ASSERT_NE(theme, nullptr);
    // The first call makes the theme, and later calls give back the same object.
    EXPECT_EQ(app->GetThemeConfig(), theme);
}

} // namespace
