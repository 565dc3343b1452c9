#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/cDisplayInfo.h"
#include "game/cAutoGame.h"
#include "game/cGoalsList.h"
#include "game/cHint.h"
#include "game/cMessageQueue.h"
#include "game/cMultiClick.h"
#include "game/cTutorial.h"
#include "game/cTaskBoard.h"
#include "scene/cAnimator.h"
#include "scene/cController.h"
#include "scene/cObject.h"

#include <algorithm>
#include <utility>

namespace {

stXmlDoc* LoadConfigDocument(const std::string& name) {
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

cGameController::cGameController(const std::string& gameConfig, const std::string& advancedConfig) {
    // Every other field takes its default from its declaration, in declared order.
    mItemFlights.reserve(2);
    mItemFlightObjects.reserve(2);
    mPendingNarratives.reserve(2);
    mGameConfig = LoadConfigDocument(gameConfig);
    mAdvancedConfig = LoadConfigDocument(advancedConfig);
    mHeldObjectFollowTime = 0.0f;
    mHeldObject = nullptr;
    mDeferredCalls.reserve(2);
    SetFlag("$survey_version", true);
    SetFlag("$mac_os_x", false);
    mHint = new cHint(this);
    mAutoGame = new cAutoGame(this);
    mMultiClick = new cMultiClick(this);
}

cGameController::~cGameController() {
    ReleaseDiaries();
    // The roots go first, while every field their destructors clear still exists.
    mCurrentLocation = nullptr;
    mLocations.clear();
    mReplaySession.Drop();
    // The interface roots that the configuration loaded are owned here too.
    if (mIngameMenu) cObject::Destroy(mIngameMenu);
    mIngameMenu = nullptr;
    if (mGuiRoot) cObject::Destroy(mGuiRoot);
    mGuiRoot = nullptr;
    if (mAutoZoomController) mAutoZoomController->Release();
    mAutoZoomController = nullptr;
    // Taken out of reach first: the effect object's destruction reports to the controller.
    delete std::exchange(mAutoGame, nullptr);
    delete std::exchange(mHint, nullptr);
    delete std::exchange(mMessageQueue, nullptr);
    delete std::exchange(mMultiClick, nullptr);
    // The tutorial outlives the controller; its panel and mask do not.
    GetTutorial().Reset();
    for (std::vector<cAnimator*>* list : {&mItemFlights, &mFinishedFlights}) {
        for (cAnimator* flight : *list) delete flight;
        list->clear();
    }
    mItemFlightObjects.clear();
    FreeConfig(mGameConfig);
    FreeConfig(mAdvancedConfig);
    // The goals list and the task board outlive the controller; what they showed does not.
    cGoalsList::Instance().SetPanel(nullptr);
    cTaskBoard::Instance().SetBoardObject(nullptr);
}

void cGameController::SetFlag(const std::string& name, bool value) {
    if (name.empty()) return;
    Flags()[name] = value;
}

bool cGameController::GetFlag(const std::string& name) const {
    // Answered from the display and the options every time, never from the maps.
    if (name == "$widescreen") {
        if (!mDisplay || !mDisplay->IsWidescreenAllowed()) return false;
        return mDisplay->GetFullscreenOption() ? mDisplay->IsDesktopWide() : mDisplay->IsWidescreenWindowModeWide();
    }
    if (name == "$fullscreen") return mDisplay && mDisplay->GetFullscreenOption();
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


cGameController* GetGameController() { return gApplication ? gApplication->mGameController : nullptr; }

bool IsAdvancedMode(const cGameController* controller) { return controller && controller->GetFlag("advanced_mode"); }
bool IsExpertMode(const cGameController* controller) { return controller && controller->GetFlag("expert_mode"); }
bool IsCustomMode(const cGameController* controller) { return controller && controller->GetFlag("custom_mode"); }
bool IsTutorialEnabled(const cGameController* controller) {
    return controller && controller->GetFlag("tutorial_enabled");
}

stCustomModeSettings& DefaultCustomModeSettings() {
    static stCustomModeSettings settings;
    return settings;
}

stCustomModeSettings& EditedCustomModeSettings() {
    static stCustomModeSettings settings;
    return settings;
}

void GetDefaultCustomModeSettings(stCustomModeSettings* out) { CopyCustomModeSettings(DefaultCustomModeSettings(), out); }

void CopyCustomModeSettings(const stCustomModeSettings& source, stCustomModeSettings* destination) {
    *destination = source;
}

stHintTeleportTarget* GetHintTeleportTarget() {
    static stHintTeleportTarget target;
    return &target;
}

void GetTransitionOffset(float* x, float* y, int direction) {
    // A whole picture away in game units, the root's own: the display's size in pixels falls
    // short of the picture below scale one. A widescreen layout wider than the display is
    // moved past it whole too.
    float width = 0.0f, height = 0.0f;
    if (gApplication) {
        GX50::TVec2 corner, size;
        gApplication->GetPictureArea(&corner, &size);
        width = size.x;
        height = size.y;
        if (gApplication->mWideLayout) width = std::max(width, float(gApplication->mWidescreenWidth));
    }
    switch (direction) {
    case 1: *y = height; break;
    case 2: *y = -height; break;
    case 3: *x = width; break;
    case 4: *x = -width; break;
    default: break;
    }
}

bool IsWideDisplayMode(unsigned width, unsigned height) {
    // As floats: whole-number division would make no mode wide.
    if (height == 0) return false;
    return float(width) / float(height) > 1.3333334f;
}

void ResolveResourcePath(const cGameController* controller, std::string& path) {
    if (!controller || controller->mLoadFolder.empty()) return;
    for (char& c : path)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (path.find_first_of("/\\") == std::string::npos) path = controller->mLoadFolder + path;
}
