// The preferences file and its previous copy: the input is a 4-byte little-endian length,
// that many bytes of "user:prefsdb.dat", and the rest as "user:prefsdb.dat.prev" (a
// shorter input is the file alone; the length 0xFFFFFFFF means no file, the rest being the
// copy). The database reads them (recovering from the copy when the file is damaged,
// emptied or missing), a second start reads what the first one left, and the first saves
// again. Aborts when a start that read players leaves files from which the next start reads
// other players, or when a save keeps an empty or damaged file as the previous copy (when
// the file was not read as it stood, the copy is the old one or none).
#include "FuzzSupport.h"

#include "framework/TPrefsDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifdef KV_LIBFUZZER
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
#endif

namespace {

constexpr uint32_t kNoFile = 0xFFFFFFFF;

// The two files an input stands for.
struct Files {
    bool haveFile = true;
    const uint8_t* file = nullptr;
    size_t fileSize = 0;
    const uint8_t* prev = nullptr;  // null: no copy
    size_t prevSize = 0;
};

Files Split(const uint8_t* data, size_t size) {
    Files files;
    files.file = data;
    files.fileSize = size;
    if (size < 4) return files;
    const uint32_t claimed =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    if (claimed == kNoFile) {
        files.haveFile = false;
        files.fileSize = 0;
        files.prev = data + 4;
        files.prevSize = size - 4;
    } else if (claimed <= size - 4) {
        files.file = data + 4;
        files.fileSize = claimed;
        files.prev = data + 4 + claimed;
        files.prevSize = size - 4 - claimed;
    }
    return files;
}

bool ReadUserFile(const std::string& name, std::string& out) {
    std::ifstream in(FuzzSupport::UserDir() + "/" + name, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

#ifdef KV_LIBFUZZER

constexpr size_t kHeaderSize = 20;  // magic, version, payload size, CRC-32 (docs/prefsdb.md)

// Makes the header of a file tell the truth about whatever follows it: the magic, version
// 1, the payload size and its checksum. Byte mutations almost never get past the checksum;
// sealed, they reach the entries behind it.
void Seal(std::vector<uint8_t>& file) {
    if (file.size() < kHeaderSize) return;
    std::memcpy(file.data(), "KVPREFDB", 8);
    const auto put = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    const size_t payload = file.size() - kHeaderSize;
    put(8, 1);
    put(12, uint32_t(payload));
    put(16, uint32_t(crc32_z(0, file.data() + kHeaderSize, payload)));
}

#endif

} // namespace

#ifdef KV_LIBFUZZER
// Mutates one of the two files with libFuzzer's own mutations and, most of the time, seals
// it again; now and then the whole input is mutated as bytes (a damaged header, another
// split) or the file is taken away or brought back. Returns the new size, as
// LLVMFuzzerCustomMutator does.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    const unsigned choice = unsigned(random() % 16);
    if (choice == 0 || maxSize < 4) return LLVMFuzzerMutate(data, size, maxSize);
    const Files files = Split(data, size);
    bool haveFile = files.haveFile;
    std::vector<uint8_t> file(files.file, files.file + files.fileSize);
    std::vector<uint8_t> prev;
    if (files.prev) prev.assign(files.prev, files.prev + files.prevSize);
    if (choice == 1) {
        // The file missing beside its copy, or back (empty until mutated).
        haveFile = !haveFile;
        file.clear();
    } else {
        std::vector<uint8_t>& part = (choice % 2 == 0 || !haveFile) ? prev : file;
        const size_t other = (&part == &prev ? file.size() : prev.size());
        if (4 + other >= maxSize) return LLVMFuzzerMutate(data, size, maxSize);
        const size_t length = part.size();
        part.resize(std::max(length, maxSize - 4 - other));
        part.resize(LLVMFuzzerMutate(part.data(), length, part.size()));
        // A quarter stays as mutated: damaged files lead into the recovery.
        if (random() % 4 != 0) Seal(part);
    }
    const size_t total = 4 + (haveFile ? file.size() : 0) + prev.size();
    if (total > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    const uint32_t word = haveFile ? uint32_t(file.size()) : kNoFile;
    for (int i = 0; i < 4; ++i) data[i] = uint8_t(word >> (8 * i));
    if (haveFile) std::copy(file.begin(), file.end(), data + 4);
    std::copy(prev.begin(), prev.end(), data + 4 + (haveFile ? file.size() : 0));
    return total;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    for (const auto& entry : std::filesystem::directory_iterator(FuzzSupport::UserDir())) {
        std::error_code ec;
        if (entry.path().filename().string().rfind("prefsdb", 0) == 0) std::filesystem::remove_all(entry.path(), ec);
    }
    const Files files = Split(data, size);
    if (files.haveFile) FuzzSupport::WriteUserFile("prefsdb.dat", files.file, files.fileSize);
    if (files.prev) FuzzSupport::WriteUserFile("prefsdb.dat.prev", files.prev, files.prevSize);

    GX50::TPrefsDB db(true);
    for (int user = -1; user < db.GetNumUsers() && user < 8; ++user) {
        db.GetInt("prefsdb_size", 0, user);
        db.GetStr("name", "", user);
        db.GetBinary("game_0", nullptr, 0, user);
    }
    const GX50::TPrefsDB::LoadResult result = db.GetLoadResult();
    if (result == GX50::TPrefsDB::LoadResult::kLoaded || result == GX50::TPrefsDB::LoadResult::kRecovered) {
        // The start ends here, before any save (a kill): the next start has the same players.
        GX50::TPrefsDB next(true);
        if (next.GetNumUsers() != db.GetNumUsers() || next.GetCurrentUser() != db.GetCurrentUser()) std::abort();
    }
    db.FinishLoad();
    if (!db.SavePrefs()) return 0;
    std::string keptCopy;
    if (result != GX50::TPrefsDB::LoadResult::kLoaded && ReadUserFile("prefsdb.dat.prev", keptCopy) &&
        (!files.prev || keptCopy != std::string(reinterpret_cast<const char*>(files.prev), files.prevSize)))
        std::abort();  // an empty or damaged file became the previous copy
    return 0;
}
