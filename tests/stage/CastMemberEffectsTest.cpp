/*
 * Tests of CastMember's timed effects (delayed states, the time cue, blinking, fades, scaling and
 * rotation), each driven by calling Animate with a time in milliseconds. A Cast made with null
 * arguments hosts a Sprite that records every DoState call and builds its scaled look with
 * rotozoomSurface from a 20 x 10 surface. A CueRecorder listener collects each cue with the member
 * that sent it. Most tests first Animate at a chosen time, since effects started afterwards count
 * their delays from that time, then step time with RunTo one millisecond at a time so every
 * intermediate step is seen.
 */
#include "SDL_rotozoom.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMember.h"
#include "framework/stage/CueListener.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Keeps cues in the order they arrive; Count tallies one kind of cue, so a test can check both how
// many cues came and which member sent each.
struct CueRecorder : CueListener
{
    void Cue(CastMember* member, int cue, int value) override
    {
        cues.emplace_back(member, cue);
        // Every cue these tests provoke is expected to carry the value 0, so any other value fails
        // the test that caused it.
        EXPECT_EQ(0, value);
    }
    int Count(int cue) const
    {
        int n = 0;
        for (const auto& c : cues) {
            n += c.second == cue ? 1 : 0;
        }
        return n;
    }
    std::vector<std::pair<CastMember*, int>> cues;
};

// A sprite with a size that records its states; its scaled look is a real zoomed surface.
class Sprite : public CastMember
{
public:
    // The size 20 x 10 matches the source surface, so a scale of 2 later reads as a width of 40
    // and a scale of 10 as 200.
    Sprite(Cast* cast, int x, int y) : CastMember(cast, x, y, 1)
    {
        SetDimensions(20, 10);
        _source = SDL_CreateRGBSurface(SDL_SWSURFACE, 20, 10, 32, 0xff0000, 0xff00, 0xff, 0);
    }
    // The sprite owns only its source surface; the scaled surfaces are built through
    // CreateScaledSurface and held by CastMember.
    ~Sprite() override { SDL_FreeSurface(_source); }

    void DoState(int state) override { states.push_back(state); }
    SDL_Surface* CreateScaledSurface(float angle, float zoom, bool smooth) override
    {
        // Counts each build of the scaled look, so a test can see the rotated look rebuilt while a
        // rotation runs.
        ++rebuilds;
        return rotozoomSurface(_source, angle, zoom, smooth ? 1 : 0);
    }
    // The scaled size is read from the last scaled surface built, and is 0 before any exists.
    int GetScaledWidth() override { return _scaledSurface != nullptr ? _scaledSurface->w : 0; }
    int GetScaledHeight() override { return _scaledSurface != nullptr ? _scaledSurface->h : 0; }

    std::vector<int> states;
    int rebuilds = 0;

private:
    SDL_Surface* _source = nullptr;
};

class CastMemberEffectsTest : public ::testing::Test
{
protected:
    // Animates the sprite once per millisecond over (from, to].
    static void RunTo(CastMember& s, unsigned int from, unsigned int to)
    {
        // Starting at from + 1 makes the range half open: RunTo(s, 1, 500) calls Animate(2)
        // through Animate(500), 499 calls, and never repeats a time already animated.
        for (unsigned int t = from + 1; t <= to; ++t) {
            s.Animate(t);
        }
    }

    // Declared before _sprite so the cast exists when the sprite is built with its address, and is
    // destroyed after it.
    Cast _cast{nullptr, nullptr};
    Sprite _sprite{&_cast, 100, 100};
    CueRecorder _listener;
};

// --- timed states ---

