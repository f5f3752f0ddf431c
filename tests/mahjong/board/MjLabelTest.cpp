/*
 * Tests the mahjong board's text sprites and the classic screen's configuration reader.
 * MjTextLabel and MjPointsPopup are driven by a FakeClock one millisecond per frame through
 * Animate. State changes the label passes on are recorded by a StateLog listener. Popups are made
 * on the heap against a Cast, and each one's destructor sets a flag, so a test can see when the
 * popup leaves the cast and when it is deleted at the end of an animation cycle. MjClassicConfig
 * is read from small plain files written to the working directory, checking its defaults and how
 * each key is parsed.
 */
#include "SDL_ttf.h"
#include "framework/core/ConfigFile.h"
#include "framework/media/Font.h"
#include "framework/stage/Cast.h"
#include "mahjong/board/MjTextLabel.h"
#include "mahjong/board/MjTileListener.h"
#include "mahjong/screen/MjClassicConfig.h"
#include "mahjong/screen/MjPointsPopup.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/FakeClock.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Records every StateReached call in three parallel vectors, so a test can compare senders, states
// and values in the order they arrived.
struct StateLog : MjTileListener
{
    void StateReached(CastMember* sender, int state, int value) override
    {
        senders.push_back(sender);
        states.push_back(state);
        values.push_back(value);
    }
    std::vector<CastMember*> senders;
    std::vector<int> states;
    std::vector<int> values;
};

// Popup whose destructor writes through gone; gone must point at a live flag before the popup can
// be destroyed.
class WatchedPopup : public MjPointsPopup
{
public:
    using MjPointsPopup::MjPointsPopup;
    ~WatchedPopup() override { *gone = true; }
    bool* gone = nullptr;
};

class MjLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TTF must be initialised before the Font below can open its file.
        ASSERT_EQ(TTF_Init(), 0);
        _font = std::make_unique<Font>(mediatest::SansFont(), 16, 0);
        ASSERT_NE(_font->GetRawFont(), nullptr);
        // The look keeps only a raw pointer to the font owned by _font, so the font has to outlive
        // every popup made from this look.
        _look._font = _font.get();
        // A 1000 ms lifetime, shadow 3, width 40 and justification 2, which the popup tests read
        // back; shadow 3 shows up as the offset (-3, 3).
        _look._time = 1000;
        _look._shadow = 3;
        _look._width = 40;
        _look._justify = 2;
    }
    void TearDown() override
    {
        // The cast's cycle is ended while the font still exists; the font is released only after
        // that.
        _cast.EndAnimationCycle();
        _font.reset();
    }

    // Each step moves the fake clock on by 1 ms and animates at the new time, so Run(member, 500)
    // calls Animate 500 times, at t+1 up to t+500.
    void Run(CastMember* member, unsigned int ms)
    {
        for (unsigned int n = 0; n < ms; ++n) {
            _clock.Advance(1);
            member->Animate(_clock.Now());
        }
    }

    // A popup made at (x, y) and animated until it leaves the stage; its final position.
    std::pair<int, int> Drift(int x, int y)
    {
        // Drives one popup until it takes itself off the cast; the last position seen before that
        // step is kept, then overwritten with the one read after the loop.
        bool gone = false;
        auto* popup = new WatchedPopup(&_look, &_cast, "10", x, y);
        popup->gone = &gone;
        int lastX = popup->GetX();
        int lastY = popup->GetY();
        // The popup is still allocated when GetCast turns null; its deletion waits for
        // EndAnimationCycle, so reading its position here and below is allowed.
        while (popup->GetCast() != nullptr) {
            lastX = popup->GetX();
            lastY = popup->GetY();
            Run(popup, 1);
        }
        lastX = popup->GetX();
        lastY = popup->GetY();
        // Deletion happens here and sets gone; the popup must not be touched after this call.
        _cast.EndAnimationCycle();
        EXPECT_TRUE(gone);
        return {lastX, lastY};
    }

    // Off a frame loop a sprite starts at time 0, so the game clock does too.
    testsupport::FakeClock _clock{0};
    Cast _cast{nullptr, nullptr};
    std::unique_ptr<Font> _font;
    MjPopupPointsLook _look;
    StateLog _log;
};

} // namespace

