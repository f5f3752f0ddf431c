/*
 * Checks how ZorvyAnimation turns a config section into a scene: background pictures with layers
 * drawn at their screen positions, sprites made once per image index, the preparation of a fade
 * series, and the script states it schedules on the game clock. The fixture starts a shell app
 * whose resource loading is counted, writes solid-colour image files, and keeps a SceneScript that
 * records each state as it comes due. Load writes the config and builds a fresh scene on it.
 * LoadFadeImages selects the puzzle and schedules the first state; NextState and LoadFades then
 * alternate as the game script would. ZorvyLoaderTest repeats the setup with loading threads
 * allowed to check when the scene loader starts.
 */
#include "mahjong/scene/ZorvyAnimation.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/LoadingThread.h"
#include "framework/core/TickSource.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberImage.h"
#include "mahjong/app/MjGameScript.h"
#include "mahjong/scene/MjScriptStates.h"
#include "mahjong/scene/SceneBackgroundListener.h"
#include "tests/mahjong/scene/ZorvyTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The game: its scene loader's work is counted and succeeds.
class SceneFramework : public shelltest::ShellFramework
{
public:
    // Counts each call and keeps its arguments; the return value of 1 reports success. The fields
    // are atomic because the loader thread writes them while the test reads them.
    int LoadOtherResources(int mode, bool onThread) override
    {
        lastMode = mode;
        lastOnThread = onThread;
        ++otherLoads;
        return 1;
    }
    std::atomic<int> otherLoads{0};
    std::atomic<int> lastMode{0};
    std::atomic<bool> lastOnThread{false};
};

using mjtest::BackgroundKeeper;
using mjtest::SceneScript;

// A scheduled state and the game-clock time until it came due.
struct Scheduled
{
    // -1 means NextState ran out of time with no new state.
    int state = -1;
    unsigned int afterMs = 0;
};

