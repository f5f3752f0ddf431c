#include "framework/media/SoundFileCheck.h"

#include "SDL.h"

#include <algorithm>
#include <cstring>
#include <vorbis/vorbisfile.h>

namespace {

uint32_t LittleEndian(const unsigned char* p, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | p[i];
    }
    return value;
}

bool Named(const unsigned char* head, const char* name)
{
    return std::memcmp(head, name, 4) == 0;
}

size_t ReadOgg(void* to, size_t size, size_t count, void* stream)
{
    return static_cast<size_t>(SDL_RWread(static_cast<SDL_RWops*>(stream), to,
                                          static_cast<int>(size), static_cast<int>(count)));
}

int SeekOgg(void* stream, ogg_int64_t offset, int whence)
{
    return SDL_RWseek(static_cast<SDL_RWops*>(stream), static_cast<int>(offset), whence) < 0 ? -1
                                                                                             : 0;
}

long TellOgg(void* stream)
{
    return SDL_RWtell(static_cast<SDL_RWops*>(stream));
}

} // namespace

const char* SoundFileCheck::LengthRefusal(uint64_t frames, uint64_t rate, uint64_t channels)
{
    if (rate < kLeastRate || rate > kMostRate || channels < 1 || channels > kMostChannels) {
        return "a rate or channels the game does not play";
    }
    return frames > kMostSeconds * rate ? "a sound longer than a minute" : nullptr;
}

// WAV: chunks of name and length, read as SDL's loader reads them (no padding). Before its format
// the loader skips only "LIST" and "fact" chunks; it takes the FIRST "fmt " chunk, then skips
// every chunk (another "fmt " too) up to the first "data". It allocates each chunk's length as
// declared before it reads it.
const char* SoundFileCheck::WavRefusal(const std::string& bytes, Decoded& decoded)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint64_t size = bytes.size();
    uint64_t bits = 0;
    for (uint64_t pos = 12; pos + 8 <= size;) {
        const unsigned char* head = data + pos;
        const uint64_t length = LittleEndian(head + 4, 4);
        if (length > size - pos - 8) {
            return "a chunk longer than the file";
        }
        if (bits == 0) {
            if (Named(head, "data")) {
                return "data without a format before it";
            }
            if (Named(head, "fmt ")) {
                if (length < 16) {
                    return "a format chunk cut short";
                }
                const unsigned char* fmt = head + 8;
                const uint32_t tag = LittleEndian(fmt, 2);
                bits = LittleEndian(fmt + 14, 2);
                // The game's effects are 16-bit PCM; the loader reads 8 and 16 bits of PCM alone
                // as samples, and the rest (ADPCM, float, 24 bits) is not the game's.
                if (tag != 1 || (bits != 8 && bits != 16)) {
                    return "a WAV encoding other than 8- or 16-bit PCM";
                }
                decoded.channels = static_cast<int>(LittleEndian(fmt + 2, 2));
                decoded.rate = static_cast<int>(LittleEndian(fmt + 4, 4));
                decoded.format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
            } else if (!Named(head, "LIST") && !Named(head, "fact")) {
                return "a chunk before the format that the loader does not skip";
            }
        } else if (Named(head, "data")) {
            decoded.bytes = length;
            const uint64_t channels = static_cast<uint64_t>(decoded.channels);
            return LengthRefusal(length * 8 / (bits * std::max<uint64_t>(channels, 1)),
                                 static_cast<uint64_t>(decoded.rate), channels);
        }
        pos += 8 + length;
    }
    // The loader would read on past the end, taking whatever follows for a chunk's length.
    return "no sound data";
}

// Ogg Vorbis: the length every link's last page gives, read without decoding a sample. The mixer
// decodes it whole to 16-bit samples, each link with its own channels, and converts the whole as
// the first link's rate and channels.
const char* SoundFileCheck::OggRefusal(const std::string& bytes, Decoded& decoded)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        return "no Vorbis stream";
    }
    OggVorbis_File file;
    const ov_callbacks callbacks = {ReadOgg, SeekOgg, nullptr, TellOgg};
    if (ov_open_callbacks(stream, &file, nullptr, 0, callbacks) != 0) {
        SDL_RWclose(stream);
        return "no Vorbis stream";
    }
    const char* why = nullptr;
    uint64_t mostChannels = 0;
    for (long link = 0; why == nullptr && link < ov_streams(&file); ++link) {
        const vorbis_info* info = ov_info(&file, static_cast<int>(link));
        const ogg_int64_t frames = ov_pcm_total(&file, static_cast<int>(link));
        why = info == nullptr || frames < 0
                  ? "a Vorbis stream of no known length"
                  : LengthRefusal(static_cast<uint64_t>(frames), static_cast<uint64_t>(info->rate),
                                  static_cast<uint64_t>(info->channels));
        if (why == nullptr) {
            mostChannels = std::max(mostChannels, static_cast<uint64_t>(info->channels));
        }
    }
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    const vorbis_info* first = ov_info(&file, 0);
    if (why == nullptr && (first == nullptr || total < 0)) {
        why = "a Vorbis stream of no known length";
    }
    if (why == nullptr) {
        why = LengthRefusal(static_cast<uint64_t>(total), static_cast<uint64_t>(first->rate),
                            static_cast<uint64_t>(first->channels));
        decoded.bytes = static_cast<uint64_t>(total) * mostChannels * 2;
        decoded.format = AUDIO_S16SYS;
        decoded.channels = first->channels;
        decoded.rate = static_cast<int>(first->rate);
    }
    ov_clear(&file); // without a close function the stream stays open
    SDL_RWclose(stream);
    return why;
}

const char* SoundFileCheck::Refusal(const std::string& bytes, Decoded& decoded)
{
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 12 && Named(head, "RIFF") && Named(head + 8, "WAVE")) {
        return WavRefusal(bytes, decoded);
    }
    if (bytes.size() >= 4 && Named(head, "OggS")) {
        return OggRefusal(bytes, decoded);
    }
    return "a kind of sound the game does not ship";
}
