#include "core/cPrefs.h"

#include "core/cDisplayInfo.h"
#include "core/cErrorMessageHost.h"
#include "core/cSaveDocument.h"
#include "framework/TFile.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TStringTable.h"
#include "framework/TTermination.h"
#include "framework/kvStrFormat.h"
#include "framework/kvWriteDbg.h"
#include "framework/kv_utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using GX50::TFile;
using GX50::TPrefsDB;

stOptions gDefaultOptions;

namespace {

constexpr int kCurrent = TPrefsDB::kCurrentUser;
constexpr int kShared = TPrefsDB::kSharedUser;

long MeasureFile(const std::string& name) {
    TFile file;
    if (!TFile::Exists(name) || !file.Open(name, TFile::kRead)) return 0;
    const long size = file.Size();
    return size > 0 ? size : 0;
}

std::string RunningVersion() { return GX50::TPlatform::GetConfig(GX50::TPlatform::kGameVersion, "0.01"); }

// A backup that already holds these bytes ("" when none does): a start that ended while its
// box was open meets the same file again, and keeps it once.
std::string BackupHolding(const std::string& bytes) {
    for (int n = 1; n < 1000; ++n) {
        const std::string name = cPrefs::kBackupName + (n == 1 ? std::string() : std::to_string(n));
        std::string held;
        if (TFile::IsRegularFile(name) && MeasureFile(name) == long(bytes.size()) && TFile::ReadAll(name, held) &&
            held == bytes)
            return name;
    }
    return std::string();
}

// Names to give up once the player was told: each file stays under the other name it was given.
using OldNames = std::vector<TFile::OldName>;

// Keeps a file whose players are about to be dropped under a backup name not in use yet: a
// copy, or, when no copy can be written (a full disk), the file itself moved there, which
// needs no room (its own name left in later). Only a drop writes one, and none replaces an
// earlier one. The name kept, "" when neither worked.
std::string KeepAsBackup(const std::string& source, OldNames& later) {
    std::string data;
    if (!TFile::IsRegularFile(source) || !TFile::ReadAll(source, data)) return std::string();
    if (std::string same = BackupHolding(data); !same.empty()) {
        // The file itself, left under both names by a start that ended before it gave up the
        // old one: that move is finished as it would have been.
        TFile::Identity here, there;
        if (TFile::Identify(source, here) && TFile::Identify(same, there) && here == there)
            later.push_back({source, here});
        return same;
    }
    const std::string suffix = TFile::FreeSuffix(cPrefs::kFileName, ".bak");
    if (suffix.empty()) return std::string();
    const std::string name = cPrefs::kFileName + suffix;
    if (TFile::WriteAtomic(name, data.data(), data.size())) return name;
    if (!TFile::MoveLater(source, name, later)) return std::string();
    kvWriteDbgLine(source + ": no copy could be written; the file itself is kept as " + name);
    return name;
}

// Moves a file whose players are dropped to a backup name not in use yet, or, when a backup
// holds its bytes already, only leaves its name in later to give up (where that fails, the
// next saves replace it). The name that keeps its bytes, "" when none does.
std::string MoveToBackup(const std::string& source, OldNames& later) {
    std::string data;
    if (!TFile::ReadAll(source, data)) return std::string();
    if (std::string same = BackupHolding(data); !same.empty()) {
        TFile::RemoveLater(source, later);
        return same;
    }
    const std::string suffix = TFile::FreeSuffix(cPrefs::kFileName, ".bak");
    if (suffix.empty() || !TFile::MoveLater(source, cPrefs::kFileName + suffix, later)) return std::string();
    return cPrefs::kFileName + suffix;
}

// Where a file of the engine is on disk, as the player is shown it.
std::string DiskPath(const std::string& name) {
    std::string path = name;
    GX50::TPathResolver::Resolve(name, GX50::TPathResolver::kForRead, path);
    return path;
}

std::string PreviousCopyName() { return std::string(cPrefs::kFileName) + ".prev"; }

// What the player is told, in English for a game whose string table lacks the id ("%s": the
// file or folder named).
constexpr const char* kSetAside =
    "The saved players could not be read. They were set aside as\n%s\nThe game starts without them.";
constexpr const char* kSetAsidePrevious = "The saved players could not be read. They were set aside as\n%s\n"
                                          "The game starts with the copy from before their last save.";
constexpr const char* kSetAsideBoth =
    "Neither the saved players nor their copy from before their last save could be used.\n"
    "They were set aside as\n%s\nand\n%s\nThe game starts without them.";
constexpr const char* kSetAsideCopyNotKept =
    "The saved players could not be read and were set aside as\n%s\n"
    "Their copy from before their last save could not be used,\n"
    "and no copy of them could be kept in the player folder\n%s\nThe game starts without them.";
constexpr const char* kMissingPrevious = "The file of the saved players is missing from the player folder\n%s\n"
                                         "The game starts with the copy from before their last save.";
constexpr const char* kEmptyPrevious = "The file of the saved players was found empty in the player folder\n%s\n"
                                       "The game starts with the copy from before their last save.";
constexpr const char* kEmptyCopySetAside =
    "The file of the saved players was found empty in the player folder\n%s\n"
    "Their copy from before their last save could not be used and was set aside as\n%s\n"
    "The game starts without them.";
constexpr const char* kFolderPrevious =
    "The saved players could not be read: a folder stands where their file belongs\n%s\n"
    "The game starts with the copy from before their last save.\n"
    "Move or rename that folder: until then your progress cannot be saved.";
constexpr const char* kFolder = "The saved players could not be read: a folder stands where their file belongs\n%s\n"
                                "The game starts without them.\n"
                                "Move or rename that folder: until then your progress cannot be saved.";
constexpr const char* kCheckFailed =
    "The saved players failed the check of their file and were kept as\n%s\nThe game starts without them.";
constexpr const char* kCheckFailedPrevious = "The saved players failed the check of their file and were kept as\n%s\n"
                                             "The game starts with the copy from before their last save.";
constexpr const char* kOtherVersion =
    "The saved players were written by another version of the game and were kept as\n%s\n"
    "The game starts without them.";
constexpr const char* kNotKept =
    "The saved players could not be used, and no copy of them could be kept in the player folder\n%s\n"
    "The game starts without them.";
constexpr const char* kNotKeptPrevious =
    "The saved players could not be used, and no copy of them could be kept in the player folder\n%s\n"
    "The game starts with the copy from before their last save.";
constexpr const char* kOtherVersionPrevious =
    "The saved players were written by another version of the game and were kept as\n%s\n"
    "The game starts with the copy from before their last save.";
constexpr const char* kMissingCopySetAside =
    "The file of the saved players is missing from the player folder\n%s\n"
    "Their copy from before their last save could not be used and was set aside as\n%s\n"
    "The game starts without them.";
constexpr const char* kFolderCopySetAside =
    "The saved players could not be read: a folder stands where their file belongs\n%s\n"
    "Their copy from before their last save could not be used and was set aside as\n%s\n"
    "The game starts without them.\n"
    "Move or rename that folder: until then your progress cannot be saved.";
constexpr const char* kFolderCopyNotKept =
    "The saved players could not be read: a folder stands where their file belongs\n%s\n"
    "Their copy from before their last save could not be used,\n"
    "and no copy of it could be kept in the player folder\n%s\n"
    "The game starts without them.\n"
    "Move or rename that folder: until then your progress cannot be saved.";
// The copy used holds no players: the game does not start with them.
constexpr const char* kMissingPreviousNoPlayers =
    "The file of the saved players is missing from the player folder\n%s\n"
    "Their copy from before their last save holds no players.\nThe game starts without them.";
constexpr const char* kEmptyPreviousNoPlayers =
    "The file of the saved players was found empty in the player folder\n%s\n"
    "Their copy from before their last save holds no players.\nThe game starts without them.";
constexpr const char* kFolderPreviousNoPlayers =
    "The saved players could not be read: a folder stands where their file belongs\n%s\n"
    "Their copy from before their last save holds no players.\nThe game starts without them.\n"
    "Move or rename that folder: until then your progress cannot be saved.";
constexpr const char* kSetAsidePreviousNoPlayers =
    "The saved players could not be read. They were set aside as\n%s\n"
    "Their copy from before their last save holds no players.\nThe game starts without them.";
constexpr const char* kCheckFailedPreviousNoPlayers =
    "The saved players failed the check of their file and were kept as\n%s\n"
    "Their copy from before their last save holds no players.\nThe game starts without them.";
constexpr const char* kOtherVersionPreviousNoPlayers =
    "The saved players were written by another version of the game and were kept as\n%s\n"
    "Their copy from before their last save holds no players.\nThe game starts without them.";
constexpr const char* kNotKeptPreviousNoPlayers =
    "The saved players could not be used, and no copy of them could be kept in the player folder\n%s\n"
    "Their copy from before their last save holds no players.\nThe game starts without them.";
constexpr const char* kKeptCopyNotKept =
    "The saved players could not be used and were kept as\n%s\n"
    "Their copy from before their last save could not be used,\n"
    "and no copy of them could be kept in the player folder\n%s\nThe game starts without them.";
constexpr const char* kNotKeptCopySetAside =
    "The saved players could not be used, and no copy of them could be kept in the player folder\n%s\n"
    "Their copy from before their last save could not be used either and was set aside as\n%s\n"
    "The game starts without them.";

// Files an earlier start moved aside and could not take back, another file having taken their
// place since: said alone, or after the box of this start.
constexpr const char* kKeptEarlier = "A start of the game that did not finish set saved players aside as\n%s\n"
                                     "They stay there; the game does not read them.";
constexpr const char* kKeptEarlierToo =
    "A start of the game that did not finish also set saved players aside as\n%s";

// A save that failed at the end of the game: told then, or, where nobody could read that box,
// by the next start ("%s": the player folder, then the cause).
constexpr const char* kSaveFailedAtExit =
    "The game closes, and your progress could not be saved in the player folder\n%s\nCause: %s.\n"
    "What you did since the last save that worked is not kept.";
constexpr const char* kNotSavedAtExit =
    "When the game last closed, your progress could not be saved in the player folder\n%s\nCause: %s.\n"
    "What you did since the last save that worked was lost.";

// Why a save failed, as the player is told: the errno values of each cause (-1: none; the last
// row takes every other), the word that names it in the mark an end leaves for the next start,
// and its words after "Cause: " ("%s": the file's own name).
struct stSaveCause {
    int errors[2];
    const char* mark;
    const char* id;
    const char* fallback;
};
constexpr stSaveCause kSaveCauses[] = {
    {{ENOSPC, EDQUOT}, "no-room", "prefs_cause_no_room", "no room left on its disk"},
    {{EACCES, EPERM}, "not-writable", "prefs_cause_not_writable", "no permission to write in it"},
    {{EROFS, -1}, "read-only", "prefs_cause_read_only", "a disk that can only be read"},
    {{ENOENT, ENOTDIR}, "no-folder", "prefs_cause_no_folder", "no such folder"},
    {{EISDIR, -1}, "folder", "prefs_cause_folder", "a folder standing where its file %s belongs"},
    {{-1, -1}, "other", "prefs_cause_other", "an error of the system"},
};

const stSaveCause& CauseOf(int error) {
    for (const stSaveCause& cause : kSaveCauses)
        if (error == cause.errors[0] || error == cause.errors[1]) return cause;
    return kSaveCauses[std::size(kSaveCauses) - 1];
}

// The part of the file's name after its folder ("prefsdb.dat").
std::string OwnFileName() {
    const std::string name = cPrefs::kFileName;
    return name.substr(name.find(':') + 1);
}

// An empty file beside the file: it needs no room for bytes where the file system has none left.
std::string NotSavedMark(const stSaveCause& cause) {
    return std::string(cPrefs::kFileName) + ".not-saved-at-exit." + cause.mark;
}

// The previous copy holds something a recovery would read in place of an empty file.
bool PrevHoldsData() {
    std::string data;
    return TFile::IsRegularFile(PreviousCopyName()) && TFile::ReadAll(PreviousCopyName(), data) && !data.empty();
}

} // namespace

