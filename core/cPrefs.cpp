#include "core/cPrefs.h"

#include "core/cDisplayInfo.h"
#include "core/cErrorMessageHost.h"
#include "core/cSaveDocument.h"
#include "framework/TFile.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TStringTable.h"
#include "framework/kvStrFormat.h"
#include "framework/kvWriteDbg.h"
#include "framework/kv_utf8.h"

#include <algorithm>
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

// Keeps a file whose players are about to be dropped under a backup name not in use yet: a
// copy, or, when no copy can be written (a full disk), the file itself moved there, which
// needs no room. Only a drop writes one, and none replaces an earlier one. The name kept, ""
// when neither worked.
std::string KeepAsBackup(const std::string& source) {
    const std::string suffix = TFile::FreeSuffix(cPrefs::kFileName, ".bak");
    if (suffix.empty() || !TFile::IsRegularFile(source)) return std::string();
    const std::string name = cPrefs::kFileName + suffix;
    std::string data;
    if (TFile::ReadAll(source, data) && TFile::WriteAtomic(name, data.data(), data.size())) return name;
    if (!TFile::MoveTo(source, name)) return std::string();
    kvWriteDbgLine(source + ": no copy could be written; the file itself is kept as " + name);
    return name;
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

} // namespace

cPrefs::~cPrefs() { delete mDatabase; }

void cPrefs::Load() {
    delete mDatabase;
    mFileValid = false;
    mSource.clear();
    mSetAsideUntold.clear();
    // Looked at before the database reads it: a recovery puts the copy in the file's place.
    const bool missing = !TFile::Exists(kFileName);
    long size = MeasureFile(kFileName);
    mDatabase = new TPrefsDB(true, kFileName);
    const TPrefsDB::LoadResult result = mDatabase->GetLoadResult();
    // The file set aside unread, and its previous copy when that was set aside too.
    std::string fileAside, copyAside;
    for (const std::string& name : mDatabase->GetSetAside())
        (name.rfind(PreviousCopyName(), 0) == 0 ? copyAside : fileAside) = name;
    std::string loadedFrom = kFileName;
    switch (result) {
    case TPrefsDB::LoadResult::kRecovered:
        // The damaged or missing file gave way to the previous copy: check that one.
        loadedFrom = PreviousCopyName();
        size = MeasureFile(loadedFrom);
        mSource = loadedFrom;
        break;
    case TPrefsDB::LoadResult::kReset:
        size = 0;  // nothing was read (the database logged why): a new file
        break;
    case TPrefsDB::LoadResult::kLoaded:
        mSource = loadedFrom;
        break;
    default:
        break;
    }
    // What became of the last save when it could not be read.
    LastSave lastSave = LastSave::kRead;
    if (result == TPrefsDB::LoadResult::kRecovered || result == TPrefsDB::LoadResult::kReset) {
        if (!fileAside.empty()) lastSave = LastSave::kSetAside;
        else if (missing) lastSave = LastSave::kMissing;
        else if (TFile::IsFolder(kFileName)) lastSave = LastSave::kFolder;
        else lastSave = LastSave::kNotKept;  // damaged where it stands: the next save replaces it
    }

    if (size >= 1) {
        const int stored = mDatabase->GetInt("prefsdb_size", 0, kShared);
        if (stored == size) {
            mFileValid = true;
            if (lastSave != LastSave::kRead) {
                // A copy of another version is dropped by the start next: that one tells of both.
                if (IsVersionCurrent()) TellCopyUsed(lastSave, fileAside);
                else mSetAsideUntold = fileAside;
            }
            return;
        }
        const std::string kept = KeepAsBackup(loadedFrom);
        const int count = mDatabase->GetNumUsers();
        if (result == TPrefsDB::LoadResult::kLoaded && UsePreviousCopy(!kept.empty())) {
            kvWriteDbg("%s: stored size %d differs from the file's size %ld; %s, and the previous copy %s is used",
                       loadedFrom.c_str(), stored, size,
                       kept.empty() ? "no backup could be written" : ("the file is kept as " + kept).c_str(),
                       PreviousCopyName().c_str());
            // What the last save added is in the file alone.
            if (count > 0 || mDatabase->GetNumUsers() > 0)
                TellDropped("prefs_check_failed_previous", kept, kCheckFailedPrevious, true);
            return;
        }
        kvWriteDbg("%s: stored size %d differs from the file's size %ld; %d profiles dropped%s", loadedFrom.c_str(),
                   stored, size, count,
                   kept.empty() ? " (no backup could be written; the file is left as it is)"
                                : (", the file is kept as " + kept).c_str());
        // Without a backup the file is all that is left of the profiles: it is not emptied.
        if (!kept.empty()) Discard(false);
        delete mDatabase;
        // Start empty even if emptying the file failed: the dropped data is not loaded.
        mDatabase = new TPrefsDB(false, kFileName);
        mSource.clear();
        if (lastSave == LastSave::kSetAside) TellBothSetAside(fileAside, kept, count > 0);
        else if (count > 0) TellDropped("prefs_check_failed", kept, kCheckFailed, false);
    } else if (lastSave != LastSave::kRead) {
        // Nothing usable was read: no copy, a damaged one, or an empty one.
        TellNothingLeft(lastSave, fileAside, copyAside);
    }
    if (mDisplay) SetWidescreenMode(mDisplay->IsDesktopWide());
}

