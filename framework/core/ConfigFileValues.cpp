// ConfigFile: queries and changes of the entries in memory.
#include "framework/core/ConfigFile.h"
#include "framework/core/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <locale>
#include <sstream>

// Leading white space, an optional sign, the digits up to the first other byte; no digits give 0.
int ConfigFile::ParseInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Once n passes INT_MAX + 1, further digits are still skipped but no longer added, so n
        // stays far inside int64 for any length of input. Keeping INT_MAX + 1 in range lets
        // "-2147483648" come out as INT_MIN exactly.
        if (n <= static_cast<int64_t>(INT_MAX) + 1) {
            n = n * 10 + (text[i] - '0');
        }
        ++i;
    }
    if (negative) {
        n = -n;
    }
    // Clamping examples: "99999999999" gives INT_MAX, "-99999999999" gives INT_MIN, "12abc" gives
    // 12, and "abc" gives 0.
    if (n > INT_MAX) {
        return INT_MAX;
    }
    if (n < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(n);
}

int ConfigFile::AsInt(const MultiType& value)
{
    // The value is taken through its double conversion. NaN gives 0, and anything beyond int's
    // range clamps, since casting such a double to int is undefined.
    const double n = value;
    if (std::isnan(n)) {
        return 0;
    }
    if (n >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (n <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(n);
}

bool ConfigFile::NamesFile(const std::string& text)
{
    // The picture loader trims a name, so " 0 " would otherwise open "0".
    const std::string name = StringUtils::Trim(text);
    // A blank name or "0" names no file; "0" is also the default FileValue passes for a missing
    // key.
    return !name.empty() && name != "0";
}

std::string ConfigFile::FileValue(const std::string& section, const std::string& key)
{
    // With useDefault, a key missing from every file in the chain comes back as "0" before
    // FileToOpen sees it.
    return FileToOpen(Value(section, key, "0", true));
}

int ConfigFile::BoundedValue(const std::string& section, const std::string& key,
                             double defaultValue, int least, int most, RangeNote note,
                             const char* unit, Debug* teller)
{
    // Reads through the parent chain with the default. For example, with least 0 and most 10, a
    // stored "12" gives 10 plus a log line, while "7" gives 7 silently.
    const int value = AsInt(Value(section, key, defaultValue, true));
    const int bounded = value < least ? least : (value > most ? most : value);
    if (bounded == value) {
        return value;
    }
    // Without a teller, the message is logged by this file itself as its Debug.
    Debug& by = teller != nullptr ? *teller : *this;
    // kShort names section, key and unit; the other form names the file and the whole range.
    if (note == RangeNote::kShort) {
        by.DebugVar(-1, "%s %s=%d%s out of range, using %d", section.c_str(), key.c_str(), value,
                    unit != nullptr ? unit : "", bounded);
    } else {
        by.DebugVar(-1, "%s: [%s] %s=%d out of range %d to %d, %d used", _fileName.c_str(),
                    section.c_str(), key.c_str(), value, least, most, bounded);
    }
    return bounded;
}

namespace {

// "%f" whatever the user's locale: files always use a decimal point.
std::string Fixed(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed, std::ios::floatfield);
    // Six places after the point, as "%f" gives: 2 becomes "2.000000".
    out.precision(6);
    out << value;
    return out.str();
}

std::string Combined(const std::string& section, const std::string& key)
{
    // Entries are keyed "section/key", so "Video" and "Width" give "Video/Width". The prefix scans
    // in GetKeysInSection, GetSectionsThatStartWith and DeleteSection depend on this form.
    std::string combined;
    combined.reserve(section.size() + key.size() + 1);
    combined += section;
    combined += '/';
    combined += key;
    return combined;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares only what it has and so never matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void ConfigFile::ReportMiss(const std::string& section, const std::string& key, const char* what)
{
    // Each miss counts as an error, even when the lookup then succeeds in a parent or falls back
    // to a default.
    ++_numErrors;
    // Names go in as arguments, so a "%" in them is written as it stands.
    DebugVar(1, "INFO: %s %s/%s%s", _classLabel.c_str(), section.c_str(), key.c_str(), what);
}

std::string ConfigFile::FileHolding(const std::string& section, const std::string& key) const
{
    const std::string combined = Combined(section, key);
    // Walks this file, then its parents in order; the first that holds the combined key gives the
    // origin, otherwise this file's own name is used.
    for (const ConfigFile* file = this; file != nullptr; file = file->_parent) {
        if (file->_values.count(combined) != 0) {
            return file->NameOfOrigin();
        }
    }
    return NameOfOrigin();
}

std::string ConfigFile::KeyName(const std::string& section, const std::string& key) const
{
    const std::string holder = FileHolding(section, key);
    // For example, holder "a.ini" gives "a.ini [Colors] Text", while an empty holder leaves just
    // "[Colors] Text".
    return (holder.empty() ? "" : holder + " ") + "[" + section + "] " + key;
}

const MultiType* ConfigFile::Find(const std::string& section, const std::string& key)
{
    // Looks only in this file. Callers that climb the chain call Find again in each parent, so one
    // missing key is reported once per file in the chain.
    const auto it = _values.find(Combined(section, key));
    if (it != _values.end()) {
        return &it->second;
    }
    ReportMiss(section, key, " does not exist");
    return nullptr;
}

MultiType ConfigFile::GetValue(const std::string& section, const std::string& key)
{
    if (const MultiType* found = Find(section, key)) {
        return *found;
    }
    // Without a default, a miss throws, and parents are not consulted.
    throw kDoesNotExist;
}

MultiType ConfigFile::Value(const std::string& section, const std::string& key,
                            std::string defaultValue, bool useDefault)
{
    if (!useDefault) {
        return GetValue(section, key);
    }
    if (const MultiType* found = Find(section, key)) {
        return *found;
    }
    // A miss goes up the chain with the default passed along; only the root file returns it.
    if (_parent != nullptr) {
        return _parent->Value(section, key, defaultValue, true);
    }
    return MultiType(defaultValue);
}

MultiType ConfigFile::Value(const std::string& section, const std::string& key, double defaultValue,
                            bool useDefault)
{
    if (!useDefault) {
        return GetValue(section, key);
    }
    if (const MultiType* found = Find(section, key)) {
        return *found;
    }
    // Formatted only on a miss: a hit never needs the default's text.
    const std::string text = Fixed(defaultValue);
    // The parent receives the text form, so a default of 1.5 reaches the root as "1.500000".
    if (_parent != nullptr) {
        return _parent->Value(section, key, text, true);
    }
    return MultiType(text);
}

Point ConfigFile::ValueAsPoint(const std::string& section, const std::string& key,
                               Point defaultValue)
{
    if (const MultiType* found = Find(section, key)) {
        const std::string text = *found;
        const size_t comma = text.find(',');
        // Exactly one comma is required: "3,4" gives (3,4), while "3" or "3,4,5" is reported and
        // the parent chain is tried.
        if (comma != std::string::npos && text.find(',', comma + 1) == std::string::npos) {
            const std::string_view view(text);
            // ParseInt on the whole text stops at the comma, so the first call reads only x.
            return Point(ParseInt(view), ParseInt(view.substr(comma + 1)));
        }
        ReportMiss(section, key, " does not represent a Point");
    }
    // A missing key and a malformed one both fall through to the parent, then to the default.
    if (_parent != nullptr) {
        return _parent->ValueAsPoint(section, key, defaultValue);
    }
    return defaultValue;
}

Dimension ConfigFile::ValueAsDimension(const std::string& section, const std::string& key,
                                       Dimension /*defaultValue*/)
{
    // Callers have always received 0 x 0 for a missing size, never their default.
    const Point p = ValueAsPoint(section, key, Point(0, 0));
    // Width and height are the point's x and y.
    return Dimension(p.GetX(), p.GetY());
}

Color ConfigFile::ValueAsColor(const std::string& section, const std::string& key,
                               Color defaultValue)
{
    // The default also serves as the colour used for an unusable entry.
    return ValueAsColor(section, key, defaultValue, defaultValue);
}

Color ConfigFile::ValueAsColor(const std::string& section, const std::string& key,
                               Color defaultValue, Color unusableValue)
{
    // Starts clear for this query; the recursion sets it when any file on the way holds an
    // unusable entry.
    bool unusable = false;
    return ColourAlongParents(section, key, defaultValue, unusableValue, unusable);
}

Color ConfigFile::ColourAlongParents(const std::string& section, const std::string& key,
                                     const Color& defaultValue, const Color& unusableValue,
                                     bool& unusable)
{
    const MultiType* found = Find(section, key);
    std::string text;
    const char* fault = nullptr;
    if (found != nullptr) {
        text = static_cast<std::string>(*found);
        int rgb[3] = {0, 0, 0};
        if (!ParseColour(text, rgb)) {
            ReportMiss(section, key, " does not represent a Color");
            fault = "is not three numbers (red,green,blue)";
        } else if (std::all_of(std::begin(rgb), std::end(rgb),
                               [](int v) { return v >= 0 && v <= 255; })) {
            return Color(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                         static_cast<unsigned char>(rgb[2]), 255);
        } else {
            // Taken modulo 256, 300 would read as a dark 44 and a text would stand unseen on
            // its frame: a number past a byte is as wrong as one that does not parse.
            fault = "has a number outside 0 to 255";
        }
        // Marked before the parent is asked, so that if no parent supplies a valid colour the root
        // returns unusableValue rather than defaultValue. For example, a child holding "300,0,0"
        // with no parent holding the key yields unusableValue, and the entry is reported.
        unusable = true;
    }
    // A valid colour in any parent wins over this file's bad one; the root ends the chain with one
    // of the two defaults.
    const Color used = _parent != nullptr ? _parent->ColourAlongParents(section, key, defaultValue,
                                                                        unusableValue, unusable)
                                          : (unusable ? unusableValue : defaultValue);
    // Reported only after the parent has answered, so the message can give the colour actually
    // used.
    if (fault != nullptr) {
        // Read as black, a misspelt colour would leave its text unseen on a dark frame, and the
        // theme's maker would not know why.
        const std::string where = KeyName(section, key);
        const std::string told = where + ": the colour " + text + " " + fault + "; " +
                                 std::to_string(used.GetR()) + "," + std::to_string(used.GetG()) +
                                 "," + std::to_string(used.GetB()) + " is used in its place.";
        DebugVar(-1, "%s", told.c_str());
        NoteUnusable(where + "=" + text, told);
    }
    return used;
}

bool ConfigFile::ParseColour(std::string_view text, int (&rgb)[3])
{
    // Red, green and blue between commas; a further comma ends blue. Each an integer, blanks
    // around it allowed.
    std::size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        const std::size_t comma = text.find(',', start);
        // Red and green each need a comma after them, so "1,2" fails on green; blue may end the
        // text.
        if (comma == std::string_view::npos && part < 2) {
            return false;
        }
        const std::string_view piece = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::size_t i = 0;
        const auto skipBlanks = [&] {
            while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])) != 0) {
                ++i;
            }
        };
        skipBlanks();
        // A sign is accepted, so "-5" parses here and is then rejected by the range check in
        // ColourAlongParents rather than as not a number.
        if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
            ++i;
        }
        const std::size_t digits = i;
        while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') {
            ++i;
        }
        // No digits, as in the empty middle piece of "1,,3", fails.
        if (i == digits) {
            return false;
        }
        skipBlanks();
        // Anything left after the number and its trailing blanks, as in "12 3" or "1.5", fails.
        if (i != piece.size()) {
            return false;
        }
        // The piece is already checked, so ParseInt only drops the blanks and sign. A huge number
        // clamps to INT_MAX and then fails the range check.
        rgb[part] = ParseInt(piece);
        start = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    return true;
}

