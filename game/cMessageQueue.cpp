/*
 * Runs a first-in, first-out queue of notices, shown one at a time in registered panels.
 * MakeFirstCurrent copies the front record into the current fields (icon, text, show_item_name,
 * panel). ShowQueuedMessage queues a notice and shows the front one. A panel closes through its
 * own button's scripts or through HidePanel; Update then sees the hidden, still panel, starts the
 * item's flight for panel 0 and advances with ShowNext. DrawIcon draws the item picture over the
 * panel and leaves icon_pos and icon_scale as the flight's start, and OnItemLanded fires the close
 * event in the location saved at close and restores input.
 */
#include "game/cMessageQueue.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>

namespace {

// A panel still sliding or fading under a controller keeps its notice waiting.
bool IsMoving(const cObject* panel) {
    const cController* controller = panel ? panel->GetController() : nullptr;
    // An empty controller counts as not moving, so a panel with no animation attached never holds
    // a notice back.
    return controller && !controller->IsEmpty() && !controller->IsFinished();
}

bool LeftReleased() {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    // Without an application or an input manager, no release is ever reported.
    return input && input->mMouseButtonStates[0] == cInputManager::kReleased;
}

cGraphics* TextGraphics(cObject* panel, const char* name) {
    cGraphics* g = panel->FindGraphics(name);
    // A graphics of another kind with the same name yields null, so callers skip it instead of
    // setting text on a picture.
    return g && g->GetKind() == cGraphics::kText ? g : nullptr;
}

// Input allowed at once, as a finished lock leaves it.
void AllowInput(cGameController& controller, bool allow) {
    controller.mAllowInput = allow;
    controller.mAutoUnlockFullTime = controller.mAutoUnlockCurrentTime = 0.0f;
    controller.mInputStateSet = true;
}

} // namespace

// The member panel, which is the current index, starts at index, so CurrentPanel resolves to the
// panel just registered before any notice is queued.
cMessageQueue::cMessageQueue(cObject* panel, int index) : panel(index) { SetPanel(panel, index); }

cMessageQueue::~cMessageQueue() {
    queue.clear();
    panels.clear();
}

void cMessageQueue::SetPanel(cObject* object, int index) {
    if (index < 0) return;
    // Resizing fills the gaps with empty handles, so registering index 2 first leaves 0 and 1
    // reading as unregistered.
    if (size_t(index) >= panels.size()) panels.resize(size_t(index) + 1);
    panels[size_t(index)] = cObjectHandle(object);
}

cObject* cMessageQueue::GetPanel(int index) const {
    return index >= 0 && size_t(index) < panels.size() ? panels[size_t(index)].Get() : nullptr;
}

void cMessageQueue::MakeFirstCurrent() {
    // With nothing queued the current notice is blanked, but panel keeps its last index, so
    // CurrentPanel still finds the panel of the last notice.
    if (queue.empty()) {
        icon = nullptr;
        text.clear();
        show_item_name = false;
        return;
    }
    const stQueuedMessage& first = queue.front();
    icon = first.icon;
    text = first.text;
    show_item_name = first.show_item_name;
    panel = first.panel;
}

bool cMessageQueue::ShowQueuedMessage(cGraphics* newIcon, const std::string& newText, bool showName, int index) {
    // 1. A notice equal to the one on screen is not asked for twice.
    if (!(newIcon == icon && newText == text)) queue.push_back({newIcon, newText, showName, index});
    // The panel shown is the front record's, so a new notice behind others only waits its turn.
    MakeFirstCurrent();
    // 2. Nowhere to show it: the next one is tried.
    cObject* shown = CurrentPanel();
    if (!shown) {
        // ShowNext drops this notice and calls back in here with the next one, which is not queued
        // twice because it now equals the current notice; the recursion walks the queue until it
        // meets a registered panel or an empty queue.
        ShowNext();
        return false;
    }
    // 3.
    if (IsMoving(shown)) return true;
    // 4. A panel closed by its own button needs the input that a running lock would refuse.
    has_ok_button = shown->FindChild("ok_btn", true) != nullptr;
    cGameController* controller = GetGameController();
    if (has_ok_button && controller) AllowInput(*controller, true);
    // 5.
    if (!shown->IsActivated()) shown->Activate();
    // Opacity is forced to 1 before showing, undoing the 0 that HidePanel left from the previous
    // notice.
    shown->SetOpacity(1.0f);
    if (!shown->visible) shown->SetVisible(true, 0.0f, false);
    // 6-7.
    if (cGraphics* message = TextGraphics(shown, "message")) message->SetText(text, true, true);
    if (cGraphics* name = TextGraphics(shown, "item_name")) {
        name->SetVisible(show_item_name, 0.0f);
        // Without an icon, or with show_item_name off, the field is emptied so a goal notice never
        // shows the previous item's name.
        if (show_item_name && icon) name->SetText(icon->GetName(), true, true);
        else name->SetText(std::string(), false, true);
    }
    return true;
}

bool cMessageQueue::IsBusy() const {
    const cObject* shown = CurrentPanel();
    // A hidden panel still fading under its controller counts as busy.
    return shown && (shown->visible || IsMoving(shown));
}

void cMessageQueue::HidePanel(bool showNext) {
    cObject* shown = CurrentPanel();
    if (!shown) return;
    if (shown->visible) {
        shown->SetOpacity(0.0f);
        // With showNext false the notice stays current, and the next Update sees a hidden, still
        // panel and runs the close path (item flight) before moving on.
        shown->SetVisible(false, 0.0f, false);
    }
    if (showNext) ShowNext();
}