// Makes the parent folders, fills a 32-bit surface with one colour and saves it; returns false if
// the surface cannot be made or the save fails.
bool WriteSolid(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (s == nullptr) {
        return false;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    const bool ok = testsupport::SavePng(s, path.c_str());
    SDL_FreeSurface(s);
    return ok;
}

// Image n of a section, with the keys given beyond its file and position.
std::string ImageKeys(int n, const std::string& file, const std::string& pos,
                      const std::string& extra = "")
{
    const std::string i = std::to_string(n);
    // E.g. ImageKeys(2, "images/green.bmp", "30,95") gives "img2=images/green.bmp\npos2=30,95\n",
    // followed by any extra keys.
    return "img" + i + "=" + file + "\npos" + i + "=" + pos + "\n" + extra;
}

class ZorvyAnimationTest : public shelltest::ShellTest
{
protected:
    void SetUp() override { Start(false); }

    void Start(bool loadingThreads)
    {
        // The data file decides whether loading threads are allowed; it has to be written before
        // OnInit reads it.
        WriteData(loadingThreads ? "allowloadingthread=1\n" : "allowloadingthread=0\n");
        auto framework = std::make_unique<SceneFramework>();
        sceneApp = framework.get();
        app = std::move(framework);
        ASSERT_TRUE(app->OnInit(0, nullptr));
        testsupport::AwaitSound(*app);
        ASSERT_TRUE(WriteSolid("images/bg.bmp", 80, 60, 0, 0, 255));
        ASSERT_TRUE(WriteSolid("images/red.bmp", 10, 10, 255, 0, 0));
        ASSERT_TRUE(WriteSolid("images/green.bmp", 10, 10, 0, 255, 0));
        // A 30 x 10 strip, wide enough for three 10-pixel frames when a section asks for three.
        ASSERT_TRUE(WriteSolid("images/strip.bmp", 30, 10, 0, 255, 0));
        sceneScript = std::make_unique<SceneScript>(app.get(), Manager()->GetGameTime());
        // The stage the framework starts with comes on in the first frame.
        Frame();
    }

    void TearDown() override
    {
        // The scene holds pointers to the config and the script, so it goes first. Waiting on the
        // script's threads ensures no loader is still running when the script is destroyed.
        scene.reset();
        if (sceneScript != nullptr) {
            sceneScript->WaitOnThreads();
        }
        sceneScript.reset();
        config.reset();
        ShellTest::TearDown();
    }

    // The hero file with the given text, and a scene reading it.
    void Load(const std::string& text)
    {
        // The old scene was built on the old config, so it is dropped before that config is
        // replaced.
        scene.reset();
        ASSERT_TRUE(testsupport::WriteFile("cfg/zorvy.cfg", text));
        config = std::make_unique<ConfigFile>("cfg/zorvy.cfg", false, true, false);
        scene = std::make_unique<ZorvyAnimation>(config.get(), *sceneScript);
        scene->SetBackgroundListener(&keeper);
    }

    // Runs the script's clock, a millisecond at a time, until its pending state comes due.
    Scheduled NextState(unsigned int limitMs = 5000)
    {
        const size_t before = sceneScript->reached.size();
        // DoScript runs before the clock advances, so a state that is already due comes back with
        // afterMs 0. The qualified call runs Script's own DoScript rather than any override.
        for (unsigned int t = 0; t <= limitMs; ++t) {
            sceneScript->Script::DoScript();
            if (sceneScript->reached.size() > before) {
                return {sceneScript->reached.back(), t};
            }
            clock.Advance(1);
        }
        return {};
    }

    // Runs state-102 calls as the game script would, until the series hands over; the delays of
    // every state scheduled on the way.
    std::vector<Scheduled> RunSeries()
    {
        std::vector<Scheduled> seen;
        // The guard stops a series that never hands over after 200 rounds. The last entry is the
        // first state that is not a fade step, and it is kept in the result.
        for (int guard = 0; guard < 200; ++guard) {
            const Scheduled next = NextState();
            seen.push_back(next);
            if (next.state != MjScriptStates::kFadeStepState) {
                break;
            }
            scene->LoadFades(100);
        }
        return seen;
    }

    Cast* Stage() const { return Manager()->GetCast(); }

    SceneFramework* sceneApp = nullptr;
    std::unique_ptr<SceneScript> sceneScript;
    std::unique_ptr<ConfigFile> config;
    std::unique_ptr<ZorvyAnimation> scene;
    BackgroundKeeper keeper;
};

TEST_F(ZorvyAnimationTest, LayersAreDrawnIntoThePictureAtTheirScreenPositions)
{
    // The 80 x 60 background is blue. Layer 1 at screen (0, 75) lands at picture (0, 0) and layer
    // 2 at (30, 95) lands at (30, 20), so the picture's origin sits at screen (0, 75).
    Load("[puzzle1]\nbg=images/bg.bmp\nnumbgimages=3\n" + ImageKeys(1, "images/red.bmp", "0,75") +
         ImageKeys(2, "images/green.bmp", "30,95") +
         ImageKeys(3, "images/red.bmp", "60,75", "dontadd3=1\n"));
    std::unique_ptr<Image> picture(scene->LoadBackground(1, nullptr, false, -1));
    ASSERT_NE(picture->GetCanvas(), nullptr);
    EXPECT_EQ(picture->GetW(), 80);
    EXPECT_EQ(picture->GetH(), 60);
    Canvas* c = picture->GetCanvas();
    EXPECT_TRUE(testsupport::SameRgb(c->GetPixel(0, 0), Color(255, 0, 0)));
    EXPECT_TRUE(testsupport::SameRgb(c->GetPixel(9, 9), Color(255, 0, 0)));
    EXPECT_TRUE(testsupport::SameRgb(c->GetPixel(10, 10), Color(0, 0, 255)));
    EXPECT_TRUE(testsupport::SameRgb(c->GetPixel(30, 20), Color(0, 255, 0)));
    // Left out by "dontadd3".
    EXPECT_TRUE(testsupport::SameRgb(c->GetPixel(65, 5), Color(0, 0, 255)));

    // The bare picture, and a count that stops after the first layer.
    std::unique_ptr<Image> bare(scene->LoadBackground(1, nullptr, true, -1));
    EXPECT_TRUE(testsupport::SameRgb(bare->GetCanvas()->GetPixel(0, 0), Color(0, 0, 255)));
    std::unique_ptr<Image> first(scene->LoadBackground(1, nullptr, false, 1));
    EXPECT_TRUE(testsupport::SameRgb(first->GetCanvas()->GetPixel(0, 0), Color(255, 0, 0)));
    EXPECT_TRUE(testsupport::SameRgb(first->GetCanvas()->GetPixel(30, 20), Color(0, 0, 255)));
    // Nothing of this went to the stage or the listener.
    EXPECT_TRUE(keeper.pictures.empty());
    EXPECT_EQ(scene->GetSpriteCount(), 0);
}

TEST_F(ZorvyAnimationTest, AColourKeyedLayerLeavesThePictureShowingThrough)
{
    // The key colour is the sheet's top-left pixel: a red frame around a green middle.
    SDL_Surface* s = SDL_CreateRGBSurface(0, 10, 10, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    // A red frame around a 4 x 4 green middle covering pixels 3 to 6.
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 0));
    SDL_Rect middle{3, 3, 4, 4};
    SDL_FillRect(s, &middle, SDL_MapRGB(s->format, 0, 255, 0));
    ASSERT_TRUE(testsupport::SavePng(s, "images/keyed.bmp"));
    SDL_FreeSurface(s);
    Load("[puzzle2]\nbg=images/bg.bmp\nnumbgimages=1\n" +
         ImageKeys(1, "images/keyed.bmp", "0,75", "img1trans=1\n"));
    std::unique_ptr<Image> picture(scene->LoadBackground(2, nullptr, false, -1));
    // With transparency on, the red frame lets the blue background through at (0, 0), while the
    // green middle is drawn at (4, 4).
    EXPECT_TRUE(testsupport::SameRgb(picture->GetCanvas()->GetPixel(0, 0), Color(0, 0, 255)));
    EXPECT_TRUE(testsupport::SameRgb(picture->GetCanvas()->GetPixel(4, 4), Color(0, 255, 0)));
}