TEST_F(CastMemberEffectsTest, DelayedStateIsSetAtOnceAndRunsOnceWhenDue)
{
    // Clearing after the first frame leaves only the states the test itself causes.
    _sprite.Animate(1); // the initial DoState(0)
    _sprite.states.clear();

    // The change is made after Animate(1), so with a 500 ms delay it is due at 501: GetState reads
    // the new state at once, but DoState waits until then.
    _sprite.ChangeState(10004, 500);
    EXPECT_EQ(10004, _sprite.GetState());
    RunTo(_sprite, 1, 500);
    EXPECT_TRUE(_sprite.states.empty());

    _sprite.Animate(501);
    EXPECT_EQ(std::vector<int>{10004}, _sprite.states);
    // Once it has run, nothing is pending any more (next state -1), and the state that ran becomes
    // the previous one.
    EXPECT_EQ(-1, _sprite.GetNextState());
    EXPECT_EQ(10004, _sprite.GetPrevState());
    RunTo(_sprite, 501, 2000);
    EXPECT_EQ(1u, _sprite.states.size());
}

TEST_F(CastMemberEffectsTest, ZeroDelaySetsStateWithoutRunningIt)
{
    _sprite.Animate(1);
    _sprite.states.clear();
    _sprite.ChangeState(7, 0);
    RunTo(_sprite, 1, 1000);
    EXPECT_EQ(7, _sprite.GetState());
    EXPECT_TRUE(_sprite.states.empty());
}

TEST_F(CastMemberEffectsTest, LaterChangeReplacesPendingOne)
{
    _sprite.Animate(1);
    _sprite.states.clear();
    _sprite.ChangeState(5, 100);
    RunTo(_sprite, 1, 50);
    // Made at 50 with 10 ms, this change is due at 60 and replaces state 5 (due at 101), so only 6
    // ever runs.
    _sprite.ChangeState(6, 10);
    RunTo(_sprite, 50, 400);
    EXPECT_EQ(std::vector<int>{6}, _sprite.states);
}

TEST_F(CastMemberEffectsTest, FirstFrameRunsStateZeroOnlyOnStage)
{
    _sprite.Animate(1);
    EXPECT_EQ(std::vector<int>{0}, _sprite.states);

    // With no cast, the first frames run no state at all, not even state 0.
    Sprite offStage(nullptr, 0, 0);
    RunTo(offStage, 0, 100);
    EXPECT_TRUE(offStage.states.empty());
}

TEST_F(CastMemberEffectsTest, ShortFormsOfChangeState)
{
    _sprite.Animate(1);
    _sprite.SetState(3);
    _sprite.ChangeState(); // 4 after 1 ms
    _sprite.Animate(2);
    _sprite.SameState(); // 4 again
    _sprite.Animate(3);
    // State 0 from the first frame, then 4 at 2 ms from ChangeState, then 4 again at 3 ms from
    // SameState.
    EXPECT_EQ((std::vector<int>{0, 4, 4}), _sprite.states);
}

// --- time cue ---

TEST_F(CastMemberEffectsTest, TimeCueFiresOnceWhenItsDelayHasPassed)
{
    _sprite.Animate(10);
    _sprite.SetCueListener(&_listener);
    // Counted from the last Animate at 10, the cue is due at 110, so nothing fires through 109 and
    // exactly one cue fires afterwards.
    _sprite.SetTimeCue(100);
    RunTo(_sprite, 10, 109);
    EXPECT_EQ(0, _listener.Count(CueListener::kTimeCue));
    RunTo(_sprite, 109, 300);
    ASSERT_EQ(1u, _listener.cues.size());
    EXPECT_EQ(&_sprite, _listener.cues[0].first);
    EXPECT_EQ(CueListener::kTimeCue, _listener.cues[0].second);
}

// --- blinking ---

