/*
 * Checks ControlCheckBox and ControlRadio, which derives from it. Load reads the text, picture,
 * indent and id, and for a radio its value from subid. AddTo then makes an unticked DialogItem
 * unless told otherwise. The control is its look, indent and text side by side, as high as the
 * taller of look and text. WriteLooks builds four-look pictures whose marks cannot be seen, so
 * that Load must swap them for a plain look and name the refused file through ConfigFile's
 * notices.
 */
#include "framework/dialogs/ControlCheckBox.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/ControlRadio.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "tests/dialogs/ControlTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace controltest;

namespace {

class ControlCheckBoxTest : public ControlFixture
{
};

// kMarked marks looks 1 and 3 only; kAllAlike marks every look, so ticked and unticked cannot be
// told apart.
enum class Looks {
    kMarked,   // four looks: a frame, the ticked ones with a mark
    kAllAlike, // four looks, each the same frame with a mark
};

// A picture of four looks of w x h side by side on a magenta key.
bool WriteLooks(const std::string& path, int w, int h, Looks looks)
{
    // A 32-bit surface four looks wide with RGB masks and no alpha mask; the magenta fill left
    // around the looks is the key colour.
    SDL_Surface* s = SDL_CreateRGBSurface(0, 4 * w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (s == nullptr) {
        return false;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255));
    for (int look = 0; look < 4; ++look) {
        // SDL_Rect here holds 16-bit fields, so look * w and h must fit them; a 20-wide look gives
        // x of 0, 20, 40 and 60.
        SDL_Rect frame{static_cast<Sint16>(look * w), 0, static_cast<Uint16>(w),
                       static_cast<Uint16>(h)};
        SDL_FillRect(s, &frame, SDL_MapRGB(s->format, 240, 230, 200));
        const bool mark = looks == Looks::kAllAlike || look % 2 == 1;
        // The mark is inset 2 pixels on each side, so only looks wider and taller than 4 get one;
        // a 1 x 1 look stays a bare pixel.
        if (mark && w > 4 && h > 4) {
            SDL_Rect inner{static_cast<Sint16>(look * w + 2), 2, static_cast<Uint16>(w - 4),
                           static_cast<Uint16>(h - 4)};
            SDL_FillRect(s, &inner, SDL_MapRGB(s->format, 20, 20, 20));
        }
    }
    const bool ok = testsupport::SavePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

} // namespace

TEST_F(ControlCheckBoxTest, CheckBoxIsAddedUntickedAndMeasuresImageIndentAndText)
{
    ConfigFile* file = Description("[c]\nstr=Sound\nimg=img/check.png\nindent=5\npos=3,4\nid=20\n");
    ControlCheckBox box;
    EXPECT_TRUE(box.Load(file, "c"));
    EXPECT_EQ(box.GetKind(), Control::kCheckBox);
    EXPECT_EQ(box.GetIndent(), 5);
    ASSERT_NE(box.GetCheckImage(), nullptr);
    EXPECT_EQ(box.GetCheckImage()->GetFrameW(), 16) << "four looks side by side";

    CastMemberDialog* dialog = NewDialog();
    box.AddTo(dialog);
    DialogItem* item = box.GetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), DialogItem::kCheckBox);
    EXPECT_EQ(item->GetID(), 20);
    EXPECT_EQ(item->GetText(), "Sound");
    EXPECT_FALSE(item->GetChecked());
    EXPECT_FALSE(item->ImmediateAction());

    const Dimension text = box.GetFont()->TextDim("Sound");
    // Width is one look, the text and the indent: 16 + text width + 5. Height is the taller of the
    // text and the 16-pixel look.
    EXPECT_EQ(box.GetW(), 16 + text.GetW() + 5);
    EXPECT_EQ(box.GetH(), std::max(text.GetH(), 16));
}