TEST_F(MjLabelTest, LabelAlternatesWithBonusLifeEvery500Ms)
{
    // The last argument gives the label a 1000 ms setting.
    MjTextLabel label(&_log, &_cast, "Level 3", _font.get(), Color(255, 255, 255),
                      Color(255, 255, 255), Color(0, 0, 0), 10, 5, 5, 1000);
    // A new label is hidden until it is animated.
    EXPECT_FALSE(label.IsVisible());
    Run(&label, 1);
    // After the bonus state the text alternates every 500 frames: "Bonus Life" on the next frame
    // and through frame 500, "Level 3" at frame 501, "Bonus Life" again 500 frames later.
    label.ChangeState(MjTextLabel::kBonusBlink, 1);
    Run(&label, 1);
    EXPECT_EQ(label.GetText(), "Bonus Life");
    Run(&label, 499);
    EXPECT_EQ(label.GetText(), "Bonus Life");
    Run(&label, 1);
    EXPECT_EQ(label.GetText(), "Level 3");
    Run(&label, 500);
    EXPECT_EQ(label.GetText(), "Bonus Life");
    // The blinking sends nothing to the listener.
    EXPECT_TRUE(_log.states.empty());
    // The label lives on the stack, so it is taken off the cast before it goes out of scope.
    label.SetCast(nullptr);
}

TEST_F(MjLabelTest, LabelPassesOtherStatesOnWithoutATile)
{
    MjTextLabel label(&_log, &_cast, "x", _font.get(), Color(255, 255, 255), Color(255, 255, 255),
                      Color(0, 0, 0), 10, 5, 5, 1000);
    // State 0 is dropped; each other state is forwarded to the listener with a null sender and
    // value 1, and the text stays as it was.
    for (int state : {0, 10000, 1, 10025, 10054 + 1}) {
        label.DoState(state);
    }
    EXPECT_EQ(_log.states, (std::vector<int>{10000, 1, 10025, 10055}));
    EXPECT_EQ(_log.senders, (std::vector<CastMember*>(4, nullptr)));
    EXPECT_EQ(_log.values, (std::vector<int>(4, 1)));
    EXPECT_EQ(label.GetText(), "x");
    label.SetCast(nullptr);
}

TEST_F(MjLabelTest, PopupDriftsFourFifthsTowardTheUpperRight)
{
    struct Case
    {
        int x, y, endX, endY;
    };
    // The expected ends fit a move of four fifths of the way toward (750, 40) on each axis where
    // the start lies left of or below that point: from (100, 540) that is 4 * 650 / 5 = 520 right
    // and 4 * 500 / 5 = 400 up, giving (620, 140); (800, 10) is past it on both axes and does not
    // move.
    const Case cases[] = {
        {100, 540, 620, 140},
        {760, 300, 760, 300 - 4 * 260 / 5},
        {200, 30, 200 + 4 * 550 / 5, 30},
        {800, 10, 800, 10},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh popup and waits until it is deleted.
        const auto end = Drift(c.x, c.y);
        EXPECT_EQ(end.first, c.endX) << c.x << "," << c.y;
        EXPECT_EQ(end.second, c.endY) << c.x << "," << c.y;
    }
}

