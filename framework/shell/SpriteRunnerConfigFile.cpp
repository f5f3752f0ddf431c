/*
 * Reads a sprite runner description when constructed. It takes the main section's background,
 * length, frame time, offset and colour, and the subtitle's place, colours and font. It also reads
 * up to kMaxAnimations animation records from keys named anim, index, then field. Each value is
 * read once into a field through ReadInt and ReadText, which pass the default given to Value.
 */
#include "framework/shell/SpriteRunnerConfigFile.h"

#include "framework/media/Font.h"
#include "framework/shell/DescriptionValues.h"

#include <cstdio>

namespace {

const Color kBlack(0, 0, 0, 255);

std::string AnimKey(int index, const char* suffix)
{
    // Makes keys such as anim3img or anim12frames from the index and field suffix.
    char key[64];
    std::snprintf(key, sizeof key, "anim%d%s", index, suffix);
    return key;
}

} // namespace

SpriteRunnerConfigFile::SpriteRunnerConfigFile(const std::string& file)
    : ConfigFile(file, nullptr, false, false, false)
{
    SetClassLabel("SpriteRunnerConfigFile");

    _background = ReadText("main", "background", "0");
    // The frame count is (1000 / framemillis) x seconds: bounded, it can not overflow.
    _seconds = DescriptionValues::Count(*this, "main", "seconds", 60, kMostSeconds);
    _frameMillis = ReadInt("main", "framemillis", 500);
    _bgOffset = ReadInt("main", "bgoffset", 0);
    _bgColor = ValueAsColor("main", "bgcolor", kBlack);

    _subtitlePos = ValueAsPoint("subtitle", "pos", Point(0, 0));
    _subtitleShadow = ValueAsPoint("subtitle", "shadow", Point(0, 0));
    _subtitleColor = ValueAsColor("subtitle", "col", kBlack);
    _subtitleShadowColor = ValueAsColor("subtitle", "shadowcol", kBlack);
    _subtitleJustify = ReadInt("subtitle", "justify", 0);
    _subtitleWidth = ReadInt("subtitle", "width", 0);
    _subtitleFontFile = ReadText("subtitle", "font", "0");
    _subtitleFontStyle = ReadInt("subtitle", "fontstyle", 0);
    _subtitleFontSize = ReadInt("subtitle", "fontsize", 0);
    // A size of 0, the default, makes no subtitle font, and _subtitleFont stays null.
    if (_subtitleFontSize != 0) {
        _subtitleFont =
            std::make_unique<Font>(_subtitleFontFile, _subtitleFontSize, _subtitleFontStyle);
    }

    // num defaults to 0 and is bounded by kMaxAnimations.
    _num = DescriptionValues::Count(*this, "animations", "num", 0, kMaxAnimations);
    // A record whose image key is absent keeps its place, so that the sprites after it keep
    // their numbers; after the last one that names a picture such records would only be sprites
    // that show nothing, and are left out.
    size_t named = 0;
    for (int i = 0; i < _num; ++i) {
        // An absent img key still gives a record, since ReadText falls back to "0". The key is
        // looked up directly so that only records whose key is written move the trim point.
        const bool hasImageKey = _values.count("animations/" + AnimKey(i, "img")) != 0;
        // A record whose image is written empty comes back null and takes no place in _anims.
        if (auto record = ReadAnim(i)) {
            _anims.push_back(std::move(record));
            if (hasImageKey) {
                named = _anims.size();
            }
        }
    }
    // Example: with num 5 and anim3img and anim4img absent, all five records are read, named stops
    // at 3 and the last two are cut.
    _anims.resize(named);
}

SpriteRunnerConfigFile::~SpriteRunnerConfigFile()
{
    // Records first, then the font; the base then writes the file back when keys were deleted.
    _anims.clear();
    _subtitleFont.reset();
}

int SpriteRunnerConfigFile::ReadInt(const std::string& section, const std::string& key,
                                    double defaultValue)
{
    return AsInt(Value(section, key, defaultValue, true));
}

std::string SpriteRunnerConfigFile::ReadText(const std::string& section, const std::string& key,
                                             const std::string& defaultValue)
{
    return Value(section, key, defaultValue, true);
}

std::unique_ptr<AnimData> SpriteRunnerConfigFile::ReadAnim(int index)
{
    auto record = std::make_unique<AnimData>();
    // The default "0" keeps a record whose image key is missing; only a written empty value
    // returns null.
    record->_image = ReadText("animations", AnimKey(index, "img"), "0");
    if (record->_image.empty()) {
        return nullptr;
    }
    record->_frames = ReadInt("animations", AnimKey(index, "frames"), 1);
    record->_pos = ValueAsPoint("animations", AnimKey(index, "pos"), Point(0, 0));
    record->_shadow = ValueAsPoint("animations", AnimKey(index, "shadow"), Point(0, 0));
    record->_pri = ReadInt("animations", AnimKey(index, "pri"), 5);
    record->_loops = ReadInt("animations", AnimKey(index, "loops"), 0);
    record->_speed = ReadInt("animations", AnimKey(index, "speed"), 0);
    record->_beginDelay =
        DescriptionValues::Millis(*this, "animations", AnimKey(index, "begindelay"), 0);
    record->_loopDelay =
        DescriptionValues::Millis(*this, "animations", AnimKey(index, "loopdelay"), 0);
    record->_transparency = ReadInt("animations", AnimKey(index, "transparency"), 1);
    record->_alpha = ReadInt("animations", AnimKey(index, "alpha"), 255);
    // visible and smooth are on unless written as 0, and any nonzero number counts as on.
    record->_visible =
        static_cast<double>(Value("animations", AnimKey(index, "visible"), 1.0, true)) != 0.0;
    record->_smooth =
        static_cast<double>(Value("animations", AnimKey(index, "smooth"), 1.0, true)) != 0.0;
    // scale defaults to 1 and rotation to 0; both are read as double and narrowed to float.
    record->_scale = static_cast<float>(
        static_cast<double>(Value("animations", AnimKey(index, "scale"), 1.0, true)));
    record->_rotation = static_cast<float>(
        static_cast<double>(Value("animations", AnimKey(index, "rotation"), 0.0, true)));
    record->_rotMillis = ReadInt("animations", AnimKey(index, "rotmillis"), 0);
    record->_sequence = ReadText("animations", AnimKey(index, "sequence"), "");
    record->_mirror = ReadText("animations", AnimKey(index, "mirror"), "");
    return record;
}
