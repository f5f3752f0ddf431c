/*
 * Harness for the board screen's play tests: fixture boards from exact spots, a set-up that clears
 * the shared screen state and writes the fixture puzzle set, screen creation and deletion, input
 * as SDL events through the app, frame stepping that records points popups, and snapshots of tiles
 * and tray. Calls go in the order SetUp, MakeScreen, StartBoard, then Press, Run, Snapshot and the
 * Take calls. TakeCues reads the log from the offset it last reached, and NotePopups runs after
 * every frame so that short-lived popups are still caught.
 */
#include "tests/mahjong/support/BoardHarness.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Rectangle.h"
#include "framework/media/AnimationManager.h"
#include "framework/shell/AppScript.h"
#include "framework/stage/Cast.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/screen/MjPointsPopup.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>

namespace mjtest {

namespace {

// TakeCues keeps what follows this text on a log line as the cue.
constexpr char kCueMark[] = "Cue played ";
constexpr int kFrameMs = 10;

} // namespace

bool TileState::operator==(const TileState& o) const
{
    // Compares the tile pointer too, so equal snapshots hold the same tile objects, not just equal
    // values.
    return tile == o.tile && type == o.type && face == o.face && i == o.i && j == o.j && k == o.k &&
           visible == o.visible && active == o.active;
}

bool BoardSnapshot::operator==(const BoardSnapshot& o) const
{
    // Slot 0 is never filled by Snapshot, so only slots 1 to 3 are compared.
    for (int n = 1; n <= 3; ++n) {
        if (tray[n] != o.tray[n]) {
            return false;
        }
    }
    return tiles == o.tiles && boardScore == o.boardScore;
}

// Lets gtest print whole snapshots when an equality check fails.
std::ostream& operator<<(std::ostream& out, const BoardSnapshot& s)
{
    out << "score " << s.boardScore << ", tray " << s.tray[1] << " " << s.tray[2] << " "
        << s.tray[3] << "\n";
    for (const TileState& t : s.tiles) {
        out << "  " << t.tile << " type " << t.type << " face " << t.face << " at " << t.i << ","
            << t.j << "," << t.k << (t.visible ? " shown" : " hidden")
            << (t.active ? " active" : " inactive") << "\n";
    }
    return out;
}

FixtureBoard BoardHarness::ThirtySixTiles()
{
    // Row faces, left to right; the middle four are never free while both ends stay.
    const int rows[6][6] = {
        {5, 10, 11, 12, 13, 5},   {5, 14, 15, 16, 17, 5},   {5, 18, 19, 20, 21, 5},
        {27, 22, 23, 24, 25, 27}, {28, 30, 31, 32, 33, 29}, {0, 1, 2, 3, 4, 0},
    };
    FixtureBoard board;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Tiles sit two grid steps apart: row 3, column 5 becomes spot {10, 6, 1, 27}.
            board.spots.push_back({2 * col, 2 * row, 1, rows[row][col]});
        }
    }
    return board;
}

FixtureBoard BoardHarness::TripleBoard()
{
    FixtureBoard board;
    // Three matches make StartBoard write "triple" 1.
    board.matches = 3;
    board.spots = {{20, 0, 1, 7},  {0, 4, 1, 7},  {10, 8, 1, 7},  {0, 12, 1, 8}, {10, 12, 1, 8},
                   {20, 12, 1, 8}, {0, 16, 1, 9}, {10, 16, 1, 9}, {20, 16, 1, 9}};
    return board;
}

void BoardHarness::SetUp()
{
    // The board screens' shared values live for a program run: each test is a run of its own,
    // so that a typed command line or a saved board of one test never reaches the next.
    MjClassic::Shared() = MjClassicShared{};
    // Copies the built data folders the screen loads its files from.
    testsupport::CopyBuiltData({"cfg", "images", "fonts", "puzzles", "audio"});
    // The fixture puzzle set: boards 0 and 1, described by StartBoard and the tests (a set's
    // "max" reaches no further than the boards it describes).
    ASSERT_TRUE(testsupport::WriteFile("cfg/puzzles" + std::to_string(kFixtureSet) + ".cfg",
                                       "[puzzles]\nmax=1\nsanity=0\nshowExtra=0\n"
                                       "[puzzle0]\nundos=1\n[puzzle1]\nundos=1\n"));
    // Written before StartFramework, so the setting is already in place when the framework starts.
    WriteData("allowloadingthread=0\n");
    StartFramework();
}