TEST_F(MjLabelTest, PopupFadesOverItsSecondHalfAndDeletesItself)
{
    bool gone = false;
    auto* popup = new WatchedPopup(&_look, &_cast, "+++50+++", 100, 540);
    popup->gone = &gone;
    EXPECT_TRUE(popup->IsVisible());
    // The popup takes no input, and justification and shadow come from the look set in SetUp.
    EXPECT_FALSE(popup->AllowInput());
    EXPECT_EQ(popup->GetJustification(), 2);
    EXPECT_EQ(popup->GetShadowPos().GetX(), -3);
    EXPECT_EQ(popup->GetShadowPos().GetY(), 3);
    // For the first half of the 1000 ms lifetime the popup is opaque; on frame 500 it enters
    // kFading.
    Run(popup, 499);
    EXPECT_FALSE(popup->Fading());
    EXPECT_EQ(popup->GetAlpha(), 255);
    Run(popup, 1);
    EXPECT_TRUE(popup->Fading());
    EXPECT_EQ(popup->GetState(), MjPointsPopup::kFading);
    Run(popup, 250);
    // At 750 ms, half way through the fade, alpha lies strictly between fully clear and opaque.
    EXPECT_LT(popup->GetAlpha(), 255);
    EXPECT_GT(popup->GetAlpha(), 0);
    Run(popup, 249);
    // After 999 frames the popup is still on the cast, so ending a cycle now does not delete it.
    _cast.EndAnimationCycle();
    EXPECT_FALSE(gone);
    EXPECT_EQ(popup->GetCast(), &_cast);
    // The move ends on the first frames after its 1000 ms; the popup leaves and is deleted.
    for (int n = 0; n < 3 && popup->GetCast() != nullptr; ++n) {
        Run(popup, 1);
    }
    EXPECT_EQ(popup->GetCast(), nullptr);
    _cast.EndAnimationCycle();
    EXPECT_TRUE(gone);
}

TEST_F(MjLabelTest, PopupOutlivesItsLook)
{
    // The game's look goes at the end of a game while a popup may still float: what the popup
    // needs later must not be read from the look.
    bool gone = false;
    // A copy owned by this test, so the look can be destroyed while the popup still floats.
    auto look = std::make_unique<MjPopupPointsLook>(_look);
    auto* popup = new WatchedPopup(look.get(), &_cast, "50", 100, 540);
    popup->gone = &gone;
    // Changing the look's time after the popup was made does not move the fade: it still starts at
    // 500 ms, so the popup kept its own lifetime.
    look->_time = 100000;
    Run(popup, 500);
    EXPECT_TRUE(popup->Fading());
    Run(popup, 250);
    EXPECT_LT(popup->GetAlpha(), 192); // half way through the popup's own 500 ms fade
    look.reset();
    // The bound of 503 covers the remaining 500 frames of the 1000 ms plus a small margin; the
    // loop stops as soon as the popup leaves.
    for (int n = 0; n < 503 && popup->GetCast() != nullptr; ++n) {
        Run(popup, 1);
    }
    EXPECT_EQ(popup->GetCast(), nullptr);
    _cast.EndAnimationCycle();
    EXPECT_TRUE(gone);
}

namespace {

void WriteFile(const std::string& name, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before any config reads it.
    std::ofstream(name) << text;
}

} // namespace

