#include "framework/media/Sound.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/DataFile.h"
#include "framework/media/Audio.h"
#include "framework/media/Channel.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace {

// A sound effect is decoded whole, and the mixer converts it to the device's rate and channels:
// what it costs is its length. The game's longest effect lasts two seconds; a minute at the most
// rate and channels kept here takes 23 MB decoded, all of it kept by the mixer, which converts in
// place (Sound::kMostBytesPerSound). Below the least rate SDL's converter runs out of steps (a
// WAV of 100 Hz crashed it).
constexpr uint64_t kMostSeconds = 60;
constexpr uint64_t kLeastRate = 8000;
constexpr uint64_t kMostRate = 96000;
constexpr uint64_t kMostChannels = 2;

uint32_t LittleEndian(const unsigned char* p, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | p[i];
    }
    return value;
}

// Why a sound of that many frames (samples of every channel) is refused, or null.
const char* LengthRefusal(uint64_t frames, uint64_t rate, uint64_t channels)
{
    if (rate < kLeastRate || rate > kMostRate || channels < 1 || channels > kMostChannels) {
        return "a rate or channels the game does not play";
    }
    return frames > kMostSeconds * rate ? "a sound longer than a minute" : nullptr;
}

// What the mixer decodes before it converts to the device's format: that many bytes of samples
// in an SDL audio format, channels and rate.
struct Decoded
{
    uint64_t bytes = 0;
    Uint16 format = 0;
    int channels = 0;
    int rate = 0;
};

bool Named(const unsigned char* head, const char* name)
{
    return std::memcmp(head, name, 4) == 0;
}

// WAV: chunks of name and length, read as SDL's loader reads them (no padding). Before its format
// the loader skips only "LIST" and "fact" chunks; it takes the FIRST "fmt " chunk, then skips
// every chunk (another "fmt " too) up to the first "data". It allocates each chunk's length as
// declared before it reads it.
const char* WavRefusal(const std::string& bytes, Decoded& decoded)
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

// Ogg Vorbis: the length every link's last page gives, read without decoding a sample. The mixer
// decodes it whole to 16-bit samples, each link with its own channels, and converts the whole as
// the first link's rate and channels.
const char* OggRefusal(SDL_RWops* stream, Decoded& decoded)
{
    OggVorbis_File file;
    const ov_callbacks callbacks = {ReadOgg, SeekOgg, nullptr, TellOgg};
    if (ov_open_callbacks(stream, &file, nullptr, 0, callbacks) != 0) {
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
    ov_clear(&file); // the stream stays open: no close function
    return why;
}

// Why the bytes are refused before they are decoded, or null with what the mixer will decode.
// Only the kinds the game ships are decoded, each bounded by the length its header gives.
const char* SoundRefusal(const std::string& bytes, Decoded& decoded)
{
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 12 && Named(head, "RIFF") && Named(head + 8, "WAVE")) {
        return WavRefusal(bytes, decoded);
    }
    if (bytes.size() >= 4 && Named(head, "OggS")) {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        const char* why = stream != nullptr ? OggRefusal(stream, decoded) : "no Vorbis stream";
        if (stream != nullptr) {
            SDL_RWclose(stream);
        }
        return why;
    }
    return "a kind of sound the game does not ship";
}

// What the mixer holds for a sample decoded as given: it converts in one buffer of the decoded
// length times the converter's growth, and keeps that buffer whole, whatever the converted
// length. Without an open device nothing is decoded.
int64_t HeldAfterDecoding(const Decoded& decoded)
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    SDL_AudioCVT convert;
    uint64_t growth = 1;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0 &&
        SDL_BuildAudioCVT(&convert, decoded.format, static_cast<Uint8>(decoded.channels),
                          decoded.rate, format, static_cast<Uint8>(channels), rate) >= 0) {
        growth = static_cast<uint64_t>(std::max(convert.len_mult, 1));
    }
    return static_cast<int64_t>(decoded.bytes * growth);
}

// The decoded samples, one for each file however many sounds name it, and the bytes they hold
// with those being decoded. Made once and kept to the end, so a sound freed late still finds it.
struct Shared
{
    Mix_Chunk* chunk = nullptr;
    int64_t bytes = 0;
    int users = 0;
    bool decoding = true; // its first sound is reading and decoding it
};

// A file as it stood when it was refused for what it holds: the same file at the same size and
// time is refused again without being read (300 keys naming one refused file read it once).
struct Refused
{
    off_t size = 0;
    struct timespec modified = {};
    std::string why;
};