void BoardHarness::TearDown()
{
    if (screen != nullptr) {
        // Sprites are handed back before the screen is deleted.
        screen->ReleaseSprites();
    }
    // The screen goes first because it was built with the config and host pointers.
    screen.reset();
    config.reset();
    host.reset();
    ShellTest::TearDown();
}

void BoardHarness::MakeScreen(const std::string& look,
                              const std::function<void(MjClassicConfig&)>& edit)
{
    config = std::make_unique<MjClassicConfig>(look);
    // Set before edit runs, so an edit may still choose another set.
    config->_puzzles = kFixtureSet;
    if (edit) {
        edit(*config);
    }
    // The screen keeps raw pointers to the config and host; the harness owns both.
    screen = std::make_unique<MjClassic>(app.get(), config.get(), ScreenHost());
    // As the game's start does once its stage shows.
    Manager()->SetMasterInput(true);
    screen->SetLogLevel(kTraceLevel);
    // Drops cues logged while building, so the next TakeCues sees only later ones.
    TakeCues();
}

MjGameHost& BoardHarness::ScreenHost()
{
    // Made once and kept across DropScreen and MakeScreen.
    if (host == nullptr) {
        host = std::make_unique<TestGameHost>(app.get());
    }
    return *host;
}

void BoardHarness::DropScreen()
{
    if (screen != nullptr) {
        screen->ReleaseSprites();
    }
    screen.reset();
    // One frame runs on the stage once the screen is gone.
    Run(kFrameMs);
}

void BoardHarness::StartBoard(const FixtureBoard& board)
{
    // A new file name per call, so a board never reads an earlier board's layout.
    const std::string layout = "puzzles/fixture" + std::to_string(++_boardSerial) + ".cfg";
    ASSERT_TRUE(testsupport::WriteFile(layout, LayoutText(board.spots, "Fixture")));
    ConfigFile* set = screen->_puzzlesFile.get();
    set->Write("puzzle0", "layout", layout);
    set->Write("puzzle0", "matches", board.matches);
    set->Write("puzzle0", "time", board.time);
    set->Write("puzzle0", "seed", board.seed);
    set->Write("puzzle0", "tileset", 0);
    set->Write("puzzle0", "difficulty", 0);
    set->Write("puzzle0", "triple", board.matches == 3 ? 1 : 0);
    screen->_puzzle = 0;
    // A quiet start places the board at once, with the seed from the fixture.
    screen->SetupBoard(0, board.seed, MjClassic::kStartQuiet, "");
    ASSERT_NE(screen->_layout, nullptr);
    // As the start of play does.
    screen->_inPlay = 1;
    // One frame after play opens, then the setup's cues and popups are dropped so tests see only
    // their own.
    Run(kFrameMs);
    TakeCues();
    TakePopups();
}

MjTile* BoardHarness::TileAt(int i, int j, int k)
{
    // Returns null without a screen or layout, or outside the grid.
    if (screen == nullptr || screen->_layout == nullptr || !screen->_layout->InBounds(i, j, k)) {
        return nullptr;
    }
    const MjCell& cell = screen->_layout->Cell(i, j, k);
    // Only the cell marked as a tile's origin returns it; other cells the tile covers give null.
    return cell.state == MjCell::kOrigin ? static_cast<MjTile*>(cell.tile) : nullptr;
}

void BoardHarness::Press(MjTile* tile, int button)
{
    ASSERT_NE(tile, nullptr);
    // The middle of the tile, or else the first point of it that takes a press (an overlay may
    // leave the middle see-through).
    Rectangle& r = tile->GetRect();
    int x = r.GetX() + r.GetW() / 2;
    int y = r.GetY() + r.GetH() / 2;
    // Scans rows from the top and each column; the first pixel that takes a press ends both loops,
    // and if none does the middle is pressed.
    for (int dy = 0; !tile->OnPixel(x, y) && dy < r.GetH(); ++dy) {
        for (int dx = 0; dx < r.GetW(); ++dx) {
            if (tile->OnPixel(r.GetX() + dx, r.GetY() + dy)) {
                x = r.GetX() + dx;
                y = r.GetY() + dy;
                break;
            }
        }
    }
    PressAt(x, y, button);
}

void BoardHarness::PressAt(int x, int y, int button)
{
    // Down then up, with coordinates cut to Uint16 as the event holds them.
    for (Uint8 type : {Uint8(SDL_MOUSEBUTTONDOWN), Uint8(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = static_cast<Uint8>(button);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        ASSERT_EQ(SDL_PushEvent(&e), 0) << SDL_GetError();
    }
    // The frame loop queues the events and hands them to the stage in its next frame.
    Pump();
    Run(kFrameMs);
}

void BoardHarness::Pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        app->OnEvent(&event);
    }
}

