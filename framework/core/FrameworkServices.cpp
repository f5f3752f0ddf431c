// Framework: window events, audio and clock control, settings, resources and the script.

#include "SDL_mixer.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/ConfigFileGame.h"
#include "framework/core/Framework.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Audio.h"
#include "framework/media/Canvas.h"
#include "framework/media/Music.h"
#include "framework/media/Sound.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberCursor.h"
#include "framework/stage/GameTime.h"
#include "framework/stage/Script.h"

#include <cstdlib>
#include <memory>
#include <numeric>
#include <utility>

namespace {

// Returned by GetDefaultFontSize, GetDefaultSmallFontSize and GetDefaultDialogSize; CreateFonts
// builds the framework fonts from these sizes.
constexpr int kDefaultFontSize = 24;
constexpr int kDefaultSmallFontSize = 16;
constexpr int kDefaultDialogSize = 16;

// The range of the random numbers RandInt scales: 0..kRandRange - 1.
constexpr int64_t kRandRange = 32768;

} // namespace

// --- input ---

void Framework::OnIdle(unsigned int) {}

void Framework::OnEvent(SDL_Event* event)
{
    // What the event set going may show only after a later step of this pass.
    if (_animationManager != nullptr) {
        _animationManager->EventArrived();
    }
    // EventHandler routes the event to the On... hooks below, so EventArrived has been called
    // before any of them runs.
    EventHandler::OnEvent(event);
}

void Framework::OnKeyDown(SDLKey sym, SDLMod mod, unsigned short unicode)
{
    // Key and button events that arrive before the frame loop exists, or after it is gone, are
    // dropped.
    if (_animationManager != nullptr) {
        _animationManager->KeyDown(sym, mod, unicode);
    }
}

void Framework::OnKeyUp(SDLKey sym, SDLMod mod, unsigned short unicode)
{
    if (_animationManager != nullptr) {
        _animationManager->KeyUp(sym, mod, unicode);
    }
}

void Framework::OnMouseMove(unsigned short x, unsigned short y, short, short, bool left, bool right,
                            bool middle)
{
    if (_cursor != nullptr) {
        // The cursor is moved before the frame-loop check, so it follows the mouse even when there
        // is no frame loop.
        _cursor->Move(x, y, false);
    }
    if (_animationManager == nullptr) {
        return;
    }
    // Any held button turns the move into a drag, so moving with only the right button held still
    // calls MouseDrag.
    if (left || right || middle) {
        _animationManager->MouseDrag(x, y);
    } else {
        _animationManager->MouseMove(x, y);
    }
}

void Framework::OnLButtonDown(unsigned short x, unsigned short y)
{
    if (_animationManager != nullptr) {
        _animationManager->MouseDown(x, y, SDL_BUTTON_LEFT);
    }
}

void Framework::OnLButtonUp(unsigned short x, unsigned short y)
{
    if (_animationManager != nullptr) {
        _animationManager->MouseUp(x, y, SDL_BUTTON_LEFT);
    }
}

void Framework::OnRButtonDown(unsigned short x, unsigned short y)
{
    if (_animationManager != nullptr) {
        _animationManager->MouseDown(x, y, SDL_BUTTON_RIGHT);
    }
}

void Framework::OnRButtonUp(unsigned short x, unsigned short y)
{
    if (_animationManager != nullptr) {
        _animationManager->MouseUp(x, y, SDL_BUTTON_RIGHT);
    }
}

void Framework::OnMButtonDown(unsigned short x, unsigned short y)
{
    if (_animationManager != nullptr) {
        _animationManager->MouseDown(x, y, SDL_BUTTON_MIDDLE);
    }
}

void Framework::OnMButtonUp(unsigned short x, unsigned short y)
{
    if (_animationManager != nullptr) {
        _animationManager->MouseUp(x, y, SDL_BUTTON_MIDDLE);
    }
}

// --- focus, minimise and pause ---

