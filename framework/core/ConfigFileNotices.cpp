// ConfigFile: the files the player is told about, those that could not be read or saved.
#include "framework/core/ConfigFile.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// How a text about a file that could not be read, or found, goes on after the file's name, and
// how one about a failed save begins.
constexpr const char* kUnreadAfter = " could not be read; ";
constexpr const char* kMissingAfter = " could not be found";
constexpr const char* kUnsavedLead = "Your progress could not be saved: ";

struct Failure
{
    std::string path;
    std::string reason;
    std::string cause; // the unreadable file that refused the write, if any
};

// Files are read on loading threads too.
struct Notices
{
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> unread; // path and text, not yet told
    std::set<std::string> unreadKnown;
    std::set<std::string> missingWithoutKey; // not yet told, and no key named it yet
    std::vector<Failure> failed;             // not yet told, oldest first
    std::set<std::string> failureTold;       // until one of its writes succeeds
};

Notices& TheNotices()
{
    static Notices notices;
    return notices;
}

// With the notices locked: whether failure comes of a file the notices still to be told name
// unreadable; that notice says it ("Nothing was changed").
bool ToldAsUnread(const Notices& n, const Failure& failure)
{
    return !failure.cause.empty() &&
           std::any_of(n.unread.begin(), n.unread.end(),
                       [&failure](const auto& unread) { return unread.first == failure.cause; });
}

void NoteUnreadAs(const std::string& path, const std::string& text)
{
    Notices& n = TheNotices();
    const std::lock_guard<std::mutex> lock(n.mutex);
    if (n.unreadKnown.insert(path).second) {
        n.unread.emplace_back(path, text);
    }
}

} // namespace

void ConfigFile::NoteUnread(const std::string& path)
{
    NoteUnreadAs(path, path + kUnreadAfter + "nothing was changed.");
}

void ConfigFile::NoteUnusable(const std::string& path, const std::string& text)
{
    NoteUnreadAs(path, text);
}

void ConfigFile::NoteKeptAside(const std::string& path, const std::string& aside)
{
    // Each copy kept aside is a loss of its own: a second damage of the file in the same run is
    // told with the name it went to.
    NoteUnreadAs(aside, path + kUnreadAfter + "it is kept as " + aside + ".");
}

const ConfigFile::NamingKey*& ConfigFile::NamingKey::Innermost()
{
    thread_local const NamingKey* innermost = nullptr;
    return innermost;
}

ConfigFile::NamingKey::NamingKey(std::string keyName)
    : _text(std::move(keyName)), _outer(Innermost())
{
    Innermost() = this;
}

ConfigFile::NamingKey::~NamingKey()
{
    Innermost() = _outer;
}

std::string ConfigFile::NamingKey::Current()
{
    return Innermost() != nullptr ? Innermost()->_text : std::string();
}

void ConfigFile::NoteMissing(const std::string& path)
{
    if (!NamesFile(path)) {
        return;
    }
    const std::string key = NamingKey::Current();
    const std::string text =
        path + kMissingAfter + (key.empty() ? std::string() : " (named by " + key + ")") + ".";
    Notices& n = TheNotices();
    const std::lock_guard<std::mutex> lock(n.mutex);
    if (n.unreadKnown.insert(path).second) {
        n.unread.emplace_back(path, text);
        if (key.empty()) {
            n.missingWithoutKey.insert(path);
        }
    } else if (!key.empty() && n.missingWithoutKey.erase(path) != 0) {
        // Read first by a loader that knew no key, now named by one: told with it.
        for (auto& [pending, told] : n.unread) {
            if (pending == path) {
                told = text;
            }
        }
    }
}

void ConfigFile::NoteWrite(const std::string& path, const std::string& failure,
                           const std::string& cause)
{
    Notices& n = TheNotices();
    const std::lock_guard<std::mutex> lock(n.mutex);
    const auto pending = std::find_if(n.failed.begin(), n.failed.end(),
                                      [&](const Failure& f) { return f.path == path; });
    if (failure.empty()) {
        n.failureTold.erase(path);
        if (pending != n.failed.end()) {
            n.failed.erase(pending);
        }
    } else if (pending != n.failed.end()) {
        pending->reason = failure;
        pending->cause = cause;
    } else if (n.failureTold.count(path) == 0) {
        n.failed.push_back(Failure{path, failure, cause});
    }
}

std::vector<std::string> ConfigFile::TakeFileNotices(bool unreadToo)
{
    Notices& n = TheNotices();
    const std::lock_guard<std::mutex> lock(n.mutex);
    std::vector<std::string> texts;
    if (unreadToo) {
        for (const auto& unread : n.unread) {
            texts.push_back(unread.second);
        }
    }
    for (const Failure& f : n.failed) {
        // A later failure of the file is still told.
        if (unreadToo && ToldAsUnread(n, f)) {
            continue;
        }
        texts.push_back(kUnsavedLead + f.path + ": " + f.reason + ".");
        n.failureTold.insert(f.path);
    }
    n.failed.clear();
    if (unreadToo) {
        n.unread.clear();
        n.missingWithoutKey.clear();
    }
    return texts;
}

bool ConfigFile::FailedSaveToTell()
{
    Notices& n = TheNotices();
    const std::lock_guard<std::mutex> lock(n.mutex);
    return std::any_of(n.failed.begin(), n.failed.end(),
                       [&n](const Failure& f) { return !ToldAsUnread(n, f); });
}

bool ConfigFile::TellsFailedSave(const std::string& text)
{
    return text.rfind(kUnsavedLead, 0) == 0;
}

bool ConfigFile::TellsUnreadFile(const std::string& text)
{
    // A save's reason may be that its file could not be read.
    return !TellsFailedSave(text) && (text.find(kUnreadAfter) != std::string::npos ||
                                      text.find(kMissingAfter) != std::string::npos);
}
