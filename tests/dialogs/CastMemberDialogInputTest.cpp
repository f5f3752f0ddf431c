/*
 * Tests how a shown CastMemberDialog handles input: clicks on buttons, check boxes, radios,
 * sliders and a list box; the Enter and Escape keys; text typing; presses outside; fades; dragging
 * the dialog; time limits; and detaching. The DialogFixture supplies NewDialog, BuildFullDialog,
 * the clock with RunTo and FrameAt, and Press, Release, Click and Key, which go through the cast
 * the way the stage delivers events. Each test asserts on the shared log of "own" and "user"
 * lines. Show with mode 1 adds buttons with ids 1 and 2, whose clicks confirm and cancel. The
 * order most tests keep is build, Show, input, then a short RunTo so the detach happens on a later
 * frame.
 */
#include "SDL.h"
#include "framework/core/Rectangle.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/stage/Cast.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dialogtest;

namespace {

class CastMemberDialogInputTest : public DialogFixture
{
protected:
    // A text line and the two standard buttons, shown and past the stage's press guard.
    LogDialog* ShowSimple(int buttonsMode)
    {
        LogDialog* dialog = NewDialog();
        dialog->AddText("Really?", 10, 10, 0, kText, font.get());
        dialog->Show(buttonsMode, 0, -1, -1, false);
        RunTo(cast->GetDialogAttachTime() + 400);
        return dialog;
    }

    void ClickItem(CastMemberDialog* dialog, DialogItem* item)
    {
        // Clicks through the cast at the item's centre in screen coordinates, not through the
        // dialog's own handler.
        Click(CenterX(dialog, item), CenterY(dialog, item));
    }