TEST_F(CastMemberEffectsTest, BlinkTwiceFollowsItsTimeline)
{
    _sprite.Animate(1);
    _sprite.SetBlinkRate(100);
    _sprite.Blink(2); // at 1 ms
    // Hidden 2 ms after the call, shown 100 ms later, hidden again after the on time, shown again
    // after the off time, and it ends shown.
    const struct
    {
        unsigned int time;
        bool visible;
    } table[] = {{2, true},    {3, false},   {102, false}, {103, true}, {202, true},
                 {203, false}, {302, false}, {303, true},  {1000, true}};
    unsigned int now = 1;
    for (const auto& row : table) {
        RunTo(_sprite, now, row.time);
        now = row.time;
        EXPECT_EQ(row.visible, _sprite.IsVisible()) << "at " << row.time << " ms";
    }
    // A blink state of 0 marks the run as over.
    EXPECT_EQ(0, _sprite.GetBlinkState());
}

TEST_F(CastMemberEffectsTest, BlinkRunEndsWithCueAndHidesWhenAsked)
{
    _sprite.SetCueListener(&_listener);
    // The blink cue is used up by the first run that ends; the test below checks that a second run
    // sends none.
    _sprite.SetBlinkCue();
    _sprite.HideAfterBlink(true);
    _sprite.Blink(1, 50);
    RunTo(_sprite, 0, 500);
    EXPECT_FALSE(_sprite.IsVisible());
    EXPECT_EQ(1, _listener.Count(CueListener::kBlinkEnded));

    // The cue was used up: a second run says nothing.
    _sprite.Show();
    _sprite.Blink();
    RunTo(_sprite, 500, 1000);
    EXPECT_EQ(1, _listener.Count(CueListener::kBlinkEnded));
}

TEST_F(CastMemberEffectsTest, ListenerMayStartTheNextBlinkRunFromTheCue)
{
    struct Restarter : CueListener
    {
        void Cue(CastMember* member, int cue, int) override
        {
            // Re-arming and blinking again from inside the cue starts a second run; the second cue
            // does not restart, so runs ends at 2 with the sprite shown.
            if (cue == CueListener::kBlinkEnded && ++runs < 2) {
                member->SetBlinkCue();
                member->Blink();
            }
        }
        int runs = 0;
    } restarter;
    _sprite.SetCueListener(&restarter);
    _sprite.SetBlinkCue();
    _sprite.Blink();
    RunTo(_sprite, 0, 1000);
    EXPECT_EQ(2, restarter.runs);
    EXPECT_TRUE(_sprite.IsVisible());
}

TEST_F(CastMemberEffectsTest, StopBlinkingEndsTheRunAtTheNextShow)
{
    _sprite.Blink(10);
    RunTo(_sprite, 0, 50);
    EXPECT_FALSE(_sprite.IsVisible());
    // Stopped while hidden at 50 ms, the run still shows the sprite again and ends.
    _sprite.StopFlashing();
    RunTo(_sprite, 50, 2000);
    EXPECT_TRUE(_sprite.IsVisible());
    EXPECT_EQ(0, _sprite.GetBlinkState());
}

TEST_F(CastMemberEffectsTest, BlinkWithZeroOffTimeStillShowsTheSpriteAgain)
{
    // Even with no off time, the run ends shown and over.
    _sprite.SetBlinkRate(0);
    _sprite.Blink(3);
    RunTo(_sprite, 0, 100);
    EXPECT_TRUE(_sprite.IsVisible());
    EXPECT_EQ(0, _sprite.GetBlinkState());
}

// --- fades ---

TEST_F(CastMemberEffectsTest, FadeInMovesAlphaOverItsTimeAndCuesAtTheTarget)
{
    _sprite.Animate(100);
    _sprite.SetAlpha(0);
    // After 50 of 100 ms the alpha is 255 x 50 / 100 = 127.5, read as 127; the Faded cue comes
    // only when 255 is reached at 200.
    _sprite.FadeIn(255, 100, &_listener);
    EXPECT_TRUE(_sprite.Fading());
    RunTo(_sprite, 100, 150);
    EXPECT_EQ(127, _sprite.GetAlpha());
    EXPECT_EQ(0, _listener.Count(CueListener::kFaded));
    RunTo(_sprite, 150, 200);
    EXPECT_EQ(255, _sprite.GetAlpha());
    EXPECT_FALSE(_sprite.Fading());
    EXPECT_EQ(1, _listener.Count(CueListener::kFaded));
}