std::vector<std::string> ConfigFile::GetKeysInSection(std::string section)
{
    std::vector<std::string> keys;
    // The section part of a combined key ends at its first "/", so it never holds one.
    if (section.find('/') != std::string::npos) {
        return keys;
    }
    const std::string prefix = section + "/";
    // The map is ordered, so all keys of one section lie together starting at the lower bound of
    // "section/". For example, "Video" yields "Width" from "Video/Width" but nothing from
    // "VideoX/Width", because the prefix includes the slash.
    for (auto it = _values.lower_bound(prefix);
         it != _values.end() && StartsWith(it->first, prefix); ++it) {
        keys.push_back(it->first.substr(prefix.size()));
    }
    return keys;
}

std::vector<std::string> ConfigFile::GetSectionsThatStartWith(std::string prefix)
{
    std::vector<std::string> sections;
    // The prefix is matched against whole combined keys, so a section appears once per key it
    // holds. For example, prefix "Te" over "Team/a", "Team/b" and "Test/x" gives "Team", "Team",
    // "Test".
    for (auto it = _values.lower_bound(prefix);
         it != _values.end() && StartsWith(it->first, prefix); ++it) {
        sections.push_back(it->first.substr(0, it->first.find('/')));
    }
    return sections;
}

const char* ConfigFile::BreaksFile(std::string_view section, std::string_view key,
                                   std::string_view value, bool strict)
{
    // Strict mode also refuses carriage returns; Store always asks for strict.
    const char* breaks = strict ? "\r\n" : "\n";
    if (section.find_first_of(breaks) != std::string_view::npos ||
        key.find_first_of(breaks) != std::string_view::npos ||
        value.find_first_of(breaks) != std::string_view::npos) {
        return "line break";
    }
    if (section.find(']') != std::string_view::npos) {
        return "\"]\" in the section";
    }
    if (key.find('=') != std::string_view::npos) {
        return "\"=\" in the key";
    }
    if (!key.empty() && (key[0] == '#' || key[0] == ';' || key[0] == '[')) {
        return "key starts a comment or a header";
    }
    // The first problem found is returned as fixed text for the caller's message; nullptr means
    // the entry can be written, and an empty key passes every check.
    return nullptr;
}

