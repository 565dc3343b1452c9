#include "TPrefsDB.h"
#include "TFile.h"
#include "kvWriteDbg.h"

#include <zlib.h>  // crc32_z

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

namespace GX50 {

namespace {

// File layout (docs/prefsdb.md): header, then the payload the checksum covers.
constexpr char kMagic[8] = {'K', 'V', 'P', 'R', 'E', 'F', 'D', 'B'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = sizeof(kMagic) + 4 + 4 + 4;  // magic, version, payload size, crc32

uint32_t ReadU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(std::string& out, uint32_t v) {
    const char b[4] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
    out.append(b, 4);
}

// Bounded reads over the payload: every length is checked against what is left.
class Reader {
public:
    Reader(const unsigned char* data, size_t size) : mData(data), mLeft(size) {}
    size_t Left() const { return mLeft; }
    bool U8(uint8_t& v) {
        if (mLeft < 1) return false;
        v = *mData++;
        --mLeft;
        return true;
    }
    bool U32(uint32_t& v) {
        if (mLeft < 4) return false;
        v = ReadU32(mData);
        mData += 4;
        mLeft -= 4;
        return true;
    }
    bool Bytes(uint32_t size, std::string& out) {
        if (size > mLeft) return false;
        out.assign(reinterpret_cast<const char*>(mData), size);
        mData += size;
        mLeft -= size;
        return true;
    }

private:
    const unsigned char* mData;
    size_t mLeft;
};

} // namespace

// Serialises the payload, or only counts its bytes (GetSaveSize), through one code path so
// the predicted size cannot drift from the written one.
class TPrefsDB::Writer {
public:
    explicit Writer(std::string* out) : mOut(out) {}
    void U8(uint8_t v) { Bytes(&v, 1); }
    void U32(uint32_t v) {
        if (mOut) PutU32(*mOut, v);
        mSize += 4;
    }
    void Bytes(const void* data, size_t size) {
        if (mOut) mOut->append(static_cast<const char*>(data), size);
        mSize += size;
    }
    size_t Size() const { return mSize; }

private:
    std::string* mOut;
    size_t mSize = 0;
};

TPrefsDB::TPrefsDB(bool load, const std::string& fileName) : mFileName(fileName) {
    if (load) Load();
}

// ---- users ----

bool TPrefsDB::SetCurrentUser(int index) {
    if (index < 0 || index > GetNumUsers()) {
        kvWriteDbg("%s: cannot select user %d (%d users); current user kept", mFileName.c_str(), index,
                   GetNumUsers());
        return false;
    }
    if (index == GetNumUsers()) mUsers.emplace_back();
    mCurrent = index;
    return true;
}

bool TPrefsDB::DeleteUser(int index) {
    if (index == kCurrentUser) index = mCurrent;
    if (index < 0 || index >= GetNumUsers()) {
        kvWriteDbg("%s: cannot delete user %d (%d users)", mFileName.c_str(), index, GetNumUsers());
        return false;
    }
    mUsers.erase(mUsers.begin() + index);
    if (mCurrent > index) --mCurrent;
    else if (mCurrent == index) mCurrent = mUsers.empty() ? -1 : 0;
    return true;
}

// ---- values ----

const TPrefsDB::Section* TPrefsDB::FindSection(int user) const {
    if (user == kCurrentUser) user = mCurrent;  // no profile selected: the shared entries
    if (user == kSharedUser) return &mShared;
    if (user >= 0 && user < GetNumUsers()) return &mUsers[size_t(user)];
    return nullptr;
}

TPrefsDB::Section* TPrefsDB::FindSectionForWrite(int user, const std::string& name) {
    Section* section = const_cast<Section*>(FindSection(user));
    if (!section)
        kvWriteDbg("%s: cannot write \"%s\" for user %d (%d users); ignored", mFileName.c_str(), name.c_str(),
                   user, GetNumUsers());
    return section;
}

const TPrefsDB::Value* TPrefsDB::Find(const std::string& name, int user, Value::Type type) const {
    const Section* section = FindSection(user);
    if (!section) return nullptr;
    const auto it = section->find(name);
    if (it == section->end() || it->second.type != type) return nullptr;
    return &it->second;
}

int TPrefsDB::GetInt(const std::string& name, int def, int user) const {
    const Value* v = Find(name, user, Value::kInt);
    return v ? v->number : def;
}

std::string TPrefsDB::GetStr(const std::string& name, const std::string& def, int user) const {
    const Value* v = Find(name, user, Value::kString);
    return v ? v->bytes : def;
}

int TPrefsDB::GetBinary(const std::string& name, void* buffer, int size, int user) const {
    const Value* v = Find(name, user, Value::kBinary);
    if (!v) return -1;
    if (!buffer) return int(v->bytes.size());
    if (size < 0 || size_t(size) < v->bytes.size()) return -2;
    if (!v->bytes.empty()) std::memcpy(buffer, v->bytes.data(), v->bytes.size());
    return 0;
}

bool TPrefsDB::Store(const std::string& name, int user, Value&& value, bool flag) {
    Section* section = FindSectionForWrite(user, name);
    if (!section) return false;
    (*section)[name] = std::move(value);
    return flag ? SavePrefs() : true;
}

bool TPrefsDB::SetInt(const std::string& name, int value, int user, bool flag) {
    Value v;
    v.type = Value::kInt;
    v.number = value;
    return Store(name, user, std::move(v), flag);
}

bool TPrefsDB::SetStr(const std::string& name, const std::string& value, int user, bool flag) {
    Value v;
    v.type = Value::kString;
    v.bytes = value;
    return Store(name, user, std::move(v), flag);
}

bool TPrefsDB::SetBinary(const std::string& name, const void* data, int size, int user, bool flag) {
    if (size < 0 || (!data && size > 0)) {
        kvWriteDbg("%s: binary \"%s\" with no data or a negative size (%d); ignored", mFileName.c_str(),
                   name.c_str(), size);
        return false;
    }
    Value v;
    v.type = Value::kBinary;
    if (size > 0) v.bytes.assign(static_cast<const char*>(data), size_t(size));
    return Store(name, user, std::move(v), flag);
}

// ---- writing ----

void TPrefsDB::WritePayload(Writer& out) const {
    out.U32(uint32_t(mUsers.size()));
    out.U32(uint32_t(int32_t(mCurrent)));
    auto writeSection = [&out](const Section& section) {
        out.U32(uint32_t(section.size()));
        for (const auto& [name, value] : section) {
            out.U8(value.type);
            out.U32(uint32_t(name.size()));
            out.Bytes(name.data(), name.size());
            if (value.type == Value::kInt) {
                // Always four bytes, whatever the value: the file size must not depend on it.
                out.U32(uint32_t(value.number));
            } else {
                out.U32(uint32_t(value.bytes.size()));
                out.Bytes(value.bytes.data(), value.bytes.size());
            }
        }
    };
    writeSection(mShared);
    for (const Section& user : mUsers) writeSection(user);
}

long TPrefsDB::GetSaveSize() const {
    Writer counter(nullptr);
    WritePayload(counter);
    return long(kHeaderSize + counter.Size());
}

bool TPrefsDB::SavePrefs() {
    std::string payload;
    Writer writer(&payload);
    WritePayload(writer);
    // Lengths are 32-bit in the file; values are int-sized, but their sum might not be.
    if (payload.size() > std::numeric_limits<uint32_t>::max()) {
        kvWriteDbg("%s: %zu bytes of preferences do not fit the file format; not saved", mFileName.c_str(),
                   payload.size());
        mSaveError = EFBIG;
        return false;
    }
    std::string file;
    file.reserve(kHeaderSize + payload.size());
    file.append(kMagic, sizeof(kMagic));
    PutU32(file, kVersion);
    PutU32(file, uint32_t(payload.size()));
    PutU32(file, uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(payload.data()), payload.size())));
    file += payload;
    // Only a good file becomes the previous copy: an empty or damaged one in its place would
    // throw away the last copy that recovery could read.
    const bool saved = TFile::WriteAtomic(mFileName, file.data(), file.size(), IsGoodFile(mFileName));
    mSaveError = saved ? 0 : errno != 0 ? errno : EIO;
    return saved;
}

