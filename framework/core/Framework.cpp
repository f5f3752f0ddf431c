#include "framework/core/Framework.h"

#include "SDL_mixer.h"
#include "SDL_ttf.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/ConfigFileGame.h"
#include "framework/core/DebugLifetime.h"
#include "framework/core/DisplayHold.h"
#include "framework/core/StartFailure.h"
#include "framework/core/WebUpdater.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Audio.h"
#include "framework/media/Canvas.h"
#include "framework/media/Channel.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/media/Music.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/shell/AppScript.h"
#include "framework/stage/CastMemberCursor.h"
#include "framework/stage/GameTime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

Framework* Framework::_theApp = nullptr;
int Framework::_sixteenBit = 0;

namespace {

constexpr int kAudioFrequency = 22050;
constexpr int kAudioChannels = 2;
constexpr int kMixerChannels = 10;

constexpr Uint32 kUpdaterWaitMs = 5000;
constexpr Uint32 kThreadPollMs = 20;

constexpr int kCursorLoopSpeed = 32;
constexpr int kCursorShadowAlpha = 48;

int Flag(Uint32 flags, Uint32 bit)
{
    return (flags & bit) != 0 ? 1 : 0;
}

// The sound driver as the log names it: the one that answered SDL's audio start, else the one
// asked for, and the sound server named to the pulse driver, the usual one not to answer.
std::string SoundDriverTold(const std::string& answered)
{
    const char* named = std::getenv("SDL_AUDIODRIVER");
    std::string told;
    if (!answered.empty()) {
        told = "the sound driver \"" + answered + "\"";
    } else if (named != nullptr && *named != '\0') {
        told = "the sound driver \"" + std::string(named) + "\" (SDL_AUDIODRIVER)";
    } else {
        told = "the sound driver SDL picks (SDL_AUDIODRIVER is not set)";
    }
    const char* server = std::getenv("PULSE_SERVER");
    if (server != nullptr && *server != '\0') {
        told += ", PULSE_SERVER \"" + std::string(server) + "\"";
    }
    return told;
}

// Logs the sound's answer, opened (level 0) or failed, with the driver and the wait.
void TellSound(Debug& log, const Audio::Answer& answer)
{
    if (answer.outcome == Audio::Answer::kOpened) {
        log.DebugVar(0, "Sound opened: %s answered in %u ms",
                     SoundDriverTold(answer.driver).c_str(), answer.waitedMs);
    } else if (answer.outcome == Audio::Answer::kFailed) {
        log.DebugVar(-1, "Failed to Open Audio");
        log.DebugVar(-1, "No sound: %s did not open the device in %u ms (%s)",
                     SoundDriverTold(answer.driver).c_str(), answer.waitedMs, answer.error.c_str());
    }
    Debug::DebugFlush();
}

} // namespace

Framework::Framework() : _imageResources("cfg/images.cfg", "images")
{
    _theApp = this;
    Canvas::SetDefaultPixelFormat(nullptr);
    _gameConfig = new ConfigFileGame("game.cfg");
    _sixteenBit = _gameConfig->forcesixteen;
}

Framework::~Framework()
{
    CloseFrameworkFonts();
    _themeConfig.reset();
    delete _gameConfig;
    _gameConfig = nullptr;

    EndWebUpdater();

    Channel::Allocate(0);
    // A driver that answered at the very end is closed below; one that still asks is left to
    // end with the process, for it may never answer.
    const Audio::Answer sound = Audio::TakeAnswer();
    if (sound.outcome == Audio::Answer::kWaiting) {
        DebugVar(-1,
                 "No sound: %s had not answered after %u ms when the game ended; it is not "
                 "waited for",
                 SoundDriverTold(sound.driver).c_str(), sound.waitedMs);
    } else {
        TellSound(*this, sound);
    }
    Audio::Close();

    delete _cursor;
    _cursor = nullptr;
    delete _animationManager;
    _animationManager = nullptr;
    // Sheets still held by sprites are dropped only now that the stage and the cursor are gone,
    // and before the object report, which would count them.
    _imageResources.DeleteAll();

    DebugLifetime::DumpStats();
    Debug::CloseDebugFile();

    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
    if (Audio::Asking()) {
        // SDL's audio is the worker's, which may still be inside it.
        SDL_QuitSubSystem(SDL_INIT_EVERYTHING & ~SDL_INIT_AUDIO);
    } else {
        SDL_Quit();
    }

    if (_theApp == this) {
        _theApp = nullptr;
    }
}

Framework* Framework::GetApp()
{
    return _theApp;
}

