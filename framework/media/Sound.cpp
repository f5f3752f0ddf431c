#include "framework/media/Sound.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/DataFile.h"
#include "framework/media/Audio.h"
#include "framework/media/Channel.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace {

// A sound effect is decoded whole, and the mixer converts it to the device's rate and channels:
// what it costs is its length. The game's longest effect lasts two seconds; a minute at the most
// rate and channels kept here takes 23 MB decoded, and about 11 MB once converted. Below the
// least rate SDL's converter runs out of steps (a WAV of 100 Hz crashed it).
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

// WAV: chunks of name and length, read as the loader reads them (no padding) up to the data.
// The loader allocates each chunk's length as declared, before it reads it.
const char* WavRefusal(SDL_RWops* stream, int64_t size)
{
    unsigned char head[8];
    uint64_t rate = 0;
    uint64_t channels = 0;
    uint64_t bits = 0;
    int64_t pos = 12;
    while (SDL_RWseek(stream, static_cast<int>(pos), RW_SEEK_SET) == pos &&
           SDL_RWread(stream, head, 8, 1) == 1) {
        const uint32_t length = LittleEndian(head + 4, 4);
        if (length > size - pos - 8) {
            return "a chunk longer than the file";
        }
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (length < 16 || SDL_RWread(stream, fmt, 16, 1) != 1) {
                return "a format chunk cut short";
            }
            const uint32_t tag = LittleEndian(fmt, 2);
            channels = LittleEndian(fmt + 2, 2);
            rate = LittleEndian(fmt + 4, 4);
            // Both ADPCM kinds hold four bits a sample; PCM as its header says.
            bits = tag == 1 ? LittleEndian(fmt + 14, 2) : 4;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (bits == 0 || channels == 0) {
                return "data without a format before it";
            }
            return LengthRefusal(uint64_t{length} * 8 / (bits * channels), rate, channels);
        }
        pos += 8 + static_cast<int64_t>(length);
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

// Ogg Vorbis: the length every link's last page gives, read without decoding a sample.
const char* OggRefusal(SDL_RWops* stream)
{
    OggVorbis_File file;
    const ov_callbacks callbacks = {ReadOgg, SeekOgg, nullptr, TellOgg};
    if (SDL_RWseek(stream, 0, RW_SEEK_SET) != 0 ||
        ov_open_callbacks(stream, &file, nullptr, 0, callbacks) != 0) {
        return "no Vorbis stream";
    }
    const char* why = nullptr;
    for (long link = 0; why == nullptr && link < ov_streams(&file); ++link) {
        const vorbis_info* info = ov_info(&file, static_cast<int>(link));
        const ogg_int64_t frames = ov_pcm_total(&file, static_cast<int>(link));
        why = info == nullptr || frames < 0
                  ? "a Vorbis stream of no known length"
                  : LengthRefusal(static_cast<uint64_t>(frames), static_cast<uint64_t>(info->rate),
                                  static_cast<uint64_t>(info->channels));
    }
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    const vorbis_info* first = ov_info(&file, 0);
    if (why == nullptr && first != nullptr && total >= 0) {
        why = LengthRefusal(static_cast<uint64_t>(total), static_cast<uint64_t>(first->rate),
                            static_cast<uint64_t>(first->channels));
    }
    ov_clear(&file); // the stream stays open: no close function
    return why;
}

// Why the sound is refused before it is decoded, or null; the stream is left at its start.
// Only the kinds the game ships are decoded, each bounded by the length its header gives.
const char* SoundRefusal(SDL_RWops* stream)
{
    unsigned char head[12] = {};
    const int64_t size = SDL_RWseek(stream, 0, RW_SEEK_END);
    const bool read =
        SDL_RWseek(stream, 0, RW_SEEK_SET) == 0 && SDL_RWread(stream, head, sizeof head, 1) == 1;
    const char* why = "a kind of sound the game does not ship";
    if (read && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
        why = WavRefusal(stream, size);
    } else if (read && std::memcmp(head, "OggS", 4) == 0) {
        why = OggRefusal(stream);
    }
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    return why;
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
    if (_chunk != nullptr) {
        Mix_FreeChunk(_chunk);
    }
}

Sound* Sound::LoadSound(const std::string& file, bool deferLoad)
{
    return new Sound(file.c_str(), deferLoad);
}

void Sound::Init()
{
    if (_chunk != nullptr) {
        return;
    }
    DataFile::Outcome outcome = DataFile::Outcome::kMissing;
    // Reported once, as the load failure is.
    SDL_RWops* stream = DataFile::OpenStream(_file, DataFile::kMostSoundBytes, outcome,
                                             _reportedLoadFailure ? nullptr : this);
    const char* refused = stream != nullptr ? SoundRefusal(stream) : nullptr;
    if (refused != nullptr) {
        SDL_RWclose(stream);
        Mix_SetError("%s", refused);
        if (!_reportedLoadFailure) {
            DebugVar(-1, "Sound refused before decoding (%s): %s", refused, _file.c_str());
            ConfigFile::NoteUnread(_file);
        }
    } else if (stream != nullptr) {
        _chunk = Mix_LoadWAV_RW(stream, 1); // the mixer closes the stream
    }
    if (_chunk == nullptr && !_reportedLoadFailure) {
        _reportedLoadFailure = true;
        DebugVar(-1, "Cannot load sound %s: %s", _file.c_str(), Mix_GetError());
    }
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
