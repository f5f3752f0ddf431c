#include "framework/dialogs/DialogFontSize.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/media/Font.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The section and key of every description whose font its texts fall back to.
constexpr const char* kDialogSection = "dialog";
constexpr const char* kFontKey = "font";

} // namespace

DialogFontSize::Asked DialogFontSize::Read(ConfigFile& file, const std::string& section,
                                           const std::string& key, int fallback)
{
    Asked asked;
    // Alongside the value, Read keeps where it came from: the naming for messages, the section and
    // key for reopening, and the text as written so Tell can quote it.
    asked.naming = file.KeyName(section, key);
    asked.section = section;
    asked.key = key;
    // The fallback is passed as text, so an unwritten size reads back as fallback and is written
    // the same way.
    asked.written =
        static_cast<std::string>(file.Value(section, key, std::to_string(fallback), true));
    // Example: "14" gives 14; no key with fallback kUnwrittenSize gives "16" and 16.
    asked.size = ConfigFile::AsInt(asked.written);
    return asked;
}

DialogFontSize::Named DialogFontSize::ReadFont(ConfigFile& file, const std::string& section,
                                               const std::string& fileKey,
                                               const std::string& sizeKey,
                                               const std::string& styleKey, int fallback)
{
    Named named;
    named.asked = Read(file, section, sizeKey, fallback);
    // The keys are kept as well as the values, so Make can reopen the same font through the
    // description's NewFont.
    named.file = static_cast<std::string>(file.Value(section, fileKey, "", true));
    named.style = ConfigFile::AsInt(file.Value(section, styleKey, 0.0, true));
    named.fileKey = fileKey;
    named.styleKey = styleKey;
    named.naming = file.KeyName(section, fileKey);
    return named;
}

Font* DialogFontSize::Make(const Named& named, int size)
{
    // The key naming the file is held while the Font is made, so that a file not found is named
    // with its key even once the description is gone.
    const ConfigFile::NamingKey naming(named.naming);
    return new Font(named.file, size, named.style);
}

Font* DialogFontSize::Make(ConfigFile& file, Named& named, int size, bool fallBack)
{
    if (!ConfigFile::NamesFile(named.file)) {
        return nullptr;
    }
    // Only at the asked size is the description's NewFont used, letting a description that keeps
    // fonts share them; any other size is made directly.
    std::unique_ptr<Font> font(
        size == named.asked.size
            ? file.NewFont(named.asked.section, named.fileKey, named.asked.key, named.styleKey)
            : Make(named, size));
    // A font that would draw the texts as boxes cannot be used either.
    const auto usable = [](Font* made) {
        return made != nullptr && made->KeepIfItDraws(Font::kGameLetters);
    };
    // With fallBack off, the first font is returned even when it cannot be used.
    if (usable(font.get()) || !fallBack) {
        return font.release();
    }
    // The dialog's own font, then the game's: the file that failed is not tried again.
    std::vector<Named> instead;
    // Each candidate copies the asked size, style and keys; only the file and its naming change.
    Named dialogFont = named;
    dialogFont.file = static_cast<std::string>(file.Value(kDialogSection, kFontKey, "", true));
    dialogFont.naming = file.KeyName(kDialogSection, kFontKey);
    instead.push_back(dialogFont);
    if (Framework* app = Framework::GetApp()) {
        Named gameFont = named;
        gameFont.file = app->GetDefaultFontName();
        // The game's default font is named by no key, so its naming is empty.
        gameFont.naming.clear();
        instead.push_back(gameFont);
    }
    for (const Named& other : instead) {
        // A candidate naming no file, or the file that just failed, is skipped. Example: when the
        // section and the dialog section name the same file, only the game's default font is
        // tried.
        if (!ConfigFile::NamesFile(other.file) || other.file == named.file) {
            continue;
        }
        std::unique_ptr<Font> made(Make(other, size));
        if (usable(made.get())) {
            // Its file was named to the player by the font that failed.
            file.DebugVar(-1, "Font %s (%s) cannot be used; its texts are made in %s",
                          named.file.c_str(), named.naming.c_str(), other.file.c_str());
            named.file = other.file;
            named.naming = other.naming;
            return made.release();
        }
    }
    // With no candidate usable, the first font is returned as it was made.
    return font.release();
}

Font* DialogFontSize::Open(ConfigFile& file, const std::string& section, const std::string& fileKey,
                           const std::string& sizeKey, const std::string& styleKey, Named* named,
                           bool fallBack)
{
    // kUnwrittenSize matches what ConfigFile::NewFont reads for an unwritten size, so Make,
    // comparing held with asked.size, goes through NewFont exactly when no holding changed the
    // size.
    Named font = ReadFont(file, section, fileKey, sizeKey, styleKey, kUnwrittenSize);
    Font* made = nullptr;
    if (ConfigFile::NamesFile(font.file)) {
        const int held = Font::HeldSize(font.asked.size);
        // Tell returns at once when the held size equals the asked one.
        Tell(file, font.asked, held);
        made = Make(file, font, held, fallBack);
    }
    // Copied after Make, so named receives the file actually used.
    if (named != nullptr) {
        *named = font;
    }
    return made;
}

void DialogFontSize::Tell(ConfigFile& by, const Asked& asked, int used)
{
    if (used == asked.size) {
        return;
    }
    const std::string what = asked.naming + ": the font size " + asked.written;
    // Example: asked "6" and shown at 8 gives the naming, then "the font size 6 is too small to
    // read; dialogs show it at 8."; an asked size above the one used gives the too-large message
    // instead.
    const std::string text =
        asked.size < used
            ? what + " is too small to read; dialogs show it at " + std::to_string(used) + "."
            : what + " is too large for the dialogs to fit the screen; they show it at " +
                  std::to_string(used) + " or smaller.";
    by.DebugVar(-1, "%s", text.c_str());
    // Keyed by the file, section and key, apart from other notes of the same file, which would
    // hide it.
    ConfigFile::NoteUnusable(asked.naming, text);
}