    // Closes a dialog that a case left up, so the next one can be shown.
    void CloseIfUp(CastMemberDialog* dialog)
    {
        // Only a dialog still on the cast is closed. The RunTo lets the stage finish the detach
        // before the next case shows another dialog.
        if (cast->GetDialog() == dialog) {
            dialog->SetScale(1.0f);
            dialog->DetachDialog();
            RunTo(clock.Now() + 20);
        }
    }
};

// Ticks the box and the second radio, then confirms with OK. Each item reports only when OK is
// clicked: box 10 on, radio group 20 with value 1 off and value 2 on, then the click. The detach
// follows on the next frame.
TEST_F(CastMemberDialogInputTest, OkReportsEveryBoxThenTheClickThenTheDetach)
{
    LogDialog* dialog = NewDialog();
    const FullDialog d = BuildFullDialog(dialog);
    dialog->Show(1, 0, -1, -1, false);
    ClickItem(dialog, d.checkBox);
    ClickItem(dialog, d.radio2);
    ASSERT_TRUE(d.checkBox->GetChecked());
    ASSERT_TRUE(d.radio2->GetChecked());
    ASSERT_FALSE(d.radio1->GetChecked());
    ASSERT_TRUE(log.empty()) << "no immediate action asked for";

    ClickItem(dialog, dialog->GetItemByID(1));
    const Log atClick = {"own set 5 10 0 1",  "user set 5 10 0 1", "own set 5 20 1 0",
                         "user set 5 20 1 0", "own set 5 20 2 1",  "user set 5 20 2 1",
                         "own clicked 5 1 0", "user clicked 5 1 0"};
    EXPECT_EQ(log, atClick);
    EXPECT_TRUE(dialog->IsClosing());

    RunTo(clock.Now() + 20);
    Log all = atClick;
    all.push_back("own detached 5");
    all.push_back("user detached 5");
    EXPECT_EQ(log, all);
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_FALSE(dialog->IsShown());
    // The listener is dropped on detach, which is why the tests call SetListener again before
    // every new Show.
    EXPECT_EQ(dialog->GetListener(), nullptr);
    EXPECT_TRUE(d.checkBox->GetSavedChecked());
    EXPECT_TRUE(d.radio2->GetSavedChecked());
}

TEST_F(CastMemberDialogInputTest, CancelRestoresTheCommittedStates)
{
    LogDialog* dialog = NewDialog();
    const FullDialog d = BuildFullDialog(dialog);
    dialog->Show(1, 0, -1, -1, false);
    ClickItem(dialog, d.checkBox);
    ClickItem(dialog, d.radio2);
    ClickItem(dialog, dialog->GetItemByID(2));
    EXPECT_FALSE(d.checkBox->GetChecked());
    EXPECT_TRUE(d.radio1->GetChecked());
    EXPECT_FALSE(d.radio2->GetChecked());
    RunTo(clock.Now() + 20);
    EXPECT_EQ(
        log, (Log{"own clicked 5 2 0", "user clicked 5 2 0", "own detached 5", "user detached 5"}));

    // Committed by OK, changed again, cancelled: back to what OK committed.
    dialog->SetListener(&user);
    dialog->Show(1, 0, -1, -1, false);
    ClickItem(dialog, d.checkBox);
    ClickItem(dialog, d.radio2);
    ClickItem(dialog, dialog->GetItemByID(1));
    RunTo(clock.Now() + 20);
    dialog->Show(1, 0, -1, -1, false);
    ClickItem(dialog, d.checkBox);
    ClickItem(dialog, d.radio1);
    ClickItem(dialog, dialog->GetItemByID(2));
    EXPECT_TRUE(d.checkBox->GetChecked());
    EXPECT_FALSE(d.radio1->GetChecked());
    EXPECT_TRUE(d.radio2->GetChecked());
}

// One key press on a dialog whose refusal, key bindings, scale and rotation are set per case.
struct KeyCase
{
    const char* what;
    bool validates;
    // An id of 0 leaves the key without an item; the escapeId field follows the same rule.
    int enterId; // 0: no Enter item
    int escapeId;
    SDLKey key;
    float scale;
    float rotation;
    bool closes;
    Log reports;
};

TEST_F(CastMemberDialogInputTest, EnterAndEscapeCloseAsTheirRulesSay)
{
    // Enter on OK validates first and commits the box, while Escape on OK closes even when
    // refused. Enter on a check box, on a scaled dialog, or Escape on a rotated one does nothing.
    // For a key, the "own" line carries 0 and the "user" line carries 1.
    const KeyCase cases[] = {
        {"Enter on OK",
         true,
         1,
         0,
         SDLK_RETURN,
         1.0f,
         0.0f,
         true,
         {"own set 5 10 0 0", "user set 5 10 0 0", "own clicked 5 1 0", "user clicked 5 1 1"}},
        {"Enter on OK, refused", false, 1, 0, SDLK_RETURN, 1.0f, 0.0f, false, {}},
        {"Escape on OK, refused",
         false,
         0,
         1,
         SDLK_ESCAPE,
         1.0f,
         0.0f,
         true,
         {"own clicked 5 1 0", "user clicked 5 1 1"}},
        {"Escape on Cancel",
         true,
         0,
         2,
         SDLK_ESCAPE,
         1.0f,
         0.0f,
         true,
         {"own clicked 5 2 0", "user clicked 5 2 1"}},
        {"Enter on a check box", true, kCheckId, 0, SDLK_RETURN, 1.0f, 0.0f, false, {}},
        {"Enter while scaled", true, 1, 0, SDLK_RETURN, 0.5f, 0.0f, false, {}},
        {"Escape while rotated", true, 0, 2, SDLK_ESCAPE, 1.0f, 30.0f, false, {}},
        // A dialog of two answers binds Return to its confirming one, Escape to its cancelling.
        {"Enter with nothing bound",
         true,
         0,
         0,
         SDLK_RETURN,
         1.0f,
         0.0f,
         true,
         {"own set 5 10 0 0", "user set 5 10 0 0", "own clicked 5 1 0", "user clicked 5 1 1"}},
        {"Escape with nothing bound",
         true,
         0,
         0,
         SDLK_ESCAPE,
         1.0f,
         0.0f,
         true,
         {"own clicked 5 2 0", "user clicked 5 2 1"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogDialog* dialog = NewDialog();
        dialog->AddCheckBox("Sound", 10, 30, kCheckId, false, 8, false, boxImage.get());
        dialog->Show(1, 0, -1, -1, false);
        dialog->validates = c.validates;
        // Set after Show, because Show binds the keys itself, as the "nothing bound" cases show by
        // still closing.
        dialog->SetEnterKeyItem(c.enterId != 0 ? dialog->GetItemByID(c.enterId) : nullptr);
        dialog->SetEscKeyItem(c.escapeId != 0 ? dialog->GetItemByID(c.escapeId) : nullptr);
        if (c.scale != 1.0f) {
            dialog->SetScale(c.scale);
        }
        dialog->SetRotation(c.rotation);
        log.clear();

        // Key returns true in every case, even when nothing follows from the key.
        EXPECT_TRUE(Key(c.key, static_cast<unsigned short>(c.key))) << "always taken";
        EXPECT_EQ(log, c.reports);
        RunTo(clock.Now() + 20);
        EXPECT_EQ(cast->GetDialog() == nullptr, c.closes);
        // Rotation is put back before CloseIfUp detaches the dialog.
        dialog->SetRotation(0.0f);
        CloseIfUp(dialog);
    }
}

TEST_F(CastMemberDialogInputTest, TextInputTakesPrintableKeysOnly)
{
    LogDialog* dialog = NewDialog();
    const FullDialog d = BuildFullDialog(dialog);
    dialog->Show(1, 0, -1, -1, false);
    dialog->SetEnterKeyItem(dialog->GetItemByID(1));

    // The full dialog's input starts as "Ann", so these two keys give "Annb.".
    EXPECT_TRUE(Key(SDLK_b, 'b'));
    EXPECT_TRUE(Key(SDLK_PERIOD, '.'));
    EXPECT_EQ(d.input->GetText(), "Annb.");
    EXPECT_FALSE(Key(SDLK_F1, 0)) << "not a character";
    EXPECT_TRUE(Key(SDLK_BACKSPACE, 8));
    EXPECT_EQ(d.input->GetText(), "Annb");
    // Return is not typed: it confirms the dialog.
    EXPECT_TRUE(Key(SDLK_RETURN, 13));
    EXPECT_EQ(d.input->GetText(), "Annb");
    EXPECT_TRUE(dialog->IsClosing());
    RunTo(clock.Now() + 20);
    EXPECT_EQ(cast->GetDialog(), nullptr);
}

TEST_F(CastMemberDialogInputTest, TextInputKeepsItsLimitAndEmptyBackspaceIsHandled)
{
    LogDialog* dialog = NewDialog();
    const FullDialog d = BuildFullDialog(dialog);
    dialog->Show(1, 0, -1, -1, false);
    // Ten letters are typed on "Ann", but the input holds 10 characters, so only "bcdefgh" fit and
    // "ijk" are dropped.
    for (const char c : std::string("bcdefghijk")) {
        EXPECT_TRUE(Key(static_cast<SDLKey>(c), static_cast<unsigned short>(c)));
    }
    EXPECT_EQ(d.input->GetText(), "Annbcdefgh") << "10 characters at most";
    // Ten characters plus two more: the last two Backspaces land on an empty input and are still
    // taken.
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(Key(SDLK_BACKSPACE, 8));
    }
    EXPECT_EQ(d.input->GetText(), "");
    EXPECT_TRUE(Key(SDLK_LEFT, 0)) << "erases too, and is handled when empty";

    // Escape is not typed either: it closes through the Escape item.
    dialog->SetEscKeyItem(dialog->GetItemByID(2));
    EXPECT_TRUE(Key(SDLK_ESCAPE, 27));
    EXPECT_EQ(d.input->GetText(), "");
    RunTo(clock.Now() + 20);
    EXPECT_EQ(cast->GetDialog(), nullptr);
}

// A text input whose text holds letters of two, three and four bytes (a name a description or a
// file gives it) edits whole letters: Backspace takes the last letter, all of its bytes; a text
// wider than its box loses whole letters from its end; and its limit counts letters, not bytes.
TEST_F(CastMemberDialogInputTest, TextInputEditsWholeLettersOfEveryLength)
{
    struct Case
    {
        const char* name;
        std::string letter;
    };
    // Letters wider than their first byte read as Latin-1, so that a cut between bytes would
    // leave a part of one that fits. SDL_ttf measures a letter past U+FFFF as the one of its low
    // 16 bits: U+12A0C as U+2A0C.
    const Case cases[] = {
        {"two bytes", "\xD0\xA9"},          // U+0429
        {"three bytes", "\xE2\xA8\x8C"},    // U+2A0C
        {"four bytes", "\xF0\x92\xA8\x8C"}, // U+12A0C
    };
    // The box of the full dialog's input, less the room kept right of its text.
    constexpr int kBoxRoom = 160 - 26;
    constexpr int kLimit = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogDialog* dialog = NewDialog();
        const FullDialog d = BuildFullDialog(dialog);
        dialog->Show(1, 0, -1, -1, false);
        ASSERT_EQ(d.input->GetMaxChars(), kLimit);

        // Two multi-byte letters after "An"; each Backspace removes all the bytes of one letter.
        d.input->SetText("An" + c.letter + c.letter);
        EXPECT_TRUE(Key(SDLK_BACKSPACE, 8));
        EXPECT_EQ(d.input->GetText(), "An" + c.letter);
        EXPECT_TRUE(Key(SDLK_BACKSPACE, 8));
        EXPECT_EQ(d.input->GetText(), "An");

        // Three letters of many bytes, then as many typed as the limit leaves: ten letters.
        d.input->SetText(c.letter + c.letter + c.letter);
        for (int i = 0; i < kLimit; ++i) {
            EXPECT_TRUE(Key(SDLK_i, 'i'));
        }
        EXPECT_EQ(d.input->GetText(), c.letter + c.letter + c.letter + std::string(7, 'i'));

        // Far wider than the box: cut at its end between letters, to the most that fit.
        std::string wide;
        for (int i = 0; i < 60; ++i) {
            wide += c.letter;
        }
        d.input->SetText(wide);
        // The kept text must be whole letters, a prefix of the wide text, no wider than 134
        // pixels, with one more letter too wide.
        const std::string kept = d.input->GetText();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.size() % c.letter.size(), 0u) << "a letter split";
        EXPECT_EQ(wide.compare(0, kept.size(), kept), 0);
        EXPECT_LE(font->TextDim(kept).GetW(), kBoxRoom);
        EXPECT_GT(font->TextDim(kept + c.letter).GetW(), kBoxRoom);
        EXPECT_TRUE(Key(SDLK_BACKSPACE, 8));
        EXPECT_EQ(d.input->GetText(), kept.substr(0, kept.size() - c.letter.size()));

        // The letter just past the box, where its first byte alone (read as Latin-1) would
        // still fit: the whole letter goes.
        std::string narrow;
        // Grows a run of 'i' until adding the letter would pass 134 pixels, so the letter is
        // exactly the first one that does not fit.
        while (font->TextDim(narrow + c.letter).GetW() <= kBoxRoom) {
            narrow += 'i';
        }
        ASSERT_LE(font->TextDim(narrow + c.letter.substr(0, 1)).GetW(), kBoxRoom)
            << "the letter's first byte is no narrower than it";
        d.input->SetText(narrow + c.letter);
        EXPECT_EQ(d.input->GetText(), narrow);

        dialog->DetachDialog();
        RunTo(clock.Now() + 20);
    }
}

