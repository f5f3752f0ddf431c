#include "framework/media/Audio.h"

#include "SDL.h"
#include "SDL_mixer.h"
#include "framework/media/Channel.h"
#include "tests/media/MediaTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class AudioTest : public ::testing::Test
{
protected:
    void TearDown() override { Audio::Close(); }
};

TEST_F(AudioTest, ReportsTheOpenDeviceAndZeroWhenClosed)
{
    EXPECT_FALSE(Audio::IsOpen());
    EXPECT_EQ(Audio::GetFrequency(), 0);
    EXPECT_EQ(Audio::GetFormat(), 0);
    EXPECT_EQ(Audio::GetChannels(), 0);

    ASSERT_TRUE(Audio::Open(1024, 22050, AUDIO_S16LSB, 2));
    EXPECT_TRUE(Audio::IsOpen());
    EXPECT_EQ(Audio::GetFrequency(), 22050);
    EXPECT_EQ(Audio::GetFormat(), AUDIO_S16LSB);
    EXPECT_EQ(Audio::GetChannels(), 2);

    Audio::Close();
    EXPECT_FALSE(Audio::IsOpen());
    EXPECT_EQ(Audio::GetFrequency(), 0);
    EXPECT_EQ(Audio::GetFormat(), 0);
    EXPECT_EQ(Audio::GetChannels(), 0);
    Audio::Close(); // closing a closed device does nothing
}

TEST_F(AudioTest, OneCloseEndsEveryOpening)
{
    ASSERT_TRUE(Audio::Open(1024, 22050, AUDIO_S16LSB, 2));
    ASSERT_TRUE(Audio::Open(512, 44100, AUDIO_S16LSB, 1));
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Audio::GetFrequency(), 44100);
    EXPECT_EQ(Audio::GetChannels(), 1);

    // Openings made past this class count too (the mixer counts one in the same format).
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 1, 512), 0);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 2);
    Audio::Close();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST_F(AudioTest, DeviceThatCannotOpenLeavesTheAudioClosed)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Audio::Open(1024, 22050, AUDIO_S16LSB, 2));
    EXPECT_FALSE(Audio::IsOpen());
    EXPECT_EQ(Audio::GetFrequency(), 0);
}

// The worker's answer once it holds (a minute bounds a worker that never gets there).
Audio::Answer AnswerOnce(bool (*holds)(const Audio::Answer&))
{
    Audio::Answer answer;
    mediatest::WaitUntil(
        [&] {
            answer = Audio::TakeAnswer();
            return holds(answer);
        },
        60000);
    return answer;
}

bool DriverNamed(const Audio::Answer& answer)
{
    return !answer.driver.empty();
}

bool Answered(const Audio::Answer& answer)
{
    return answer.outcome != Audio::Answer::kWaiting;
}

// The device opened apart is no one's but the worker's while it asks: it counts as closed and
// nothing reaches the mixer, until the main thread takes the answer.
TEST_F(AudioTest, TheDeviceOpenedApartIsTheProgramsOnceItsAnswerIsTaken)
{
    mediatest::LatePipe pipe;
    ASSERT_TRUE(Audio::StartOpening(1024, 22050, AUDIO_S16LSB, 2));
    // SDL's audio started, and the device's open waits for the pipe's reader.
    Audio::Answer answer = AnswerOnce(DriverNamed);
    EXPECT_EQ(answer.outcome, Audio::Answer::kWaiting);
    EXPECT_EQ(answer.driver, "disk");
    EXPECT_TRUE(Audio::Asking());
    EXPECT_FALSE(Audio::IsOpen());
    EXPECT_EQ(Audio::GetFrequency(), 0);
    EXPECT_FALSE(Audio::Open(1024, 22050, AUDIO_S16LSB, 2));
    EXPECT_FALSE(Audio::StartOpening(1024, 22050, AUDIO_S16LSB, 2));
    EXPECT_FALSE(Channel::Allocate(10));
    EXPECT_EQ(Channel::ChannelCount(), 0);

    pipe.Answer();
    answer = AnswerOnce(Answered);
    EXPECT_EQ(answer.outcome, Audio::Answer::kOpened);
    EXPECT_EQ(answer.driver, "disk");
    EXPECT_TRUE(answer.error.empty()) << answer.error;
    EXPECT_FALSE(Audio::Asking());
    EXPECT_TRUE(Audio::IsOpen());
    EXPECT_EQ(Audio::GetFrequency(), 22050);
    EXPECT_EQ(Audio::GetChannels(), 2);
    // Given once.
    EXPECT_EQ(Audio::TakeAnswer().outcome, Audio::Answer::kNone);
    EXPECT_TRUE(Channel::Allocate(10));
    Channel::Allocate(0);
    Audio::Close();
}

TEST_F(AudioTest, ADeviceThatCannotOpenApartAnswersWithTheReason)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(Audio::StartOpening(1024, 22050, AUDIO_S16LSB, 2));
    const Audio::Answer answer = AnswerOnce(Answered);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(answer.outcome, Audio::Answer::kFailed);
    EXPECT_EQ(answer.driver, "");
    EXPECT_EQ(answer.error, "No available audio device");
    EXPECT_FALSE(Audio::Asking());
    EXPECT_FALSE(Audio::IsOpen());
}

// A driver that never answers is not waited for: closing leaves it to the worker, and the
// process ends while the worker is still inside the driver.
TEST_F(AudioTest, ClosingWhileTheDriverAsksLeavesItToTheWorker)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            // A close that waited for the worker would never end: the alarm fails it at once.
            alarm(60);
            mediatest::LatePipe pipe; // never read: the device's open never ends
            Audio::StartOpening(1024, 22050, AUDIO_S16LSB, 2);
            AnswerOnce(DriverNamed);
            Audio::Close();
            const bool left = Audio::Asking() && !Audio::IsOpen() &&
                              Audio::TakeAnswer().outcome == Audio::Answer::kWaiting &&
                              !Audio::Open(1024, 22050, AUDIO_S16LSB, 2);
            std::fprintf(stderr, "%s\n", left ? "left to the worker" : "not left");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "left to the worker");
}

} // namespace
