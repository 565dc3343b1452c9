/*
 * Turns engine file names into paths on disk. Resolve checks and normalizes the name, splits it
 * into components, and takes the user folder for "user:" names or the game folder otherwise.
 * ResolveUnder then walks the components from that base, taking an exact entry or a
 * case-insensitive match from a directory scan. The two folders are cached in one static record,
 * filled on first use.
 */
#include "TPathResolver.h"
#include "TPlatform.h"
#include "kvWriteDbg.h"

#include <SDL.h>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace GX50 {

namespace {

// An empty string means the folder is not resolved yet, so the getters try again on the next call.
struct Folders {
    std::string game;
    std::string user;
    bool userOverridden = false;
};

Folders& GetFolders() {
    static Folders f;
    return f;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empty pieces are dropped: "a//b/" gives {"a", "b"}, and an empty string gives none.
std::vector<std::string> SplitComponents(const std::string& clean) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= clean.size()) {
        size_t slash = clean.find('/', start);
        if (slash == std::string::npos) slash = clean.size();
        if (slash > start) parts.push_back(clean.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Finds an entry of dir whose name equals part ignoring case; exact matches win.
bool MatchEntry(const std::string& dir, const std::string& part, std::string& found) {
    if (PathExists(dir + "/" + part)) {
        found = part;
        return true;
    }
    // When several entries differ only in case, the first one that readdir lists is taken.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

// Walks base + components, matching each component case-insensitively. With allowMissingLeaf
// the last component may be absent (a file about to be written).
bool ResolveUnder(const std::string& base, const std::vector<std::string>& parts, bool allowMissingLeaf,
                  std::string& out) {
    // Only the last component may be missing, and only when the folder reached so far is a
    // directory; it then keeps the caller's spelling. For example, {"Data", "new.ini"} under a
    // folder holding "data" gives base/data/new.ini.
    std::string path = base;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string found;
        if (MatchEntry(path, parts[i], found)) {
            path += "/" + found;
            continue;
        }
        if (allowMissingLeaf && i + 1 == parts.size() && IsDirectory(path)) {
            path += "/" + parts[i];
            continue;
        }
        return false;
    }
    out = path;
    return true;
}

std::string DefaultUserFolder() {
    const std::string publisher = TPlatform::GetConfig(TPlatform::kPublisherName);
    const std::string game = TPlatform::GetConfig(TPlatform::kGameName);
    // An empty result leaves the user folder unknown, so GetUserFolder tries again once both names
    // are configured.
    if (publisher.empty() || game.empty()) return std::string();
    char* pref = SDL_GetPrefPath(publisher.c_str(), game.c_str());
    if (!pref) return std::string();
    std::string folder = pref;
    SDL_free(pref);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

} // namespace

// "a\b\..\c/./d" gives "a/c/d". "../x" is refused, and "a/.." gives an empty name, which Resolve
// refuses.
bool TPathResolver::Normalize(const std::string& name, std::string& out) {
    std::string unified = name;
    for (char& c : unified)
        if (c == '\\') c = '/';
    if (!unified.empty() && unified[0] == '/') return false;
    if (unified.size() >= 2 && unified[1] == ':') return false;  // a drive letter
    std::vector<std::string> kept;
    for (const std::string& part : SplitComponents(unified)) {
        if (part == ".") continue;
        if (part == "..") {
            if (kept.empty()) return false;
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string joined;
    for (const std::string& part : kept) {
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    out = joined;
    return true;
}

const std::string& TPathResolver::GetGameFolder() {
    Folders& f = GetFolders();
    if (f.game.empty()) {
        // An empty KV_GAME_DIR counts as unset. When getcwd fails, the folder is ".".
        if (const char* env = std::getenv("KV_GAME_DIR"); env && *env) {
            f.game = env;
        } else {
            char cwd[4096];
            f.game = ::getcwd(cwd, sizeof(cwd)) ? cwd : ".";
        }
    }
    return f.game;
}

void TPathResolver::SetGameFolder(const std::string& folder) { GetFolders().game = folder; }

std::string TPathResolver::GetUserFolder() {
    Folders& f = GetFolders();
    // mkdir creates one level only, and an existing folder is used as it is.
    if (f.user.empty() && !f.userOverridden) {
        if (const char* env = std::getenv("KV_USER_DIR"); env && *env) {
            f.user = env;
            ::mkdir(f.user.c_str(), 0755);
        } else {
            f.user = DefaultUserFolder();
        }
    }
    return f.user;
}

bool TPathResolver::UserFolderAvailable() { return !GetUserFolder().empty(); }

void TPathResolver::SetUserFolder(const std::string& folder) {
    Folders& f = GetFolders();
    f.user = folder;
    // Clearing the override lets the next GetUserFolder resolve the default again. The log is
    // reset so that it reopens in the new folder.
    f.userOverridden = !folder.empty();
    if (!folder.empty()) ::mkdir(folder.c_str(), 0755);
    ResetLogFile();
}

bool TPathResolver::Resolve(const std::string& name, Purpose purpose, std::string& out) {
    // The file system sees a name only up to its first NUL byte: taken, "a.ini<NUL>x" would be
    // a.ini under another name.
    if (const size_t nul = name.find('\0'); nul != std::string::npos) {
        kvWriteDbgLine("File \"" + name.substr(0, nul) + "\": refused, the name holds a NUL byte");
        return false;
    }
    // The prefix is case-sensitive and is stripped before normalizing, so "user:../x" is refused
    // just like "../x".
    const bool isUser = name.compare(0, 5, "user:") == 0;
    std::string clean;
    if (!Normalize(isUser ? name.substr(5) : name, clean)) {
        kvWriteDbgLine("File \"" + name + "\": refused, the name leaves the game or user folder");
        return false;
    }
    // An empty name, "user:" alone, or "a/.." resolves to nothing, with no log line.
    if (clean.empty()) return false;
    const std::vector<std::string> parts = SplitComponents(clean);
    const bool forWrite = purpose == kForWrite;

    if (isUser) {
        const std::string user = GetUserFolder();
        if (user.empty()) return false;
        return ResolveUnder(user, parts, forWrite, out);
    }

    const std::string& game = GetGameFolder();
    std::vector<std::string> underAssets;
    // Reads and writes both try an existing entry first: in the game folder, then under assets/
    // unless the name already starts with "assets" in any case. Only a write falls back to a new
    // file in the game folder itself, never under assets/.
    const bool hasAssetsPrefix = ::strcasecmp(parts[0].c_str(), "assets") == 0;
    if (!hasAssetsPrefix) {
        underAssets.push_back("assets");
        underAssets.insert(underAssets.end(), parts.begin(), parts.end());
    }
    if (ResolveUnder(game, parts, false, out)) return true;
    if (!underAssets.empty() && ResolveUnder(game, underAssets, false, out)) return true;
    if (forWrite) return ResolveUnder(game, parts, true, out);
    return false;
}

} // namespace GX50
