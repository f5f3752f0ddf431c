#pragma once

#include "framework/core/Color.h"
#include "framework/core/Debug.h"
#include "framework/core/Dimension.h"
#include "framework/core/Export.h"
#include "framework/core/MultiType.h"
#include "framework/core/Point.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Font;
class Image;
class ImageResource;
class Sound;

// The one reader and writer of configuration files: sections of key=value lines, read whole in
// the constructor into an ordered map of text values, answered by typed queries with defaults
// (optionally falling back to a parent file), changed in memory and written back by Flush.
//
// On disk a file may live in a scrambled form beside the plain one, named with "e" appended.
// While the global switch is on, objects not made as plain read and write that form instead.
//
// A file that is there but cannot be read (its rights, another owner, a folder, FIFO or device in
// its place, a size beyond DataFile::kMostConfigBytes) is never written over: the object runs on
// its defaults, and the file is named to the player once (TakeFileNotices). A scrambled copy that
// is empty gives way to the plain file; one that does not decode to entries is kept beside it
// (KeepAside) and the plain file read in its place. An empty file name makes an object held in
// memory only: nothing is read or written.
class FRAMEWORK_API ConfigFile : public Debug
{
public:
    // The thrown object of a lookup that misses with useDefault false.
    static constexpr const char* kDoesNotExist = "does not exist";

    // The scrambling shift of the byte at position i of line n is
    // (i mod kScramblePositionModulus) + (n mod kScrambleLineModulus) + kScrambleBase.
    // Every scrambled file ever written depends on these three: never change them.
    static constexpr int kScramblePositionModulus = 7;
    static constexpr int kScrambleLineModulus = 11;
    static constexpr int kScrambleBase = 19;

    // Reads the file. parent (may be null, not owned, must outlive this object) answers the
    // lookups this file misses. plain: never scrambled, whatever the switch says. required: in
    // scrambled mode, a missing scrambled copy is not made from the plain file.
    ConfigFile(const std::string& file, ConfigFile* parent, bool yieldWhileLoading, bool plain,
               bool required);
    ConfigFile(const std::string& file, bool yieldWhileLoading, bool plain, bool required);
    // Releases the sounds this file registered, then flushes unwritten changes.
    ~ConfigFile() override;

    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // Registers the sounds named in section "sounds"; called once at the end of construction.
    virtual void HandleSounds(bool yield);
    // Factories: each returns a new object that the caller owns, or null.
    virtual ImageResource* NewImageResource(const std::string& section, const std::string& key);
    virtual Image* NewImage(std::string section, std::string key, bool perPixel, int cols,
                            int rows);
    virtual Font* NewFont(std::string section, std::string fileKey, std::string sizeKey,
                          std::string styleKey);

    // The scrambling switch, on when the library is loaded; read by every later construction
    // and Flush.
    static void TurnEncryption(bool on);
    static bool IsEncryptionOn();

    // The entry's value. A miss is logged at level 1 and counted; with useDefault the parent is
    // asked, then the default is returned; without it kDoesNotExist is thrown.
    MultiType Value(const std::string& section, const std::string& key, std::string defaultValue,
                    bool useDefault);
    // The default is written with "%f" (64 gives 64.000000).
    MultiType Value(const std::string& section, const std::string& key, double defaultValue,
                    bool useDefault);
    // Exactly one comma between two integers; otherwise the parent's answer or the default.
    Point ValueAsPoint(const std::string& section, const std::string& key, Point defaultValue);
    // Read as a point; a miss or bad text gives 0 x 0, never defaultValue.
    Dimension ValueAsDimension(const std::string& section, const std::string& key,
                               Dimension defaultValue);
    // Red, green, blue, each in 0..255, alpha 255. A value that is not three numbers between
    // commas (a name such as "red", letters, a number left out) counts as a miss, as a missing
    // key does; it and a value with a number outside 0..255 are named to the player once a run
    // (NoteUnusable) with the key (KeyName), the value as written and the colour shown instead,
    // which is the parent's or the default.
    Color ValueAsColor(const std::string& section, const std::string& key, Color defaultValue);
    // The same, but when the colour comes to the default because a value here or in a parent
    // does not parse, unusableValue is used: a text's colour that the theme's maker got wrong is
    // shown in the theme's own, not in whatever the text had before.
    Color ValueAsColor(const std::string& section, const std::string& key, Color defaultValue,
                       Color unusableValue);
    // Failed lookups since construction.
    int NumErrors() const { return _numErrors; }
    std::vector<std::string> GetKeysInSection(std::string section);
    // The section of every entry whose combined key begins with prefix, once per entry.
    std::vector<std::string> GetSectionsThatStartWith(std::string prefix);