TEST_F(ZorvyAnimationTest, SpritesTakeTheirKeysAndAreMadeOncePerIndex)
{
    Load("[puzzle3]\n" + ImageKeys(1, "images/red.bmp", "100,200") +
         ImageKeys(2, "images/strip.bmp", "10,20",
                   "img2frames=3\nimg2mirror=h\nimg2scale=2.5\nimg2pri=7\nimg2trans=2\n") +
         ImageKeys(3, "images/red.bmp", "0,0", "img3mirror=v\nimg3scale=0\nimg3trans=1\n"));
    scene->LoadFadeImages(3, 0); // only to select the puzzle: it has no series
    CastMemberImage* plain = scene->LoadSprites(1);
    CastMemberImage* strip = scene->LoadSprites(2);
    CastMemberImage* flipped = scene->LoadSprites(3);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(flipped, nullptr);

    EXPECT_EQ(plain->GetCast(), Stage());
    // The pos key sets the sprite's position directly; priority and scale fall back to their
    // defaults, and the sprite is not in a per-pixel format.
    EXPECT_EQ(plain->GetX(), 100);
    EXPECT_EQ(plain->GetY(), 200);
    EXPECT_EQ(plain->GetPriority(), ZorvyAnimation::kDefaultPriority);
    EXPECT_FLOAT_EQ(plain->GetScale(), 1.0f);
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_FALSE(plain->GetImage()->GetImageResource()->IsPerPixelFormat());

    // Priority, frame count, horizontal mirroring and scale all come from the sprite's own keys; a
    // transparency value of 2 is expected to give a per-pixel format.
    EXPECT_EQ(strip->GetPriority(), 7);
    EXPECT_EQ(strip->GetNumFrames(), 3);
    EXPECT_EQ(strip->GetFrame(), 0);
    EXPECT_TRUE(strip->GetImage()->IsMirroredHorizontally());
    EXPECT_FALSE(strip->GetImage()->IsMirroredVertically());
    EXPECT_FLOAT_EQ(strip->GetScale(), 2.5f);
    EXPECT_TRUE(strip->GetImage()->GetImageResource()->IsPerPixelFormat());

    EXPECT_TRUE(flipped->GetImage()->IsMirroredVertically());
    // A scale of 0 is applied, as far as the stage allows.
    EXPECT_FLOAT_EQ(flipped->GetScale(), 0.1f);

    // A second request reads nothing: a changed key does not reach the sprite.
    config->Write("puzzle3", "pos1", Point(5, 5));
    EXPECT_EQ(scene->LoadSprites(1), plain);
    EXPECT_EQ(plain->GetX(), 100);
    EXPECT_EQ(scene->GetSpriteCount(), 3);
    // Two frames draw the sprites on the stage before teardown.
    Frame();
    Frame();
}