int Framework::SixteenBit()
{
    return _sixteenBit;
}

bool Framework::FailInit(int code)
{
    // Execute returns the code given here, and the exit line says it.
    Application::Quit(code);
    return false;
}

bool Framework::OnInit(int argc, char** argv)
{
    Application::OnInit(argc, argv);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return FailInit(StartFailure::Fail(StartFailure::kCannotStart, "SDL is not running", this));
    }

    // The mouse cursor is a sprite.
    SDL_ShowCursor(SDL_DISABLE);

    if (_gameConfig->allowwebupdater) {
        _webUpdater = new WebUpdater(this, _gameConfig->updatehost);
    }

    _animationManager = CreateAnimationManager(false);
    if (_animationManager == nullptr) {
        // Told, and its code given to Quit, where the window could not be opened; Execute ends
        // with -4 for a failure that was not.
        return false;
    }
    // The slowed test clock is shared by every clock, the frame loop's included.
    GameTime::SetTestSlow(_gameConfig->testslow);
    // Mouse input stays off until the application script shows something to click.
    _animationManager->SetMasterInput(false);
    _animationManager->SetHighDetail(_highDetail);
    _animationManager->SetInputFocus(_inputFocus);
    // Nothing moving on the screen: sleep until input, a worker's end or the next timed step.
    _animationManager->SetIdleWait(true);

    Canvas::SetDefaultPixelFormat(GetSWPixelFormat());

    // The window is open: the sound comes when its driver answers, and the game is silent until
    // then (TakeSound).
    if (!Audio::StartOpening(_gameConfig->audiobuffersize, kAudioFrequency, AUDIO_S16LSB,
                             kAudioChannels)) {
        DebugVar(-1, "Failed to Open Audio");
        DebugVar(-1, "No sound: its worker could not be started (%s)", SDL_GetError());
        SoundAnswered();
    }

    if (TTF_WasInit() == 0 && TTF_Init() == -1) {
        DebugVar(-1, "Could not initialize TTF system");
        return FailInit(StartFailure::Fail(
            StartFailure::kCannotStart,
            "its font library does not start (" + std::string(TTF_GetError()) + ")", this));
    }

    CreateFonts();
    SetDialogAttributes();
    return true;
}

AnimationManager* Framework::CreateAnimationManager(bool)
{
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr) {
        DebugOut("Hardware Surfaces available: ", static_cast<int>(info->hw_available));
        DebugOut("Video memory available: ", static_cast<int>(info->video_mem));
        DebugOut("Best supported Display Mode: BitsPP: ",
                 info->vfmt != nullptr ? info->vfmt->BitsPerPixel : 0);
    }

    // The window's open ends by the display's deadline, as the hold's did.
    DisplayHold::StartAsking();
    SDL_Surface* surface = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 32, 0);
    if (surface != nullptr) {
        Canvas::SetDefaultPixelFormat(surface->format);
    }
    if (_sixteenBit != 0) {
        // The video surface is SDL's: setting the mode again replaces it.
        surface = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 16, 0);
        // The format given above went with the 32-bit mode.
        Canvas::SetDefaultPixelFormat(surface != nullptr ? surface->format : nullptr);
    }
    DisplayHold::DoneAsking();
    // The window's connection is SDL's from here on (or there is no window).
    DisplayHold::Release();
    if (surface == nullptr) {
        DebugOut("Could not create primary Video Surface.");
        Application::Quit(StartFailure::Fail(StartFailure::kCannotStart,
                                             StartFailure::WindowDetail(SDL_GetError()), this));
        Debug::DebugFlush();
        return nullptr;
    }

    info = SDL_GetVideoInfo();
    DebugOut("Video memory available after screen surface created: ",
             info != nullptr ? static_cast<int>(info->video_mem) : 0);
    DebugOut("fullScreen set: ", Flag(surface->flags, SDL_FULLSCREEN));
    DebugOut("doublebuf set: ", Flag(surface->flags, SDL_DOUBLEBUF));
    DebugOut("hwsurface set: ", Flag(surface->flags, SDL_HWSURFACE));
    const SDL_PixelFormat* f = surface->format;
    const std::string prefix = "Display format: ";
    DebugOut(prefix + "BitsPerPixel: ", f->BitsPerPixel);
    DebugOut(prefix + "Rmask: ", static_cast<int>(f->Rmask));
    DebugOut(prefix + "Gmask: ", static_cast<int>(f->Gmask));
    DebugOut(prefix + "Bmask: ", static_cast<int>(f->Bmask));
    DebugOut(prefix + "Amask: ", static_cast<int>(f->Amask));
    DebugOut(prefix + "Rloss: ", f->Rloss);
    DebugOut(prefix + "Gloss: ", f->Gloss);
    DebugOut(prefix + "Bloss: ", f->Bloss);
    DebugOut(prefix + "Aloss: ", f->Aloss);
    DebugOut(prefix + "Rshift: ", f->Rshift);
    DebugOut(prefix + "Gshift: ", f->Gshift);
    DebugOut(prefix + "Bshift: ", f->Bshift);
    DebugOut(prefix + "Ashift: ", f->Ashift);
    Debug::DebugFlush();

    return new AnimationManager(this, surface, (surface->flags & SDL_FULLSCREEN) != 0);
}

