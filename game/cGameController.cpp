#include "game/cGameController.h"

#include "core/cDisplayInfo.h"

namespace {

stXmlDoc* LoadConfig(const std::string& name) {
    if (name.empty()) return nullptr;
    stXmlDoc* doc = new stXmlDoc;
    XmlLoadDocument(doc, name.c_str());
    return doc;
}

void FreeConfig(stXmlDoc*& doc) {
    if (!doc) return;
    XmlFreeDocument(doc);
    delete doc;
    doc = nullptr;
}

} // namespace

cGameController::cGameController(const std::string& gameConfig, const std::string& advancedConfig)
    : mGameConfig(LoadConfig(gameConfig)), mAdvancedConfig(LoadConfig(advancedConfig)) {}

cGameController::~cGameController() {
    FreeConfig(mGameConfig);
    FreeConfig(mAdvancedConfig);
}

void cGameController::SetFlag(const std::string& name, bool value) {
    if (name.empty()) return;
    Flags()[name] = value;
}

bool cGameController::GetFlag(const std::string& name) const {
    // Answered from the display every time, never from the maps.
    if (name == "$widescreen") return mDisplay && mDisplay->IsWidescreenActive();
    if (name == "$fullscreen") return mDisplay && mDisplay->IsFullscreen();
    const auto& flags = Flags();
    auto it = flags.find(name);
    return it != flags.end() && it->second;
}

void cGameController::SetIntVar(const std::string& name, int value) {
    if (name.empty()) return;
    IntVars()[name] = value;
}

int cGameController::GetIntVar(const std::string& name) const {
    bool found = false;
    return FindIntVar(name, &found);
}

int cGameController::FindIntVar(const std::string& name, bool* found) const {
    const auto& vars = IntVars();
    auto it = vars.find(name);
    *found = it != vars.end();
    return *found ? it->second : 0;
}

bool IsCustomMode(const cGameController* controller) { return controller && controller->GetFlag("custom_mode"); }

void ResolveResourcePath(const cGameController* controller, std::string& path) {
    if (!controller || controller->mLoadFolder.empty()) return;
    for (char& c : path)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (path.find_first_of("/\\") == std::string::npos) path = controller->mLoadFolder + path;
}