cPrefs::~cPrefs() { delete mDatabase; }

// What a start did with each of the two files it may read, the file of the last save and its
// previous copy: the database's report, with what the checks kept. The box follows from it alone.
struct cPrefs::StartReport {
    enum class Fate {
        kNothing,       // nothing to tell of: none there, no bytes, a folder for a copy, no player
        kUsed,          // read, and the game starts with it
        kUsedNoPlayers, // read and used, but it holds no player: the game starts without any
        kMissing,       // (the file) not there, beside a copy that holds something
        kEmpty,         // (the file) no bytes, nothing of it to keep: told of only beside a copy
        kFolder,        // (the file) a folder stands in its place
        kSetAside,      // unreadable or damaged: set aside as `kept`
        kSizeOff,       // failed the size check: kept as `kept`
        kOtherVersion,  // written by another version: kept as `kept`
        kNotKept,       // not usable, and no copy of it could be kept: the next saves replace it
    };
    struct Outcome {
        Fate fate = Fate::kNothing;
        std::string kept;
        bool Used() const { return fate == Fate::kUsed || fate == Fate::kUsedNoPlayers; }
    };
    Outcome file, copy;
    // Names of files kept under another, given up after the box: until then a start that ends
    // leaves the next one the same files to tell of.
    OldNames oldNames;
    // Files an earlier start moved aside that stay there unread (TPrefsDB::GetKeptEarlier).
    std::vector<std::string> earlier;
    // Why the saves at the ends of earlier runs failed unseen, by the marks they left.
    std::vector<const stSaveCause*> notSaved;
    // The bytes of the copy used, to go back in the file's place after the box.
    std::string putBack;
    // What stood in the file's place when the box opened: the writes after the box replace only
    // that, never a file another program saved there while the box was open.
    bool fileLeft = false;
    TFile::Identity fileLeftIdentity;