    // Changes stay in memory until Flush; writing the value a key holds already changes
    // nothing. A write that would break the file's lines (a line break anywhere, "]" in the
    // section, "=" in the key, a key starting with "#", ";" or "[") is refused and logged.
    void Write(std::string section, std::string key, std::string value);
    void Write(std::string section, std::string key, int value);
    void Write(std::string section, std::string key, float value);
    void Write(std::string section, std::string key, Point value);
    void Write(std::string section, std::string key, Dimension value);
    // Red, green and blue; alpha is not written.
    void Write(std::string section, std::string key, Color value);
    void DeleteKey(std::string section, std::string key);
    void DeleteSection(std::string section);
    // Writes the whole file when it changed, through a temporary file renamed over the old one
    // (both on the disk before this returns), so a failed write never leaves a half-written
    // file. On failure the change stays pending and GetWriteError says why; an object whose
    // file could not be read always fails. true when nothing is left unwritten.
    bool Flush();
    // Why the last Flush failed, as the system words it ("No space left on device"); empty once
    // one succeeded.
    const std::string& GetWriteError() const { return _writeError; }
    // The file holds the player's own data (the profiles, progress, records): its failed writes
    // are told to the player through TakeFileNotices.
    void MarkAsPlayerData() { _playerData = true; }

    // Texts for the player about their files, each handed out once. With unreadToo, first
    // "<file> could not be read; nothing was changed." for every file found there but unreadable
    // since the last such call (a file is named once per run), or "<file> could not be read; it
    // is kept as <kept name>." for each scrambled copy kept aside as damaged, or the text of
    // NoteUnusable or NoteMissing. Then "Your progress could not be saved: <file>: <reason>." for
    // every file of player data whose Flush failed since the last call (a file is named again
    // only after one of its writes succeeded), leaving out a failure that comes of a file named
    // unreadable in the same list (its next one is told).
    static std::vector<std::string> TakeFileNotices(bool unreadToo);
    // Whether TakeFileNotices(true) would now tell a failed save, without taking anything: a
    // caller that tells unread files only at a moment of its own tells a failed save at once.
    static bool FailedSaveToTell();
    // Of a text TakeFileNotices gave: whether it tells of a save that failed, and whether it
    // tells of a file that could not be read or was not found (NoteUnread, NoteKeptAside,
    // NoteMissing) rather than of a file or value that was read but cannot be used
    // (NoteUnusable) or of a save.
    static bool TellsFailedSave(const std::string& text);
    static bool TellsUnreadFile(const std::string& text);
    // Names a file to the player as one that could not be read, once per run: also for a file
    // that was read but holds nothing its user can work with.
    static void NoteUnread(const std::string& path);
    // Names a file to the player once per run, as NoteUnread does, with the caller's own text:
    // for a file that was read but whose content cannot be used, where "could not be read"
    // would send the player looking for the wrong fault.
    static void NoteUnusable(const std::string& path, const std::string& text);
    // Names a damaged file to the player once for each copy kept aside, with the name it went to.
    static void NoteKeptAside(const std::string& path, const std::string& aside);
    // Names to the player, once per run as NoteUnread does, a file that the data names but that
    // is not there: "<file> could not be found (named by <holder> [<section>] <key>)." when one
    // of this class's loaders (NewImage, NewImageResource, NewFont, the sounds listed here), or
    // another load under a NamingKey, was asked for it on this thread, else "<file> could not be
    // found.". A text that names no file (NamesFile) is never told. The loaders of pictures,
    // fonts, sounds and music call it.
    static void NoteMissing(const std::string& path);

