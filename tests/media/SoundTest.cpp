#include "framework/media/Sound.h"

#include "SDL_mixer.h"
#include "framework/core/ConfigFile.h"
#include "framework/media/Audio.h"
#include "framework/media/Channel.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Bytes of silence the mixer's loader adds to what it decodes from now on: a decoder that makes
// more than the file's header gave. 0: the loader as it is.
std::atomic<int64_t> extraDecodedBytes{0};

} // namespace

extern "C" Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc)
{
    using Load = Mix_Chunk* (*)(SDL_RWops*, int);
    static const auto real = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "Mix_LoadWAV_RW"));
    Mix_Chunk* chunk = real(src, freesrc);
    const int64_t extra = extraDecodedBytes.load();
    if (chunk == nullptr || extra <= 0) {
        return chunk;
    }
    const size_t length = chunk->alen + static_cast<size_t>(extra);
    auto* longer = static_cast<Uint8*>(SDL_realloc(chunk->abuf, length));
    if (longer == nullptr) {
        Mix_FreeChunk(chunk);
        return nullptr;
    }
    std::memset(longer + chunk->alen, 0, static_cast<size_t>(extra));
    chunk->abuf = longer;
    chunk->alen = static_cast<Uint32>(length);
    return chunk;
}

namespace {

using mediatest::ReadLog;
using mediatest::WaitUntil;
using SoundMap = std::map<std::string, Sound*>;

bool Playing(int channel)
{
    return Channel::GetChannel(channel)->IsPlaying();
}

class SoundTest : public mediatest::AudioTestBase
{
protected:
    // A configuration file whose "sounds" section names the given entries.
    std::unique_ptr<ConfigFile> SoundsFile(const std::string& name, const std::string& entries)
    {
        const std::string path = "cfg/" + name + ".cfg";
        mediatest::MakeParentDirs(path);
        EXPECT_TRUE(testsupport::WriteFile(path, "[sounds]\n" + entries));
        return std::make_unique<ConfigFile>(path, false, true, false);
    }
};

TEST_F(SoundTest, SoundsSectionRegistersEffectsByName)
{
    ASSERT_TRUE(mediatest::WriteWav("audio/late.wav", 400, 12000));
    auto config = SoundsFile("ui", "CLICK=audio/tone.wav\nDELAY_LATE=audio/late.wav\n");

    // Played by name on the first free channel: 0, then 1 while 0 still plays.
    EXPECT_EQ(Sound::Play("CLICK", -1), 0);
    EXPECT_EQ(Sound::Play("CLICK", 0), 1);
    EXPECT_TRUE(Playing(0));
    EXPECT_TRUE(Playing(1));
    EXPECT_EQ(Sound::Play("LATE", 0), 2);
    EXPECT_TRUE(Playing(2));
    // The prefix only asks for the late load; it is not part of the name.
    EXPECT_EQ(Sound::Play("DELAY_LATE", 0), Sound::kNotPlayed);
}

TEST_F(SoundTest, DelayedEntryLoadsOnFirstPlay)
{
    ASSERT_TRUE(mediatest::WriteWav("audio/late.wav", 400, 12000));
    auto config = SoundsFile("ui", "NOW=audio/tone.wav\nDELAY_LATE=audio/late.wav\n");
    // Take both files away: only the sound loaded at construction can still play.
    ASSERT_EQ(std::rename("audio/late.wav", "audio/late.away"), 0);
    ASSERT_EQ(std::rename("audio/tone.wav", "audio/tone.away"), 0);
    EXPECT_EQ(Sound::Play("NOW", 0), 0);
    EXPECT_TRUE(Playing(0));
    EXPECT_EQ(Sound::Play("LATE", 0), 1); // the channel it was given, silent
    EXPECT_FALSE(Playing(1));

    // A failed load is tried again by the next play.
    ASSERT_EQ(std::rename("audio/late.away", "audio/late.wav"), 0);
    EXPECT_EQ(Sound::Play("LATE", 0), 1);
    EXPECT_TRUE(Playing(1));
}

TEST_F(SoundTest, DeferredSoundHasNoSampleUntilItIsPlayed)
{
    Sound late(kTone, true);
    EXPECT_EQ(late.GetName(), std::string("Sound") + kTone);
    EXPECT_FALSE(late.IsValid());
    SoundMap sounds{{"LATE", &late}};
    Sound::RegisterSounds(sounds);
    EXPECT_FALSE(late.IsValid());
    EXPECT_EQ(Sound::Play("LATE", 0), 0);
    EXPECT_TRUE(late.IsValid());

    Sound other(kTone, true);
    SoundMap more{{"OTHER", &other}};
    Sound::RegisterSounds(more);
    Sound::Init("OTHER");
    EXPECT_TRUE(other.IsValid());
    Sound::Init("NOBODY");

    Sound direct(kTone, true);
    EXPECT_EQ(direct.Play(0), 1);
    EXPECT_TRUE(direct.IsValid());
    Sound::UnRegisterSounds(sounds);
    Sound::UnRegisterSounds(more);
}

TEST_F(SoundTest, UnregisteringWithItsConfigurationFreesTheSounds)
{
    ASSERT_TRUE(mediatest::WriteWav("audio/other.wav", 400, 12000));
    auto first = SoundsFile("first", "A=audio/tone.wav\n");
    auto second = SoundsFile("second", "B=audio/other.wav\n");
    EXPECT_EQ(Sound::Play("A", -1), 0);
    EXPECT_EQ(Sound::Play("B", -1), 1);

    first.reset();
    // A's sample is gone with its file, and the mixer stopped it; B plays on.
    EXPECT_FALSE(Playing(0));
    EXPECT_TRUE(Playing(1));
    EXPECT_EQ(Sound::Play("A", 0), Sound::kNotPlayed);
    EXPECT_EQ(Sound::Play("B", 0), 0);
}

TEST_F(SoundTest, UnknownNamePlaysNothingAndGetsNoChannel)
{
    auto config = SoundsFile("ui", "CLICK=audio/tone.wav\n");
    EXPECT_EQ(Sound::Play("NOSUCH", 0), Sound::kNotPlayed);
    EXPECT_EQ(Sound::FadeIn("NOSUCH", 100, 0), Sound::kNotPlayed);
    EXPECT_EQ(Mix_Playing(-1), 0);

    // So stopping "its" channel later cannot silence another sound.
    EXPECT_EQ(Sound::Play("CLICK", -1), 0);
    EXPECT_FALSE(Channel(Sound::Play("NOSUCH", 0)).Stop());
    EXPECT_TRUE(Playing(0));
}

TEST_F(SoundTest, FullPoolGivesNoChannel)
{
    auto config = SoundsFile("ui", "CLICK=audio/tone.wav\n");
    for (int n = 0; n < kChannels; ++n) {
        ASSERT_EQ(Sound::Play("CLICK", -1), n);
    }
    EXPECT_EQ(Sound::Play("CLICK", 0), Sound::kNoChannel);
    EXPECT_EQ(Sound::FadeIn("CLICK", 100, 0), Sound::kNoChannel);
    Channel::GetChannel(4)->Stop();
    EXPECT_EQ(Sound::Play("CLICK", 0), 4);
}

TEST_F(SoundTest, FadeInByNameFadesOnTheFirstFreeChannel)
{
    auto config = SoundsFile("ui", "CLICK=audio/tone.wav\n");
    EXPECT_EQ(Sound::Play("CLICK", -1), 0);
    EXPECT_EQ(Sound::FadeIn("CLICK", 1000, -1), 1);
    EXPECT_TRUE(Channel::GetChannel(1)->IsFadingIn());
    EXPECT_FALSE(Channel::GetChannel(0)->IsFading());
}

TEST_F(SoundTest, FirstRegisteredMapWinsAndOnlyAnEqualMapIsRemoved)
{
    Sound a(kTone, true);
    Sound b(kTone, true);
    SoundMap first{{"SAME", &a}};
    SoundMap second{{"SAME", &b}};
    Sound::RegisterSounds(first);
    Sound::RegisterSounds(second);
    Sound::Play("SAME", 0);
    EXPECT_TRUE(a.IsValid());
    EXPECT_FALSE(b.IsValid());

    // Same name, other sound: not the registered map, nothing is removed.
    Sound c(kTone, true);
    SoundMap lookalike{{"SAME", &c}};
    Sound::UnRegisterSounds(lookalike);
    Sound::UnRegisterSounds(first);
    Sound::Play("SAME", 0);
    EXPECT_TRUE(b.IsValid());
    Sound::UnRegisterSounds(second);
    EXPECT_EQ(Sound::Play("SAME", 0), Sound::kNotPlayed);
    EXPECT_FALSE(c.IsValid());
}

TEST_F(SoundTest, VolumeOfTheSample)
{
    Sound tone(kTone, false);
    tone.SetVolume(32);
    EXPECT_EQ(tone.GetVolume(), 32);
    // Without a sample there is nothing to set; the mixer would crash on it.
    Sound late(kTone, true);
    late.SetVolume(32);
    EXPECT_EQ(late.GetVolume(), -1);
}

TEST_F(SoundTest, PauseAndResumeEveryChannel)
{
    auto config = SoundsFile("ui", "CLICK=audio/tone.wav\n");
    Sound::Play("CLICK", -1);
    Sound::Play("CLICK", -1);
    Sound::Pause();
    EXPECT_TRUE(Channel::GetChannel(0)->IsPaused());
    EXPECT_TRUE(Channel::GetChannel(1)->IsPaused());
    Sound::Resume();
    EXPECT_FALSE(Channel::GetChannel(0)->IsPaused());
    EXPECT_FALSE(Channel::GetChannel(1)->IsPaused());
}

TEST_F(SoundTest, MissingSoundFileIsLoggedAndPlaysNothing)
{
    auto config = SoundsFile("ui", "GONE=audio/missing.wav\n");
    EXPECT_EQ(Sound::Play("GONE", 0), 0);
    EXPECT_EQ(Sound::Play("GONE", 0), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);

    Sound* direct = Sound::LoadSound("audio/missing.wav", false);
    EXPECT_FALSE(direct->IsValid());
    EXPECT_EQ(direct->Play(0), 0);
    delete direct;
    EXPECT_EQ(Mix_Playing(-1), 0);

    const std::string log = ReadLog();
    EXPECT_NE(log.find("Missing Sound file audio/missing.wav"), std::string::npos);
    // Once per sound, however often it is played.
    const std::string line = "Cannot load sound audio/missing.wav";
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos);
    const auto second = log.find(line, first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(log.find(line, second + 1), std::string::npos);
}

TEST_F(SoundTest, PlayedSoundIsMixedOnceIntoTheOutput)
{
    const std::string raw = testsupport::ScratchDir() + "/mixed.raw";
    ReopenOnDisk(raw);
    ASSERT_TRUE(mediatest::WriteWav("audio/click.wav", 200, 12000));
    auto config = SoundsFile("ui", "CLICK=audio/click.wav\nDELAY_LATE=audio/click.wav\n");
    SDL_Delay(150);
    EXPECT_EQ(mediatest::CountLoudFrames(raw), 0);

    ASSERT_EQ(Sound::Play("CLICK", 0), 0);
    ASSERT_TRUE(WaitUntil([] { return !Playing(0); }, 3000));
    ASSERT_EQ(Sound::Play("LATE", 0), 0);
    ASSERT_TRUE(WaitUntil([] { return !Playing(0); }, 3000));
    SDL_Delay(150);
    Channel::Allocate(0);
    Audio::Close();
    // Two plays of 200 ms at 22050 frames a second.
    const long loud = mediatest::CountLoudFrames(raw);
    EXPECT_GT(loud, 2 * 4410 * 9 / 10);
    EXPECT_LT(loud, 2 * 4410 * 11 / 10);
}

TEST_F(SoundTest, RegistryServesLoadingThreadsAndTheMainThread)
{
    std::atomic<bool> done{false};
    std::thread loader([&] {
        // As configuration files on a loading thread: register, then unregister and delete.
        for (int i = 0; i < 300; ++i) {
            std::map<std::string, Sound*> sounds;
            for (int k = 0; k < 4; ++k) {
                sounds["S" + std::to_string(k)] = Sound::LoadSound(kTone, k % 2 == 1);
            }
            Sound::RegisterSounds(sounds);
            SDL_Delay(i % 3);
            Sound::UnRegisterSounds(sounds);
            for (auto& entry : sounds) {
                delete entry.second;
            }
        }
        done = true;
    });
    int plays = 0;
    while (!done) {
        const int channel = Sound::Play("S" + std::to_string(plays % 4), 0);
        if (channel >= 0) {
            Channel::GetChannel(channel)->Stop();
        }
        Sound::Init("S1");
        ++plays;
    }
    loader.join();
    EXPECT_GT(plays, 0);
    EXPECT_EQ(Sound::Play("S0", 0), Sound::kNotPlayed);
}

} // namespace

