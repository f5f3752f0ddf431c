#include "framework/shell/FileNotice.h"

#include "SDL.h"
#include "framework/core/Application.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Debug.h"
#include "framework/core/Framework.h"
#include "framework/core/SizeFit.h"
#include "framework/core/StartFailure.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/dialogs/ControlBackground.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/shell/FileNoticeDescription.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace {

// A word (a path) longer than this is shortened in its middle: at the notice's size a line
// this long is still narrower than the screen.
constexpr std::size_t kLongestWord = 56;
constexpr std::size_t kWordHead = 24;
constexpr const char* kCut = "...";
// Said before the count of a notice that names no line as no font at any size shows the first.
constexpr const char* kFirstTooLong = "The first note is too long to show at any size.";

// Sections of the theme whose fonts are the notice's first choices after its own.
constexpr const char* kThemeFontSections[] = {"dialog", "controllabel"};
constexpr int kDefaultFontSize = 16;

std::string ShortenLongWords(const std::string& line)
{
    std::string out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t space = line.find(' ', at);
        const std::size_t end = space == std::string::npos ? line.size() : space;
        const std::size_t length = end - at;
        if (length > kLongestWord) {
            const std::size_t tail =
                kLongestWord - kWordHead - std::char_traits<char>::length(kCut);
            out += line.substr(at, kWordHead) + kCut + line.substr(end - tail, tail);
        } else {
            out += line.substr(at, length);
        }
        if (space == std::string::npos) {
            break;
        }
        out += ' ';
        at = space + 1;
    }
    return out;
}

// The first named lines, then a line that counts the others: as files that could not be read
// (or saved) when each of them is one, else as notes, since a value or a file that was read but
// cannot be used is no file that could not be read. "@" ends a line of a dialog's text.
std::string NoticeText(const std::vector<std::string>& lines, std::size_t named)
{
    std::string text;
    for (std::size_t i = 0; i < named && i < lines.size(); ++i) {
        text += (text.empty() ? "" : "@") + lines[i];
    }
    if (named >= lines.size()) {
        return text;
    }
    const std::size_t more = lines.size() - named;
    bool unsaved = false;
    bool notes = false;
    for (std::size_t i = named; i < lines.size(); ++i) {
        const bool save = ConfigFile::TellsFailedSave(lines[i]);
        unsaved = unsaved || save;
        notes = notes || (!save && !ConfigFile::TellsUnreadFile(lines[i]));
    }
    // Lines left out are told nowhere else on the screen: the player is sent to the log, where
    // Build wrote every one.
    const std::string log = std::string(" the log ") + Debug::kLogName + ".";
    const std::string what =
        notes ? std::string(more == 1 ? " note" : " notes") + " about the game's files, in" + log
              : std::string(more == 1 ? " file" : " files") + " not " +
                    (unsaved ? "read or saved" : "read") + ", in" + log;
    text += (text.empty() ? "" : "@") + std::string(named == 0 ? "" : "... and ") +
            std::to_string(more) + (named == 0 ? "" : " more") + what;
    return text;
}

bool InsideScreen(int left, int top, int w, int h)
{
    return left >= 0 && top >= 0 && left + w <= AnimationManager::kScreenWidth &&
           top + h <= AnimationManager::kScreenHeight;
}

bool HasPicture(Image* image)
{
    return image != nullptr && image->GetCanvas() != nullptr &&
           image->GetCanvas()->GetSurface() != nullptr;
}

} // namespace

FileNotice::FileNotice(ConfigFile* description, std::string section, DialogMaker make)
    : _description(description), _section(std::move(section)), _make(std::move(make))
{}