void ConfigFile::Store(const std::string& section, const std::string& key, const std::string& value)
{
    // A refused write is logged and changes nothing, not even _changed.
    if (const char* why = BreaksFile(section, key, value, true)) {
        DebugVar(-1, "WRITE REFUSED (%s)! - %s/%s", why, section.c_str(), key.c_str());
        return;
    }
    // try_emplace adds the entry only for a new combined key; otherwise at points at the existing
    // entry.
    const auto [at, added] = _values.try_emplace(Combined(section, key), MultiType(value));
    if (!added) {
        // The value the file holds already is no change: a save has nothing to write for it.
        if (static_cast<std::string>(at->second) == value) {
            return;
        }
        at->second = MultiType(value);
    }
    // Reached only for a new entry or a changed value.
    _changed = true;
}

void ConfigFile::Write(std::string section, std::string key, std::string value)
{
    Store(section, key, value);
}

void ConfigFile::Write(std::string section, std::string key, int value)
{
    Store(section, key, std::to_string(value));
}

void ConfigFile::Write(std::string section, std::string key, float value)
{
    // The float is widened to double and then formatted, so 0.5f gives "0.500000".
    Store(section, key, Fixed(value));
}

void ConfigFile::Write(std::string section, std::string key, Point value)
{
    // Written as "x,y", the one-comma form ValueAsPoint reads back.
    Store(section, key, std::to_string(value.GetX()) + "," + std::to_string(value.GetY()));
}

