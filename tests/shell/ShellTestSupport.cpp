/*
 * Test support for the shell. ShellFramework is a Framework whose resource loads can be held at
 * gates, counted, failed or replaced by hooks, and which can build and own its own AppScript after
 * init. Free functions write the test media a shell run needs: a two-colour sheet, a four-look
 * button strip, a font with one box glyph and no mapped character, and the game, splash, menu,
 * dplayas and players configs. ShellTest starts the framework, attaches a script and runs 10 ms
 * frames on its clock until a condition holds, stretching its limit while a script's loading
 * thread is still at work. TearDown waits for that script's threads before unhooking and freeing
 * it.
 */
#include "tests/shell/ShellTestSupport.h"

#include "SDL.h"
#include "framework/core/LoadingThread.h"
#include "framework/media/AnimationManager.h"
#include "framework/shell/AppScript.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <utility>

namespace shelltest {

ShellFramework::~ShellFramework()
{
    // The game's objects go before the framework's.
    if (ownScript != nullptr && _animationManager != nullptr) {
        // The manager and the framework both lose their pointer to the script before it is freed,
        // so neither is left holding it.
        _animationManager->SetScript(nullptr);
        SetScript(nullptr);
        ownScript.reset();
    }
}

bool ShellFramework::OnInit(int argc, char** argv)
{
    // The script is made only after the framework's own init, since the factory gets the finished
    // framework and the manager takes the script on the next lines.
    if (!Framework::OnInit(argc, argv)) {
        return false;
    }
    if (makeScript) {
        ownScript.reset(makeScript(*this));
        _animationManager->SetScript(ownScript.get());
    }
    return true;
}

void ShellFramework::DoIt()
{
    if (frameClock != nullptr) {
        // Each frame first moves the attached clock on by frameMs, so time passes without the test
        // advancing it.
        frameClock->Advance(frameMs);
    }
    Framework::DoIt();
}

int ShellFramework::LoadMenuResources(bool onThread)
{
    // Records which way the menu load was asked for before waiting, so a test can read it while
    // the load is still held at the gate.
    menuOnThread = onThread;
    menuGate.WaitOpen();
    ++menuLoads;
    // A failure asked for on the thread returns -1 after the wait and the count, without loading
    // the menu.
    if (onThread && failMenuOnThread) {
        return -1;
    }
    return Framework::LoadMenuResources(onThread);
}

int ShellFramework::LoadGameResources(bool onThread)
{
    gameGate.WaitOpen();
    ++gameLoads;
    // The framework's own result is dropped, and the test's gameResult is returned instead.
    Framework::LoadGameResources(onThread);
    return gameResult;
}

int ShellFramework::LoadOtherResources(int mode, bool onThread)
{
    // A set otherLoad hook takes every call in place of the framework's loader.
    return otherLoad ? otherLoad(mode, onThread) : Framework::LoadOtherResources(mode, onThread);
}

bool WriteSheet(const std::string& path, int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (s == nullptr) {
        return false;
    }
    // The left half is red and the right half blue; an odd width gives the extra column to the
    // right, so w = 5 paints columns 0 to 1 red and 2 to 4 blue.
    SDL_Rect left{0, 0, static_cast<Uint16>(w / 2), static_cast<Uint16>(h)};
    SDL_Rect right{static_cast<Sint16>(w / 2), 0, static_cast<Uint16>(w - w / 2),
                   static_cast<Uint16>(h)};
    SDL_FillRect(s, &left, SDL_MapRGB(s->format, 200, 0, 0));
    SDL_FillRect(s, &right, SDL_MapRGB(s->format, 0, 0, 200));
    const bool ok = testsupport::SavePng(s, path.c_str());
    SDL_FreeSurface(s);
    return ok;
}

namespace {

// Big-endian bytes, as every TrueType table is written.
void Put16(std::string& out, int v)
{
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<int>(v >> 16));
    Put16(out, static_cast<int>(v & 0xFFFF));
}

uint32_t TableSum(std::string table)
{
    // Pads with zeros to a multiple of four, then adds each big-endian 32-bit word, wrapping on
    // overflow; a 6-byte table sums two words, the second being its last two bytes followed by two
    // zeros.
    table.resize((table.size() + 3) / 4 * 4, '\0');
    uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        sum += (static_cast<uint32_t>(static_cast<unsigned char>(table[i])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(table[i + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(table[i + 2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(table[i + 3]));
    }
    return sum;
}

} // namespace

bool WriteLetterlessFont(const std::string& path)
{
    // One glyph, .notdef: a hollow box 600 units wide on an em of 1000.
    std::string glyf;
    Put16(glyf, 2); // contours
    for (const int v : {50, 0, 550, 700}) {
        Put16(glyf, v);
    }
    Put16(glyf, 3); // last point of each contour
    Put16(glyf, 7);
    Put16(glyf, 0);         // no instructions
    glyf.append(8, '\x01'); // each point on the curve, its x and y as 16-bit steps
    for (const int dx : {50, 0, 500, 0, -450, 400, 0, -400}) {
        Put16(glyf, dx);
    }
    for (const int dy : {0, 700, 0, -700, 50, 0, 600, 0}) {
        Put16(glyf, dy);
    }
    std::string loca;
    Put16(loca, 0);
    // The loca entries hold the glyph's start and end offsets halved, in the short form that head
    // declares.
    Put16(loca, static_cast<int>(glyf.size() / 2));
    std::string head;
    Put32(head, 0x00010000);
    Put32(head, 0x00010000);
    Put32(head, 0); // checksum adjustment, which nothing reading the font checks
    Put32(head, 0x5F0F3CF5);
    Put16(head, 0x000B);
    Put16(head, 1000);     // units per em
    head.append(16, '\0'); // created, modified
    for (const int v : {50, 0, 550, 700}) {
        Put16(head, v);
    }
    for (const int v : {0, 8, 2, 0, 0}) { // style, least size, direction, short offsets, format
        Put16(head, v);
    }
    std::string hhea;
    Put32(hhea, 0x00010000);
    for (const int v : {800, -200, 0, 600, 50, 50, 550, 1, 0, 0, 0, 0, 0, 0, 0, 1}) {
        Put16(hhea, v);
    }
    std::string hmtx;
    Put16(hmtx, 600);
    Put16(hmtx, 50);
    std::string maxp;
    Put32(maxp, 0x00010000);
    for (const int v : {1, 8, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) {
        Put16(maxp, v);
    }
    // A Unicode map of no character: its one segment only ends the table.
    std::string cmap;
    for (const int v : {0, 1, 3, 1}) {
        Put16(cmap, v);
    }
    Put32(cmap, 12);
    for (const int v : {4, 24, 0, 2, 2, 0, 0, 0xFFFF, 0, 0xFFFF, 1, 0}) {
        Put16(cmap, v);
    }
    std::string post;
    Put32(post, 0x00030000);
    Put32(post, 0);
    Put16(post, -100);
    Put16(post, 50);
    post.append(20, '\0');
    // Listed in alphabetical tag order, the order in which the table directory is written.
    const std::pair<const char*, const std::string*> tables[] = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}, {"post", &post}};
    constexpr int kTables = 8;
    std::string font;
    Put32(font, 0x00010000);
    for (const int v : {kTables, 128, 3, 0}) {
        Put16(font, v);
    }
    std::string bodies;
    // Bodies start after the 12-byte header and one 16-byte directory entry per table: 12 + 16 × 8
    // = 140.
    uint32_t offset = 12 + 16 * kTables;
    for (const auto& [tag, table] : tables) {
        font += tag;
        // The directory gives each table's sum and unpadded length, while its body and the next
        // offset use the padded size.
        Put32(font, TableSum(*table));
        Put32(font, offset);
        Put32(font, static_cast<uint32_t>(table->size()));
        std::string padded = *table;
        padded.resize((padded.size() + 3) / 4 * 4, '\0');
        bodies += padded;
        offset += static_cast<uint32_t>(padded.size());
    }
    return testsupport::WriteFile(path, font + bodies);
}

bool WriteButtonStrip(const std::string& path, int w, int h, bool marked)
{
    // Four looks of w × h side by side.
    SDL_Surface* s = SDL_CreateRGBSurface(0, 4 * w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (s == nullptr) {
        return false;
    }
    // The whole strip is filled magenta first; with marked, each look gets a pale block half its
    // size at its centre, so for w = 40 and h = 20 the marks are 20 × 10 at x = look × 40 + 10, y
    // = 5.
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255));
    for (int look = 0; marked && look < 4; ++look) {
        SDL_Rect mark{static_cast<Sint16>(look * w + w / 4), static_cast<Sint16>(h / 4),
                      static_cast<Uint16>(w / 2), static_cast<Uint16>(h / 2)};
        SDL_FillRect(s, &mark, SDL_MapRGB(s->format, 240, 230, 200));
    }
    const bool ok = testsupport::SavePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

void WriteShellData(const std::string& settings, const std::string& splashExtra)
{
    namespace fs = std::filesystem;
    // The folders are made first, so the font copy and the cfg files below have somewhere to go;
    // folders that already exist are kept.
    fs::create_directories("fonts");
    fs::create_directories("cfg");
    // The test font is copied under the name that the splash and menu configs give as their font.
    fs::copy_file(mediatest::SansFont(), "fonts/bankgbtm.ttf",
                  fs::copy_options::overwrite_existing);
    // ASSERT_TRUE in this void function returns on the first failed write, leaving the later files
    // unwritten.
    ASSERT_TRUE(testsupport::WriteFile("game.cfg", "[game]\nallowwebupdater=0\n" + settings));
    ASSERT_TRUE(testsupport::WriteFile("cfg/splash.cfg", "[background]\nfadetime=200\n"
                                                         "defaultfont=fonts/bankgbtm.ttf\n" +
                                                             splashExtra));
    ASSERT_TRUE(testsupport::WriteFile(
        "cfg/menu.cfg", "[background]\nfadetime=300\nnumstartbuttons=2\n"
                        "[welcome]\npos=10,560\nfont=fonts/bankgbtm.ttf\nfontsize=16\n"
                        "[startbutton1]\npos=100,100\npri=2\nalpha=255\n"
                        "[startbutton2]\npos=100,200\npri=2\nalpha=255\n"
                        "[quitbutton]\npos=100,300\n[animations]\nnum=1\nanim1pos=5,5\n"));
    ASSERT_TRUE(testsupport::WriteFile("cfg/dplayas.cfg", "[text]\nwelcome=Welcome,\n"));
    ASSERT_TRUE(
        testsupport::WriteFile("players.cfg", "[info]\nn=2\ncurplayer=Ann\n[players]\nAnn=1\n"));
}

void ShellTest::StartFramework()
{
    app = std::make_unique<ShellFramework>();
    ASSERT_TRUE(app->OnInit(0, nullptr));
    testsupport::AwaitSound(*app);
}

void ShellTest::Attach(AppScript* s)
{
    // The fixture takes ownership of s and frees any script attached before it.
    script.reset(s);
    Manager()->SetScript(script.get());
}

AnimationManager* ShellTest::Manager() const
{
    return app->_animationManager;
}

void ShellTest::Frame(unsigned int ms)
{
    clock.Advance(ms);
    Manager()->DoIt();
}

bool ShellTest::LoaderAtWork() const
{
    // An attached script is checked first, else the framework's own one; with neither, no loader
    // counts as working.
    const AppScript* s =
        script != nullptr ? script.get() : (app != nullptr ? app->ownScript.get() : nullptr);
    if (s == nullptr) {
        return false;
    }
    const Thread* loaders[] = {s->GetMenuLoader(), s->GetGameLoader(), s->GetMenuPictureLoader()};
    for (const Thread* loader : loaders) {
        // A null loader is skipped, and any one that has not finished is enough.
        if (loader != nullptr && !loader->IsFinished()) {
            return true;
        }
    }
    return false;
}

bool ShellTest::RunUntil(const std::function<bool()>& cond, unsigned int limitMs)
{
    // Only a bound on a loader that never ends: a loaded machine can hold a loading thread back
    // for seconds while the frames' clock runs past its limit.
    const auto loaderBound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The script polls its loaders every 100 ms of the clock: it is given a second after one it
    // waited for has ended.
    constexpr unsigned int kAfterLoader = 1000;
    // until starts at the clock limit and only grows.
    unsigned int until = limitMs;
    for (unsigned int t = 0;; t += 10) {
        if (cond()) {
            return true;
        }
        // Taken before the extension below, so it marks ticks already past the caller's own limit.
        const bool waitingForLoader = t >= limitMs;
        if (LoaderAtWork() && std::chrono::steady_clock::now() < loaderBound) {
            // While a loader works, and for at most 60 real seconds, the limit moves to one second
            // past this tick: with limitMs 500 and a loader last seen at t = 700, polling stops at
            // t = 1700.
            until = std::max(until, t + kAfterLoader);
        }
        if (t >= until) {
            return false;
        }
        Frame(10);
        // A loading thread runs in real time: give it a moment now and then, and at every frame
        // once it is all that is waited for.
        if (t % 200 == 0 || waitingForLoader) {
            // Before the limit it sleeps 1 ms every 200 ms of clock; past the limit it sleeps at
            // every frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void ShellTest::TearDown()
{
    if (app != nullptr) {
        // The script's threads are waited for before it is unhooked from both holders and freed,
        // and the script goes before the app.
        if (script != nullptr) {
            script->WaitOnThreads();
            Manager()->SetScript(nullptr);
            app->SetScript(nullptr);
        }
        script.reset();
        app.reset();
    }
}

} // namespace shelltest
