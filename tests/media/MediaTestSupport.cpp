/*
 * Builds test fixtures and helpers for the media tests. It writes WAV and Ogg files, copies image
 * fixtures, writes plain PNGs, and counts non-silent frames in raw audio that SDL's disk driver
 * produced. LatePipe points the disk driver at a FIFO and counts loud frames on a reader thread;
 * Answer must be called to start that thread. AudioTestBase opens the device and channels in SetUp
 * and releases channels before closing in TearDown. ScreenFormat sets the canvases' default pixel
 * format for as long as it lives.
 */
#include "tests/media/MediaTestSupport.h"

#include "SDL.h"
#include "framework/core/Debug.h"
#include "framework/media/Audio.h"
#include "framework/media/Canvas.h"
#include "framework/media/Channel.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mediatest {

namespace {

// Sample rate of written WAVs, equal to the rate AudioTestBase opens the device with.
constexpr int kRate = 22050;
// A sample counts as sound when its magnitude is above this, on a 16-bit scale.
constexpr int kSilenceThreshold = 200;

// Whether a frame of 16-bit stereo, as the disk driver writes it, is louder than silence.
bool Loud(const int16_t (&frame)[2])
{
    // A frame is loud if either channel is above the threshold.
    return std::abs(frame[0]) > kSilenceThreshold || std::abs(frame[1]) > kSilenceThreshold;
}

// Appends value least significant byte first, so 0x1234 with 2 bytes gives 0x34 and then 0x12.
void PutLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

std::string SansFont()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string MonoFont()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
}

void MakeParentDirs(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
}

bool WriteWav(const std::string& path, int ms, int amplitude)
{
    // For example, 400 ms gives 22050 * 400 / 1000 = 8820 frames, and 4 bytes per 16-bit stereo
    // frame make 35280 data bytes.
    const uint32_t frames = static_cast<uint32_t>(kRate) * static_cast<uint32_t>(ms) / 1000;
    const uint32_t dataBytes = frames * 4;
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: 36 header bytes plus the data.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 2, 2); // stereo
    PutLE(out, kRate, 4);
    // Byte rate is 22050 * 4 = 88200, followed by a block align of 4 bytes and 16 bits per sample.
    PutLE(out, kRate * 4, 4);
    PutLE(out, 4, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // 441 Hz square wave.
        const int16_t sample = static_cast<int16_t>((i / 25) % 2 == 0 ? amplitude : -amplitude);
        PutLE(out, static_cast<uint16_t>(sample), 2);
        PutLE(out, static_cast<uint16_t>(sample), 2);
    }
    MakeParentDirs(path);
    return testsupport::WriteFile(path, out);
}

bool WriteOgg(const std::string& path, int ms)
{
    const std::string wav = path + ".source.wav";
    if (!WriteWav(wav, ms, 12000)) {
        return false;
    }
    // Needs oggenc on the PATH; the intermediate WAV is removed whether or not encoding succeeded.
    const std::string command = "oggenc -Q -o '" + path + "' '" + wav + "'";
    const bool ok = std::system(command.c_str()) == 0;
    std::filesystem::remove(wav);
    return ok && testsupport::FileExists(path);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const Uint32 start = SDL_GetTicks();
    while (!condition()) {
        // Unsigned tick subtraction stays correct across wraparound. On timeout the condition is
        // checked once more, so a late success still counts.
        if (static_cast<int>(SDL_GetTicks() - start) >= timeoutMs) {
            return condition();
        }
        SDL_Delay(5);
    }
    return true;
}

std::string ReadLog()
{
    return testsupport::ReadLog();
}

long CountLoudFrames(const std::string& rawPath)
{
    std::ifstream in(rawPath, std::ios::binary);
    long loud = 0;
    int16_t frame[2];
    // Reads whole 4-byte frames; a trailing partial frame is ignored, and a file that cannot be
    // opened gives 0.
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        if (Loud(frame)) {
            ++loud;
        }
    }
    return loud;
}

void UseDiskAudio(const std::string& rawPath)
{
    // The test main only sets the dummy driver when none is set: replace it.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", rawPath.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "46", 1);
}

LatePipe::LatePipe() : _path(testsupport::ScratchDir() + "/late-sound.pipe")
{
    std::filesystem::remove(_path);
    // Any stale node is removed first because mkfifo fails when the path exists.
    EXPECT_EQ(mkfifo(_path.c_str(), 0600), 0) << _path;
    UseDiskAudio(_path);
}

