#include "framework/media/Music.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/DataFile.h"
#include "framework/media/Audio.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The stream last handed to the mixer: the only one that can be playing, paused or fading.
Mix_Music*& CurrentStream()
{
    static Mix_Music* current = nullptr;
    return current;
}

// What was asked of the music while a worker opened the device (Audio::Asking), done once the
// device is the program's (Music::TakeWanted).
struct Wanted
{
    Music* music = nullptr; // the music asked to play; null when none or stopped since
    int loops = 0;
    int fadeMs = 0;
    double position = 0.0;
    bool paused = false;
    int volume = -1; // the last volume set; -1 when none was
};

Wanted& TheWanted()
{
    static Wanted wanted;
    return wanted;
}

// The decoder is chosen by the file's ending, as for a music file opened by name: a file named
// .ogg is Ogg Vorbis or nothing. Other endings are told by their content.
Mix_MusicType TypeByEnding(const std::string& file)
{
    const std::string::size_type dot = file.rfind('.');
    std::string ending = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    for (char& c : ending) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ending == "ogg") {
        return MUS_OGG;
    }
    if (ending == "wav") {
        return MUS_WAV;
    }
    if (ending == "mid" || ending == "midi" || ending == "kar") {
        return MUS_MID;
    }
    if (ending == "mp3" || ending == "mpg" || ending == "mpeg") {
        return MUS_MP3;
    }
    if (ending == "flac") {
        return MUS_FLAC;
    }
    return MUS_NONE;
}

} // namespace

Music::Music(const char* file)
    : Debug(std::string("Music") + (file != nullptr ? file : "")),
      _file(file != nullptr ? file : "")
{
    Load(file != nullptr);
}

void Music::Load(bool named)
{
    // Decoders read the device's format as they load, and freeing a stream takes the device's
    // lock: while a worker opens the device the file is only looked at, and loaded at its play.
    _deferred = Audio::Asking();
    bool read = false;
    // Without a name it stays so: NoteMissing tells nothing of an empty one.
    DataFile::Outcome outcome = DataFile::Outcome::kMissing;
    if (named) {
        // The stream is read while the music plays; the music closes it.
        SDL_RWops* stream = DataFile::OpenStream(_file, DataFile::kMostSoundBytes, outcome, this);
        read = stream != nullptr;
        if (read && _deferred) {
            SDL_RWclose(stream);
            return;
        }
        _music = read ? Mix_LoadMUSType_RW(stream, TypeByEnding(_file), 1) : nullptr;
    }
    _deferred = false;
    if (_music == nullptr) {
        DebugVar(-1, "Cannot load music %s: %s", named ? _file.c_str() : "(null)", Mix_GetError());
    }
    if (_music == nullptr && read) {
        // An unreadable file is the data file's to tell; this one was read, and what it holds is
        // no music the mixer plays (empty, or not what its ending names).
        ConfigFile::NoteUnusable(_file, _file + " is not music the game can play; it is left out.");
    } else if (outcome == DataFile::Outcome::kMissing) {
        ConfigFile::NoteMissing(_file);
    }
}

Music::~Music()
{
    if (TheWanted().music == this) {
        TheWanted().music = nullptr;
    }
    if (_music == nullptr) {
        return;
    }
    if (CurrentStream() == _music) {
        Mix_HaltMusic();
        CurrentStream() = nullptr;
    }
    Mix_FreeMusic(_music);
}

Music* Music::LoadMusic(const std::string& file)
{
    if (!ConfigFile::NamesFile(file)) {
        return nullptr;
    }
    return new Music(file.c_str());
}

Mix_MusicType Music::GetType() const
{
    // The mixer answers for the playing stream when given none.
    return _music != nullptr ? Mix_GetMusicType(_music) : MUS_NONE;
}

int Music::MixerLoops(int loops)
{
    return loops > 0 ? loops - 1 : loops;
}

void Music::HaltStalledFade()
{
    if (Mix_PausedMusic() == 1 && Mix_FadingMusic() == MIX_FADING_OUT) {
        Mix_HaltMusic();
    }
}