bool FileNotice::ShowsWhole(CastMemberDialogResizable* dialog)
{
    if (dialog == nullptr || dialog->MessageCut() || !HasPicture(dialog->GetBackImage()) ||
        !InsideScreen(dialog->GetX(), dialog->GetY(), dialog->GetW(), dialog->GetH())) {
        return false;
    }
    // A frame described by tiles is painted from them, or the dialog is a grey box; tiles
    // larger than half the frame leave corners over each other and no frame.
    ControlBackground* background = dialog->GetBackgroundControl();
    if (background != nullptr) {
        Image* tiles = background->GetTileImage();
        if (!HasPicture(tiles) || 2 * tiles->GetW() > dialog->GetW() ||
            2 * tiles->GetH() > dialog->GetH()) {
            return false;
        }
    }
    for (const auto& item : dialog->GetItems()) {
        if (item->GetType() == DialogItem::kText && !item->GetText().empty() &&
            !item->TextRendered()) {
            return false;
        }
    }
    DialogItem* ok = dialog->GetItemByID(kOkItem);
    return ok != nullptr && HasPicture(ok->GetImage()) &&
           InsideScreen(dialog->GetX() + ok->GetX(), dialog->GetY() + ok->GetY(),
                        ok->GetFrameWidth(), ok->GetFrameHeight());
}

CastMemberDialogResizable* FileNotice::Build(const std::vector<std::string>& lines)
{
    _builds = 0;
    // Every line in full, those the notice will only count too.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        _description->DebugVar(-1, "File notice, line %zu of %zu: %s", i + 1, lines.size(),
                               lines[i].c_str());
    }
    std::vector<std::string> shortened;
    shortened.reserve(lines.size());
    for (const std::string& line : lines) {
        shortened.push_back(ShortenLongWords(line));
    }
    // Told when pictures may have taken all the room surfaces have: what the notice makes (its
    // canvas, frame, lines, its pictures) may take the room kept for it.
    SurfaceBudget::RoomScope room(FileNoticeDescription::kReservedRoomBytes);
    if (CastMemberDialogResizable* dialog = ChooseFont(shortened)) {
        return Shown(dialog);
    }
    const char* detail = "no font of the game can make the text of the notice of files that could "
                         "not be read or saved; the program ends";
    Application::Quit(StartFailure::Fail(StartFailure::kNoFont, detail, _description));
    return nullptr;
}

CastMemberDialogResizable* FileNotice::ChooseFont(const std::vector<std::string>& lines)
{
    CountOnly countOnly;
    // Its own font first, which the dialog holds to a size that fits the screen.
    if (CastMemberDialogResizable* dialog = FitLines(nullptr, lines, 1, countOnly)) {
        return Chosen(dialog, nullptr, 1);
    }
    const std::string section = FileNoticeLook::TextFontSection(*_description, _section);
    const FontChoice own = ReadFont(*_description, section);
    std::vector<std::string> told = lines;
    std::size_t least = 1;
    if (countOnly.dialog != nullptr) {
        // Its own font makes the text, too large to name a file: the cause is named first. A
        // first line whose start alone shows is too long; else the size, as written, is too
        // large.
        const std::string written =
            DialogFontSize::Read(*_description, section, "fontsize", kDefaultFontSize).written;
        const int size = Font::HeldSize(own.size);
        const std::string held = size == own.size ? "" : " (held to " + std::to_string(size) + ")";
        told.insert(told.begin(),
                    StartShows(lines)
                        ? std::string("The first note is too long to show at the notice's size; "
                                      "the notice is shown smaller.")
                        : "The notice's font " + own.file + " at size " + written + held +
                              " is too large to name the files; a smaller one is used.");
        least = 2;
    }
    if (countOnly.dialog != nullptr) {
        // The same font at the largest smaller size that names a file; each found is larger
        // than the one before.
        std::unique_ptr<CastMemberDialogResizable> found;
        FontChoice smaller = own;
        const int held = Font::HeldSize(own.size);
        const int size = SizeFit::Largest(held - 1, Font::kLeastSize - 1, [&](int tried) {
            smaller.size = tried;
            CastMemberDialogResizable* dialog = FitLines(&smaller, told, least, countOnly);
            if (dialog != nullptr) {
                found.reset(dialog);
            }
            return dialog != nullptr;
        });
        if (found != nullptr) {
            smaller.size = size;
            return Chosen(found.release(), &smaller, least);
        }
    }
    for (const FontChoice& font : OtherFonts(own)) {
        if (CastMemberDialogResizable* dialog = FitLines(&font, told, least, countOnly)) {
            return Chosen(dialog, &font, least);
        }
    }
    if (countOnly.dialog != nullptr) {
        return CountedOnly(countOnly, lines);
    }
    return nullptr;
}

