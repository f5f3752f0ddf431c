/*
 * Shared test helpers. They read and write files, write small PNG files, copy built data, read the
 * debug log and config files, wait on threads and sound, gate threads, compare colours, fill the
 * process's surface budget and check that a dialog item lies on screen. The PNG writers build each
 * file by hand from three chunks, storing the image rows uncompressed in a zlib stream with a zero
 * filter byte before each row, so no image library is needed. FullSurfaceBudget records each chunk
 * it reserves so that Release gives back exactly those.
 */
#include "tests/support/TestSupport.h"

#include "SDL.h"
#include "framework/core/Color.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Debug.h"
#include "framework/core/Framework.h"
#include "framework/core/Thread.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Audio.h"
#include "framework/media/Image.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace testsupport {

std::string FixturePath(const std::string& name)
{
    return std::string(FRAMEWORK_TEST_FIXTURES) + "/" + name;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!in) {
        return std::string();
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out << bytes;
    // Returns false when a write failed; a partial file may remain.
    return static_cast<bool>(out);
}

namespace {

uint32_t PngCrc(const std::string& bytes)
{
    // The CRC-32 that PNG chunks carry, computed bit by bit: it starts with all bits set and is
    // inverted at the end.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the mask
            // picks whether the polynomial is mixed in, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string BigEndian32(uint32_t v)
{
    // Most significant byte first, as PNG and zlib store integers: 0x00000102 becomes the bytes 0,
    // 0, 1, 2.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    // The length counts only the data, while the CRC covers the type and the data.
    return BigEndian32(static_cast<uint32_t>(data.size())) + type + data +
           BigEndian32(PngCrc(type + data));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string Stored(const std::string& raw)
{
    std::string out = "\x78\x01";
    size_t pos = 0;
    // A do-while, so empty input still yields one final empty block.
    do {
        // A stored block holds at most 65535 bytes: 70000 raw bytes make one block of 65535 and
        // then a last block of 4465.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        // The first header byte marks whether this is the last block, with the block type left as
        // stored.
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        // The block length is followed by its ones' complement, each with the low byte first.
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // The Adler-32 of the raw bytes, appended big-endian after the blocks.
    uint32_t a = 1;
    uint32_t b = 0;
    for (const char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    return out + BigEndian32(b << 16 | a);
}

} // namespace

bool SavePng(SDL_Surface* surface, const std::string& path)
{
    if (surface == nullptr) {
        return false;
    }
    // The target format has 24 bits per pixel, red in the lowest byte and no alpha.
    SDL_PixelFormat rgb{};
    rgb.BitsPerPixel = 24;
    rgb.BytesPerPixel = 3;
    rgb.Rmask = 0x000000FF;
    rgb.Gmask = 0x0000FF00;
    rgb.Bmask = 0x00FF0000;
    rgb.Gshift = 8;
    rgb.Bshift = 16;
    rgb.Aloss = 8;
    rgb.alpha = 255;
    SDL_Surface* copy = SDL_ConvertSurface(surface, &rgb, SDL_SWSURFACE);
    if (copy == nullptr) {
        return false;
    }
    std::string raw;
    SDL_LockSurface(copy);
    for (int y = 0; y < copy->h; ++y) {
        raw += '\0'; // no filter
        const char* row = static_cast<const char*>(copy->pixels) + y * copy->pitch;
        // Only w*3 bytes per row are taken, leaving out any padding in the pitch.
        raw.append(row, static_cast<size_t>(copy->w) * 3);
    }
    SDL_UnlockSurface(copy);
    const std::string header = BigEndian32(static_cast<uint32_t>(copy->w)) +
                               BigEndian32(static_cast<uint32_t>(copy->h)) +
                               std::string("\x08\x02\x00\x00\x00", 5);
    // Freed only after the header has read the copy's width and height.
    SDL_FreeSurface(copy);
    return WriteFile(path, std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
                               PngChunk("IDAT", Stored(raw)) + PngChunk("IEND", ""));
}

bool SaveSeeThroughPng(const std::string& path, int w, int h)
{
    if (w <= 0 || h <= 0) {
        return false;
    }
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0'; // no filter
        // Four zero bytes per pixel: every pixel is fully transparent black.
        raw.append(static_cast<size_t>(w) * 4, '\0');
    }
    const std::string header = BigEndian32(static_cast<uint32_t>(w)) +
                               BigEndian32(static_cast<uint32_t>(h)) +
                               std::string("\x08\x06\x00\x00\x00", 5);
    return WriteFile(path, std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
                               PngChunk("IDAT", Stored(raw)) + PngChunk("IEND", ""));
}

bool SavePngAtAlpha(SDL_Surface* surface, const std::string& path, unsigned char alpha)
{
    if (surface == nullptr) {
        return false;
    }
    // The colour comes from SDL_GetRGB in the surface's own format, and every pixel gets the given
    // alpha.
    std::string raw;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < surface->w; ++x) {
            Uint32 pixel = 0;
            // Copies only BytesPerPixel bytes into a zeroed pixel, so surfaces of any depth can be
            // read.
            std::memcpy(&pixel,
                        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                            x * surface->format->BytesPerPixel,
                        surface->format->BytesPerPixel);
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            raw += static_cast<char>(r);
            raw += static_cast<char>(g);
            raw += static_cast<char>(b);
            raw += static_cast<char>(alpha);
        }
    }
    SDL_UnlockSurface(surface);
    const std::string header = BigEndian32(static_cast<uint32_t>(surface->w)) +
                               BigEndian32(static_cast<uint32_t>(surface->h)) +
                               std::string("\x08\x06\x00\x00\x00", 5);
    return WriteFile(path, std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
                               PngChunk("IDAT", Stored(raw)) + PngChunk("IEND", ""));
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void CopyBuiltData(const std::vector<std::string>& folders)
{
    namespace fs = std::filesystem;
    std::ifstream list(GAME_DATA_LIST);
    ASSERT_TRUE(list) << "the build's list of data files cannot be read: " << GAME_DATA_LIST;
    std::string rel;
    while (std::getline(list, rel)) {
        const bool wanted = std::any_of(folders.begin(), folders.end(), [&](const std::string& f) {
            // The trailing slash keeps folder img from matching images/a.png while still matching
            // img/a.png.
            return rel.compare(0, f.size() + 1, f + "/") == 0;
        });
        if (!wanted) {
            continue;
        }
        const fs::path to(rel);
        std::error_code error;
        fs::create_directories(to.parent_path(), error);
        fs::copy_file(fs::path(GAME_DATA_DIR) / rel, to, fs::copy_options::overwrite_existing,
                      error);
        // The first failed copy stops the helper and the test.
        ASSERT_FALSE(error) << rel << " is not copied from the built data: " << error.message();
    }
}

// Splits on CRLF only. A final line without CRLF is still returned, and a trailing CRLF adds no
// empty line: "a\r\nb\r\n" gives a and b, and empty input gives nothing.
std::vector<std::string> SplitCrlfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string ReadLog()
{
    // Flushed first, so everything logged so far is in the file.
    Debug::DebugFlush();
    return ReadFile("debug.txt");
}

int CountLogLines(const std::string& part)
{
    int n = 0;
    // Counts matching lines, not occurrences within them.
    for (const std::string& line : SplitCrlfLines(ReadLog())) {
        if (line.find(part) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

std::string ConfigValue(ConfigFile& cfg, const std::string& section, const std::string& key)
{
    // A missing key reads as "<default>", so tests can tell it apart from an empty value.
    return cfg.Value(section, key, "<default>", true);
}

std::map<std::string, std::string> ConfigEntries(ConfigFile& cfg)
{
    std::map<std::string, std::string> entries;
    // The empty prefix takes every section; keys are flattened to "section/key", and the map keeps
    // them sorted.
    for (const std::string& section : cfg.GetSectionsThatStartWith("")) {
        for (const std::string& key : cfg.GetKeysInSection(section)) {
            entries[section + "/" + key] = ConfigValue(cfg, section, key);
        }
    }
    return entries;
}

bool WaitUntilStopped(Thread& thread, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // Polls every 20 ms and gives up once the limit has passed while the thread still runs.
    while (thread.IsRunning()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        SDL_Delay(20);
    }
    return true;
}

bool WaitUntilFinished(Thread& thread)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!thread.IsFinished() && std::chrono::steady_clock::now() < end) {
        SDL_Delay(5);
    }
    // Read once more after the 5-second loop, so a thread that finishes right at the deadline
    // still counts.
    return thread.IsFinished();
}

void AwaitSound(Framework& app)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Takes sound once before checking, so an answer that is already there is collected; then
    // polls every millisecond for at most 60 seconds.
    app.TakeSound();
    while (Audio::Asking() && std::chrono::steady_clock::now() < end) {
        SDL_Delay(1);
        app.TakeSound();
    }
    EXPECT_FALSE(Audio::Asking()) << "the sound driver gave no answer";
}

void Gate::Open()
{
    const std::lock_guard<std::mutex> hold(_mutex);
    _open = true;
    _changed.notify_all();
}

void Gate::Close()
{
    const std::lock_guard<std::mutex> hold(_mutex);
    // Close wakes no one, since waiters only wait for the gate to open.
    _open = false;
}

void Gate::WaitOpen()
{
    std::unique_lock<std::mutex> hold(_mutex);
    // Returns after 10 seconds even if the gate never opened, so a test stuck on it fails instead
    // of hanging; the predicate covers spurious wakeups.
    _changed.wait_for(hold, std::chrono::seconds(10), [this] { return _open; });
}

namespace {

std::string Describe(const Color& c)
{
    return "(" + std::to_string(c.GetR()) + ", " + std::to_string(c.GetG()) + ", " +
           std::to_string(c.GetB()) + ", alpha " + std::to_string(c.GetA()) + ")";
}

} // namespace

::testing::AssertionResult SameRgb(const Color& a, const Color& b)
{
    if (a.Equals(b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Describe(a) << " differs from " << Describe(b);
}

::testing::AssertionResult SameRgba(const Color& a, const Color& b)
{
    if (a.Equals(b) && a.GetA() == b.GetA()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Describe(a) << " differs from " << Describe(b);
}

FullSurfaceBudget::FullSurfaceBudget()
{
    SurfaceBudget& budget = SurfaceBudget::Process();
    // Takes the largest chunk as often as Reserve allows, then halves it, down to one byte, so the
    // budget fills in few calls.
    for (int64_t chunk = budget.MostSurfaceBytes(); chunk > 0; chunk /= 2) {
        while (budget.Reserve(chunk, 0, 0, "a test's full budget")) {
            _taken.push_back(chunk);
        }
    }
}

FullSurfaceBudget::~FullSurfaceBudget()
{
    Release();
}

void FullSurfaceBudget::Release()
{
    // Each chunk is returned and the list cleared, so the destructor after an explicit Release
    // returns nothing a second time.
    for (const int64_t chunk : _taken) {
        SurfaceBudget::Process().Unreserve(chunk);
    }
    _taken.clear();
}

} // namespace testsupport

::testing::AssertionResult testsupport::ItemShownInsideScreen(CastMemberDialog& dialog, int itemId)
{
    DialogItem* item = dialog.GetItemByID(itemId);
    if (item == nullptr || item->GetImage() == nullptr ||
        item->GetImage()->GetCanvas() == nullptr) {
        return ::testing::AssertionFailure() << "item " << itemId << " shows no picture";
    }
    // The screen position is the dialog's position plus the item's offset, and the extent is the
    // item's frame size.
    const int left = dialog.GetX() + item->GetX();
    const int top = dialog.GetY() + item->GetY();
    const int right = left + item->GetFrameWidth();
    const int bottom = top + item->GetFrameHeight();
    // right and bottom may equal the screen size, because they lie one past the last pixel.
    if (left < 0 || top < 0 || right > AnimationManager::kScreenWidth ||
        bottom > AnimationManager::kScreenHeight) {
        return ::testing::AssertionFailure()
               << "item " << itemId << " at " << left << "," << top << " to " << right << ","
               << bottom << " passes the screen's edge";
    }
    return ::testing::AssertionSuccess();
}
