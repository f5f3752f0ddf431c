/*
 * Exercises MjTile's behaviour on a fake game clock: which states it reports to its owner, fading,
 * jitter bounds, the flight-and-drop sequence, delayed hiding and copying, hop hints, mouse input
 * and face hiding. Recorder stands in for both listeners and logs every callback in order, so
 * tests compare whole sequences. Make builds each tile on one shared cast and picture and first
 * animates it at the clock's current time. Run then moves the clock a millisecond at a time and
 * animates every tile. The second fixture checks that tiles showing the same look hold one canvas,
 * and that a tile that changes gets its own canvas without disturbing the others.
 */
#include "mahjong/board/MjTile.h"

#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/stage/Cast.h"
#include "mahjong/board/MjRandom.h"
#include "mahjong/board/MjTileListener.h"
#include "tests/support/FakeClock.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Implements both listener interfaces and stores each call in arrival order, so a test can check
// both what was reported and how often.
struct Recorder : MjTileListener, CueListener
{
    void TileMouseDown(MjTile* tile, int button, int x, int y) override
    {
        downs.emplace_back(tile, button, x, y);
    }
    void StateReached(CastMember* sender, int state, int value) override
    {
        states.push_back(state);
        senders.push_back(sender);
        // Every state report these tests provoke must carry 1 as its value; any other value fails
        // the running test.
        EXPECT_EQ(value, 1);
    }
    void PlaySound(std::string cue, int channel) override { sounds.emplace_back(cue, channel); }
    void Cue(CastMember*, int cue, int) override { cues.push_back(cue); }
    // Counts how often one state was reported, e.g. states {10001, 5, 10001} give 2 for 10001 and
    // 0 for 99.
    int Count(int state) const
    {
        int n = 0;
        for (int s : states) {
            n += s == state ? 1 : 0;
        }
        return n;
    }

    std::vector<std::tuple<MjTile*, int, int, int>> downs;
    std::vector<int> states;
    std::vector<CastMember*> senders;
    std::vector<std::pair<std::string, int>> sounds;
    std::vector<int> cues;
};

// A tile that says when it is destroyed.
class WatchedTile : public MjTile
{
public:
    using MjTile::MjTile;
    // Lets a test see the moment the cast really deletes the tile, as distinct from the moment it
    // is only flagged for deletion.
    ~WatchedTile() override
    {
        if (gone != nullptr) {
            *gone = true;
        }
    }
    bool* gone = nullptr;
};

class MjTileTest : public ::testing::Test
{
protected:
    // SafeDelete only flags each tile, and EndAnimationCycle does the deletions. SetAllHop is
    // reset through the class, so a test that turns it on cannot carry it into the next test.
    void TearDown() override
    {
        for (MjTile* tile : _tiles) {
            _cast.SafeDelete(tile);
        }
        _cast.EndAnimationCycle();
        MjTile::SetAllHop(0);
    }

    MjTile* Make(int type, int face, int x, int y)
    {
        // Every tile shares the fixture's listener, cast and picture; the remaining constructor
        // arguments are the same for all tiles.
        auto* tile = new WatchedTile(&_listener, &_cast, &_image, x, y, 1000, 0, 0, 0, 0, 0, 0);
        tile->SetType(type);
        tile->SetFace(face);
        tile->Animate(_clock.Now()); // the stage's time, so delays count from now
        // Recorded so that Run animates the tile and TearDown frees it.
        _tiles.push_back(tile);
        return tile;
    }

    // Animates every tile once per millisecond for ms on the game clock.
    void Run(unsigned int ms)
    {
        // Stepping one millisecond at a time lets a timer fire at its exact due time. Checks such
        // as "still 205 after 499 ms, 155 after 1000 more" depend on this.
        for (unsigned int n = 0; n < ms; ++n) {
            _clock.Advance(1);
            for (MjTile* tile : _tiles) {
                tile->Animate(_clock.Now());
            }
        }
    }

