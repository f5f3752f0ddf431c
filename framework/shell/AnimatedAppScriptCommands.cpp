// AnimatedAppScript: the keyframe commands.
#include "framework/core/StringUtils.h"
#include "framework/media/Music.h"
#include "framework/media/Sound.h"
#include "framework/shell/AnimatedAppScript.h"
#include "framework/shell/SpriteRunnerConfigFile.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberImage.h"
#include "framework/stage/CastMemberText.h"

#include <cstdlib>

namespace {

// Fade length used when a show/hide fade command gives no duration as its second value.
constexpr int kDefaultFadeMs = 1000;
constexpr int kSubtitleShadowAlpha = 64;
constexpr int kSequenceSpeed = 100;

// Splits a command's text at each comma into its values.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> pieces;
    StringUtils::SplitString(text, ",", pieces, false);
    return pieces;
}

// Returns value i as an int, or fallback when fewer values were given; atoi turns text that is not
// a number into 0. For pieces {"10","x"}, IntAt(pieces, 1, 5) is 0 and IntAt(pieces, 2, 5) is 5.
int IntAt(const std::vector<std::string>& pieces, size_t i, int fallback)
{
    return i < pieces.size() ? std::atoi(pieces[i].c_str()) : fallback;
}

double DoubleAt(const std::vector<std::string>& pieces, size_t i, double fallback)
{
    return i < pieces.size() ? std::atof(pieces[i].c_str()) : fallback;
}

// How many values each command needs; a command given fewer is not run.
size_t ValuesNeeded(int code)
{
    // Commands not listed here need no minimum and check their own values. For example, "10,20"
    // given to kMoveTo has 2 values, fewer than 3, so the command is skipped.
    switch (code) {
    case AnimatedAppScript::kMoveTo:
    case AnimatedAppScript::kZoom:
        return 3;
    case AnimatedAppScript::kScaleTo:
    case AnimatedAppScript::kRotate:
    case AnimatedAppScript::kRotateTo:
    case AnimatedAppScript::kLoop:
        return 2;
    default:
        return 0;
    }
}

// Relies on every command that acts on a sprite having a code below kMusic.
bool NeedsSprite(int code)
{
    return code < AnimatedAppScript::kMusic;
}

} // namespace

// The checks run in order before the switch: a missing sprite first, then too few values. So a
// case reached here has its sprite (when it needs one) and every value that ValuesNeeded asks for.
void AnimatedAppScript::ProcessSpriteCommand(CastMemberImage* sprite, int code, std::string text)
{
    if (sprite == nullptr && NeedsSprite(code)) {
        DebugVar(1, "Keyframe command %d for a missing sprite skipped", code);
        return;
    }
    const std::vector<std::string> pieces = Split(text);
    if (pieces.size() < ValuesNeeded(code)) {
        DebugVar(1, "Keyframe command %d needs %d values: \"%s\" ignored", code,
                 static_cast<int>(ValuesNeeded(code)), text.c_str());
        return;
    }
    switch (code) {
    case kShowHide:
        ShowOrFade(sprite, pieces);
        break;
    case kAlpha:
        // kAlpha and kPriority read the whole text with atoi rather than the split values, so
        // "128,5" gives 128 because atoi stops at the comma.
        sprite->SetAlpha(std::atoi(text.c_str()));
        break;
    case kPriority:
        sprite->SetPriority(std::atoi(text.c_str()));
        break;
    case kMoveTo:
        sprite->MoveTo(IntAt(pieces, 0, 0), IntAt(pieces, 1, 0),
                       static_cast<unsigned int>(IntAt(pieces, 2, 0)), false, 1.0f);
        break;
    case kScaleTo:
        sprite->ScaleTo(static_cast<float>(DoubleAt(pieces, 0, 1.0)), IntAt(pieces, 1, 0), nullptr);
        break;
    case kRotate: {
        const int degrees = IntAt(pieces, 0, 0);
        const int ms = IntAt(pieces, 1, 0);
        // "0,0" stops the rotation; any other pair rotates by degrees over ms.
        if (degrees == 0 && ms == 0) {
            sprite->StopRotating(false);
        } else {
            sprite->Rotate(static_cast<float>(degrees), ms);
        }
        break;
    }
    case kRotateTo:
        sprite->RotateTo(static_cast<float>(IntAt(pieces, 0, 0)), IntAt(pieces, 1, 0), nullptr);
        break;
    case kLoop:
        sprite->Loop(IntAt(pieces, 0, 0), IntAt(pieces, 1, 0), 0, 0);
        break;
    case kFrames:
        SetFrames(sprite, text);
        break;
    case kMirror:
        // "v" or "h" turns on one axis and leaves the other as it was; only "off" clears both, and
        // any other text does nothing.
        if (text == "v") {
            sprite->MirrorVertical(true);
        } else if (text == "h") {
            sprite->MirrorHorizontal(true);
        } else if (text == "off") {
            sprite->MirrorHorizontal(false);
            sprite->MirrorVertical(false);
        }
        break;
    case kSmoothing:
        // Every text but "off" turns smoothing on, the empty text included.
        sprite->UseSmoothing(text != "off");
        break;
    case kMusic:
        PlayMusic(pieces);
        break;
    case kBackground:
        // Empty text means the description's own background, so without a description there is
        // nothing to fall back to.
        if (text.empty() && _description == nullptr) {
            DebugVar(1, "Background command without a description ignored");
            break;
        }
        SetBackgroundImage(text.empty() ? _description->_background : text);
        break;
    case kSubtitle:
        ShowSubtitle(text);
        break;
    case kZoom:
        _currentCast->ZoomBackground(static_cast<float>(DoubleAt(pieces, 0, 1.0)),
                                     IntAt(pieces, 1, 0), IntAt(pieces, 2, 0));
        break;
    case kSound:
        PlaySound(pieces);
        break;
    default:
        break;
    }
}

