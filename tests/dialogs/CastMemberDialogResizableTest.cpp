/*
 * Tests the resizable cast-member dialog, reaching its protected layout and paint steps through a
 * Probe subclass. The Probe records the sections it loads, the text lines and fonts it adds, and
 * its own button clicks. A fixture copies config, image and font fixtures into the working folder
 * and opens a headless video stage whose frame loop runs on a hand-moved fake clock. It also
 * writes description files layered over a skin, so each test builds its dialog from plain text.
 * Tests run Init, or single Calculate and Paint steps, then check sizes, wrapped text, tile
 * markers, idle sleep bounds and the click path.
 */
#include "framework/dialogs/CastMemberDialogResizable.h"

#include "SDL.h"
#include "SDL_ttf.h"
#include "framework/core/Color.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Debug.h"
#include "framework/core/Dimension.h"
#include "framework/core/Point.h"
#include "framework/core/Rectangle.h"
#include "framework/dialogs/ControlBackground.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMember.h"
#include "framework/stage/DialogListener.h"
#include "framework/stage/GameTime.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogListener.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Log;

// The tiles of img/tiles16.png and img/tiles10.png (make_images.py): each tile is flat colour
// with one black marker pixel at its top-left corner.
const Color kTopLeft(200, 0, 0);
const Color kTop(0, 200, 0);
const Color kTopRight(0, 0, 200);
const Color kLeft(200, 0, 200);
const Color kCentre(230, 230, 230);
const Color kRight(0, 200, 200);
const Color kBottomLeft(100, 50, 0);
const Color kBottom(50, 100, 0);
const Color kBottomRight(0, 50, 100);
// The black pixel that Markers looks for; each tile carries one at its top-left corner, so a
// marker's position gives the tile's placement.
const Color kMarker(0, 0, 0);
// Canvases are cleared to this colour so unpainted pixels stand out; the header strip test also
// finds it as the frame's colour key.
const Color kYellow(255, 255, 0);
// What the screen shows where nothing of the dialog is drawn, such as behind a transparent header
// strip.
const Color kStage(0, 0, 0);
// Every Probe gets this id, so the click test's log lines end in "12".
constexpr int kDialogId = 12;
// The log line counted by the wrapping test; each cut text is expected to add exactly one.
const char kCutMessage[] = "Text in CastMemberDialogResizable exceeded space to provided to "
                           "display it.";

using testsupport::SameRgb;

using testsupport::LogListener;

// The resizable dialog with its inner workings in reach.
class Probe : public CastMemberDialogResizable
{
public:
    // Builds the dialog with the fixed id and the given listener; the log pointer is kept only for
    // DialogButtonClicked and is not owned.
    Probe(ConfigFile* cfg, Cast* cast, DialogListener* listener, Log* log)
        : CastMemberDialogResizable(cfg, cast, kDialogId, nullptr, listener), _log(log)
    {
        // Level-1 lines (the cut message) are written.
        SetLogLevel(2);
    }

    using CastMemberDialogResizable::AddTextBlock;
    using CastMemberDialogResizable::CalculateButtonDims;
    using CastMemberDialogResizable::CalculateDialogDims;
    using CastMemberDialogResizable::CalculateTextDims;
    using CastMemberDialogResizable::GetHeaderHeight;
    using CastMemberDialogResizable::LoadConfigOptions;
    using CastMemberDialogResizable::PaintBackground;
    using CastMemberDialogResizable::PaintCorners;
    using CastMemberDialogResizable::PaintEdges;
    using CastMemberDialogResizable::UsesTiles;

    // Records each section name in call order before the base reads it, so tests can check which
    // sections Init visits and how often.
    void LoadConfigOptions(ConfigFile* cfg, const std::string& section) override
    {
        loaded.push_back(section);
        CastMemberDialogResizable::LoadConfigOptions(cfg, section);
    }
    // Records each line with the font's style at the moment it is added, plus the font pointer.
    // The HTML path sets styles on shared fonts and resets them afterwards, so this record is the
    // only trace of the style each line had.
    DialogItem* AddText(const std::string& text, int x, int y, int id, const Color& colour,
                        Font* font) override
    {
        styles.emplace_back(text, TTF_GetFontStyle(font->GetRawFont()));
        fonts.push_back(font);
        return CastMemberDialogResizable::AddText(text, x, y, id, colour, font);
    }
    using CastMemberDialogResizable::AddText;
    // The dialog's own click hook; the click test shows it logs between the listener's detach and
    // the listener's click report.
    void DialogButtonClicked(int dialogId, int itemId, int how) override
    {
        _log->push_back("own clicked " + std::to_string(dialogId) + " " + std::to_string(itemId) +
                        " " + std::to_string(how));
    }

    // Starts the opening animation from a description section.
    void LoadOpenAnimation(ConfigFile* cfg, const std::string& section)
    {
        // Reads frames, speed and loops from the section, then attaches the animation to this
        // dialog so it runs with the dialog's frame loop.
        _openAnimation.Load(cfg, section);
        _openAnimation.AddTo(this);
    }
    const ControlAnimation& OpenAnimation() const { return _openAnimation; }

    // Returns a mutable reference so tests can set the text directly before calling
    // CalculateTextDims or AddTextBlock, which rewrite or read it.
    std::string& Text() { return _text; }
    const std::vector<DialogItem*>& TextItems() const { return _textItems; }
    Font* DialogFont() { return _font.get(); }
    int ExtraWidth() const { return _extraWidth; }
    int ExtraHeight() const { return _extraHeight; }
    int TextWidth() const { return _textWidth; }
    // Lets the wrapping test change the line limit per case without writing a new description.
    void SetMaxLines(int lines) { _maxLines = lines; }
    int Margin() const { return _margin; }
    int MaxLines() const { return _maxLines; }
    int ShortestFullLine() const { return _shortestFullLine; }
    int Orientation() const { return _orientation; }
    int ButtonGap() const { return _buttonGap; }
    int Justification() const { return _justification; }
    int ShadowDepth() const { return _shadowDepth; }
    const Point& MinSize() const { return _minSize; }
    const Color& FontColor() const { return _fontColor; }
    const Color& ShadowColor() const { return _shadowColor; }
    const std::string& ControlsSection() const { return _controlsSection; }
    const std::string& SectionName() const { return _sectionName; }
    Image* FrameImage() const { return _frameImage.get(); }

    // Section names in the order LoadConfigOptions received them.
    std::vector<std::string> loaded;
    // Each added line with its TTF style, in the order AddText was called.
    std::vector<std::pair<std::string, int>> styles;
    // The font each recorded line used, parallel to styles.
    std::vector<Font*> fonts;

private:
    // Owned by the fixture, which outlives every Probe it makes.
    Log* _log;
};

// The fixture files of tests/fixtures/dialogs/resizable in the scratch folder (the skin, the
// description "dialogs.cfg", the images under "img/", DejaVu Sans as "fonts/sans.ttf") and a
// headless screen whose frame loop runs on a clock moved by hand.
class CastMemberDialogResizableTest : public ::testing::Test
{
protected:
    // Copies the fixtures into the current folder, because skins and descriptions name images and
    // fonts by relative paths such as "img/tiles16.png".
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path fixtures = testsupport::FixturePath("dialogs/resizable");
        fs::create_directories("fonts");
        fs::copy_file(fixtures / "skin.cfg", "skin.cfg");
        fs::copy_file(fixtures / "dialogs.cfg", "dialogs.cfg");
        fs::copy(fixtures / "img", "img", fs::copy_options::recursive);
        fs::copy_file(mediatest::SansFont(), "fonts/sans.ttf");

