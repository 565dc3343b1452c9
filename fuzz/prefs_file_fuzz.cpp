// The preferences file and its previous copy: the input is a 4-byte little-endian length,
// that many bytes of "user:prefsdb.dat", and the rest as "user:prefsdb.dat.prev" (a
// shorter input is the file alone). The database reads them (recovering from the copy when
// the file is damaged or was emptied) and saves again. A save keeps only a good file as the
// previous copy: when the file was not read as it stood, the copy is the old one or none.
#include "FuzzSupport.h"

#include "framework/TPrefsDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool ReadUserFile(const std::string& name, std::string& out) {
    std::ifstream in(FuzzSupport::UserDir() + "/" + name, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    for (const char* stale : {"prefsdb.dat", "prefsdb.dat.prev", "prefsdb.dat.corrupt", "prefsdb.dat.corrupt2",
                              "prefsdb.dat.prev.corrupt"}) {
        std::error_code ec;
        std::filesystem::remove(FuzzSupport::UserDir() + "/" + stale, ec);
    }
    size_t fileSize = size;
    const uint8_t* prev = nullptr;
    size_t prevSize = 0;
    if (size >= 4) {
        const size_t claimed = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
        if (claimed <= size - 4) {
            fileSize = claimed;
            prev = data + 4 + claimed;
            prevSize = size - 4 - claimed;
            data += 4;
        }
    }
    FuzzSupport::WriteUserFile("prefsdb.dat", data, fileSize);
    if (prev) FuzzSupport::WriteUserFile("prefsdb.dat.prev", prev, prevSize);

    GX50::TPrefsDB db(true);
    for (int user = -1; user < db.GetNumUsers() && user < 8; ++user) {
        db.GetInt("prefsdb_size", 0, user);
        db.GetStr("name", "", user);
        db.GetBinary("game_0", nullptr, 0, user);
    }
    const bool readAsItStood = db.GetLoadResult() == GX50::TPrefsDB::LoadResult::kLoaded;
    if (!db.SavePrefs()) return 0;
    std::string keptCopy;
    if (!readAsItStood && ReadUserFile("prefsdb.dat.prev", keptCopy) &&
        (!prev || keptCopy != std::string(reinterpret_cast<const char*>(prev), prevSize)))
        std::abort();  // an empty or damaged file became the previous copy
    return 0;
}