    testsupport::FakeClock _clock;
    Cast _cast{nullptr, nullptr};
    // A 60 x 80 sheet of 6 x 8 cells, so face n uses column n % 6 and row n / 6; face 11, for
    // example, is column 5, row 1.
    ImageResource _sheet{60, 80, 6, 8};
    Image _image{&_sheet, 0, 0, 0};
    Recorder _listener;
    std::vector<MjTile*> _tiles;
};

} // namespace

TEST_F(MjTileTest, ReportsOnlyTheStatesItLeavesToItsOwner)
{
    struct Case
    {
        int state;
        bool reported;
    };
    // Each state is paired with whether the tile is expected to pass it to its owner. The
    // unreported ones are states the tile handles entirely by itself.
    const Case cases[] = {
        {0, false},     {10057, false}, {1, true},      {99, true},     {200, false},
        {300, true},    {1000, false},  {10001, true},  {10004, true},  {10005, true},
        {10007, true},  {10010, true},  {10041, true},  {10042, true},  {10044, true},
        {10056, true},  {10002, false}, {10011, false}, {10020, false}, {10024, false},
        {10025, true},  {10040, false}, {10043, false}, {10055, false}, {100, false},
        {10003, false}, {99999, false},
    };
    for (const Case& c : cases) {
        // A fresh tile for each state, so an earlier state cannot change how the next one is
        // handled.
        MjTile* tile = Make(5, 5, 100, 100);
        _listener.states.clear();
        tile->DoState(c.state);
        EXPECT_EQ(_listener.Count(c.state), c.reported ? 1 : 0) << c.state;
        // The total count also shows that DoState reports nothing besides the state it was given.
        EXPECT_EQ(_listener.states.size(), c.reported ? 1u : 0u) << c.state;
        if (c.reported) {
            EXPECT_EQ(_listener.senders.back(), tile);
        }
    }
}

TEST_F(MjTileTest, FadeStepsDownByFiftyToZeroAndType42StaysOpaque)
{
    MjTile* tile = Make(5, 5, 100, 100);
    std::vector<int> seen;
    for (int n = 0; n < 6; ++n) {
        // Each step lowers the alpha by 50 from 255: 205, 155, 105, 55, 5, and then 0 rather than
        // -45, because the step stops at zero.
        tile->DoState(MjTile::kFadeAway);
        seen.push_back(tile->GetTileAlpha());
        EXPECT_EQ(tile->GetAlpha(), tile->GetTileAlpha());
    }
    EXPECT_EQ(seen, (std::vector<int>{205, 155, 105, 55, 5, 0}));

    // The fade goes on by itself, 500 to 1499 ms apart.
    MjTile* timed = Make(5, 5, 100, 100);
    // The first step comes after 1 ms, giving 205. At 500 ms the alpha is still 205, and by 1500
    // ms it is 155, so the next step falls between 500 and 1499 ms after the first.
    timed->ChangeState(MjTile::kFadeAway, 1);
    Run(1);
    EXPECT_EQ(timed->GetTileAlpha(), 205);
    Run(499);
    EXPECT_EQ(timed->GetTileAlpha(), 205);
    Run(1000);
    EXPECT_EQ(timed->GetTileAlpha(), 155);

    // A face-42 tile of this type stays at full alpha after two fade steps, both in its tile alpha
    // and in its drawn alpha.
    MjTile* yinYang = Make(MjTileTypes::kYinYangType, 42, 100, 100);
    yinYang->DoState(MjTile::kFadeAway);
    yinYang->DoState(MjTile::kFadeAway);
    EXPECT_EQ(yinYang->GetTileAlpha(), 255);
    EXPECT_EQ(yinYang->GetAlpha(), 255);
}