// A FIFO at a sound's name kept SDL_mixer waiting in its open for good. It is refused at once,
// as a link to a device is, logged and named to the player.
TEST_F(SoundTest, FifoOrDeviceAtTheSoundsNameIsRefusedAtOnce)
{
    const std::string toneBytes = testsupport::ReadFile(kTone);
    ASSERT_FALSE(toneBytes.empty());
    for (const char* how : {"fifo", "zero"}) {
        SCOPED_TRACE(how);
        ConfigFile::TakeFileNotices(true);
        testsupport::Planted planted("audio/planted.wav", how, toneBytes);
        const std::string seen = testsupport::RunBounded([] {
            Sound sound("audio/planted.wav", false);
            const std::vector<std::string> notices = ConfigFile::TakeFileNotices(true);
            return std::string(sound.IsValid() ? "loaded " : "refused ") +
                   (notices.empty() ? std::string() : notices[0]);
        });
        EXPECT_EQ(seen, "refused audio/planted.wav could not be read; nothing was changed.");
    }
}

namespace {

std::string LittleEndian(uint32_t value, int width)
{
    std::string bytes;
    for (int i = 0; i < width; ++i) {
        bytes += static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

// A WAV of PCM silence: dataBytes of samples, the data chunk declaring claimed bytes.
std::string Wav(uint32_t rate, uint32_t channels, uint32_t bits, uint32_t dataBytes,
                uint32_t claimed)
{
    const uint32_t frame = channels * bits / 8;
    return "RIFF" + LittleEndian(36 + dataBytes, 4) + "WAVEfmt " + LittleEndian(16, 4) +
           LittleEndian(1, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
           LittleEndian(rate * frame, 4) + LittleEndian(frame, 2) + LittleEndian(bits, 2) + "data" +
           LittleEndian(claimed, 4) + std::string(dataBytes, bits == 8 ? '\x80' : '\0');
}

std::string Wav(uint32_t rate, uint32_t channels, uint32_t bits, uint32_t dataBytes)
{
    return Wav(rate, channels, bits, dataBytes, dataBytes);
}

// A "fmt " chunk of that encoding (1 PCM, 3 float).
std::string Format(uint32_t tag, uint32_t rate, uint32_t channels, uint32_t bits)
{
    const uint32_t frame = channels * bits / 8;
    return "fmt " + LittleEndian(16, 4) + LittleEndian(tag, 2) + LittleEndian(channels, 2) +
           LittleEndian(rate, 4) + LittleEndian(rate * frame, 4) + LittleEndian(frame, 2) +
           LittleEndian(bits, 2);
}

// A WAV of the given chunks, then dataBytes of samples of the byte fill.
std::string WavOf(const std::string& chunks, uint32_t dataBytes, char fill)
{
    const std::string data = "data" + LittleEndian(dataBytes, 4) + std::string(dataBytes, fill);
    return "RIFF" + LittleEndian(static_cast<uint32_t>(4 + chunks.size() + data.size()), 4) +
           "WAVE" + chunks + data;
}

// Ogg Vorbis silence of that many seconds, mono at 8000 Hz (made with oggenc).
std::string OggOfSilence(int seconds)
{
    const std::string wav = "silence.wav";
    const std::string ogg = "silence.ogg";
    EXPECT_TRUE(testsupport::WriteFile(wav, Wav(8000, 1, 16, 16000u * seconds)));
    EXPECT_EQ(std::system(("oggenc -Q -o " + ogg + " " + wav).c_str()), 0)
        << "oggenc (vorbis-tools) is needed";
    const std::string bytes = testsupport::ReadFile(ogg);
    std::remove(wav.c_str());
    std::remove(ogg.c_str());
    return bytes;
}

} // namespace

// An effect is decoded whole and converted to the device's format: an Ogg of an hour of silence
// at a sound's name took over 300 MB. Its length is read from the header (the WAV's data chunk,
// the Vorbis stream's last page) before anything is decoded, and a sound of more than a minute,
// of a kind the game does not ship, or whose header does not fit its file, is refused and told
// as a file that cannot be read.
TEST_F(SoundTest, SoundsLongerThanAMinuteOrNotFittingTheirHeaderAreRefusedBeforeDecoding)
{
    std::string listBeforeFormat = Wav(8000, 1, 8, 8);
    listBeforeFormat.insert(12, "LIST" + LittleEndian(0x7FFFFFF0, 4));
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* why; // null: it loads
    };
    const std::vector<Case> cases = {
        {"wav-61s", Wav(8000, 1, 8, 8000 * 61), "a sound longer than a minute"},
        {"wav-61s-stereo", Wav(8000, 2, 16, 32000 * 61), "a sound longer than a minute"},
        {"wav-60s", Wav(8000, 1, 8, 8000 * 60), nullptr},
        // SDL's converter crashed on this one.
        {"wav-100hz", Wav(100, 1, 8, 100), "a rate or channels the game does not play"},
        {"wav-192khz", Wav(192000, 1, 16, 3840), "a rate or channels the game does not play"},
        {"wav-claims-2gb", Wav(22050, 1, 16, 64, 0x7FFFFFF0), "a chunk longer than the file"},
        {"wav-list-claims-2gb", listBeforeFormat, "a chunk longer than the file"},
        {"wav-no-rate", Wav(0, 1, 16, 64), "a rate or channels the game does not play"},
        // The loader reads chunks up to the data, allocating each declared length: past the end
        // of the file it takes whatever follows for one.
        {"wav-no-data", Wav(22050, 1, 16, 64).replace(36, 4, "dat?"), "no sound data"},
        {"wav-six-channels", Wav(22050, 6, 16, 1200), "a rate or channels the game does not play"},
        {"ogg-61s", OggOfSilence(61), "a sound longer than a minute"},
        {"ogg-2s", OggOfSilence(2), nullptr},
        {"aiff", "FORM" + std::string(4, '\x7F') + "AIFFCOMM" + std::string(30, '\x7F'),
         "a kind of sound the game does not ship"},
        {"ogg-cut", OggOfSilence(2).substr(0, 60), "no Vorbis stream"},
        // The loader takes the first format chunk: a minute and more of 8 kHz mono 8-bit, which
        // the second one (96 kHz stereo 16-bit) made out to last a second and a quarter.
        {"wav-two-formats",
         WavOf(Format(1, 8000, 1, 8) + Format(1, 96000, 2, 16), 8000 * 61, '\x80'),
         "a sound longer than a minute"},
        {"wav-24-bit", Wav(22050, 1, 24, 3 * 2205), "a WAV encoding other than 8- or 16-bit PCM"},
        {"wav-float", WavOf(Format(3, 22050, 1, 32), 4 * 2205, '\0'),
         "a WAV encoding other than 8- or 16-bit PCM"},
        {"wav-ima-adpcm", WavOf(Format(0x11, 22050, 1, 4), 1024, '\0'),
         "a WAV encoding other than 8- or 16-bit PCM"},
        {"wav-junk-before-format",
         WavOf("JUNK" + LittleEndian(4, 4) + "junk" + Format(1, 8000, 1, 8), 800, '\x80'),
         "a chunk before the format that the loader does not skip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("audio/") + c.what + ".wav";
        ASSERT_TRUE(testsupport::WriteFile(name, c.bytes));
        ConfigFile::TakeFileNotices(true);
        Sound sound(name.c_str(), false);
        EXPECT_EQ(sound.IsValid(), c.why == nullptr);
        const std::vector<std::string> notices = ConfigFile::TakeFileNotices(true);
        if (c.why == nullptr) {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        EXPECT_NE(
            ReadLog().find(std::string("Sound refused before decoding (") + c.why + "): " + name),
            std::string::npos);
        EXPECT_EQ(notices,
                  std::vector<std::string>{name + " could not be read; nothing was changed."});
    }
}

namespace {

bool After(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Waits until the file system stamps a change later than at: its clock is coarse, and a file
// changed within the tick it was made in keeps its change time.
void WaitForChangeTimesPast(const struct timespec& at)
{
    const std::string probe = "audio/clock.probe";
    ASSERT_TRUE(testsupport::WriteFile(probe, ""));
    for (;;) {
        struct stat st = {};
        ASSERT_EQ(utimensat(AT_FDCWD, probe.c_str(), nullptr, 0), 0);
        ASSERT_EQ(stat(probe.c_str(), &st), 0);
        if (After(st.st_ctim, at)) {
            return;
        }
        std::this_thread::yield();
    }
}

} // namespace

// A file refused for what it holds is refused again without being read while it stays as it was
// (a refused file of 23 MB named by 300 keys was read 300 times), and read afresh once it changes,
// however it was mended: a copy that keeps the old times (cp -p writes over the file, tar x puts a
// new one in its place) cannot keep its change time.
TEST_F(SoundTest, RefusedFileIsNotReadAgainUntilItChanges)
{
    // Two files of one size: a minute and a second at 8 kHz, then half that time at 16 kHz.
    const std::string tooLong = Wav(8000, 1, 8, 8000 * 61);
    const std::string playable = Wav(16000, 1, 8, 8000 * 61);
    ASSERT_EQ(tooLong.size(), playable.size());
    struct Case
    {
        const char* what;
        // Puts the playable bytes at name, refused as it stood at refusedAt.
        std::function<void(const std::string& name, const struct stat& refusedAt)> mend;
    };
    const auto oldTimes = [](const std::string& name, const struct stat& refusedAt) {
        const struct timespec times[2] = {refusedAt.st_atim, refusedAt.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    };
    const std::vector<Case> cases = {
        {"written-over-with-its-old-times",
         [&](const std::string& name, const struct stat& refusedAt) {
             ASSERT_TRUE(testsupport::WriteFile(name, playable));
             oldTimes(name, refusedAt);
         }},
        {"replaced-by-a-file-with-its-old-times",
         [&](const std::string& name, const struct stat& refusedAt) {
             const std::string fresh = name + ".new";
             ASSERT_TRUE(testsupport::WriteFile(fresh, playable));
             oldTimes(fresh, refusedAt);
             ASSERT_EQ(std::rename(fresh.c_str(), name.c_str()), 0);
         }},
        {"given-a-later-time",
         [&](const std::string& name, const struct stat& refusedAt) {
             ASSERT_TRUE(testsupport::WriteFile(name, playable));
             const struct timespec later[2] = {
                 refusedAt.st_atim, {refusedAt.st_mtim.tv_sec + 2, refusedAt.st_mtim.tv_nsec}};
             ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), later, 0), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("audio/") + c.what + ".wav";
        ASSERT_TRUE(testsupport::WriteFile(name, tooLong));
        struct stat refusedAt = {};
        ASSERT_EQ(stat(name.c_str(), &refusedAt), 0);
        for (int key = 0; key < 3; ++key) {
            Sound sound(name.c_str(), false);
            EXPECT_FALSE(sound.IsValid());
        }
        const std::string refusal =
            "Sound refused before decoding (a sound longer than a minute): " + name;
        EXPECT_EQ(testsupport::CountLogLines(refusal), 1) << "unchanged, it is not read again";

        WaitForChangeTimesPast(refusedAt.st_ctim);
        c.mend(name, refusedAt);
        struct stat mended = {};
        ASSERT_EQ(stat(name.c_str(), &mended), 0);
        ASSERT_EQ(mended.st_size, refusedAt.st_size);
        Sound sound(name.c_str(), false);
        EXPECT_TRUE(sound.IsValid());
    }
}

// A WAV is decoded by its first format chunk, whatever follows: the sample held is the one its
// first format alone gives, and chunks the loader skips on the way change nothing.
TEST_F(SoundTest, WavIsHeldAsItsFirstFormatGivesIt)
{
    const std::string skipped = "LIST" + LittleEndian(4, 4) + "INFO";
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"second-format-wider",
         WavOf(Format(1, 8000, 1, 8) + Format(1, 96000, 2, 16), 8000, '\x80')},
        {"list-before-and-between",
         WavOf(skipped + Format(1, 8000, 1, 8) + skipped + Format(1, 44100, 2, 16) + skipped, 8000,
               '\x80')},
    };
    ASSERT_TRUE(
        testsupport::WriteFile("audio/plain.wav", WavOf(Format(1, 8000, 1, 8), 8000, '\x80')));
    int64_t plain = 0;
    {
        Sound sound("audio/plain.wav", false);
        ASSERT_TRUE(sound.IsValid());
        plain = Sound::HeldBytes();
    }
    ASSERT_GT(plain, 0);
    ASSERT_EQ(Sound::HeldBytes(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("audio/") + c.what + ".wav";
        ASSERT_TRUE(testsupport::WriteFile(name, c.bytes));
        Sound sound(name.c_str(), false);
        ASSERT_TRUE(sound.IsValid());
        EXPECT_EQ(Sound::HeldBytes(), plain);
        EXPECT_EQ(sound.GetChunk()->alen, 64000u); // 8000 frames, doubled, 16-bit stereo
    }
}

// One file named by many keys was decoded once for each: 300 keys naming one legal minute of
// sound took gigabytes. The keys share one sample, which lives as long as any of them.
TEST_F(SoundTest, KeysNamingOneFileShareOneSample)
{
    std::string many;
    for (int key = 0; key < 300; ++key) {
        many += "K" + std::to_string(key) + "=audio/tone.wav\n";
    }
    auto one = SoundsFile("one", "ONE=audio/tone.wav\n");
    const int64_t sample = Sound::HeldBytes();
    ASSERT_GT(sample, 0);
    auto config = SoundsFile("many", many + "DELAY_LATE=audio/tone.wav\n");
    EXPECT_EQ(Sound::HeldBytes(), sample);
    EXPECT_EQ(Sound::Play("K299", -1), 0);
    EXPECT_EQ(Sound::Play("LATE", -1), 1);
    EXPECT_EQ(Sound::HeldBytes(), sample);
    EXPECT_EQ(Mix_GetChunk(0), Mix_GetChunk(1));

    // The first file goes: the sample stays for the other's keys, and they play on.
    one.reset();
    EXPECT_EQ(Sound::HeldBytes(), sample);
    EXPECT_TRUE(Playing(0));
    EXPECT_TRUE(Playing(1));
    EXPECT_EQ(Sound::Play("K7", 0), 2);
    // The last one goes: its channels stop before the sample is let go.
    config.reset();
    EXPECT_EQ(Sound::HeldBytes(), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

namespace {

constexpr int kBigNames = 24;

std::string BigName(int n)
{
    return "audio/big" + std::to_string(n) + ".wav";
}

// A legal minute of sound (a few MB once converted) at kBigNames names; the bytes one holds.
int64_t WriteBigSounds()
{
    const std::string minute = Wav(8000, 1, 8, 8000 * 60);
    for (int n = 0; n < kBigNames; ++n) {
        EXPECT_TRUE(testsupport::WriteFile(BigName(n), minute));
    }
    Sound sound(BigName(0).c_str(), false);
    EXPECT_TRUE(sound.IsValid());
    const int64_t one = Sound::HeldBytes();
    EXPECT_GT(one * kBigNames, Sound::kMostHeldBytes) << "the case must pass the budget";
    return one;
}

} // namespace

// Decoded sound has a budget of its own: 24 names of a legal minute (a few MB each once
// converted) are held until the next one would pass it; the rest are refused before decoding
// and named to the player. All of it is given back with the files that named them.
TEST_F(SoundTest, DecodedSoundStopsAtItsBudget)
{
    const int64_t one = WriteBigSounds();
    ASSERT_GT(one, 0);
    std::string entries;
    for (int n = 0; n < kBigNames; ++n) {
        entries += "BIG" + std::to_string(n) + "=" + BigName(n) + "\n";
    }
    ConfigFile::TakeFileNotices(true);
    auto config = SoundsFile("big", entries);
    const int64_t held = Sound::HeldBytes();
    EXPECT_LE(held, Sound::kMostHeldBytes);
    EXPECT_GT(held + one, Sound::kMostHeldBytes); // nothing refused that would have fitted
    EXPECT_EQ(held % one, 0);
    const int64_t refused = kBigNames - held / one;
    const std::vector<std::string> notices = ConfigFile::TakeFileNotices(true);
    ASSERT_EQ(static_cast<int64_t>(notices.size()), refused);
    for (const std::string& notice : notices) {
        const std::string name = notice.substr(0, notice.find(' '));
        EXPECT_EQ(name.compare(0, 9, "audio/big"), 0) << notice;
        EXPECT_EQ(testsupport::CountLogLines("Sound refused before decoding (more decoded sound "
                                             "than the game holds at once): " +
                                             name),
                  1)
            << name;
    }

    config.reset();
    EXPECT_EQ(Sound::HeldBytes(), 0);
}

// A sample the mixer decodes longer than its header gave is let go at once when it passes a
// bound, and the log says which: past the bound of one sound its header was wrong; past the bound
// of all sounds together, others held the room (the header may well be right).
TEST_F(SoundTest, ASampleDecodedPastABoundIsLetGoAndLoggedForTheBoundItPassed)
{
    const std::string header = "more decoded sound than its header gave";
    const std::string all = "more decoded sound than the game holds at once";
    // Short enough that what it decodes to stays within the room the cases leave.
    constexpr int64_t kShortBytes = 8192;
    ASSERT_TRUE(testsupport::WriteFile("audio/short.wav", Wav(8000, 1, 8, 100)));
    Sound probe("audio/short.wav", false);
    ASSERT_TRUE(probe.IsValid());
    ASSERT_LT(static_cast<int64_t>(probe.GetChunk()->alen), kShortBytes);

    // file decoded to extra bytes more than its header gave: let go, nothing more held, and
    // logged for the reason said, not for the other one.
    const auto refusedPast = [](const std::string& file, int64_t extra, const std::string& said,
                                const std::string& other) {
        const int64_t heldBefore = Sound::HeldBytes();
        extraDecodedBytes = extra;
        {
            Sound sound(file.c_str(), false);
            EXPECT_FALSE(sound.IsValid());
        }
        extraDecodedBytes = 0;
        EXPECT_EQ(Sound::HeldBytes(), heldBefore);
        EXPECT_EQ(testsupport::CountLogLines("Cannot load sound " + file + ": " + said), 1);
        EXPECT_EQ(testsupport::CountLogLines("Cannot load sound " + file + ": " + other), 0);
    };

    // One sound's bound passed on its own.
    ASSERT_TRUE(testsupport::WriteFile("audio/long-one.wav", Wav(8000, 1, 8, 100)));
    refusedPast("audio/long-one.wav", Sound::kMostBytesPerSound, header, all);

    // Within one sound's bound, past what all sounds may hold with the big ones held.
    const int64_t one = WriteBigSounds();
    ASSERT_GT(one, 0);
    std::vector<std::unique_ptr<Sound>> big;
    const int64_t extra = Sound::kMostBytesPerSound - kShortBytes;
    while (Sound::HeldBytes() + extra <= Sound::kMostHeldBytes) {
        ASSERT_LT(big.size(), static_cast<size_t>(kBigNames));
        big.emplace_back(new Sound(BigName(static_cast<int>(big.size())).c_str(), false));
        ASSERT_TRUE(big.back()->IsValid());
    }
    ASSERT_TRUE(testsupport::WriteFile("audio/long-all.wav", Wav(8000, 1, 8, 100)));
    refusedPast("audio/long-all.wav", extra, all, header);

    // With the room given back the same sample is held.
    big.clear();
    extraDecodedBytes = extra;
    {
        Sound sound("audio/long-all.wav", false);
        EXPECT_TRUE(sound.IsValid());
    }
    extraDecodedBytes = 0;
}

// Loading threads decode at once: the check and the charge are one step, so together they stay
// within the budget, and a file asked for by several at once is decoded by one of them and
// shared by the others.
TEST_F(SoundTest, SoundsDecodedAtOnceShareTheirSampleAndStayWithinTheBudget)
{
    const int64_t one = WriteBigSounds();
    ASSERT_GT(one, 0);
    constexpr int kThreads = 4;
    // Thread t makes its i-th sound of name order(t, i): half of them from the first name on, the
    // others from the last one back, so that names are asked for by several threads at once.
    const auto order = [](int t, int i) { return t % 2 == 0 ? i : kBigNames - 1 - i; };
    std::vector<std::vector<std::unique_ptr<Sound>>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &made, &order] {
            for (int i = 0; i < kBigNames; ++i) {
                made[t].emplace_back(new Sound(BigName(order(t, i)).c_str(), false));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const int64_t held = Sound::HeldBytes();
    EXPECT_LE(held, Sound::kMostHeldBytes);
    EXPECT_GT(held + one, Sound::kMostHeldBytes);
    int decoded = 0;
    for (int n = 0; n < kBigNames; ++n) {
        SCOPED_TRACE(BigName(n));
        // Every sound of a name plays the one sample, or none has one. (The order is its own
        // inverse.)
        const Mix_Chunk* sample = made[0][static_cast<size_t>(order(0, n))]->GetChunk();
        for (int t = 1; t < kThreads; ++t) {
            EXPECT_EQ(made[t][static_cast<size_t>(order(t, n))]->GetChunk(), sample);
        }
        decoded += sample != nullptr ? 1 : 0;
    }
    EXPECT_EQ(held, decoded * one);
    made.clear();
    EXPECT_EQ(Sound::HeldBytes(), 0);
}
