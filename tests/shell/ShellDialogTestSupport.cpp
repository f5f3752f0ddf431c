/*
 * Fixture helpers that drive shell dialogs through the cast and the animation manager as a player
 * would. Time moves only through the fixture's clock, and each Click, Key and Frame runs one
 * manager frame, so its effect shows at once. ItemArea and PaintedArea turn an item's
 * dialog-relative place into screen coordinates for clicks and pixel checks.
 */
#include "tests/shell/ShellDialogTestSupport.h"

#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/stage/Cast.h"
#include "tests/support/TestSupport.h"

#include <algorithm>

namespace shelldialogtest {

ShellDialogFixture::ShellDialogFixture() = default;

ShellDialogFixture::~ShellDialogFixture() = default;

void ShellDialogFixture::SetUp()
{
    // Copies the built data folders first, so they are in place when the screen starts.
    testsupport::CopyBuiltData({"cfg", "images", "fonts", "audio"});
    StartScreen();
}

void ShellDialogFixture::Frame()
{
    manager->DoIt();
}

void ShellDialogFixture::RunTo(unsigned int t)
{
    // Runs 10 ms frames until less than 10 ms is left, then lands on t exactly: from 0 to 25 it
    // runs frames at 10 and 20, then one at 25.
    while (clock.Now() + 10 < t) {
        clock.Advance(10);
        Frame();
    }
    clock.Set(t);
    Frame();
}

void ShellDialogFixture::Click(int x, int y)
{
    // The stage drops presses for a moment after a dialog attached.
    const unsigned int attached = cast->GetDialogAttachTime();
    // An attach time of 0 means no dialog is attached, so there is no wait.
    if (attached != 0 && clock.Now() < attached + 400) {
        RunTo(attached + 400);
    }
    cast->MouseDown(x, y, 1);
    cast->MouseUp(x, y, 1);
    Frame();
}

Rectangle ShellDialogFixture::ItemArea(CastMemberDialog* dialog, DialogItem* item)
{
    // Item coordinates are relative to the dialog; each sum is cast to short for Rectangle.
    return Rectangle(static_cast<short>(dialog->GetX() + item->GetX()),
                     static_cast<short>(dialog->GetY() + item->GetY()),
                     static_cast<short>(item->GetFrameWidth()),
                     static_cast<short>(item->GetFrameHeight()));
}

Rectangle ShellDialogFixture::PaintedArea(CastMemberDialog* dialog, DialogItem* item)
{
    // Uses the item's paint rect rather than its frame size, offset by the dialog's place on
    // screen.
    const Rectangle& painted = item->GetPaintRect();
    return Rectangle(static_cast<short>(dialog->GetX() + painted.GetX()),
                     static_cast<short>(dialog->GetY() + painted.GetY()), painted.GetW(),
                     painted.GetH());
}

void ShellDialogFixture::ClickItem(CastMemberDialog* dialog, DialogItem* item)
{
    const Rectangle area = ItemArea(dialog, item);
    Click(area.GetX() + area.GetW() / 2, area.GetY() + area.GetH() / 2);
}

bool ShellDialogFixture::Key(SDLKey key, unsigned short unicode)
{
    const bool alphaNumeric = manager->AlphaNumeric(key, KMOD_NONE, unicode);
    const bool taken =
        cast->KeyDown(key, KMOD_NONE, manager->TranslateKey(key, KMOD_NONE, unicode), alphaNumeric);
    Frame();
    return taken;
}

void ShellDialogFixture::Type(const std::string& text)
{
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The key code is the lower-case character and the unicode is the typed byte, so 'A' sends
        // key 'a' with unicode 'A'.
        const char lower = static_cast<char>(std::tolower(byte));
        Key(static_cast<SDLKey>(lower), byte);
    }
}

bool ShellDialogFixture::Heard(const std::string& prefix) const
{
    // rfind from position 0 matches only at the start, so a line counts when it begins with
    // prefix.
    return std::any_of(log.begin(), log.end(),
                       [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

bool ShellDialogFixture::AreaHasColour(const Rectangle& area, const Color& colour)
{
    for (int y = area.GetY(); y < area.GetY() + area.GetH(); ++y) {
        for (int x = area.GetX(); x < area.GetX() + area.GetW(); ++x) {
            const Color c = manager->GetPixel(x, y);
            // Only red, green and blue are compared; an empty area finds nothing and returns
            // false.
            if (c.GetR() == colour.GetR() && c.GetG() == colour.GetG() &&
                c.GetB() == colour.GetB()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace shelldialogtest