void BoardHarness::Run(unsigned int ms)
{
    // Rounds up to whole frames: Run(15) runs two, Run(0) none.
    for (unsigned int t = 0; t < ms; t += kFrameMs) {
        Frame(kFrameMs);
        NotePopups();
    }
}

void BoardHarness::NotePopups()
{
    // Only popups on stage are remembered, so a new popup at a freed one's address counts.
    std::set<const void*> present;
    // Back to front: of equal priority the newer popup stands in front.
    const std::vector<CastMember*>& members = Manager()->GetCast()->GetCastMembers();
    for (auto at = members.rbegin(); at != members.rend(); ++at) {
        auto* popup = dynamic_cast<MjPointsPopup*>(*at);
        if (popup == nullptr) {
            continue;
        }
        present.insert(popup);
        if (_popupsSeen.count(popup) == 0) {
            _popups.push_back({popup->GetText(), popup->GetX(), popup->GetY()});
        }
    }
    // A popup is recorded once while it stays on stage; one that left is forgotten.
    _popupsSeen.swap(present);
}

int BoardHarness::KeyTintedPixels(MjTile* tile)
{
    SDL_Surface* shown = SDL_GetVideoSurface();
    if (shown == nullptr || tile == nullptr || SDL_LockSurface(shown) != 0) {
        // -1 when there is no screen surface, no tile, or the lock fails.
        return -1;
    }
    int tinted = 0;
    const int bytes = shown->format->BytesPerPixel;
    // Clipped to the surface, so a tile partly off screen is counted only where shown.
    for (int y = std::max(tile->GetY(), 0); y < std::min(tile->GetY() + tile->GetH(), shown->h);
         ++y) {
        for (int x = std::max(tile->GetX(), 0); x < std::min(tile->GetX() + tile->GetW(), shown->w);
             ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel,
                        static_cast<const Uint8*>(shown->pixels) + y * shown->pitch + x * bytes,
                        bytes);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, shown->format, &r, &g, &b);
            // A pixel counts when red and blue each exceed green by more than 40.
            tinted += r > g + 40 && b > g + 40 ? 1 : 0;
        }
    }
    SDL_UnlockSurface(shown);
    return tinted;
}

BoardSnapshot BoardHarness::Snapshot()
{
    BoardSnapshot s;
    s.boardScore = screen->_boardScore;
    for (int n = 1; n <= 3; ++n) {
        s.tray[n] = Tray(n);
    }
    Cast* cast = Manager()->GetCast();
    for (CastMember* member : cast->GetCastMembers()) {
        auto* tile = dynamic_cast<MjTile*>(member);
        // Only tiles of kind 0 are taken.
        if (tile == nullptr || tile->GetKind() != 0) {
            continue;
        }
        s.tiles.push_back({tile, tile->GetType(), tile->GetFace(), tile->GridI(), tile->GridJ(),
                           tile->GridK(), tile->IsVisible(), tile->IsActive()});
    }
    // Ordered by pointer with std::less, so two snapshots of the same tiles line up whatever the
    // cast's order.
    std::sort(s.tiles.begin(), s.tiles.end(), [](const TileState& a, const TileState& b) {
        return std::less<const MjTile*>()(a.tile, b.tile);
    });
    return s;
}

std::vector<std::string> BoardHarness::TakeCues()
{
    const std::string log = testsupport::ReadLog();
    std::vector<std::string> cues;
    // The min gives an empty tail when the log is shorter than what was already read.
    std::istringstream lines(log.substr(std::min(_logSeen, log.size())));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find(kCueMark);
        if (at != std::string::npos) {
            // Skips the mark without its terminating null: "... Cue played CFG_SELECT 0\r" gives
            // "CFG_SELECT 0" after the trim.
            std::string cue = line.substr(at + sizeof kCueMark - 1);
            cue.erase(cue.find_last_not_of("\r\n ") + 1);
            cues.push_back(cue);
        }
    }
    // The next call starts after everything read now, whether or not it held cues.
    _logSeen = log.size();
    return cues;
}

std::vector<PopupRecord> BoardHarness::TakePopups()
{
    // Catches popups shown since the last frame before handing the list over and emptying it.
    NotePopups();
    std::vector<PopupRecord> popups;
    popups.swap(_popups);
    return popups;
}

MjTile* BoardHarness::Tray(int slot)
{
    // The index is not checked; slots 1 to 3 are the ones in use.
    return MjClassic::Shared().traySlots[slot];
}

} // namespace mjtest