struct Samples
{
    std::mutex lock;
    std::condition_variable decoded; // a decoding came to its end
    std::map<std::string, Shared> byFile;
    std::map<std::string, Refused> refusedByFile;
    int64_t heldBytes = 0;
};

// The file's size and time, false when it cannot be looked at.
bool StatOf(const std::string& file, struct stat& st)
{
    return stat(file.c_str(), &st) == 0;
}

bool SameFile(const Refused& refused, const struct stat& st)
{
    return refused.size == st.st_size && refused.modified.tv_sec == st.st_mtim.tv_sec &&
           refused.modified.tv_nsec == st.st_mtim.tv_nsec;
}

Samples& TheSamples()
{
    static Samples* samples = new Samples;
    return *samples;
}

// A sample no sound names any longer: its channels stop before the mixer lets go of it.
void FreeSample(Mix_Chunk* chunk, int64_t bytes)
{
    if (Audio::IsOpen()) {
        const int channels = Mix_AllocateChannels(-1);
        for (int n = 0; n < channels; ++n) {
            if (Mix_Playing(n) != 0 && Mix_GetChunk(n) == chunk) {
                Mix_HaltChannel(n);
            }
        }
    }
    Mix_FreeChunk(chunk);
    Samples& samples = TheSamples();
    std::lock_guard<std::mutex> guard(samples.lock);
    samples.heldBytes -= bytes;
}

using SoundMap = std::map<std::string, Sound*>;

struct Registry
{
    std::mutex lock;
    std::vector<SoundMap> maps; // in registration order
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

Sound::Sound(const char* file, bool deferLoad)
    : Debug(std::string("Sound") + (file != nullptr ? file : "")),
      _file(file != nullptr ? file : "")
{
    if (!deferLoad) {
        Init();
    }
}

Sound::~Sound()
{
    if (_chunk == nullptr) {
        return;
    }
    Samples& samples = TheSamples();
    Shared last;
    {
        std::lock_guard<std::mutex> guard(samples.lock);
        const auto it = samples.byFile.find(_file);
        if (it == samples.byFile.end() || --it->second.users > 0) {
            return;
        }
        last = it->second;
        samples.byFile.erase(it);
    }
    FreeSample(last.chunk, last.bytes);
}

Sound* Sound::LoadSound(const std::string& file, bool deferLoad)
{
    return new Sound(file.c_str(), deferLoad);
}

int64_t Sound::HeldBytes()
{
    Samples& samples = TheSamples();
    std::lock_guard<std::mutex> guard(samples.lock);
    return samples.heldBytes;
}

void Sound::Init()
{
    if (_chunk != nullptr) {
        return;
    }
    Samples& samples = TheSamples();
    {
        std::unique_lock<std::mutex> guard(samples.lock);
        for (;;) {
            const auto it = samples.byFile.find(_file);
            if (it == samples.byFile.end()) {
                samples.byFile.emplace(_file, Shared{});
                break; // this sound decodes it
            }
            if (!it->second.decoding) {
                ++it->second.users;
                _chunk = it->second.chunk;
                return;
            }
            samples.decoded.wait(guard);
        }
    }
    int64_t bytes = 0;
    Mix_Chunk* chunk = Decode(bytes);
    {
        std::lock_guard<std::mutex> guard(samples.lock);
        const auto it = samples.byFile.find(_file);
        if (chunk != nullptr) {
            it->second.chunk = chunk;
            it->second.bytes = bytes;
            it->second.users = 1;
            it->second.decoding = false;
        } else {
            samples.byFile.erase(it); // the next Init tries again
        }
    }
    samples.decoded.notify_all();
    _chunk = chunk;
    if (_chunk == nullptr && !_reportedLoadFailure) {
        _reportedLoadFailure = true;
        DebugVar(-1, "Cannot load sound %s: %s", _file.c_str(), Mix_GetError());
    }
}

Mix_Chunk* Sound::Decode(int64_t& bytes)
{
    Samples& samples = TheSamples();
    struct stat before = {};
    const bool looked = StatOf(_file, before);
    if (looked) {
        std::lock_guard<std::mutex> guard(samples.lock);
        const auto it = samples.refusedByFile.find(_file);
        if (it != samples.refusedByFile.end() && SameFile(it->second, before)) {
            Mix_SetError("%s", it->second.why.c_str());
            return nullptr; // logged and told when it was first refused
        }
    }
    std::string file;
    // Reported once, as the load failure is.
    if (DataFile::Read(_file, DataFile::kMostSoundBytes, file,
                       _reportedLoadFailure ? nullptr : this) != DataFile::Outcome::kRead) {
        Mix_SetError("the file cannot be read");
        return nullptr;
    }
    Decoded decoded;
    const char* refused = SoundRefusal(file, decoded);
    const int64_t reserved = refused == nullptr ? HeldAfterDecoding(decoded) : 0;
    if (refused == nullptr && reserved > kMostBytesPerSound) {
        refused = "more decoded sound than one sound may hold";
    }
    if (refused != nullptr && looked) {
        // Refused for what it holds, not for the room left: so it stays while the file does.
        std::lock_guard<std::mutex> guard(samples.lock);
        samples.refusedByFile[_file] = Refused{before.st_size, before.st_mtim, refused};
    }
    if (refused == nullptr) {
        // Checked and charged in one step, so sounds decoded at once on other threads count.
        std::lock_guard<std::mutex> guard(samples.lock);
        if (samples.heldBytes + reserved > kMostHeldBytes) {
            refused = "more decoded sound than the game holds at once";
        } else {
            samples.heldBytes += reserved;
        }
    }
    if (refused != nullptr) {
        Mix_SetError("%s", refused);
        if (!_reportedLoadFailure) {
            DebugVar(-1, "Sound refused before decoding (%s): %s", refused, _file.c_str());
            ConfigFile::NoteUnread(_file);
        }
        return nullptr;
    }
    // The mixer decodes the very bytes that were checked.
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    bytes = chunk != nullptr ? std::max<int64_t>(reserved, chunk->alen) : 0;
    if (bytes > kMostBytesPerSound) {
        // More than its header gave: let go of it at once rather than hold it.
        Mix_FreeChunk(chunk);
        chunk = nullptr;
        bytes = 0;
        Mix_SetError("more decoded sound than its header gave");
    }
    long long held = 0;
    {
        std::lock_guard<std::mutex> guard(samples.lock);
        samples.heldBytes += bytes - reserved;
        held = samples.heldBytes;
    }
    if (chunk != nullptr) {
        DebugVar(1, "Sound decoded: %lld bytes held, %lld by every sound",
                 static_cast<long long>(bytes), held);
    }
    return chunk;
}

Sound* Sound::Find(const std::string& name)
{
    for (const SoundMap& map : TheRegistry().maps) {
        const auto it = map.find(name);
        if (it != map.end()) {
            return it->second;
        }
    }
    return nullptr;
}

void Sound::Init(const std::string& name)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (Sound* sound = Find(name)) {
        sound->Init();
    }
}