TEST_F(CastMemberDialogInputTest, KeysGoOnlyToTheCurrentDialog)
{
    LogDialog* below = NewDialog();
    const FullDialog d = BuildFullDialog(below);
    // The last argument of the second Show puts that dialog on top with priority -1 and makes it
    // the current dialog.
    below->Show(0, 0, -1, -1, false);
    LogDialog* above = NewDialog();
    above->AddText("On top", 10, 10, 0, kText, font.get());
    above->Show(0, 0, -1, -1, true);
    ASSERT_EQ(cast->GetDialog(), above);
    EXPECT_EQ(above->GetPriority(), -1);

    // Called straight on the dialog below, which is not current, the key is refused. Through the
    // stage it reaches the dialog on top, so the input below keeps "Ann".
    EXPECT_FALSE(below->KeyDown(SDLK_x, KMOD_NONE, 'x', true));
    Key(SDLK_x, 'x');
    EXPECT_EQ(d.input->GetText(), "Ann");
}

TEST_F(CastMemberDialogInputTest, PressOutsideFlashesOnce)
{
    LogDialog* dialog = ShowSimple(1);
    // State 1 is the plain shown state; a press outside at (2, 2) switches to 11 while the dialog
    // flashes.
    ASSERT_EQ(dialog->GetState(), 1);
    Press(2, 2);
    Release(2, 2);
    EXPECT_EQ(dialog->GetState(), 11);

    const unsigned int start = clock.Now();
    int lowest = 255;
    bool pressedAgain = false;
    // Over 400 ms in 10 ms frames, the alpha dips to 255 - 64 = 191 and comes back. A second press
    // at 150 ms must leave the state untouched.
    while (clock.Now() < start + 400) {
        FrameAt(clock.Now() + 10);
        lowest = std::min(lowest, dialog->GetAlpha());
        if (!pressedAgain && clock.Now() >= start + 150) {
            const int state = dialog->GetState();
            Press(2, 2);
            Release(2, 2);
            EXPECT_EQ(dialog->GetState(), state) << "a flash under way is not restarted";
            pressedAgain = true;
        }
    }
    EXPECT_EQ(lowest, 255 - 64);
    EXPECT_EQ(dialog->GetAlpha(), 255);
    EXPECT_EQ(dialog->GetState(), 1);
    EXPECT_EQ(cast->GetDialog(), dialog);
    EXPECT_TRUE(log.empty());
}

