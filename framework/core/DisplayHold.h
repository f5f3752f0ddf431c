#pragma once

#include "framework/core/Export.h"

#include <string>

// A connection of the program's own to the X display, held while SDL starts and opens the
// window. On a server that resets when its last client leaves (a bare Xvfb, as xvfb-run gives)
// SDL 1.2's x11 driver would otherwise be refused now and then: it opens a connection to probe
// the display and closes it, the server resets as that only client leaves, and the connection
// SDL opens a moment later is hung up. With this one open the server never empties in between.
// Taking it also tells why a display cannot be used, before SDL asks it again.
// Kept apart: the X headers' names clash with the engine's own (Font).
class FRAMEWORK_API DisplayHold
{
public:
    // Every try ends by this deadline, counted on the engine's tick source (TickSource) from the
    // first try, and no try starts after it: a display that answers none in that time is told
    // as it last answered. Xlib's one open after a refusal ends by it too (its wait counted as
    // below), and SDL's open of the held display (StartAsking) by as long again of waiting:
    // past it a watch ends the program with the line of a display that does not answer.
    // Outside it: only a host name's look-up (the resolver's own bound).
    static constexpr int kDeadlineMs = 1500;
    // The pause before a try again: a server resetting as its last client left takes
    // connections again within a moment.
    static constexpr int kPauseMs = 20;

    // How a display answered the last try.
    enum Answer {
        kHeld,           // it took the connection: the hold is open
        kNoDisplay,      // no display named (null or empty)
        kNothingListens, // no server listens on it
        kUnreachable,    // its host cannot be reached or named
        kNoAnswer,       // it did not answer by the deadline
        kHungUp,         // it took the connection and closed it before answering
        kRefused,        // it answered with a refusal (authorization, most often)
        kNotX,           // what answered is no X server (its bytes are no X set-up reply)
        kNoScreen,       // its X server took the connection, and lacks the screen named
        kNotAName,       // the name is none Xlib could open either
    };

    // Opens the hold on display (the X display name, DISPLAY's value: "[protocol/]host:number
    // [.screen]", an IPv6 host in brackets or not, or a socket's path) unless one is held. Only
    // a connection that a reset may have cost is tried again: one hung up, or one refused once
    // the display took an earlier try of this start. A display where nothing listens, a refusal,
    // and an answer that is no X server's do not change: they are told at once. Xlib is asked
    // only after an X server's refusal. Returns how the display answered; *why gets the words
    // that tell a player why it cannot be used (nothing when held).
    static Answer Take(const char* display, std::string* why);
    // Around SDL's open of the held display (its start, its window), on the thread that opens
    // it, which waits without limit on a display that stops answering: once that thread has
    // waited kDeadlineMs since StartAsking, the program ends with the line of a display that
    // does not answer (StartFailure::EndNow, from another thread). Waiting is the time on the
    // tick source less the time the thread ran or waited for a processor, as the kernel counts
    // it in /proc; without /proc only the time it ran is taken off, so that a machine too busy
    // to run it counts as waiting there. A stretch in which the watch could not look (the
    // process stopped, or the watch starved) counts a tenth of a second at most. Xlib's open
    // after a refusal is watched so too. Nothing is watched when nothing is held (another video
    // driver), nor when the watch's thread cannot be made: the ask is then unbounded.
    static void StartAsking();
    static void DoneAsking();
    // Whether the held display was lost since it was taken (the hold's connection closed, ours
    // or Xlib's, or nothing listens any more where the hold reached it; the resolver is not
    // asked again): then *why gets the words of a display lost while the game started. For SDL
    // failing to open a display the hold had.
    static bool Lost(std::string* why);
    // Closes the hold once the window is open (or could not be): SDL holds its own connection
    // from then on.
    static void Release();

    // From now on a display connection lost, ours or SDL's, during the start or the play, ends
    // the program at once (StartFailure::EndNow): its own line and exit code, the log closed,
    // the player's files left as a kill leaves them. Xlib would print its own line and exit
    // with 1. SDL's handler for a lost display hands on to this one.
    static void EndWhenLost();

    // The words for an answer (the detail of StartFailure's line): display is its name, said
    // is what the server or Xlib said of a refusal or a failed connection (may be empty).
    static std::string Why(Answer answer, const std::string& display, const std::string& said);
};