TEST_F(ZorvyAnimationTest, ClearTakesTheSpritesOffAndLaterRequestsMakeFreshOnes)
{
    Load("[puzzle1]\n" + ImageKeys(1, "images/red.bmp", "10,10") +
         ImageKeys(2, "images/strip.bmp", "40,10", "img2frames=3\n"));
    scene->LoadFadeImages(1, 0);
    CastMemberImage* first = scene->LoadSprites(1);
    scene->LoadSprites(2);
    Frame();
    EXPECT_TRUE(Stage()->Contains(first));
    // Clear takes the sprites off the stage at once and empties the count.
    scene->Clear();
    EXPECT_EQ(scene->GetSpriteCount(), 0);
    EXPECT_FALSE(Stage()->Contains(first));
    // The images went at once; the sprites go at the end of the frame.
    Frame();
    Frame();
    // Once the removed sprites are gone, the same index gives a new sprite that is on the stage.
    CastMemberImage* again = scene->LoadSprites(1);
    EXPECT_EQ(scene->GetSpriteCount(), 1);
    EXPECT_TRUE(Stage()->Contains(again));
    Frame();
}

TEST_F(ZorvyAnimationTest, PreparationKeepsOnlyTheLayersBelowTheFadeCount)
{
    const std::string layers = "numbgimages=3\nnumfadeimages=1\nfadepause1=0\nhide1=1\n" +
                               ImageKeys(1, "images/red.bmp", "0,75") +
                               ImageKeys(2, "images/green.bmp", "20,75") +
                               ImageKeys(3, "images/green.bmp", "40,75");
    struct Case
    {
        const char* during;
        int pictures;     // backgrounds handed over
        int sprites;      // after the preparation
        bool secondDrawn; // layer 2 inside the picture
    };
    // The sprites come out as 3 minus the count kept in the picture: a count of 1 keeps layer 1
    // and makes 2 sprites, 2 keeps layers 1 and 2 and makes 1, and 0 keeps none and makes 3. A
    // count that is missing, negative, or not below 3 prepares nothing.
    const Case cases[] = {
        {"", 0, 0, false}, // missing: -1
        {"numbgimagesduringfade=-1\n", 0, 0, false},
        {"numbgimagesduringfade=3\n", 0, 0, false}, // not below the layer count
        {"numbgimagesduringfade=7\n", 0, 0, false},
        {"numbgimagesduringfade=1\n", 1, 2, false},
        {"numbgimagesduringfade=2\n", 1, 1, true},
        {"numbgimagesduringfade=0\n", 1, 3, false},
    };
    for (const Case& c : cases) {
        keeper.pictures.clear();
        Load("[puzzle4]\nbg=images/bg.bmp\n" + layers + c.during);
        scene->LoadFadeImages(4, 0);
        EXPECT_EQ(static_cast<int>(keeper.pictures.size()), c.pictures) << c.during;
        EXPECT_EQ(scene->GetSpriteCount(), c.sprites) << c.during;
        if (!keeper.pictures.empty()) {
            Canvas* canvas = keeper.pictures.back()->GetCanvas();
            const bool firstDrawn = testsupport::SameRgb(canvas->GetPixel(0, 0), Color(255, 0, 0));
            // Layer 2 at screen (20, 75) covers picture pixels 20 to 29 across and 0 to 9 down.
            const bool secondDrawn =
                testsupport::SameRgb(canvas->GetPixel(25, 5), Color(0, 255, 0));
            EXPECT_EQ(firstDrawn, std::string(c.during) != "numbgimagesduringfade=0\n");
            EXPECT_EQ(secondDrawn, c.secondDrawn) << c.during;
        }
        // In every case, preparation leads to a fade step.
        EXPECT_EQ(NextState().state, MjScriptStates::kFadeStepState);
    }
}

TEST_F(ZorvyAnimationTest, ReversePreparationShowsTheBarePictureAndEveryAddedImage)
{
    Load("[puzzle5]\nbg=images/bg.bmp\nreverse=1\nnumbgimages=3\nnumfadeimages=3\n"
         "numbgimagesduringfade=1\ndontadd2=1\nshow1=1\nshow2=1\nshow3=1\n" +
         ImageKeys(1, "images/red.bmp", "0,75") + ImageKeys(2, "images/red.bmp", "20,95") +
         ImageKeys(3, "images/red.bmp", "40,75"));
    scene->LoadFadeImages(5, 0);
    ASSERT_EQ(keeper.pictures.size(), 1u);
    EXPECT_TRUE(
        testsupport::SameRgb(keeper.pictures[0]->GetCanvas()->GetPixel(0, 0), Color(0, 0, 255)));
    EXPECT_EQ(scene->GetSpriteCount(), 2);
    // Image 2 was left out; the step that names it makes it.
    scene->LoadFades(100);
    EXPECT_EQ(scene->GetSpriteCount(), 3);
}