TEST_F(CastMemberEffectsTest, FadeInWithNoTimeAndTargetAboveRangeEndsAtFullAlphaInOneMs)
{
    _sprite.SetAlpha(10);
    // The target of 300 is held to 255, and with no time the fade completes on the first Animate.
    _sprite.FadeIn(300, 0, &_listener);
    _sprite.Animate(1);
    EXPECT_EQ(255, _sprite.GetAlpha());
    EXPECT_EQ(1, _listener.Count(CueListener::kFaded));
}

TEST_F(CastMemberEffectsTest, FadeTargetBehindItsDirectionSnapsAndCues)
{
    const struct
    {
        bool in;
        int start;
        int target;
    } table[] = {{true, 200, 100}, {false, 50, 180}};
    unsigned int now = 0;
    for (const auto& row : table) {
        CueRecorder listener;
        _sprite.SetAlpha(row.start);
        if (row.in) {
            _sprite.FadeIn(row.target, 500, &listener);
        } else {
            _sprite.FadeOut(row.target, 500, &listener);
        }
        RunTo(_sprite, now, now + 5);
        now += 5;
        EXPECT_EQ(row.target, _sprite.GetAlpha());
        EXPECT_FALSE(_sprite.Fading());
        EXPECT_EQ(1, listener.Count(CueListener::kFaded));
    }
}

// The frame loop sleeps until a fading sprite says its alpha takes its next step: every such
// time must be a change of the alpha drawn, and no change may come before it (it would show
// late). Spans and times whose shares are not whole in floating point are among them.
TEST_F(CastMemberEffectsTest, EveryAlphaStepOfAFadeFallsExactlyOnItsDueTime)
{
    const struct
    {
        const char* name;
        bool in;
        int start;
        int target;
        unsigned int ms;
    } table[] = {
        {"in over 5 s", true, 0, 255, 5000},
        {"out over 300 ms", false, 255, 0, 300},
        {"several steps a ms", false, 200, 100, 30},
        {"three steps in a second", true, 10, 13, 1000},
        {"in over 7 ms", true, 0, 255, 7},
        {"out, 90 steps in a second", false, 90, 0, 1000},
    };
    // now starts at 1 and the loop animates one millisecond at a time, so each row's fade starts
    // where the previous one stopped.
    unsigned int now = 1;
    _sprite.Animate(now); // its first state
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        _sprite.SetAlpha(row.start);
        if (row.in) {
            _sprite.FadeIn(row.target, row.ms, nullptr);
        } else {
            _sprite.FadeOut(row.target, row.ms, nullptr);
        }
        const unsigned int end = now + row.ms;
        int drawn = _sprite.GetAlpha();
        // MsUntilDue gives the milliseconds from now to the next alpha step; it must point after
        // now and no later than the fade's end.
        unsigned int dueAt = now + _sprite.MsUntilDue(now);
        while (_sprite.Fading()) {
            ASSERT_GT(dueAt, now);
            ASSERT_LE(dueAt, end);
            _sprite.Animate(++now);
            if (now < dueAt) {
                ASSERT_EQ(drawn, _sprite.GetAlpha())
                    << "a step drawn at " << now << ", due at " << dueAt;
                continue;
            }
            ASSERT_NE(drawn, _sprite.GetAlpha()) << "due at " << now << " and unchanged";
            drawn = _sprite.GetAlpha();
            dueAt = now + _sprite.MsUntilDue(now);
        }
        // The last step must land exactly at start plus the fade's time, on its target.
        EXPECT_EQ(end, now);
        EXPECT_EQ(row.target, _sprite.GetAlpha());
    }
}

