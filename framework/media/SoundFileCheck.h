#pragma once

#include "framework/core/Export.h"

#include <cstdint>
#include <string>

// The checks a sound file's bytes pass before the mixer decodes them: only the kinds the game
// ships (WAV of 8- or 16-bit PCM, Ogg Vorbis), each bounded by the length its header gives, read
// as the mixer's loaders read it. A sound effect is decoded whole, and the mixer converts it to
// the device's rate and channels: what it costs is its length. The game's longest effect lasts
// two seconds; a minute at the most rate and channels kept here takes 23 MB decoded.
class FRAMEWORK_API SoundFileCheck
{
public:
    static constexpr uint64_t kMostSeconds = 60;
    // Below the least rate SDL's converter runs out of steps (a WAV of 100 Hz crashed it).
    static constexpr uint64_t kLeastRate = 8000;
    static constexpr uint64_t kMostRate = 96000;
    static constexpr uint64_t kMostChannels = 2;

    // What the mixer decodes before it converts to the device's format: that many bytes of
    // samples in an SDL audio format, channels and rate.
    struct Decoded
    {
        uint64_t bytes = 0;
        uint16_t format = 0;
        int channels = 0;
        int rate = 0;
    };

    // Why the bytes are refused before they are decoded, or null with what the mixer will
    // decode in decoded.
    static const char* Refusal(const std::string& bytes, Decoded& decoded);

private:
    static const char* WavRefusal(const std::string& bytes, Decoded& decoded);
    static const char* OggRefusal(const std::string& bytes, Decoded& decoded);
    // Why a sound of that many frames (samples of every channel) is refused, or null.
    static const char* LengthRefusal(uint64_t frames, uint64_t rate, uint64_t channels);
};