        // Stops SetUp here if the stage could not be opened, so no test runs without a screen and
        // manager.
        ASSERT_NO_FATAL_FAILURE(dialogtest::OpenVideoStage(clock, &screen, &manager));
        cast = manager->GetCast();
        skin = std::make_unique<ConfigFile>("skin.cfg", nullptr, false, false, false);
        // Runs one frame at the starting time, so the manager has made a pass before any test
        // acts.
        Frame(clock.Now());
    }
    // Releases in dependency order: the dialog reads its descriptions and they read the skin, so
    // the dialog goes first and the stage closes last.
    void TearDown() override
    {
        dialog.reset();
        descriptions.clear();
        skin.reset();
        manager.reset();
        dialogtest::CloseVideoStage();
    }

    // Moves the fake clock to t and runs one pass of the manager's loop. Tests step time only
    // through this, passing absolute times.
    void Frame(unsigned int t)
    {
        clock.Set(t);
        manager->DoIt();
    }

    // A plain dialog shown with a two-frame opening animation of speed ms per frame.
    Probe* ShowWithOpenAnimation(int speed, int loops)
    {
        // A dialog section with only a background control, and an animation section whose speed
        // and loop count come from the arguments.
        ConfigFile* cfg =
            Description("[dialog]\ncontrols=c\n[c]\na=background\n[anim]\n"
                        "img=img/anim.png\nframes=2\nspeed=" +
                        std::to_string(speed) + "\nloops=" + std::to_string(loops) + "\n");
        Probe* d = Build(cfg, "dialog");
        d->LoadOpenAnimation(cfg, "anim");
        // The last argument is 200, as in every Show call here; the other arguments are zeros, -1s
        // and false.
        d->Show(0, 0, -1, -1, false, 200);
        return d;
    }

    // A description file of this text over the skin.
    ConfigFile* Description(const std::string& text)
    {
        // Names are numbered by how many descriptions exist, so each gets a fresh file. The notice
        // tests predict the next name the same way before calling this.
        const std::string name = "description" + std::to_string(descriptions.size()) + ".cfg";
        EXPECT_TRUE(testsupport::WriteFile(name, text));
        // The skin is the parent, so keys missing from the description fall back to the skin's
        // sections.
        descriptions.push_back(std::make_unique<ConfigFile>(name, skin.get(), false, false, false));
        return descriptions.back().get();
    }
    // Opens the shared fixture file again each time; it is kept in descriptions so it lives as
    // long as the dialog built from it.
    ConfigFile* FixtureDescription()
    {
        descriptions.push_back(
            std::make_unique<ConfigFile>("dialogs.cfg", skin.get(), false, false, false));
        return descriptions.back().get();
    }

    // Replaces any earlier dialog; assigning to the unique_ptr destroys the previous Probe first.
    Probe* Make(ConfigFile* cfg)
    {
        dialog = std::make_unique<Probe>(cfg, cast, &user, &log);
        return dialog.get();
    }
    // Make followed by Init with the named section, the usual full build.
    Probe* Build(ConfigFile* cfg, const std::string& section)
    {
        Make(cfg)->Init(cfg, section);
        return dialog.get();
    }

    // Locks the canvas around each read, as its pixel access requires.
    static Color Pixel(Canvas* canvas, int x, int y)
    {
        canvas->Lock();
        const Color c = canvas->GetPixel(x, y);
        canvas->Unlock();
        return c;
    }
    // Every marker pixel of the canvas: the top-left corners of the tiles that show.
    static std::set<std::pair<int, int>> Markers(Canvas* canvas)
    {
        // Scans every pixel, locking and unlocking per pixel through Pixel; this is fine for the
        // small canvases used here.
        std::set<std::pair<int, int>> found;
        for (int y = 0; y < canvas->GetH(); ++y) {
            for (int x = 0; x < canvas->GetW(); ++x) {
                if (SameRgb(Pixel(canvas, x, y), kMarker)) {
                    found.emplace(x, y);
                }
            }
        }
        return found;
    }

    // Measures with the dialog's own font, so it needs a built dialog whose font is set.
    int TextWidth(const std::string& text) { return dialog->DialogFont()->TextDim(text).GetW(); }

    testsupport::FakeClock clock;
    SDL_Surface* screen = nullptr;
    std::unique_ptr<AnimationManager> manager;
    Cast* cast = nullptr;
    std::unique_ptr<ConfigFile> skin;
    std::vector<std::unique_ptr<ConfigFile>> descriptions;
    Log log;
    // Declared after log because it holds a pointer to it.
    LogListener user{&log};
    std::unique_ptr<Probe> dialog;
};

// ---- construction and options ----

TEST_F(CastMemberDialogResizableTest, StartsWithTheBuiltInOptions)
{
    // No config at all: the dialog keeps only its built-in values.
    Make(nullptr);
    EXPECT_EQ(dialog->GetName(), "CastMemberDialogResizable");
    EXPECT_EQ(dialog->GetClassMemberType(), CastMember::kImageDialogKind);
    EXPECT_EQ(dialog->Orientation(), 2);
    EXPECT_EQ(dialog->ButtonGap(), 8);
    EXPECT_EQ(dialog->Justification(), 2);
    EXPECT_EQ(dialog->Margin(), 20);
    EXPECT_EQ(dialog->MaxLines(), 10);
    EXPECT_EQ(dialog->MinSize().GetX(), 100);
    EXPECT_EQ(dialog->MinSize().GetY(), 40);
    EXPECT_EQ(dialog->ShortestFullLine(), 200);
    EXPECT_EQ(dialog->ShadowDepth(), 2);
    EXPECT_TRUE(SameRgb(dialog->FontColor(), Color(0, 0, 0)));
    EXPECT_TRUE(SameRgb(dialog->ShadowColor(), Color(128, 128, 128)));
    EXPECT_EQ(dialog->DialogFont(), nullptr);
    // Before Init there is no header and no tiled frame.
    EXPECT_EQ(dialog->GetHeaderHeight(), 0);
    EXPECT_FALSE(dialog->UsesTiles());
}