    static Outcome From(const TPrefsDB::FileReport& report, bool isFile) {
        using Read = TPrefsDB::FileFate;
        switch (report.fate) {
        case Read::kRead: return {Fate::kUsed, std::string()};
        case Read::kSetAside: return {Fate::kSetAside, report.setAsideAs};
        case Read::kLeftInPlace: return {Fate::kNotKept, std::string()};
        case Read::kMissing: return {isFile ? Fate::kMissing : Fate::kNothing, std::string()};
        case Read::kFolder: return {isFile ? Fate::kFolder : Fate::kNothing, std::string()};
        case Read::kEmpty: return {isFile ? Fate::kEmpty : Fate::kNothing, std::string()};
        case Read::kNotRead: break;
        }
        return {};
    }
    // A copy read and used that holds this many players.
    static Fate UsedFate(int players) { return players > 0 ? Fate::kUsed : Fate::kUsedNoPlayers; }
    // What became of a file that failed check and was kept as kept ("" when it could not be).
    static Fate KeptFate(const std::string& kept, Check check) {
        if (kept.empty()) return Fate::kNotKept;
        return check == Check::kSizeOff ? Fate::kSizeOff : Fate::kOtherVersion;
    }
};

void cPrefs::Load() {
    delete mDatabase;
    mFileValid = false;
    mBoxUnanswered = false;
    mSource.clear();
    mDatabase = new TPrefsDB(true, kFileName);
    StartReport start;
    start.file = StartReport::From(mDatabase->GetFileReport(), true);
    start.copy = StartReport::From(mDatabase->GetCopyReport(), false);
    start.earlier = mDatabase->GetKeptEarlier();
    // Each mark goes once the box has told of it.
    for (const stSaveCause& cause : kSaveCauses)
        if (TFile::IsRegularFile(NotSavedMark(cause)) && TFile::RemoveLater(NotSavedMark(cause), start.oldNames))
            start.notSaved.push_back(&cause);
    // A damaged copy of the file's own bytes, kept under the file's name: that name holds both.
    if (start.copy.fate == StartReport::Fate::kSetAside && start.copy.kept == start.file.kept) start.copy = {};
    bool lastSave = false;
    if (mDatabase->GetLoadResult() == TPrefsDB::LoadResult::kLoaded) {
        const Check check = CheckRead(kFileName);
        if (check == Check::kPassed) {
            // The last save, as it was: its copy waits for the next save.
            mFileValid = true;
            mSource = kFileName;
            lastSave = true;
        } else {
            RejectFile(start, check);
        }
    } else if (mDatabase->GetLoadResult() == TPrefsDB::LoadResult::kRecovered) {
        const Check check = CheckRead(PreviousCopyName());
        if (check == Check::kPassed) {
            mFileValid = true;
            mSource = PreviousCopyName();
            start.copy.fate = StartReport::UsedFate(mDatabase->GetNumUsers());
        } else {
            RejectCopy(start, check);
        }
    }
    // The last save read tells nothing, unless files an earlier start moved aside stay unread or
    // the last end's save failed unseen.
    if (lastSave && start.earlier.empty() && start.notSaved.empty()) return;
    start.fileLeft = TFile::Identify(kFileName, start.fileLeftIdentity);
    // A box closed by a signal (a logout, a shutdown), or not shown because one came first, was
    // not answered: the start stops where the box found it, and nothing is written until the
    // process ends, so that the next start meets the same files and shows the same box.
    if (TellStart(start) && GX50::TTermination::Requested()) {
        mBoxUnanswered = true;
        kvWriteDbgLine(std::string(kFileName) +
                       ": the start's box was not answered (a signal asked the game to end); every file is left as "
                       "the box found it");
    } else {
        FinishStart(start);
    }
    // Nothing read is used: a new database, whose first profile takes the desktop's shape.
    if (!lastSave && !start.copy.Used() && mDisplay) SetWidescreenMode(mDisplay->IsDesktopWide());
}

