#pragma once
#include "core/XmlHelpers.h"

#include <map>
#include <string>

class cDisplayInfo;

// The game logic's controller: game flags and integer variables, the folder that bare file
// names of the location being loaded resolve against, and the game configuration.
class cGameController {
public:
    // Loads the game configuration and the advanced configuration (each optional: an empty
    // name leaves its document null; a file that does not parse leaves its loaded flag false).
    explicit cGameController(const std::string& gameConfig = std::string(),
                             const std::string& advancedConfig = std::string());
    ~cGameController();
    cGameController(const cGameController&) = delete;
    cGameController& operator=(const cGameController&) = delete;

    // Where "$widescreen" and "$fullscreen" are answered from (not owned; may be null: false).
    void SetDisplayInfo(const cDisplayInfo* display) { mDisplay = display; }

    // Flags and integer variables of the running track: the game's own maps, or the replay
    // maps while mUseReplayVariables is set. An empty name is ignored by the setters.
    void SetFlag(const std::string& name, bool value);
    // False when absent; "$widescreen" and "$fullscreen" come from the display state.
    bool GetFlag(const std::string& name) const;
    void SetIntVar(const std::string& name, int value);
    // 0 when absent.
    int GetIntVar(const std::string& name) const;
    // As GetIntVar; found tells whether the variable exists.
    int FindIntVar(const std::string& name, bool* found) const;

    std::map<std::string, bool> mFlags;
    std::map<std::string, int> mIntVars;
    std::map<std::string, bool> mReplayFlags;
    std::map<std::string, int> mReplayIntVars;
    bool mUseReplayVariables = false;
    bool mBonusGame = false;

    // Put before bare file names by ResolveResourcePath; loaders save, replace and restore it
    // around the files of another folder.
    std::string mLoadFolder;
    // "default_fade_time", seconds.
    float mDefaultFadeTime = 0.0f;
    // False while input is locked.
    bool mInputEnabled = true;

    // The parsed configuration documents (owned; null when not named).
    stXmlDoc* mGameConfig = nullptr;
    stXmlDoc* mAdvancedConfig = nullptr;

private:
    std::map<std::string, bool>& Flags() { return mUseReplayVariables ? mReplayFlags : mFlags; }
    const std::map<std::string, bool>& Flags() const { return mUseReplayVariables ? mReplayFlags : mFlags; }
    std::map<std::string, int>& IntVars() { return mUseReplayVariables ? mReplayIntVars : mIntVars; }
    const std::map<std::string, int>& IntVars() const { return mUseReplayVariables ? mReplayIntVars : mIntVars; }

    const cDisplayInfo* mDisplay = nullptr;
};

// The game flag "custom_mode" (false when absent or without a controller).
bool IsCustomMode(const cGameController* controller);

// While the controller's load folder is set, lower-cases path (ASCII) and, when it then holds
// neither "/" nor "\", puts the folder before it. Otherwise path is left unchanged.
void ResolveResourcePath(const cGameController* controller, std::string& path);