TEST_F(CastMemberDialogResizableTest, NamedSectionLiesOverTheDialogSectionAndTheSkin)
{
    ConfigFile* cfg = Description("[dialog]\n"
                                  "controls=somecontrols\n"
                                  "text=Inherited by nobody\n"
                                  "margin=30\n"
                                  "maxlines=4\n"
                                  "fontsize=20\n"
                                  "minsize=50,60\n"
                                  "shadowcol=1,2,3\n"
                                  "[named]\n"
                                  "margin=5\n"
                                  "orientation=1\n"
                                  "fontcolor=200,100,50\n"
                                  "[sized]\n"
                                  "fontsize=0\n");
    // Loading the named section reads "dialog" first and the named section second, so the later
    // values override.
    Build(cfg, "named");
    EXPECT_EQ(dialog->loaded, (std::vector<std::string>{"dialog", "named"}));
    EXPECT_EQ(dialog->SectionName(), "named");
    // The named section's own values.
    EXPECT_EQ(dialog->Margin(), 5);
    EXPECT_EQ(dialog->Orientation(), 1);
    EXPECT_TRUE(SameRgb(dialog->FontColor(), Color(200, 100, 50)));
    // The dialog section's, where the named one is silent.
    EXPECT_EQ(dialog->MaxLines(), 4);
    EXPECT_EQ(dialog->MinSize().GetX(), 50);
    EXPECT_EQ(dialog->MinSize().GetY(), 60);
    EXPECT_TRUE(SameRgb(dialog->ShadowColor(), Color(1, 2, 3)));
    // The skin's "dialog" section under the description's (justify 0 there).
    EXPECT_EQ(dialog->Justification(), 0);
    // Built-in, where nobody says.
    EXPECT_EQ(dialog->ButtonGap(), 8);
    EXPECT_EQ(dialog->ShortestFullLine(), 200);
    // The texts are never inherited.
    EXPECT_EQ(dialog->Text(), "");
    // The named section names no controls; the value read back is "0", not the dialog section's
    // "somecontrols".
    EXPECT_EQ(dialog->ControlsSection(), "0");
    // The font made from the dialog section (20 points) is kept.
    ASSERT_NE(dialog->DialogFont(), nullptr);
    // Fonts are compared by height, since a 20-point font from the same file gives the same
    // height.
    Font twenty("fonts/sans.ttf", 20);
    EXPECT_EQ(dialog->DialogFont()->GetH(), twenty.GetH());

    // A section that says "fontsize" 0 keeps the font as well.
    Font* before = dialog->DialogFont();
    // Called directly on a section holding only fontsize=0; the font pointer must not change.
    dialog->LoadConfigOptions(cfg, "sized");
    EXPECT_EQ(dialog->DialogFont(), before);
}

TEST_F(CastMemberDialogResizableTest, TheDialogSectionIsReadOnce)
{
    ConfigFile* cfg = FixtureDescription();
    // Init on "dialog" itself does not read that section a second time as a base.
    Build(cfg, "dialog");
    EXPECT_EQ(dialog->loaded, std::vector<std::string>{"dialog"});
    EXPECT_EQ(dialog->ControlsSection(), "plaincontrols");
}

TEST_F(CastMemberDialogResizableTest, TextValueZeroMeansNoText)
{
    ConfigFile* cfg = Description("[dialog]\ntext=0\ncontrols=none\n");
    Make(cfg)->LoadConfigOptions(cfg, "dialog");
    EXPECT_EQ(dialog->Text(), "");
    EXPECT_EQ(dialog->ControlsSection(), "none");
}

// ---- wrapping ----