LatePipe::~LatePipe()
{
    // Stop is set before the join because the reader runs until it sees stop or the writer closes.
    _stop = true;
    if (_reader.joinable()) {
        _reader.join();
    }
    // The next device opening goes back to the dummy driver, not the FIFO.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void LatePipe::Answer()
{
    _reader = std::thread(&LatePipe::Read, this);
}

void LatePipe::Read()
{
    // Opening read-only and non-blocking succeeds even before any writer has opened the FIFO.
    const int fd = open(_path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    bool written = false;
    std::string odd;
    // Once told to stop, a device still open is drained a little longer, then let go.
    Uint32 stopAt = 0;
    for (;;) {
        if (_stop && stopAt == 0) {
            stopAt = SDL_GetTicks() + 2000;
        }
        // The signed difference makes the deadline check correct across tick wraparound.
        if (stopAt != 0 && static_cast<int>(SDL_GetTicks() - stopAt) >= 0) {
            break;
        }
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 20) <= 0) {
            continue;
        }
        char chunk[65536];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // Before the first data, a read of 0 means no writer has opened yet, so it keeps waiting.
        // After data, 0 means the device closed its end.
        if (got <= 0) {
            // No writer yet, or the device closed its end.
            if (written) {
                break;
            }
            SDL_Delay(5);
            continue;
        }
        written = true;
        std::string frames = odd + std::string(chunk, static_cast<size_t>(got));
        const size_t whole = frames.size() - frames.size() % 4;
        // Bytes past the last whole frame are carried into the next read. For example, 10 bytes
        // give two frames, and 2 bytes wait.
        odd = frames.substr(whole);
        for (size_t i = 0; i < whole; i += 4) {
            int16_t frame[2] = {};
            std::memcpy(frame, frames.data() + i, sizeof frame);
            if (Loud(frame)) {
                ++_loud;
            }
        }
    }
    close(fd);
}

void AudioTestBase::SetUp()
{
    // The device is opened as 16-bit little-endian stereo at 22050 Hz, the format the frame
    // counters read.
    ASSERT_TRUE(Audio::Open(1024, 22050, AUDIO_S16LSB, 2)) << SDL_GetError();
    ASSERT_TRUE(Channel::Allocate(kChannels));
    ASSERT_TRUE(WriteWav(kTone, 400, 12000));
    // The mixer marks a paused channel with SDL's tick count, and reads a pause made at tick 0
    // as none: a fast set-up must not leave a test pausing in SDL's first millisecond.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
}

void AudioTestBase::TearDown()
{
    // Channels are released before the device closes, in the reverse order of SetUp.
    Channel::Allocate(0);
    Audio::Close();
}

void AudioTestBase::ReopenOnDisk(const std::string& rawPath)
{
    // Follows the same close and open order as TearDown and SetUp, with the disk driver set in
    // between.
    Channel::Allocate(0);
    Audio::Close();
    UseDiskAudio(rawPath);
    ASSERT_TRUE(Audio::Open(1024, 22050, AUDIO_S16LSB, 2)) << SDL_GetError();
    ASSERT_TRUE(Channel::Allocate(kChannels));
}

Color FramePixel(int frame, int x, int y)
{
    // For example, FramePixel(5, 50, 10) is (160, 100, 40, 255). The largest values, frame 7, x 99
    // and y 49, give 220, 198 and 196, all within a byte.
    return Color(static_cast<unsigned char>(frame * 30 + 10), static_cast<unsigned char>(x * 2),
                 static_cast<unsigned char>(y * 4), 255);
}

bool CopyImageFixture(const std::string& name, const std::string& target)
{
    // mkdir fails harmlessly when "images" already exists; only the write decides the result.
    mkdir("images", 0755);
    return testsupport::WriteFile(
        target, testsupport::ReadFile(testsupport::FixturePath("images/" + name)));
}

bool WritePlainPng(const std::string& path, int w, int h)
{
    MakeParentDirs(path);
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    if (s == nullptr) {
        return false;
    }
    // The surface is freed whether or not saving succeeded.
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 40, 40));
    const bool saved = testsupport::SavePng(s, path);
    SDL_FreeSurface(s);
    return saved;
}

ScreenFormat::ScreenFormat(int w, int h)
    : _surface(SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0))
{
    // The default format points into _surface, so the surface must outlive this setting.
    Canvas::SetDefaultPixelFormat(_surface->format);
}

ScreenFormat::~ScreenFormat()
{
    // The default is cleared before the surface is freed, so no canvas can pick up a freed format.
    Canvas::SetDefaultPixelFormat(nullptr);
    SDL_FreeSurface(_surface);
}

} // namespace mediatest