TEST_F(MjTileTest, JitterStaysInsideTheBoardArea)
{
    // A seed whose first jitter heads right and keeps the row.
    uint32_t seed = 0;
    // The search repeats the expected order of draws: one value discarded, then x and y each as a
    // value % 3 - 1, so -1, 0 or 1. It stops at the first seed giving a step of one to the right
    // with no vertical step.
    for (;; ++seed) {
        MjRandom::Seed(seed);
        MjRandom::Next();
        const int dx = MjRandom::Next() % 3 - 1;
        const int dy = MjRandom::Next() % 3 - 1;
        if (dx == 1 && dy == 0) {
            break;
        }
    }
    MjRandom::Seed(seed);
    MjTile* edge = Make(5, 5, 748, 90);
    edge->DoState(MjTile::kJitter);
    // The 'high' tile below moves 100 to 110, so one step is 10. Here 748 + 10 would pass 750, and
    // the tile is expected to stop at 750.
    EXPECT_EQ(edge->GetX(), 750);
    EXPECT_EQ(edge->GetY(), 90);

    MjRandom::Seed(seed);
    MjTile* high = Make(5, 5, 100, 80);
    high->DoState(MjTile::kJitter);
    EXPECT_EQ(high->GetX(), 110);
    // Although the seed gives no vertical step, y moves from 80 to 85, so a position above the
    // area is pulled back into it.
    EXPECT_EQ(high->GetY(), 85);

    // Left alone it wanders for good, never leaving the area.
    MjTile* wanderer = Make(5, 5, 0, 455);
    wanderer->ChangeState(MjTile::kJitter, 1);
    // Checks the bounds every 10 ms for 4 seconds; the final state shows the jitter has not
    // stopped by itself in that time.
    for (int n = 0; n < 400; ++n) {
        Run(10);
        ASSERT_GE(wanderer->GetX(), 0);
        ASSERT_LE(wanderer->GetX(), MjTile::kJitterMaxX);
        ASSERT_GE(wanderer->GetY(), MjTile::kJitterMinY);
        ASSERT_LE(wanderer->GetY(), MjTile::kJitterMaxY);
    }
    EXPECT_EQ(wanderer->GetState(), MjTile::kJitter);
}

TEST_F(MjTileTest, DropRunsSixStepsAndReportsItsEndOnce)
{
    MjTile* typhoon = Make(MjTileTypes::kTyphoonType, 11, 100, 100);
    typhoon->FlyTo(300, 200, 100);
    EXPECT_EQ(typhoon->GetLastState(), MjTile::kInFlight);
    // The 100 ms flight ends in the first drop step, which plays "stop" on channel -2 and then the
    // water drop on channel 0. The picture switches to face 11's cell, column 5, row 1.
    Run(100);
    EXPECT_EQ(typhoon->GetLastState(), MjTile::kDropFirst);
    EXPECT_EQ(_listener.sounds,
              (std::vector<std::pair<std::string, int>>{{"stop", -2}, {"CFG_WATERDROP", 0}}));
    EXPECT_EQ(typhoon->GetFrame(), 11 % 6);
    EXPECT_EQ(typhoon->GetImage()->GetRow(), 11 / 6);
    // The six drop steps come 70 ms apart, each one pixel further left and down. Step 0 is at
    // (299, 201) and step 5 at (294, 206); at 69 ms into a step, the step has not yet changed.
    for (int s = 0; s <= 5; ++s) {
        EXPECT_EQ(typhoon->GetLastState(), MjTile::kDropFirst + s);
        EXPECT_EQ(typhoon->GetX(), 300 - s - 1) << s;
        EXPECT_EQ(typhoon->GetY(), 200 + s + 1) << s;
        if (s < 5) {
            Run(69);
            EXPECT_EQ(typhoon->GetLastState(), MjTile::kDropFirst + s) << s;
            Run(1);
        }
    }
    Run(1000);
    // Once the drop has ended, the tray landing is reported exactly once and nothing else is
    // reported. The tile stays visible.
    EXPECT_EQ(_listener.Count(MjTile::kLandedInTray), 1);
    EXPECT_EQ(_listener.states.size(), 1u);
    EXPECT_TRUE(typhoon->IsVisible());

    _listener.sounds.clear();
    MjTile* cracker = Make(MjTileTypes::kFuseType, 0, 100, 100);
    // The frame set here survives the landing: the tile keeps column 4, row 1, and the landing
    // plays only the water drop, without "stop".
    cracker->SetNewFrameOnly(4, 1);
    cracker->FlyTo(300, 200, 10);
    Run(10);
    EXPECT_EQ(_listener.sounds, (std::vector<std::pair<std::string, int>>{{"CFG_WATERDROP", 0}}));
    EXPECT_EQ(cracker->GetFrame(), 4);
    EXPECT_EQ(cracker->GetImage()->GetRow(), 1);
}