void Sound::SetVolume(int volume)
{
    if (_chunk != nullptr) {
        Mix_VolumeChunk(_chunk, volume);
    }
}

int Sound::GetVolume()
{
    return _chunk != nullptr ? Mix_VolumeChunk(_chunk, -1) : -1;
}

int Sound::Play(int loops)
{
    Init();
    Channel* channel = Channel::GetChannel(-1);
    channel->Play(this, loops, -1);
    return channel->GetChannelNum();
}

int Sound::Play(const std::string& name, int loops)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    Sound* sound = Find(name);
    if (sound == nullptr) {
        return kNotPlayed;
    }
    return sound->Play(loops);
}

int Sound::FadeIn(const std::string& name, int ms, int loops)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    Sound* sound = Find(name);
    if (sound == nullptr) {
        return kNotPlayed;
    }
    sound->Init();
    Channel* channel = Channel::GetChannel(-1);
    channel->FadeIn(sound, ms, loops, -1);
    return channel->GetChannelNum();
}

void Sound::RegisterSounds(std::map<std::string, Sound*>& sounds)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.maps.push_back(sounds);
}

void Sound::UnRegisterSounds(std::map<std::string, Sound*>& sounds)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (auto it = registry.maps.begin(); it != registry.maps.end(); ++it) {
        if (*it == sounds) {
            registry.maps.erase(it);
            return;
        }
    }
}

void Sound::Pause()
{
    // With the device closed the mixer's channel table is gone.
    if (Audio::IsOpen()) {
        Mix_Pause(-1);
    }
}

void Sound::Resume()
{
    if (Audio::IsOpen()) {
        Audio::ResumeDevice();
        Mix_Resume(-1);
    }
}