TEST_F(ZorvyAnimationTest, EachStepTakesTheFirstActionItNames)
{
    struct Case
    {
        const char* keys;
        int alpha;
        bool fading;
        bool visible;
    };
    // Fade-in starts at alpha 0 and fade-out at 255, each fading while visible. Hide together with
    // show leaves the sprite hidden. A negative fade-in is not used, so that case ends up hidden
    // at full alpha.
    const Case cases[] = {
        {"fadein1=400\nhide1=1\n", 0, true, true},    {"fadeout1=400\nshow1=1\n", 255, true, true},
        {"hide1=1\nshow1=1\n", 255, false, false},    {"show1=1\n", 255, false, true},
        {"fadein1=-5\nhide1=1\n", 255, false, false},
    };
    for (const Case& c : cases) {
        Load("[puzzle6]\nnumfadeimages=1\n" + ImageKeys(1, "images/red.bmp", "0,100") + c.keys);
        scene->LoadFadeImages(6, 0);
        CastMemberImage* sprite = scene->LoadSprites(1);
        // Only the show-only case begins with "show1", and its sprite is hidden first so that
        // showing it makes a visible change.
        if (std::string(c.keys).rfind("show1", 0) == 0) {
            sprite->Hide();
        }
        ASSERT_EQ(NextState().state, MjScriptStates::kFadeStepState);
        scene->LoadFades(100);
        EXPECT_EQ(sprite->GetAlpha(), c.alpha) << c.keys;
        EXPECT_EQ(sprite->Fading(), c.fading) << c.keys;
        EXPECT_EQ(sprite->IsVisible(), c.visible) << c.keys;
        Frame();
    }
}

TEST_F(ZorvyAnimationTest, FadesReachTheirTargetOnTheGameClock)
{
    Load("[puzzle7]\nnumfadeimages=2\nfadein1=300\nfadeout2=300\n" +
         ImageKeys(1, "images/red.bmp", "0,100") + ImageKeys(2, "images/green.bmp", "50,100"));
    scene->LoadFadeImages(7, 0);
    ASSERT_EQ(NextState().state, MjScriptStates::kFadeStepState);
    scene->LoadFades(100);
    CastMemberImage* in = scene->LoadSprites(1);
    CastMemberImage* out = scene->LoadSprites(2);
    // 40 frames of 10 ms give 400 ms, more than the 300 ms fades, so both reach their targets.
    for (int i = 0; i < 40; ++i) {
        Frame(10);
    }
    EXPECT_EQ(in->GetAlpha(), 255);
    EXPECT_EQ(out->GetAlpha(), 0);
}