TEST_F(MjTileTest, HideLaterWaitsForTheDropToEnd)
{
    MjTile* flying = Make(5, 5, 100, 100);
    flying->FlyTo(300, 200, 500);
    // The hide comes due at 100 ms and starts the drop, then waits through all six steps: 100 + 5
    // * 70 = 450 ms. The tile is visible at 449 ms and hidden at 450 ms.
    flying->HideLater(100);
    Run(99);
    EXPECT_TRUE(flying->IsVisible());
    Run(1); // the drop starts after the given delay, not on arrival
    EXPECT_EQ(flying->GetLastState(), MjTile::kDropFirst);
    Run(5 * 70 - 1);
    EXPECT_TRUE(flying->IsVisible());
    Run(1);
    EXPECT_FALSE(flying->IsVisible());

    MjTile* dropping = Make(5, 5, 100, 100);
    dropping->FlyTo(300, 200, 10);
    Run(10 + 70);
    ASSERT_EQ(dropping->GetLastState(), MjTile::kDropFirst + 1);
    // This tile reached its second drop step at 80 ms (10 ms flight + 70). The four steps left end
    // at 80 + 4 * 70 = 360 ms, so a 1 ms delay still hides it only then.
    dropping->HideLater(1);
    Run(4 * 70 - 1);
    EXPECT_TRUE(dropping->IsVisible());
    Run(1);
    EXPECT_FALSE(dropping->IsVisible());
    // One landing each for the two dropping tiles; hiding adds no extra report.
    EXPECT_EQ(_listener.Count(MjTile::kLandedInTray), 2);

    MjTile* resting = Make(5, 5, 100, 100);
    // A tile that is not dropping hides after exactly its delay.
    resting->HideLater(300);
    Run(299);
    EXPECT_TRUE(resting->IsVisible());
    Run(1);
    EXPECT_FALSE(resting->IsVisible());
}

TEST_F(MjTileTest, CopyEndsTheTileAndTheLinkedTileShowsTheCopiedFace)
{
    bool gone = false;
    auto* source = static_cast<WatchedTile*>(Make(7, 13, 100, 100));
    source->gone = &gone;
    MjTile* target = Make(3, 3, 200, 100);
    // After 50 ms the target takes the source's type and face, and with them face 13's cell
    // (column 1, row 2). The source leaves the cast but is not yet destroyed.
    source->CopyToLater(target, 50);
    Run(49);
    EXPECT_EQ(target->GetType(), 3);
    Run(1);
    EXPECT_EQ(target->GetType(), 7);
    EXPECT_EQ(target->GetFace(), 13);
    EXPECT_EQ(target->GetFrame(), 13 % 6);
    EXPECT_EQ(target->GetImage()->GetRow(), 13 / 6);
    EXPECT_EQ(source->GetCast(), nullptr);
    EXPECT_FALSE(gone);
    // Removed from the list because the cast has already flagged it; otherwise TearDown would
    // delete it a second time.
    _tiles.erase(_tiles.begin());
    _cast.EndAnimationCycle(); // one deletion, though the tile was also flagged
    EXPECT_TRUE(gone);
}