cPrefs::Check cPrefs::CheckRead(const std::string& name) const {
    if (mDatabase->GetInt("prefsdb_size", 0, kShared) != MeasureFile(name)) return Check::kSizeOff;
    if (mDatabase->GetStr("game_version", "", kShared) != RunningVersion()) return Check::kOtherVersion;
    return Check::kPassed;
}

std::string cPrefs::Reason(Check check, const std::string& name) const {
    if (check == Check::kSizeOff)
        return "stored size " + std::to_string(mDatabase->GetInt("prefsdb_size", 0, kShared)) +
               " differs from the file's size " + std::to_string(MeasureFile(name));
    return "it was saved by game version \"" + mDatabase->GetStr("game_version", "", kShared) + "\", this is \"" +
           RunningVersion() + "\"";
}

void cPrefs::RejectFile(StartReport& start, Check check) {
    using Fate = StartReport::Fate;
    const std::string prev = PreviousCopyName();
    const int players = mDatabase->GetNumUsers();
    const std::string reason = Reason(check, kFileName);
    // The copy is the newest state that may pass every check.
    const bool copyRead = mDatabase->ReadPreviousCopy();
    start.copy = StartReport::From(mDatabase->GetCopyReport(), false);
    const bool copyUsed = copyRead && CheckRead(prev) == Check::kPassed;
    // Kept before anything replaces it; a file without players beside no copy keeps nothing
    // of anyone's.
    start.file = {};
    if (players > 0 || start.copy.fate != Fate::kNothing) {
        start.file.kept = KeepAsBackup(kFileName, start.oldNames);
        start.file.fate = StartReport::KeptFate(start.file.kept, check);
    }
    kvWriteDbgLine(std::string(kFileName) + ": " + reason + "; " + std::to_string(players) + " profiles dropped" +
                   (start.file.fate == Fate::kNothing ? std::string()
                    : start.file.kept.empty()         ? "; no backup could be written"
                                                      : ", the file is kept as " + start.file.kept) +
                   (copyUsed ? "; the previous copy " + prev + " is used" : std::string()));
    if (copyUsed) {
        mFileValid = true;
        mSource = prev;
        // What goes back in the file's place after the box: the bytes checked, whatever is saved
        // over the copy meanwhile.
        if (!TFile::ReadAll(prev, start.putBack)) start.putBack.clear();
        start.copy.fate = StartReport::UsedFate(mDatabase->GetNumUsers());
        return;
    }
    if (copyRead) RejectCopy(start, CheckRead(prev));
    else mDatabase->Clear();
    // The file had the size it records; only its version kept it out.
    mFileValid = check == Check::kOtherVersion;
}

void cPrefs::RejectCopy(StartReport& start, Check check) {
    const std::string prev = PreviousCopyName();
    const int players = mDatabase->GetNumUsers();
    const std::string reason = Reason(check, prev);
    start.copy = {};
    std::string what = "; it is removed";
    if (players == 0) {
        // A copy without players keeps nothing of anyone's.
        TFile::RemoveLater(prev, start.oldNames);
    } else {
        const std::string kept = MoveToBackup(prev, start.oldNames);
        what = kept.empty() ? "; no backup could be kept, it is left where it is" : ", the copy is kept as " + kept;
        // Of the same bytes as the file kept: that one name holds both.
        if (kept.empty() || kept != start.file.kept) start.copy = {StartReport::KeptFate(kept, check), kept};
    }
    kvWriteDbgLine(prev + ": " + reason + "; " + std::to_string(players) + " profiles dropped" + what);
    mDatabase->Clear();
    mFileValid = check == Check::kOtherVersion;
}

