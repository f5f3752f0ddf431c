/*
 * Checks how MenuDialog lays out its buttons and labels when RepositionControls is run again at a
 * chosen top edge and width. Probe exposes the protected layout call and the padding, margin and
 * gap fields, so the tests can derive expected positions from them. SetUp writes the button image
 * files before any description that names them is loaded. Menu builds a menu from three buttons
 * and a slider, with an orientation: 1 stacks the controls in a centred column, and 2 lines them
 * up right to left along the bottom margin.
 */
#include "framework/shell/MenuDialog.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/dialogs/Control.h"
#include "framework/dialogs/DialogItem.h"
#include "tests/shell/ShellDialogTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A menu whose layout can be run again at a chosen top edge.
class Probe final : public MenuDialog
{
public:
    // Every test menu gets 7 as its dialog id and a null last argument.
    Probe(ConfigFile* cfg, Cast* cast) : MenuDialog(cfg, cast, 7, nullptr) {}
    using MenuDialog::RepositionControls;
    int ExtraWidth() const { return _extraWidth; }
    int ExtraHeight() const { return _extraHeight; }
    int Margin() const { return _margin; }
    int Gap() const { return _buttonGap; }
    // The controls in description order, without the empty entries.
    std::vector<Control*> Controls() const
    {
        std::vector<Control*> controls;
        // Empty slots in the control list are dropped, so Find and the tests can dereference every
        // entry without checking.
        for (Control* control : GetControls()) {
            if (control != nullptr) {
                controls.push_back(control);
            }
        }
        return controls;
    }
    // Returns the first control of that kind in description order, or nullptr when the menu has
    // none.
    Control* Find(int kind) const
    {
        for (Control* control : Controls()) {
            if (control->GetKind() == kind) {
                return control;
            }
        }
        return nullptr;
    }
};

// A button sheet of four looks of w x h.
void WriteButton(const std::string& file, int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w * 4, h, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 40, 40));
    // A mark in each look: a button keyed on its top-left pixel shows it.
    for (int look = 0; look < 4; ++look) {
        // The mark is inset 2 pixels on each side of its look; for look 1 of the 100 x 30 sheet it
        // starts at 102,2 and is 96 x 26.
        SDL_Rect mark{static_cast<Sint16>(look * w + 2), 2, static_cast<Uint16>(w - 4),
                      static_cast<Uint16>(h - 4)};
        SDL_FillRect(s, &mark, SDL_MapRGB(s->format, 240, 230, 200));
    }
    ASSERT_TRUE(testsupport::SavePng(s, file.c_str()));
    SDL_FreeSurface(s);
}

class MenuDialogTest : public shelldialogtest::ShellDialogFixture
{
protected:
    void SetUp() override
    {
        ShellDialogFixture::SetUp();
        // Must run before Menu, because Init loads these files by the names in the description.
        WriteButton("b30a.bmp", 100, 30);
        WriteButton("b30b.bmp", 60, 30);
        WriteButton("b40.bmp", 80, 40);
    }
    void TearDown() override
    {
        // The menu is destroyed before the fixture's own teardown, since the menu was built on the
        // fixture's cast.
        _menu.reset();
        ShellDialogFixture::TearDown();
    }

    // Three buttons of heights 30, 30 and 40 (widths 100, 60, 80) with a gap of 10, and a
    // slider that must stay where its section puts it.
    Probe* Menu(int orientation, const std::string& extra = "")
    {
        // The extra text is placed inside [dialog] after xoffset=0; the offset test expects its
        // xoffset=-7 to be the one used.
        ConfigFile* cfg = Description("[dialog]\ncontrols=list\nbuttonspacebetween=10\n"
                                      "margin=20\nxoffset=0\nminsize=300,260\norientation=" +
                                      std::to_string(orientation) + "\n" + extra +
                                      "[list]\na=background\nb=one\nc=two\nd=three\ne=volume\n"
                                      "[one]\ntype=button\nimg=b30a.bmp\nid=11\n"
                                      "[two]\ntype=button\nimg=b30b.bmp\nid=12\n"
                                      "[three]\ntype=button\nimg=b40.bmp\nid=13\n"
                                      "[volume]\ntype=slider\n"
                                      "leftimage=images/dialog/slider_left.png\n"
                                      "rightimage=images/dialog/slider_right.png\n"
                                      "knobimage=images/dialog/knob.png\norientation=1\n"
                                      "pos=33,21\n");
        _menu = std::make_unique<Probe>(cfg, cast);
        _menu->Init(cfg, "dialog");
        return _menu.get();
    }

    std::unique_ptr<Probe> _menu;
};