TEST_F(MjTileTest, NewerHintStopsTheOlderHopUnlessAllHop)
{
    for (int allHop : {0, 1}) {
        // Runs the same sequence with the shared all-hop setting off and then on.
        MjTile::SetAllHop(allHop);
        MjTile* older = Make(3, 3, 100, 100);
        MjTile* newer = Make(4, 4, 200, 100);
        older->BlinkWithCue(&_listener, 10, 100);
        Run(2);
        // Two milliseconds into the hint, the older tile is 3 to the right and 3 up, at (103, 97).
        // By 100 ms later it is back at x 100.
        EXPECT_TRUE(older->IsHopping());
        EXPECT_EQ(older->GetX(), 103);
        EXPECT_EQ(older->GetY(), 97);
        Run(100);
        EXPECT_EQ(older->GetX(), 100);

        newer->Blink(10, 100);
        Run(300);
        // The shared hop type follows the newest hint, here type 4. With all-hop off, the older
        // tile stops and sends its end cue; with all-hop on, both tiles keep hopping.
        EXPECT_EQ(MjTile::HopType(), 4);
        EXPECT_EQ(older->IsHopping(), allHop != 0) << allHop;
        EXPECT_TRUE(newer->IsHopping());
        // The older tile may be caught at either height of its hop, so both 100 and 97 are
        // accepted.
        EXPECT_EQ(older->GetY() == 100 || older->GetY() == 97, true);
        if (allHop == 0) {
            EXPECT_EQ(older->GetX(), 100);
            EXPECT_EQ(_listener.cues, (std::vector<int>{CueListener::kBlinkEnded}));
        }
        Run(3000);
        EXPECT_FALSE(older->IsHopping());
        EXPECT_FALSE(newer->IsHopping());
        EXPECT_EQ(older->GetX(), 100);
        EXPECT_EQ(newer->GetY(), 100);
        // Only the tile started with a cue listener sends kBlinkEnded, and it sends it once in
        // each pass, whether it was stopped by the newer hint or ran out by itself.
        EXPECT_EQ(_listener.cues, (std::vector<int>{CueListener::kBlinkEnded}));
        _listener.cues.clear();
    }
}

TEST_F(MjTileTest, StopBlinkingEndsTheHopOnTheGround)
{
    MjTile* tile = Make(3, 3, 100, 100);
    tile->Blink(10, 100);
    Run(50);
    // Stopped 50 ms into its hint, the tile finishes no later than 300 ms after, standing on its
    // starting position.
    tile->StopBlinking();
    Run(300);
    EXPECT_FALSE(tile->IsHopping());
    EXPECT_EQ(tile->GetX(), 100);
    EXPECT_EQ(tile->GetY(), 100);
}

TEST_F(MjTileTest, MouseInputReachesTheListenerButtonFirst)
{
    MjTile* tile = Make(3, 3, 100, 100);
    // OnMouseDown takes x, y and then the button, but the listener receives the button first. The
    // mouse-up adds no entry to the recorded downs.
    tile->OnMouseDown(11, 22, 3);
    tile->OnMouseUp(11, 22, 3);
    ASSERT_EQ(_listener.downs.size(), 1u);
    EXPECT_EQ(_listener.downs[0], std::make_tuple(tile, 3, 11, 22));
    EXPECT_TRUE(tile->AllowInput());
    EXPECT_TRUE(tile->AllowClicks());
}

TEST_F(MjTileTest, HideFaceLeavesSpecialTilesAlone)
{
    MjTile* plain = Make(41, 41, 0, 0);
    MjTile* special = Make(42, 42, 0, 0);
    plain->ShowFace();
    special->ShowFace();
    // A face-41 tile turns to the hidden cell; a face-42 tile keeps face 42's cell, column 0, row
    // 7.
    plain->HideFace();
    special->HideFace();
    EXPECT_EQ(plain->GetFrame(), MjTile::kHiddenCol);
    EXPECT_EQ(plain->GetImage()->GetRow(), MjTile::kHiddenRow);
    EXPECT_EQ(special->GetFrame(), 42 % 6);
    EXPECT_EQ(special->GetImage()->GetRow(), 42 / 6);
}

namespace {

// Tiles over a sheet whose 6 x 8 frames of 10 x 10 each have a colour of their own, with a small
// white highlight to stamp on them.
class MjTileSharingTest : public ::testing::Test
{
protected:
    static constexpr int kFrame = 10;