TEST_F(CastMemberEffectsTest, FadeHideHidesAtTheEndAndIgnoresHiddenSprites)
{
    // Not animated before, so the fade runs from 0 to 100: at 99 the sprite is still shown with
    // some alpha, and at 100 it is hidden at 0.
    _sprite.FadeHide(100, &_listener);
    RunTo(_sprite, 0, 99);
    EXPECT_TRUE(_sprite.IsVisible());
    EXPECT_GT(_sprite.GetAlpha(), 0);
    RunTo(_sprite, 99, 100);
    EXPECT_EQ(0, _sprite.GetAlpha());
    EXPECT_FALSE(_sprite.IsVisible());
    EXPECT_EQ(1, _listener.Count(CueListener::kFaded));

    _sprite.SetAlpha(255);
    // FadeHide on a hidden sprite starts no fade.
    _sprite.FadeHide(100, &_listener);
    EXPECT_FALSE(_sprite.Fading());
}

TEST_F(CastMemberEffectsTest, FadeShowShowsAHiddenSpriteAtAlphaZeroFirst)
{
    _sprite.Hide();
    // A hidden sprite is shown at alpha 0 at once, then fades up to 255 by 100 ms.
    _sprite.FadeShow(255, 100, &_listener);
    EXPECT_TRUE(_sprite.IsVisible());
    EXPECT_EQ(0, _sprite.GetAlpha());
    RunTo(_sprite, 0, 100);
    EXPECT_EQ(255, _sprite.GetAlpha());
    EXPECT_EQ(1, _listener.Count(CueListener::kFaded));
}

TEST_F(CastMemberEffectsTest, AlphaIsLimitedAndNegativeValuesIgnored)
{
    // Values above 255 are held to 255, negative ones leave the alpha as it was, while LimitAlpha
    // turns -1 into 0.
    _sprite.SetAlpha(300);
    EXPECT_EQ(255, _sprite.GetAlpha());
    _sprite.SetAlpha(-5);
    EXPECT_EQ(255, _sprite.GetAlpha());
    EXPECT_EQ(0, _sprite.LimitAlpha(-1));
}

// --- scale and rotation ---

TEST_F(CastMemberEffectsTest, SetScaleClampsAndStoresFullSizeAsJustAboveOne)
{
    // The scale is held to 0.1..10, so 20 becomes 10 and the width 20 x 10 = 200; a scale of
    // exactly 1 is stored as 1.00001.
    _sprite.SetScale(20.0f);
    EXPECT_EQ(10.0f, _sprite.GetScale());
    EXPECT_EQ(200, _sprite.GetScaledWidth());
    _sprite.SetScale(0.01f);
    EXPECT_EQ(0.1f, _sprite.GetScale());
    _sprite.SetScale(1.0f);
    EXPECT_EQ(1.00001f, _sprite.GetScale());
    EXPECT_TRUE(_sprite.ScaleIsFullSize());

    // Without a scaled look the scale falls back to 1.
    CastMember base;
    // A plain CastMember has no scaled look of its own, so its scale stays 1.
    base.SetScale(2.0f);
    EXPECT_EQ(1.0f, base.GetScale());
}

TEST_F(CastMemberEffectsTest, ScaleToReachesItsTargetAndCues)
{
    _sprite.Animate(10);
    // Started at 10, the scale goes from 1 towards 2 over 100 ms, so it is about 1.5 at 60,
    // exactly 2 at 110, and the width is then 20 x 2 = 40.
    _sprite.ScaleTo(2.0f, 100, &_listener);
    RunTo(_sprite, 10, 60);
    EXPECT_NEAR(1.5f, _sprite.GetScale(), 0.01f);
    EXPECT_EQ(0, _listener.Count(CueListener::kScaleEnded));
    RunTo(_sprite, 60, 110);
    EXPECT_EQ(2.0f, _sprite.GetScale());
    EXPECT_FALSE(_sprite.IsScaling());
    EXPECT_EQ(40, _sprite.GetScaledWidth());
    EXPECT_EQ(1, _listener.Count(CueListener::kScaleEnded));

    // Downwards, and to the current scale: the cue comes once the time is up.
    _sprite.ScaleTo(0.5f, 100, &_listener);
    RunTo(_sprite, 110, 210);
    EXPECT_EQ(0.5f, _sprite.GetScale());
    // Scaling to the scale it already has still waits its full time: the cue comes at 310 (210 +
    // 100) and not at 309.
    _sprite.ScaleTo(0.5f, 100, &_listener);
    RunTo(_sprite, 210, 309);
    EXPECT_EQ(2, _listener.Count(CueListener::kScaleEnded));
    _sprite.Animate(310);
    EXPECT_EQ(3, _listener.Count(CueListener::kScaleEnded));
}

