#pragma once
#include <string>

namespace GX50 {

// The one place where a file name of the engine becomes a path on disk. Every file read
// and write of the engine goes through here.
//  - "user:" names the player's data folder: $KV_USER_DIR when set, else SDL's pref path
//    for the configured publisher and game names (resolved on first use, since the names
//    are configured after start-up).
//  - "\" separators become "/".
//  - A relative name is tried in the game folder, then under its "assets/".
//  - When the exact name is missing, each component is matched case-insensitively.
//  - Absolute names, ".." components that would leave the folder and names holding a NUL
//    byte (which the file system would cut short) are refused (logged).
class TPathResolver {
public:
    enum Purpose { kForRead, kForWrite };

    // Resolves name to a path. For reading, the file (or folder) must exist. For writing,
    // the folder that holds it must exist; an existing file of any case is reused.
    // Returns false (and leaves out untouched) when the name is refused or not found.
    static bool Resolve(const std::string& name, Purpose purpose, std::string& out);

    // The game folder: $KV_GAME_DIR when set, else the working directory at first use.
    static const std::string& GetGameFolder();
    static void SetGameFolder(const std::string& folder);

    // The player's data folder (created on first use); empty while it cannot be known yet.
    static std::string GetUserFolder();
    static bool UserFolderAvailable();
    // Overrides the user folder (tests, headless runs); empty returns to the default.
    static void SetUserFolder(const std::string& folder);

    // Splits a name into clean components: separators unified, "." dropped, ".." applied.
    // Returns false when ".." climbs above the start or the name is absolute.
    static bool Normalize(const std::string& name, std::string& out);
};

} // namespace GX50
