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
// profiles at start-up, unless "prefsdb.dat.prev" passes every check (then that copy is
// used, as for a file that could not be read). Before profiles are dropped the reason is
// logged and the file they were read from is kept as "user:prefsdb.dat.bak" (".bak2"... when
// that exists, but never a second file of the same bytes): a copy, or the file itself moved
// there when no copy can be written. A previous copy that fails the checks too is moved there.
// No file set aside is ever written again.
//
// Before its box a start only adds files: a file moved is given its new name first (a second
// name, or a copy of its bytes where the file system refuses links) and loses the old one after
// the box, a copy without players is removed after it, and the copy used is put back, or a file
// kept emptied, after it too, while the file in that place is still the one the start left (one
// saved there by another program while the box was open stays, logged). A start that ends while
// its box is open (killed, the machine stopped) so leaves the next start the same files, which it
// tells of in the same box. So does a
// box closed by a signal that asks the game to end (a logout, a shutdown, Ctrl+C), or not shown
// because one came first: the start is not finished, and nothing is saved or dropped until the
// process ends.
//
// A start whose players are not those of the last save tells the player once. The database
// reports what it did with the file and its previous copy (read, missing, of no bytes, a
// folder, set aside as which file, left in place), the checks add what they kept, and that
// report alone picks the one box: whether the game starts with the previous copy or without
// the players (so also when the copy used holds none), naming the files that keep what was not
// loaded; where no copy could be kept the box says so and names the folder. A file an earlier
// start moved aside and could not move back (another file has taken its place since) is named
// too, alone or after that box. A first run, and a start that read the last save, say nothing
// else.
//
// Every write of the file by this class is one atomic write whose "prefsdb_size" already
// holds the final size, so no crash or full disk can leave a file that fails the size check.
// Every write passes Save, which tells the player through the message host when it fails:
// once, and again only after a write in between has worked (a start that told of a folder in
// the file's place counts as that once). The saves at the end of the game are told again
// (SetEnding); where no box can be shown then, the next start tells of them.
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

    // Opens or creates the database and checks the file read (its size and version), falling
    // back on the previous copy; tells the player once when the players are not those of the
    // last save (the class comment says how).
    void Load();
    // Stores the running game version and writes the file. False (logged, and told to the
    // player as the class comment says) when the write failed: the old file is then intact.
    // False without a write (logged only) after a start whose box was not answered.
    bool Save();
    // The game is ending: the saves from here on are its last. The first of them that fails is
    // told even when a failure earlier in the run was, in words that say that the game closes,
    // what was not saved and why. Where no box can be shown (no message host, or a signal asked
    // the game to end) an empty file beside the file (which needs no room for bytes) names the
    // cause, and the next start's box tells of it; where even that cannot be made, only the log.
    void SetEnding();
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

    // Adds a profile with default options, selects it and writes the file. Fullscreen and
    // widescreen come from the display; a fullscreen the desktop forces does not (the current
    // player's option stands for it).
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
    // What a start did with the file and with its previous copy (defined with Load).
    struct StartReport;
    // How the contents read from a file fare against its own records.
    enum class Check { kPassed, kSizeOff, kOtherVersion };

    Check CheckRead(const std::string& name) const;
    // Why the contents read from name failed check, for the log.
    std::string Reason(Check check, const std::string& name) const;
    // The file parsed but failed check: its previous copy is read in its place, and the file
    // is kept as a backup before anything replaces it.
    void RejectFile(StartReport& start, Check check);
    // The copy read in place of the file failed check: kept as a backup, or removed (after the
    // box) when it holds no player; the database starts empty.
    void RejectCopy(StartReport& start, Check check);
    // The one box of a start, from its report alone. False when the start has nothing to tell.
    bool TellStart(const StartReport& start);
    // After the box: the database finishes its load, files moved give up their old names, and
    // the copy used goes back in the file's place, or a file whose players were kept elsewhere
    // is emptied, so that the next saves do not keep it twice: each only while the file in that
    // place is still the one the start left.
    void FinishStart(const StartReport& start);
    bool WriteFile();
    // Tells of a save at the end of the game that failed for error (an errno value).
    void TellEndFailure(int error);
    // The string id, or fallback in English when the string table lacks it, with the files or
    // folders named in place of its "%s".
    static std::string Text(const char* id, const char* fallback, const std::string& path,
                            const std::string& second = std::string());
    // Shows Text(id, fallback, path, second).
    void Tell(const char* id, const char* fallback, const std::string& path,
              const std::string& second = std::string()) const;

    GX50::TPrefsDB* mDatabase = nullptr;
    bool mFileValid = false;
    const cDisplayInfo* mDisplay = nullptr;
    cErrorMessageHost* mMessageHost = nullptr;
    // A failed save was told and no save has worked since.
    bool mSaveFailureTold = false;
    // The game is ending (SetEnding): a failed save is told in the end's words.
    bool mEnding = false;
    // The start's box was closed by a signal or not shown: the start was not finished, and no
    // file is written or dropped (Save, Discard, DeleteAllProfiles) until the next Load.
    bool mBoxUnanswered = false;
    // The file on disk that holds what the database was read as, or saved as since: the
    // previous copy after a recovery. Empty when nothing was read or saved.
    std::string mSource;
};
