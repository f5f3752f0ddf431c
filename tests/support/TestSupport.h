#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CastMemberDialog;
class Color;
class ConfigFile;
class Framework;
class Thread;
struct SDL_Surface;

namespace testsupport {

// Folder of the committed test fixtures (read-only).
std::string FixturePath(const std::string& name);

// The scratch folder this test process runs in; it is also the working folder.
const std::string& ScratchDir();

// Whole content of a file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Writes bytes to a file, replacing it; returns false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);

bool FileExists(const std::string& path);

// Copies into the working folder the files the build makes in the game's data folder below each
// of folders ("cfg", "images" ...), from the build's list of them: nothing a game run may have
// left in that folder comes along (a scrambled copy would be read in place of a plain file the
// test edits). Fails the test when the list or a listed file cannot be copied.
void CopyBuiltData(const std::vector<std::string>& folders);

// Writes a surface as a PNG of 8-bit RGB (alpha and colour key dropped, as SDL_SaveBMP does):
// the engine reads only the kinds of picture the game ships. False on failure.
bool SavePng(SDL_Surface* surface, const std::string& path);
// Writes a PNG of 8-bit RGBA, w x h, every pixel wholly see-through. False on failure.
bool SaveSeeThroughPng(const std::string& path, int w, int h);
// Writes a surface as a PNG of 8-bit RGBA with its red, green and blue, every pixel's alpha set
// to alpha. False on failure.
bool SavePngAtAlpha(SDL_Surface* surface, const std::string& path, unsigned char alpha);

// Lines of a file written with "\r\n" line ends, without their ends.
std::vector<std::string> SplitCrlfLines(const std::string& bytes);

// The debug log "debug.txt" as written so far (flushed first).
std::string ReadLog();

// How many lines of the debug log contain part.
int CountLogLines(const std::string& part);

// A configuration value as text, "<default>" when the key is missing.
std::string ConfigValue(ConfigFile& cfg, const std::string& section, const std::string& key);
// Every entry of cfg by "section/key", through the public listing.
std::map<std::string, std::string> ConfigEntries(ConfigFile& cfg);

// Polls as the thread's owners do, every 20 ms; false when it still runs after the limit.
bool WaitUntilStopped(Thread& thread,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
// Polls every 5 ms for up to 5 s; whether the thread's work has finished.
bool WaitUntilFinished(Thread& thread);

// Waits for the audio device that Framework::OnInit opens apart and hands it over
// (Framework::TakeSound), as the frame loop's next pass does: for a test that drives OnInit
// without the loop and plays sound at once. The dummy driver answers at once; a failure after
// a minute without an answer.
void AwaitSound(Framework& app);

// Whether the item itemId of dialog shows a picture and lies whole inside the screen; a failure
// says which edge it passes.
::testing::AssertionResult ItemShownInsideScreen(CastMemberDialog& dialog, int itemId);

// Whether two colours have the same red, green and blue (alpha is not compared); a failure names
// both colours.
::testing::AssertionResult SameRgb(const Color& a, const Color& b);
// The same with alpha compared too.
::testing::AssertionResult SameRgba(const Color& a, const Color& b);

// Takes all the room the process's surface budget has left while it lives, so that every
// surface made meanwhile is refused; Release (or the end of its life) gives the room back.
class FullSurfaceBudget
{
public:
    FullSurfaceBudget();
    ~FullSurfaceBudget();
    FullSurfaceBudget(const FullSurfaceBudget&) = delete;
    FullSurfaceBudget& operator=(const FullSurfaceBudget&) = delete;
    void Release();

private:
    std::vector<int64_t> _taken;
};

// Holds a thread at WaitOpen until the test opens it, or until a safety time passes so that a
// broken test cannot hang.
class Gate
{
public:
    explicit Gate(bool open) : _open(open) {}
    void Open();
    void Close();
    void WaitOpen();

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _open;
};

} // namespace testsupport