void Framework::PauseAudio()
{
    // Only playing music is paused. Music that was already stopped is not marked as paused, and
    // ResumeAudio therefore does not restart it.
    if (Music::IsPlaying()) {
        Music::Pause();
    }
    Sound::Pause();
}

void Framework::ResumeAudio()
{
    if (Music::IsPaused()) {
        Music::Resume();
    }
    Sound::Resume();
}

void Framework::StopClock()
{
    // The frame loop may exist without a clock, so both pointers are checked.
    if (_animationManager != nullptr && _animationManager->GetGameTime() != nullptr) {
        _animationManager->GetGameTime()->Stop();
    }
}

void Framework::StartClock()
{
    if (_animationManager != nullptr && _animationManager->GetGameTime() != nullptr) {
        _animationManager->GetGameTime()->Start();
    }
}

void Framework::RepaintAll(bool unused)
{
    if (_animationManager != nullptr) {
        _animationManager->RepaintAll(unused);
    }
}

bool Framework::ScriptInShellState()
{
    if (_animationManager == nullptr) {
        return false;
    }
    Script* script = _animationManager->GetScript();
    // The shell's states lie below the game's and pause the clock on focus loss.
    return script != nullptr && script->GetState() < Script::kFirstGameState;
}

void Framework::OnInputBlur()
{
    _inputFocus = false;
    if (_animationManager != nullptr) {
        _animationManager->SetInputFocus(false);
    }
    // The clock is stopped only in the shell's states. The repaint lets the screen show the
    // stopped state at once.
    if (ScriptInShellState()) {
        StopClock();
        RepaintAll(false);
    }
    PauseAudio();
}

void Framework::OnInputFocus()
{
    _inputFocus = true;
    if (_animationManager != nullptr) {
        _animationManager->SetInputFocus(true);
    }
    if (ScriptInShellState()) {
        // A game paused with PauseGame keeps its clock stopped when focus returns, and only
        // UnPauseGame restarts it.
        if (!_gamePaused) {
            StartClock();
        }
        RepaintAll(false);
    }
    ResumeAudio();
}

void Framework::OnMinimize()
{
    // Unlike OnInputBlur, this stops the clock whenever a script runs, whatever its state.
    if (_animationManager != nullptr && _animationManager->GetScript() != nullptr) {
        StopClock();
    }
    PauseAudio();
}

void Framework::OnRestore()
{
    if (_animationManager != nullptr) {
        if (!_gamePaused) {
            StartClock();
        }
        RepaintAll(true);
    }
    ResumeAudio();
}

void Framework::OnMouseFocus()
{
    // The cursor comes back only if ShowCursor or HideCursor last left it visible. OnMouseBlur
    // does not change _cursorVisible, so that setting survives the mouse leaving the window.
    if (CursorVisible() && _cursor != nullptr) {
        _cursor->Show();
    }
    RepaintAll(false);
}

void Framework::OnMouseBlur()
{
    if (_cursor != nullptr) {
        _cursor->Hide();
    }
}

void Framework::ResetScreenMode()
{
    if (_animationManager != nullptr) {
        _animationManager->ResetScreenMode();
    }
}

void Framework::OnExpose()
{
    RepaintAll(false);
}

void Framework::PauseGame()
{
    // _gamePaused is set before the clock stops, so that OnInputFocus and OnRestore leave the
    // clock stopped.
    _gamePaused = true;
    StopClock();
    PauseAudio();
}

void Framework::UnPauseGame()
{
    _gamePaused = false;
    StartClock();
    ResumeAudio();
}

bool Framework::HasInputFocus()
{
    return _inputFocus;
}

// --- look ---

ConfigFile* Framework::GetThemeConfig()
{
    if (!_themeConfig) {
        // Made on the first call and kept until the framework is destroyed; every later call
        // returns the same object.
        _themeConfig = std::make_unique<ConfigFile>("cfg/skin.cfg", false, false, false);
    }
    return _themeConfig.get();
}