TEST_F(ZorvyAnimationTest, SeriesRunsItsStepsInOrderAndHandsOver)
{
    struct Case
    {
        const char* name;
        std::string keys;
        std::vector<std::pair<int, unsigned int>> states; // after the first step-state
        int sprites;
    };
    const int step = MjScriptStates::kFadeStepState;
    const int pending = MjScriptStates::kPendingAnimationState;
    const int ended = AppScript::kAnimationEnded;
    const std::string images = ImageKeys(1, "images/red.bmp", "0,100") +
                               ImageKeys(2, "images/red.bmp", "20,100") +
                               ImageKeys(3, "images/red.bmp", "40,100");
    // Each pause delays the next step, and the end follows the last step by 1000 ms plus its
    // pause, e.g. 10 + 1000 = 1010. An image with no action adds no sprite, and its 99 ms pause
    // never appears; its step and the next run in the same call. A negative pause is not waited
    // for, and a pending animation follows 1000 ms plus the last pause, 1005.
    const Case cases[] = {
        {"no pauses: one call, then the end after a second",
         "numfadeimages=3\nshow1=1\nshow2=1\nshow3=1\n",
         {{ended, 1000}},
         3},
        {"pauses schedule the next step",
         "numfadeimages=3\nshow1=1\nfadepause1=30\nshow2=1\nfadepause2=20\nshow3=1\n"
         "fadepause3=10\n",
         {{step, 30}, {step, 20}, {ended, 1010}},
         3},
        {"reverse: 4 (empty), 3, 2, 1",
         "numfadeimages=3\nreversefade=1\nshow1=1\nfadepause1=10\nshow2=1\nfadepause2=20\n"
         "show3=1\nfadepause3=30\n",
         {{step, 30}, {step, 20}, {ended, 1010}},
         3},
        {"a step without action keeps the pause",
         "numfadeimages=3\nshow1=1\nfadepause1=40\nfadepause2=99\nshow3=1\n",
         {{step, 40}, {ended, 1000}},
         2},
        {"a negative pause does not stop the series",
         "numfadeimages=2\nshow1=1\nfadepause1=-50\nshow2=1\n",
         {{ended, 1000}},
         2},
        {"an animation follows",
         "numfadeimages=1\nanimation=quest/a.cfg\nshow1=1\nfadepause1=5\n",
         {{pending, 1005}},
         1},
    };
    for (const Case& c : cases) {
        Load("[puzzle8]\n" + images + c.keys);
        scene->LoadFadeImages(8, 0);
        const Scheduled first = NextState();
        EXPECT_EQ(first.state, step) << c.name;
        // Whatever the keys, the first step comes after kFirstFadeStepMs.
        EXPECT_EQ(first.afterMs, static_cast<unsigned int>(ZorvyAnimation::kFirstFadeStepMs));
        scene->LoadFades(100);
        std::vector<std::pair<int, unsigned int>> seen;
        for (const Scheduled& s : RunSeries()) {
            seen.emplace_back(s.state, s.afterMs);
        }
        EXPECT_EQ(seen, c.states) << c.name;
        EXPECT_EQ(scene->GetSpriteCount(), c.sprites) << c.name;
        // Clears the sprites and runs a frame so each case starts from an empty stage.
        scene->Clear();
        Frame();
    }
}

TEST_F(ZorvyAnimationTest, PreparationChoosesAnimationSeriesOrNextBoard)
{
    // Fade series with an animation: the animation waits as pending.
    Load("[puzzle1]\nnumfadeimages=2\nanimation=quest/one.cfg\nreversefade=1\n"
         "[puzzle2]\nanimation=quest/two.cfg\n"
         "[puzzle3]\nbg=images/bg.bmp\n");
    scene->LoadFadeImages(1, 0);
    EXPECT_EQ(scene->GetPendingAnimation(), "quest/one.cfg");
    EXPECT_EQ(scene->GetPuzzle(), 1);
    EXPECT_EQ(scene->GetNumFadeImages(), 2);
    EXPECT_TRUE(scene->IsReverseFade());
    // A reversed series begins at the image count, here 2; its first step is due after 500 ms.
    EXPECT_EQ(scene->GetFadeStep(), 2);
    Scheduled next = NextState();
    EXPECT_EQ(next.state, MjScriptStates::kFadeStepState);
    EXPECT_EQ(next.afterMs, 500u);

    // An animation without a series plays after the given delay.
    scene->ClearPendingAnimation();
    scene->LoadFadeImages(2, 2);
    next = NextState();
    // An animation with no series is played after the given delay of 2 ms and is not left pending.
    EXPECT_EQ(next.state, MjScriptStates::kPlayAnimationState);
    EXPECT_EQ(next.afterMs, 2u);
    EXPECT_TRUE(scene->GetPendingAnimation().empty());

    // Neither: the next board after a second, with a log line.
    scene->LoadFadeImages(3, 2);
    next = NextState();
    EXPECT_EQ(next.state, AppScript::kAnimationEnded);
    EXPECT_EQ(next.afterMs, 1000u);
    EXPECT_EQ(testsupport::CountLogLines("No Fade Images Set Here puzzle3"), 1);
    // Even with a bg key, a section without a series or animation hands over no background.
    EXPECT_TRUE(keeper.pictures.empty());
}

