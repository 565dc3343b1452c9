#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace GX50 {

// A file of the game or user folder, named as the engine names files (see TPathResolver).
// Reads and writes are binary. All operations on a file that is not open fail quietly.
class TFile {
public:
    enum Mode : unsigned { kRead = 1, kWrite = 2, kReadWrite = 3, kAppend = 4 };
    enum Origin { kSeekSet = SEEK_SET, kSeekCur = SEEK_CUR, kSeekEnd = SEEK_END };

    TFile() = default;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    ~TFile() { Close(); }

    // kWrite truncates or creates; kReadWrite opens an existing file. False when the name
    // is refused or the file cannot be opened (logged for refused names).
    bool Open(const std::string& name, unsigned mode = kRead);
    bool IsValid() const { return mFile != nullptr; }
    size_t Read(void* buffer, size_t bytes);
    size_t Write(const void* data, size_t bytes);
    bool Seek(long offset, int origin = kSeekSet);
    long Tell() const;
    long Size() const;  // -1 when not open
    void Close();
    // The path on disk of the open file.
    const std::string& GetPath() const { return mPath; }

    // What tells one file on disk from another however it is named (links, other spellings), and
    // from what it was before something saved over it in place: a file saved under an inode number
    // freed since has the number, but not the size and time, of the file that had it.
    struct Identity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modifiedSeconds = 0;
        long modifiedNanoseconds = 0;
        bool operator==(const Identity& other) const {
            return device == other.device && inode == other.inode && size == other.size &&
                   modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
        }
    };
    // The identity of the file a name reads, links followed; false (out untouched) when the name
    // is refused or names nothing.
    static bool Identify(const std::string& name, Identity& out);

    static bool Exists(const std::string& name);
    // The name exists and is a plain file (not a folder or a device).
    static bool IsRegularFile(const std::string& name);
    // The name exists and is a folder.
    static bool IsFolder(const std::string& name);
    // Reads a whole file; false (out untouched) when missing or unreadable.
    static bool ReadAll(const std::string& name, std::string& out);
    // Writes a whole file atomically: a temporary beside it, flushed to disk, then renamed
    // over the old one, so a crash leaves the old or the new file, never half of one.
    // With keepPrevious the old file is kept as name + ".prev" (a second name of it, or a copy of
    // its bytes where the file system refuses links); a write that fails leaves both the file and
    // its ".prev" as they were. Where neither a link nor a copy can be made (links refused and no
    // room for the copy) the write goes on and the ".prev" of an earlier write goes with it: after a
    // write ".prev" is the file that write replaced, or absent, never an older one. When it
    // fails, errno tells why (ENOENT for a name without a folder).
    static bool WriteAtomic(const std::string& name, const void* data, size_t size, bool keepPrevious = false);
    // The same for a path on disk that is already resolved (desktop exports outside the game).
    // Logs nothing; errno tells why it failed.
    static bool WriteAtomicToPath(const std::string& path, const void* data, size_t size, bool keepPrevious = false);
    // Moves a file aside (name + suffix), keeping it for inspection. False when it fails, and
    // when something already has that name: a file kept earlier is never replaced.
    static bool MoveAside(const std::string& name, const std::string& suffix);
    // Moves a file to another name of the same folder, on the same terms: never over a file.
    static bool MoveTo(const std::string& name, const std::string& newName);
    // Gives a file a second name in the same folder (a hard link), never over a file: the first
    // step of a move whose second step, RemoveIfSame on the old name, is left for later. It needs
    // neither read permission nor room for the bytes. False when newName exists or the link is
    // refused (a file system without hard links, another owner's file): MoveTo may still work.
    static bool LinkTo(const std::string& name, const std::string& newName);
    // Deletes name only while it still names the file of that identity (nothing saved over it
    // since). False when it names another file or nothing, or the deletion fails.
    static bool RemoveIfSame(const std::string& name, const Identity& identity);
    // Writes a copy of a file's bytes under newName, a free name of the same folder, as WriteAtomic
    // writes (a temporary, flushed, then given that name), never over a file. False when the file
    // cannot be read or the copy cannot be written (a full disk): newName is then not there.
    static bool CopyTo(const std::string& name, const std::string& newName);
    // A name left to give up later (GiveUp), and the file it names now.
    struct OldName {
        std::string name;
        Identity identity;
    };
    // Moves a file to newName, a free name of the same folder, in two steps: newName is given now,
    // the old name is left in later. newName is a second name of the file (LinkTo), or, where links
    // are refused, a copy of its bytes (CopyTo). Only where neither works (a file that cannot be
    // read, a full disk) does the file move at once, with a record of the move beside it (an empty
    // file named "<name>.moved-to-<newName's own name>"), left in later: until GiveUp removes it,
    // TakeBackMoves undoes the move. False when nothing worked.
    static bool MoveLater(const std::string& name, const std::string& newName, std::vector<OldName>& later);
    // Leaves name in later to give up; false when it names nothing.
    static bool RemoveLater(const std::string& name, std::vector<OldName>& later);
    // Gives up each name left for later while it still names the file left there (RemoveIfSame):
    // one saved over since is not the file kept.
    static void GiveUp(const std::vector<OldName>& names);
    // Undoes each move of a file named name that MoveLater made at once and whose record was never
    // given up (whoever moved it ended before GiveUp): the file goes back under name while that is
    // free, and the record goes. A move it cannot undo (another file has taken name since, or the
    // folder refuses the rename) leaves the file under its new name: those names are returned, for
    // the caller to tell of, and their records are left in later, so that whoever ends before
    // GiveUp leaves them to be told again.
    static std::vector<std::string> TakeBackMoves(const std::string& name, std::vector<OldName>& later);
    // Deletes a file (never a folder). False when the name is refused or nothing was deleted.
    static bool Remove(const std::string& name);
    // suffix, or suffix followed by 2, 3, ...: the first that names no file beside name yet;
    // "" when none up to 999 is free.
    static std::string FreeSuffix(const std::string& name, const std::string& suffix);

    // Test hook: the next atomic writes fail as a full disk would, after this many bytes
    // reached the temporary file. A negative value turns the hook off.
    static void SimulateFullDiskAfter(long bytes);
    // Test hook: every hard link of the file layer fails (LinkTo, the previous copy of an atomic
    // write), as on a file system without hard links.
    static void SimulateNoLinks(bool on);
    // Test hook: called after each change an atomic write, a move, a link or a deletion made on
    // disk, where a crash would leave the files as they then are. An empty hook turns it off.
    static void SetChangeHook(std::function<void()> hook);

private:
    FILE* mFile = nullptr;
    std::string mPath;
};

} // namespace GX50
