#include "framework/media/Music.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/DataFile.h"
#include "framework/media/Audio.h"

#include <cctype>
#include <string>

namespace {

// The stream last handed to the mixer: the only one that can be playing, paused or fading.
Mix_Music*& CurrentStream()
{
    static Mix_Music* current = nullptr;
    return current;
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
    bool read = false;
    // Without a name it stays so: NoteMissing tells nothing of an empty one.
    DataFile::Outcome outcome = DataFile::Outcome::kMissing;
    if (file != nullptr) {
        // The stream is read while the music plays; the music closes it.
        SDL_RWops* stream = DataFile::OpenStream(_file, DataFile::kMostSoundBytes, outcome, this);
        read = stream != nullptr;
        _music = read ? Mix_LoadMUSType_RW(stream, TypeByEnding(_file), 1) : nullptr;
    }
    if (_music == nullptr) {
        DebugVar(-1, "Cannot load music %s: %s", file != nullptr ? file : "(null)", Mix_GetError());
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

bool Music::Play(Music* m, int loops)
{
    if (m == nullptr || m->_music == nullptr || !Audio::IsOpen()) {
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
    if (m == nullptr || m->_music == nullptr || !Audio::IsOpen()) {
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
    Mix_FadeOutMusic(ms);
}

void Music::Pause()
{
    Mix_PauseMusic();
}

void Music::Resume()
{
    Audio::ResumeDevice();
    Mix_ResumeMusic();
}

void Music::Rewind()
{
    Mix_RewindMusic();
}

void Music::Stop()
{
    Mix_HaltMusic();
}

void Music::SetVolume(int volume)
{
    Mix_VolumeMusic(volume);
}

int Music::GetVolume()
{
    return Mix_VolumeMusic(-1);
}

bool Music::IsPlaying()
{
    return Mix_PlayingMusic() == 1;
}

bool Music::IsPaused()
{
    return Mix_PausedMusic() == 1;
}

bool Music::IsFading()
{
    return Mix_FadingMusic() != MIX_NO_FADING;
}

bool Music::IsFadingOut()
{
    return Mix_FadingMusic() == MIX_FADING_OUT;
}

bool Music::IsFadingIn()
{
    return Mix_FadingMusic() == MIX_FADING_IN;
}