TEST_F(CastMemberDialogInputTest, PressOutsideClosesThroughEscapeWhenAskedTo)
{
    LogDialog* dialog = NewDialog();
    dialog->AddText("Bye", 10, 10, 0, kText, font.get());
    // With this set, a press outside works like Escape. Show mode 2 gives a single button, id 1,
    // which receives the click.
    dialog->DisposeOnMouseDownOutside();
    dialog->Show(2, 0, -1, -1, false);
    Press(2, 2);
    EXPECT_EQ(log, (Log{"own clicked 5 1 0", "user clicked 5 1 1"}));
    RunTo(clock.Now() + 20);
    EXPECT_EQ(cast->GetDialog(), nullptr);
}

TEST_F(CastMemberDialogInputTest, DialogWithoutColourKeyTakesPressesAnywhereInside)
{
    LogDialog* dialog = NewDialog();
    // Without a back image the canvas has no colour key, so no inside pixel counts as outside.
    dialog->SetBackImage(nullptr); // a black canvas: black is no transparent colour
    dialog->AddText("Dark", 10, 10, 0, kText, font.get());
    dialog->Show(1, 0, -1, -1, false);
    Press(dialog->GetX() + 30, dialog->GetY() + dialog->GetH() / 2);
    EXPECT_NE(dialog->GetState(), 11) << "a press inside is no press outside";
    Release(dialog->GetX() + 30, dialog->GetY() + dialog->GetH() / 2);
}

