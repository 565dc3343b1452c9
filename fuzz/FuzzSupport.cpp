#include "FuzzSupport.h"

#include "framework/TPathResolver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace FuzzSupport {

namespace {
std::string gUser;
} // namespace

void Setup() {
    if (!gUser.empty()) return;
    std::string pattern = (fs::temp_directory_path() / "kvfuzz-XXXXXX").string();
    const std::string root = ::mkdtemp(pattern.data()) ? pattern : (fs::temp_directory_path() / "kvfuzz").string();
    gUser = root + "/user";
    fs::create_directories(gUser);
    fs::create_directories(root + "/game");
    // Millions of runs would fill the log file; the lines still reach stderr.
    std::error_code ec;
    fs::create_symlink("/dev/null", gUser + "/debug.log", ec);
    GX50::TPathResolver::SetGameFolder(root + "/game");
    GX50::TPathResolver::SetUserFolder(gUser);
}

const std::string& UserDir() { return gUser; }

void WriteUserFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(gUser + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace FuzzSupport
