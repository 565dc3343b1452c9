#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GX50 {
class TPrefsDB;
}
class cDisplayInfo;
class cErrorMessageHost;
class cSaveDocument;

// The options record of one profile.
struct stOptions {
    int music_volume = 50;
    int sfx_volume = 50;
    int vo_volume = 50;
    int brightness_volume = 50;
    bool fullscreen_mode = true;
    bool custom_cursors = true;
    bool widescreen_mode = true;
};

// The defaults of every option read; stands in for the database while none is open.
extern stOptions gDefaultOptions;

// Player profiles, their options and their saved games, over the preferences database
// "user:prefsdb.dat". The file carries its own size ("prefsdb_size") and the game version
// that wrote it ("game_version"): a file whose size or version does not match loses its
// profiles at start-up, unless the size alone is wrong and "prefsdb.dat.prev" passes every
// check (then that copy is used). Before profiles are dropped the reason is logged and the
// file they were read from (the previous copy, after a recovery) is kept as
// "user:prefsdb.dat.bak" (".bak2"... when that exists): a copy, or the file itself moved
// there when no copy can be written. Only such a drop writes one; no file set aside is ever
// written again.
//
// A start whose players are not those of the last save tells the player once: when the file
// was set aside unread (".corrupt"), was missing, had a folder in its place, failed its checks
// or was written by another version, whether the previous copy is used in its place or no
// players are. The box names the files that keep what was not loaded (the file set aside, the
// backup, and the previous copy set aside too when that was not used either); a missing file
// leaves none, and where no copy could be kept the box says so and names the folder. A first
// run, and a start that read the last save, say nothing.
//
// Every write of the file by this class is one atomic write whose "prefsdb_size" already
// holds the final size, so no crash or full disk can leave a file that fails the size check.
// Every write passes Save, which tells the player through the message host when it fails:
// once, and again only after a write in between has worked (a start that told of a folder in
// the file's place counts as that once).
class cPrefs {
public:
    static constexpr const char* kFileName = "user:prefsdb.dat";
    static constexpr const char* kBackupName = "user:prefsdb.dat.bak";
    // One database entry holds at most this many bytes of a stored document.
    static constexpr size_t kChunkSize = 0x3FFFF0;

    cPrefs() = default;
    ~cPrefs();
    cPrefs(const cPrefs&) = delete;
    cPrefs& operator=(const cPrefs&) = delete;

    // Where the first profile's display defaults come from (may stay null: then they are the
    // fixed defaults). Not owned.
    void SetDisplayInfo(const cDisplayInfo* display) { mDisplay = display; }
    // Where the player is told of a failed save or of saved games set aside (may stay null:
    // then only the log says so). Not owned.
    void SetMessageHost(cErrorMessageHost* host) { mMessageHost = host; }

    // Opens or creates the database and checks the file's size.
    void Load();
    // Stores the running game version and writes the file. False (logged, and told to the
    // player as the class comment says) when the write failed: the old file is then intact.
    bool Save();
    // The file passed its size check and was written by the running game version.
    bool IsVersionCurrent() const;
    // Removes every profile (logging why and keeping a backup when there were any), then saves.
    void DeleteAllProfiles();
    // Closes the database and leaves an empty file; with onlyWhenNoProfiles, only when no
    // profile exists. Without an open database the file is left alone. The previous copy goes
    // first, so that the next start finds an empty database, also after a crash between the two
    // steps: removed when it reads and holds no profile, else moved aside as
    // "prefsdb.dat.prev.dropped" (".dropped2"... when that exists); when it can be neither, the
    // file is left as it is.
    void Discard(bool onlyWhenNoProfiles);

    void GetOptions(stOptions* out) const;
    // Writes the seven options of the current profile (in memory; the caller saves).
    void SetOptions(const stOptions& options);
    bool GetFullscreenMode() const;
    bool GetWidescreenMode() const;
    bool GetCustomCursors() const;
    int GetBrightnessVolume() const;
    void SetFullscreenMode(bool value);
    void SetWidescreenMode(bool value);
    void SetMusicVolume(int value);
    void SetSfxVolume(int value);
    void SetVoVolume(int value);
    void SetBrightnessVolume(int value);

    // Adds a profile with default options, selects it and writes the file.
    bool CreateProfile(std::string name);
    // The "name" of a profile (-2: the current one); "" when unset.
    std::string GetProfileName(int index) const;
    std::string GetCurrentProfileName() const;
    // Names the current profile and writes the file.
    void SetProfileName(std::string name);
    // The first profile named exactly name, or -1.
    int FindProfile(const std::string& name) const;
    // False for an empty name or one that equals a profile's name ignoring case.
    bool IsProfileNameFree(const std::string& name) const;

    // Save-state documents of the current profile, stored in chunks under key.
    bool SaveDocument(const std::string& key, cSaveDocument* document);
    bool LoadDocument(const std::string& key, cSaveDocument* document);
    // The chunked storage itself: "<key>_size" holds the chunk count, "<key>_<i>" the chunks.
    bool StoreBlob(const std::string& key, const uint8_t* data, size_t size);
    bool LoadBlob(const std::string& key, std::vector<uint8_t>* out) const;

    // The database for the main menu's profile selection and removal (null until Load).
    GX50::TPrefsDB* GetDatabase() const { return mDatabase; }
    bool IsFileValid() const { return mFileValid; }

private:
    // What became of the file of the last save at a start.
    enum class LastSave {
        kRead,      // read (it may still fail its checks)
        kSetAside,  // unreadable, moved aside (".corrupt")
        kMissing,   // not there
        kFolder,    // a folder stands in its place
        kNotKept,   // unreadable and left where it stands, for the next save to replace
    };

    bool WriteFile();
    bool UsePreviousCopy(bool fileKept);
    // Shows the string id, or fallback in English when the string table lacks it, with the
    // files or folders named in place of its "%s".
    void Tell(const char* id, const char* fallback, const std::string& path,
              const std::string& second = std::string()) const;
    // Tells of players a start goes without, naming the file kept of them (a backup); without
    // one, says that none could be kept, naming the folder (and, with copyUsed, that the game
    // starts with the previous copy).
    void TellDropped(const char* id, const std::string& kept, const char* fallback, bool copyUsed) const;
    // The previous copy is used for a last save that could not be read.
    void TellCopyUsed(LastSave lastSave, const std::string& fileAside);
    // The last save was set aside unread and its previous copy is not used either: names both
    // files kept; with copyDropped (the copy held players) and no backup of it, the folder
    // where none could be kept.
    void TellBothSetAside(const std::string& fileAside, const std::string& copyKept, bool copyDropped) const;
    // Nothing usable was read in place of the last save.
    void TellNothingLeft(LastSave lastSave, const std::string& fileAside, const std::string& copyAside);

    GX50::TPrefsDB* mDatabase = nullptr;
    bool mFileValid = false;
    const cDisplayInfo* mDisplay = nullptr;
    cErrorMessageHost* mMessageHost = nullptr;
    // A failed save was told and no save has worked since.
    bool mSaveFailureTold = false;
    // The file on disk that holds what the database was read as, or saved as since: the
    // previous copy after a recovery. Empty when nothing was read or saved.
    std::string mSource;
    // The last save, set aside unread at the load, whose previous copy was read but is of
    // another version: DeleteAllProfiles tells of both.
    std::string mSetAsideUntold;
};
