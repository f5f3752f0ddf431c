#include "framework/media/Sound.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/DataFile.h"
#include "framework/media/Audio.h"
#include "framework/media/ByteBudget.h"
#include "framework/media/Channel.h"
#include "framework/media/SoundFileCheck.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

// What the mixer holds for a sample decoded as given: it converts in one buffer of the decoded
// length times the converter's growth, and keeps that buffer whole, whatever the converted
// length. Without an open device nothing is decoded.
int64_t HeldAfterDecoding(const SoundFileCheck::Decoded& decoded)
{
    int rate = 0;
    unsigned short format = 0;
    int channels = 0;
    SDL_AudioCVT convert;
    uint64_t growth = 1;
    if (Audio::Spec(rate, format, channels) &&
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

// A file as it stood when it was refused for what it holds: the same file, unchanged, is refused
// again without being read (300 keys naming one refused file read it once). The same file is the
// same inode, and unchanged is the same size, modification and change time: a copy that keeps
// its times (cp -p, tar x) can set the modification time back, never the change time.
struct Refused
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};
    struct timespec changed = {};
    std::string why;
};

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

Refused RefusedAsItStands(const struct stat& st, const char* why)
{
    return Refused{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, why};
}

bool Unchanged(const Refused& refused, const struct stat& st)
{
    return refused.device == st.st_dev && refused.inode == st.st_ino &&
           refused.size == st.st_size && SameTime(refused.modified, st.st_mtim) &&
           SameTime(refused.changed, st.st_ctim);
}

constexpr const char* kOverOne = "more decoded sound than one sound may hold";
constexpr const char* kOverAll = "more decoded sound than the game holds at once";

struct Samples
{
    std::mutex lock;
    std::condition_variable decoded; // a decoding came to its end
    std::map<std::string, Shared> byFile;
    std::map<std::string, Refused> refusedByFile;
    // What the decoded samples hold, with those being decoded.
    ByteBudget budget{Sound::kMostBytesPerSound, Sound::kMostHeldBytes, kOverOne, kOverAll};
};

// The file as it stands, false when it cannot be looked at.
bool StatOf(const std::string& file, struct stat& st)
{
    return stat(file.c_str(), &st) == 0;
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
    TheSamples().budget.Unreserve(bytes);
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
    // Looked at here, deferred or not: a deferred sound is read at its first play, if ever, and
    // the key that names a missing file is known only now.
    struct stat st = {};
    if (ConfigFile::NamesFile(_file) && !StatOf(_file, st) &&
        (errno == ENOENT || errno == ENOTDIR)) {
        DebugVar(-1, "Missing Sound file %s", _file.c_str());
        ConfigFile::NoteMissing(_file);
    }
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
    if (!ConfigFile::NamesFile(file)) {
        return nullptr;
    }
    return new Sound(file.c_str(), deferLoad);
}

int64_t Sound::HeldBytes()
{
    return TheSamples().budget.Held();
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
    bool noDevice = false;
    Mix_Chunk* chunk = Decode(bytes, noDevice);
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
    // Without a device the game is silent, and says so once for all its sounds; the sample is
    // decoded at a play once the device is open.
    if (_chunk == nullptr && !_reportedLoadFailure && !noDevice) {
        _reportedLoadFailure = true;
        DebugVar(-1, "Cannot load sound %s: %s", _file.c_str(), Mix_GetError());
    }
}

Mix_Chunk* Sound::Decode(int64_t& bytes, bool& noDevice)
{
    Samples& samples = TheSamples();
    struct stat before = {};
    const bool looked = StatOf(_file, before);
    if (looked) {
        std::lock_guard<std::mutex> guard(samples.lock);
        const auto it = samples.refusedByFile.find(_file);
        if (it != samples.refusedByFile.end() && Unchanged(it->second, before)) {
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
    SoundFileCheck::Decoded decoded;
    const char* refused = SoundFileCheck::Refusal(file, decoded);
    const int64_t reserved = refused == nullptr ? HeldAfterDecoding(decoded) : 0;
    if (refused == nullptr && reserved > kMostBytesPerSound) {
        refused = kOverOne;
    }
    if (refused != nullptr && looked) {
        // Refused for what it holds, not for the room left: so it stays while the file does.
        std::lock_guard<std::mutex> guard(samples.lock);
        samples.refusedByFile[_file] = RefusedAsItStands(before, refused);
    }
    if (refused == nullptr && !Audio::IsOpen()) {
        // The mixer converts to the open device's format: nothing to convert to yet.
        noDevice = true;
        Mix_SetError("no sound device is open");
        return nullptr;
    }
    if (refused == nullptr) {
        // Sounds decoded at once on other threads count.
        refused = samples.budget.Reserve(reserved);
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
    if (chunk == nullptr) {
        samples.budget.Unreserve(reserved);
        return nullptr;
    }
    if (const char* over = samples.budget.Settle(reserved, bytes)) {
        // More than its header gave, and more than a bound lets it hold: let go of it at once.
        // Past the bound of all sounds it may fit once others are gone; past the bound of one it
        // never does, its header being wrong.
        Mix_FreeChunk(chunk);
        samples.budget.Unreserve(reserved);
        bytes = 0;
        Mix_SetError("%s", over == kOverAll ? kOverAll : "more decoded sound than its header gave");
        return nullptr;
    }
    DebugVar(1, "Sound decoded: %lld bytes held, %lld by every sound",
             static_cast<long long>(bytes), static_cast<long long>(samples.budget.Held()));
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