bool cPrefs::TellStart(const StartReport& start) {
    using Fate = StartReport::Fate;
    // The copy, as a box tells of it.
    enum class Copy { kNothing, kUsed, kUsedNoPlayers, kKept, kNotKept };
    // What stands in place of each "%s" of a box.
    enum class Name { kNone, kFileKept, kCopyKept, kFilePlace, kUserFolder };
    struct Box {
        Fate file;
        Copy copy;
        const char* id;
        const char* fallback;
        Name first, second;
    };
    // Every way a start can end but with the last save read. A pair not here says nothing: a
    // first run, a file missing or of no bytes beside a copy that holds nothing to tell of (the
    // empty file left on purpose, or a copy without players dropped).
    static constexpr Box kBoxes[] = {
        {Fate::kMissing, Copy::kUsed, "prefs_missing_previous", kMissingPrevious, Name::kUserFolder, Name::kNone},
        {Fate::kMissing, Copy::kUsedNoPlayers, "prefs_missing_previous_no_players", kMissingPreviousNoPlayers,
         Name::kUserFolder, Name::kNone},
        {Fate::kMissing, Copy::kKept, "prefs_missing_copy_set_aside", kMissingCopySetAside, Name::kUserFolder,
         Name::kCopyKept},
        {Fate::kMissing, Copy::kNotKept, "prefs_not_kept", kNotKept, Name::kUserFolder, Name::kNone},
        {Fate::kEmpty, Copy::kUsed, "prefs_empty_previous", kEmptyPrevious, Name::kUserFolder, Name::kNone},
        {Fate::kEmpty, Copy::kUsedNoPlayers, "prefs_empty_previous_no_players", kEmptyPreviousNoPlayers,
         Name::kUserFolder, Name::kNone},
        {Fate::kEmpty, Copy::kKept, "prefs_empty_copy_set_aside", kEmptyCopySetAside, Name::kUserFolder,
         Name::kCopyKept},
        {Fate::kEmpty, Copy::kNotKept, "prefs_not_kept", kNotKept, Name::kUserFolder, Name::kNone},
        {Fate::kFolder, Copy::kNothing, "prefs_folder", kFolder, Name::kFilePlace, Name::kNone},
        {Fate::kFolder, Copy::kUsed, "prefs_folder_previous", kFolderPrevious, Name::kFilePlace, Name::kNone},
        {Fate::kFolder, Copy::kUsedNoPlayers, "prefs_folder_previous_no_players", kFolderPreviousNoPlayers,
         Name::kFilePlace, Name::kNone},
        {Fate::kFolder, Copy::kKept, "prefs_folder_copy_set_aside", kFolderCopySetAside, Name::kFilePlace,
         Name::kCopyKept},
        {Fate::kFolder, Copy::kNotKept, "prefs_folder_copy_not_kept", kFolderCopyNotKept, Name::kFilePlace,
         Name::kUserFolder},
        {Fate::kSetAside, Copy::kNothing, "prefs_set_aside", kSetAside, Name::kFileKept, Name::kNone},
        {Fate::kSetAside, Copy::kUsed, "prefs_set_aside_previous", kSetAsidePrevious, Name::kFileKept, Name::kNone},
        {Fate::kSetAside, Copy::kUsedNoPlayers, "prefs_set_aside_previous_no_players", kSetAsidePreviousNoPlayers,
         Name::kFileKept, Name::kNone},
        {Fate::kSetAside, Copy::kKept, "prefs_set_aside_both", kSetAsideBoth, Name::kFileKept, Name::kCopyKept},
        {Fate::kSetAside, Copy::kNotKept, "prefs_set_aside_copy_not_kept", kSetAsideCopyNotKept, Name::kFileKept,
         Name::kUserFolder},
        {Fate::kSizeOff, Copy::kNothing, "prefs_check_failed", kCheckFailed, Name::kFileKept, Name::kNone},
        {Fate::kSizeOff, Copy::kUsed, "prefs_check_failed_previous", kCheckFailedPrevious, Name::kFileKept,
         Name::kNone},
        {Fate::kSizeOff, Copy::kUsedNoPlayers, "prefs_check_failed_previous_no_players",
         kCheckFailedPreviousNoPlayers, Name::kFileKept, Name::kNone},
        {Fate::kSizeOff, Copy::kKept, "prefs_set_aside_both", kSetAsideBoth, Name::kFileKept, Name::kCopyKept},
        {Fate::kSizeOff, Copy::kNotKept, "prefs_kept_copy_not_kept", kKeptCopyNotKept, Name::kFileKept,
         Name::kUserFolder},
        {Fate::kOtherVersion, Copy::kNothing, "prefs_other_version", kOtherVersion, Name::kFileKept, Name::kNone},
        {Fate::kOtherVersion, Copy::kUsed, "prefs_other_version_previous", kOtherVersionPrevious, Name::kFileKept,
         Name::kNone},
        {Fate::kOtherVersion, Copy::kUsedNoPlayers, "prefs_other_version_previous_no_players",
         kOtherVersionPreviousNoPlayers, Name::kFileKept, Name::kNone},
        {Fate::kOtherVersion, Copy::kKept, "prefs_set_aside_both", kSetAsideBoth, Name::kFileKept, Name::kCopyKept},
        {Fate::kOtherVersion, Copy::kNotKept, "prefs_kept_copy_not_kept", kKeptCopyNotKept, Name::kFileKept,
         Name::kUserFolder},
        {Fate::kNotKept, Copy::kNothing, "prefs_not_kept", kNotKept, Name::kUserFolder, Name::kNone},
        {Fate::kNotKept, Copy::kUsed, "prefs_not_kept_previous", kNotKeptPrevious, Name::kUserFolder, Name::kNone},
        {Fate::kNotKept, Copy::kUsedNoPlayers, "prefs_not_kept_previous_no_players", kNotKeptPreviousNoPlayers,
         Name::kUserFolder, Name::kNone},
        {Fate::kNotKept, Copy::kKept, "prefs_not_kept_copy_set_aside", kNotKeptCopySetAside, Name::kUserFolder,
         Name::kCopyKept},
        {Fate::kNotKept, Copy::kNotKept, "prefs_not_kept", kNotKept, Name::kUserFolder, Name::kNone},
    };
    const Copy copy = start.copy.fate == Fate::kUsed           ? Copy::kUsed
                      : start.copy.fate == Fate::kUsedNoPlayers ? Copy::kUsedNoPlayers
                      : start.copy.fate == Fate::kNotKept      ? Copy::kNotKept
                      : start.copy.kept.empty()                ? Copy::kNothing
                                                               : Copy::kKept;
    const auto named = [&](Name name) {
        switch (name) {
        case Name::kFileKept: return DiskPath(start.file.kept);
        case Name::kCopyKept: return DiskPath(start.copy.kept);
        case Name::kFilePlace: return DiskPath(kFileName);
        case Name::kUserFolder: return GX50::TPathResolver::GetUserFolder();
        case Name::kNone: break;
        }
        return std::string();
    };
    // Files an earlier start moved aside that this box does not name already, each on a line.
    std::string earlier;
    for (const std::string& kept : start.earlier)
        if (kept != start.file.kept && kept != start.copy.kept)
            earlier += (earlier.empty() ? "" : "\n") + DiskPath(kept);
    std::string text;
    for (const Box& box : kBoxes) {
        if (box.file != start.file.fate || box.copy != copy) continue;
        text = Text(box.id, box.fallback, named(box.first), named(box.second));
        // A box that says no save works while the folder is there: the first failing save
        // needs none of its own.
        if (start.file.fate == Fate::kFolder) mSaveFailureTold = mMessageHost != nullptr;
        break;
    }
    if (!earlier.empty())
        text = text.empty() ? Text("prefs_kept_earlier", kKeptEarlier, earlier)
                            : text + "\n" + Text("prefs_kept_earlier_too", kKeptEarlierToo, earlier);
    // What the last run's end could not save comes first: it happened before this start.
    if (!start.notSaved.empty()) {
        std::string causes;
        for (const stSaveCause* cause : start.notSaved)
            causes += (causes.empty() ? "" : "; ") + Text(cause->id, cause->fallback, OwnFileName());
        const std::string told =
            Text("prefs_not_saved_at_exit", kNotSavedAtExit, GX50::TPathResolver::GetUserFolder(), causes);
        text = text.empty() ? told : told + "\n" + text;
    }
    if (text.empty()) return false;
    if (mMessageHost) mMessageHost->ShowErrorMessage(text);
    return true;
}

