#include "framework/media/Audio.h"

#include "SDL.h"
#include "SDL_mixer.h"
#include "SDL_thread.h"
#include "framework/core/IdleWake.h"
#include "framework/core/TickSource.h"

#include <atomic>
#include <mutex>

namespace {

// Who may call the mixer.
enum Stage : int {
    kIdle = 0,     // the program: no worker, or its answer was taken
    kAsking = 1,   // the worker: it asks the driver
    kAnswered = 2, // the worker is done; the main thread takes its answer
    kLeft = 3,     // the worker, until it closed what it opened: Close left it asking
};

// The worker that opens the device apart, and its answer.
struct Opener
{
    std::atomic<int> stage{kIdle};
    SDL_Thread* thread = nullptr; // main thread only
    unsigned int startedAt = 0;   // main thread only
    int bufferSize = 0;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The worker names the driver as soon as SDL's audio started: a look while the device
    // still opens tells it.
    std::mutex lock;
    std::string driver;
    std::string error;
    bool opened = false;
};

// Made once and never freed: a worker left asking at the program's end still reaches it.
Opener& TheOpener()
{
    static Opener* opener = new Opener;
    return *opener;
}

// The worker: SDL's audio start asks the driver whether it answers (the pulse driver connects to
// its server there), and the mixer's open opens the device.
int AskDriver(void*)
{
    Opener& opener = TheOpener();
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) != -1;
    char name[32] = {};
    if (opened && SDL_AudioDriverName(name, sizeof name) != nullptr) {
        std::lock_guard<std::mutex> guard(opener.lock);
        opener.driver = name;
    }
    opened = opened && Mix_OpenAudio(opener.frequency, opener.format, opener.channels,
                                     opener.bufferSize) == 0;
    {
        // SDL keeps an error of its own for each of its threads: this one is the worker's.
        std::lock_guard<std::mutex> guard(opener.lock);
        opener.opened = opened;
        opener.error = opened ? "" : SDL_GetError();
    }
    if (!opened) {
        // SDL's audio keeps a start that found no driver, and would not ask again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int asking = kAsking;
    if (opener.stage.compare_exchange_strong(asking, kAnswered)) {
        IdleWake::Wake();
        return 0;
    }
    // Left by Close: nobody takes the answer, and what was opened is closed here, by the one
    // thread that may touch it. Only then is the mixer anyone's again.
    if (opened) {
        Mix_CloseAudio();
    }
    opener.stage = kIdle;
    return 0;
}

// Set by PauseWhileSilent; main thread only.
bool& SilencePause()
{
    static bool paused = false;
    return paused;
}

} // namespace

Audio::Audio() : Debug("Audio") {}

Audio::~Audio() = default;

bool Audio::Open(int bufferSize, int frequency, unsigned short format, int channels)
{
    if (Asking()) {
        return false;
    }
    Close();
    return Mix_OpenAudio(frequency, format, channels, bufferSize) == 0;
}

bool Audio::StartOpening(int bufferSize, int frequency, unsigned short format, int channels)
{
    if (Asking()) {
        return false;
    }
    Close();
    Opener& opener = TheOpener();
    if (opener.thread != nullptr) {
        // A worker left by Close that has since ended: its last step is all that is left.
        SDL_WaitThread(opener.thread, nullptr);
        opener.thread = nullptr;
    }
    opener.bufferSize = bufferSize;
    opener.frequency = frequency;
    opener.format = format;
    opener.channels = channels;
    opener.startedAt = TickSource::Now();
    {
        std::lock_guard<std::mutex> guard(opener.lock);
        opener.driver.clear();
        opener.error.clear();
        opener.opened = false;
    }
    // Set before the worker runs: it may answer before SDL_CreateThread returns.
    opener.stage = kAsking;
    opener.thread = SDL_CreateThread(AskDriver, nullptr);
    if (opener.thread == nullptr) {
        opener.stage = kIdle;
        return false;
    }
    return true;
}

Audio::Answer Audio::TakeAnswer()
{
    Opener& opener = TheOpener();
    Answer answer;
    const int stage = opener.stage.load();
    if (stage == kIdle) {
        return answer;
    }
    answer.waitedMs = TickSource::Now() - opener.startedAt;
    std::lock_guard<std::mutex> guard(opener.lock);
    answer.driver = opener.driver;
    if (stage != kAnswered) {
        answer.outcome = Answer::kWaiting;
        return answer;
    }
    // The worker has left its work: this returns at once.
    SDL_WaitThread(opener.thread, nullptr);
    opener.thread = nullptr;
    answer.outcome = opener.opened ? Answer::kOpened : Answer::kFailed;
    answer.error = opener.error;
    // From here on the mixer, and what the worker opened, are the program's.
    opener.stage = kIdle;
    return answer;
}

bool Audio::Asking()
{
    return TheOpener().stage.load() != kIdle;
}

void Audio::Close()
{
    SilencePause() = false;
    Opener& opener = TheOpener();
    int stage = kAsking;
    if (opener.stage.compare_exchange_strong(stage, kLeft) || stage == kLeft) {
        return;
    }
    if (stage == kAnswered) {
        // Answered but not yet taken: what it opened is closed below.
        TakeAnswer();
    }
    const int openings = Mix_QuerySpec(nullptr, nullptr, nullptr);
    for (int i = 0; i < openings; ++i) {
        Mix_CloseAudio();
    }
    // Closing the last opening ends SDL's audio; an open that failed left it started without a
    // driver, which the next open would not ask again.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void Audio::PauseWhileSilent()
{
    if (SilencePause() || !IsOpen() || Mix_Playing(-1) != 0) {
        return;
    }
    const bool musicHeard =
        Mix_PlayingMusic() != 0 && (Mix_VolumeMusic(-1) != 0 || Mix_FadingMusic() != MIX_NO_FADING);
    if (musicHeard) {
        return;
    }
    SDL_PauseAudio(1);
    SilencePause() = true;
}

void Audio::ResumeDevice()
{
    if (!SilencePause()) {
        return;
    }
    SilencePause() = false;
    if (IsOpen()) {
        SDL_PauseAudio(0);
    }
}

bool Audio::DevicePaused()
{
    return SilencePause();
}

bool Audio::IsOpen()
{
    return !Asking() && Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

bool Audio::Spec(int& frequency, unsigned short& format, int& channels)
{
    Uint16 mixerFormat = 0;
    if (Asking() || Mix_QuerySpec(&frequency, &mixerFormat, &channels) == 0) {
        return false;
    }
    format = mixerFormat;
    return true;
}

int Audio::GetFrequency()
{
    int frequency = 0;
    unsigned short format = 0;
    int channels = 0;
    return Spec(frequency, format, channels) ? frequency : 0;
}

unsigned short Audio::GetFormat()
{
    int frequency = 0;
    unsigned short format = 0;
    int channels = 0;
    return Spec(frequency, format, channels) ? format : 0;
}

int Audio::GetChannels()
{
    int frequency = 0;
    unsigned short format = 0;
    int channels = 0;
    return Spec(frequency, format, channels) ? channels : 0;
}