CastMemberDialogResizable* FileNotice::CountedOnly(CountOnly& countOnly,
                                                   const std::vector<std::string>& lines)
{
    // No font at any size names the first line: a count alone would leave the player asking
    // why no file is named, so the notice says it first, in the look and font the count showed.
    FileNoticeLook look(_description, _section, countOnly.font ? &*countOnly.font : nullptr,
                        countOnly.plain);
    std::unique_ptr<CastMemberDialogResizable> said(
        BuildText(look, std::string(kFirstTooLong) + "@" + NoticeText(lines, 0)));
    _plain = countOnly.plain;
    if (ShowsWhole(said.get())) {
        _description->DebugVar(-1, "File notice: no font at any size shows its first line; "
                                   "it only counts the lines");
        return said.release();
    }
    _text = countOnly.text;
    return countOnly.dialog.release();
}

bool FileNotice::StartShows(const std::vector<std::string>& lines)
{
    if (lines.empty() || lines.front().size() <= kLongestWord) {
        return false;
    }
    // Tried as the notice would be built, leaving what the last notice built kept as it was.
    const bool plain = _plain;
    const std::string text = _text;
    CountOnly none;
    const std::unique_ptr<CastMemberDialogResizable> shown(
        FitLines(nullptr, {lines.front().substr(0, kLongestWord)}, 1, none));
    _plain = plain;
    _text = text;
    return shown != nullptr;
}

CastMemberDialogResizable* FileNotice::FitLines(const FontChoice* font,
                                                const std::vector<std::string>& lines,
                                                std::size_t least, CountOnly& countOnly)
{
    // Its own pictures, then the plain look.
    for (bool plain : {false, true}) {
        FileNoticeLook look(_description, _section, font, plain);
        std::size_t named = 0;
        CastMemberDialogResizable* dialog = Fit(look, lines, named);
        if (dialog == nullptr) {
            continue;
        }
        if (named < least && !lines.empty()) {
            // A notice that names no file, only their count, is kept for when no font names
            // one: the first such; a later one goes.
            if (countOnly.dialog == nullptr) {
                countOnly.dialog.reset(dialog);
                countOnly.text = _text;
                countOnly.font.reset();
                if (font != nullptr) {
                    countOnly.font = *font;
                }
                countOnly.plain = plain;
            } else {
                delete dialog;
            }
            continue;
        }
        _plain = plain;
        return dialog;
    }
    return nullptr;
}

CastMemberDialogResizable* FileNotice::Chosen(CastMemberDialogResizable* dialog,
                                              const FontChoice* font, std::size_t least)
{
    if (font != nullptr) {
        _description->DebugVar(-1, "File notice: its font cannot %s; shown in %s at size %d%s",
                               least > 1 ? "name a file" : "make its text", font->file.c_str(),
                               font->size, _plain ? ", with a plain frame" : "");
    } else if (_plain) {
        _description->DebugVar(-1, "File notice: its pictures do not show it whole "
                                   "inside the screen; drawn with a plain frame");
    }
    return dialog;
}

CastMemberDialogResizable* FileNotice::Shown(CastMemberDialogResizable* dialog)
{
    // The log holds what the player was told, line by line as the dialog wrapped it.
    const std::string& text = dialog->GetMessage();
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("@\n", at), text.size());
        _description->DebugVar(-1, "File notice says: %s", text.substr(at, end - at).c_str());
        at = end + 1;
    }
    return dialog;
}