TEST(MjClassicConfigTest, EmptyFileGivesTheDefaults)
{
    // Encryption is turned off so the plain text written by WriteFile is read as written.
    ConfigFile::TurnEncryption(false);
    WriteFile("empty.cfg", "");
    MjClassicConfig config("empty.cfg");
    EXPECT_EQ(config._type, MjGameType::kClassic);
    EXPECT_EQ(config._puzzles, 0);
    for (const Point& p :
         {config._boardPos, config._menuPos, config._newGamePos, config._replayPos, config._undoPos,
          config._undoTilesPos, config._hintPos, config._pausePos, config._thirdPos}) {
        EXPECT_EQ(p.GetX(), 0);
        EXPECT_EQ(p.GetY(), 0);
    }
    for (int size : {config._maxI, config._maxJ, config._maxK, config._undoTilesSpace,
                     config._tileW, config._tileH, config._tileBorder, config._shadowW}) {
        EXPECT_EQ(size, 0);
    }
    for (const std::string& name :
         {config._bgImg[0], config._bgImg[1], config._bgImg[2], config._bgImg[3], config._menuImg,
          config._newGameImg, config._replayImg, config._undoImg, config._hintImg, config._pauseImg,
          config._thirdImg, config._topImg, config._bottomImg}) {
        // A missing image name reads as the string "0", not as an empty string.
        EXPECT_EQ(name, "0");
    }
    // The popup look is created even from an empty file, with opaque black, zero width and time,
    // and a font although none was named.
    ASSERT_NE(config._popupPoints, nullptr);
    const MjPopupPointsLook& look = *config._popupPoints;
    EXPECT_EQ(look._color.GetR(), 0);
    EXPECT_EQ(look._color.GetG(), 0);
    EXPECT_EQ(look._color.GetB(), 0);
    EXPECT_EQ(look._color.GetA(), 255);
    EXPECT_EQ(look._width, 0);
    EXPECT_EQ(look._time, 0);
    EXPECT_NE(look._font, nullptr);
    EXPECT_EQ(config.GetFileName(), "empty.cfg");
}

TEST(MjClassicConfigTest, ReadsEveryKeyTruncatingNumbers)
{
    ConfigFile::TurnEncryption(false);
    struct Case
    {
        const char* text;
        int maxI;
    };
    // A negative grid size is held to 0 (the grid's own limits are tested with the screen).
    for (const Case& c : {Case{"7.9", 7}, Case{"-2.5", 0}, Case{"12", 12}, Case{"x", 0}}) {
        WriteFile("look.cfg", std::string("[game]\ntype=2\npuzzles=3.7\n"
                                          "[board]\npos=10,20\nmax_k=5\nmax_i=") +
                                  c.text +
                                  "\n[b_menu]\npos=700,5\nimg=images/menu.png\n"
                                  "[tiles]\nw=40\nborder=4\n[shadow]\nw=6\n"
                                  "[popuppoints]\ncol=10,20,30\nwidth=80\njustify=2\ntime=900\n"
                                  "[bg]\nimg2=images/bg2.jpg\n[UndoTiles]\npos=1,2\nspace=50\n");
        MjClassicConfig config("look.cfg");
        EXPECT_EQ(config._maxI, c.maxI) << c.text;
        // type=2 is read as kQuest.
        EXPECT_EQ(config._type, MjGameType::kQuest);
        EXPECT_EQ(config._puzzles, 3);
        EXPECT_EQ(config._boardPos.GetX(), 10);
        EXPECT_EQ(config._boardPos.GetY(), 20);
        EXPECT_EQ(config._maxK, 5);
        EXPECT_EQ(config._menuPos.GetX(), 700);
        EXPECT_EQ(config._menuImg, "images/menu.png");
        EXPECT_EQ(config._bgImg[2], "images/bg2.jpg");
        // Only img2 is given, so it lands in slot 2 and slot 1 keeps the "0" default.
        EXPECT_EQ(config._bgImg[1], "0");
        EXPECT_EQ(config._undoTilesPos.GetY(), 2);
        EXPECT_EQ(config._undoTilesSpace, 50);
        EXPECT_EQ(config._tileW, 40);
        // No h key in [tiles], so the height stays 0.
        EXPECT_EQ(config._tileH, 0);
        EXPECT_EQ(config._tileBorder, 4);
        // The popup's shadow comes from [shadow] w=6, not from a key in [popuppoints].
        EXPECT_EQ(config._popupPoints->_shadow, 6);
        EXPECT_EQ(config._popupPoints->_color.GetG(), 20);
        EXPECT_EQ(config._popupPoints->_width, 80);
        EXPECT_EQ(config._popupPoints->_justify, 2);
        EXPECT_EQ(config._popupPoints->_time, 900);
    }
}
