#pragma once
// Files that benchmarks make at run time (effects, clips), in one temporary game folder's
// "assets/" that is removed at exit. The folder is the game folder only while a
// BenchGameFolder lives, so benchmarks that read the real game folder are not disturbed.
#include "framework/TPathResolver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::string& BenchAssetFolder() {
    static const std::string dir = [] {
        std::string pattern = "/tmp/kv_bench_assets_XXXXXX";
        if (!::mkdtemp(pattern.data())) return std::string();
        std::error_code ec;
        std::filesystem::create_directories(pattern + "/assets", ec);
        return ec ? std::string() : pattern;
    }();
    // Registered once the name is made, so that the removal runs before the name is destroyed.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return dir;
}

// Writes bytes as "assets/" + name of the folder; false when it cannot.
inline bool PutBenchAsset(const std::string& name, const std::string& bytes) {
    if (BenchAssetFolder().empty()) return false;
    std::ofstream out(BenchAssetFolder() + "/assets/" + name, std::ios::binary);
    out << bytes;
    return bool(out.flush());
}

class BenchGameFolder {
public:
    BenchGameFolder() : mPrevious(GX50::TPathResolver::GetGameFolder()) {
        GX50::TPathResolver::SetGameFolder(BenchAssetFolder());
    }
    ~BenchGameFolder() { GX50::TPathResolver::SetGameFolder(mPrevious); }
    BenchGameFolder(const BenchGameFolder&) = delete;
    BenchGameFolder& operator=(const BenchGameFolder&) = delete;

private:
    std::string mPrevious;
};
