// Canvas: image files, the plain file and its scrambled copy (the name with "e" appended).
#include "SDL_image.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/DataFile.h"
#include "framework/core/File.h"
#include "framework/core/StringUtils.h"
#include "framework/media/Canvas.h"
#include "framework/media/SurfaceBudget.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Every byte of a scrambled image is XORed with this one byte.
constexpr unsigned char kScrambleKey = 0xA5;

// What a picture costs is what it becomes: every picture ends as a surface of at most four bytes a
// pixel (the screen's format, or its own with alpha). The game's largest is 1120 x 600 (2.7 MB)
// and all of them together take under 60 MB, so a few kilobytes of one-bit PNG declaring 4096 x
// 4096 (64 MB once converted) are refused before they are decoded. The decoder's surface is
// reserved at that size too, in the surface budget, before a byte is decoded: no decoder makes
// more than four bytes a pixel, and what it made in fact is settled after.
constexpr uint32_t kMostSide = 2048;
constexpr uint64_t kBytesPerPixel = 4;
constexpr uint64_t kMostDecodedBytes = SurfaceBudget::kMostSurfaceBytes;
// The game's GIFs are small icons and strips; SDL_image's GIF reader works pixel by pixel, and a
// few hundred bytes declaring a large GIF keep it busy for seconds.
constexpr uint32_t kMostGifSide = 1024;
// What one byte of coded data can become at most: deflate makes about 1032 bytes of one; a
// 12-bit LZW code stands for at most 4096 pixels; a JPEG block of 64 pixels takes at least two
// bits per colour.
constexpr uint64_t kMostDeflateRatio = 1032;
constexpr uint64_t kMostLzwPixelsPerByte = 4096;
constexpr uint64_t kMostJpegPixelsPerByte = 256;
constexpr unsigned kMostGifCodeBits = 12;
// The game's JPEGs are baseline, one scan; a progressive encoder writes about ten. Every scan
// sends the decoder over the whole picture again, so a file within every other bound that
// repeats one scan thousands of times keeps it busy for minutes.
constexpr int kMostJpegScans = 16;

uint32_t BigEndian32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint32_t BigEndian16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

uint32_t LittleEndian16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// The size a header declares for the picture that is decoded.
struct Dimensions
{
    uint64_t width = 0;
    uint64_t height = 0;
};

bool TooLarge(uint32_t width, uint32_t height, uint32_t most = kMostSide)
{
    return width > most || height > most;
}

// PNG: chunks of length, type, data and check value. Readers trust the lengths and the
// header's size, so a tiny file declaring a huge chunk or image keeps them busy for minutes.
const char* PngRefusal(const unsigned char* data, size_t size, Dimensions& declared)
{
    size_t pos = 8;
    uint64_t compressed = 0;
    uint64_t needed = 0;
    bool header = false;
    while (size - pos >= 8) {
        const uint32_t length = BigEndian32(data + pos);
        const unsigned char* type = data + pos + 4;
        if (length > size - pos - 8 || size - pos - 8 - length < 4) {
            return "a chunk longer than the file";
        }
        const unsigned char* body = data + pos + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && header) {
            // The reader takes the first and would be told a size the check never saw.
            return "a second image header";
        }
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            header = true;
            const uint32_t width = BigEndian32(body);
            const uint32_t height = BigEndian32(body + 4);
            if (TooLarge(width, height)) {
                return "an image larger than 2048 x 2048";
            }
            declared = {width, height};
            // Bytes per pixel row, as bit depth times channels of the colour type, plus the
            // filter byte of each row.
            static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const unsigned colourType = body[9];
            const int channels = colourType < 7 ? kChannels[colourType] : 0;
            const uint64_t rowBits = static_cast<uint64_t>(width) * channels * body[8];
            needed = static_cast<uint64_t>(height) * ((rowBits + 7) / 8 + 1);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + static_cast<size_t>(length);
    }
    if (needed > kMostDeflateRatio * (compressed + 1)) {
        return "an image larger than its data can hold";
    }
    return nullptr;
}

