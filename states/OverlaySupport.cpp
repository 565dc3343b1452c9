#include "states/OverlaySupport.h"

#include "app/cApplication.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/cGameState.h"

#include <algorithm>
#include <vector>

namespace {

// Set while an overlay draws or updates the state below it: that state, when it is an
// overlay too, does not reach further down.
bool sBelowRunning = false;

class BelowScope {
public:
    BelowScope() { sBelowRunning = true; }
    ~BelowScope() { sBelowRunning = false; }
    BelowScope(const BelowScope&) = delete;
    BelowScope& operator=(const BelowScope&) = delete;
};

// The picture's edges in game units, the units tooltips are placed in: the display's size in
// pixels differs from it by the display's scale. False without an application.
struct stPictureEdges {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};
bool PictureEdges(stPictureEdges* out) {
    if (!gApplication) return false;
    GX50::TVec2 corner, size;
    gApplication->GetPictureArea(&corner, &size);
    *out = stPictureEdges{corner.x, corner.y, double(corner.x) + size.x, double(corner.y) + size.y};
    return true;
}

} // namespace

cGameState* StateBelow(const cGameState* overlay, int previousId) {
    if (!gApplication || !StateId::IsValid(previousId)) return nullptr;
    cGameState* state = gApplication->mStates[previousId];
    return state == overlay ? nullptr : state;
}

cGameState* StateClosedTo(const cGameState* overlay, int previousId) {
    if (cGameState* below = StateBelow(overlay, previousId)) return below;
    if (!gApplication || gApplication->mStateHistory.empty()) return nullptr;
    cGameState* newest = gApplication->mStateHistory.back();
    return newest == overlay ? nullptr : newest;
}

bool IsOverGameInPlay(const cGameState* overlay, int previousId) {
    // The question follows the closes as they would go, one after the other. A close forgets the
    // screen's state below, and the states entered and left on the way are no longer in the
    // history: a screen reached again (the shop over the awards over the shop) goes back through
    // what is left of the history. The walk ends, but a bound keeps it so whatever the states
    // answer.
    static std::vector<const cGameState*> sWalk;
    if (!gApplication || sWalk.size() >= size_t(2 * StateId::kCount)) return false;
    const bool again = std::find(sWalk.begin(), sWalk.end(), overlay) != sWalk.end();
    const cGameState* below = again ? nullptr : StateBelow(overlay, previousId);
    for (auto it = gApplication->mStateHistory.rbegin(); !below && it != gApplication->mStateHistory.rend(); ++it)
        if (std::find(sWalk.begin(), sWalk.end(), *it) == sWalk.end()) below = *it;
    if (!below || below == overlay) return false;
    sWalk.push_back(overlay);
    const bool inPlay = below->SavesGameAtExit() || below->NeedsReturnOnExit();
    sWalk.pop_back();
    return inPlay;
}

bool RenderStateBelow(const cGameState* overlay, int previousId) {
    if (sBelowRunning) return false;
    cGameState* below = StateBelow(overlay, previousId);
    if (!below) return false;
    const BelowScope scope;
    below->Render();
    return true;
}

bool UpdateStateBelow(const cGameState* overlay, int previousId, float dt) {
    if (sBelowRunning) return false;
    cGameState* below = StateBelow(overlay, previousId);
    if (!below) return false;
    const BelowScope scope;
    below->Update(dt);
    return true;
}

bool IsObjectAnimating(const cObject* object) {
    if (!object) return false;
    if (object->fade_max_time > 0.0f && object->fade_curr_time < object->fade_max_time) return true;
    return object->GetController() && object->IsControllerActive();
}

bool IsFullyHidden(const cObject* object) {
    return object && !object->visible && !(object->GetOpacity() > 0.0f) && !IsObjectAnimating(object);
}

void ShowAtOnce(cObject* object) {
    if (!object) return;
    if (!object->visible) object->SetVisible(true, 0.0f, false);
    // A fade may have been running: the panel shows whole from now on.
    object->fade_max_time = 0.0f;
    object->fade_curr_time = 0.0f;
    object->SetOpacity(1.0f);
}

void HideAtOnce(cObject* object) {
    if (object && object->visible) object->SetVisible(false, 0.0f, false);
}

