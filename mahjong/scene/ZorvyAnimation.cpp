/*
 * Turns each puzzle's "puzzleN" section of the hero config into the quest's scene. LoadBackground
 * draws the configured layers into a fresh picture, LoadSprites makes and caches stage sprites by
 * image index, and StartLoading hands the animation name and a new loader to the host. After a
 * board is cleared, LoadFadeImages records the puzzle, the step counter and its direction, shows
 * the starting background and sprites, and schedules the fade-step state. Each time that state
 * runs, LoadFades applies steps until one carries a pause or the series ends, then schedules the
 * next step, the pending animation or the animation-ended state. _sprites and _images grow
 * together in LoadSprites and are emptied only by Clear, which the destructor also calls; every
 * read falls back to its default when no config was given.
 */
#include "mahjong/scene/ZorvyAnimation.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/core/LoadingThread.h"
#include "framework/core/MultiType.h"
#include "framework/core/Point.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/shell/AppScript.h"
#include "framework/stage/CastMemberImage.h"
#include "mahjong/scene/MjGameHost.h"
#include "mahjong/scene/MjScriptStates.h"
#include "mahjong/scene/SceneBackgroundListener.h"

#include <algorithm>

namespace {

// Values of "img%dtrans": 1 gives the made image colour-key transparency, 2 loads the sheet in the
// canvas's per-pixel format, and any other value does neither.
constexpr int kTransColourKey = 1;
constexpr int kTransAsStored = 2;
// The value "animation" reads as when the key is absent; a section that names it outright also
// means no animation.
constexpr const char* kNoAnimation = "none";

// Formats a numbered key into a 64-byte buffer, so snprintf cuts off anything longer; for example
// ("fadein%d", 3) gives "fadein3".
std::string Numbered(const char* format, int n)
{
    char key[64];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

// Null when there is no app or no animation manager yet; sprites made then have no cast, and Clear
// deletes those itself.
Cast* CurrentCast()
{
    Framework* app = Framework::GetApp();
    return app != nullptr && app->_animationManager != nullptr ? app->_animationManager->GetCast()
                                                               : nullptr;
}

} // namespace

// What "img%d" and its companion keys say about layer or sprite n.
struct ZorvyAnimation::ImageKeys
{
    std::string file;
    Point pos;
    // 0 means neither transparency mode.
    int trans = 0;
    // The number of columns of the sheet; 1 is a still image, and more shows frame 0.
    int frames = 1;
    // "v" mirrors vertically, "h" horizontally, and anything else leaves the image as it is.
    std::string mirror;
    // Scale and priority are read only for sprites; layers keep these defaults.
    float scale = 1.0f;
    int priority = kDefaultPriority;
};

ZorvyAnimation::ZorvyAnimation(ConfigFile* config, MjGameHost& host)
    : Debug("Zorvy Animation"), _config(config), _host(host)
{}

ZorvyAnimation::~ZorvyAnimation()
{
    // The sprites must leave the stage before the vectors that hold their records and images are
    // destroyed.
    Clear();
}

std::string ZorvyAnimation::Section(int puzzle)
{
    return Numbered("puzzle%d", puzzle);
}

std::string ZorvyAnimation::ReadText(const std::string& section, const std::string& key,
                                     const char* defaultValue)
{
    if (_config == nullptr) {
        return defaultValue;
    }
    return std::string(_config->Value(section, key, std::string(defaultValue), true));
}

int ZorvyAnimation::ReadInt(const std::string& section, const std::string& key, int defaultValue)
{
    if (_config == nullptr) {
        return defaultValue;
    }
    // The default is passed as a double so the number overload of Value is used; AsInt then turns
    // the result into an int.
    return ConfigFile::AsInt(_config->Value(section, key, static_cast<double>(defaultValue), true));
}

bool ZorvyAnimation::ReadFlag(const std::string& section, const std::string& key)
{
    if (_config == nullptr) {
        return false;
    }
    // Any nonzero number counts as set; an absent key reads as 0.0 and so as false.
    const double value = _config->Value(section, key, 0.0, true);
    return value != 0.0;
}

int ZorvyAnimation::ReadCount(const std::string& section, const std::string& key, int defaultValue)
{
    if (_config == nullptr) {
        return defaultValue;
    }
    // The lower bound is min(default, 0). With a default of -1 (numbgimagesduringfade) the range
    // is -1..64, so -1 can still mean "not given"; with a default of 0 it is 0..kMaxImages.
    return _config->BoundedValue(section, key, static_cast<double>(defaultValue),
                                 std::min(defaultValue, 0), kMaxImages,
                                 ConfigFile::RangeNote::kShort, "", this);
}

ZorvyAnimation::ImageKeys ZorvyAnimation::ReadImageKeys(const std::string& section, int n,
                                                        bool sprite)
{
    ImageKeys keys;
    if (_config == nullptr) {
        return keys;
    }
    // Without a file name the other keys are not read, and the empty file tells every caller to
    // skip this index.
    keys.file = ReadText(section, Numbered("img%d", n), "");
    if (keys.file.empty()) {
        return keys;
    }
    // The position is a screen position; layers drawn into the picture subtract kPictureTop from
    // it.
    keys.pos = _config->ValueAsPoint(section, Numbered("pos%d", n), Point(0, 0));
    keys.trans = ReadInt(section, Numbered("img%dtrans", n), 0);
    keys.frames = ReadInt(section, Numbered("img%dframes", n), 1);
    keys.mirror = ReadText(section, Numbered("img%dmirror", n), "off");
    // Only sprites have a scale and a stage priority.
    if (sprite) {
        const double scale = _config->Value(section, Numbered("img%dscale", n), 1.0, true);
        keys.scale = static_cast<float>(scale);
        keys.priority = ReadInt(section, Numbered("img%dpri", n), kDefaultPriority);
    }
    return keys;
}

Image* ZorvyAnimation::MakeImage(const ImageKeys& keys)
{
    // A sheet needs at least one column; fewer would leave it unloaded.
    const int columns = std::max(keys.frames, 1);
    // One row of `columns` frames; only trans 2 asks for the per-pixel format.
    auto* sheet = new ImageResource(
        keys.file, columns, 1, keys.trans == kTransAsStored ? Canvas::PerPixelFormat() : nullptr);
    // This lets the Image built on the sheet take the sheet's lifetime over.
    sheet->AllowImageDelete(true);
    auto* image = new Image(sheet, 0, 0, 0);
    if (keys.mirror == "v") {
        image->MirrorVertical(true);
    } else if (keys.mirror == "h") {
        image->MirrorHorizontal(true);
    }
    // A multi-frame sheet starts on its first frame.
    if (keys.frames > 1) {
        image->SetFrame(0, 0);
    }
    return image;
}

Image* ZorvyAnimation::LoadBackground(int puzzle, Cast*, bool pictureOnly, int layerCount)
{
    const std::string section = Section(puzzle);
    // An absent key reads as "0": no file is opened for it.
    const std::string bg = ReadText(section, "bg", "0");
    // The bare picture, onto which the layers below are drawn.
    auto* picture = new Image(bg, nullptr);
    if (pictureOnly) {
        return picture;
    }
    // -1 asks for every layer that numbgimages names; any count is then capped at kMaxImages. For
    // example, with layerCount 2 only layers 1 and 2 are drawn in, and LoadFadeImages makes the
    // rest into sprites.
    if (layerCount == -1) {
        layerCount = ReadCount(section, "numbgimages", 0);
    }
    layerCount = std::min(layerCount, kMaxImages);
    for (int n = 1; n <= layerCount; ++n) {
        // A "dontadd%d" layer is left out of the picture.
        if (ReadFlag(section, Numbered("dontadd%d", n))) {
            continue;
        }
        const ImageKeys keys = ReadImageKeys(section, n, false);
        if (keys.file.empty()) {
            continue;
        }
        Image* layer = MakeImage(keys);
        // Colour-keyed layers get their transparency before they are drawn in.
        if (keys.trans == kTransColourKey) {
            layer->UseTransparency(true, false);
        }
        // Positions are screen positions; the picture starts under the top bar.
        picture->BlitInto(layer, keys.pos.GetX(), keys.pos.GetY() - kPictureTop);
        // Once drawn in, the layer and its sheet are no longer needed.
        delete layer;
    }
    return picture;
}

CastMemberImage* ZorvyAnimation::LoadSprites(int index)
{
    // A linear lookup by index: an index already made returns the same sprite without reading the
    // config again, until Clear empties the list.
    for (const auto& entry : _sprites) {
        if (entry->_index == index) {
            return entry->_sprite;
        }
    }
    // Reads the section of _puzzle, so LoadFadeImages must have set it first.
    const ImageKeys keys = ReadImageKeys(Section(_puzzle), index, true);
    if (keys.file.empty()) {
        return nullptr;
    }
    // The scene keeps the image: the sprite gets only the raw pointer, and the image moves into
    // _images below.
    auto image = std::unique_ptr<Image>(MakeImage(keys));
    auto* sprite = new CastMemberImage(CurrentCast(), image.get(), keys.pos.GetX(), keys.pos.GetY(),
                                       keys.priority, 0);
    if (keys.trans == kTransColourKey) {
        sprite->UseTransparency(true);
    }
    if (keys.frames > 1) {
        sprite->SetFrame(0, 0);
    }
    if (keys.mirror == "v") {
        sprite->MirrorVertical(true);
    } else if (keys.mirror == "h") {
        sprite->MirrorHorizontal(true);
    }
    if (keys.scale != 1.0f) {
        sprite->SetScale(keys.scale);
    }
    // Clear relies on this: a sprite taken off its cast deletes itself.
    sprite->DeleteOnRemovedFromCast(true);
    auto entry = std::make_unique<SceneSprite>();
    entry->_index = index;
    entry->_sprite = sprite;
    // The record and its image are appended together, so the two lists stay the same length.
    _sprites.push_back(std::move(entry));
    _images.push_back(std::move(image));
    return sprite;
}

void ZorvyAnimation::StartLoading(int puzzle)
{
    Framework* app = Framework::GetApp();
    // Nothing is loaded when the app allows no loading thread.
    if (app == nullptr || !app->AllowLoadingThread()) {
        return;
    }
    const int state = _host.GetAnimState();
    // A load already in progress is left to finish.
    if (state == MjGameHost::kAnimLoading) {
        return;
    }
    if (state != MjGameHost::kAnimNone) {
        DebugVar(-1, "Animation already loaded for puzzle %d", puzzle);
        return;
    }
    // The worker reads the animation name until it ends, and the script frees its loader only
    // when it has seen it stop: neither may be replaced before then.
    if (_host.GetSceneLoader() != nullptr) {
        DebugVar(-1, "Scene loader still busy, no animation loaded for puzzle %d", puzzle);
        return;
    }
    const std::string name = ReadText(Section(puzzle), "animation", kNoAnimation);
    if (name == kNoAnimation) {
        return;
    }
    // The state and the name are set before the loader exists, since the worker reads the name.
    _host.SetAnimState(MjGameHost::kAnimLoading);
    _host.SetAnimName(name);
    // The host takes ownership of the loader and polls and frees it.
    _host.SetSceneLoader(new LoadingThread(app, LoadingThread::kOtherResources));
}

void ZorvyAnimation::ShowBackground(Image* picture)
{
    // The listener takes the picture; without one nobody would own it, so it is freed below.
    if (_backgroundListener != nullptr) {
        _backgroundListener->SceneBackgroundReady(picture);
        return;
    }
    DebugVar(-1, "No one takes the scene background of puzzle %d", _puzzle);
    delete picture;
}

void ZorvyAnimation::ScheduleScript(int state, int delay)
{
    _host.ChangeState(state, delay);
}

void ZorvyAnimation::LoadFadeImages(int puzzle, int delay)
{
    // Set first, because LoadSprites and LoadFades read this puzzle's section.
    _puzzle = puzzle;
    const std::string section = Section(puzzle);
    const std::string animation = ReadText(section, "animation", kNoAnimation);
    _numFadeImages = ReadCount(section, "numfadeimages", 0);
    // An animation is held back only when a fade series exists, and it plays once the series ends.
    // For example, animation "x" with numfadeimages 3 is pending, while with numfadeimages 0 it is
    // scheduled below after `delay`.
    if (_numFadeImages > 0 && animation != kNoAnimation) {
        _pendingAnimation = animation;
    }
    if (animation != kNoAnimation && _pendingAnimation.empty()) {
        // An animation without a fade series plays at once. A running loader reads the name, so
        // it is left alone then: the loader was started for this puzzle's animation.
        if (_host.GetSceneLoader() == nullptr && _host.GetAnimState() != MjGameHost::kAnimLoading) {
            _host.SetAnimName(animation);
        }
        ScheduleScript(MjScriptStates::kPlayAnimationState, delay);
        return;
    }
    const bool reversePreparation = ReadFlag(section, "reverse");
    // With neither a series nor an animation, the script is told the scene ended after
    // kNoSeriesMs.
    if (_numFadeImages == 0) {
        DebugVar(-1, "No Fade Images Set Here %s", section.c_str());
        ScheduleScript(AppScript::kAnimationEnded, kNoSeriesMs);
        return;
    }
    // Reverse shows the bare picture, since pictureOnly ignores the layer count, and makes the
    // first _numFadeImages images into sprites, skipping the "dontadd%d" ones.
    if (reversePreparation) {
        ShowBackground(LoadBackground(puzzle, nullptr, true, 0));
        for (int n = 1; n <= _numFadeImages; ++n) {
            if (!ReadFlag(section, Numbered("dontadd%d", n))) {
                LoadSprites(n);
            }
        }
    } else {
        // Forward keeps the first layers drawn into the background and makes the rest into
        // sprites. For example, numbgimages 5 and numbgimagesduringfade 2 give layers 1 and 2 in
        // the picture and sprites 3 to 5; -1, or a count of at least 5, shows and makes nothing
        // here.
        const int layers = ReadCount(section, "numbgimages", 0);
        const int keptLayers = ReadCount(section, "numbgimagesduringfade", -1);
        if (keptLayers >= 0 && keptLayers < layers) {
            ShowBackground(LoadBackground(puzzle, nullptr, false, keptLayers));
            for (int n = keptLayers + 1; n <= layers; ++n) {
                LoadSprites(n);
            }
        }
    }
    _reverseFade = ReadFlag(section, "reversefade");
    // A forward series counts up from 0, a reverse one down from _numFadeImages.
    _fadeStep = _reverseFade ? _numFadeImages : 0;
    ScheduleScript(MjScriptStates::kFadeStepState, kFirstFadeStepMs);
}

void ZorvyAnimation::LoadFades(int)
{
    const std::string section = Section(_puzzle);
    int pause = 0;
    do {
        // Keys are numbered from 1: step 0 reads "fadein1", "fadepause1" and so on.
        const int n = _fadeStep + 1;
        const int fadeIn = ReadInt(section, Numbered("fadein%d", n), 0);
        const int fadeOut = ReadInt(section, Numbered("fadeout%d", n), 0);
        const int hide = ReadInt(section, Numbered("hide%d", n), 0);
        const int show = ReadInt(section, Numbered("show%d", n), 0);
        // A step without an action key loads nothing and leaves pause at 0, so the loop goes
        // straight on to the next one.
        if (fadeIn > 0 || fadeOut > 0 || hide > 0 || show > 0) {
            CastMemberImage* sprite = LoadSprites(n);
            // A negative pause would schedule nothing and stop the series for good.
            pause = std::max(0, ConfigFile::AsInt(
                                    MultiType(ReadText(section, Numbered("fadepause%d", n), "0"))));
            if (sprite == nullptr) {
                // A step naming no image keeps its pause: the series keeps its timing.
            } else if (fadeIn > 0) {
                // The alpha is set to the starting value first, so the fade always runs over its
                // full range.
                sprite->SetAlpha(0);
                sprite->FadeIn(255, static_cast<unsigned int>(fadeIn), nullptr);
            } else if (fadeOut > 0) {
                sprite->SetAlpha(255);
                sprite->FadeOut(0, static_cast<unsigned int>(fadeOut), nullptr);
            } else if (hide > 0) {
                sprite->Hide();
            } else {
                sprite->Show();
            }
        }
        _fadeStep += _reverseFade ? -1 : 1;
    } while (pause == 0 && _fadeStep >= 0 && _fadeStep < _numFadeImages);

    // For example, with 3 steps whose pauses are 0, 400 and 0, the first call runs steps 1 and 2
    // and schedules the next call in 400 ms. That call runs step 3, leaves _fadeStep at 3 and
    // schedules the end in 0 + 1000 ms.
    if (_fadeStep >= 0 && _fadeStep < _numFadeImages) {
        ScheduleScript(MjScriptStates::kFadeStepState, pause);
    } else if (!_pendingAnimation.empty()) {
        ScheduleScript(MjScriptStates::kPendingAnimationState, pause + kSeriesEndMs);
    } else {
        ScheduleScript(AppScript::kAnimationEnded, pause + kSeriesEndMs);
    }
}

void ZorvyAnimation::Clear()
{
    // Each sprite is hidden before it leaves the cast.
    for (const auto& entry : _sprites) {
        CastMemberImage* sprite = entry->_sprite;
        sprite->Hide();
        if (sprite->GetCast() != nullptr) {
            // Marked to delete itself at the end of the frame, once off the stage.
            sprite->SetCast(nullptr);
        } else {
            // Made while no stage was shown: no stage will delete it.
            delete sprite;
        }
    }
    // The records and images are freed only after every sprite has been hidden and handed off.
    _sprites.clear();
    _images.clear();
}
