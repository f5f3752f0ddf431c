#pragma once

#include "SDL_mixer.h"
#include "framework/core/Debug.h"
#include "framework/core/Export.h"

#include <cstdint>
#include <map>
#include <string>

// One sound effect: a sample loaded from a file now or on first play. Configuration files
// register their sounds by name (RegisterSounds); the registry plays them on the first free
// channel of the pool (Channel).
//
// The registry is shared by the main thread, which plays by name, and loading threads, whose
// configuration files register and unregister sounds: every registry call takes its own lock,
// and a play by name holds it until the mixer has the sample, so an owner that unregisters its
// sounds before deleting them never frees one that is being started.
class FRAMEWORK_API Sound : public Debug
{
public:
    // The channel number returned when no pool entry was free: the mixer picked a channel of
    // its own, and Channel(kNoChannel) reaches it (with every other channel).
    static constexpr int kNoChannel = -1;
    // Returned for a name no map holds: nothing plays, and Channel(kNotPlayed) acts on none, so
    // stopping "its" channel later cannot silence another sound.
    static constexpr int kNotPlayed = -2;

    // Decoded samples are shared: every sound of one file name plays the one sample decoded for
    // it, freed when the last of them goes. What they hold, as the mixer keeps it after its
    // conversion to the device's format, is charged when each is decoded, against a bound per
    // sample and one for all of them at once; a sample over either is refused before it is
    // decoded, logged and named to the player. The game's own effects, all held at once, take
    // under 2 MB; a legal minute at the most rate and channels takes 23 MB.
    static constexpr int64_t kMostBytesPerSound = 24 << 20;
    static constexpr int64_t kMostHeldBytes = 48 << 20;

    // A file that is not there is logged and named to the player (ConfigFile::NoteMissing) as the
    // sound is made, deferred or not; the sound is made all the same.
    Sound(const char* file, bool deferLoad);
    ~Sound() override;

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // A new sound, owned by the caller; null for a text that names no file
    // (ConfigFile::NamesFile).
    static Sound* LoadSound(const std::string& file, bool deferLoad);

    // Loads the sample unless it is loaded: takes the one of its file when another sound holds
    // it (waiting while another thread decodes it), or decodes it. A failed load is logged once
    // and tried again by the next call. While no device is open (Audio::IsOpen) nothing is
    // decoded and nothing logged: the first call after the device opened decodes it.
    void Init();
    // Init() of the first registered sound of that name.
    static void Init(const std::string& name);

    Mix_Chunk* GetChunk() const { return _chunk; }
    bool IsValid() const { return _chunk != nullptr; }
    const std::string& GetFile() const { return _file; }

    // What the decoded samples hold now, with those being decoded.
    static int64_t HeldBytes();

    // Volume 0..128 of the sample, shared with every sound of its file. Without a loaded sample
    // SetVolume does nothing and GetVolume is -1.
    void SetVolume(int volume);
    int GetVolume();

    // Loads the sample if needed and plays it on the first free channel of the pool (loops as
    // the mixer counts them: 0 once, -1 for ever). Returns that channel's number, or
    // kNoChannel when no pool entry was free.
    int Play(int loops);
    // The same for the first registered sound of that name; kNotPlayed for an unknown name.
    static int Play(const std::string& name, int loops);
    // As Play by name, faded in over ms.
    static int FadeIn(const std::string& name, int ms, int loops);

    // Adds a copy of the map to the registry; the sounds stay owned by the caller, who removes
    // the map with UnRegisterSounds before deleting them.
    static void RegisterSounds(std::map<std::string, Sound*>& sounds);
    // Removes the first registered map equal to the given one.
    static void UnRegisterSounds(std::map<std::string, Sound*>& sounds);

    // Every mixer channel.
    static void Pause();
    static void Resume();

private:
    // Reads the file once, checks its bytes and hands the same bytes to the mixer, charged as
    // it holds them (bytes); null when refused or not decoded, the reason as the mixer's error.
    // A file that passed its checks while no device is open is not decoded (noDevice).
    Mix_Chunk* Decode(int64_t& bytes, bool& noDevice);
    // With the registry locked: the first sound of that name, or null.
    static Sound* Find(const std::string& name);

    Mix_Chunk* _chunk = nullptr; // shared by the sounds of its file; the last one frees it
    std::string _file;
    bool _reportedLoadFailure = false;
};