// ---- reading ----

bool TPrefsDB::Parse(const std::string& data, Contents& out, std::string& error) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < kHeaderSize) {
        error = "truncated header (" + std::to_string(data.size()) + " bytes)";
        return false;
    }
    if (std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0) {
        error = "not a preferences file (bad magic)";
        return false;
    }
    const uint32_t version = ReadU32(bytes + 8);
    if (version != kVersion) {
        error = "unsupported version " + std::to_string(version);
        return false;
    }
    const uint32_t payloadSize = ReadU32(bytes + 12);
    if (payloadSize != data.size() - kHeaderSize) {
        error = "header gives " + std::to_string(payloadSize) + " bytes of data but " +
                std::to_string(data.size() - kHeaderSize) + " follow";
        return false;
    }
    const uint32_t crc = ReadU32(bytes + 16);
    if (crc != uint32_t(crc32_z(0, bytes + kHeaderSize, payloadSize))) {
        error = "checksum mismatch";
        return false;
    }

    // The checksum passed, but the contents are still checked as if it had not: a hand-made
    // file with a correct checksum must not crash us either.
    Reader in(bytes + kHeaderSize, payloadSize);
    uint32_t numUsers = 0, current = 0;
    if (!in.U32(numUsers) || !in.U32(current)) {
        error = "truncated user table";
        return false;
    }
    // Each section takes at least its four-byte entry count.
    if (numUsers > in.Left() / 4) {
        error = "user count " + std::to_string(numUsers) + " exceeds the data";
        return false;
    }
    const int32_t currentIndex = int32_t(current);
    if (currentIndex < -1 || currentIndex >= int64_t(numUsers)) {
        error = "current user " + std::to_string(currentIndex) + " out of range";
        return false;
    }

    Contents contents;
    contents.users.resize(numUsers);
    contents.current = currentIndex;
    for (int64_t s = -1; s < int64_t(numUsers); ++s) {
        Section& section = s < 0 ? contents.shared : contents.users[size_t(s)];
        const std::string where = s < 0 ? std::string("shared entries") : "user " + std::to_string(s);
        uint32_t count = 0;
        if (!in.U32(count)) {
            error = where + ": truncated entry count";
            return false;
        }
        for (uint32_t e = 0; e < count; ++e) {
            uint8_t type = 0;
            uint32_t nameSize = 0;
            std::string name;
            if (!in.U8(type) || !in.U32(nameSize) || !in.Bytes(nameSize, name)) {
                error = where + ": entry " + std::to_string(e) + ": truncated name";
                return false;
            }
            Value value;
            uint32_t word = 0;
            if (type != Value::kInt && type != Value::kString && type != Value::kBinary) {
                error = where + ": entry \"" + name + "\": unknown type " + std::to_string(type);
                return false;
            }
            value.type = Value::Type(type);
            if (!in.U32(word) || (type != Value::kInt && !in.Bytes(word, value.bytes))) {
                error = where + ": entry \"" + name + "\": truncated value";
                return false;
            }
            if (type == Value::kInt) value.number = int32_t(word);
            // GetBinary reports sizes as int.
            if (value.bytes.size() > size_t(std::numeric_limits<int>::max())) {
                error = where + ": entry \"" + name + "\": value too long";
                return false;
            }
            if (!section.emplace(std::move(name), std::move(value)).second) {
                error = where + ": duplicate entry";
                return false;
            }
        }
    }
    if (in.Left() != 0) {
        error = std::to_string(in.Left()) + " bytes of trailing data";
        return false;
    }
    out = std::move(contents);
    return true;
}

