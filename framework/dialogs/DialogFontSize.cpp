#include "framework/dialogs/DialogFontSize.h"

#include "framework/core/ConfigFile.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/Font.h"

#include <algorithm>
#include <string>
#include <vector>

DialogFontSize::Asked DialogFontSize::Read(ConfigFile& file, const std::string& section,
                                           const std::string& key, int fallback)
{
    Asked asked;
    asked.holder = DialogParts::Holder(file, section, key);
    asked.section = section;
    asked.key = key;
    asked.written =
        static_cast<std::string>(file.Value(section, key, std::to_string(fallback), true));
    asked.size = ConfigFile::AsInt(asked.written);
    return asked;
}

int DialogFontSize::Held(int size)
{
    return std::clamp(size, kLeast, Font::kMostSize);
}

DialogFontSize::Named DialogFontSize::ReadFont(ConfigFile& file, const std::string& section,
                                               const std::string& fileKey,
                                               const std::string& sizeKey,
                                               const std::string& styleKey, int fallback)
{
    Named named;
    named.asked = Read(file, section, sizeKey, fallback);
    named.file = static_cast<std::string>(file.Value(section, fileKey, "", true));
    named.style = ConfigFile::AsInt(file.Value(section, styleKey, 0.0, true));
    return named;
}

Font* DialogFontSize::Open(ConfigFile& file, const std::string& section, const std::string& fileKey,
                           const std::string& sizeKey, const std::string& styleKey, Named* named)
{
    const Named font = ReadFont(file, section, fileKey, sizeKey, styleKey, kUnwrittenSize);
    if (named != nullptr) {
        *named = font;
    }
    const int held = Held(font.asked.size);
    if (held == font.asked.size) {
        return file.NewFont(section, fileKey, sizeKey, styleKey);
    }
    if (!ConfigFile::NamesFile(font.file)) {
        return nullptr;
    }
    Tell(file, font.asked, held);
    return new Font(font.file, held, font.style);
}

void DialogFontSize::Tell(ConfigFile& by, const Asked& asked, int used)
{
    if (used == asked.size) {
        return;
    }
    const std::string& holder = asked.holder;
    const std::string what = holder + ": the font size " + asked.written + " ([" + asked.section +
                             "] " + asked.key + ")";
    const std::string text =
        asked.size < used
            ? what + " is too small to read; dialogs show it at " + std::to_string(used) + "."
            : what + " is too large for the dialogs to fit the screen; they show it at " +
                  std::to_string(used) + " or smaller.";
    by.DebugVar(-1, "%s", text.c_str());
    // Keyed by the value, so that another note of the same file does not hide it.
    ConfigFile::NoteUnusable(holder + " [" + asked.section + "] " + asked.key, text);
}