TEST_F(CastMemberEffectsTest, ScaleAndRotateOfNoDurationFinishAtOnce)
{
    // With no time, both effects finish on the next Animate; the rotation is stored negated, 45
    // reading as -45.
    _sprite.ScaleTo(3.0f, 0, &_listener);
    _sprite.RotateTo(45.0f, 0, &_listener);
    _sprite.Animate(1);
    EXPECT_EQ(3.0f, _sprite.GetScale());
    EXPECT_EQ(-45.0f, _sprite.GetRotation());
    EXPECT_EQ(1, _listener.Count(CueListener::kScaleEnded));
    EXPECT_EQ(1, _listener.Count(CueListener::kRotationEnded));
}

TEST_F(CastMemberEffectsTest, RotateToTurnsTowardsTheNegatedAngleAndCues)
{
    _sprite.Animate(1000);
    // Over 1000 ms from 1000, halfway at 1500 reads about -45, and at 2000 exactly -90.
    _sprite.RotateTo(90.0f, 1000, &_listener);
    RunTo(_sprite, 1000, 1500);
    EXPECT_NEAR(-45.0f, _sprite.GetRotation(), 0.01f);
    EXPECT_EQ(0, _listener.Count(CueListener::kRotationEnded));
    RunTo(_sprite, 1500, 2000);
    EXPECT_EQ(-90.0f, _sprite.GetRotation());
    EXPECT_FALSE(_sprite.IsRotating());
    EXPECT_EQ(1, _listener.Count(CueListener::kRotationEnded));
    // The rotated look was rebuilt along the way.
    EXPECT_GT(_sprite.rebuilds, 1);
}

TEST_F(CastMemberEffectsTest, HiddenSpriteDoesNotScaleOrRotate)
{
    // While hidden, the scale keeps its value and no cue is sent.
    _sprite.Hide();
    _sprite.ScaleTo(2.0f, 10, &_listener);
    RunTo(_sprite, 0, 100);
    EXPECT_EQ(1.0f, _sprite.GetScale());
    EXPECT_TRUE(_listener.cues.empty());
}

TEST_F(CastMemberEffectsTest, ContinuousRotationWrapsAndStopsAtZeroWhenAsked)
{
    // Every 10 ms the angle grows by 100 degrees and wraps past 360; StopRotating(true) keeps
    // turning until the angle reaches 0.
    _sprite.Rotate(100.0f, 10);
    EXPECT_EQ(10, _sprite.GetRotatingMills());
    EXPECT_EQ(100.0f, _sprite.GetRotatingIncrement());
    RunTo(_sprite, 0, 40); // four steps: 100, 200, 300, 400 - 360
    EXPECT_EQ(40.0f, _sprite.GetRotation());

    _sprite.StopRotating(true);
    RunTo(_sprite, 40, 1000);
    EXPECT_EQ(0.0f, _sprite.GetRotation());
    EXPECT_FALSE(_sprite.IsRotating());

    _sprite.Rotate(500.0f, 10); // clamped to one turn per step
    EXPECT_EQ(360.0f, _sprite.GetRotatingIncrement());
    // StopRotating(false) stops the rotation at once, with no turning back to 0 first.
    _sprite.StopRotating(false);
    EXPECT_FALSE(_sprite.IsRotating());
}

} // namespace