std::string TPrefsDB::KeepAsCorrupt(const std::string& name, const std::string* bytes) {
    TFile::Identity identity;
    if (!TFile::Identify(name, identity)) return std::string();
    // Earlier bad copies are kept too: the first suffix not in use, unless a name before it
    // already keeps this very file, given by a load that ended before FinishLoad (names are taken
    // in order and never freed): this file under a second name, or its bytes copied there where
    // links are refused. One file is kept once, and named as before.
    std::string kept;
    bool given = false;
    for (int n = 1; n < 1000 && kept.empty(); ++n) {
        const std::string candidate = name + ".corrupt" + (n == 1 ? std::string() : std::to_string(n));
        TFile::Identity other;
        std::string held;
        if (!TFile::Exists(candidate)) {
            kept = candidate;
        } else if ((TFile::Identify(candidate, other) && other == identity) ||
                   (bytes && TFile::IsRegularFile(candidate) && other.size == static_cast<long long>(bytes->size()) &&
                    TFile::ReadAll(candidate, held) && held == *bytes)) {
            kept = candidate;
            given = true;
        }
    }
    if (kept.empty()) return std::string();
    if (given) {
        mOldNames.push_back({name, identity});
        return kept;
    }
    // A second name or a copy where the file system allows one; else the file moves at once, with
    // a record that the next load takes it back by: the name reported is true either way.
    return TFile::MoveLater(name, kept, mOldNames) ? kept : std::string();
}

void TPrefsDB::SetAside(const std::string& name, const std::string& error, FileReport& report,
                        const std::string* bytes) {
    report.setAsideAs = KeepAsCorrupt(name, bytes);
    report.fate = report.setAsideAs.empty() ? FileFate::kLeftInPlace : FileFate::kSetAside;
    kvWriteDbgLine(name + ": " + error + "; " +
                   (report.setAsideAs.empty() ? std::string("could not move it aside")
                                              : "moved aside as " + report.setAsideAs));
}