TEST_F(CastMemberDialogInputTest, FadingInRefusesPressesUntilTheFadeEnds)
{
    struct FadeCase
    {
        int target;
        unsigned int endsAfter;
    };
    // A fade to 255 runs for about 1000 ms, and a click 20 ms after showing is refused. A fade to
    // 0 ends at once, so the second case skips that refused click.
    for (const FadeCase& c : {FadeCase{255, 1000}, FadeCase{0, 20}}) {
        SCOPED_TRACE(c.target);
        LogDialog* dialog = NewDialog();
        const FullDialog d = BuildFullDialog(dialog);
        dialog->InitFade(1000, 1, c.target);
        dialog->Show(1, 0, -1, -1, false);
        const unsigned int shown = clock.Now();
        RunTo(shown + 20);
        if (c.endsAfter > 20) {
            Click(CenterX(dialog, d.checkBox), CenterY(dialog, d.checkBox));
            EXPECT_FALSE(d.checkBox->GetChecked()) << "still fading in";
        }
        // Moves past the fade's end plus a frame of margin; std::max keeps the clock from going
        // back.
        RunTo(std::max(clock.Now(), shown + c.endsAfter + 20));
        // A fade towards an alpha already reached ends at once: presses are not refused for ever.
        Click(CenterX(dialog, d.checkBox), CenterY(dialog, d.checkBox));
        EXPECT_TRUE(d.checkBox->GetChecked());
        CloseIfUp(dialog);
    }
}

TEST_F(CastMemberDialogInputTest, ButtonReleasedOutsideReportsNothing)
{
    LogDialog* dialog = ShowSimple(1);
    DialogItem* ok = dialog->GetItemByID(1);
    const int x = CenterX(dialog, ok);
    const int y = CenterY(dialog, ok);

    Press(x, y);
    EXPECT_EQ(dialog->GetPressedItem(), ok);
    EXPECT_TRUE(ok->GetChecked()) << "held look";
    // Dragging 100 pixels above the button drops its held look; releasing there reports nothing
    // and keeps the dialog up.
    cast->MouseDrag(x, y - 100);
    EXPECT_FALSE(ok->GetChecked());
    Release(x, y - 100);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dialog->GetPressedItem(), nullptr);
    EXPECT_EQ(cast->GetDialog(), dialog);

    // Slid back inside before the release: the click counts.
    Press(x, y);
    cast->MouseDrag(x, y - 100);
    cast->MouseDrag(x, y);
    EXPECT_TRUE(ok->GetChecked());
    Release(x, y);
    EXPECT_EQ(log, (Log{"own clicked 5 1 0", "user clicked 5 1 0"}));
}

TEST_F(CastMemberDialogInputTest, RefusedCloseReportsTheMouseButtonAndStaysUp)
{
    LogDialog* dialog = ShowSimple(1);
    // A refusal reports the click with mouse button 1, unlike an accepted click, and the held look
    // is cleared.
    dialog->validates = false;
    DialogItem* ok = dialog->GetItemByID(1);
    ClickItem(dialog, ok);
    EXPECT_EQ(log, (Log{"own clicked 5 1 1", "user clicked 5 1 1"}));
    EXPECT_FALSE(ok->GetChecked()) << "no held look left behind";
    RunTo(clock.Now() + 20);
    EXPECT_EQ(cast->GetDialog(), dialog);
}

