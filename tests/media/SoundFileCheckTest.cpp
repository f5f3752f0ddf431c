#include "framework/media/SoundFileCheck.h"

#include "SDL.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An Ogg Vorbis file of ms of tone, encoded at rate with channels (1 downmixes the stereo WAV).
std::string Ogg(int ms, int rate, int channels)
{
    const std::string wav = "checked.wav";
    const std::string ogg = "checked.ogg";
    EXPECT_TRUE(mediatest::WriteWav(wav, ms, 12000));
    const std::string command = "oggenc -Q --resample " + std::to_string(rate) +
                                (channels == 1 ? " --downmix" : "") + " -o " + ogg + " " + wav;
    EXPECT_EQ(std::system(command.c_str()), 0) << "oggenc (vorbis-tools) is needed";
    return testsupport::ReadFile(ogg);
}

// What a file the game plays is charged by: the samples its header says the mixer will decode,
// in the format, channels and rate it converts from. A chain of Ogg links is decoded whole and
// converted as its first link, each link decoded at its own channels: counted at the most of
// them, it is never charged less than it holds.
TEST(SoundFileCheckTest, AcceptedFilesTellWhatTheMixerWillDecode)
{
    ASSERT_TRUE(mediatest::WriteWav("tone.wav", 100, 12000)); // 16-bit stereo at 22050 Hz
    struct Case
    {
        const char* what;
        std::string bytes;
        SoundFileCheck::Decoded expected;
    };
    const std::vector<Case> cases = {
        {"wav", testsupport::ReadFile("tone.wav"), {2205 * 4, AUDIO_S16LSB, 2, 22050}},
        {"ogg", Ogg(1000, 22050, 2), {22050 * 4, AUDIO_S16SYS, 2, 22050}},
        {"ogg-mono-then-stereo",
         Ogg(1000, 8000, 1) + Ogg(1000, 22050, 2),
         {(8000 + 22050) * 4, AUDIO_S16SYS, 1, 8000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundFileCheck::Decoded decoded;
        EXPECT_EQ(SoundFileCheck::Refusal(c.bytes, decoded), nullptr);
        EXPECT_EQ(decoded.bytes, c.expected.bytes);
        EXPECT_EQ(decoded.format, c.expected.format);
        EXPECT_EQ(decoded.channels, c.expected.channels);
        EXPECT_EQ(decoded.rate, c.expected.rate);
    }
}

} // namespace