TEST_F(ZorvyAnimationTest, CountsOutOfRangeAreBoundedAndLogged)
{
    std::string images;
    // Six more images are described than the cap allows, so the cap limits the sprites, not a
    // shortage of keys.
    for (int n = 1; n <= ZorvyAnimation::kMaxImages + 6; ++n) {
        images += ImageKeys(n, "images/red.bmp", "0,100");
    }
    Load("[puzzle9]\nbg=images/bg.bmp\nnumfadeimages=100000\nnumbgimages=100000\n"
         "numbgimagesduringfade=0\n" +
         images + "[puzzle10]\nnumfadeimages=-3\n");
    // Both counts are capped at kMaxImages and logged. A kept-layer count of 0 turns every layer
    // into a sprite, so the sprite count also reaches the cap.
    scene->LoadFadeImages(9, 0);
    EXPECT_EQ(scene->GetNumFadeImages(), ZorvyAnimation::kMaxImages);
    EXPECT_EQ(scene->GetSpriteCount(), ZorvyAnimation::kMaxImages);
    EXPECT_GE(testsupport::CountLogLines("numfadeimages=100000 out of range"), 1);
    EXPECT_GE(testsupport::CountLogLines("numbgimages=100000 out of range"), 1);
    scene->Clear();
    // A negative image count reads as 0, and the next state ends the animation.
    scene->LoadFadeImages(10, 0);
    EXPECT_EQ(scene->GetNumFadeImages(), 0);
    EXPECT_EQ(NextState().state, AppScript::kAnimationEnded);
    Frame();
}