std::string Framework::GetGameName()
{
    return "None";
}

void Framework::SetDialogAttributes() {}

void Framework::SetTitle(const char* title, const char* iconFile)
{
    // SDL 1.2 sets an icon through its video device unchecked: without one (SDL did not start,
    // as with no display) the failed start must still end cleanly.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    SDL_WM_SetCaption(title, iconFile);
    // Read as every picture is, so that a damaged icon file is refused before decoding.
    const std::unique_ptr<Canvas> icon(iconFile != nullptr ? Canvas::LoadImg(iconFile) : nullptr);
    // The pointer is null when no icon file was named or the picture could not be read. The
    // unique_ptr frees the canvas when this method ends.
    if (icon != nullptr && icon->GetSurface() != nullptr) {
        // SDL makes its own copy of the icon.
        SDL_WM_SetIcon(icon->GetSurface(), nullptr);
    }
}

const char* Framework::GetDefaultFontName()
{
    return _defaultFontName.c_str();
}

void Framework::SetDefaultFontName(std::string name)
{
    _defaultFontName = std::move(name);
}

int Framework::GetDefaultFontSize()
{
    return kDefaultFontSize;
}

int Framework::GetDefaultSmallFontSize()
{
    return kDefaultSmallFontSize;
}

int Framework::GetDefaultDialogSize()
{
    return kDefaultDialogSize;
}

SDL_PixelFormat* Framework::GetSWPixelFormat()
{
    // Null at any step of frame loop, paint canvas or surface gives a null format.
    if (_animationManager == nullptr) {
        return nullptr;
    }
    Canvas* canvas = _animationManager->GetPaintCanvas();
    SDL_Surface* surface = canvas != nullptr ? canvas->GetSurface() : nullptr;
    return surface != nullptr ? surface->format : nullptr;
}

void Framework::ShowCursor()
{
    _cursorVisible = true;
    // The system pointer follows the same shown or hidden state as the cursor sprite.
    if (_systemPointer) {
        SDL_ShowCursor(SDL_ENABLE);
    }
    if (_cursor == nullptr) {
        return;
    }
    Cast* cast = _animationManager != nullptr ? _animationManager->GetCast() : nullptr;
    // The cursor moves to the current stage's cast when the stage has changed, so it is drawn on
    // the stage now showing.
    if (cast != nullptr && !cast->Contains(_cursor)) {
        Cast* previous = _cursor->GetCast();
        _cursor->SetCast(cast);
        // The stage left behind must not keep pointing at the cursor, which may go before it.
        if (previous != nullptr && previous != cast && previous->GetCursor() == _cursor) {
            previous->SetCursor(nullptr);
        }
    }
    _cursor->Show();
}

void Framework::HideCursor()
{
    _cursorVisible = false;
    if (_systemPointer) {
        SDL_ShowCursor(SDL_DISABLE);
    }
    if (_cursor != nullptr) {
        _cursor->Hide();
    }
}

bool Framework::CursorVisible()
{
    return _cursorVisible;
}

bool Framework::ToggleDropShadows(bool on)
{
    const bool before = Application::DropShadowsAllowed();
    // The setting flips only when it differs from the request. Example: shadows are on and on is
    // false, so shadows are turned off, the screen repaints, and true is returned.
    if (on != before) {
        Application::AllowDropShadows(!before);
        RepaintAll(false);
    }
    return before;
}

void Framework::SetHighDetail(bool on)
{
    _highDetail = on;
    if (_animationManager != nullptr) {
        _animationManager->SetHighDetail(on);
    }
}

bool Framework::GetHighDetail()
{
    return _highDetail;
}

// --- sound ---

int Framework::SetVolumeSounds(int volume)
{
    // Before any call, the previous volume is reported as MIX_MAX_VOLUME (128). Once the device is
    // open, the result is Mix_Volume's answer for all channels.
    const int before = _soundsVolume >= 0 ? _soundsVolume : MIX_MAX_VOLUME;
    _soundsVolume = volume;
    // While the device opens the mixer is the worker's: TakeSound sets it.
    return Audio::Asking() ? before : Mix_Volume(-1, volume);
}