void cPrefs::FinishStart(const StartReport& start) {
    using Fate = StartReport::Fate;
    // What the database left for after the box: the old names of the files it set aside, and
    // the copy a recovery read put back in the file's place.
    mDatabase->FinishLoad();
    const bool fileKept = start.file.fate == Fate::kSizeOff || start.file.fate == Fate::kOtherVersion;
    const bool copyUsed = start.copy.Used();
    // What follows writes over the file kept only while it is still the file the start left: one
    // saved in its place while the box was open (a sync tool, a copy by hand) is not the file kept.
    TFile::Identity now;
    const bool there = TFile::Identify(kFileName, now);
    const bool asLeft = there == start.fileLeft && (!there || now == start.fileLeftIdentity);
    if (fileKept && !asLeft)
        kvWriteDbgLine(std::string(kFileName) +
                       ": another file took its place while the start's box was open; it is left as it is" +
                       (copyUsed ? ", the previous copy is not put back" : ", not emptied"));
    // The copy goes back in the file's place, so that a start before the next save finds it
    // too; without a backup the file it would replace is left alone.
    if (copyUsed && fileKept && asLeft && !start.putBack.empty())
        TFile::WriteAtomic(kFileName, start.putBack.data(), start.putBack.size());
    TFile::GiveUp(start.oldNames);
    // Nothing read is used. The file kept as a backup would become the previous copy at the
    // next save: kept twice. It is emptied instead, unless a copy that holds something is
    // still beside it (an empty file there is recovered from).
    if (!copyUsed && fileKept && asLeft && TFile::IsRegularFile(kFileName) && !PrevHoldsData())
        TFile::WriteAtomic(kFileName, "", 0);
}

bool cPrefs::WriteFile() {
    mDatabase->SetStr("game_version", RunningVersion(), kShared);
    // Ints are stored fixed-width, so the size measured with the entry present is the size
    // the file has with the final value in it: one write, already correct.
    mDatabase->SetInt("prefsdb_size", 0, kShared);
    long size = mDatabase->GetSaveSize();
    for (int i = 0; i < 3; ++i) {
        mDatabase->SetInt("prefsdb_size", int(size), kShared);
        const long check = mDatabase->GetSaveSize();
        if (check == size) break;
        size = check;
    }
    return mDatabase->SavePrefs();
}

bool cPrefs::Save() {
    if (!mDatabase) return false;
    // Not a failure to tell: the game is ending, and the files wait for the next start's box.
    if (mBoxUnanswered) {
        kvWriteDbgLine(std::string(kFileName) + ": not saved: the start's box was not answered");
        return false;
    }
    if (WriteFile()) {
        mSaveFailureTold = false;
        mSource = kFileName;
        return true;
    }
    if (mEnding) {
        TellEndFailure(mDatabase->GetSaveError());
        return false;
    }
    // Once per run of failures: every save of a game would otherwise open another box.
    if (!mSaveFailureTold) {
        mSaveFailureTold = true;
        // A folder in the file's place passes every check of the folder: name it instead.
        if (TFile::IsFolder(kFileName))
            Tell("prefs_save_failed_folder",
                 "Your progress could not be saved: a folder stands where its file belongs\n%s\n"
                 "Move or rename that folder. The game goes on.",
                 DiskPath(kFileName));
        else
            Tell("prefs_save_failed",
                 "Your progress could not be saved in the player folder\n%s\n"
                 "Check that the folder exists, can be written and has room. The game goes on.",
                 GX50::TPathResolver::GetUserFolder());
    }
    return false;
}

void cPrefs::SetEnding() {
    mEnding = true;
    // The last save of the run is told whatever was told before it.
    mSaveFailureTold = false;
}

void cPrefs::TellEndFailure(int error) {
    // One box for the end, however many of its saves fail.
    if (mSaveFailureTold) return;
    mSaveFailureTold = true;
    const stSaveCause& cause = CauseOf(error);
    Tell("prefs_save_failed_at_exit", kSaveFailedAtExit, GX50::TPathResolver::GetUserFolder(),
         Text(cause.id, cause.fallback, OwnFileName()));
    // Nobody read that box: a signal (a logout, a shutdown) closed it or came before it, or
    // there is no one to show it. The next start tells of it instead.
    if (mMessageHost && !GX50::TTermination::Requested()) return;
    const std::string mark = NotSavedMark(cause);
    if (TFile::IsRegularFile(mark) || TFile::WriteAtomic(mark, "", 0)) {
        kvWriteDbgLine(std::string(kFileName) + ": the save at the end failed and no box told it; " + mark +
                       " tells the next start");
        return;
    }
    kvWriteDbgLine(std::string(kFileName) + ": the save at the end failed and no box told it; no mark for the "
                   "next start could be left either: " + std::strerror(errno));
}

