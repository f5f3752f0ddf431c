// Feeds arbitrary bytes to the engine's sound-effect reader (the check of the header's length,
// then the mixer's decoder) and checks that whatever loads stays within a minute of the device's
// format and within the budget of decoded sound, and that all of it is given back with the sound.
#include "SDL.h"
#include "SDL_mixer.h"
#include "framework/core/Debug.h"
#include "framework/media/Sound.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

namespace {

using fuzzsupport::Check;

constexpr int kRate = 22050;
// A minute at the device's rate, 16-bit stereo, with room for the converter's rounding.
constexpr Uint32 kMostBytes = 2u * 60 * kRate * 4;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::EnterScratchFolder("soundfuzz", nullptr);
    SDL_putenv(const_cast<char*>("SDL_AUDIODRIVER=dummy"));
    Check(SDL_Init(SDL_INIT_AUDIO) == 0, "SDL does not start");
    Check(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0, "the mixer does not open");
    Debug quiet;
    quiet.DebugOff(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Put("s.wav", data, size);
    {
        Sound sound("s.wav", false);
        if (const Mix_Chunk* chunk = sound.GetChunk()) {
            Check(chunk->alen <= kMostBytes, "a sound longer than a minute was decoded");
            Check(Sound::HeldBytes() >= chunk->alen, "a decoded sound was not charged");
        }
        Check(Sound::HeldBytes() <= Sound::kMostBytesPerSound, "a sound over its bound was held");
    }
    Check(Sound::HeldBytes() == 0, "a freed sound was still charged");
    return 0;
}