    // How many damaged copies of one file are kept beside it: "<file>.bad", then "<file>.bad1" up
    // to "<file>.bad9".
    static constexpr int kKeptAsideLimit = 10;
    // Kept-aside name n (from 0) of a damaged file.
    static std::string KeptAsideName(const std::string& path, int n);
    // Moves a damaged file to the first of its kept-aside names that nothing stands under, never
    // over another (what an earlier one held stays), and syncs the folder: the name it went to,
    // or empty when it stays where it is (every name taken, or the folder refuses the move).
    // When every name is taken the newest damage is the one not moved: the older ones are kept
    // as they are, and the file left in place is treated as one that cannot be read. Neither
    // logs nor tells the player.
    static std::string KeepAside(const std::string& path);

    // A copy of the entries held in memory (no file name), with the same parent; the caller owns
    // it. Used to give a dialog described here a text of the program's own.
    ConfigFile* NewMemoryCopy() const;
    // Takes other's entries in place of this file's own: how an object of a derived class held in
    // memory becomes such a copy.
    void CopyEntriesFrom(const ConfigFile& other)
    {
        _values = other._values;
        _copiedFrom = other.NameOfOrigin();
    }

    // Writes the scrambled form of a plain file; nothing when the plain file can't be read.
    void Encrypt(std::string plainFile, std::string scrambledFile);
    // The scrambled form of one line (lineNumber counted from 0 over every line of the file).
    // Reads back exactly, blank runs included.
    static std::string EncryptLine(std::string line, int lineNumber);

    // A value read as a number and truncated toward zero, as int settings are read. A number
    // beyond int gives the nearest int; text that is not a number, or NaN, gives 0.
    static int AsInt(const MultiType& value);

    // How BoundedValue words a value it had to move into range.
    enum class RangeNote {
        // "<section> <key>=<value><unit> out of range, using <used>"
        kShort,
        // "<file>: [<section>] <key>=<value> out of range <least> to <most>, <used> used"
        kWithRange,
    };
    // The entry read as an int (as AsInt reads it, the default when absent) and held to
    // least..most: a number from a file sizes what is made from it, so it is bounded where it is
    // read. A value out of range is logged at level -1 in the wording asked for, by teller (the
    // file itself when null), whose name leads the line.
    int BoundedValue(const std::string& section, const std::string& key, double defaultValue,
                     int least, int most, RangeNote note = RangeNote::kShort, const char* unit = "",
                     Debug* teller = nullptr);

    // Whether a file key's text names a file: "0" is what an absent key reads as, and an empty
    // one names none; blanks around either change nothing. The loaders hold this rule, so no
    // caller needs to: NewImage, NewImageResource, NewFont, the sounds listed here,
    // Sound::LoadSound and Music::LoadMusic give no object for such a text (a canvas, image or
    // font made from it is an empty one), open nothing, log no failure and tell the player
    // nothing.
    static bool NamesFile(const std::string& text);
    // A file key's text as the file to open: "" when it names none.
    static std::string FileToOpen(const std::string& text)
    {
        return NamesFile(text) ? text : std::string();
    }
    // The file a key names (looked up through the parents, a miss logged), "" when it names none.
    std::string FileValue(const std::string& section, const std::string& key);

    // The file to name to the player for the key: the first file, this one or a parent, that
    // holds it, where a copy held in memory is named by the file it was copied from; this file
    // when none holds it. "" only for a file held in memory that was copied from none. Nothing
    // is logged for a miss. Every note that names a key's file asks here.
    std::string FileHolding(const std::string& section, const std::string& key) const;
    // The key as the player is told of it: "<file> [<section>] <key>", the file as FileHolding
    // names it (left out when it has no name).
    std::string KeyName(const std::string& section, const std::string& key) const;

    // While one lives, a file that its thread's loaders find missing is told with the key that
    // names it (NoteMissing). Made around each loader this class calls, and by whoever opens a
    // file a key named once the file that held the key is no longer at hand; an inner one hides
    // an outer one until it goes (ConfigFileNotices.cpp).
    class FRAMEWORK_API NamingKey
    {
    public:
        // keyName as KeyName gives it; empty: a file that names no key (a missing file is told
        // without one, whatever an outer one names).
        explicit NamingKey(std::string keyName);
        ~NamingKey();
        NamingKey(const NamingKey&) = delete;
        NamingKey& operator=(const NamingKey&) = delete;

        // The innermost key alive on this thread; "" when none.
        static std::string Current();

    private:
        // This thread's innermost key alive.
        static const NamingKey*& Innermost();

        std::string _text;
        const NamingKey* _outer;
    };