// JPEG: marker segments; the frame header (SOF) holds the size, and every scan header (SOS) is
// followed by its coded data, in which a 0xFF byte is always followed by 0x00 or a restart
// marker. Like the reader, bytes between segments are skipped.
const char* JpegRefusal(const unsigned char* data, size_t size, Dimensions& declared)
{
    size_t pos = 2;
    int scans = 0;
    while (pos + 2 <= size) {
        const unsigned char marker = data[pos + 1];
        if (data[pos] != 0xFF || marker == 0xFF || marker == 0x00) {
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2; // no length follows
            continue;
        }
        if (marker == 0xD9) {
            return nullptr; // the end
        }
        const uint32_t length = pos + 4 <= size ? BigEndian16(data + pos + 2) : 0;
        if (length < 2 || length > size - pos - 2) {
            // Past the first scan the reader stops at a cut segment with what it has.
            return scans == 0 ? "a segment longer than the file" : nullptr;
        }
        if (marker == 0xDA && ++scans > kMostJpegScans) {
            return "more than 16 scans";
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7) {
            const uint32_t width = BigEndian16(data + pos + 7);
            const uint32_t height = BigEndian16(data + pos + 5);
            if (TooLarge(width, height)) {
                return "an image larger than 2048 x 2048";
            }
            if (uint64_t{width} * height > declared.width * declared.height) {
                declared = {width, height}; // the largest frame counts
            }
            if (static_cast<uint64_t>(width) * height > kMostJpegPixelsPerByte * size) {
                return "an image larger than its data can hold";
            }
        }
        pos += 2 + length;
    }
    return nullptr;
}

// The bytes of a GIF colour table whose flags byte is given, 0 when there is none.
size_t GifTableSize(unsigned char flags)
{
    return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0;
}

// Skips a run of sub-blocks (a length byte, then that many bytes) and its closing empty one;
// false when the run goes past the end.
bool SkipGifBlocks(const unsigned char* data, size_t size, size_t& pos)
{
    while (pos < size) {
        const size_t length = data[pos];
        ++pos;
        if (length == 0) {
            return true;
        }
        if (length > size - pos) {
            return false;
        }
        pos += length;
    }
    return false;
}

// GIF: the logical screen, then extensions up to the first image, which is the one decoded.
// Like the reader, bytes that start no block are skipped. A reader that runs out of data in
// the middle of an image goes on trying for every pixel left.
const char* GifRefusal(const unsigned char* data, size_t size, Dimensions& declared)
{
    if (size < 13) {
        return nullptr;
    }
    if (TooLarge(LittleEndian16(data + 6), LittleEndian16(data + 8), kMostGifSide)) {
        return "a screen larger than 1024 x 1024";
    }
    size_t pos = 13 + GifTableSize(data[10]);
    while (pos < size) {
        const unsigned char kind = data[pos++];
        if (kind == ';') {
            return nullptr;
        }
        if (kind == '!') {
            if (pos >= size) {
                return "a block longer than the file";
            }
            // The reader takes the first block of a graphic control extension whatever its
            // length, even an empty one that ends the run, and then reads blocks up to the next
            // empty one: past the end of the file it reads for ever.
            if (data[pos++] == 0xF9 && pos < size) {
                pos += 1 + static_cast<size_t>(data[pos]);
            }
            if (pos >= size || !SkipGifBlocks(data, size, pos)) {
                return "a block longer than the file";
            }
            continue;
        }
        if (kind != ',') {
            continue;
        }
        if (size - pos < 9) {
            return "a block longer than the file";
        }
        const uint32_t width = LittleEndian16(data + pos + 4);
        const uint32_t height = LittleEndian16(data + pos + 6);
        if (TooLarge(width, height, kMostGifSide)) {
            return "an image larger than 1024 x 1024";
        }
        // SDL_image writes the pixels of an empty image through a null surface.
        if (width == 0 || height == 0) {
            return "an image without pixels";
        }
        declared = {width, height};
        pos += 9 + GifTableSize(data[pos + 8]);
        if (pos >= size) {
            return "a block longer than the file";
        }
        // Codes are at most 12 bits wide; SDL_image takes a wider first size unchecked and then
        // spends minutes on a few kilobytes.
        if (data[pos] > kMostGifCodeBits - 1) {
            return "codes wider than 12 bits";
        }
        const size_t start = ++pos;
        if (!SkipGifBlocks(data, size, pos)) {
            return "a block longer than the file";
        }
        if (static_cast<uint64_t>(width) * height > kMostLzwPixelsPerByte * (pos - start)) {
            return "an image larger than its data can hold";
        }
        return nullptr;
    }
    return nullptr;
}