void Framework::CreateFonts()
{
    CloseFrameworkFonts();
    CreateFrameworkFonts();
}

bool Framework::AnyFontUsable(std::vector<std::string>* tried)
{
    for (const auto& font : _fonts) {
        if (font && font->GetRawFont() != nullptr) {
            return true;
        }
    }
    const std::string name = GetDefaultFontName();
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash);
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) {
            files.push_back(folder + "/" + entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        if (Font(file, GetDefaultDialogSize()).GetRawFont() != nullptr) {
            return true;
        }
    }
    *tried = files;
    return false;
}

void Framework::CreateFrameworkFonts()
{
    static constexpr int kStyles[] = {TTF_STYLE_NORMAL, TTF_STYLE_BOLD, TTF_STYLE_ITALIC,
                                      TTF_STYLE_UNDERLINE};
    const std::string file = GetDefaultFontName();
    int next = 0;
    for (const int size : {GetDefaultFontSize(), GetDefaultSmallFontSize()}) {
        for (const int style : kStyles) {
            _fonts[next++] = std::make_unique<Font>(file, size, style);
        }
    }
    _fonts[kDialogFontBold] = std::make_unique<Font>(file, GetDefaultDialogSize(), TTF_STYLE_BOLD);
}

void Framework::CloseFrameworkFonts()
{
    // Cleared as well as freed, so nothing can reach a closed font.
    for (auto& font : _fonts) {
        if (font) {
            font->Close();
            font.reset();
        }
    }
}

Font* Framework::GetFrameworkFont(FrameworkFont which) const
{
    return which >= 0 && which < kFrameworkFontCount ? _fonts[which].get() : nullptr;
}

void Framework::CreateCursorSprite(const CursorLook& arrow, const CursorLook& hand,
                                   const CursorLook& wait, bool perPixelAlpha, const Point& shadow,
                                   Cast* cast)
{
    SDL_PixelFormat* format = perPixelAlpha ? Canvas::PerPixelFormat() : nullptr;
    Image* images[3] = {};
    const CursorLook* looks[3] = {&arrow, &hand, &wait};
    Point hotspots[3] = {arrow.hotspot, hand.hotspot, wait.hotspot};
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new ImageResource(looks[i]->image, looks[i]->frames, 1, format);
        if (!sheet->IsLoaded()) {
            delete sheet;
            continue;
        }
        if (sheet->GetFrameW() > kMostCursorSide || sheet->GetFrameH() > kMostCursorSide) {
            DebugVar(-1, "Pointer picture refused (frames of %d x %d, over %d x %d): %s",
                     sheet->GetFrameW(), sheet->GetFrameH(), kMostCursorSide, kMostCursorSide,
                     looks[i]->image.c_str());
            ConfigFile::NoteUnusable(looks[i]->image,
                                     looks[i]->image + " is larger than a pointer may be (" +
                                         std::to_string(kMostCursorSide) + " x " +
                                         std::to_string(kMostCursorSide) + "); it is not used.");
            delete sheet;
            continue;
        }
        // A hotspot outside the frame puts the whole picture off the pointer's position.
        const Point held(std::clamp(hotspots[i].GetX(), 0, sheet->GetFrameW() - 1),
                         std::clamp(hotspots[i].GetY(), 0, sheet->GetFrameH() - 1));
        const std::string& unread = looks[i]->hotspotUnread;
        if (held != hotspots[i] || !unread.empty()) {
            const std::string told = !unread.empty() ? unread
                                                     : std::to_string(hotspots[i].GetX()) + "," +
                                                           std::to_string(hotspots[i].GetY());
            const std::string fault =
                !unread.empty() ? "is not two numbers" : "is outside its picture";
            const std::string kept =
                std::to_string(held.GetX()) + "," + std::to_string(held.GetY());
            const std::string where = looks[i]->from.empty() ? looks[i]->image : looks[i]->from;
            DebugVar(-1, "Pointer hotspot %s %s (%d x %d frame), held at %s: %s", told.c_str(),
                     fault.c_str(), sheet->GetFrameW(), sheet->GetFrameH(), kept.c_str(),
                     where.c_str());
            ConfigFile::NoteUnusable(where + " hotspot",
                                     where + ": the pointer's hotspot " + told + " " + fault +
                                         " (" + std::to_string(sheet->GetFrameW()) + " x " +
                                         std::to_string(sheet->GetFrameH()) + "); it is held at " +
                                         kept + ".");
            hotspots[i] = held;
        }
        // The cursor's images own their sheets.
        sheet->AllowImageDelete(true);
        images[i] = new Image(sheet, 0, 0, 0);
    }

    delete _cursor;
    _cursor = nullptr;
    _systemPointer = images[0] == nullptr;
    if (_systemPointer) {
        DebugVar(-1, "No usable arrow pointer picture: the system's pointer is shown");
        delete images[1];
        delete images[2];
        SDL_ShowCursor(_cursorVisible ? SDL_ENABLE : SDL_DISABLE);
        return;
    }
    SDL_ShowCursor(SDL_DISABLE);
    _cursor = new CastMemberCursor(cast, images[0], hotspots[0], images[1], hotspots[1], images[2],
                                   hotspots[2], arrow.loopDelay, hand.loopDelay, wait.loopDelay);
    _cursor->UseTransparentBackground();
    if (!perPixelAlpha) {
        _cursor->SetDropShadow(shadow.GetX(), shadow.GetY(), Color(0, 0, 0, 255),
                               kCursorShadowAlpha);
    }
    _cursor->Loop(kCursorLoopSpeed, -1, 0, arrow.loopDelay);
}

