#pragma once

#include "SDL_mixer.h"
#include "framework/core/Debug.h"
#include "framework/core/Export.h"

#include <string>

// One music file loaded as a mixer stream. The mixer plays one stream at a time, so everything
// but loading acts on whatever stream plays.
//
// While a worker opens the device (Audio::Asking) the mixer is not asked: a music made then is
// loaded at its first play, and what is asked of the music is kept and done once the device is
// the program's (TakeWanted). A tune asked to repeat for ever then starts; the queries answer
// as if it played.
//
// Loop counts here are one above the mixer's: a positive count n plays through n times and
// reaches the mixer as n - 1; 0 and negative counts reach it unchanged (-1 repeats for ever).
class FRAMEWORK_API Music : public Debug
{
public:
    // A file that cannot be loaded is logged and leaves an invalid music that never plays. One
    // that was read but holds no music the mixer plays is also named to the player, once per
    // file (ConfigFile::NoteUnusable), and so is one that is not there (ConfigFile::NoteMissing).
    explicit Music(const char* file);
    // Halts the stream first when it is the one playing, so that freeing it cannot wait for a
    // fade that a pause keeps from ending.
    ~Music() override;

    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // A new music, owned by the caller; null for a text that names no file
    // (ConfigFile::NamesFile).
    static Music* LoadMusic(const std::string& file);

    // Null while the load waits for the device.
    Mix_Music* GetMusic() const { return _music; }
    // False once the file could not be loaded; true while its load waits for the device.
    bool IsValid() const { return _music != nullptr || _deferred; }
    // The file it was made from, loaded or not.
    const std::string& GetFile() const { return _file; }
    Mix_MusicType GetType() const;

    // Replaces the playing stream as the mixer does. False when nothing plays.
    static bool Play(Music* m, int loops);
    // Stops what plays, then fades m in over ms starting at position seconds.
    static bool FadeIn(Music* m, int ms, int loops, double position);
    static void FadeOut(int ms);
    static void Pause();
    static void Resume();
    static void Rewind();
    static void Stop();

    // Volume 0..128.
    static void SetVolume(int volume);
    static int GetVolume();

    static bool IsPlaying();
    static bool IsPaused();
    static bool IsFading();
    static bool IsFadingOut();
    static bool IsFadingIn();

    // Main thread, once the worker that opened the device was answered (Audio::TakeAnswer): sets
    // the volume last set and starts the tune asked for meanwhile, when the device opened.
    static void TakeWanted();

private:
    // Reads the file and loads the stream, or only looks at the file while a worker opens the
    // device (named: a file name was given).
    void Load(bool named);
    // Keeps what Play or FadeIn asked while a worker opens the device; true when it is kept.
    static bool Want(Music* m, int loops, int ms, double position);
    // With the device open: m loaded, at its first play if it waited for the device.
    static bool Loaded(Music* m);
    // The mixer value of a loop count.
    static int MixerLoops(int loops);
    // A paused fade-out never ends, and the mixer waits for it before it starts or frees a
    // stream: halt such a stream first.
    static void HaltStalledFade();

    std::string _file;
    Mix_Music* _music = nullptr; // owned; freed by the destructor
    bool _deferred = false;      // read while a worker opened the device; loaded at its play
};