std::string cPrefs::Text(const char* id, const char* fallback, const std::string& path, const std::string& second) {
    // A game without the string still tells the player, in English.
    GX50::TStringTable* strings = GX50::TPlatform::GetStringTable();
    const GX50::str format = strings && strings->StringExists(id) ? strings->GetString(id) : GX50::str(fallback);
    return GX50::kvStrFormat::ProcessFormat(format, {GX50::str(path), GX50::str(second)}).std_string();
}

void cPrefs::Tell(const char* id, const char* fallback, const std::string& path, const std::string& second) const {
    if (mMessageHost) mMessageHost->ShowErrorMessage(Text(id, fallback, path, second));
}

bool cPrefs::IsVersionCurrent() const {
    if (!mDatabase || !mFileValid) return false;
    return mDatabase->GetStr("game_version", "", kShared) == RunningVersion();
}

void cPrefs::DeleteAllProfiles() {
    if (!mDatabase) return;
    const int count = mDatabase->GetNumUsers();
    // Until the start's box is answered no file is written: the players go from memory only.
    if (count > 0 && !mBoxUnanswered) {
        const std::string version = mDatabase->GetStr("game_version", "", kShared);
        const std::string reason = !mFileValid ? std::string("the file failed its size check")
                                               : "it was saved by game version \"" + version + "\", this is \"" +
                                                     RunningVersion() + "\"";
        // The file these profiles were read from, or saved to since: after a recovery that
        // is the previous copy, and the file may not be there at all.
        const std::string source = mSource.empty() ? std::string(kFileName) : mSource;
        OldNames later;
        const std::string kept = TFile::Exists(source) ? KeepAsBackup(source, later) : std::string();
        TFile::GiveUp(later);  // no box waits: a file kept by moving it moves at once
        kvWriteDbgLine(std::string(kFileName) + ": " + std::to_string(count) + " profiles dropped: " + reason +
                       (kept.empty() ? "; no backup could be written" : "; the file is kept as " + kept));
    }
    while (mDatabase->GetNumUsers() > 0) mDatabase->DeleteUser(0);
    Save();
}

void cPrefs::Discard(bool onlyWhenNoProfiles) {
    // Without a database nothing is known of the file: it stays as it is. Nor does a start whose
    // box was not answered change any file.
    if (!mDatabase || mBoxUnanswered) return;
    if (onlyWhenNoProfiles && mDatabase->GetNumUsers() > 0) return;
    delete mDatabase;
    mDatabase = nullptr;
    // An empty file beside a previous copy reads as a damaged file and the copy is restored,
    // so the copy goes first: a crash between the two steps then leaves the file as the last
    // save wrote it, never an empty file beside the copy. When the copy cannot be moved the
    // file is not emptied either.
    const std::string prev = PreviousCopyName();
    // A folder there is not ours, and no recovery reads it.
    if (TFile::IsRegularFile(prev)) {
        // A copy without players keeps nothing of anyone's: removed, not set aside, or every
        // exit before a player exists would leave one more file. One that may hold a player
        // (or cannot be read) is kept for inspection.
        TPrefsDB copy(false, kFileName);
        const bool empty = copy.ReadFrom(prev) && copy.GetNumUsers() == 0;
        if (!(empty && TFile::Remove(prev))) {
            const std::string suffix = TFile::FreeSuffix(prev, ".dropped");
            if (suffix.empty() || !TFile::MoveAside(prev, suffix)) {
                kvWriteDbgLine(prev + ": could not be moved aside; " + kFileName + " is left as it is");
                return;
            }
        }
    }
    TFile::WriteAtomic(kFileName, "", 0);
}

void cPrefs::GetOptions(stOptions* out) const {
    if (!mDatabase) {
        *out = gDefaultOptions;
        return;
    }
    const stOptions& d = gDefaultOptions;
    out->music_volume = mDatabase->GetInt("music_volume", d.music_volume, kCurrent);
    out->sfx_volume = mDatabase->GetInt("sfx_volume", d.sfx_volume, kCurrent);
    out->vo_volume = mDatabase->GetInt("vo_volume", d.vo_volume, kCurrent);
    out->brightness_volume = mDatabase->GetInt("brightness_volume", d.brightness_volume, kCurrent);
    out->fullscreen_mode = mDatabase->GetInt("fullscreen_mode", d.fullscreen_mode, kCurrent) != 0;
    out->custom_cursors = mDatabase->GetInt("custom_cursors", d.custom_cursors, kCurrent) != 0;
    out->widescreen_mode = mDatabase->GetInt("widescreen_mode", d.widescreen_mode, kCurrent) != 0;
}

void cPrefs::SetOptions(const stOptions& o) {
    if (!mDatabase) {
        gDefaultOptions = o;
        return;
    }
    mDatabase->SetInt("fullscreen_mode", o.fullscreen_mode ? 1 : 0, kCurrent);
    mDatabase->SetInt("widescreen_mode", o.widescreen_mode ? 1 : 0, kCurrent);
    mDatabase->SetInt("music_volume", o.music_volume, kCurrent);
    mDatabase->SetInt("sfx_volume", o.sfx_volume, kCurrent);
    mDatabase->SetInt("vo_volume", o.vo_volume, kCurrent);
    mDatabase->SetInt("custom_cursors", o.custom_cursors ? 1 : 0, kCurrent);
    mDatabase->SetInt("brightness_volume", o.brightness_volume, kCurrent);
}