    const std::string& GetFileName() const { return _fileName; }
    bool IsChanged() const { return _changed; }

protected:
    // Derived classes set their own class name, which appears in the lines of failed lookups.
    void SetClassLabel(const std::string& label) { _classLabel = label; }

    // Every entry under section + "/" + key, in byte-wise order. Derived classes may walk and
    // erase entries; whoever changes the map sets _changed so that Flush writes it.
    std::map<std::string, MultiType> _values;
    bool _changed = false;

private:
    enum class ReadResult { kRead, kMissing, kUnreadable };

    void Load(bool required);
    // Each true when entries were read (HandleSounds follows).
    bool LoadPlain();
    bool LoadScrambled(bool required);
    // The file is there but could not be read: logged, noted for the player, and never written.
    void KeepUnread(const std::string& path);
    // Keeps a scrambled copy that does not decode to entries aside (KeepAside); false when it
    // stays (it is then never written over).
    bool SetDamagedAside(const std::string& path);
    // Whether scrambled bytes decode to lines that Flush or Encrypt could have written: blank,
    // comments, headers and key=value lines, or exactly the scrambled form of the plain file.
    bool DecodesToEntries(std::string_view bytes) const;
    void Parse(std::string_view bytes, bool scrambled);
    void ParseLine(std::string_view line, std::string& section, std::string& combined);
    // The entry, or null after logging and counting the miss.
    const MultiType* Find(const std::string& section, const std::string& key);
    void ReportMiss(const std::string& section, const std::string& key, const char* what);
    MultiType GetValue(const std::string& section, const std::string& key);
    // Why the entry can't be written as a line that reads back the same; null when it can.
    // strict also refuses carriage returns, which other editors take for line ends.
    static const char* BreaksFile(std::string_view section, std::string_view key,
                                  std::string_view value, bool strict);
    void Store(const std::string& section, const std::string& key, const std::string& value);
    std::string Compose(bool scrambled);
    void ReleaseSounds();

    // atoi without its undefined overflow: a number beyond int gives the nearest int.
    static int ParseInt(std::string_view text);
    // ValueAsColor along the parents; unusable is set once a value does not parse.
    Color ColourAlongParents(const std::string& section, const std::string& key,
                             const Color& defaultValue, const Color& unusableValue, bool& unusable);
    // Red, green and blue of a colour's text into rgb; false when it is not three integers
    // between commas (a fourth part is left out).
    static bool ParseColour(std::string_view text, int (&rgb)[3]);
    static std::string DecodeLine(std::string_view line, int lineNumber);
    // The next line of bytes from pos, without its line end ("\n" or "\r\n"); false at the end.
    static bool NextLine(std::string_view bytes, size_t& pos, std::string_view& line);
    // A path that cannot be opened because nothing is there is missing; any other failure to
    // open or read it leaves it unreadable.
    static ReadResult ReadWhole(const std::string& path, std::string& bytes);
    // The scrambled form of a plain file's bytes, as Encrypt writes it.
    static std::string Scrambled(std::string_view plainBytes);
    // Writes to path + ".tmp", made anew (DataFile::WriteThrough), renames it over path and syncs
    // the folder: 0, or the errno of the step that failed.
    static int WriteWhole(const std::string& path, const std::string& bytes);

    // Registry of the files told to the player (ConfigFileNotices.cpp).
    // failure empty: the write succeeded; cause: the unreadable file that refused it, if any.
    static void NoteWrite(const std::string& path, const std::string& failure,
                          const std::string& cause);

    // The file name, or for a copy held in memory the name of the file it was copied from.
    const std::string& NameOfOrigin() const { return _fileName.empty() ? _copiedFrom : _fileName; }

    std::string _fileName;
    std::string _copiedFrom; // a copy's origin, named to the player in its stead
    bool _yieldWhileLoading = false;
    std::map<std::string, Sound*> _sounds; // registered by this file, by name
    std::vector<Sound*> _ownedSounds;      // owned; deleted in ~ConfigFile, first made first
    bool _plain = false;
    ConfigFile* _parent = nullptr; // not owned
    std::string _classLabel = "Config File";
    int32_t _numErrors = 0;
    std::string _unreadFile; // there but unreadable (or damaged and kept): never written
    std::string _writeError;
    bool _playerData = false;
};