bool Music::Want(Music* m, int loops, int ms, double position)
{
    Wanted& wanted = TheWanted();
    wanted.music = nullptr;
    // A tune that plays through a number of times belongs to its moment: only one that repeats
    // for ever is still wanted when the device comes.
    if (m == nullptr || !m->IsValid() || loops >= 0) {
        return false;
    }
    wanted.music = m;
    wanted.loops = loops;
    wanted.fadeMs = ms;
    wanted.position = position;
    wanted.paused = false;
    return true;
}

bool Music::Loaded(Music* m)
{
    if (m == nullptr || !Audio::IsOpen()) {
        return false;
    }
    if (m->_deferred) {
        m->Load(true);
    }
    return m->_music != nullptr;
}

void Music::TakeWanted()
{
    Wanted& wanted = TheWanted();
    // The device's open set the mixer's music volume afresh.
    if (wanted.volume >= 0) {
        Mix_VolumeMusic(wanted.volume);
    }
    Music* music = wanted.music;
    wanted.music = nullptr;
    if (music == nullptr || !Audio::IsOpen()) {
        return;
    }
    const bool started = wanted.fadeMs > 0
                             ? FadeIn(music, wanted.fadeMs, wanted.loops, wanted.position)
                             : Play(music, wanted.loops);
    if (started && wanted.paused) {
        Pause();
    }
}

bool Music::Play(Music* m, int loops)
{
    if (Audio::Asking()) {
        return Want(m, loops, 0, 0.0);
    }
    if (!Loaded(m)) {
        return false;
    }
    HaltStalledFade();
    Audio::ResumeDevice();
    if (Mix_PlayMusic(m->_music, MixerLoops(loops)) != 0) {
        return false;
    }
    CurrentStream() = m->_music;
    return true;
}

bool Music::FadeIn(Music* m, int ms, int loops, double position)
{
    Stop();
    if (Audio::Asking()) {
        return Want(m, loops, ms, position);
    }
    if (!Loaded(m)) {
        return false;
    }
    Audio::ResumeDevice();
    if (Mix_FadeInMusicPos(m->_music, MixerLoops(loops), ms, position) != 0) {
        return false;
    }
    CurrentStream() = m->_music;
    return true;
}

void Music::FadeOut(int ms)
{
    if (Audio::Asking()) {
        TheWanted().music = nullptr;
        return;
    }
    Mix_FadeOutMusic(ms);
}

void Music::Pause()
{
    if (Audio::Asking()) {
        TheWanted().paused = TheWanted().music != nullptr;
        return;
    }
    Mix_PauseMusic();
}

void Music::Resume()
{
    if (Audio::Asking()) {
        TheWanted().paused = false;
        return;
    }
    Audio::ResumeDevice();
    Mix_ResumeMusic();
}

void Music::Rewind()
{
    if (Audio::Asking()) {
        TheWanted().position = 0.0;
        return;
    }
    Mix_RewindMusic();
}

void Music::Stop()
{
    if (Audio::Asking()) {
        TheWanted().music = nullptr;
        return;
    }
    Mix_HaltMusic();
}

void Music::SetVolume(int volume)
{
    if (volume >= 0) {
        TheWanted().volume = std::min(volume, MIX_MAX_VOLUME);
    }
    if (!Audio::Asking()) {
        Mix_VolumeMusic(volume);
    }
}

int Music::GetVolume()
{
    if (Audio::Asking()) {
        const int volume = TheWanted().volume;
        return volume >= 0 ? volume : MIX_MAX_VOLUME;
    }
    return Mix_VolumeMusic(-1);
}

bool Music::IsPlaying()
{
    if (Audio::Asking()) {
        return TheWanted().music != nullptr;
    }
    return Mix_PlayingMusic() == 1;
}

bool Music::IsPaused()
{
    if (Audio::Asking()) {
        return TheWanted().music != nullptr && TheWanted().paused;
    }
    return Mix_PausedMusic() == 1;
}

bool Music::IsFading()
{
    return !Audio::Asking() && Mix_FadingMusic() != MIX_NO_FADING;
}

bool Music::IsFadingOut()
{
    return !Audio::Asking() && Mix_FadingMusic() == MIX_FADING_OUT;
}

bool Music::IsFadingIn()
{
    return !Audio::Asking() && Mix_FadingMusic() == MIX_FADING_IN;
}