    void SetUp() override
    {
        // Cell (col, row) is filled with the colour of face col + 6 * row, so every face from 0 to
        // 47 has a distinct red value.
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < MjTileTypes::kSheetColumns; ++col) {
                Rectangle cell(static_cast<short>(col * kFrame), static_cast<short>(row * kFrame),
                               kFrame, kFrame);
                _sheet->FillRect(cell, FaceColor(col + MjTileTypes::kSheetColumns * row));
            }
        }
        // A 4 x 4 white stamp, small enough to change only part of a 10 x 10 frame.
        auto* white = new Canvas(4, 4, nullptr);
        Rectangle all(0, 0, 4, 4);
        white->FillRect(all, Color(255, 255, 255, 255));
        _highlight = std::make_unique<Image>(white, all);
    }
    void TearDown() override
    {
        for (MjTile* tile : _tiles) {
            _cast.SafeDelete(tile);
        }
        _cast.EndAnimationCycle();
    }

    // The red value is face * 5, at most 47 * 5 = 235, so it fits in a byte and no two faces share
    // a colour.
    static Color FaceColor(int face) { return Color(static_cast<unsigned char>(face * 5), 40, 90); }

    MjTile* Make(int face)
    {
        // Selects the face's cell on the sheet, e.g. face 9 is column 3, row 1. These tiles are
        // never animated.
        Image picture(_sheet.get(), face % MjTileTypes::kSheetColumns,
                      face / MjTileTypes::kSheetColumns, 0);
        auto* tile = new MjTile(&_listener, &_cast, &picture, 0, 0, 1000, 0, 0, 0, 0, 0, 0);
        tile->SetType(face);
        tile->SetFace(face);
        _tiles.push_back(tile);
        return tile;
    }
    void Free(MjTile* tile)
    {
        // Taken off the list first so that TearDown does not free the tile a second time; ending
        // the cycle deletes it at once.
        _tiles.erase(std::remove(_tiles.begin(), _tiles.end(), tile), _tiles.end());
        _cast.SafeDelete(tile);
        _cast.EndAnimationCycle();
    }

    // Tests compare these pointers to tell a shared picture from one of a tile's own.
    static Canvas* Picture(MjTile* tile) { return tile->GetImage()->GetCanvas(); }
    // Every pixel of the tile's picture, with its surface alpha and colour key.
    static std::vector<std::string> Look(MjTile* tile)
    {
        Canvas* canvas = Picture(tile);
        // The first entry carries the canvas's surface alpha and colour-key flag, so a change to
        // either shows up as a difference even when the pixels are the same.
        std::vector<std::string> look{std::to_string(canvas->GetSurfaceAlpha()) + " key " +
                                      std::to_string(canvas->HasColorKey())};
        canvas->Lock();
        for (int y = 0; y < canvas->GetH(); ++y) {
            for (int x = 0; x < canvas->GetW(); ++x) {
                const Color c = canvas->GetPixel(x, y);
                look.push_back(std::to_string(c.GetR()) + "," + std::to_string(c.GetG()) + "," +
                               std::to_string(c.GetB()));
            }
        }
        canvas->Unlock();
        return look;
    }

    Cast _cast{nullptr, nullptr};
    std::unique_ptr<ImageResource> _sheet = std::make_unique<ImageResource>(60, 80, 6, 8);
    std::unique_ptr<Image> _highlight;
    Recorder _listener;
    std::vector<MjTile*> _tiles;
};

} // namespace

TEST_F(MjTileSharingTest, TilesShowingOneFaceHoldOnePicture)
{
    MjTile* a = Make(7);
    MjTile* b = Make(7);
    MjTile* other = Make(8);
    EXPECT_EQ(Picture(a), Picture(b));
    EXPECT_NE(Picture(a), Picture(other));
    // Faces 7 and 8 each have one picture; the sheet's shared count is expected to be 2.
    EXPECT_EQ(_sheet->SharedFrames().CountShared(), 2);

    // The same look reached another way is the same picture too: a face shown anew, the same
    // highlight on two tiles, the same transparency.
    other->SetFace(7);
    other->ShowFace();
    EXPECT_EQ(Picture(other), Picture(a));
    for (MjTile* tile : {a, b}) {
        tile->BlitInto(_highlight.get(), 2, 2);
        tile->UseTransparency(true);
    }
    // The same highlight at the same spot plus the same transparency on both tiles still gives one
    // picture, which differs from the plain face 7.
    EXPECT_EQ(Picture(a), Picture(b));
    EXPECT_NE(Picture(a), Picture(other));
    a->ResetFrame();
    EXPECT_NE(Picture(a), Picture(b)); // the colour key stays; the highlight goes
    other->UseTransparency(true);
    // Once 'other' also turns on transparency, it looks like 'a' after its reset, so the two share
    // again.
    EXPECT_EQ(Picture(a), Picture(other));
}

