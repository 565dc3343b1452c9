/*
 * Holds the desktop service's single instance and the parts of it that do not depend on the
 * platform. ToDiskPath is the shared step: it resolves engine names through TPathResolver and
 * checks absolute paths on disk. Copying, deleting and folder creation build on it. OpenBrowser
 * and SetWallpaper check their input before the virtual LaunchBrowser and ApplyWallpaper do the
 * platform work. Failures are logged with kvWriteDbgLine and returned as false.
 */
#include "TDesktop.h"
#include "TDesktopLinux.h"
#include "TDesktopRecorder.h"
#include "TFile.h"
#include "TPathResolver.h"
#include "TPlatform.h"
#include "kvWriteDbg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace GX50 {

namespace {

std::unique_ptr<TDesktop>& Instance() {
    // A function-local static, so the holder exists before its first use wherever it is called
    // from.
    static std::unique_ptr<TDesktop> instance;
    return instance;
}

bool IsAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

bool ReadDiskFile(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string data;
    // Reads in 64 KiB blocks until fread returns 0; ferror tells a read error from the end of the
    // file.
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    // out is replaced only after a complete read.
    if (ok) out.swap(data);
    return ok;
}


} // namespace

TDesktop* TDesktop::GetInstance() {
    std::unique_ptr<TDesktop>& instance = Instance();
    // The instance is created on first use only. After SetInstance(nullptr) the next call chooses
    // again.
    if (!instance) {
        if (TPlatform::IsHeadless())
            instance = std::make_unique<TDesktopRecorder>();
        else
            instance = std::make_unique<TDesktopLinux>();
    }
    return instance.get();
}

void TDesktop::SetInstance(std::unique_ptr<TDesktop> desktop) { Instance() = std::move(desktop); }

bool TDesktop::ToDiskPath(const std::string& name, bool forWrite, std::string& out) {
    if (!IsAbsolute(name))
        return TPathResolver::Resolve(name, forWrite ? TPathResolver::kForWrite : TPathResolver::kForRead, out);
    std::error_code ec;
    const std::filesystem::path path(name);
    // The error_code overloads do not throw, and an error makes the check fail. A write needs an
    // existing parent folder; a read needs the file itself to exist.
    if (forWrite ? !std::filesystem::is_directory(path.parent_path(), ec) : !std::filesystem::exists(path, ec))
        return false;
    out = name;
    return true;
}

bool TDesktop::CopyFile(const std::string& from, const std::string& to) {
    std::string source, destination, data;
    if (!ToDiskPath(from, false, source) || !ReadDiskFile(source, data)) {
        kvWriteDbgLine(from + ": cannot be read; not copied to " + to);
        return false;
    }
    if (!ToDiskPath(to, true, destination)) {
        kvWriteDbgLine(to + ": cannot be written (no folder for it); " + from + " not copied");
        return false;
    }
    if (!TFile::WriteAtomicToPath(destination, data.data(), data.size())) {
        kvWriteDbgLine(to + ": cannot be written (" + std::strerror(errno) + "); " + from + " not copied");
        return false;
    }
    return true;
}

bool TDesktop::DeleteFile(const std::string& name) {
    std::string path;
    // An unlink failing with ENOENT also counts as success, in case the file went away between the
    // check and the unlink.
    if (!ToDiskPath(name, false, path)) return true;  // nothing there to delete
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        kvWriteDbgLine(name + ": cannot be deleted: " + std::strerror(errno));
        return false;
    }
    return true;
}

bool TDesktop::CreateFolder(const std::string& path) {
    std::string disk = path;
    if (!IsAbsolute(path)) {
        // An engine name: the folder that holds it must exist already.
        if (!TPathResolver::Resolve(path, TPathResolver::kForWrite, disk)) {
            kvWriteDbgLine(path + ": folder cannot be created here");
            return false;
        }
    }
    std::error_code ec;
    // The creation's own error is ignored; is_directory alone decides, so a folder that already
    // exists passes.
    std::filesystem::create_directories(disk, ec);
    if (!std::filesystem::is_directory(disk, ec)) {
        kvWriteDbgLine(path + ": folder cannot be created");
        return false;
    }
    return true;
}

bool TDesktop::IsWebUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    size_t hostStart;
    if (startsWith("http://")) hostStart = 7;
    else if (startsWith("https://")) hostStart = 8;
    else return false;
    if (url[hostStart] == '/') return false;  // no host
    // Blanks and control characters have no place in an address; they would reach the
    // browser's command line unencoded.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool TDesktop::OpenBrowser(const std::string& url) {
    if (!IsWebUrl(url)) {
        kvWriteDbgLine("OpenBrowser: refused \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    return LaunchBrowser(url);
}

bool TDesktop::SetWallpaper(const std::string& name) {
    std::string path;
    if (!ToDiskPath(name, false, path)) {
        kvWriteDbgLine("SetWallpaper: " + name + " does not exist; the desktop is unchanged");
        return false;
    }
    std::error_code ec;
    // When absolute fails, ec is set and the path from ToDiskPath is passed on as it is.
    const std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    return ApplyWallpaper(ec ? path : absolute);
}

} // namespace GX50