// A count that names images the section does not describe makes nothing of them: a picture at
// the name "0" (what an absent "img%d" reads as) is never drawn or made a sprite, and what is
// described is used as it would be without the gaps.
TEST_F(ZorvyAnimationTest, ImagesACountNamesWithoutAnImageKeyAreLeftOut)
{
    ASSERT_TRUE(WriteSolid("images/magenta.bmp", 80, 140, 255, 0, 255));
    std::filesystem::copy_file("images/magenta.bmp", "0");
    const std::string second = ImageKeys(2, "images/green.bmp", "20,75");
    struct Case
    {
        const char* name;
        std::string keys;
        int prepared; // sprites after the preparation
        int made;     // sprites after the series
        int pictures; // backgrounds handed over
        int pauseMs;  // the first step's pause, 0 when none is set
    };
    // Only image 2 is described. In the first case, layers 3 and 4 have no key, so nothing is left
    // for sprites. In reverse, only image 2 becomes a sprite. In the third case, image 2 is made
    // during the series, and step 1's 30 ms pause holds although image 1 is absent.
    const Case cases[] = {
        {"layers kept in the picture, the rest as sprites",
         "numbgimages=4\nnumbgimagesduringfade=2\nnumfadeimages=1\n" + second, 0, 0, 1, 0},
        {"reverse preparation", "reverse=1\nnumfadeimages=4\nshow1=1\nshow2=1\nshow4=1\n" + second,
         1, 1, 1, 0},
        {"steps naming absent images keep their pauses",
         "numfadeimages=3\nshow1=1\nfadepause1=30\nshow2=1\nshow3=1\n" + second, 0, 1, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keeper.pictures.clear();
        Load("[puzzle11]\nbg=images/bg.bmp\n" + c.keys);
        scene->LoadFadeImages(11, 0);
        EXPECT_EQ(scene->GetSpriteCount(), c.prepared);
        ASSERT_EQ(static_cast<int>(keeper.pictures.size()), c.pictures);
        for (const auto& picture : keeper.pictures) {
            // Blue at the corner shows the bare background there, with nothing drawn over it.
            EXPECT_TRUE(
                testsupport::SameRgb(picture->GetCanvas()->GetPixel(0, 0), Color(0, 0, 255)));
        }
        EXPECT_EQ(NextState().state, MjScriptStates::kFadeStepState);
        scene->LoadFades(100);
        const std::vector<Scheduled> series = RunSeries();
        ASSERT_FALSE(series.empty());
        EXPECT_EQ(series.back().state, AppScript::kAnimationEnded);
        if (c.pauseMs > 0) {
            EXPECT_EQ(series.front().state, MjScriptStates::kFadeStepState);
            EXPECT_EQ(series.front().afterMs, static_cast<unsigned int>(c.pauseMs));
        }
        EXPECT_EQ(scene->GetSpriteCount(), c.made);
        scene->Clear();
        Frame();
    }

    // The board's own background, drawn with every layer its count names.
    Load("[puzzle12]\nbg=images/bg.bmp\nnumbgimages=3\n" + second);
    std::unique_ptr<Image> picture(scene->LoadBackground(12, nullptr, false, -1));
    EXPECT_TRUE(testsupport::SameRgb(picture->GetCanvas()->GetPixel(0, 0), Color(0, 0, 255)));
    // Layer 2 is drawn at (25, 5) although the count also names layers 1 and 3, which have no
    // keys.
    EXPECT_TRUE(testsupport::SameRgb(picture->GetCanvas()->GetPixel(25, 5), Color(0, 255, 0)));
}

TEST_F(ZorvyAnimationTest, WithoutAListenerTheSeriesBackgroundIsFreed)
{
    Load("[puzzle1]\nbg=images/bg.bmp\nnumbgimages=2\nnumbgimagesduringfade=1\n"
         "numfadeimages=1\nshow2=1\n" +
         ImageKeys(1, "images/red.bmp", "0,75") + ImageKeys(2, "images/red.bmp", "20,75"));
    // With no listener, the picture built for the series has no taker. The test expects a log
    // line, and the layer-2 sprite is still made.
    scene->SetBackgroundListener(nullptr);
    scene->LoadFadeImages(1, 0);
    EXPECT_EQ(scene->GetSpriteCount(), 1);
    EXPECT_EQ(testsupport::CountLogLines("No one takes the scene background of puzzle 1"), 1);
}

TEST_F(ZorvyAnimationTest, WithoutLoadingThreadsNothingIsStarted)
{
    Load("[puzzle1]\nanimation=quest/one.cfg\n");
    scene->StartLoading(1);
    // This fixture runs without loading threads, so no loader is made and the animation state
    // stays idle.
    EXPECT_EQ(sceneScript->GetAnimState(), MjGameScript::kAnimNone);
    EXPECT_EQ(sceneScript->GetSceneLoader(), nullptr);
}

class ZorvyLoaderTest : public ZorvyAnimationTest
{
protected:
    // The same fixture with loading threads allowed.
    void SetUp() override { Start(true); }
};

TEST_F(ZorvyLoaderTest, StartsTheSceneLoaderOnlyFromTheIdleState)
{
    Load("[puzzle1]\nanimation=quest/one.cfg\n[puzzle2]\nanimation=none\n[puzzle3]\n");
    // No animation: nothing to load.
    scene->StartLoading(2);
    scene->StartLoading(3);
    EXPECT_EQ(sceneScript->GetSceneLoader(), nullptr);
    EXPECT_EQ(sceneScript->GetAnimState(), MjGameScript::kAnimNone);

    // Loading or loaded already: nothing started.
    sceneScript->SetAnimState(MjGameScript::kAnimLoading);
    // Neither the loading state nor the loaded state starts a loader; only the loaded state logs.
    scene->StartLoading(1);
    EXPECT_EQ(sceneScript->GetSceneLoader(), nullptr);
    sceneScript->SetAnimState(MjGameScript::kAnimLoaded);
    scene->StartLoading(1);
    EXPECT_EQ(sceneScript->GetSceneLoader(), nullptr);
    EXPECT_EQ(testsupport::CountLogLines("Animation already loaded for puzzle 1"), 1);

    sceneScript->SetAnimState(MjGameScript::kAnimNone);
    scene->StartLoading(1);
    LoadingThread* loader = sceneScript->GetSceneLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(sceneScript->GetAnimState(), MjGameScript::kAnimLoading);
    // Once the thread stops, the app's resource loading is expected to have run once, in
    // kOtherResources mode and on the thread.
    ASSERT_TRUE(testsupport::WaitUntilStopped(*loader));
    EXPECT_EQ(sceneApp->otherLoads.load(), 1);
    EXPECT_EQ(sceneApp->lastMode.load(), LoadingThread::kOtherResources);
    EXPECT_TRUE(sceneApp->lastOnThread.load());

    // The script has not freed its loader yet: a new request must not replace it.
    sceneScript->SetAnimState(MjGameScript::kAnimNone);
    scene->StartLoading(1);
    EXPECT_EQ(sceneScript->GetSceneLoader(), loader);
    EXPECT_EQ(sceneApp->otherLoads.load(), 1);
    EXPECT_EQ(testsupport::CountLogLines("Scene loader still busy"), 1);

    // Once the script has polled it, the next load may start.
    sceneScript->DoScript();
    EXPECT_EQ(sceneScript->GetSceneLoader(), nullptr);
    EXPECT_EQ(sceneScript->GetAnimState(), MjGameScript::kAnimLoaded);
}

} // namespace