TEST_F(CastMemberDialogInputTest, ClickableTextReportsTheButtonAndKeepsANestedDialogInFront)
{
    ShowSimple(0);
    // Id 6, so this dialog's reports are told apart from the one below, which has id 5.
    dialogs.push_back(std::make_unique<LogDialog>(cast, 6, &user, &log));
    LogDialog* above = dialogs.back().get();
    above->InitTextFont(font.get(), kText, 0, Color(0, 0, 0));
    DialogItem* more = above->AddClickableText("More", 20, 20, kText, font.get(), 77);
    ASSERT_NE(more, nullptr);
    above->Show(0, 0, -1, -1, true);
    ASSERT_EQ(above->GetPriority(), -1);

    // The centre of the text "More" drawn at (20, 20) inside the dialog.
    const int x = above->GetX() + 20 + font->TextDim("More").GetW() / 2;
    const int y = above->GetY() + 20 + font->TextDim("More").GetH() / 2;
    Click(x, y);
    EXPECT_EQ(log, (Log{"own clicked 6 77 1", "user clicked 6 77 1"}));
    RunTo(clock.Now() + 20);
    EXPECT_EQ(cast->GetDialog(), above);
    // The dialog on top stays current and keeps priority -1 after its text was clicked.
    EXPECT_EQ(above->GetPriority(), -1);
}

TEST_F(CastMemberDialogInputTest, SliderReportsItsValueWhileDragged)
{
    LogDialog* dialog = NewDialog();
    const FullDialog d = BuildFullDialog(dialog);
    dialog->Show(1, 0, -1, -1, false);
    const int left = dialog->GetX() + d.slider->GetX();
    const int y = CenterY(dialog, d.slider);

    // Each change of value reports "set 5 50 value 0": 0 on the press, 50 at left + 55, and 100
    // when clamped at left + 400.
    Press(left + 5, y); // the knob's centre at the start of the track
    EXPECT_EQ(d.slider->GetSliderValue(), 0);
    cast->MouseDrag(left + 55, y);
    cast->MouseDrag(left + 400, y);
    Release(left + 400, y);
    EXPECT_EQ(d.slider->GetSliderValue(), 100);
    EXPECT_EQ(log, (Log{"own set 5 50 0 0", "user set 5 50 0 0", "own set 5 50 50 0",
                        "user set 5 50 50 0", "own set 5 50 100 0", "user set 5 50 100 0"}));
    RunTo(clock.Now() + 20);
    EXPECT_EQ(cast->GetDialog(), dialog);
}