int Framework::SetVolumeMusic(int volume)
{
    // Music kept quiet at volume 0 may have let the device pause: it is heard again.
    Audio::ResumeDevice();
    const int before = Music::GetVolume();
    // The previous volume is read before it is overwritten, so that it can be returned.
    Music::SetVolume(volume);
    return before;
}

// --- player ---

std::string Framework::GetPlayerFileName()
{
    return _playerFileName;
}

std::string Framework::GetPlayerName()
{
    return _playerName;
}

// --- frame rate ---

void Framework::ShowFPS(bool on)
{
    _showFps = on;
}

bool Framework::ShowFPS()
{
    return _showFps;
}

void Framework::SetFPS(int fps)
{
    // Counts the calls so that GetMovingAverageFPS can tell when all 20 slots hold real
    // measurements.
    ++_fpsCalls;
    _lastFps = fps;
    // Shifts the window by one toward the front, which drops the oldest sample and frees the last
    // slot for the new one.
    for (size_t i = 1; i < _fpsSamples.size(); ++i) {
        _fpsSamples[i - 1] = _fpsSamples[i];
    }
    _fpsSamples.back() = fps;
    // The sum is taken in 64 bits, and the division truncates. Example: nineteen samples of 60 and
    // one of 40 give 1180 / 20 = 59.
    const int64_t sum = std::accumulate(_fpsSamples.begin(), _fpsSamples.end(), int64_t{0});
    _movingAverage = static_cast<int>(sum / static_cast<int64_t>(_fpsSamples.size()));
}

int Framework::GetFPS()
{
    return _lastFps;
}

int Framework::GetMovingAverageFPS()
{
    // Before 20 calls the window still holds zeros, which would drag the mean down, so 0 is
    // reported instead.
    return _fpsCalls >= static_cast<int>(_fpsSamples.size()) ? _movingAverage : 0;
}

// --- random numbers ---

void Framework::SetSeed(unsigned int seed)
{
    // Seeds both std::rand and this class's own generator, so code using either one repeats the
    // same sequence for the same seed.
    std::srand(seed);
    _randState = seed;
}

int Framework::RandInt(int a, int b)
{
    // RandInt(6, 1) behaves exactly like RandInt(1, 6).
    if (a > b) {
        std::swap(a, b);
    }
    // The classic 15-bit linear congruential generator, whatever rand() of the C library gives.
    _randState = _randState * 1103515245u + 12345u;
    // Dividing by 65536 keeps the high 16 bits, and the modulo keeps 15 of them, giving r in
    // 0..32767.
    const int64_t r = (_randState / 65536u) % kRandRange;
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    // r * span / 32768 stays below span. Example: a = 1, b = 6 and r = 32767 give 1 + 196602 /
    // 32768 = 1 + 5 = 6, while r = 16384 gives 4. The 64-bit span copes with ranges as wide as the
    // whole int range.
    return static_cast<int>(a + r * span / kRandRange);
}

// --- resources, script, settings ---

int Framework::LoadMenuResources(bool onThread)
{
    // Without a script the menu loader does nothing and returns 0.
    return _script != nullptr ? _script->LoadMenuResources(onThread) : 0;
}

int Framework::LoadGameResources(bool)
{
    // The default loaders do nothing and return 0, and a derived application overrides them.
    return 0;
}

int Framework::LoadOtherResources(int, bool)
{
    return 0;
}

void Framework::SetScript(Script* script)
{
    _script = script;
}

bool Framework::AllowDoubleBufferMode()
{
    // Both options are off while the game settings are missing.
    return _gameConfig != nullptr && _gameConfig->allowdoublebuffered;
}

bool Framework::AllowLoadingThread()
{
    return _gameConfig != nullptr && _gameConfig->allowloadingthread;
}