// Values are: word, duration in ms (default kDefaultFadeMs), then an optional alpha. "fadein,500"
// sets alpha 0, shows the sprite and fades to 255 over 500 ms. "fadein,500,128" fades from the
// sprite's current state to 128. "fadeout" without a third value first makes the sprite opaque and
// shown, and every fadeout ends at 0. Unknown words are ignored.
void AnimatedAppScript::ShowOrFade(CastMemberImage* sprite, const std::vector<std::string>& pieces)
{
    if (pieces.empty()) {
        return;
    }
    const std::string& word = pieces[0];
    const int ms = IntAt(pieces, 1, kDefaultFadeMs);
    const bool hasAlpha = pieces.size() >= 3;
    int alpha = IntAt(pieces, 2, 0);
    if (word == "show") {
        sprite->Show();
    } else if (word == "hide") {
        sprite->Hide();
    } else if (word == "fadein") {
        if (!hasAlpha) {
            sprite->SetAlpha(0);
            sprite->Show();
            alpha = 255;
        }
        sprite->FadeIn(alpha, static_cast<unsigned int>(ms), nullptr);
    } else if (word == "fadeout") {
        if (!hasAlpha) {
            sprite->SetAlpha(255);
            sprite->Show();
        }
        sprite->FadeOut(0, static_cast<unsigned int>(ms), nullptr);
    }
}

// A single value picks a frame: -1 clears the sequence, any other stops looping and shows that
// frame. Two or more values become a sequence kept in _sequences, so the array handed to the
// sprite outlives this call. Each frame is clamped to the sheet: with 8 frames, "3,9,-2" gives
// 3,7,0.
void AnimatedAppScript::SetFrames(CastMemberImage* sprite, const std::string& text)
{
    const std::vector<std::string> pieces = Split(text);
    if (pieces.size() < 2) {
        const int frame = IntAt(pieces, 0, 0);
        if (frame == -1) {
            sprite->NewFrameSequence(nullptr, 0);
        } else {
            sprite->StopLooping();
            sprite->SetFrame(frame, 0);
        }
        return;
    }
    const int last = sprite->GetNumFrames() - 1;
    std::vector<int>& frames = _sequences.emplace_back();
    for (const std::string& piece : pieces) {
        int frame = std::atoi(piece.c_str());
        if (frame > last) {
            frame = last;
        }
        // Below the sheet's first frame there is nothing to show.
        if (frame < 0) {
            frame = 0;
        }
        frames.push_back(frame);
    }
    // An existing loop keeps its settings; only an idle sprite starts one at kSequenceSpeed.
    if (!sprite->GetLooping()) {
        sprite->Loop(kSequenceSpeed, -1, 0, 0);
    }
    sprite->NewFrameSequence(frames.data(), static_cast<int>(frames.size()));
}

// "fadeout,ms" fades the playing music. Otherwise the values are file, fade-in ms, loops (default
// -1) and start position. The position is used only when fading in; plain play ignores it.
void AnimatedAppScript::PlayMusic(const std::vector<std::string>& pieces)
{
    if (pieces.empty()) {
        DebugVar(1, "Music command without a file ignored");
        return;
    }
    const int ms = IntAt(pieces, 1, 0);
    if (pieces[0] == "fadeout") {
        Music::FadeOut(ms);
        return;
    }
    const int loops = IntAt(pieces, 2, -1);
    const double position = DoubleAt(pieces, 3, 0.0);
    // The old music is released before the new one loads, so both are never held at once.
    _music.reset();
    _music.reset(Music::LoadMusic(pieces[0]));
    if (ms > 0) {
        Music::FadeIn(_music.get(), ms, loops, position);
    } else {
        Music::Play(_music.get(), loops);
    }
}

// The first subtitle builds the text member from the description; later ones only change its text.
void AnimatedAppScript::ShowSubtitle(const std::string& text)
{
    if (_subtitle != nullptr) {
        _subtitle->SetText(text);
        return;
    }
    if (_description == nullptr) {
        DebugVar(1, "Subtitle command without a description ignored");
        return;
    }
    SpriteRunnerConfigFile& d = *_description;
    _subtitle = new CastMemberText(_currentCast, text, d._subtitleFont.get(), d._subtitleColor,
                                   d._subtitleColor, d._subtitleShadowColor, d._subtitleWidth,
                                   d._subtitlePos.GetX(), d._subtitlePos.GetY(), 0);
    // The member is deleted when it leaves the stage.
    _subtitle->DeleteOnRemovedFromCast(true);
    _subtitle->SetDropShadow(d._subtitleShadow.GetX(), d._subtitleShadow.GetY(),
                             d._subtitleShadowColor, kSubtitleShadowAlpha);
    _subtitle->Justify(d._subtitleJustify);
    _subtitle->Show();
}

// Sounds are cached by file name. A load that fails is cached as null too, so it is not tried
// again and later commands for it play nothing. The second value goes to Play, default 0.
void AnimatedAppScript::PlaySound(const std::vector<std::string>& pieces)
{
    if (pieces.empty()) {
        DebugVar(1, "Sound command without a file ignored");
        return;
    }
    const std::string& file = pieces[0];
    auto it = _sounds.find(file);
    if (it == _sounds.end()) {
        it = _sounds.emplace(file, std::unique_ptr<Sound>(Sound::LoadSound(file, false))).first;
    }
    if (it->second != nullptr) {
        it->second->Play(IntAt(pieces, 1, 0));
    }
}