// A check box or radio picture whose marks cannot be seen (none, looks of a pixel, every pixel
// see-through, a ticked look like the unticked one) gives way to a plain box or circle: it passes
// the checks itself, its ticked look shows a mark that reads on the box's fill, and a picture
// read but refused is named to the player with its file, section and key.
TEST_F(ControlCheckBoxTest, APictureWhoseMarkCannotBeSeenGivesWayToAPlainLook)
{
    // Three pictures to be refused: 1 x 1 looks, an 80 x 20 sheet with every pixel see-through,
    // and 20 x 20 looks all marked alike.
    ASSERT_TRUE(WriteLooks("img/dot.png", 1, 1, Looks::kMarked));
    ASSERT_TRUE(testsupport::SaveSeeThroughPng("img/clear.png", 4 * 20, 20));
    ASSERT_TRUE(WriteLooks("img/same.png", 20, 20, Looks::kAllAlike));
    const struct
    {
        const char* img;
        const char* told; // null: nothing to tell
    } pictures[] = {
        {nullptr, nullptr},
        {"img/dot.png", "img/dot.png is too small to see (description"},
        {"img/clear.png", "img/clear.png has no visible pixel (description"},
        {"img/same.png", "img/same.png shows its ticked look as its unticked one (description"}};
    // Each picture case runs once as a check box and once as a radio, both held through the
    // ControlCheckBox base.
    for (const bool round : {false, true}) {
        for (const auto& picture : pictures) {
            SCOPED_TRACE(std::string(round ? "radio " : "check box ") +
                         (picture.img != nullptr ? picture.img : "without a picture"));
            // Taking the notices first empties any left by earlier cases, so the count below sees
            // only this Load and AddTo.
            ConfigFile::TakeFileNotices(true);
            const std::string text =
                "[c]\nstr=Sound\n" +
                (picture.img != nullptr ? "img=" + std::string(picture.img) + "\n" : std::string());
            ConfigFile* file = Description(text);
            std::unique_ptr<ControlCheckBox> box(round ? new ControlRadio : new ControlCheckBox);
            EXPECT_TRUE(box->Load(file, "c"));
            Image* look = box->GetCheckImage();
            ASSERT_NE(look, nullptr);
            // Whatever picture was asked for, the look kept must pass the same refusal check
            // against the description's room; null means accepted.
            EXPECT_EQ(DialogParts::CheckRefusal(look, DialogParts::LookRoom(*file)), nullptr);
            const int side = look->GetFrameW();
            EXPECT_GE(side, DialogParts::kLeastCheckSide);
            EXPECT_EQ(look->GetFrameH(), side);
            // The middle of the unticked look is the box's fill; of the ticked one, its mark.
            Canvas& sheet = *look->GetCanvas();
            // Look 0 starts at x 0 and look 1 at x side, so with a side of 20 the pixels read
            // would be (10,10) and (30,10).
            const Color fill = sheet.GetPixel(side / 2, side / 2);
            const Color mark = sheet.GetPixel(side + side / 2, side / 2);
            EXPECT_GE(PlainFrame::Contrast(fill, mark), PlainFrame::kLeastContrast);
            EXPECT_GT(box->GetW(), side) << "the box, its indent and its text";

            CastMemberDialog* dialog = NewDialog();
            box->AddTo(dialog);
            ASSERT_NE(box->GetItem(), nullptr);
            // Notices are taken after AddTo. A refused picture must be named exactly once, its
            // note starting with the expected message and then giving the description file,
            // section c and key img.
            const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
            if (picture.told != nullptr) {
                EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                                        [&](const std::string& n) {
                                            // The key after the file that holds it.
                                            return n.rfind(picture.told, 0) == 0 &&
                                                   n.find(".cfg [c] img); ") != std::string::npos;
                                        }),
                          1)
                    << ::testing::PrintToString(notes);
            } else {
                EXPECT_TRUE(notes.empty()) << ::testing::PrintToString(notes);
            }
        }
    }
}

TEST_F(ControlCheckBoxTest, CheckBoxAddedTickedWithImmediateAction)
{
    ConfigFile* file = Description("[c]\nstr=Sound\nimg=img/check.png\n");
    ControlCheckBox box;
    box.Load(file, "c");
    // Here the id 33 replaces the loaded one, and the item starts ticked with immediate action, as
    // the checks below require.
    box.AddTo(NewDialog(), 33, true, true);
    ASSERT_NE(box.GetItem(), nullptr);
    EXPECT_EQ(box.GetID(), 33);
    EXPECT_EQ(box.GetItem()->GetID(), 33);
    EXPECT_TRUE(box.GetItem()->GetChecked());
    EXPECT_TRUE(box.GetItem()->ImmediateAction());
}

TEST_F(ControlCheckBoxTest, RadioTakesItsValueFromSubidAndStartsUnticked)
{
    ConfigFile* file = Description("[r]\nstr=Alone\nimg=img/radio.png\nid=30\nsubid=7\n");
    ControlRadio radio;
    EXPECT_TRUE(radio.Load(file, "r"));
    EXPECT_EQ(radio.GetKind(), Control::kRadio);
    // The radio's value comes from subid, while id=30 names its group.
    EXPECT_EQ(radio.GetValue(), 7);

    CastMemberDialog* dialog = NewDialog();
    radio.AddTo(dialog);
    DialogItem* item = radio.GetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), DialogItem::kRadio);
    EXPECT_EQ(item->GetID(), 30) << "the group";
    EXPECT_EQ(item->GetValue(), 7);
    EXPECT_FALSE(item->GetChecked());
    // 14 is the look size of img/radio.png, also counted in the radio set tests; the height is the
    // taller of it and the text.
    EXPECT_EQ(radio.GetH(), std::max(radio.GetFont()->TextDim("Alone").GetH(), 14));
}

TEST_F(ControlCheckBoxTest, RadioAddedSelectedBecomesTheDialogsSetting)
{
    ConfigFile* file = Description("[r]\nstr=Alone\nimg=img/radio.png\n");
    ControlRadio radio;
    radio.Load(file, "r");
    CastMemberDialog* dialog = NewDialog();
    // Added ticked in group 31 with value 12, the radio makes 12 the dialog's setting for that
    // group.
    radio.AddTo(dialog, 31, 12, true, false);
    ASSERT_NE(radio.GetItem(), nullptr);
    EXPECT_EQ(radio.GetID(), 31);
    EXPECT_EQ(radio.GetValue(), 12);
    EXPECT_TRUE(radio.GetItem()->GetChecked());
    EXPECT_EQ(dialog->GetRadioSetting(31), 12);
}