TEST_F(MenuDialogTest, ColumnStacksFromTheTopWithTheGapAndCentresEachControl)
{
    Probe* menu = Menu(1);
    const int top = 50;
    const int width = 300;
    const int y0 = menu->ExtraHeight() / 2 + top;
    // Each button adds its height plus one gap, and the last one counts too: 30+10 + 30+10 + 40+10
    // = 130.
    EXPECT_EQ(menu->RepositionControls(top, width), y0 + 130);

    struct Expected
    {
        int id;
        int y;
        int w;
    };
    // Each y is the sum of the earlier buttons' heights plus a gap after each: 30+10 = 40, then
    // 40+30+10 = 80.
    const Expected expected[] = {{11, y0, 100}, {12, y0 + 40, 60}, {13, y0 + 80, 80}};
    for (const Expected& e : expected) {
        DialogItem* item = menu->GetItemByID(e.id);
        ASSERT_NE(item, nullptr) << e.id;
        EXPECT_EQ(item->GetY(), e.y) << e.id;
        // Each button is centred on the width; the 100-wide button at width 300 sits at 150-50 =
        // 100.
        EXPECT_EQ(item->GetX(), width / 2 - e.w / 2) << e.id;
    }
    // The slider keeps its own position.
    Control* slider = menu->Find(Control::kSlider);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->GetItem(), nullptr);
    EXPECT_EQ(slider->GetItem()->GetX(), 33);
    EXPECT_EQ(slider->GetItem()->GetY(), 21);
}

TEST_F(MenuDialogTest, ColumnIsShiftedByTheHorizontalOffset)
{
    Probe* menu = Menu(1, "xoffset=-7\n");
    menu->RepositionControls(0, 300);
    // Half the width, less half of button 12's 60, less 7: 150-30-7 = 113.
    EXPECT_EQ(menu->GetItemByID(12)->GetX(), 150 - 30 - 7);
}

TEST_F(MenuDialogTest, RowRunsRightToLeftAlongTheBottomMarginFirstControlRightmost)
{
    Probe* menu = Menu(2);
    const int width = 300;
    menu->RepositionControls(40, width);
    // The row's right limit is the width plus half the extra width, less the margin of 20.
    const int right = width + menu->ExtraWidth() / 2 - menu->Margin();
    DialogItem* one = menu->GetItemByID(11);
    DialogItem* two = menu->GetItemByID(12);
    DialogItem* three = menu->GetItemByID(13);
    // The first button's right edge lies one gap inside the right margin.
    EXPECT_EQ(one->GetX() + 100, right - menu->Gap());
    // Each later button ends one gap to the left of the button before it.
    EXPECT_EQ(two->GetX() + 60, one->GetX() - menu->Gap());
    EXPECT_EQ(three->GetX() + 80, two->GetX() - menu->Gap());
    // Bottoms on the bottom margin, whatever their heights.
    for (DialogItem* item : {one, two, three}) {
        // Buttons of height 30 and 40 get different tops, so their bottoms all land on the same
        // line.
        EXPECT_EQ(item->GetY() + item->GetFrameHeight(), menu->GetH() - menu->Margin());
    }
}

TEST_F(MenuDialogTest, LabelsAreStackedLikeButtonsAndAMenuWithoutThemMovesNothing)
{
    ConfigFile* cfg = Description("[dialog]\ncontrols=list\norientation=1\nbuttonspacebetween=10\n"
                                  "[list]\na=background\nb=caption\nc=box\n"
                                  "[caption]\ntype=label\nstr=Paused\nid=30\npos=5,5\n"
                                  "[box]\ntype=textbox\nstr=Left alone\npos=9,70\ndim=120,40\n");
    Probe menu(cfg, cast);
    menu.Init(cfg, "dialog");
    const int y0 = menu.ExtraHeight() / 2 + 60;
    Control* label = menu.Find(Control::kLabel);
    ASSERT_NE(label, nullptr);
    // A label takes its height plus the 10 gap in the column, the same way a button does; the text
    // box adds nothing.
    EXPECT_EQ(menu.RepositionControls(60, 240), y0 + label->GetH() + 10);
    EXPECT_EQ(label->GetItem()->GetY(), y0);
    Control* box = menu.Find(Control::kTextBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetItem()->GetX(), 9);
    EXPECT_EQ(box->GetItem()->GetY(), 70);

    ConfigFile* bare = Description("[dialog]\ncontrols=list\n[list]\na=background\nb=box\n"
                                   "[box]\ntype=textbox\nstr=Only text\npos=9,70\ndim=120,40\n");
    Probe empty(bare, cast);
    empty.Init(bare, "dialog");
    // With no button or label, the call returns only half the extra height plus the top: nothing
    // is stacked.
    EXPECT_EQ(empty.RepositionControls(25, 240), empty.ExtraHeight() / 2 + 25);
}

} // namespace