std::vector<std::string> TPrefsDB::GetSetAside() const {
    std::vector<std::string> names;
    for (const FileReport* report : {&mFileReport, &mCopyReport})
        if (report->fate == FileFate::kSetAside &&
            std::find(names.begin(), names.end(), report->setAsideAs) == names.end())
            names.push_back(report->setAsideAs);
    return names;
}

TPrefsDB::CopyHolds TPrefsDB::ReadCopyBytes(std::string& data) {
    const std::string prev = mFileName + ".prev";
    data.clear();
    if (!TFile::Exists(prev)) mCopyReport.fate = FileFate::kMissing;
    else if (TFile::IsFolder(prev)) mCopyReport.fate = FileFate::kFolder;
    else if (!TFile::IsRegularFile(prev)) mCopyReport.fate = FileFate::kLeftInPlace;  // a device, a pipe
    else if (!TFile::ReadAll(prev, data)) return CopyHolds::kUnreadable;
    else if (data.empty()) mCopyReport.fate = FileFate::kEmpty;
    else return CopyHolds::kBytes;
    return CopyHolds::kNothing;
}

bool TPrefsDB::ReadCopy(std::string& data, Contents& contents) {
    const std::string prev = mFileName + ".prev";
    std::string error;
    switch (ReadCopyBytes(data)) {
    case CopyHolds::kNothing:
        // Anything but a file there is not ours to move.
        if (mCopyReport.fate == FileFate::kFolder || mCopyReport.fate == FileFate::kLeftInPlace)
            kvWriteDbgLine(prev + ": cannot be read (not a file); left where it is");
        return false;
    case CopyHolds::kUnreadable:
        // Set aside as a damaged copy is (neither a link nor a rename needs read permission):
        // left in place, the next save of a good file would replace it, and the players it may
        // hold with it.
        SetAside(prev, "cannot be read", mCopyReport);
        return false;
    case CopyHolds::kBytes: break;
    }
    if (Parse(data, contents, error)) {
        mCopyReport.fate = FileFate::kRead;
        return true;
    }
    // The bytes of the file set aside (a file copied over both names): kept once, there.
    std::string fileBytes;
    if (mFileReport.fate == FileFate::kSetAside && TFile::ReadAll(mFileReport.setAsideAs, fileBytes) &&
        fileBytes == data && TFile::RemoveLater(prev, mOldNames)) {
        mCopyReport = mFileReport;
        kvWriteDbgLine(prev + ": " + error + "; the same bytes as " + mFileReport.setAsideAs + ", kept there");
        return false;
    }
    SetAside(prev, error, mCopyReport, &data);
    return false;
}

bool TPrefsDB::ReadPreviousCopy() {
    std::string data;
    Contents contents;
    if (!ReadCopy(data, contents)) return false;
    mShared = std::move(contents.shared);
    mUsers = std::move(contents.users);
    mCurrent = contents.current;
    return true;
}