// A release with no drag to where it happens (the main loop hands a batch's last motion over
// after its button events) still leaves the knob where the button was let go.
TEST_F(CastMemberDialogInputTest, SliderStopsWhereTheButtonIsLetGo)
{
    LogDialog* dialog = NewDialog();
    const FullDialog d = BuildFullDialog(dialog);
    dialog->Show(1, 0, -1, -1, false);
    const int left = dialog->GetX() + d.slider->GetX();
    const int y = CenterY(dialog, d.slider);
    struct Case
    {
        const char* what;
        int pressDx, releaseDx, value;
    };
    // Released without a drag: 400 pixels right clamps to 100, 100 pixels left of the track clamps
    // to 0, and left + 55 is the knob's centre at 50.
    const Case cases[] = {{"let go past the right end", 55, 400, 100},
                          {"let go left of the track", 105, -100, 0},
                          {"let go half way", 5, 55, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(left + c.pressDx, y);
        log.clear();
        Release(left + c.releaseDx, y);
        EXPECT_EQ(d.slider->GetSliderValue(), c.value);
        const std::string set = "set 5 50 " + std::to_string(c.value) + " 0";
        EXPECT_EQ(log, (Log{"own " + set, "user " + set}));
        // Pressed no longer: a later drag moves nothing.
        cast->MouseDrag(left + 30, y);
        EXPECT_EQ(d.slider->GetSliderValue(), c.value);
        RunTo(clock.Now() + 20);
    }
}

// A track that is see-through beside its groove (two keyed rows above and below) and a knob
// taller than the track, centred across it, as the options dialog has them: where the knob stood,
// a moved knob leaves the dialog exactly as a fresh painting shows it.
TEST_F(CastMemberDialogInputTest, MovedKnobLeavesNoCopyBesideTheGroove)
{
    // The track has 2 key-coloured rows above and below a 10-row groove, under a knob 18 pixels
    // tall.
    constexpr int kTrackW = 110, kTrackH = 14, kMargin = 2, kKnobW = 10, kKnobH = 18;
    auto* trackCanvas = new Canvas(kTrackW, kTrackH, nullptr);
    trackCanvas->Clear(kKey);
    Rectangle groove(0, kMargin, kTrackW, kTrackH - 2 * kMargin);
    trackCanvas->FillRect(groove, Color(100, 100, 100));
    Rectangle whole(0, 0, kTrackW, kTrackH);
    Image groovedTrack(trackCanvas, whole);
    groovedTrack.UseTransparency(true, false);
    const Color knobColours[] = {Color(255, 255, 255)};
    std::unique_ptr<Image> knob = Strip(1, kKnobW, kKnobH, knobColours);

    LogDialog* dialog = NewDialog();
    DialogItem* slider =
        dialog->AddSlider(&groovedTrack, &groovedTrack, knob.get(), 50, true, 0, 40, 40, kSliderId);
    // -(18 - 14) / 2 = -2, so the knob reaches 2 rows above and 2 rows below the track.
    slider->SetIndent(-(kKnobH - kTrackH) / 2);
    dialog->Show(1, 0, -1, -1, false);
    RunTo(cast->GetDialogAttachTime() + 400);
    const int left = dialog->GetX() + slider->GetX();
    const int top = dialog->GetY() + slider->GetY();
    // The knob's left edge at 50: half the travel of 100 pixels.
    const int knobX = left + 50;
    ASSERT_TRUE(SameRgb(ScreenPixel(knobX + 4, top), Color(255, 255, 255)))
        << "the knob covers the see-through rows";

    // Drags the knob from value 50 to 0 and records the pixels where it stood, across the track's
    // full height.
    Press(left + 50 + kKnobW / 2, top + kTrackH / 2);
    cast->MouseDrag(left + kKnobW / 2, top + kTrackH / 2);
    Release(left + kKnobW / 2, top + kTrackH / 2);
    RunTo(clock.Now() + 30);
    ASSERT_EQ(slider->GetSliderValue(), 0);
    std::vector<Color> moved;
    for (int y = top; y < top + kTrackH; ++y) {
        for (int x = knobX; x < knobX + kKnobW; ++x) {
            moved.push_back(ScreenPixel(x, y));
        }
    }

    // A full repaint must paint the same pixels, so any stale knob copy in the see-through rows
    // shows up as a mismatch.
    dialog->RepaintAll(nullptr);
    RunTo(clock.Now() + 30);
    size_t n = 0;
    for (int y = top; y < top + kTrackH; ++y) {
        for (int x = knobX; x < knobX + kKnobW; ++x, ++n) {
            EXPECT_TRUE(SameRgb(moved[n], ScreenPixel(x, y)))
                << "at " << x - left << "," << y - top << " of the track";
        }
    }
    // The top row where the knob stood is see-through again and shows the dialog's background.
    EXPECT_TRUE(SameRgb(ScreenPixel(knobX + 4, top), kBack));
}

TEST_F(CastMemberDialogInputTest, ListBoxClickSelectsTheLineUnderTheMouseBeforeAnyPaint)
{
    LogDialog* dialog = NewDialog();
    const FullDialog d = BuildFullDialog(dialog);
    dialog->Show(1, 0, -1, -1, false);
    // Straight after Show: nothing has measured the list box's lines yet.
    const int lineHeight = font->TextDim("W").GetH();
    const int x = dialog->GetX() + d.listBox->GetX() + 20;
    // The middle of the second line, one line height of "W" down, so index 1 is expected.
    const int y = dialog->GetY() + d.listBox->GetY() + lineHeight + lineHeight / 2;
    // Called on the dialog straight after Show, with no frame run in between.
    EXPECT_TRUE(dialog->MouseDown(x, y, 1));
    dialog->MouseUp(x, y, 1);
    EXPECT_EQ(d.listBox->GetListBoxIndex(), 1);
}

TEST_F(CastMemberDialogInputTest, ClosingDialogIgnoresFadesUntilItHasFadedOut)
{
    LogDialog* dialog = NewDialog();
    dialog->AddText("Going", 10, 10, 0, kText, font.get());
    // The closing fade must finish before detaching: at 150 ms the alpha is between 0 and 255, and
    // by 320 ms the dialog is gone.
    dialog->InitFade(0, 300, 255);
    dialog->Show(1, 0, -1, -1, false);
    ClickItem(dialog, dialog->GetItemByID(1));
    ASSERT_TRUE(dialog->IsClosing());

    // These fade requests come while the dialog is closing and must not change its fade out.
    dialog->FadeIn(255, 10, nullptr);
    dialog->FadeShow(255, 10, nullptr);
    dialog->FadeOut(200, 10, nullptr);
    dialog->FadeHide(10, nullptr);
    RunTo(clock.Now() + 150);
    EXPECT_GT(dialog->GetAlpha(), 0);
    EXPECT_LT(dialog->GetAlpha(), 255);
    EXPECT_EQ(cast->GetDialog(), dialog) << "still fading out";
    RunTo(clock.Now() + 170);
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_EQ(log.back(), "user detached 5");

    // The next showing fades out again: only that closing's copy of the time was used up.
    dialog->SetListener(&user);
    // Shown again, the dialog fades out again over the same time as before.
    dialog->Show(1, 0, -1, -1, false);
    ClickItem(dialog, dialog->GetItemByID(1));
    RunTo(clock.Now() + 150);
    EXPECT_EQ(cast->GetDialog(), dialog);
    RunTo(clock.Now() + 170);
    EXPECT_EQ(cast->GetDialog(), nullptr);
}

TEST_F(CastMemberDialogInputTest, DraggedOffTheScreenComesBackAndKeepsItsPriority)
{
    LogDialog* dialog = ShowSimple(1);
    const int x = dialog->GetX() + 5;
    const int y = dialog->GetY() + 5;
    // A press on a spot of the dialog with no item starts a drag of the dialog itself.
    Press(x, y);
    ASSERT_EQ(cast->GetDragObj(), dialog);
    // The press was 5 pixels inside, so dragging to (2, 2) places the dialog at 2 - 5 = -3.
    cast->MouseDrag(2, 2);
    EXPECT_EQ(dialog->GetX(), -3);
    // On release a dialog off the screen is set to 0 at once, not moved there over frames, and its
    // priority stays 1.
    Release(2, 2);
    EXPECT_EQ(dialog->GetX(), 0);
    EXPECT_EQ(dialog->GetY(), 0);
    EXPECT_EQ(dialog->GetPriority(), 1);
    RunTo(clock.Now() + 100);
    EXPECT_EQ(dialog->GetX(), 0) << "no glide back";

    Press(dialog->GetX() + 5, dialog->GetY() + 5);
    // Dragged to (200, 150) from the same 5-pixel offset, the dialog lands at x 195.
    cast->MouseDrag(200, 150);
    Release(200, 150);
    EXPECT_EQ(dialog->GetX(), 195);
    EXPECT_EQ(dialog->GetPriority(), 1);
}

struct TimeCase
{
    int limit;
    // Measured from the first frame after Show, not from Show itself.
    unsigned int firesAt; // after the first frame
};

TEST_F(CastMemberDialogInputTest, TimeLimitFiresWhenTheScriptFirstFindsIt)
{
    // Limits of 500 and 1000 both fire at 1001 ms, while 3000 fires at exactly 3000 ms.
    const TimeCase cases[] = {{500, 1001}, {1000, 1001}, {3000, 3000}};
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.limit);
        LogDialog* dialog = NewDialog();
        dialog->AddText("Hurry", 10, 10, 0, kText, font.get());
        dialog->Show(0, c.limit, -1, -1, false);
        FrameAt(clock.Now() + 10);
        const unsigned int first = clock.Now();
        ASSERT_EQ(dialog->GetState(), 1);
        log.clear();

        // Nothing is reported one millisecond before the firing time, and the report comes on the
        // frame at that time.
        RunTo(first + c.firesAt - 1);
        EXPECT_TRUE(log.empty());
        FrameAt(first + c.firesAt);
        EXPECT_EQ(log, (Log{"own timesup 5", "user timesup 5"}));
        RunTo(clock.Now() + 20);
        EXPECT_EQ(cast->GetDialog(), nullptr);
    }
}