// What the game decodes: only the kinds of picture it ships, told by their signatures, each by
// its own reader. SDL_image's other readers crash, hang or leak on hostile files (an XPM that
// declares a huge size, a TIFF that leaks in libtiff at every load), and its general loaders pick
// them by content whatever the file's name says.
enum class PictureKind { kPng, kJpeg, kGif, kOther };

struct Content
{
    PictureKind kind;
    const char* what; // for the log line of a refused file
};

bool StartsWith(const unsigned char* data, size_t size, const char* signature, size_t length,
                size_t at = 0)
{
    return size >= at + length && std::memcmp(data + at, signature, length) == 0;
}

Content ContentOf(const unsigned char* data, size_t size)
{
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) {
        return {PictureKind::kPng, "a PNG picture"};
    }
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) {
        return {PictureKind::kJpeg, "a JPEG picture"};
    }
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) {
        return {PictureKind::kGif, "a GIF picture"};
    }
    struct Signature
    {
        const char* bytes;
        size_t length;
        size_t at;
        const char* what;
    };
    // The other kinds SDL_image would read; TGA has no signature and counts as unknown. An icon
    // or cursor directory names at least one picture; a plain TGA begins with the same four bytes
    // and none.
    const bool iconCount = size >= 6 && (data[4] != 0 || data[5] != 0);
    if (iconCount && StartsWith(data, size, "\0\0\1\0", 4)) {
        return {PictureKind::kOther, "an ICO picture"};
    }
    if (iconCount && StartsWith(data, size, "\0\0\2\0", 4)) {
        return {PictureKind::kOther, "a CUR picture"};
    }
    static const Signature kOthers[] = {
        {"BM", 2, 0, "a BMP picture"},         {"FORM", 4, 0, "an LBM picture"},
        {"II*\0", 4, 0, "a TIFF picture"},     {"MM\0*", 4, 0, "a TIFF picture"},
        {"WEBP", 4, 8, "a WEBP picture"},      {"gimp xcf", 8, 0, "an XCF picture"},
        {"/* XPM */", 9, 0, "an XPM picture"}, {"P7 332", 6, 0, "an XV picture"},
        {"\x0A", 1, 0, "a PCX picture"},
    };
    for (const Signature& s : kOthers) {
        if (StartsWith(data, size, s.bytes, s.length, s.at)) {
            return {PictureKind::kOther, s.what};
        }
    }
    if (size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6') {
        return {PictureKind::kOther, "a PNM picture"};
    }
    return {PictureKind::kOther, "unknown content"};
}

// Why the picture is refused before it is decoded, or null: a kind the game does not ship, or
// sizes in its header that do not fit the file or exceed 2048 x 2048. declared: the size.
const char* HeaderRefusal(const unsigned char* data, size_t size, const Content& content,
                          Dimensions& declared)
{
    switch (content.kind) {
    case PictureKind::kPng:
        return PngRefusal(data, size, declared);
    case PictureKind::kJpeg:
        return JpegRefusal(data, size, declared);
    case PictureKind::kGif:
        return GifRefusal(data, size, declared);
    case PictureKind::kOther:
        break;
    }
    return content.what;
}

// The header's refusal, or one for what the picture would become: more than one picture may
// take. bytes: what its decoder may make of it, at most.
const char* RefusalOf(const unsigned char* data, size_t size, const Content& content,
                      int64_t& bytes, Dimensions& declared)
{
    if (const char* why = HeaderRefusal(data, size, content, declared)) {
        return why;
    }
    const uint64_t most = declared.width * declared.height * kBytesPerPixel;
    if (most > kMostDecodedBytes) {
        return "an image of more than 8 MB decoded";
    }
    bytes = static_cast<int64_t>(most);
    return nullptr;
}