CastMemberDialogResizable* FileNotice::BuildNamed(FileNoticeLook& look,
                                                  const std::vector<std::string>& lines,
                                                  std::size_t named)
{
    return BuildText(look, NoticeText(lines, named));
}

CastMemberDialogResizable* FileNotice::BuildText(FileNoticeLook& look, const std::string& text)
{
    ++_builds;
    _text = text;
    look.Write(_section, "text", _text);
    CastMemberDialogResizable* dialog = _make();
    dialog->UseReservedRoom(FileNoticeDescription::kReservedRoomBytes);
    dialog->Init(&look, _section);
    return dialog;
}

CastMemberDialogResizable*
FileNotice::Fit(FileNoticeLook& look, const std::vector<std::string>& lines, std::size_t& named)
{
    // Every line, as most notices name one or two files.
    named = lines.size();
    CastMemberDialogResizable* dialog = BuildNamed(look, lines, lines.size());
    if (ShowsWhole(dialog)) {
        return dialog;
    }
    delete dialog;
    if (lines.empty()) {
        return nullptr;
    }
    // Their count alone, else nothing shows.
    std::unique_ptr<CastMemberDialogResizable> shown(BuildNamed(look, lines, 0));
    if (!ShowsWhole(shown.get())) {
        return nullptr;
    }
    // A notice with more lines is never smaller: the most lines that show whole. Each notice
    // that shows names more than the one kept before it.
    named = static_cast<std::size_t>(
        SizeFit::Largest(static_cast<int>(lines.size()) - 1, 0, [&](int count) {
            std::unique_ptr<CastMemberDialogResizable> built(
                BuildNamed(look, lines, static_cast<std::size_t>(count)));
            const bool shows = ShowsWhole(built.get());
            if (shows) {
                shown = std::move(built);
            }
            return shows;
        }));
    _text = NoticeText(lines, named);
    return shown.release();
}

FileNotice::FontChoice FileNotice::ReadFont(ConfigFile& file, const std::string& section)
{
    return FontChoice{file.Value(section, "font", "", true),
                      ConfigFile::AsInt(file.Value(section, "fontsize", kDefaultFontSize, true)),
                      ConfigFile::AsInt(file.Value(section, "fontstyle", 0.0, true))};
}

std::vector<FileNotice::FontChoice> FileNotice::OtherFonts(const FontChoice& ownFont) const
{
    std::vector<FontChoice> fonts;
    std::set<std::tuple<std::string, int, int>> seen;
    const auto add = [&](const FontChoice& font) {
        if (ConfigFile::NamesFile(font.file) && font.size > 0 &&
            seen.insert({font.file, font.size, font.style}).second) {
            fonts.push_back(font);
        }
    };
    // The notice's own, which failed, is not tried again.
    seen.insert({ownFont.file, ownFont.size, ownFont.style});
    Framework* app = Framework::GetApp();
    ConfigFile* theme = app != nullptr ? app->GetThemeConfig() : nullptr;
    if (theme != nullptr) {
        for (const char* section : kThemeFontSections) {
            add(ReadFont(*theme, section));
        }
    }
    for (ConfigFile* file : {_description, theme}) {
        if (file == nullptr) {
            continue;
        }
        std::set<std::string> sections;
        for (const std::string& section : file->GetSectionsThatStartWith("")) {
            sections.insert(section);
        }
        for (const std::string& section : sections) {
            const std::vector<std::string> keys = file->GetKeysInSection(section);
            if (std::find(keys.begin(), keys.end(), "font") != keys.end()) {
                add(ReadFont(*file, section));
            }
        }
    }
    if (app != nullptr) {
        add(FontChoice{app->GetDefaultFontName(), app->GetDefaultDialogSize(), 0});
    }
    return fonts;
}