TEST_F(MjTileSharingTest, ATileThatChangesLeavesTheOtherTilesPixels)
{
    const struct
    {
        const char* change;
        std::function<void(MjTile* tile, MjTile* partner)> apply;
    } changes[] = {
        {"selected (highlight stamped)",
         [this](MjTile* tile, MjTile*) { tile->BlitInto(_highlight.get(), 3, 1); }},
        {"faded", [](MjTile* tile, MjTile*) { tile->DoState(MjTile::kFadeAway); }},
        {"face hidden", [](MjTile* tile, MjTile*) { tile->HideFace(); }},
        {"face swapped", [](MjTile* tile, MjTile* partner) { tile->SwapWith(partner); }},
        {"transparent", [](MjTile* tile, MjTile*) { tile->UseTransparency(true); }},
        {"mirrored", [](MjTile* tile, MjTile*) { tile->MirrorHorizontal(true); }},
        {"next frame", [](MjTile* tile, MjTile*) { tile->SetFrame(tile->GetFrame() + 1, 1); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        MjTile* changed = Make(9);
        MjTile* watched = Make(9);
        MjTile* partner = Make(20);
        // The highlight's corner makes a mirrored frame differ from the plain one.
        for (MjTile* tile : {changed, watched}) {
            tile->BlitInto(_highlight.get(), 0, 0);
        }
        const std::vector<std::string> watchedBefore = Look(watched);
        const std::vector<std::string> partnerBefore = Look(partner);
        const std::vector<std::string> changedBefore = Look(changed);
        c.apply(changed, partner);
        EXPECT_NE(Look(changed), changedBefore);
        EXPECT_EQ(Look(watched), watchedBefore);
        EXPECT_NE(Picture(changed), Picture(watched));
        // A swap can leave the changed tile without face 9; the partner's pixels are checked only
        // while it still shows face 9.
        if (changed->GetFace() == 9) {
            EXPECT_EQ(Look(partner), partnerBefore);
        }
        for (MjTile* tile : {changed, watched, partner}) {
            Free(tile);
        }
    }
}

TEST_F(MjTileSharingTest, FreeingTilesInAnyOrderLeavesNoDanglingPicture)
{
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
    for (bool sheetFirst : {false, true}) {
        for (const std::vector<int>& order : orders) {
            SCOPED_TRACE(std::string(sheetFirst ? "sheet first, " : "") + "order " +
                         std::to_string(order[0]) + std::to_string(order[1]) +
                         std::to_string(order[2]));
            // A sheet entirely in face 4's colour, so every frame of it reads that colour at any
            // pixel.
            auto sheet = std::make_unique<ImageResource>(60, 80, 6, 8);
            Rectangle all(0, 0, 60, 80);
            sheet->FillRect(all, FaceColor(4));
            // Swapped in only while the tiles are made, then swapped back. The local pointer then
            // owns the new sheet, and on the sheet-first passes it is destroyed before any tile.
            std::swap(_sheet, sheet);
            std::vector<MjTile*> tiles{Make(4), Make(4), Make(4)};
            std::swap(_sheet, sheet);
            if (sheetFirst) {
                sheet.reset();
            }
            for (int n : order) {
                Free(tiles[static_cast<std::size_t>(n)]);
                // The tiles left still show the face, and may still change it.
                for (MjTile* tile : _tiles) {
                    Canvas* picture = Picture(tile);
                    picture->Lock();
                    EXPECT_EQ(picture->GetPixel(5, 5), FaceColor(4));
                    picture->Unlock();
                }
                if (!_tiles.empty()) {
                    // The 4 x 4 stamp at (1, 1) covers pixels 1 to 4, so (5, 5) keeps the face
                    // colour for the next check. It also gives the last tile a picture of its own,
                    // so later frees cover both shared and own pictures.
                    _tiles.back()->BlitInto(_highlight.get(), 1, 1);
                }
            }
        }
    }
}
