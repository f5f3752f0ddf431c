// Image files: plain and scrambled forms, the loaders and the file constructor of Canvas.
#include "SDL.h"
#include "framework/core/Application.h"
#include "framework/core/ConfigFile.h"
#include "framework/media/Canvas.h"
#include "framework/media/FramePool.h"
#include "framework/media/ImageResource.h"
#include "framework/media/SurfaceBudget.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void CopyFixture(const std::string& fixture, const std::string& to)
{
    mkdir("images", 0755);
    ASSERT_TRUE(testsupport::WriteFile(
        to, testsupport::ReadFile(testsupport::FixturePath("images/" + fixture))));
}

// Every pixel of a and b equal, compared as colours (formats may differ).
void ExpectSamePixels(SDL_Surface* a, SDL_Surface* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    Canvas reader(nullptr);
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            ASSERT_EQ(reader.GetPixel(a, x, y), reader.GetPixel(b, x, y)) << x << "," << y;
        }
    }
}

std::string DebugLog()
{
    Debug::DebugFlush();
    return testsupport::ReadFile("debug.txt");
}

std::string FixtureBytes(const std::string& fixture)
{
    return testsupport::ReadFile(testsupport::FixturePath("images/" + fixture));
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
    }
}

void PutLittleEndian16(std::string& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

uint32_t Crc32(const std::string& bytes, size_t from, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + count; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Where the PNG chunk of that type starts (at its length field).
size_t PngChunk(const std::string& png, const char* type)
{
    const size_t at = png.find(type);
    EXPECT_NE(at, std::string::npos) << type;
    return at - 4;
}

// The PNG with the header's size replaced and its check value made right again, so that only
// the size is wrong.
std::string PngOfSize(uint32_t width, uint32_t height)
{
    std::string png = FixtureBytes("alpha.png");
    const size_t ihdr = PngChunk(png, "IHDR");
    PutBigEndian(png, ihdr + 8, width, 4);
    PutBigEndian(png, ihdr + 12, height, 4);
    PutBigEndian(png, ihdr + 8 + 13, Crc32(png, ihdr + 4, 4 + 13), 4);
    return png;
}

std::string LittleEndian(uint32_t value, int width)
{
    std::string bytes(width, '\0');
    for (int i = 0; i < width; ++i) {
        bytes[i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

std::string BigEndian(uint32_t value, int width)
{
    std::string bytes(width, '\0');
    PutBigEndian(bytes, 0, value, width);
    return bytes;
}

// A one-bit grey PNG of that size with data enough for its pixels, so that only the size can
// refuse it.
std::string GreyPngOfSize(uint32_t width, uint32_t height)
{
    std::string png = PngOfSize(width, height);
    const size_t ihdr = PngChunk(png, "IHDR");
    png[ihdr + 16] = 1; // bit depth
    png[ihdr + 17] = 0; // grey
    PutBigEndian(png, ihdr + 8 + 13, Crc32(png, ihdr + 4, 4 + 13), 4);
    const size_t data = (static_cast<size_t>(width) / 8 + 1) * height / 1000 + 1;
    std::string chunk = BigEndian(static_cast<uint32_t>(data), 4) + "IDAT" +
                        std::string(data, '\0') + std::string(4, '\0');
    PutBigEndian(chunk, 8 + data, Crc32(chunk, 4, 4 + data), 4);
    png.insert(PngChunk(png, "IEND"), chunk);
    return png;
}

// A one-bit grey PNG of that size, all black, that decodes: its data stored uncompressed.
std::string DecodableGreyPng(uint32_t width, uint32_t height)
{
    const std::string row = std::string(1, '\0') + std::string((width + 7) / 8, '\0');
    std::string raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw += row;
    }
    std::string zlib = "\x78\x01";
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib += static_cast<char>(at + n == raw.size() ? 1 : 0);
        zlib += static_cast<char>(n) + std::string(1, static_cast<char>(n >> 8));
        zlib += static_cast<char>(~n) + std::string(1, static_cast<char>(~n >> 8));
        zlib += raw.substr(at, n);
    }
    uint32_t a = 1;
    uint32_t b = 0;
    for (const char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    zlib += BigEndian(b << 16 | a, 4);
    auto chunk = [](const std::string& type, const std::string& body) {
        std::string c = BigEndian(static_cast<uint32_t>(body.size()), 4) + type + body;
        return c + BigEndian(Crc32(c, 4, c.size() - 4), 4);
    };
    const std::string header =
        BigEndian(width, 4) + BigEndian(height, 4) + std::string("\1\0\0\0\0", 5);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", "");
}

// A TGA of 24-bit pixels, side x side, of the image type (2 plain, 10 run-length), its header
// followed by data.
std::string Tga(char type, uint16_t side, const std::string& data)
{
    std::string tga(18, '\0');
    tga[2] = type;
    PutLittleEndian16(tga, 12, side);
    PutLittleEndian16(tga, 14, side);
    tga[16] = 24;
    return tga + data;
}

// A TGA header declaring 8000 x 8000 run-length pixels, and two bytes of data.
std::string RunLengthTga()
{
    return Tga(10, 8000, std::string(2, '\0'));
}

// A plain, uncompressed TGA of 2 x 2 pixels: its first four bytes are a cursor directory's.
std::string PlainTga()
{
    return Tga(2, 2, std::string(12, '\x7F'));
}

// A one-bit 2048 x 2048 PNG (16 MB at four bytes a pixel) with a second header of 1 x 1 before
// its end: libpng reads the first.
std::string PngWithTwoHeaders()
{
    std::string png = GreyPngOfSize(2048, 2048);
    std::string second = BigEndian(13, 4) + "IHDR" + BigEndian(1, 4) + BigEndian(1, 4) +
                         std::string("\1\0\0\0\0", 5);
    second += BigEndian(Crc32(second, 4, 4 + 13), 4);
    png.insert(PngChunk(png, "IEND"), second);
    return png;
}

std::string PngWithDataLength(uint32_t length)
{
    std::string png = FixtureBytes("alpha.png");
    PutBigEndian(png, PngChunk(png, "IDAT"), length, 4);
    return png;
}

// Where the JPEG segment of that marker starts (at its 0xFF).
size_t JpegSegment(const std::string& jpeg, unsigned char marker)
{
    const size_t at = jpeg.find(std::string{'\xFF', static_cast<char>(marker)}, 2);
    EXPECT_NE(at, std::string::npos) << static_cast<int>(marker);
    return at;
}

std::string JpegOfSize(uint32_t width, uint32_t height)
{
    std::string jpeg = FixtureBytes("photo.jpg");
    const size_t frame = JpegSegment(jpeg, 0xC0);
    PutBigEndian(jpeg, frame + 5, height, 2);
    PutBigEndian(jpeg, frame + 7, width, 2);
    return jpeg;
}

// Where the first GIF image starts (at its ","), past the colour table and the extensions.
size_t GifImage(const std::string& gif)
{
    const auto flags = static_cast<unsigned char>(gif[10]);
    size_t pos = 13 + ((flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0);
    while (pos < gif.size() && gif[pos] == '!') {
        pos += 2;
        while (pos < gif.size() && gif[pos] != 0) {
            pos += 1 + static_cast<unsigned char>(gif[pos]);
        }
        ++pos;
    }
    EXPECT_EQ(gif[pos], ',');
    return pos;
}

std::string GifOfSize(uint32_t width, uint32_t height)
{
    std::string gif = FixtureBytes("anim.gif");
    const size_t image = GifImage(gif);
    PutLittleEndian16(gif, image + 5, width);
    PutLittleEndian16(gif, image + 7, height);
    return gif;
}

} // namespace

TEST(CanvasFilesTest, PngJpegAndGifLoad)
{
    struct Case
    {
        const char* file;
        int w, h;
    };
    for (const Case c : {Case{"sheet4x2.png", 400, 100}, Case{"photo.jpg", 32, 16},
                         Case{"anim.gif", 12, 10}, Case{"alpha.png", 8, 4}}) {
        SCOPED_TRACE(c.file);
        const std::string name = std::string("images/") + c.file;
        CopyFixture(c.file, name);
        SDL_Surface* s = Canvas::LoadImgToSurface(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
        SurfaceBudget::Process().Free(s);
    }
    // Spot checks of the decoded colours.
    Canvas reader(nullptr);
    SDL_Surface* jpeg = Canvas::LoadImgToSurface("images/photo.jpg");
    const Color left = reader.GetPixel(jpeg, 4, 8);
    const Color right = reader.GetPixel(jpeg, 28, 8);
    EXPECT_NEAR(left.GetR(), 200, 6);
    EXPECT_NEAR(left.GetB(), 40, 6);
    EXPECT_NEAR(right.GetB(), 200, 6);
    SurfaceBudget::Process().Free(jpeg);
    SDL_Surface* gif = Canvas::LoadImgToSurface("images/anim.gif");
    EXPECT_EQ(reader.GetPixel(gif, 5, 5), Color(0, 200, 0, 255));
    EXPECT_EQ(reader.GetPixel(gif, 0, 0), Color(255, 0, 255, 255));
    SurfaceBudget::Process().Free(gif);
    SDL_Surface* png = Canvas::LoadImgToSurface("images/alpha.png");
    EXPECT_NE(png->format->Amask, 0u);
    EXPECT_EQ(reader.GetPixel(png, 3, 2), Color(90, 120, 200, 130));
    EXPECT_EQ(reader.GetPixel(png, 0, 1).GetA(), 0);
    SurfaceBudget::Process().Free(png);
}

TEST(CanvasFilesTest, FirstLoadWritesTheScrambledCopyWhichLaterLoadsAlone)
{
    CopyFixture("sheet4x2.png", "images/a.png");
    const std::string plainBytes = testsupport::ReadFile("images/a.png");
    ASSERT_FALSE(testsupport::FileExists("images/a.pnge"));

    SDL_Surface* fromPlain = Canvas::LoadImgToSurface("images/a.png");
    ASSERT_NE(fromPlain, nullptr);
    ASSERT_TRUE(testsupport::FileExists("images/a.pnge"));
    const std::string scrambled = testsupport::ReadFile("images/a.pnge");
    ASSERT_EQ(scrambled.size(), plainBytes.size());
    EXPECT_NE(scrambled, plainBytes);
    // One key byte for the whole file: the XOR of the two forms is constant.
    const char key = static_cast<char>(scrambled[0] ^ plainBytes[0]);
    for (size_t i = 0; i < scrambled.size(); ++i) {
        ASSERT_EQ(static_cast<char>(scrambled[i] ^ plainBytes[i]), key) << i;
    }

    ASSERT_EQ(std::remove("images/a.png"), 0);
    SDL_Surface* fromCopy = Canvas::LoadImgToSurface(" \timages/a.png\t "); // trimmed
    ExpectSamePixels(fromPlain, fromCopy);
    SurfaceBudget::Process().Free(fromCopy);

    // Only the copy exists: the plain loader does not consult it; the file constructor does.
    EXPECT_EQ(Canvas::LoadImg("images/a.png"), nullptr);
    Canvas asStored("images/a.png", Canvas::PerPixelFormat());
    ASSERT_TRUE(asStored.IsLoaded());
    ExpectSamePixels(fromPlain, asStored.GetSurface());
    SurfaceBudget::Process().Free(fromPlain);
}

TEST(CanvasFilesTest, ScrambledCopyIsSyncedBeforeItsRenameAndItsFolderAfter)
{
    CopyFixture("sheet4x2.png", "images/a.png");
    const std::string folder = std::filesystem::canonical("images").string();
    std::vector<std::string> synced;
    testsupport::OnSync([&](const std::string& path, bool isFolder) {
        const bool partial = path.rfind(folder + "/a.pnge.part", 0) == 0;
        synced.push_back(std::string(isFolder ? (path == folder ? "folder" : path)
                                              : (partial ? "partial" : path)) +
                         (testsupport::FileExists("images/a.pnge") ? " copy" : ""));
    });
    ASSERT_TRUE(Canvas::ScrambleImageFile("images/a.png", "images/a.pnge"));
    testsupport::OnSync(nullptr);
    EXPECT_EQ(synced, (std::vector<std::string>{"partial", "folder copy"}));
}

TEST(CanvasFilesTest, ScrambledCopyNeverWritesThroughWhatIsPlantedAtItsPrivateName)
{
    CopyFixture("sheet4x2.png", "images/a.png");
    const std::string partial =
        "images/a.pnge.part" + std::to_string(getpid()) + "-" + std::to_string(SDL_ThreadID());
    std::filesystem::create_directories("outside");
    const char* cases[] = {"a link to a file outside", "a link to a file not there yet"};
    for (const char* what : cases) {
        SCOPED_TRACE(what);
        std::remove("outside/secret");
        std::remove("images/a.pnge");
        if (what == cases[0]) {
            testsupport::WriteFile("outside/secret", "kept");
        }
        ASSERT_EQ(symlink("../outside/secret", partial.c_str()), 0);
        ASSERT_TRUE(Canvas::ScrambleImageFile("images/a.png", "images/a.pnge"));
        EXPECT_EQ(testsupport::FileExists("outside/secret"), what == cases[0]);
        if (what == cases[0]) {
            EXPECT_EQ(testsupport::ReadFile("outside/secret"), "kept");
        }
        EXPECT_EQ(testsupport::ReadFile("images/a.pnge").size(),
                  testsupport::ReadFile("images/a.png").size());
        EXPECT_FALSE(std::filesystem::is_symlink("images/a.pnge"));
        EXPECT_FALSE(testsupport::FileExists(partial));
    }
}

TEST(CanvasFilesTest, ScrambledFileWithoutEndingIsRecognisedByContent)
{
    CopyFixture("sheet4x2.png", "images/noending");
    SDL_Surface* plain = Canvas::LoadImgToSurface("images/noending");
    ASSERT_TRUE(testsupport::FileExists("images/noendinge"));
    ASSERT_EQ(std::remove("images/noending"), 0);
    SDL_Surface* copy = Canvas::LoadImgToSurface("images/noending");
    ExpectSamePixels(plain, copy);
    SurfaceBudget::Process().Free(plain);
    SurfaceBudget::Process().Free(copy);
}

TEST(CanvasFilesTest, MissingEmptyAndUndecodableFilesGiveNull)
{
    EXPECT_EQ(Canvas::LoadImgToSurface("images/none.png"), nullptr);
    EXPECT_NE(DebugLog().find("Can't open real image file images/none.png"), std::string::npos);

    mkdir("images", 0755);
    ASSERT_TRUE(testsupport::WriteFile("images/empty.pnge", ""));
    EXPECT_EQ(Canvas::LoadImgToSurface("images/empty.png"), nullptr);

    ASSERT_TRUE(testsupport::WriteFile("images/junk.png", "this is no picture"));
    EXPECT_EQ(Canvas::LoadImgCompatibleToSurface("images/junk.png", nullptr), nullptr);
    EXPECT_NE(DebugLog().find("Surface is null!! images/junk.png"), std::string::npos);

    Canvas missing("images/none.png", nullptr);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.GetSurface(), nullptr);
    Canvas unnamed(std::string(), nullptr);
    EXPECT_FALSE(unnamed.IsLoaded());
}

TEST(CanvasFilesTest, ConvertingLoadsUseTheGivenOrTheDefaultFormat)
{
    CopyFixture("sheet4x2.png", "images/s.png");
    SDL_Surface* as16 = SDL_CreateRGBSurface(0, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* c = Canvas::LoadImgCompatibleToSurface("images/s.png", as16->format);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->format->BitsPerPixel, 16);
    SurfaceBudget::Process().Free(c);

    // No default set: the null format loads as stored.
    Canvas stored("images/s.png", nullptr);
    EXPECT_EQ(stored.GetSurface()->format->BitsPerPixel, 24);
    Canvas::SetDefaultPixelFormat(as16->format);
    Canvas converted("images/s.png", nullptr);
    EXPECT_EQ(converted.GetSurface()->format->BitsPerPixel, 16);
    Canvas* wrapped = Canvas::LoadImgCompatible("images/s.png", nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_TRUE(wrapped->IsLoaded());
    EXPECT_EQ(wrapped->GetSurface()->format->BitsPerPixel, 16);
    delete wrapped;
    Canvas::SetDefaultPixelFormat(nullptr);
    SurfaceBudget::Process().Free(as16);
}

TEST(CanvasFilesTest, CopyThatCannotBeWrittenStillLoadsThePlainFile)
{
    // A folder standing where the copy should go: no copy can be written, even by root.
    CopyFixture("alpha.png", "images/b.png");
    ASSERT_EQ(mkdir("images/b.pnge", 0755), 0);
    ASSERT_TRUE(testsupport::WriteFile("images/b.pnge/keep", "x"));
    SDL_Surface* s = Canvas::LoadImgToSurface("images/b.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 8);
    SurfaceBudget::Process().Free(s);
    // The folder is no copy the game could read: it is left as it is, as an unreadable
    // configuration copy is.
    EXPECT_NE(DebugLog().find("FILE NOT READ! IT IS LEFT AS IT IS - images/b.pnge"),
              std::string::npos);
    EXPECT_TRUE(testsupport::FileExists("images/b.pnge/keep"));
}

TEST(CanvasFilesTest, ReadOnlyFolderStillLoadsImages)
{
    CopyFixture("sheet4x2.png", "images/c.png");
    ASSERT_EQ(chmod("images", 0555), 0);
    // Root writes anywhere: the load then runs in a child that gives up root.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chmod(".", 0755), 0);
        ASSERT_EQ(chmod("images/c.png", 0644), 0);
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        SDL_Surface* s = Canvas::LoadImgToSurface("images/c.png");
        const bool ok =
            s != nullptr && s->w == 400 && s->h == 100 && !testsupport::FileExists("images/c.pnge");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    chmod("images", 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A tiny file whose header declares a huge chunk or picture kept SDL_image busy for minutes (a
// 75-byte PNG declaring 2 GB of data: 3.6 s, ever longer as the length grows; a 3 KB GIF
// declaring 3414 x 2954 pixels: over a minute).
TEST(CanvasFilesTest, PicturesDeclaringMoreThanTheirFileHoldsAreRefusedBeforeDecoding)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* why;
        const char* ending = ".png";
    };
    std::vector<Case> cases = {
        {"png-data-16mb", PngWithDataLength(0x01000000), "a chunk longer than the file"},
        {"png-data-2gb", PngWithDataLength(0x7FFFFFFF), "a chunk longer than the file"},
        {"png-wide", PngOfSize(9000, 4), "an image larger than 2048 x 2048"},
        {"png-tall", PngOfSize(8, 0xFFFFFFFF), "an image larger than 2048 x 2048"},
        {"png-more-than-its-data", PngOfSize(2000, 2000), "an image larger than its data can hold"},
        {"png-truncated", FixtureBytes("alpha.png"), "a chunk longer than the file"},
        {"jpeg-wide", JpegOfSize(9000, 16), "an image larger than 2048 x 2048"},
        {"jpeg-tall", JpegOfSize(32, 65535), "an image larger than 2048 x 2048"},
        {"jpeg-truncated", FixtureBytes("photo.jpg"), "a segment longer than the file"},
        {"gif-screen", FixtureBytes("anim.gif"), "a screen larger than 1024 x 1024"},
        {"gif-image", GifOfSize(9000, 10), "an image larger than 1024 x 1024"},
        {"gif-truncated", FixtureBytes("anim.gif"), "a block longer than the file"},
        {"jpeg-more-than-its-data", JpegOfSize(2000, 2000),
         "an image larger than its data can hold"},
        {"gif-more-than-its-data", GifOfSize(1000, 1000), "an image larger than its data can hold"},
        // The reader skips bytes that start no block; so does the check.
        {"gif-after-junk", GifOfSize(1000, 1000), "an image larger than its data can hold"},
        // SDL_image crashed on the first and spent minutes on the second.
        {"gif-empty", GifOfSize(0, 10), "an image without pixels"},
        {"gif-wide-codes", FixtureBytes("anim.gif"), "codes wider than 12 bits"},
    };
    std::string& png = cases[5].bytes;
    png.resize(PngChunk(png, "IDAT") + 20);
    std::string& jpeg = cases[8].bytes;
    jpeg.resize(JpegSegment(jpeg, 0xC4) + 10);
    PutLittleEndian16(cases[9].bytes, 6, 9000);
    std::string& cut = cases[11].bytes;
    cut.resize(GifImage(cut) + 14);
    std::string& junk = cases[14].bytes;
    junk.insert(GifImage(junk), "junk");
    std::string& codes = cases[16].bytes;
    codes[GifImage(codes) + 10] = static_cast<char>(241);

    // libpng takes the first header: a check of the last let 16 MB pass as 4 bytes.
    cases.push_back({"png-two-headers", PngWithTwoHeaders(), "a second image header"});
    // TGA has no signature: not even its own ending lets it through.
    cases.push_back({"tga-more-than-its-data", RunLengthTga(), "unknown content", ".tga"});
    // A GIF within the bound of other pictures but beyond what the game's GIFs need.
    cases.push_back(
        {"gif-wider-than-a-gif-needs", GifOfSize(2000, 10), "an image larger than 1024 x 1024"});
    // SDL_image reads a GIF as a GIF whatever its name.
    cases.push_back({"gif-named-tga", GifOfSize(0, 10), "an image without pixels", ".tga"});

    mkdir("images", 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Plain, and scrambled as the game ships its pictures.
        const std::string plain = std::string("images/") + c.what + c.ending;
        ASSERT_TRUE(testsupport::WriteFile(plain, c.bytes));
        std::string scrambled = c.bytes;
        for (char& b : scrambled) {
            b = static_cast<char>(b ^ 0xA5);
        }
        const std::string twin = std::string("images/") + c.what + "-s" + c.ending;
        ASSERT_TRUE(testsupport::WriteFile(twin + "e", scrambled));
        for (const std::string& name : {plain, twin}) {
            EXPECT_EQ(Canvas::LoadImgToSurface(name), nullptr) << name;
            EXPECT_NE(DebugLog().find(std::string("Picture refused before decoding (") + c.why +
                                      "): " + name),
                      std::string::npos)
                << name;
        }
    }
}

// One hostile file of every kind SDL_image reads, each saved under a PNG name: the general
// loaders chose the reader by content, and the XPM crashed the game, the GIF hung it for good
// and the TIFF leaked at every load.
TEST(CanvasFilesTest, PicturesOfKindsTheGameDoesNotShipOrOverTheBoundAreRefusedBeforeDecoding)
{
    using std::string;
    const string xpm = "/* XPM */\nstatic char *x[] = {\n\"20000 20000 1 1\",\n\". c #000000\",\n"
                       "\"....\"};\n";
    // A graphic control extension whose first block is empty: the reader goes on reading
    // blocks, runs past the end of the file and never stops.
    string gif = FixtureBytes("anim.gif");
    gif.insert(GifImage(gif), string("!\xF9\0", 3));
    // Header and one directory entry of each size, 30000 x 30000.
    const string tiff = string("II*\0", 4) + LittleEndian(8, 4) + LittleEndian(2, 2) +
                        LittleEndian(256, 2) + LittleEndian(4, 2) + LittleEndian(1, 4) +
                        LittleEndian(30000, 4) + LittleEndian(257, 2) + LittleEndian(4, 2) +
                        LittleEndian(1, 4) + LittleEndian(30000, 4) + LittleEndian(0, 4);
    const string bmp = "BM" + LittleEndian(70, 4) + LittleEndian(0, 4) + LittleEndian(54, 4) +
                       LittleEndian(40, 4) + LittleEndian(30000, 4) + LittleEndian(30000, 4) +
                       LittleEndian(1, 2) + LittleEndian(24, 2) + string(24, '\0') +
                       string(16, '\x7F');
    // An icon directory of one entry whose picture lies far past the end of the file.
    const string iconEntry = string("\0\0\x10\0", 4) + LittleEndian(1, 2) + LittleEndian(32, 2) +
                             LittleEndian(0x7FFFFFFF, 4) + LittleEndian(0x7FFFFFF0, 4);
    const string ico = string("\0\0\1\0", 4) + LittleEndian(1, 2) + iconEntry;
    const string cur = string("\0\0\2\0", 4) + LittleEndian(1, 2) + iconEntry;
    const string lbm = "FORM" + BigEndian(0x7FFFFFF0, 4) + "ILBMBMHD" + BigEndian(20, 4) +
                       BigEndian(30000, 2) + BigEndian(30000, 2) + string(4, '\0') + "\x18" +
                       string(11, '\0') + "BODY" + BigEndian(0x7FFFFFF0, 4);
    string pcx(128, '\0');
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx.replace(8, 4, LittleEndian(65000, 2) + LittleEndian(65000, 2));
    pcx[65] = 3;
    pcx.replace(66, 2, LittleEndian(65001, 2));
    const string pnm = "P6\n30000 30000\n255\n" + string(16, '\x7F');
    const string webp = "RIFF" + LittleEndian(0x7FFFFFF0, 4) + "WEBPVP8 " +
                        LittleEndian(0x7FFFFFF0, 4) + string(10, '\0');
    const string xcf = string("gimp xcf file\0", 14) + BigEndian(30000, 4) + BigEndian(30000, 4) +
                       BigEndian(0, 4) + BigEndian(0x7FFFFFF0, 4);
    const string xv = "P7 332\n#END_OF_COMMENTS\n30000 30000 255\n" + string(16, '\x7F');

    struct Case
    {
        const char* what;
        string bytes;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"xpm", xpm, "an XPM picture"},
        {"gif", gif, "a block longer than the file"},
        {"tiff", tiff, "a TIFF picture"},
        {"png", GreyPngOfSize(8192, 8192), "an image larger than 2048 x 2048"},
        {"jpeg", JpegOfSize(8192, 8192), "an image larger than 2048 x 2048"},
        {"bmp", bmp, "a BMP picture"},
        {"ico", ico, "an ICO picture"},
        {"cur", cur, "a CUR picture"},
        {"lbm", lbm, "an LBM picture"},
        {"pcx", pcx, "a PCX picture"},
        {"pnm", pnm, "a PNM picture"},
        {"tga", RunLengthTga(), "unknown content"},
        // Begins as a cursor directory does, naming no cursor.
        {"tga-plain", PlainTga(), "unknown content"},
        {"webp", webp, "a WEBP picture"},
        {"xcf", xcf, "an XCF picture"},
        {"xv", xv, "an XV picture"},
    };
    mkdir("images", 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const string plain = string("images/hostile-") + c.what + ".png";
        ASSERT_TRUE(testsupport::WriteFile(plain, c.bytes));
        string scrambled = c.bytes;
        for (char& b : scrambled) {
            b = static_cast<char>(b ^ 0xA5);
        }
        const string twin = string("images/hostile-") + c.what + "-s.png";
        ASSERT_TRUE(testsupport::WriteFile(twin + "e", scrambled));
        for (const string& name : {plain, twin}) {
            // SDL_image's readers leave an error behind when they fail: none was entered.
            SDL_ClearError();
            EXPECT_EQ(Canvas::LoadImgToSurface(name), nullptr) << name;
            EXPECT_STREQ(SDL_GetError(), "") << name;
            EXPECT_NE(
                DebugLog().find(string("Picture refused before decoding (") + c.why + "): " + name),
                string::npos)
                << name;
        }
        // The plain loader takes the same road.
        SDL_ClearError();
        EXPECT_EQ(Canvas::LoadImg(plain), nullptr);
        EXPECT_STREQ(SDL_GetError(), "");
    }
}

// A picture is bounded by what it becomes, four bytes a pixel: a 2 KB one-bit PNG declaring 4096 x
// 4096 passed every check on its file and took 64 MB once converted; twelve of them at the menu's
// names took over a gigabyte. The player is told as of a file that cannot be read.
TEST(CanvasFilesTest, PicturesOverWhatTheyMayBecomeAreRefusedBeforeDecodingAndTold)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"one-bit-4096", GreyPngOfSize(4096, 4096), "an image larger than 2048 x 2048"},
        {"one-bit-tall", GreyPngOfSize(16, 2049), "an image larger than 2048 x 2048"},
        {"one-bit-16mb", GreyPngOfSize(2048, 2048), "an image of more than 8 MB decoded"},
        {"one-bit-just-over", GreyPngOfSize(2048, 1025), "an image of more than 8 MB decoded"},
        {"jpeg-wide", JpegOfSize(3000, 16), "an image larger than 2048 x 2048"},
    };
    mkdir("images", 0755);
    ConfigFile::TakeFileNotices(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("images/") + c.what + ".png";
        ASSERT_TRUE(testsupport::WriteFile(name, c.bytes));
        Canvas picture(name, nullptr);
        EXPECT_FALSE(picture.IsLoaded());
        EXPECT_NE(DebugLog().find(std::string("Picture refused before decoding (") + c.why +
                                  "): " + name),
                  std::string::npos);
        EXPECT_EQ(ConfigFile::TakeFileNotices(true),
                  std::vector<std::string>{name + " could not be read; nothing was changed."});
    }
    // The largest that may be: 8 MB once decoded.
    ASSERT_TRUE(testsupport::WriteFile("images/largest.png", DecodableGreyPng(2048, 1024)));
    Canvas largest("images/largest.png", nullptr);
    ASSERT_TRUE(largest.IsLoaded());
    EXPECT_EQ(largest.GetSurface()->w, 2048);
    EXPECT_EQ(largest.GetSurface()->h, 1024);
}

// Pictures each within their bound still added up: all 136 names at once took 3.5 GB. What the
// surfaces made from files hold is charged while they live, the decoder's surface reserved before
// decoding, and a picture that would take the sum past the bound is refused until others are gone.
TEST(CanvasFilesTest, PicturesBeyondWhatMayBeHeldAtOnceAreRefusedUntilOthersAreFreed)
{
    mkdir("images", 0755);
    ASSERT_TRUE(testsupport::WriteFile("images/big.png", DecodableGreyPng(2048, 1024)));
    SurfaceBudget& budget = SurfaceBudget::Process();
    const int64_t before = budget.Held();
    int64_t charged = 0;
    std::vector<std::unique_ptr<Canvas>> held;
    // Converted to 32 bits, 8 MB each.
    SDL_Surface* as32 = SDL_CreateRGBSurface(0, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (;;) {
        auto picture = std::make_unique<Canvas>("images/big.png", as32->format);
        if (!picture->IsLoaded()) {
            break;
        }
        charged += SurfaceBudget::BytesOf(picture->GetSurface());
        held.push_back(std::move(picture));
        ASSERT_LE(budget.Held(), budget.MostHeldBytes()) << "nothing refused";
        EXPECT_EQ(budget.Held(), before + charged);
    }
    ASSERT_FALSE(held.empty());
    // Refused only when full: one more takes 2 MB decoded and 8 MB converted at once.
    EXPECT_GT(before + charged + (10 << 20), budget.MostHeldBytes());
    // A refused picture gives back all it took.
    EXPECT_EQ(budget.Held(), before + charged);
    EXPECT_NE(DebugLog().find("Surface refused (over the bound of all surfaces held): "),
              std::string::npos);
    // The plain reader's canvases count as well, and so do copies made from pictures.
    while (std::unique_ptr<Canvas> stored{Canvas::LoadImg("images/big.png")}) {
        charged += SurfaceBudget::BytesOf(stored->GetSurface());
        held.push_back(std::move(stored));
    }
    EXPECT_NE(DebugLog().find("Picture refused before decoding (more surfaces than may be held): "
                              "images/big.png"),
              std::string::npos);
    EXPECT_EQ(std::unique_ptr<Canvas>(new Canvas(2048, 1024, as32->format))->GetSurface(), nullptr);

    // Freed, a picture's share is given back.
    charged -= SurfaceBudget::BytesOf(held.front()->GetSurface());
    held.erase(held.begin());
    EXPECT_EQ(budget.Held(), before + charged);
    Canvas again("images/big.png", as32->format);
    EXPECT_TRUE(again.IsLoaded());
    held.clear();
    EXPECT_EQ(budget.Held(), before + SurfaceBudget::BytesOf(again.GetSurface()));
    SDL_FreeSurface(as32);
}

// Every copy made from a legal picture of the largest size is charged when it is made and given
// back when it is freed: the copies once went uncounted, and a picture at every name held twice
// what the pictures' bound allowed.
TEST(CanvasFilesTest, CopiesOfAPictureAreChargedWhenMadeAndGivenBackWhenFreed)
{
    mkdir("images", 0755);
    ASSERT_TRUE(testsupport::WriteFile("images/big.png", DecodableGreyPng(2048, 1024)));
    SurfaceBudget& budget = SurfaceBudget::Process();
    const int64_t start = budget.Held();
    Application::AllowDropShadows(true);
    SDL_Surface* as32 = SDL_CreateRGBSurface(0, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* as16 = SDL_CreateRGBSurface(0, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    {
        int64_t expected = start;
        auto charged = [&](SDL_Surface* s, int64_t w, int64_t h, int64_t bytesPerPixel) {
            EXPECT_NE(s, nullptr);
            if (s == nullptr) {
                return;
            }
            EXPECT_EQ(SurfaceBudget::BytesOf(s), w * h * bytesPerPixel);
            expected += SurfaceBudget::BytesOf(s);
            EXPECT_EQ(budget.Held(), expected);
        };
        Canvas picture("images/big.png", as32->format);
        charged(picture.GetSurface(), 2048, 1024, 4);
        Canvas picture16("images/big.png", as16->format);
        charged(picture16.GetSurface(), 2048, 1024, 2);
        charged(picture16.Get32Surface(), 2048, 1024, 4);
        Color black(0, 0, 0, 255);
        charged(picture.CreateDropShadow(black, 128, 4, 4), 2048, 1024, 4);
        ImageResource sheet("images/big.png", 2, 1, as32->format);
        charged(sheet.GetSurface(), 2048, 1024, 4);
        std::unique_ptr<Canvas> frame(sheet.GetNewFrame(1, 0));
        ASSERT_NE(frame, nullptr);
        charged(frame->GetSurface(), 1024, 1024, 4);
        FramePool pool;
        std::unique_ptr<Canvas> own = pool.Detach(*frame);
        ASSERT_NE(own, nullptr);
        charged(own->GetSurface(), 1024, 1024, 4);
        SDL_Surface* half = budget.Rotozoom(picture.GetSurface(), 0.0, 0.5, 1, "a test");
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->w, 1024);
        EXPECT_EQ(half->h, 512);
        charged(half, 1024, 512, 4);
        budget.Free(half);
        expected -= 1024 * 512 * 4;
        EXPECT_EQ(budget.Held(), expected);
    }
    EXPECT_EQ(budget.Held(), start);
    SDL_FreeSurface(as16);
    SDL_FreeSurface(as32);
}

// An empty scrambled copy beside an intact picture (a copy cut short, or emptied by hand) gave a
// black menu at every start.
TEST(CanvasFilesTest, EmptyScrambledCopyGivesWayToThePlainPictureAndIsMadeAgain)
{
    CopyFixture("sheet4x2.png", "images/e.png");
    const std::string plainBytes = testsupport::ReadFile("images/e.png");
    ASSERT_TRUE(testsupport::WriteFile("images/e.pnge", ""));

    SDL_Surface* s = Canvas::LoadImgToSurface("images/e.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 400);
    EXPECT_EQ(s->h, 100);
    SurfaceBudget::Process().Free(s);
    EXPECT_NE(DebugLog().find("ENCRYPTED FILE EMPTY! READING images/e.png"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile("images/e.pnge").size(), plainBytes.size());

    // The copy made again serves alone.
    ASSERT_EQ(std::remove("images/e.png"), 0);
    Canvas fromCopy("images/e.png", nullptr);
    ASSERT_TRUE(fromCopy.IsLoaded());
    EXPECT_EQ(fromCopy.GetSurface()->w, 400);
}

TEST(CanvasFilesTest, TheGamesPicturesPassTheChecks)
{
    std::vector<std::unique_ptr<Canvas>> held;
    int pictures = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(GAME_DATA_DIR) + "/images")) {
        const std::string path = entry.path().string();
        const std::string ending = entry.path().extension().string();
        if (!entry.is_regular_file() ||
            (ending != ".png" && ending != ".jpg" && ending != ".gif")) {
            continue;
        }
        // The plain reader: it leaves no scrambled copy in the data folder. All are held at
        // once: the game's pictures together stay within what may be held.
        held.emplace_back(Canvas::LoadImg(path));
        EXPECT_NE(held.back(), nullptr) << path;
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
    EXPECT_EQ(DebugLog().find("Picture refused"), std::string::npos);
}

// A FIFO at a picture's name kept the loader waiting in its open (a black window deaf to close
// and SIGTERM); a link to /dev/zero there made the scrambled copy grow until the disk was full.
// Each is refused at once; at the copy's name the plain picture is shown in its place.
TEST(CanvasFilesTest, FifoOrEndlessDeviceAtAPicturesNameIsRefusedAtOnce)
{
    struct Case
    {
        const char* planted;
        const char* how;
        int width; // of what loads, 0 for nothing
    };
    const Case cases[] = {
        {"images/p.png", "fifo", 0},
        {"images/p.png", "zero", 0},
        {"images/p.pnge", "fifo", 400},
        {"images/p.pnge", "zero", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.planted) + " " + c.how);
        std::filesystem::remove_all("images");
        CopyFixture("sheet4x2.png", "images/p.png");
        ConfigFile::TakeFileNotices(true);
        testsupport::Planted planted(c.planted, c.how, FixtureBytes("sheet4x2.png"));
        const std::string seen = testsupport::RunBounded([] {
            SDL_Surface* s = Canvas::LoadImgToSurface("images/p.png");
            const int width = s != nullptr ? s->w : 0;
            SurfaceBudget::Process().Free(s);
            std::string notices;
            for (const std::string& notice : ConfigFile::TakeFileNotices(true)) {
                notices += notice + "|";
            }
            return std::to_string(width) + " " + notices;
        });
        EXPECT_EQ(seen, std::to_string(c.width) + " " + c.planted +
                            " could not be read; nothing was changed.|");
        EXPECT_NE(DebugLog().find(std::string("FILE NOT READ! IT IS LEFT AS IT IS - ") + c.planted),
                  std::string::npos);
        // Nothing was made of it, nor written over it.
        struct stat st;
        ASSERT_EQ(lstat(c.planted, &st), 0);
        EXPECT_TRUE(std::string(c.how) == "fifo" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        if (std::string(c.planted) == "images/p.png") {
            EXPECT_FALSE(testsupport::FileExists("images/p.pnge"));
        }
    }
}

// A link at the copy's name is read as the copy; what it leads to does not decode, so it is set
// aside and the copy made anew beside it: the file outside keeps its bytes.
TEST(CanvasFilesTest, LinkAtTheCopysNameIsNeverWrittenThrough)
{
    CopyFixture("sheet4x2.png", "images/l.png");
    testsupport::OutsideFile outside("held outside the data folder\n");
    const std::string before = outside.State();
    ASSERT_EQ(symlink(outside.Path().c_str(), "images/l.pnge"), 0);
    SDL_Surface* s = Canvas::LoadImgToSurface("images/l.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 400);
    SurfaceBudget::Process().Free(s);
    EXPECT_EQ(outside.State(), before);
    EXPECT_FALSE(std::filesystem::is_symlink("images/l.pnge"));
    EXPECT_EQ(testsupport::ReadFile("images/l.pnge").size(),
              testsupport::ReadFile("images/l.png").size());
}

// A progressive JPEG that repeats one scan thousands of times passed every size check and kept
// the decoder busy for minutes (1 MB: 40 s). The game's JPEGs have one scan, a progressive
// encoder writes about ten.
TEST(CanvasFilesTest, JpegWithMoreScansThanAPictureNeedsIsRefusedBeforeDecoding)
{
    // The photo's one scan (its header and coded data) repeated: every scan header is counted,
    // nothing inside the coded data is, where a stuffed 0xFF or a restart marker may stand before
    // a byte 0xDA.
    const std::string photo = FixtureBytes("photo.jpg");
    const size_t scan = JpegSegment(photo, 0xDA);
    const size_t headerLength = 2 + (static_cast<unsigned char>(photo[scan + 2]) << 8 |
                                     static_cast<unsigned char>(photo[scan + 3]));
    const size_t end = photo.rfind("\xFF\xD9");
    ASSERT_NE(end, std::string::npos);
    const std::string oneScan = photo.substr(scan, headerLength) +
                                std::string("\xFF\x00\xDA\xFF\xD0\xDA", 6) +
                                photo.substr(scan + headerLength, end - scan - headerLength);
    auto withScans = [&](int scans) {
        std::string jpeg = photo.substr(0, scan);
        for (int n = 0; n < scans; ++n) {
            jpeg += oneScan;
        }
        return jpeg + "\xFF\xD9";
    };
    mkdir("images", 0755);
    struct Case
    {
        int scans;
        bool refused;
    };
    for (const Case c : {Case{1, false}, Case{16, false}, Case{17, true}, Case{4000, true}}) {
        SCOPED_TRACE(c.scans);
        const std::string name = "images/scans" + std::to_string(c.scans) + ".jpg";
        ASSERT_TRUE(testsupport::WriteFile(name, withScans(c.scans)));
        SDL_Surface* s = Canvas::LoadImgToSurface(name);
        EXPECT_EQ(DebugLog().find("Picture refused before decoding (more than 16 scans): " +
                                  name) != std::string::npos,
                  c.refused);
        if (c.refused) {
            EXPECT_EQ(s, nullptr);
        }
        SurfaceBudget::Process().Free(s);
    }
    // The bare minimum: a header and scan headers without data.
    std::string headers = photo.substr(0, scan);
    for (int n = 0; n < 17; ++n) {
        headers += photo.substr(scan, headerLength);
    }
    ASSERT_TRUE(testsupport::WriteFile("images/headers.jpg", headers));
    EXPECT_EQ(Canvas::LoadImgToSurface("images/headers.jpg"), nullptr);
    EXPECT_NE(DebugLog().find("(more than 16 scans): images/headers.jpg"), std::string::npos);
}

// A damaged copy (one that does not decode) hid its intact plain picture for good: a black menu
// at every start. It is set aside as a damaged configuration copy is, and made again.
TEST(CanvasFilesTest, DamagedCopyGivesWayToThePlainPictureAndIsSetAside)
{
    const std::string damaged = "this is no picture";
    std::string scrambled = damaged;
    for (char& b : scrambled) {
        b = static_cast<char>(b ^ 0xA5);
    }
    CopyFixture("sheet4x2.png", "images/d.png");
    ASSERT_TRUE(testsupport::WriteFile("images/d.pnge", scrambled));

    SDL_Surface* s = Canvas::LoadImgToSurface("images/d.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 400);
    SurfaceBudget::Process().Free(s);
    EXPECT_NE(DebugLog().find("ENCRYPTED FILE DAMAGED! KEPT AS images/d.pnge"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile("images/d.pnge.bad"), scrambled);
    EXPECT_EQ(testsupport::ReadFile("images/d.pnge").size(),
              testsupport::ReadFile("images/d.png").size());
    // The player is told, as of a damaged configuration copy.
    const std::vector<std::string> told = ConfigFile::TakeFileNotices(true);
    EXPECT_NE(std::find(told.begin(), told.end(),
                        "images/d.pnge could not be read; it is kept as images/d.pnge.bad."),
              told.end());

    // The copy made again serves alone.
    ASSERT_EQ(std::remove("images/d.png"), 0);
    SDL_Surface* fromCopy = Canvas::LoadImgToSurface("images/d.png");
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_EQ(fromCopy->w, 400);
    SurfaceBudget::Process().Free(fromCopy);

    // Without a plain picture that decodes, there is nothing better: the copy stays.
    struct Case
    {
        const char* what;
        const char* plain; // null: none
    };
    for (const Case c :
         {Case{"no plain picture", nullptr}, Case{"a plain one damaged too", "no"}}) {
        SCOPED_TRACE(c.what);
        std::remove("images/k.png");
        if (c.plain != nullptr) {
            ASSERT_TRUE(testsupport::WriteFile("images/k.png", c.plain));
        }
        ASSERT_TRUE(testsupport::WriteFile("images/k.pnge", scrambled));
        EXPECT_EQ(Canvas::LoadImgToSurface("images/k.png"), nullptr);
        EXPECT_EQ(testsupport::ReadFile("images/k.pnge"), scrambled);
        EXPECT_FALSE(testsupport::FileExists("images/k.pnge.bad"));
    }
}

// With images/menu a link to a folder elsewhere the game wrote its scrambled copies there and
// moved a damaged one aside. The pictures there are read plain, each time, and that folder keeps
// its listing and contents.
TEST(CanvasFilesTest, PicturesInALinkedFolderAreReadPlainAndNothingIsWrittenThere)
{
    testsupport::OutsideTree outside;
    const std::string menu = outside.Path() + "/menu";
    std::filesystem::create_directories(menu);
    const std::string picture = FixtureBytes("sheet4x2.png");
    std::string damaged = "this is no picture";
    for (char& b : damaged) {
        b = static_cast<char>(b ^ 0xA5);
    }
    ASSERT_TRUE(testsupport::WriteFile(menu + "/fresh.png", picture));
    ASSERT_TRUE(testsupport::WriteFile(menu + "/damaged.png", picture));
    ASSERT_TRUE(testsupport::WriteFile(menu + "/damaged.pnge", damaged));
    ASSERT_TRUE(testsupport::WriteFile(menu + "/empty.png", picture));
    ASSERT_TRUE(testsupport::WriteFile(menu + "/empty.pnge", ""));
    mkdir("images", 0755);
    ASSERT_EQ(symlink(menu.c_str(), "images/menu"), 0);

    struct Case
    {
        const char* what;
        std::function<std::string()> run;
    };
    const auto width = [](const std::string& name) {
        SDL_Surface* s = Canvas::LoadImgToSurface(name);
        const std::string said = s != nullptr ? std::to_string(s->w) + " wide" : "none";
        SurfaceBudget::Process().Free(s);
        return said;
    };
    const std::vector<Case> cases = {
        {"a picture whose copy is to be made", [&] { return width("images/menu/fresh.png"); }},
        {"read again", [&] { return width("images/menu/fresh.png"); }},
        {"a damaged copy", [&] { return width("images/menu/damaged.png"); }},
        {"an empty copy", [&] { return width("images/menu/empty.png"); }},
        {"a copy made by name",
         [] {
             return Canvas::ScrambleImageFile("images/menu/fresh.png", "images/menu/fresh.pnge")
                        ? std::string("made")
                        : "refused";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = outside.State();
        EXPECT_EQ(c.run(), c.what == cases.back().what ? "refused" : "400 wide");
        EXPECT_EQ(outside.State(), before);
    }
    EXPECT_EQ(DebugLog().find("ENCRYPTED FILE DAMAGED!"), std::string::npos);
}

namespace {

// Only a picture that decoded gets its scrambled copy: once the good picture is put back over a
// refused one, it is read with no copy standing for it and nothing set aside as ".bad".
TEST(CanvasFilesTest, OnlyAPictureThatDecodedGetsItsScrambledCopy)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool emptyCopy; // an empty copy was there, made again from the plain picture
    };
    const std::vector<Case> cases = {
        {"refused before decoding", GreyPngOfSize(4096, 4096), false},
        {"over what it may become", GreyPngOfSize(2048, 1025), false},
        {"no picture at all", std::string(4000, '\x5a'), false},
        {"refused, with an empty copy there", GreyPngOfSize(4096, 4096), true},
    };
    mkdir("images", 0755);
    const std::string good = FixtureBytes("sheet4x2.png");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "images/refused" + std::to_string(n++) + ".png";
        const std::string copy = name + "e";
        ASSERT_TRUE(testsupport::WriteFile(name, c.bytes));
        if (c.emptyCopy) {
            ASSERT_TRUE(testsupport::WriteFile(copy, ""));
        }
        ConfigFile::TakeFileNotices(true);
        EXPECT_EQ(Canvas::LoadImgToSurface(name), nullptr);
        EXPECT_TRUE(!testsupport::FileExists(copy) || testsupport::ReadFile(copy).empty())
            << "a copy of the refused picture";

        // The good picture put back: read, with no word of a damaged copy, and copied now.
        ASSERT_TRUE(testsupport::WriteFile(name, good));
        ConfigFile::TakeFileNotices(true);
        SDL_Surface* s = Canvas::LoadImgToSurface(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, 400);
        SurfaceBudget::Process().Free(s);
        EXPECT_EQ(ConfigFile::TakeFileNotices(true), std::vector<std::string>{});
        EXPECT_FALSE(testsupport::FileExists(copy + ".bad"));
        EXPECT_EQ(testsupport::ReadFile(copy).size(), good.size());
    }
}

} // namespace
