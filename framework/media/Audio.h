#pragma once

#include "framework/core/Debug.h"
#include "framework/core/Export.h"

#include <string>

// Opens and closes the mixer's audio device and reports its format. Sound effects, channels and
// music play through the device opened here.
//
// A sound driver may take long to answer, or never answer (a sound server that hangs, one
// forwarded from a host that is gone, a daemon still starting): the program opens the device apart
// (StartOpening), on a worker of its own, and takes the worker's answer on the main thread
// (TakeAnswer). While the worker asks (Asking) the mixer is the worker's: nothing else may call
// it, on any thread, and the device counts as closed, so everything that would sound is silent.
class FRAMEWORK_API Audio : public Debug
{
public:
    // What the worker of StartOpening has come to.
    struct Answer
    {
        enum Outcome {
            kNone,    // no worker asks, and no answer is left to take
            kWaiting, // the worker still asks the driver
            kOpened,  // the device opened; it is open for every thread from this take on
            kFailed,  // the device did not open; the program runs without sound
        };
        Outcome outcome = kNone;
        // Milliseconds from StartOpening to the answer, or to now while it waits.
        unsigned int waitedMs = 0;
        // SDL's name of the driver that answered SDL's audio start; empty until one did.
        std::string driver;
        // The driver's or the mixer's reason, for kFailed.
        std::string error;
    };

    Audio();
    ~Audio() override;

    // Closes the device first, so the device is open exactly once afterwards. True when the
    // mixer accepted the format and the device; the program runs without sound otherwise. On the
    // calling thread, however long the driver takes; false while a worker asks.
    static bool Open(int bufferSize, int frequency, unsigned short format, int channels);
    // Starts SDL's audio and opens the device on a worker. Called on the main thread before
    // anything that may load or play sound runs on another thread, and not while a worker asks.
    // False when the worker could not be started: the device then stays closed.
    static bool StartOpening(int bufferSize, int frequency, unsigned short format, int channels);
    // Main thread, at a point where no other thread uses the mixer's state (the frame loop's
    // pass): the worker's answer, given once (kOpened or kFailed), after which the mixer is the
    // program's again; kWaiting while it asks, kNone otherwise.
    static Answer TakeAnswer();
    // True from StartOpening until its answer is taken; after Close left the worker, until the
    // worker has closed what it opened.
    static bool Asking();
    // Closes the device however often it was opened, and ends SDL's audio; nothing when it is
    // closed. A worker that still asks is left to itself, not waited for: the driver may never
    // answer, and the program ends without it. SDL's audio and the mixer stay the worker's until
    // it had its answer and closed what it opened, which is never when the driver never answers.
    static void Close();
    // False while a worker asks.
    static bool IsOpen();

    // Pauses the open device while nothing can be heard: no channel plays (a paused channel
    // counts as playing) and the music is stopped, or plays at volume 0 without a fade. The
    // mixer's thread then mixes nothing. The frame loop calls it before an idle sleep.
    static void PauseWhileSilent();
    // Resumes a device that PauseWhileSilent paused; nothing otherwise. Called before every start
    // or resumption of a sound or the music and after a change of the music's volume.
    static void ResumeDevice();
    static bool DevicePaused();

    // The open device's format, as the mixer gives it; false, and nothing set, while it is
    // closed or a worker asks.
    static bool Spec(int& frequency, unsigned short& format, int& channels);
    // Each part of it; 0 while it is closed.
    static int GetFrequency();
    static unsigned short GetFormat();
    static int GetChannels();
};