bool cPrefs::GetFullscreenMode() const {
    stOptions o;
    GetOptions(&o);
    return o.fullscreen_mode;
}

bool cPrefs::GetWidescreenMode() const {
    stOptions o;
    GetOptions(&o);
    return o.widescreen_mode;
}

bool cPrefs::GetCustomCursors() const {
    stOptions o;
    GetOptions(&o);
    return o.custom_cursors;
}

int cPrefs::GetBrightnessVolume() const {
    stOptions o;
    GetOptions(&o);
    return o.brightness_volume;
}

void cPrefs::SetFullscreenMode(bool value) {
    stOptions o;
    GetOptions(&o);
    o.fullscreen_mode = value;
    SetOptions(o);
}

void cPrefs::SetWidescreenMode(bool value) {
    stOptions o;
    GetOptions(&o);
    o.widescreen_mode = value;
    SetOptions(o);
}

void cPrefs::SetMusicVolume(int value) {
    stOptions o;
    GetOptions(&o);
    o.music_volume = value;
    SetOptions(o);
}

void cPrefs::SetSfxVolume(int value) {
    stOptions o;
    GetOptions(&o);
    o.sfx_volume = value;
    SetOptions(o);
}

void cPrefs::SetVoVolume(int value) {
    stOptions o;
    GetOptions(&o);
    o.vo_volume = value;
    SetOptions(o);
}

void cPrefs::SetBrightnessVolume(int value) {
    stOptions o;
    GetOptions(&o);
    o.brightness_volume = value;
    SetOptions(o);
}

bool cPrefs::CreateProfile(std::string name) {
    if (!mDatabase) return false;
    stOptions options;  // the fixed record, not the changeable defaults
    if (mDisplay) {
        // A fullscreen the desktop forces is no one's choice: the new player takes the window or
        // fullscreen the display would show on a desktop that holds the window.
        options.fullscreen_mode = mDisplay->IsFullscreenForced() ? GetFullscreenMode() : mDisplay->IsFullscreen();
        options.widescreen_mode = mDisplay->IsWidescreenActive();
    }
    if (!mDatabase->SetCurrentUser(mDatabase->GetNumUsers())) return false;
    mDatabase->SetStr("name", name, kCurrent);
    SetOptions(options);
    Save();
    return true;
}

std::string cPrefs::GetProfileName(int index) const {
    return mDatabase ? mDatabase->GetStr("name", "", index) : std::string();
}

std::string cPrefs::GetCurrentProfileName() const { return GetProfileName(kCurrent); }

void cPrefs::SetProfileName(std::string name) {
    if (!mDatabase) return;
    // Written with the size entry kept current, unlike a plain write-through.
    mDatabase->SetStr("name", name, kCurrent);
    Save();
}

int cPrefs::FindProfile(const std::string& name) const {
    if (!mDatabase) return -1;
    for (int i = 0; i < mDatabase->GetNumUsers(); ++i)
        if (GetProfileName(i) == name) return i;
    return -1;
}

bool cPrefs::IsProfileNameFree(const std::string& name) const {
    if (name.empty()) return false;
    if (!mDatabase) return true;
    const std::u32string wanted = kv_utf8::to_utf32(name);
    for (int i = 0; i < mDatabase->GetNumUsers(); ++i) {
        const std::u32string other = kv_utf8::to_utf32(GetProfileName(i));
        if (other.size() != wanted.size()) continue;
        bool same = true;
        for (size_t c = 0; c < other.size() && same; ++c)
            same = kv_utf8::to_lower(other[c]) == kv_utf8::to_lower(wanted[c]);
        if (same) return false;
    }
    return true;
}

bool cPrefs::StoreBlob(const std::string& key, const uint8_t* data, size_t size) {
    if (!mDatabase) return false;
    const size_t count = (size + kChunkSize - 1) / kChunkSize;
    if (!mDatabase->SetInt(key + "_size", int(count), kCurrent)) return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t begin = i * kChunkSize;
        const size_t length = std::min(kChunkSize, size - begin);
        if (!mDatabase->SetBinary(key + "_" + std::to_string(i), data + begin, int(length), kCurrent)) return false;
    }
    return true;
}

bool cPrefs::LoadBlob(const std::string& key, std::vector<uint8_t>* out) const {
    if (!mDatabase) return false;
    const int count = mDatabase->GetInt(key + "_size", 0, kCurrent);
    if (count <= 0) return false;
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        const int size = mDatabase->GetBinary(key + "_" + std::to_string(i), nullptr, 0, kCurrent);
        if (size < 0) return false;
        total += size_t(size);
    }
    std::vector<uint8_t> joined(total);
    size_t done = 0;
    for (int i = 0; i < count; ++i) {
        const int size = mDatabase->GetBinary(key + "_" + std::to_string(i), nullptr, 0, kCurrent);
        if (size < 0 || size_t(size) > total - done) return false;
        if (size > 0 && mDatabase->GetBinary(key + "_" + std::to_string(i), joined.data() + done, size, kCurrent) != 0)
            return false;
        done += size_t(size);
    }
    if (done != total) return false;
    *out = std::move(joined);
    return true;
}

bool cPrefs::SaveDocument(const std::string& key, cSaveDocument* document) {
    if (!mDatabase) return false;
    if (!document) {
        mDatabase->SetInt(key + "_size", 0, kCurrent);
        return Save();
    }
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!document->Serialize(key, &data, &size) || size == 0) return false;
    return StoreBlob(key, data, size);
}

bool cPrefs::LoadDocument(const std::string& key, cSaveDocument* document) {
    if (!mDatabase) return false;
    if (!document) return true;
    std::vector<uint8_t> blob;
    if (!LoadBlob(key, &blob)) return false;
    return document->Parse(blob.data(), blob.size(), key);
}