bool cPrefs::UsePreviousCopy(bool fileKept) {
    const std::string prev = PreviousCopyName();
    auto* copy = new TPrefsDB(false, kFileName);
    if (!TFile::IsRegularFile(prev) || !copy->ReadFrom(prev) ||
        copy->GetInt("prefsdb_size", 0, kShared) != MeasureFile(prev) ||
        copy->GetStr("game_version", "", kShared) != RunningVersion()) {
        delete copy;
        return false;
    }
    // The copy goes back in the file's place, so that a start before the next save finds it
    // too; without a backup the file it would replace is left alone.
    std::string data;
    if (fileKept && TFile::ReadAll(prev, data)) TFile::WriteAtomic(kFileName, data.data(), data.size());
    delete mDatabase;
    mDatabase = copy;
    mFileValid = true;
    mSource = prev;
    return true;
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
    if (WriteFile()) {
        mSaveFailureTold = false;
        mSource = kFileName;
        return true;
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

void cPrefs::Tell(const char* id, const char* fallback, const std::string& path, const std::string& second) const {
    if (!mMessageHost) return;
    // A game without the string still tells the player, in English.
    GX50::TStringTable* strings = GX50::TPlatform::GetStringTable();
    const GX50::str format = strings && strings->StringExists(id) ? strings->GetString(id) : GX50::str(fallback);
    mMessageHost->ShowErrorMessage(GX50::kvStrFormat::ProcessFormat(format, {GX50::str(path), GX50::str(second)}).std_string());
}

void cPrefs::TellDropped(const char* id, const std::string& kept, const char* fallback, bool copyUsed) const {
    // The file the players were read from goes with the next saves: naming it would send the
    // player to a file that is no longer there.
    if (!kept.empty())
        Tell(id, fallback, DiskPath(kept));
    else if (copyUsed)
        Tell("prefs_not_kept_previous", kNotKeptPrevious, GX50::TPathResolver::GetUserFolder());
    else
        Tell("prefs_not_kept", kNotKept, GX50::TPathResolver::GetUserFolder());
}

void cPrefs::TellCopyUsed(LastSave lastSave, const std::string& fileAside) {
    switch (lastSave) {
    case LastSave::kSetAside:
        Tell("prefs_set_aside_previous", kSetAsidePrevious, DiskPath(fileAside));
        break;
    case LastSave::kMissing:
        Tell("prefs_missing_previous", kMissingPrevious, GX50::TPathResolver::GetUserFolder());
        break;
    case LastSave::kFolder:
        Tell("prefs_folder_previous", kFolderPrevious, DiskPath(kFileName));
        // That box says no save works while the folder is there: the first failing save
        // needs no box of its own.
        mSaveFailureTold = mMessageHost != nullptr;
        break;
    case LastSave::kNotKept:
        TellDropped("prefs_not_kept_previous", std::string(), kNotKeptPrevious, true);
        break;
    case LastSave::kRead:
        break;
    }
}

void cPrefs::TellBothSetAside(const std::string& fileAside, const std::string& copyKept, bool copyDropped) const {
    if (!copyKept.empty())
        Tell("prefs_set_aside_both", kSetAsideBoth, DiskPath(fileAside), DiskPath(copyKept));
    else if (copyDropped)
        Tell("prefs_set_aside_copy_not_kept", kSetAsideCopyNotKept, DiskPath(fileAside),
             GX50::TPathResolver::GetUserFolder());
    else
        Tell("prefs_set_aside", kSetAside, DiskPath(fileAside));
}

void cPrefs::TellNothingLeft(LastSave lastSave, const std::string& fileAside, const std::string& copyAside) {
    switch (lastSave) {
    case LastSave::kSetAside:
        TellBothSetAside(fileAside, copyAside, false);
        break;
    case LastSave::kFolder:
        Tell("prefs_folder", kFolder, DiskPath(kFileName));
        mSaveFailureTold = mMessageHost != nullptr;
        break;
    case LastSave::kNotKept:
        TellDropped("prefs_not_kept", std::string(), kNotKept, false);
        break;
    case LastSave::kMissing:  // only beside a copy that holds something, which was read
    case LastSave::kRead:
        break;
    }
}

bool cPrefs::IsVersionCurrent() const {
    if (!mDatabase || !mFileValid) return false;
    return mDatabase->GetStr("game_version", "", kShared) == RunningVersion();
}

void cPrefs::DeleteAllProfiles() {
    if (!mDatabase) return;
    const int count = mDatabase->GetNumUsers();
    // The file a copy of another version stood in for, set aside unread at the load.
    const std::string fileAside = mSetAsideUntold;
    mSetAsideUntold.clear();
    if (count == 0 && !fileAside.empty()) TellBothSetAside(fileAside, std::string(), false);
    if (count > 0) {
        const std::string version = mDatabase->GetStr("game_version", "", kShared);
        const std::string reason = !mFileValid ? std::string("the file failed its size check")
                                               : "it was saved by game version \"" + version + "\", this is \"" +
                                                     RunningVersion() + "\"";
        // The file these profiles were read from, or saved to since: after a recovery that
        // is the previous copy, and the file may not be there at all.
        const std::string source = mSource.empty() ? std::string(kFileName) : mSource;
        const std::string kept = TFile::Exists(source) ? KeepAsBackup(source) : std::string();
        kvWriteDbgLine(std::string(kFileName) + ": " + std::to_string(count) + " profiles dropped: " + reason +
                       (kept.empty() ? "; no backup could be written" : "; the file is kept as " + kept));
        // A size check failed at the load already told the player; a file of another version
        // has not.
        if (!fileAside.empty()) TellBothSetAside(fileAside, kept, true);
        else if (mFileValid) TellDropped("prefs_other_version", kept, kOtherVersion, false);
    }
    while (mDatabase->GetNumUsers() > 0) mDatabase->DeleteUser(0);
    Save();
}

void cPrefs::Discard(bool onlyWhenNoProfiles) {
    // Without a database nothing is known of the file: it stays as it is.
    if (!mDatabase) return;
    if (onlyWhenNoProfiles && mDatabase->GetNumUsers() > 0) return;
    delete mDatabase;
    mDatabase = nullptr;
    // An empty file beside a previous copy reads as a damaged file and the copy is restored,
    // so the copy goes first: a crash between the two steps then leaves the file as the last
    // save wrote it, never an empty file beside the copy. When the copy cannot be moved the
    // file is not emptied either.
    const std::string prev = PreviousCopyName();
    if (TFile::Exists(prev)) {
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
        options.fullscreen_mode = mDisplay->IsFullscreen();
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
