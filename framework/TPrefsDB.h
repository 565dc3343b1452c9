#pragma once
#include "TFile.h"  // TFile::OldName

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace GX50 {

// The preferences database: named values (int, string, binary) per player profile plus a set
// shared by all profiles, kept in one file, by default "user:prefsdb.dat" (docs/prefsdb.md).
//
// User indices: -2 the current profile (the shared entries while no profile is selected),
// -1 the shared entries, 0..N-1 the profiles. An index out of range reads as missing and
// refuses writes (logged).
//
// Changes live in memory until SavePrefs, or a setter called with the flag set, which saves
// at once. Every save writes the whole file atomically and keeps the old one as
// "<file>.prev" when the old one is a good file (an empty or damaged file never replaces
// the previous copy). Ints are stored fixed-width: rewriting an int that exists never changes
// the file's size, and GetSaveSize tells the size the next save writes.
//
// A file that does not parse is logged, set aside as "<file>.corrupt" (never deleted, nor
// replaced: a later one becomes ".corrupt2"...), and "<file>.prev" is read instead; failing
// that the database starts empty. A file that cannot be read is recovered from the same way,
// but a folder in its place is left where it is. An empty file is an empty database unless
// "<file>.prev" may hold players (it holds bytes, or cannot be read): then it is a file cut
// short, recovered from as a damaged file is but left in place (it holds nothing to keep). A
// missing file beside such a copy is recovered from too. A copy that is needed (the file was
// not read) and does not parse or cannot be read is set aside as "<file>.prev.corrupt", as
// the file is; beside a file that was read it is left for the next save to replace.
//
// The load writes over no file and changes no name, so that a caller may tell the player first
// and a start that ends before it is done (a kill, or a signal, while its box is open) leaves the
// next one the same files to read and tell of. A file is set aside in two steps: the load gives
// it its new name (a second name of it, or, where the file system refuses links, a copy of its
// bytes), and FinishLoad gives up the old one. A file met again under both names (a start that
// ended between the steps) is known by its identity or its bytes and keeps the name it was given.
// Only a file that can be neither linked nor copied (unreadable, a full disk) moves at once, with
// a record that the next load takes it back by (TFile::MoveLater), or, where another file has
// taken its old name since, reports (GetKeptEarlier). A damaged copy of the same bytes as the
// file set aside is kept there once. A copy read in a recovery is written back in the file's
// place by FinishLoad too, unless another file has taken that place since the load. What the
// load did with each of the two files is reported (GetFileReport, GetCopyReport), so that a
// caller can tell the player without looking again.
class TPrefsDB {
public:
    static constexpr int kCurrentUser = -2;
    static constexpr int kSharedUser = -1;

    // What the constructor found.
    enum class LoadResult {
        kNew,        // no file nor copy, an empty file without a copy, or not asked to read
        kLoaded,     // the file was read
        kRecovered,  // the file was bad or missing; "<file>.prev" was read instead
        kReset,      // the file was bad and "<file>.prev" missing, empty or bad too: empty
    };

    // What a read did with one of the two files, the file itself or its previous copy.
    enum class FileFate {
        kNotRead,      // not needed: the file was read, and its copy waits for the next save
        kMissing,      // nothing by that name
        kEmpty,        // no bytes: an empty database, nothing to recover from, or (the file) a file
                       // cut short beside a copy that may hold players, left where it is
        kFolder,       // a folder stands there: left alone
        kRead,         // parsed: the database holds its contents
        kSetAside,     // unreadable or damaged: set aside, as setAsideAs
        kLeftInPlace,  // unreadable or damaged, and could not be set aside: left where it is
    };
    struct FileReport {
        FileFate fate = FileFate::kNotRead;
        std::string setAsideAs;  // with kSetAside: its name now ("user:prefsdb.dat.corrupt")
    };

    // With load set, reads the file; otherwise starts empty (the file is left alone until
    // the next save replaces it). A load is finished by FinishLoad.
    explicit TPrefsDB(bool load = true, const std::string& fileName = "user:prefsdb.dat");
    TPrefsDB(const TPrefsDB&) = delete;
    TPrefsDB& operator=(const TPrefsDB&) = delete;

    int GetNumUsers() const { return int(mUsers.size()); }
    // 0..N-1 selects a profile; N adds an empty profile and selects it. Else false (logged).
    bool SetCurrentUser(int index);
    // The selected profile, -1 when none.
    int GetCurrentUser() const { return mCurrent; }
    // Removes a profile (-2: the current one); later profiles move down one index. When the
    // current profile is removed the first remaining one becomes current (none when empty).
    // False (logged) for an index out of range.
    bool DeleteUser(int index);

    // Missing entries, entries of another type and users out of range give the default.
    int GetInt(const std::string& name, int def, int user = kCurrentUser) const;
    std::string GetStr(const std::string& name, const std::string& def, int user = kCurrentUser) const;
    // With a null buffer: the stored size, -1 when missing. With a buffer: 0 after copying
    // the value, -1 when missing, -2 when size is smaller than the value (buffer untouched).
    int GetBinary(const std::string& name, void* buffer, int size, int user = kCurrentUser) const;

    // Set a value (replacing one of any type under that name). With flag set the file is
    // saved at once and the result is that of the save; the value stays set either way.
    bool SetInt(const std::string& name, int value, int user = kCurrentUser, bool flag = false);
    bool SetStr(const std::string& name, const std::string& value, int user = kCurrentUser, bool flag = false);
    bool SetBinary(const std::string& name, const void* data, int size, int user = kCurrentUser, bool flag = false);

    // Writes the whole file atomically, keeping a good old one as "<file>.prev". False (logged)
    // when the write fails; the old file is then intact.
    bool SavePrefs();
    // Why the last SavePrefs failed, as an errno value (ENOSPC for a full disk, EISDIR for a
    // folder in the file's place...); 0 when it worked or none was made.
    int GetSaveError() const { return mSaveError; }
    // The size in bytes of the file the next SavePrefs would write with the present contents.
    long GetSaveSize() const;

    // What the load and ReadPreviousCopy left until the caller has told the player, carried
    // out: the files set aside give up their old names (each only while that name still names
    // the same file), and the copy a recovery read is written back in the file's place (where
    // nothing, an empty file or the file set aside still stands there; not after Clear). Once;
    // later calls do nothing. Never called, the files stay safe: each file set aside keeps its
    // old name beside its new one, and a later load meets it there and names it the same; the
    // copy is not put back, and a later load reads it again.
    void FinishLoad();
    // Empties the database, as one that read nothing: the copy a recovery read is no longer
    // written back. The files set aside still give up their old names at FinishLoad.
    void Clear();

    LoadResult GetLoadResult() const { return mLoadResult; }
    // What the load did with the file, and with its previous copy (kNotRead when the file was
    // read); ReadPreviousCopy updates the copy's.
    const FileReport& GetFileReport() const { return mFileReport; }
    const FileReport& GetCopyReport() const { return mCopyReport; }
    // The files set aside, the file's own first ("user:prefsdb.dat.corrupt"), each once.
    std::vector<std::string> GetSetAside() const;
    // Files an earlier load (or its caller) moved aside at once and could not take back: another
    // file has taken the old name since (TFile::TakeBackMoves). Each stays under the name it was
    // given, unread; a caller tells of it. Their records go at FinishLoad, so that until then a
    // later load reports them again.
    const std::vector<std::string>& GetKeptEarlier() const { return mKeptEarlier; }
    // Replaces the contents with those of another file (a kept copy); saves still go to this
    // database's own file. False, contents untouched, when that file cannot be read or parsed.
    bool ReadFrom(const std::string& name);
    // Reads "<file>.prev" in place of the file, which parsed but failed the caller's own
    // checks: as the load does for a damaged file, a copy that does not parse or cannot be
    // read is set aside (its old name given up at FinishLoad).
    // True when the copy was read (its contents replace these); false leaves the contents as
    // they were. The copy report says what was done. Unlike a recovery at the load, nothing
    // is put back in the file's place: the caller checks the copy first.
    bool ReadPreviousCopy();
    const std::string& GetFileName() const { return mFileName; }

private:
    struct Value {
        enum Type : uint8_t { kInt = 1, kString = 2, kBinary = 3 };
        Type type = kInt;
        int32_t number = 0;
        std::string bytes;
    };
    using Section = std::map<std::string, Value, std::less<>>;

    // The parsed contents of a file, swapped in only when the whole file parsed.
    struct Contents {
        Section shared;
        std::vector<Section> users;
        int current = -1;
    };

    class Writer;

    void Load();
    // What the previous copy holds: nothing to read or keep (the copy report then says what
    // stands there: nothing, a folder or something else not a file, no bytes), bytes, or
    // bytes that cannot be read.
    enum class CopyHolds { kNothing, kBytes, kUnreadable };
    // Reads the previous copy's bytes into data (left empty unless it holds bytes).
    CopyHolds ReadCopyBytes(std::string& data);
    // Reads the previous copy into data and contents, setting one that does not parse or cannot
    // be read aside; fills the copy report. True when it parsed (an empty copy is not read).
    bool ReadCopy(std::string& data, Contents& contents);
    // Sets a file that did not parse aside, logging why, and reports where it went. bytes: what
    // the file holds, when it could be read.
    void SetAside(const std::string& name, const std::string& error, FileReport& report,
                  const std::string* bytes = nullptr);
    // The name a file is kept under as a damaged one ("" when it cannot be): the name that keeps
    // it already (the same file, or its bytes), when a load that ended before FinishLoad gave it
    // one, else a new one.
    std::string KeepAsCorrupt(const std::string& name, const std::string* bytes);
    const Section* FindSection(int user) const;
    Section* FindSectionForWrite(int user, const std::string& name);
    const Value* Find(const std::string& name, int user, Value::Type type) const;
    bool Store(const std::string& name, int user, Value&& value, bool flag);
    void WritePayload(Writer& out) const;

    static bool Parse(const std::string& data, Contents& out, std::string& error);
    // The file exists, is not empty and parses.
    static bool IsGoodFile(const std::string& name);

    std::string mFileName;
    Section mShared;
    std::vector<Section> mUsers;
    int mCurrent = -1;
    LoadResult mLoadResult = LoadResult::kNew;
    FileReport mFileReport, mCopyReport;
    // Left for FinishLoad: the old names of the files set aside, and the copy to write back.
    std::vector<TFile::OldName> mOldNames;
    bool mPutBackPending = false;
    std::string mPutBack;
    std::vector<std::string> mKeptEarlier;
    int mSaveError = 0;
};

} // namespace GX50