TEST_F(CastMemberDialogInputTest, NoTimeLimitNeverTimesOutAndAShownAgainDialogTimesOutAgain)
{
    LogDialog* dialog = NewDialog();
    dialog->AddText("Wait", 10, 10, 0, kText, font.get());
    dialog->Show(1, 0, -1, -1, false);
    // With a limit of 0, 5000 ms pass without a report.
    RunTo(clock.Now() + 5000);
    EXPECT_TRUE(log.empty());
    ClickItem(dialog, dialog->GetItemByID(2));
    RunTo(clock.Now() + 20);

    // Each showing with a 500 ms limit times out exactly once and closes, so an earlier showing's
    // timeout does not stop the next one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log.clear();
        dialog->SetListener(&user);
        dialog->Show(1, 500, -1, -1, false);
        RunTo(clock.Now() + 1200);
        EXPECT_EQ(std::count(log.begin(), log.end(), "user timesup 5"), 1);
        EXPECT_EQ(cast->GetDialog(), nullptr);
    }
}

TEST_F(CastMemberDialogInputTest, HiddenDialogDetachesAtOnce)
{
    LogDialog* dialog = ShowSimple(1);
    // A hidden dialog detaches and reports straight away, with no frame run in between.
    dialog->Hide();
    dialog->DetachDialog();
    EXPECT_EQ(log, (Log{"own detached 5", "user detached 5"}));
    EXPECT_EQ(cast->GetDialog(), nullptr);
}

} // namespace