void ConfigFile::Write(std::string section, std::string key, Dimension value)
{
    Store(section, key, std::to_string(value.GetW()) + "," + std::to_string(value.GetH()));
}

void ConfigFile::Write(std::string section, std::string key, Color value)
{
    // Written as "r,g,b" without alpha; ColourAlongParents rebuilds the colour with alpha 255.
    Store(section, key,
          std::to_string(value.GetR()) + "," + std::to_string(value.GetG()) + "," +
              std::to_string(value.GetB()));
}

void ConfigFile::DeleteKey(std::string section, std::string key)
{
    // A key that is not there changes nothing, so the file is not written again for it.
    if (_values.erase(Combined(section, key)) > 0) {
        _changed = true;
    }
}

void ConfigFile::DeleteSection(std::string section)
{
    // An empty map returns without setting _changed.
    if (_values.empty()) {
        return;
    }
    _changed = true;
    if (section.find('/') != std::string::npos) {
        return;
    }
    const std::string prefix = section + "/";
    // Covers the same ordered range as GetKeysInSection. erase returns the following iterator, so
    // removal continues from there.
    auto it = _values.lower_bound(prefix);
    while (it != _values.end() && StartsWith(it->first, prefix)) {
        it = _values.erase(it);
    }
}

ConfigFile* ConfigFile::NewMemoryCopy() const
{
    // The copy is allocated with new and handed to the caller, keeps this file's parent, and takes
    // its entries from CopyEntriesFrom.
    auto* copy = new ConfigFile("", _parent, false, true, false);
    copy->CopyEntriesFrom(*this);
    return copy;
}