void cMessageQueue::ShowNext() {
    // Erasing the front is what advances the queue; ShowQueuedMessage removes records only through
    // this call.
    if (!queue.empty()) queue.erase(queue.begin());
    MakeFirstCurrent();
    if (icon && !icon->IsLoaded()) icon->LoadResources();
    if (!queue.empty()) ShowQueuedMessage(icon, text, show_item_name, panel);
}

void cMessageQueue::ShowCurrentPanel() {
    cObject* shown = CurrentPanel();
    if (!shown) return;
    shown->SetOpacity(1.0f);
    if (!shown->visible) shown->SetVisible(true, 0.0f, false);
}

void cMessageQueue::Clear() {
    queue.clear();
    // Blanking icon and text keeps Update's close path from firing for the dropped notices.
    MakeFirstCurrent();
}

void cMessageQueue::Update(float dt) {
    cObject* shown = CurrentPanel();
    if (!shown) return;
    // 1.
    if (icon) {
        if (!icon->IsLoaded()) icon->LoadResources();
        icon->Update(dt, false);
    }
    cGameController* controller = GetGameController();
    // 2. The notice was closed (by its button's scripts or by a release below).
    if (!IsMoving(shown) && !shown->visible && (icon || !text.empty())) {
        // Only the item panel (0) records input and location here, because OnItemLanded needs them
        // after the flight, when another notice may already be current.
        if (controller && panel == 0) {
            input_was_enabled = controller->mAllowInput;
            location_root = cObjectHandle(controller->GetCurrentLocationRoot());
            mLocationRootSet = true;
            // The held item is matched by the icon's name; the flight starts at icon_pos with
            // icon_scale.x, both left by the last DrawIcon.
            cGraphics* item = icon ? controller->mInventory.FindHeldItemByName(icon->GetName()) : nullptr;
            if (item) {
                controller->StartItemFlight(item, controller->mInventory.GetSlotOfItem(item), icon_pos, icon_scale.x);
            } else if (controller->mNotifyMsgShown) {
                // Nothing flies (the item left the inventory meanwhile): the notice ends here.
                controller->mNotifyMsgShown = false;
                OnItemLanded();
            }
        } else if (controller && panel == 1) {
            // A goal notice has no flight, so its end is marked at once.
            controller->mNotifyMsgShown = false;
        }
        ShowNext();
        return;
    }
    // 3.
    if (shown->visible && !has_ok_button && LeftReleased()) HidePanel(false);
}

void cMessageQueue::DrawIcon(cObject* drawn) {
    cObject* shown = CurrentPanel();
    // A drawn panel other than the current one is ignored, while a null drawn draws anyway.
    if (!shown || !icon || (drawn && drawn != shown)) return;
    if (shown->visible) {
        GX50::TRect area;
        shown->GetArea(area, true);
        const float w = float(icon->GetWidth());
        const float h = float(icon->GetHeight());
        if (!area.IsEmpty()) {
            // 2. Scaled down uniformly to fit, never up; a picture without size keeps scale 1.
            float scale = 1.0f;
            const float aw = float(area.Width());
            const float ah = float(area.Height());
            // For a 200x100 icon in a 100x100 area: 200 > 100, so scale = min(100/200, 100/100) =
            // 0.5, and the 100x50 picture sits at left + 0, top + 25.
            if (w > 0.0f && h > 0.0f && (w > aw || h > ah)) scale = std::min(aw / w, ah / h);
            icon_scale = GX50::TVec2(scale, scale);
            icon_pos = GX50::TVec2(float(area.left) + (aw - w * scale) * 0.5f, float(area.top) + (ah - h * scale) * 0.5f);
        } else {
            // 3. Centred on the panel's first picture.
            const std::vector<cGraphics*>& graphics = shown->GetGraphics();
            const float gw = graphics.empty() ? 0.0f : float(graphics.front()->GetWidth());
            const float gh = graphics.empty() ? 0.0f : float(graphics.front()->GetHeight());
            float top = float(area.top);
            if (std::fabs(top) < 0.01f) top = -45.0f;
            icon_scale = GX50::TVec2(1.0f, 1.0f);
            // The offset is in the panel's own space; UpdateMatrix maps it to the screen, so the
            // picture follows the panel's transform.
            icon_pos = shown->UpdateMatrix().Transform(GX50::TVec2((gw - w) * 0.5f, (gh - h) * 0.5f + top));
        }
    }
    // 4. Hidden (fading out): where it was last drawn.
    if (icon->GetKind() == cGraphics::kVideo) icon->UploadVideoFrame();
    const GX50::TMat3 matrix = GX50::TMat3::Scale(icon_scale.x, icon_scale.y) * GX50::TMat3::Translation(icon_pos.x, icon_pos.y);
    // The panel's absolute alpha fades the picture together with the panel; the colour itself is
    // opaque white.
    icon->DrawWithMatrix(matrix, 0xFFFFFFFFu, shown->GetAbsoluteAlpha(), nullptr);
}

void cMessageQueue::OnItemLanded() {
    cGameController* controller = GetGameController();
    if (controller && panel == 0) {
        cObject* current = controller->GetCurrentLocationRoot();
        // A notice closed in another location (or in one since unloaded) has no say here.
        const bool fire = mLocationRootSet ? location_root.Get() == current : true;
        if (current && fire) current->FireEvent(EventType::OnNotifyMessageClose, false);
        // Input is handed back only when it was allowed at close time, so a lock already taken
        // before the close is kept.
        if (input_was_enabled) AllowInput(*controller, true);
    }
    // The snapshot is reset on every call, whatever the panel, so the next close starts from input
    // enabled and no location.
    input_was_enabled = true;
    location_root.Reset();
    mLocationRootSet = false;
}