// tell: a refused picture is named to the player as a file that cannot be read (not so for a
// scrambled copy, which gives way to its plain picture). noRoom, when given: set when the
// surface budget had no room for it, which says nothing of the file.
SDL_Surface* DecodeBytes(std::string& bytes, const std::string& plainName, bool tell = true,
                         bool* noRoom = nullptr)
{
    if (bytes.empty()) {
        return nullptr;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const Content content = ContentOf(data, bytes.size());
    int64_t reserved = 0;
    Dimensions declared;
    const char* why = RefusalOf(data, bytes.size(), content, reserved, declared);
    SurfaceBudget& budget = SurfaceBudget::Process();
    const std::string what = "the picture " + plainName;
    // Reserved before decoding, in the same step as the check: loading threads decoding at
    // once cannot each pass on the same room.
    if (why == nullptr && !budget.Reserve(reserved, static_cast<int>(declared.width),
                                          static_cast<int>(declared.height), what)) {
        why = "more surfaces than may be held";
        if (noRoom != nullptr) {
            *noRoom = true;
        }
    }
    if (why != nullptr) {
        Debug("Canvas").DebugVar(-1, "Picture refused before decoding (%s): %s", why,
                                 plainName.c_str());
        if (tell) {
            ConfigFile::NoteUnread(plainName);
        }
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        budget.Unreserve(reserved);
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    switch (content.kind) {
    case PictureKind::kPng:
        s = IMG_LoadPNG_RW(rw);
        break;
    case PictureKind::kJpeg:
        s = IMG_LoadJPG_RW(rw);
        break;
    case PictureKind::kGif:
        s = IMG_LoadGIF_RW(rw);
        break;
    case PictureKind::kOther:
        break;
    }
    SDL_RWclose(rw);
    if (s != nullptr && budget.Settle(s, reserved, what) == nullptr) {
        // Larger than its header said, beyond what was left: refused as one over the bound.
        if (noRoom != nullptr) {
            *noRoom = true;
        }
        if (tell) {
            ConfigFile::NoteUnread(plainName);
        }
        return nullptr;
    }
    if (s == nullptr) {
        budget.Unreserve(reserved);
    }
    return s;
}

void Scramble(std::string& bytes)
{
    for (char& b : bytes) {
        b = static_cast<char>(static_cast<unsigned char>(b) ^ kScrambleKey);
    }
}

// Writes the scrambled form of a plain file's bytes under a private name and renames it at the
// end, so a reader never sees half a copy and two loading threads never write into one file.
bool WriteScrambled(std::string bytes, const std::string& scrambledFile)
{
    Scramble(bytes);
    const std::string partial =
        scrambledFile + ".part" + std::to_string(getpid()) + "-" + std::to_string(SDL_ThreadID());
    return DataFile::WriteThrough(partial, scrambledFile, bytes) == 0;
}

// A plain picture's bytes; a file there that is not read is reported as such, and one that is
// not there as missing.
DataFile::Outcome ReadPlain(const std::string& plainName, std::string& bytes)
{
    const DataFile::Outcome read = DataFile::Read(plainName, DataFile::kMostPictureBytes, bytes);
    if (read == DataFile::Outcome::kUnreadable) {
        // Made only then: every picture goes through here.
        Debug log("Canvas");
        DataFile::ReportUnread(log, plainName);
    } else if (read == DataFile::Outcome::kMissing) {
        Debug("Canvas").DebugVar(-1, "Can't open real image file %s", plainName.c_str());
        ConfigFile::NoteMissing(plainName);
    }
    return read;
}

// The plain file through the same checks as a scrambled one.
SDL_Surface* DecodeFile(const std::string& plainName)
{
    std::string bytes;
    return ReadPlain(plainName, bytes) == DataFile::Outcome::kRead ? DecodeBytes(bytes, plainName)
                                                                   : nullptr;
}

// A scrambled copy that does not decode while its plain picture does would hide that picture at
// every start: it is set aside, and the copy made again from the plain picture.
SDL_Surface* ReplaceDamagedTwin(const std::string& plain, const std::string& scrambled)
{
    std::string bytes;
    if (DataFile::Read(plain, DataFile::kMostPictureBytes, bytes) != DataFile::Outcome::kRead) {
        return nullptr;
    }
    SDL_Surface* s = DecodeBytes(bytes, plain);
    if (s == nullptr) {
        return nullptr; // nothing better to show: the copy stays
    }
    Debug log("Canvas");
    const std::string aside = ConfigFile::KeepAside(scrambled);
    if (aside.empty()) {
        log.DebugVar(-1, "ENCRYPTED FILE DAMAGED! IT IS LEFT AS IT IS - %s", scrambled.c_str());
        return s;
    }
    log.DebugVar(-1, "ENCRYPTED FILE DAMAGED! KEPT AS %s", aside.c_str());
    ConfigFile::NoteKeptAside(scrambled, aside);
    if (!WriteScrambled(bytes, scrambled)) {
        log.DebugVar(-1, "Can't open encrypted image file %s", plain.c_str());
    }
    return s;
}

// The plain picture decoded; only a picture that decoded within the budget gets its scrambled copy,
// so a refused one never leaves a copy that would stand for it, or be set aside as damaged, once
// it is mended.
SDL_Surface* DecodeAndKeepCopy(std::string& bytes, const std::string& plain,
                               const std::string& scrambled, bool keepCopy)
{
    SDL_Surface* s = DecodeBytes(bytes, plain);
    if (s != nullptr && keepCopy && !WriteScrambled(bytes, scrambled)) {
        // A read-only folder keeps no copy; the plain file still serves.
        Debug("Canvas").DebugVar(-1, "Can't open encrypted image file %s", plain.c_str());
    }
    return s;
}

} // namespace

bool Canvas::ScrambleImageFile(const std::string& plainFile, const std::string& scrambledFile)
{
    std::string bytes;
    return DataFile::Read(plainFile, DataFile::kMostPictureBytes, bytes) ==
               DataFile::Outcome::kRead &&
           WriteScrambled(std::move(bytes), scrambledFile);
}

SDL_Surface* Canvas::LoadImgToSurface(std::string name)
{
    const std::string plain = StringUtils::Trim(name);
    const std::string scrambled = plain + "e";

    // A folder reached through a link is read, never written: no copy is made or moved aside
    // there, so the plain picture is what is read, each time.
    const bool ownFolder = !DataFile::IsBehindALink(scrambled);
    std::string bytes;
    switch (ownFolder ? DataFile::Read(scrambled, DataFile::kMostPictureBytes, bytes)
                      : DataFile::Outcome::kMissing) {
    case DataFile::Outcome::kUnreadable: {
        // As for configuration files: left as it is, and the plain picture shown in its place.
        Debug log("Canvas");
        DataFile::ReportUnread(log, scrambled);
        return DecodeFile(plain);
    }
    case DataFile::Outcome::kRead: {
        if (bytes.empty() && File::IsEmptyTwinOf(scrambled, plain)) {
            // As for configuration files: the plain picture is shown and the copy made again.
            Debug("Canvas").DebugVar(-1, "ENCRYPTED FILE EMPTY! READING %s", plain.c_str());
            std::string plainBytes;
            if (ReadPlain(plain, plainBytes) != DataFile::Outcome::kRead) {
                return nullptr;
            }
            return DecodeAndKeepCopy(plainBytes, plain, scrambled, true);
        }
        Scramble(bytes);
        bool noRoom = false;
        SDL_Surface* s = DecodeBytes(bytes, plain, false, &noRoom);
        if (noRoom) {
            // The copy may be sound: it stays, and the player hears of the picture.
            ConfigFile::NoteUnread(plain);
            return nullptr;
        }
        return s != nullptr || bytes.empty() ? s : ReplaceDamagedTwin(plain, scrambled);
    }
    case DataFile::Outcome::kMissing:
        break;
    }

    if (ReadPlain(plain, bytes) != DataFile::Outcome::kRead) {
        Debug::DebugFlush();
        return nullptr;
    }
    return DecodeAndKeepCopy(bytes, plain, scrambled, ownFolder);
}

SDL_Surface* Canvas::LoadImgCompatibleToSurface(std::string name, SDL_PixelFormat* format)
{
    SDL_Surface* loaded = LoadImgToSurface(name);
    if (loaded == nullptr) {
        Debug("Canvas").DebugVar(-1, "Surface is null!! %s", name.c_str());
        return nullptr;
    }
    if (IsPerPixelMarker(format)) {
        return loaded;
    }
    return ConvertSurface(loaded, format, StringUtils::Trim(name));
}

Canvas* Canvas::LoadImg(std::string name)
{
    SDL_Surface* s = DecodeFile(StringUtils::Trim(name));
    return s != nullptr ? new Canvas(s) : nullptr;
}

Canvas* Canvas::LoadImgCompatible(std::string name, SDL_PixelFormat* format)
{
    SDL_Surface* s = LoadImgCompatibleToSurface(name, format);
    return s != nullptr ? new Canvas(s) : nullptr;
}