void TPrefsDB::Load() {
    mLoadResult = LoadResult::kNew;
    mFileReport = FileReport();
    mCopyReport = FileReport();
    mKeptEarlier.clear();
    const std::string prev = mFileName + ".prev";
    // A load that ended before FinishLoad and had to move a file at once (where neither a second
    // name nor a copy could be made) left a record of it: the file goes back, to be read, set
    // aside and told of again as it was then.
    // Where another file has taken the old name since, the file stays where it was moved, and the
    // caller names it.
    mKeptEarlier = TFile::TakeBackMoves(mFileName, mOldNames);
    for (std::string& kept : TFile::TakeBackMoves(prev, mOldNames)) mKeptEarlier.push_back(std::move(kept));
    std::string data;
    Contents contents;
    std::string error;
    // Only a copy that may hold players (it holds bytes, or cannot be read to tell) can stand
    // in for the file or must be kept; one that does not is reported for what it is.
    const auto prevMayHoldPlayers = [&] {
        std::string bytes;
        return ReadCopyBytes(bytes) != CopyHolds::kNothing;
    };
    if (!TFile::Exists(mFileName)) {
        // No save leaves a copy without its file. A copy alone is all that is left of the
        // players (the file removed, or put back from the copy without success): it is read,
        // or a start that ends before its first save would start the next one without them.
        mFileReport.fate = FileFate::kMissing;
        if (!prevMayHoldPlayers()) return;
        kvWriteDbgLine(mFileName + ": missing beside its previous copy");
    } else if (!TFile::ReadAll(mFileName, data)) {
        // Recovered from as a damaged file is; a folder in its place is not ours to move.
        if (TFile::IsRegularFile(mFileName)) {
            SetAside(mFileName, "cannot be read", mFileReport);
        } else {
            mFileReport.fate = TFile::IsFolder(mFileName) ? FileFate::kFolder : FileFate::kLeftInPlace;
            kvWriteDbgLine(mFileName + ": cannot be read (not a file); left where it is");
        }
    } else if (data.empty()) {
        // An empty file is a valid empty database (written on purpose when no profile is
        // left, and then without a previous copy). Beside a copy that may hold players it is
        // a file cut short, recovered from as a damaged file is; it holds nothing to keep, so
        // it stays where it is for the copy to be put back over it.
        mFileReport.fate = FileFate::kEmpty;
        if (!prevMayHoldPlayers()) return;
        kvWriteDbgLine(mFileName + ": empty beside its previous copy");
    } else if (Parse(data, contents, error)) {
        mLoadResult = LoadResult::kLoaded;
        mFileReport.fate = FileFate::kRead;
    } else {
        SetAside(mFileName, error, mFileReport, &data);
    }

    if (mLoadResult != LoadResult::kLoaded) {
        if (!ReadCopy(data, contents)) {
            mLoadResult = LoadResult::kReset;
            kvWriteDbgLine(mFileName + ": starting with empty preferences");
            return;
        }
        kvWriteDbgLine(mFileName + ": restored from " + prev);
        mLoadResult = LoadResult::kRecovered;
        // The copy goes back in the file's place at FinishLoad, so that a start ending before
        // its first save leaves a file the next one reads as it stands; until then the next
        // start recovers from the copy again. Whatever else stands in the file's place (a
        // folder, a damaged file that could not be set aside) is left.
        const FileFate fate = mFileReport.fate;
        mPutBackPending = fate == FileFate::kMissing || fate == FileFate::kEmpty || fate == FileFate::kSetAside;
        if (mPutBackPending) mPutBack = data;
    }
    mShared = std::move(contents.shared);
    mUsers = std::move(contents.users);
    mCurrent = contents.current;
}

void TPrefsDB::FinishLoad() {
    if (mPutBackPending) {
        mPutBackPending = false;
        // Only over what the load left there: nothing, a file cut to nothing (which holds
        // nothing to lose), or the file set aside under its old name. A rename replaces that
        // name in one step, so no moment leaves the place empty beside the copy.
        TFile::Identity here;
        const bool setAsideHere =
            TFile::Identify(mFileName, here) && std::any_of(mOldNames.begin(), mOldNames.end(), [&](const TFile::OldName& old) {
                return old.name == mFileName && old.identity == here;
            });
        std::string standing;
        const bool placeFree = !TFile::Exists(mFileName) || setAsideHere ||
                               (mFileReport.fate == FileFate::kEmpty && TFile::IsRegularFile(mFileName) &&
                                TFile::ReadAll(mFileName, standing) && standing.empty());
        if (!placeFree)
            kvWriteDbgLine(mFileName + ": another file took its place since the load; it is left as it is, and " +
                           mFileName + ".prev is not put back");
        else if (!TFile::WriteAtomic(mFileName, mPutBack.data(), mPutBack.size()))
            kvWriteDbgLine(mFileName + ": could not be put back from " + mFileName +
                           ".prev; the next start reads that copy again");
        mPutBack.clear();
    }
    // A name saved over since is not the file set aside any more, and stays.
    TFile::GiveUp(mOldNames);
    mOldNames.clear();
}

void TPrefsDB::Clear() {
    mShared.clear();
    mUsers.clear();
    mCurrent = -1;
    mPutBackPending = false;
    mPutBack.clear();
}

bool TPrefsDB::ReadFrom(const std::string& name) {
    std::string data;
    Contents contents;
    std::string error;
    if (!TFile::ReadAll(name, data) || !Parse(data, contents, error)) return false;
    mShared = std::move(contents.shared);
    mUsers = std::move(contents.users);
    mCurrent = contents.current;
    return true;
}

bool TPrefsDB::IsGoodFile(const std::string& name) {
    std::string data;
    Contents contents;
    std::string error;
    return TFile::Exists(name) && TFile::ReadAll(name, data) && !data.empty() && Parse(data, contents, error);
}

} // namespace GX50