void Framework::TakeSound()
{
    const Audio::Answer answer = Audio::TakeAnswer();
    switch (answer.outcome) {
    case Audio::Answer::kNone:
        return;
    case Audio::Answer::kWaiting:
        if (!_soundQuietTold && answer.waitedMs >= kSoundQuietToldMs) {
            _soundQuietTold = true;
            DebugVar(-1,
                     "No sound yet: %s has not answered in %u ms; the game plays silent until "
                     "it does",
                     SoundDriverTold(answer.driver).c_str(), answer.waitedMs);
            Debug::DebugFlush();
        }
        return;
    case Audio::Answer::kOpened:
    case Audio::Answer::kFailed:
        break;
    }
    TellSound(*this, answer);
    SoundAnswered();
}

void Framework::SoundAnswered()
{
    if (!Channel::Allocate(kMixerChannels)) {
        DebugVar(-1, "Could not Allocate all requested sound channels. Some may have initialized");
    }
    if (_soundsVolume >= 0) {
        Mix_Volume(-1, _soundsVolume);
    }
    Music::TakeWanted();
}

void Framework::DoIt()
{
    TakeSound();
    Application::DoIt();
    if (_animationManager != nullptr) {
        _animationManager->DoIt();
    }
}

void Framework::OnExit()
{
    Application::OnExit();
    DebugVar(0, "Surfaces held at most: %lld bytes",
             static_cast<long long>(SurfaceBudget::Process().MostHeld()));
    // Loaders still at work read the image list and the fonts: they finish first.
    if (auto* script = dynamic_cast<AppScript*>(_script)) {
        script->WaitOnThreads();
        _loaderLeftAtWork = script->LoaderLeftAtWork();
    }
    if (_loaderLeftAtWork) {
        return;
    }
    _imageResources.DeleteAll();
}

void Framework::EndLeavingLoaders(int code)
{
    DebugVar(0, "Ending without the usual clean-up: a loader is still at work");
    // What the player chose is kept; the loader only reads the settings.
    if (_gameConfig != nullptr) {
        _gameConfig->Flush();
    }
    Debug::DebugFlush();
    std::fflush(nullptr);
    std::_Exit(code);
}

void Framework::EndWebUpdater()
{
    if (_webUpdater == nullptr) {
        return;
    }
    const Uint32 start = SDL_GetTicks();
    while (_webUpdater->IsRunning()) {
        SDL_Delay(kThreadPollMs);
        if (SDL_GetTicks() - start > kUpdaterWaitMs) {
            DebugVar(-1, "Web Updater Did not Quit Properly! Please check the readme.rtf for "
                         "information about disabling your personal firewall.");
            break;
        }
    }
    // A worker that still runs would use freed memory: such a thread is left alive (and logged).
    Thread::DeleteIfFinished(_webUpdater);
    _webUpdater = nullptr;
}