TEST_F(CastMemberDialogResizableTest, TextIsWrappedAfterTheWordThatPassesTheShortestFullLine)
{
    // Built only to get the dialog's font for measuring; each case then sets text and limits by
    // hand.
    Build(FixtureDescription(), "dialog");
    // With a limit one pixel under this width, the break falls right after "beta". For example,
    // "alpha beta gamma delta" passes the limit at "beta" and wraps there.
    const int alphaBeta = TextWidth("alpha beta");
    // A limit no text reaches, so only "@" breaks the line.
    const int huge = 10000;
    struct Case
    {
        std::string text;
        int shortest;
        int maxLines;
        std::string wrapped;
        int cutMessages;
    };
    const Case cases[] = {
        // A single word wider than the limit stays whole.
        {"Extraordinarily", 10, 10, "Extraordinarily", 0},
        // "@" breaks the line without counting towards the maximum.
        {"ab@cd", huge, 1, "ab\ncd", 0},
        {"alpha beta gamma delta", alphaBeta - 1, 10, "alpha beta\ngamma delta", 0},
        // The widest line of a run decides: the line after "@" starts a new measure.
        {"alpha beta@gamma delta", alphaBeta, 10, "alpha beta\ngamma delta", 0},
        // Three lines needed, one allowed: only the first is kept, ending with an ellipsis.
        {"alpha beta gamma delta epsilon zeta", alphaBeta - 1, 1, "alpha beta\xE2\x80\xA6", 1},
        // The last word needs the break: nothing is cut or added, the cut is logged all the same.
        {"alpha beta", alphaBeta - 1, 1, "alpha beta", 1},
        {"", 10, 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // The log keeps growing across cases, so each case counts only the cut lines it added.
        const int before = testsupport::CountLogLines(kCutMessage);
        dialog->SetMaxLines(c.maxLines);
        dialog->Text() = c.text;
        int width = -1;
        int height = -1;
        // Outputs the wrapped block's size and rewrites Text in place with newlines, and with the
        // ellipsis when lines are cut.
        dialog->CalculateTextDims(width, height, c.shortest);
        EXPECT_EQ(dialog->Text(), c.wrapped);
        EXPECT_EQ(testsupport::CountLogLines(kCutMessage) - before, c.cutMessages);
        const Dimension size = dialog->DialogFont()->TextDim(c.wrapped);
        // The reported size is the font's measure of the wrapped text, and 0 by 0 for empty text.
        EXPECT_EQ(width, c.wrapped.empty() ? 0 : size.GetW());
        EXPECT_EQ(height, c.wrapped.empty() ? 0 : size.GetH());
    }
}

// ---- sizes ----

TEST_F(CastMemberDialogResizableTest, SizeIsRoundedToTheTiles)
{
    // Tiles of 10 pixels, no margin, no content: the size before rounding is the minimum size.
    // Down, the header is left out of the tiles.
    struct Case
    {
        int before;
        int header;
        int height;
    };
    // Below the header, the height is rounded up to a whole number of tiles and then one pixel is
    // added. For example, 91 becomes 100 and then 101, while 90 stays 90 and becomes 91. With a
    // 10-pixel header, 65 leaves 55, rounds to 60, gains 1 and gets the header back: 71.
    const Case cases[] = {
        {100, 0, 101}, {91, 0, 101}, {90, 0, 91}, {60, 10, 61}, {65, 10, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " with a header of " + std::to_string(c.header));
        ConfigFile* cfg =
            Description("[dialog]\ncontrols=c\nmargin=0\nminsize=100," + std::to_string(c.before) +
                        "\n[c]\na=bg\n[bg]\ntype=background\n"
                        "tileimage=img/tiles10.png\nheaderheight=" +
                        std::to_string(c.header) + "\n");
        Build(cfg, "dialog");
        ASSERT_TRUE(dialog->UsesTiles());
        EXPECT_EQ(dialog->GetH(), c.height);
        ASSERT_NE(dialog->FrameImage(), nullptr);
        // The frame image is made at the dialog's full size.
        EXPECT_EQ(dialog->FrameImage()->GetW(), dialog->GetW());
        // Init centres the dialog on the screen.
        EXPECT_EQ(dialog->GetX(), (AnimationManager::kScreenWidth - dialog->GetW()) / 2);
        EXPECT_EQ(dialog->GetY(), (AnimationManager::kScreenHeight - c.height) / 2);
        // Dropped so the next case builds a fresh dialog from its own description.
        dialog.reset();
    }
    for (const int before : {100, 91, 90}) {
        ConfigFile* cfg =
            Description("[dialog]\ncontrols=c\nmargin=0\nminsize=" + std::to_string(before) +
                        ",40\n[c]\na=bg\n[bg]\ntype=background\n"
                        "tileimage=img/tiles10.png\nheaderheight=0\n");
        Build(cfg, "dialog");
        // Width rounds the same way as height, with no header: 91 goes up to 101 and 90 to 91.
        EXPECT_EQ(dialog->GetW(), before == 90 ? 91 : 101) << before;
        dialog.reset();
    }
}

TEST_F(CastMemberDialogResizableTest, DamagedSizesAreBoundedBeforeTheLayoutAddsThem)
{
    // A least size read as the largest int plus the margin overflowed into a negative width,
    // and the frame was painted into a surface SDL made without pixels. A margin is added on
    // both sides, so the dialog with the largest margin (over 4000 pixels square) is not built.
    struct Case
    {
        const char* options;
        int margin;
        int minW;
        int minH;
        bool build;
    };
    // The first case clamps a huge least width to 2048. The second clamps a huge margin to 2048
    // and only loads options, since a margin on both sides would exceed 4000 pixels. The third
    // reads a negative margin and negative sizes as 0.
    const Case cases[] = {
        {"margin=10\nminsize=99999999999999999999,40", 10, 2048, 40, true},
        {"margin=99999999999\nminsize=100,40", 2048, 100, 40, false},
        {"margin=-2147483648\nminsize=-5,-99999999999", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ConfigFile* cfg = Description(std::string("[dialog]\ncontrols=c\n") + c.options +
                                      "\n[c]\na=bg\n[bg]\ntype=background\n"
                                      "tileimage=img/tiles10.png\n");
        if (c.build) {
            Build(cfg, "dialog");
        } else {
            // Reads options only, so the oversized dialog is never laid out or painted.
            Make(cfg)->LoadConfigOptions(cfg, "dialog");
        }
        EXPECT_EQ(dialog->Margin(), c.margin);
        EXPECT_EQ(dialog->MinSize().GetX(), c.minW);
        EXPECT_EQ(dialog->MinSize().GetY(), c.minH);
        if (c.build) {
            // Any dialog that is built has a positive size and a frame of matching width.
            EXPECT_GT(dialog->GetW(), 0);
            EXPECT_GT(dialog->GetH(), 0);
            ASSERT_NE(dialog->FrameImage(), nullptr);
            EXPECT_EQ(dialog->FrameImage()->GetW(), dialog->GetW());
        }
        dialog.reset();
    }
}

TEST_F(CastMemberDialogResizableTest, ButtonBlockStacksWithGapsOrLiesSideBySide)
{
    // img/ok.png: 48 x 24 per look. Labels and backgrounds do not count.
    struct Case
    {
        int orientation;
        int buttons;
        int width;
        int height;
    };
    // Orientation 1 stacks buttons with a gap between each pair; 2 and 0 both lay them side by
    // side. With no buttons the block is 0 by 0.
    const Case cases[] = {
        {1, 1, 48, 24},
        {1, 3, 48, 3 * 24 + 2 * 8},
        {2, 3, 3 * 48 + 2 * 8, 24},
        {0, 2, 2 * 48 + 8, 24},
        {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", " +
                     std::to_string(c.buttons) + " buttons");
        std::string text = "[dialog]\ncontrols=c\norientation=" + std::to_string(c.orientation) +
                           "\nbuttonspacebetween=8\n[c]\na=background\nb=label\n";
        for (int i = 0; i < c.buttons; ++i) {
            // Each button gets its own control key but shares the okbutton section, so all are 48
            // by 24.
            text += "k" + std::to_string(i) + "=okbutton\n";
        }
        // A label section is added so the block can be shown to ignore it.
        text += "[label]\ntype=label\nstr=Words\n";
        Build(Description(text), "dialog");
        int width = -1;
        int height = -1;
        // Measures only the button block, not its place in the dialog.
        dialog->CalculateButtonDims(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        dialog.reset();
    }
}

TEST_F(CastMemberDialogResizableTest, ContentTakesTheWiderOfTextAndButtons)
{
    // Three buttons side by side (144 and two gaps) are wider than the text; 16-pixel tiles.
    // Unpinned, the dialog does not place them: only the block's size counts.
    ConfigFile* cfg = Description("[dialog]\ncontrols=c\nmargin=10\nminsize=0,0\ntext=Hi\n"
                                  "[c]\na=background\nb=okbutton\nc=okbutton\nd=okbutton\n"
                                  "[okbutton]\npin=0\n");
    Build(cfg, "dialog");
    int width = 0;
    int height = 0;
    int textTop = 0;
    int buttonTop = 0;
    // Set again so the layout measures "Hi", whatever Init left in the text.
    dialog->Text() = "Hi";
    // Read before the call, because CalculateDialogDims works out the extra sizes anew.
    const int extraBefore = dialog->ExtraHeight();
    dialog->CalculateDialogDims(width, height, textTop, buttonTop, 0, 0);
    // Without the tile slack, the width is the three buttons, two gaps and both 10-pixel margins.
    EXPECT_EQ(width - dialog->ExtraWidth(), 144 + 2 * dialog->ButtonGap() + 10 + 10);
    // Tile rounding leaves width and height one pixel past a multiple of 16.
    EXPECT_EQ((width - 1) % 16, 0);
    EXPECT_EQ((height - 1) % 16, 0);
    const int textHeight = dialog->DialogFont()->TextDim("Hi").GetH();
    // The extra height of the earlier layout (Init's) moves the text down by its half.
    EXPECT_EQ(textTop, 10 + extraBefore / 2);
    // The button block starts 8 pixels below the text.
    EXPECT_EQ(buttonTop, textTop + textHeight + 8);

    // A wider text wins.
    dialog->Text() = "A much longer text than three buttons are wide together";
    dialog->CalculateDialogDims(width, height, textTop, buttonTop, 0, 0);
    // With a wider text, the content width is the text plus both margins.
    EXPECT_EQ(width - dialog->ExtraWidth(), dialog->TextWidth() + 20);
    EXPECT_GT(dialog->TextWidth(), 144);
}

// ---- the frame ----

TEST_F(CastMemberDialogResizableTest, TilesOfSixteenPixelsFrameAHundredBySixty)
{
    ConfigFile* cfg = Description("[dialog]\ncontrols=c\n[c]\na=background\n");
    Build(cfg, "dialog");
    ASSERT_TRUE(dialog->UsesTiles());
    // A 100 by 60 canvas: neither side is a multiple of 16, so the last edge tiles are overlapped
    // by the corners.
    Canvas canvas(100, 60, nullptr);
    // Cleared to yellow so any pixel the three paint steps miss would show.
    canvas.Clear(kYellow);
    // Order matters: background first, then edges, then corners, so each later layer covers the
    // overlap of the earlier ones.
    dialog->PaintBackground(&canvas, 100, 60, 0, 0);
    dialog->PaintEdges(&canvas, 100, 60, 0, 0);
    dialog->PaintCorners(&canvas, 100, 60, 0, 0);

    // Edge tiles at x = 16 ... 80 (the last partly under the corner at 84), middle rows at
    // y = 16 and 32, the bottom edge at 60 - 16 = 44.
    std::set<std::pair<int, int>> expected;
    for (int x : {0, 16, 32, 48, 64, 80, 84}) {
        for (int y : {0, 16, 32, 44}) {
            expected.emplace(x, y);
        }
    }
    // Exactly the expected tile origins carry markers and no others, so no tile is drawn twice at
    // a different place.
    EXPECT_EQ(Markers(&canvas), expected);
    const std::pair<std::pair<int, int>, Color> looks[] = {
        {{8, 8}, kTopLeft},       {{50, 8}, kTop},    {{92, 8}, kTopRight},   {{8, 24}, kLeft},
        {{50, 24}, kCentre},      {{92, 40}, kRight}, {{8, 52}, kBottomLeft}, {{50, 52}, kBottom},
        {{92, 52}, kBottomRight}, {{81, 2}, kTop},
    };
    for (const auto& [point, colour] : looks) {
        EXPECT_TRUE(SameRgb(Pixel(&canvas, point.first, point.second), colour))
            << point.first << "," << point.second;
    }
}

TEST_F(CastMemberDialogResizableTest, HeaderStripStaysInTheColourKeyAndShowsTransparent)
{
    // The fixture's "message" section has a 10-pixel header above the tiles.
    Probe* d = Build(FixtureDescription(), "message");
    ASSERT_EQ(d->GetHeaderHeight(), 10);
    Canvas* frame = d->FrameImage()->GetCanvas();
    const int w = d->GetW();
    for (int x : {0, 5, w / 2, w - 1}) {
        // Rows 0 and 9, the header's first and last, stay the key colour across the width.
        EXPECT_TRUE(SameRgb(Pixel(frame, x, 0), kYellow)) << x;
        EXPECT_TRUE(SameRgb(Pixel(frame, x, 9), kYellow)) << x;
    }
    // The top edge and the top corners start at y = 10.
    EXPECT_TRUE(SameRgb(Pixel(frame, 0, 10), kMarker));
    EXPECT_TRUE(SameRgb(Pixel(frame, 16, 10), kMarker));
    EXPECT_TRUE(SameRgb(Pixel(frame, 3, 13), kTopLeft));
    EXPECT_TRUE(SameRgb(Pixel(frame, w - 3, 13), kTopRight));
    // Whole tiles below the header, plus one pixel.
    EXPECT_EQ((w - 1) % 16, 0);
    // Rounding leaves out the header: the part below it is whole tiles plus one.
    EXPECT_EQ((d->GetH() - 10 - 1) % 16, 0);

    d->Show(0, 0, -1, -1, false, 200);
    // One frame 20 ms later so the shown dialog is drawn on the screen.
    Frame(clock.Now() + 20);
    ASSERT_TRUE(d->GetCanvas()->HasColorKey());
    EXPECT_TRUE(SameRgb(d->GetCanvas()->GetColorKey(), kYellow));
    // On the screen the header is the stage behind the dialog; the frame starts below it.
    EXPECT_TRUE(SameRgb(manager->GetPixel(d->GetX() + w / 2, d->GetY() + 4), kStage));
    EXPECT_TRUE(SameRgb(manager->GetPixel(d->GetX() + 3, d->GetY() + 13), kTopLeft));
}

TEST_F(CastMemberDialogResizableTest, WithoutBackgroundControlTheDialogIsUntiled)
{
    ConfigFile* cfg = Description("[dialog]\ncontrols=c\nmargin=10\nminsize=100,50\n"
                                  "text=No frame\n[c]\nb=okbutton\n");
    Probe* d = Build(cfg, "dialog");
    // Without a background control the dialog logs one line and falls back to the untiled layout.
    EXPECT_EQ(testsupport::CountLogLines("no background control with a tile image"), 1);
    EXPECT_FALSE(d->UsesTiles());
    EXPECT_EQ(d->GetHeaderHeight(), 0);
    EXPECT_EQ(d->ExtraWidth(), 0);
    EXPECT_EQ(d->ExtraHeight(), 0);
    // Text over the button, the minimum size, the margins, and nothing added for tiles.
    const Dimension text = d->DialogFont()->TextDim("No frame");
    // Content width is the wider of text and button (48), plus the left margin, raised to the
    // least width of 100, then plus the right margin. If the text is 60 wide, that gives max(70,
    // 100) + 10 = 110.
    EXPECT_EQ(d->GetW(), std::max(std::max(text.GetW(), 48) + 10, 100) + 10);
    // Height stacks margin, text, an 8-pixel gap and the 24-pixel button, raised to 50, then adds
    // the bottom margin.
    EXPECT_EQ(d->GetH(), std::max(10 + text.GetH() + 8 + 24, 50) + 10);
    d->Show(0, 0, -1, -1, false, 200);
    EXPECT_EQ(cast->GetDialog(), d);
    // An untiled dialog has no colour key, so all of its rectangle is drawn.
    EXPECT_FALSE(d->GetCanvas()->HasColorKey());

    // A missing description altogether ends the same way.
    dialog.reset();
    // An empty description and a section that does not exist still yield an untiled dialog of
    // positive width.
    Build(Description(""), "nothing");
    EXPECT_FALSE(dialog->UsesTiles());
    EXPECT_GT(dialog->GetW(), 0);
}

// The line of tiles that do not cut is told even when another note of the same file was told
// first: each is keyed apart.
TEST_F(CastMemberDialogResizableTest, TheTilesLineIsToldBesideAnotherNoteOfItsFile)
{
    // Taking the notices with true also clears them, so only notes from this test remain.
    ConfigFile::TakeFileNotices(true);
    const std::string name = "description" + std::to_string(descriptions.size()) + ".cfg";
    // Registers an earlier note under the exact name the next Description call will use.
    ConfigFile::NoteUnusable(name, name + ": another fault.");
    ConfigFile* cfg = Description("[dialog]\ncontrols=c\ntext=Framed\n[c]\na=background\n"
                                  "[background]\ntilecols=0\n");
    Probe* d = Build(cfg, "dialog");
    EXPECT_FALSE(d->UsesTiles());
    const std::vector<std::string> notices = ConfigFile::TakeFileNotices(true);
    // Both notes must appear, each matched as a prefix of some notice line.
    for (const std::string& said :
         {name + ": another fault.",
          name + " [background] tilecols=0 (with tilerows=3) does not cut"}) {
        EXPECT_TRUE(std::any_of(notices.begin(), notices.end(),
                                [&](const std::string& line) { return line.rfind(said, 0) == 0; }))
            << said << " in " << ::testing::PrintToString(notices);
    }
}

TEST_F(CastMemberDialogResizableTest, FrameTilesThatCannotBeUsedGiveThePlainFrame)
{
    // A file with a picture's extension but no picture inside.
    ASSERT_TRUE(testsupport::WriteFile("img/notapicture.png", "not a picture"));
    // 16 MB as a surface: past the bound of one.
    ASSERT_TRUE(mediatest::WritePlainPng("img/huge.png", 4096, 1024));
    const Color cream(250, 238, 210);
    struct Case
    {
        const char* name;
        const char* background; // the description's own [background] keys
        Color shadow;
        const char* told;     // what the notice of files says, after the description's name
        const char* unreadOf; // a picture told as unread instead
    };
    // The first two cases fail at loading the picture, and the loader's notice is expected. The
    // next three fail at cutting the 48 by 48 sheet: zero columns, more rows than pixels, and
    // negative columns. Their notice names the key and its partner.
    const Case cases[] = {
        {"a picture that cannot be read", "tileimage=img/notapicture.png", Color(30, 6, 6), nullptr,
         "img/notapicture.png"},
        {"a picture too large to hold", "tileimage=img/huge.png", Color(30, 6, 6), nullptr,
         "img/huge.png"},
        {"no tile columns", "tilecols=0", Color(30, 6, 6),
         " [background] tilecols=0 (with tilerows=3) does not cut img/tiles16.png (48 x 48) into "
         "tiles; dialogs are drawn with a plain frame.",
         nullptr},
        {"tile rows past the sheet", "tilerows=49", Color(30, 6, 6),
         " [background] tilerows=49 (with tilecols=3) does not cut img/tiles16.png (48 x 48) into "
         "tiles; dialogs are drawn with a plain frame.",
         nullptr},
        {"no tile columns under a light grey shadow colour", "tilecols=-2", Color(192, 192, 192),
         " [background] tilecols=-2 (with tilerows=3) does not cut", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears notices left by earlier cases, so each case sees only its own.
        ConfigFile::TakeFileNotices(true);
        const std::string name = "description" + std::to_string(descriptions.size()) + ".cfg";
        const std::string shadow = std::to_string(c.shadow.GetR()) + "," +
                                   std::to_string(c.shadow.GetG()) + "," +
                                   std::to_string(c.shadow.GetB());
        // Cream text over a given shadow colour; the shadow is tried as the plain frame's fill.
        ConfigFile* cfg =
            Description("[dialog]\ncontrols=c\nfontcolor=250,238,210\nshadowcol=" + shadow +
                        "\ntext=Framed\n[c]\na=background\nb=okbutton\n" + "[background]\n" +
                        c.background + "\n");
        dialog.reset();
        Probe* d = Build(cfg, "dialog");
        EXPECT_FALSE(d->UsesTiles());

        // Taken after the build, which is when any tile notice would have been made.
        const std::vector<std::string> notices = ConfigFile::TakeFileNotices(true);
        const auto told = [&](const std::string& text) {
            return std::any_of(notices.begin(), notices.end(), [&](const std::string& line) {
                return line.find(text) != std::string::npos;
            });
        };
        if (c.told != nullptr) {
            EXPECT_TRUE(told(name + c.told)) << ::testing::PrintToString(notices);
        } else {
            // Its loader told of the picture; the tiles add nothing.
            EXPECT_TRUE(told(std::string(c.unreadOf) + " could not be read"))
                << ::testing::PrintToString(notices);
            EXPECT_FALSE(told("does not cut")) << ::testing::PrintToString(notices);
        }

        // Shown and given one frame, so the plain frame can be read from the screen.
        d->Show(0, 0, -1, -1, false, 200);
        Frame(clock.Now() + 20);
        ASSERT_EQ(cast->GetDialog(), d);
        const int x = d->GetX();
        const int y = d->GetY();
        const int w = d->GetW();
        const int h = d->GetH();
        // On the screen: a dark outer line, the border in the text colour, then the fill the
        // cream text reads on, all round the dialog's rectangle.
        const Color fill = manager->GetPixel(x + 5, y + h / 2);
        // Whatever the shadow colour, the fill contrasts with the text by at least the plain
        // frame's least amount.
        EXPECT_GE(PlainFrame::Contrast(cream, fill), PlainFrame::kLeastContrast);
        // Only when the shadow colour itself contrasts enough is it used as the fill; the light
        // grey case does not, so a different fill is allowed there.
        if (PlainFrame::Contrast(cream, c.shadow) >= PlainFrame::kLeastContrast) {
            EXPECT_TRUE(SameRgb(fill, c.shadow));
        }
        // Points one or two pixels in from each side lie on the border, drawn in the text colour.
        for (const auto& [px, py] : {std::pair{1, 1}, std::pair{w / 2, 2}, std::pair{w - 2, h / 2},
                                     std::pair{w / 2, h - 3}, std::pair{2, h - 2}}) {
            EXPECT_TRUE(SameRgb(manager->GetPixel(x + px, y + py), cream)) << px << "," << py;
        }
        // The outermost pixels form a line darker than the fill, compared by the sum of the three
        // channels.
        for (const auto& [px, py] :
             {std::pair{0, 0}, std::pair{w / 2, h - 1}, std::pair{w - 1, 4}}) {
            const Color line = manager->GetPixel(x + px, y + py);
            EXPECT_LT(line.GetR() + line.GetG() + line.GetB(),
                      fill.GetR() + fill.GetG() + fill.GetB())
                << px << "," << py;
        }
        // Points 4 or 5 pixels in from the near corners are already fill.
        for (const auto& [px, py] : {std::pair{w - 5, 4}, std::pair{4, h - 5}}) {
            EXPECT_TRUE(SameRgb(manager->GetPixel(x + px, y + py), fill)) << px << "," << py;
        }
    }
}

// ---- text ----

TEST_F(CastMemberDialogResizableTest, TextBlockLaysOutOneItemPerLine)
{
    // Left-justified, so every line starts at the given x.
    ConfigFile* cfg = Description("[dialog]\ncontrols=c\njustify=0\nshadowdepth=1\n"
                                  "fontcolor=10,20,30\n[c]\na=background\n");
    Probe* d = Build(cfg, "dialog");
    d->Text() = "First line\nSecond\n\nFourth";
    // Lays out the block at (30, 40) and returns the y just below the last line.
    const int end = d->AddTextBlock(30, 40, 200);
    ASSERT_EQ(d->TextItems().size(), 4u);
    int y = 40;
    // The empty line between "Second" and "Fourth" becomes an item holding one space, so it still
    // has a height.
    const std::string lines[] = {"First line", "Second", " ", "Fourth"};
    for (size_t i = 0; i < 4; ++i) {
        DialogItem* item = d->TextItems()[i];
        EXPECT_EQ(item->GetText(), lines[i]);
        EXPECT_EQ(item->GetType(), DialogItem::kText);
        EXPECT_EQ(item->GetX(), 30);
        EXPECT_EQ(item->GetY(), y);
        // Each line sits directly under the previous one, spaced by that line's own text height.
        y += d->DialogFont()->TextDim(lines[i]).GetH();
    }
    EXPECT_EQ(end, y);

    // A second block takes the place of the first: its items leave the dialog.
    const size_t items = d->GetItems().size();
    d->Text() = "Only";
    EXPECT_EQ(d->AddTextBlock(30, 40, 200), 40 + d->DialogFont()->TextDim("Only").GetH());
    ASSERT_EQ(d->TextItems().size(), 1u);
    // The four old items leave and one new one comes in: three fewer in all.
    EXPECT_EQ(d->GetItems().size(), items - 3);
    d->Text().clear();
    // Empty text adds nothing and returns the start y unchanged.
    EXPECT_EQ(d->AddTextBlock(30, 40, 200), 40);
    EXPECT_TRUE(d->TextItems().empty());
    EXPECT_EQ(d->GetItems().size(), items - 4);
}

TEST_F(CastMemberDialogResizableTest, MarkedTextOfInitIsPlacedInTheFrame)
{
    // Left-justified text starts after the margin and half the tile slack; centred text spans
    // the whole dialog.
    for (const int justify : {0, 2}) {
        ConfigFile* cfg =
            Description("[dialog]\ncontrols=c\nmargin=12\nminsize=300,40\n"
                        "justify=" +
                        std::to_string(justify) + "\ntext=One@Two\n[c]\na=background\n");
        Probe* d = Build(cfg, "dialog");
        ASSERT_EQ(d->TextItems().size(), 2u);
        // Left-justified text starts after half the extra width and the 12-pixel margin; centred
        // text starts at 0 because its item spans the dialog.
        const int x = justify == 2 ? 0 : d->ExtraWidth() / 2 + 12;
        EXPECT_EQ(d->TextItems()[0]->GetX(), x) << justify;
        EXPECT_EQ(d->TextItems()[0]->GetY(), 12 + d->ExtraHeight() / 2);
        // "@" splits "One" and "Two" onto two items, the second one text height lower.
        EXPECT_EQ(d->TextItems()[1]->GetY(),
                  12 + d->ExtraHeight() / 2 + d->DialogFont()->TextDim("One").GetH());
        dialog.reset();
    }
}

TEST_F(CastMemberDialogResizableTest, HtmlTextMakesStyledLinesAndALink)
{
    Probe* d =
        Build(Description("[dialog]\ncontrols=c\nmargin=10\nminsize=400,100\n[c]\na=background\n"),
              "dialog");
    Font font("fonts/sans.ttf", 14);
    Font heading("fonts/sans.ttf", 22);
    const size_t before = d->GetItems().size();
    d->SetHTMLText("<B>Bold words</B> dropped<BR>plain part<BR><H><I>Title</I><BR><H>Chapter", "x",
                   Color(1, 2, 3), Point(500, 500), &font, &heading);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Bold words", TTF_STYLE_BOLD},
        {"plain part", TTF_STYLE_NORMAL},
        {"Title", TTF_STYLE_ITALIC},
        {"Chapter", TTF_STYLE_NORMAL},
    };
    // The recorded lines hold only the texts shown here: "dropped", which follows the closing B
    // tag, is not among them.
    EXPECT_EQ(d->styles, expected);
    EXPECT_EQ(d->fonts, (std::vector<Font*>{&font, &font, &heading, &heading}));
    ASSERT_EQ(d->GetItems().size(), before + 4);
    // Below the header, one line skip less 2 apart, indented by 10 past the margin.
    int y = 10;
    Font* used[] = {&font, &font, &heading, &heading};
    for (size_t i = 0; i < 4; ++i) {
        DialogItem* item = d->GetItems()[before + i].get();
        // Lines start 10 pixels past the 10-pixel margin.
        EXPECT_EQ(item->GetX(), 20);
        EXPECT_EQ(item->GetY(), y);
        // Each line moves down by its own font's line skip less 2.
        y += used[i]->LineSkip() - 2;
    }
    // Both fonts are back to normal, and a one-character link adds nothing.
    EXPECT_EQ(TTF_GetFontStyle(font.GetRawFont()), TTF_STYLE_NORMAL);
    EXPECT_EQ(TTF_GetFontStyle(heading.GetRawFont()), TTF_STYLE_NORMAL);
    // A one-character link leaves the dialog's priority at -1.
    EXPECT_EQ(d->GetPriority(), -1);

    d->SetHTMLText("Read more", "More", Color(1, 2, 3), Point(0, 0), &font, nullptr);
    const auto& items = d->GetItems();
    DialogItem* link = items.back().get();
    // A longer link text ("More") becomes a clickable item with id 5, placed on the line after
    // "Read more".
    EXPECT_EQ(link->GetType(), DialogItem::kClickableText);
    EXPECT_EQ(link->GetID(), 5);
    EXPECT_EQ(link->GetY(), 10 + font.LineSkip() - 2);
    // The items hold the fonts: they go first.
    dialog.reset();
}

// A line wider than the frame goes on over more lines, broken after whole words, each within
// the frame; a word wider than the frame stands on a line of its own.
TEST_F(CastMemberDialogResizableTest, HtmlTextWrapsALineTooWideForTheFrame)
{
    Probe* d =
        Build(Description("[dialog]\ncontrols=c\nmargin=10\nminsize=200,100\n[c]\na=background\n"),
              "dialog");
    Font font("fonts/sans.ttf", 14);
    // The room runs from the line start at x = 20 to the right margin of 10.
    const int room = d->GetW() - 20 - 10;
    ASSERT_GT(room, 0);
    const std::string news = "A new version of the game is ready with new boards and scenes, "
                             "Supercalifragilisticexpialidociousnessfulness too";
    const size_t before = d->GetItems().size();
    d->SetHTMLText(news, "", Color(1, 2, 3), Point(0, 0), &font, nullptr);
    ASSERT_GT(d->GetItems().size(), before + 2);
    std::string joined;
    int y = 10;
    for (size_t i = before; i < d->GetItems().size(); ++i) {
        SCOPED_TRACE(i);
        DialogItem* item = d->GetItems()[i].get();
        // The recorded lines are indexed from the first item this call added.
        const std::string text = d->styles[i - before].first;
        const bool lone = text.find(' ') == std::string::npos;
        if (!lone) {
            // Lines with spaces fit the room; a lone word is exempt because it may be wider.
            EXPECT_LE(font.TextDim(text).GetW(), room) << text;
        }
        EXPECT_EQ(item->GetY(), y);
        y += font.LineSkip() - 2;
        // Rejoining with single spaces must rebuild the news text, so breaks only replace spaces.
        joined += (joined.empty() ? "" : " ") + text;
    }
    // Nothing lost or doubled, the long word whole on a line of its own.
    EXPECT_EQ(joined, news);
    const auto lines = std::vector<std::pair<std::string, int>>(d->styles.begin(), d->styles.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::make_pair(std::string("Supercalifragilisticexpialidociousnessfulness"),
                                       static_cast<int>(TTF_STYLE_NORMAL))),
              lines.end());
    dialog.reset();
}

// ---- small operations ----

TEST_F(CastMemberDialogResizableTest, SetInactiveReachesTheFirstButtonOfThatId)
{
    Probe* d = Build(FixtureDescription(), "dialog");
    // The fixture's dialog has a button with id 1.
    DialogItem* ok = d->GetItemByID(1);
    ASSERT_NE(ok, nullptr);
    d->SetInactive(1, true);
    EXPECT_TRUE(ok->GetInactive());
    // An id with no button changes nothing: the OK button stays inactive.
    d->SetInactive(77, false);
    EXPECT_TRUE(ok->GetInactive());
    d->SetInactive(1, false);
    EXPECT_FALSE(ok->GetInactive());
}

TEST_F(CastMemberDialogResizableTest, OpeningAnimationWaitsASecondAndPlaysAgainAfterAPressOutside)
{
    // Two frames at 100 ms each, played once.
    Probe* d = ShowWithOpenAnimation(100, 1);
    const unsigned int shown = clock.Now();
    for (unsigned int t = shown + 10; t <= shown + 900; t += 100) {
        Frame(t);
    }
    // Through 900 ms the animation has not advanced, since it waits a second before starting.
    EXPECT_EQ(d->OpenAnimation().GetCurrentFrame(), 0);
    EXPECT_TRUE(d->OpenAnimation().IsRunning());
    // The dialog's script reaches state 1 a second after its first frame.
    for (unsigned int t = shown + 1000; t <= shown + 1300; t += 100) {
        Frame(t);
    }
    // After a second the dialog's state has moved on and the single loop has ended.
    EXPECT_GE(d->GetState(), 1);
    EXPECT_FALSE(d->OpenAnimation().IsRunning());

    // A press outside the dialog restarts the animation with its loop count back at 0.
    d->MouseDownOutsideOfDialog();
    EXPECT_TRUE(d->OpenAnimation().IsRunning());
    EXPECT_EQ(d->OpenAnimation().GetLoopCount(), 0);
}

// A text box's caret blinks by the dialog's own look at the clock: the idle sleep ends for it.
TEST_F(CastMemberDialogResizableTest, TheCaretsBlinkBoundsTheIdleSleep)
{
    // A text input control, which gives the dialog a caret to blink.
    ConfigFile* cfg = Description("[dialog]\ncontrols=c\n[c]\na=background\nb=entry\n[entry]\n"
                                  "type=input\npos=10,10\ndim=100,20\nfont=fonts/sans.ttf\n");
    Probe* d = Build(cfg, "dialog");
    // A long time limit: the dialog's own state then waits without looking again.
    d->Show(0, 60000, -1, -1, false, 200);
    ASSERT_NE(d->GetTextInputItem(), nullptr);
    // Past the fade, the first look of the dialog's state and the start of the hover.
    for (int n = 0; n < 20; ++n) {
        // Twenty frames of 100 ms each bring the dialog past its opening steps.
        Frame(clock.Now() + 100);
    }
    std::vector<unsigned int> idles;
    for (int n = 0; n < 10; ++n) {
        Frame(clock.Now() + 70);
        // The manager's planned sleep after each 70 ms frame.
        idles.push_back(manager->IdleMs());
    }
    for (unsigned int idle : idles) {
        EXPECT_GT(idle, 0u);
        EXPECT_LE(idle, 501u) << "never past the next blink";
    }
    // At least one sleep is clearly shorter than the manager's own idle frame bound, so the caret
    // is what set it.
    EXPECT_LT(*std::min_element(idles.begin(), idles.end()), AnimationManager::kIdleFrameMs - 100)
        << "the sleep follows the blink, not only its own bound";
}

TEST_F(CastMemberDialogResizableTest, TheOpeningAnimationsNextFrameBoundsTheIdleSleep)
{
    // 30 ms per frame and five loops, so the animation is still running once the one-second wait
    // has passed.
    Probe* d = ShowWithOpenAnimation(30, 5);
    const unsigned int shown = clock.Now();
    for (unsigned int t = shown + 10; t <= shown + 1100; t += 100) {
        Frame(t);
    }
    ASSERT_TRUE(d->OpenAnimation().IsRunning());
    // Two frames at the same time: nothing is left to paint, only the animation's next step.
    Frame(clock.Now() + 5);
    // The second frame at an unchanged time leaves only the animation's next step to wait for, so
    // the sleep is at most 30 ms.
    Frame(clock.Now());
    const unsigned int idle = manager->IdleMs();
    EXPECT_GT(idle, 0u);
    EXPECT_LE(idle, 30u);
    // Once it has stopped, it holds nothing back.
    for (int n = 0; n < 20 && d->OpenAnimation().IsRunning(); ++n) {
        // Steps 30 ms at a time until the animation stops, for at most 20 frames.
        Frame(clock.Now() + 30);
    }
    ASSERT_FALSE(d->OpenAnimation().IsRunning());
    Frame(clock.Now() + 500);
    Frame(clock.Now());
    // With the animation stopped, the sleep grows past 30 ms.
    EXPECT_GT(manager->IdleMs(), 30u);
}

TEST_F(CastMemberDialogResizableTest, ClickOnOkReportsAndCloses)
{
    Probe* d = Build(FixtureDescription(), "dialog");
    // No fade-out, so the dialog is closed as soon as the click is handled.
    d->SetFadeOutTime(0);
    d->Show(0, 0, -1, -1, false, 200);
    DialogItem* ok = d->GetItemByID(1);
    ASSERT_NE(ok, nullptr);
    // Pinned to the bottom centre.
    EXPECT_EQ(ok->GetX(), (d->GetW() - 48) / 2);
    EXPECT_EQ(ok->GetY(), d->GetH() - 24 - 12);
    EXPECT_EQ(d->GetEnterKeyItem(), ok);
    // 400 ms later, so the shown dialog has reached a state where it takes clicks.
    Frame(clock.Now() + 400);
    // Clicks the centre of the button in screen coordinates.
    const int x = d->GetX() + ok->GetX() + 24;
    const int y = d->GetY() + ok->GetY() + 12;
    cast->MouseDown(x, y, 1);
    cast->MouseUp(x, y, 1);
    // The listener is detached first, then the dialog's own hook runs, then the listener hears the
    // click.
    EXPECT_EQ(log, (Log{"user detached 12", "own clicked 12 1 1", "user clicked 12 1 1"}));
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_FALSE(d->IsShown());
}

TEST_F(CastMemberDialogResizableTest, GetHIsTheFrameHeight)
{
    Make(nullptr);
    // Without a frame, the height is whatever was set.
    dialog->SetDimensions(30, 40);
    EXPECT_EQ(dialog->GetH(), 40);
    dialog.reset();
    Probe* d = Build(FixtureDescription(), "dialog");
    // Once built, the height is the frame image's, and that image serves as the back image.
    EXPECT_EQ(d->GetH(), d->FrameImage()->GetH());
    EXPECT_EQ(d->GetBackImage(), d->FrameImage());
}

TEST(CastMemberDialogResizableLifetimeTest, BuiltDialogLeavesNoObjectBehind)
{
    namespace fs = std::filesystem;
    // Runs without the fixture and does its own setup, so it controls when SDL_ttf is shut down.
    const fs::path fixtures = testsupport::FixturePath("dialogs/resizable");
    fs::create_directories("fonts");
    fs::copy_file(fixtures / "skin.cfg", "skin.cfg");
    fs::copy_file(fixtures / "dialogs.cfg", "dialogs.cfg");
    fs::copy(fixtures / "img", "img", fs::copy_options::recursive);
    fs::copy_file(mediatest::SansFont(), "fonts/sans.ttf");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(TTF_Init(), 0);
    SDL_Surface* screen =
        SDL_SetVideoMode(AnimationManager::kScreenWidth, AnimationManager::kScreenHeight, 32, 0);
    ASSERT_NE(screen, nullptr);
    // New canvases take the screen's pixel format until this is cleared at the end.
    Canvas::SetDefaultPixelFormat(screen->format);
    {
        AnimationManager manager(nullptr, screen, false);
        ConfigFile skin("skin.cfg", nullptr, false, false, false);
        ConfigFile description("dialogs.cfg", &skin, false, false, false);
        auto dialog = std::make_unique<CastMemberDialogResizable>(&description, manager.GetCast(),
                                                                  3, nullptr, nullptr);
        // Init is called twice on one dialog, so rebuilding must release what the first layout
        // made.
        dialog->Init(&description, "message");
        dialog->Init(&description, "dialog");
        dialog->Show(0, 0, -1, -1, false, 200);
        // One frame of the shown dialog before the scope ends and everything in it is destroyed.
        manager.DoIt();
    }
    // Cleared only after the scope, once no canvas is left.
    Canvas::SetDefaultPixelFormat(nullptr);
    TTF_Quit();
    // Closes the debug file so its report can be read back.
    Debug::CloseDebugFile();
    const std::string report = testsupport::ReadFile("debug.txt");
    // The report must hold no line about objects left alive.
    EXPECT_EQ(report.find("Not Cleaned UP"), std::string::npos) << report;
}

} // namespace
