#include "framework/shell/ConfigFilePlayers.h"

#include "framework/core/File.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace {

const std::string kPlayersPrefix = "players/";
const char* const kFileEnding = ".plr";
const char* const kScrambledEnding = ".plre";
// How much of a refused name the log and the notice show.
constexpr size_t kShownNameBytes = 40;

// A name as it may be shown in the log and to the player: control bytes written as \xNN, a long
// one cut with "..." (never inside a letter's bytes).
std::string Shown(const std::string& name)
{
    size_t end = std::min(name.size(), kShownNameBytes);
    while (end > 0 && end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    std::string shown;
    for (const char c : name.substr(0, end)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            static const char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown.push_back(kHex[byte >> 4]);
            shown.push_back(kHex[byte & 0xf]);
        } else {
            shown.push_back(c);
        }
    }
    if (end < name.size()) {
        shown += "...";
    }
    return shown;
}

} // namespace

ConfigFilePlayers::ConfigFilePlayers(const std::string& file, int nameLimit)
    : ConfigFile(file, false, false, false)
{
    SetClassLabel("ConfigFilePlayers");
    SetName("ConfigFilePlayers");
    MarkAsPlayerData();
    _numPlayers = AsInt(Value("info", "n", 1, true));
    _curPlayer = static_cast<std::string>(Value("info", "curplayer", "", true));
    KeepNamesApart(nameLimit);
}

void ConfigFilePlayers::KeepNamesApart(int nameLimit)
{
    // Earlier added first: the one kept of two names that meet.
    std::vector<std::pair<int, std::string>> players;
    for (auto it = _values.lower_bound(kPlayersPrefix);
         it != _values.end() && it->first.compare(0, kPlayersPrefix.size(), kPlayersPrefix) == 0;
         ++it) {
        players.emplace_back(AsInt(it->second), it->first.substr(kPlayersPrefix.size()));
    }
    std::stable_sort(players.begin(), players.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (players.size() > static_cast<size_t>(kMostPlayers)) {
        // The list shows the most recently added first: those added earliest go, in one line
        // (a file of a million names must not write a million).
        const size_t dropped = players.size() - static_cast<size_t>(kMostPlayers);
        DebugVar(-1, "%s lists %zu players, more than %d: the %zu added earliest are dropped",
                 GetFileName().c_str(), players.size(), kMostPlayers, dropped);
        for (size_t i = 0; i < dropped; ++i) {
            _values.erase(kPlayersPrefix + players[i].second);
        }
        players.erase(players.begin(), players.begin() + static_cast<std::ptrdiff_t>(dropped));
    }

    std::map<std::string, std::string> kept; // by the lower-cased name
    std::vector<std::string> refused;
    for (const auto& [rank, name] : players) {
        std::string cut = name;
        if (nameLimit > 0 && cut.size() > static_cast<size_t>(nameLimit)) {
            cut.resize(static_cast<size_t>(nameLimit));
        }
        if (!PlayerFileStem(cut, nullptr)) {
            // The player's files are named after it: a path or a control character would take
            // them out of the folder, and the game would never start for that player.
            DebugVar(-1, "Player %s dropped: the name cannot be a file name", Shown(name).c_str());
            refused.push_back(name);
            _values.erase(kPlayersPrefix + name);
            if (_curPlayer == name) {
                _curPlayer.clear();
            }
            continue;
        }
        std::string lowered;
        for (const char c : cut) {
            lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        const auto earlier = kept.find(lowered);
        const std::string& becomes = earlier != kept.end() ? earlier->second : cut;
        if (earlier != kept.end()) {
            DebugVar(-1, "Player %s dropped: the same name as %s but for letter case", name.c_str(),
                     becomes.c_str());
        } else if (cut != name) {
            DebugVar(-1, "Player name cut to %d characters: %s", nameLimit, cut.c_str());
        }
        if (_curPlayer == name) {
            _curPlayer = becomes;
        }
        if (becomes != name) {
            const MultiType value = _values[kPlayersPrefix + name];
            _values.erase(kPlayersPrefix + name);
            if (earlier == kept.end()) {
                _values.insert_or_assign(kPlayersPrefix + cut, value);
            }
        }
        kept.emplace(lowered, becomes);
    }
    TellRefused(refused);
}

void ConfigFilePlayers::TellRefused(const std::vector<std::string>& refused)
{
    if (refused.empty()) {
        return;
    }
    const std::string first = "\"" + Shown(refused.front()) + "\"";
    if (refused.size() == 1) {
        NoteUnusable(GetFileName(), GetFileName() + ": the player name " + first +
                                        " cannot be used and was left out.");
        return;
    }
    NoteUnusable(GetFileName(), GetFileName() + ": " + std::to_string(refused.size()) +
                                    " player names cannot be used and were left out, " + first +
                                    " among them.");
}

ConfigFilePlayers::~ConfigFilePlayers() = default;

std::vector<std::string>& ConfigFilePlayers::GetSortedPlayers()
{
    // Only section "players": a section such as "oldplayers" also contains "players/".
    std::vector<std::pair<std::string, int>> ranked;
    for (auto it = _values.lower_bound(kPlayersPrefix);
         it != _values.end() && it->first.compare(0, kPlayersPrefix.size(), kPlayersPrefix) == 0;
         ++it) {
        ranked.emplace_back(it->first.substr(kPlayersPrefix.size()), AsInt(it->second));
    }
    // Highest rank first; a stable sort keeps the map's byte order among equal ranks.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    _sortedPlayers.clear();
    for (const auto& entry : ranked) {
        _sortedPlayers.push_back(entry.first);
    }
    return _sortedPlayers;
}

void ConfigFilePlayers::AddPlayer(std::string name)
{
    Write("players", name, static_cast<int>(_numPlayers));
    ++_numPlayers;
    Write("info", "n", static_cast<int>(_numPlayers));
    Flush();
}

bool ConfigFilePlayers::DeletePlayer(std::string name)
{
    const auto entry = _values.find(kPlayersPrefix + name);
    if (entry == _values.end()) {
        return false;
    }
    _values.erase(entry);
    _changed = true;
    Flush();

    std::string stem;
    if (!PlayerFileStem(name, &stem)) {
        DebugVar(-1, "Player name not usable as a file name, files left alone: %s", name.c_str());
        return true;
    }
    // Files made under the name as entered, and under the lower-cased name the game uses.
    for (const std::string& base : {name, stem}) {
        File::Delete((base + kFileEnding).c_str());
        File::Delete((base + kScrambledEnding).c_str());
    }
    return true;
}

bool ConfigFilePlayers::PlayerFileStem(const std::string& name, std::string* stem)
{
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
        name.find("..") != std::string::npos) {
        return false;
    }
    std::string lowered;
    lowered.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
        lowered.push_back(static_cast<char>(std::tolower(byte)));
    }
    if (stem != nullptr) {
        *stem = std::move(lowered);
    }
    return true;
}