void PlaceTooltip(cObject* tooltip, cObject* target) {
    if (!tooltip || !target) return;
    GX50::TRect area;
    target->GetArea(area, target->IsAreaRelative());
    if (area.IsEmpty()) area = target->GetBoundingRect(true);
    // An empty rectangle is the "nothing to measure" marker, not a size (its width would
    // overflow): such a target counts as a rectangle of no size at its own place. The sums run
    // in double, where no edge can overflow.
    double left, top, bottom, width;
    if (area.IsEmpty()) {
        const GX50::TVec2 place = target->GetScreenOrigin();
        left = place.x;
        top = bottom = place.y;
        width = 0.0;
    } else {
        left = area.left;
        top = area.top;
        bottom = area.bottom;
        width = double(area.right) - double(area.left);
    }
    const GX50::TRect tip = tooltip->GetBoundingRect(true);
    const double tipWidth = tip.IsEmpty() ? 0.0 : double(tip.right) - double(tip.left);
    const double tipHeight = tip.IsEmpty() ? 0.0 : double(tip.bottom) - double(tip.top);
    const GX50::TVec2 pivot = target->GetPivot();

    double x = left + (width - tipWidth) * 0.5 + pivot.x;
    double y = top - tipHeight + pivot.y;
    stPictureEdges picture;
    if (PictureEdges(&picture)) {
        x = std::max(picture.left, std::min(x, picture.right - tipWidth));
        if (y < picture.top) y = bottom;
        y = std::max(picture.top, std::min(y, picture.bottom - tipHeight));
    }
    // The place is worked out on screen, but the position is the parent's: a tooltip inside a
    // screen that stands away from the corner would land off by the screen's own offset.
    if (cObject* parent = tooltip->GetParent()) {
        const GX50::TVec2 origin = parent->GetScreenOrigin();
        x -= origin.x;
        y -= origin.y;
    }
    tooltip->SetPosition(GX50::TVec2(float(x), float(y)));
    tooltip->InvalidateTransform();
}

void KeepInsidePicture(cObject* tooltip) {
    stPictureEdges picture;
    if (!tooltip || !PictureEdges(&picture)) return;
    const GX50::TRect r = tooltip->GetBoundingRect(true);
    if (r.IsEmpty()) return;
    // How far the rectangle must move to stand inside, the near edge winning (in double: the
    // edges are anywhere an int reaches).
    const auto shift = [](double low, double high, double from, double to) {
        if (high > to) return std::max(to - high, from - low);
        return low < from ? from - low : 0.0;
    };
    const double dx = shift(r.left, r.right, picture.left, picture.right);
    const double dy = shift(r.top, r.bottom, picture.top, picture.bottom);
    if (dx == 0.0 && dy == 0.0) return;
    tooltip->SetPosition(tooltip->GetPosition() + GX50::TVec2(float(dx), float(dy)));
    tooltip->InvalidateTransform();
}

void SetGraphicsText(cObject* object, const std::string& graphicsName, const std::string& text, bool isStringId) {
    if (cGraphics* graphics = object ? object->FindGraphics(graphicsName) : nullptr)
        graphics->SetText(text, isStringId, true);
}

void ShowGraphicsAtOnce(cObject* object, const std::string& graphicsName, bool visible) {
    if (cGraphics* graphics = object ? object->FindGraphics(graphicsName) : nullptr)
        graphics->SetVisible(visible, 0.0f);
}

std::string LocalizedText(const std::string& id) {
    GX50::TStringTable* table = GX50::TPlatform::GetStringTable();
    return table ? table->GetString(id).std_string() : id;
}

std::string DirectoryOf(const std::string& file) {
    const size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

cObject* LoadScreenFile(const std::string& file) {
    cGameController* controller = GetGameController();
    if (!controller) return LoadObjectFile(file);
    const std::string before = controller->mLoadFolder;
    // The screen's pictures sit beside its file; a bare file name keeps the folder in use.
    const std::string folder = DirectoryOf(file);
    if (!folder.empty()) controller->mLoadFolder = folder;
    cObject* screen = LoadObjectFile(file);
    controller->mLoadFolder = before;
    return screen;
}

TiXmlElement* FindSettingsBlock(const std::string& name) {
    cGameController* controller = GetGameController();
    stXmlDoc* config = controller ? controller->mGameConfig : nullptr;
    if (!config || !config->loaded || !config->document) return nullptr;
    TiXmlNode* node = XmlFindPath(config->document, ("root/" + name).c_str());
    return node ? node->ToElement() : nullptr;
}
