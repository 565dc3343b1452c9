/*
 * Runs the game's tutorial messages: a panel object shows a text beside a target object, can dim
 * the picture around that target, and points an arrow at it. ShowMessage shows a message at once
 * when nothing is displayed and queues it otherwise. Update advances the panel, closes the current
 * message once its panel is hidden, takes the next queued message whose target is active, and
 * hides the message on a click at its target (or anywhere, if allowed). Extra targets added by
 * AddTarget dim through a mask texture with each target's highlight image cut out, and Draw draws
 * the arrow once more for each of them. Save and Load write the current and queued messages under
 * prefixed keys.
 */
#include "game/cTutorial.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "game/cGameController.h"
#include "media/cImageReloader.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Built before main, like the glint scheduler: scripts of the first location may already ask.
[[maybe_unused]] const cTutorial& gInitialTutorial = GetTutorial();

cGameController* Controller() { return GetGameController(); }

// The picture the tutorial darkens and keeps its card in, in game units, the units of its
// targets' rectangles: the display's size in pixels would leave part of the picture bare below
// scale one and put the card off it above. Empty without an application.
struct stArea {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};
// Reads the application's picture corner and size and turns them into edges; all four edges are
// zero without an application.
stArea PictureArea() {
    stArea area;
    if (!gApplication) return area;
    GX50::TVec2 corner, size;
    gApplication->GetPictureArea(&corner, &size);
    area.left = corner.x;
    area.top = corner.y;
    area.right = corner.x + size.x;
    area.bottom = corner.y + size.y;
    return area;
}
// The same in whole game units, for the card's placement.
cTutorial::stRect64 PictureRect() {
    const stArea area = PictureArea();
    // Each edge is floored and then saturated into the integer range, so 10.7 becomes 10 and -0.5
    // becomes -1.
    const auto whole = [](float v) { return int64_t(FloatToIntSaturated(std::floor(v))); };
    return cTutorial::stRect64{whole(area.left), whole(area.top), whole(area.right), whole(area.bottom)};
}

// A controller counts as running when it exists, has content and has not finished. This tells
// whether a panel or target is still animating.
bool ControllerRuns(cObject* object) {
    const cController* c = object ? object->GetController() : nullptr;
    return c && !c->IsEmpty() && !c->IsFinished();
}

// Integer halves truncate toward zero, as the layout has them.
int64_t Half(int64_t v) { return v / 2; }

// The centre is half the extent plus the near edge. Example: left 3 and right 8 give 2 + 3 = 5.
int64_t CenterX(const cTutorial::stRect64& r) { return Half(r.right - r.left) + r.left; }
int64_t CenterY(const cTutorial::stRect64& r) { return Half(r.bottom - r.top) + r.top; }

GX50::TVec2 Center(const cTutorial::stRect64& r) { return GX50::TVec2(float(CenterX(r)), float(CenterY(r))); }

int64_t Width(const cTutorial::stRect64& r) { return r.right - r.left; }
int64_t Height(const cTutorial::stRect64& r) { return r.bottom - r.top; }

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlaps(const cTutorial::stRect64& a, const cTutorial::stRect64& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void ShowGraphicsAtOnce(cGraphics* g, bool show) {
    if (g && g->IsVisible() != show) g->SetVisible(show, 0.0f);
}

// --- Save keys ---

std::string Key(const std::string& prefix, const char* suffix) { return prefix + suffix; }

// The index has at least two digits: prefix "curr" with k 3 gives "curr_03".
std::string TargetPrefix(const std::string& prefix, size_t k) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "_%02zu", k);
    return prefix + buffer;
}

// Queue entries are keyed "msg_00", "msg_01" and so on; indices past 99 get more digits.
std::string QueuePrefix(size_t i) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "msg_%02zu", i);
    return buffer;
}

void PutNonZero(cSaveDocument* doc, const std::string& key, float value) {
    if (value != 0.0f) doc->PutFloat(key, value);
}

void PutMessage(cSaveDocument* doc, const std::string& prefix, const stTutorialMessage& m) {
    doc->PutString(Key(prefix, "_text"), m.text);
    doc->PutString(Key(prefix, "_action_text"), m.action_text);
    doc->PutString(Key(prefix, "_target"), m.target);
    doc->PutBool(Key(prefix, "_highlighted"), m.highlighted);
    doc->PutBool(Key(prefix, "_click_anywhere"), m.click_anywhere);
    // The position is written only when neither coordinate is -1.
    if (m.pos.x != -1.0f && m.pos.y != -1.0f) {
        doc->PutFloat(Key(prefix, "_x"), m.pos.x);
        doc->PutFloat(Key(prefix, "_y"), m.pos.y);
    }
    PutNonZero(doc, Key(prefix, "_arrow_pos_x"), m.arrow_pos.x);
    PutNonZero(doc, Key(prefix, "_arrow_pos_y"), m.arrow_pos.y);
    PutNonZero(doc, Key(prefix, "_arrow_angle"), m.arrow_angle);
    // The count includes targets without a name, which get no keys. GetMessage skips their
    // indices, so a message with the targets "" and "b" reads back with only "b".
    doc->PutInt(Key(prefix, "_at_count"), int(m.targets.size()));
    for (size_t k = 0; k < m.targets.size(); ++k) {
        const stTutorialTarget& t = m.targets[k];
        if (t.name.empty()) continue;
        const std::string p = TargetPrefix(prefix, k);
        doc->PutString(p + "_at_name", t.name);
        PutNonZero(doc, p + "_arrow_pos_x", t.arrow_pos.x);
        PutNonZero(doc, p + "_arrow_pos_y", t.arrow_pos.y);
        PutNonZero(doc, p + "_arrow_angle", t.arrow_angle);
    }
}

// The number of members of the document: no count read from it can mean more entries.
int MemberCount(cSaveDocument* doc) {
    int count = 0;
    while (!doc->GetKeyAt(unsigned(count)).empty() && count < INT_MAX) ++count;
    return count;
}

// False when the document holds no message under prefix (nothing read).
bool GetMessage(cSaveDocument* doc, const std::string& prefix, int members, stTutorialMessage* m) {
    // The "_highlighted" key decides whether a message is present: without it nothing else is read
    // and m is left as given.
    if (!doc->GetBool(Key(prefix, "_highlighted"), &m->highlighted)) return false;
    doc->GetString(Key(prefix, "_text"), &m->text);
    doc->GetString(Key(prefix, "_action_text"), &m->action_text);
    doc->GetString(Key(prefix, "_target"), &m->target);
    doc->GetBool(Key(prefix, "_click_anywhere"), &m->click_anywhere);
    doc->GetFloat(Key(prefix, "_x"), &m->pos.x);
    doc->GetFloat(Key(prefix, "_y"), &m->pos.y);
    doc->GetFloat(Key(prefix, "_arrow_pos_x"), &m->arrow_pos.x);
    doc->GetFloat(Key(prefix, "_arrow_pos_y"), &m->arrow_pos.y);
    doc->GetFloat(Key(prefix, "_arrow_angle"), &m->arrow_angle);
    int count = 0;
    doc->GetInt(Key(prefix, "_at_count"), &count);
    // The count comes from the file: every target takes a member of its own.
    count = std::min(count, members);
    for (int k = 0; k < count; ++k) {
        const std::string p = TargetPrefix(prefix, size_t(k));
        stTutorialTarget t;
        // A target without a name is skipped rather than ending the read, because PutMessage
        // leaves gaps for nameless targets.
        if (!doc->GetString(p + "_at_name", &t.name)) continue;
        doc->GetFloat(p + "_arrow_pos_x", &t.arrow_pos.x);
        doc->GetFloat(p + "_arrow_pos_y", &t.arrow_pos.y);
        doc->GetFloat(p + "_arrow_angle", &t.arrow_angle);
        m->targets.push_back(t);
    }
    return true;
}

} // namespace

// A function-local static, also reached before main through gInitialTutorial.
cTutorial& GetTutorial() {
    static cTutorial tutorial;
    return tutorial;
}

// The mask is registered with the image reloader, so it is released, and unregistered, before the
// tutorial goes.
cTutorial::~cTutorial() { ReleaseMask(); }

void cTutorial::Reset() {
    ReleaseMask();
    // The panel is taken out of message_object before it is destroyed, so a call to
    // OnObjectDestroyed during the destruction finds nothing to clear.
    if (cObject* panel = std::exchange(message_object, nullptr)) cObject::Destroy(panel);
    highlight = arrow = nullptr;
    active = false;
    highlight_opacity = 1.0f;
    arrow_width = arrow_height = message_width = message_height = 0;
    update_pos_on_target_add = false;
    restore_pending = false;
    queue.clear();
    current = stTutorialMessage();
}

bool cTutorial::PanelShown() const { return message_object && message_object->visible; }

// Busy while the panel's controller still runs. ShowMessage queues, rather than shows, while the
// panel is busy.
bool cTutorial::PanelBusy() const { return ControllerRuns(message_object); }

void cTutorial::HidePanelAtOnce() {
    cObject* panel = message_object;
    if (!panel) return;
    panel->SetVisible(false, 0.0f, false);
    panel->SetOpacity(0.0f);
    // Dropping the panel from the modal objects means FindTarget no longer resolves names from it.
    if (cGameController* controller = Controller()) controller->RemoveModalObject(panel, true);
}

void cTutorial::Init(cObject* messageObject) {
    // A different previous panel is destroyed and its mask released; rebinding the same panel
    // keeps both.
    if (message_object && message_object != messageObject) {
        ReleaseMask();
        cObject::Destroy(message_object);
    }
    message_object = messageObject;
    highlight = arrow = nullptr;
    cObject* panel = messageObject;
    if (!panel) return;
    panel->FireEvent(EventType::OnStart, true);
    // The transform is reset after the start event, so later placement works from a zero pivot,
    // unit scale and no rotation.
    panel->SetPosition(GX50::TVec2(0.0f, 0.0f));
    panel->SetPivot(GX50::TVec2(0.0f, 0.0f));
    panel->SetScale(GX50::TVec2(1.0f, 1.0f));
    panel->SetRotation(0.0f);
    panel->InvalidateTransform();
    if (!panel->IsActivated()) {
        // The panel is shown and made opaque for its activation; HidePanelAtOnce below hides it
        // again.
        panel->SetVisible(true, 0.0f, false);
        panel->SetOpacity(1.0f);
        panel->Activate();
    }
    // A frame gives its own size. Any other panel is measured by its bounding rectangle, saturated
    // at INT_MAX, and counts as 0 when that rectangle is empty.
    if (panel->GetTypeCode() == cObject::kTypeFrame) {
        message_width = panel->GetWidth();
        message_height = panel->GetHeight();
    } else {
        const GX50::TRect r = panel->GetBoundingRect(true);
        message_width = r.IsEmpty() ? 0 : int(std::min<int64_t>(int64_t(r.right) - r.left, INT_MAX));
        message_height = r.IsEmpty() ? 0 : int(std::min<int64_t>(int64_t(r.bottom) - r.top, INT_MAX));
    }
    highlight = panel->FindGraphics("highlight");
    arrow = panel->FindGraphics("arrow");
    // The arrow's size comes from its loaded screen rectangle. arrow_height is also the distance
    // from the panel's centre at which AimArrowFromPanel places the arrow.
    if (arrow) {
        arrow->LoadResources();
        arrow->InvalidateMatrix();
        arrow->InvalidateScreenRect();
        const GX50::TRect r = arrow->GetScreenRect();
        arrow_width = r.IsEmpty() ? 0 : int(std::min<int64_t>(int64_t(r.right) - r.left, INT_MAX));
        arrow_height = r.IsEmpty() ? 0 : int(std::min<int64_t>(int64_t(r.bottom) - r.top, INT_MAX));
    }
    HidePanelAtOnce();
    // The controller's highlight opacity caps the dimming in Draw.
    if (cGameController* controller = Controller()) highlight_opacity = controller->mTutorialHighlightOpacity;
}

void cTutorial::OnObjectDestroyed(const cObject* object) {
    if (!object || object != message_object) return;
    message_object = nullptr;
    highlight = arrow = nullptr;
}

cObject* cTutorial::FindTarget(const std::string& name) {
    // An empty name means the current message's own target.
    const std::string& wanted = name.empty() ? current.target : name;
    if (wanted.empty()) return nullptr;
    cGameController* controller = Controller();
    if (!controller) return nullptr;
    if (wanted.compare(0, 4, "inv_") == 0) {
        // Items are themselves named "inv_...": the rest of the name first, then the whole.
        cGraphics* item = controller->mInventory.FindHeldItemByName(wanted.substr(4));
        if (!item) item = controller->mInventory.FindHeldItemByName(wanted);
        // A held item that is found is revealed, and its slot becomes the target; otherwise the
        // name is resolved like any other.
        if (item)
            if (cObject* slot = controller->mInventory.RevealItem(item)) return slot;
    }
    // Names resolve from the topmost modal object when one is open, and otherwise from the current
    // location's root.
    cObject* from = !controller->mModalObjects.empty() ? controller->mModalObjects.back() : controller->GetCurrentLocationRoot();
    return from ? from->ResolveActionTarget(wanted.c_str()) : nullptr;
}

bool cTutorial::IsTarget(cObject* object) {
    // A click on a target, or on any descendant of one, counts.
    auto matches = [object](cObject* target) {
        return target && object && (object == target || object->IsDescendantOf(target));
    };
    cObject* main = FindTarget(std::string());
    // With no main target found, only a click on nothing counts at this step; the extra targets
    // are still checked for any other object.
    if (!main) {
        if (!object) return true;
    } else if (matches(main)) {
        return true;
    }
    for (const stTutorialTarget& t : current.targets)
        if (!t.name.empty() && matches(FindTarget(t.name))) return true;
    return false;
}

void cTutorial::ShowMessage(const std::string& text, const std::string& actionText, const std::string& target,
                            bool highlighted, bool clickAnywhere, const GX50::TVec2& pos, const GX50::TVec2& arrowPos,
                            float arrowAngle) {
    stTutorialMessage m;
    m.text = text;
    m.action_text = actionText;
    m.target = target;
    m.highlighted = highlighted;
    m.click_anywhere = clickAnywhere;
    m.pos = pos;
    m.arrow_pos = arrowPos;
    m.arrow_angle = arrowAngle;
    // The message is shown at once only when none is active, the panel is hidden and its
    // controller is idle; otherwise Update takes it from the queue later.
    if (!active && !PanelShown() && !PanelBusy()) {
        current = std::move(m);
        ShowCurrentMessage();
    } else {
        queue.push_back(std::move(m));
    }
}

// The target's area is tried first, then its bounding rectangle, then a zero-size rectangle at its
// screen origin.
cTutorial::stRect64 cTutorial::TargetRect(cObject* target) {
    stRect64 out;
    if (!target) return out;
    GX50::TRect r;
    target->GetArea(r, true);
    if (r.IsEmpty()) r = target->GetBoundingRect(true);
    if (r.IsEmpty()) {
        // Nothing to measure (no graphics loaded, no area): the object's place on screen.
        const GX50::TVec2 p = target->GetScreenOrigin();
        out.left = out.right = FloatToIntSaturated(p.x);
        out.top = out.bottom = FloatToIntSaturated(p.y);
        return out;
    }
    out.left = r.left;
    out.top = r.top;
    out.right = r.right;
    out.bottom = r.bottom;
    return out;
}

void cTutorial::AimArrowFromPanel(cObject* target, const GX50::TVec2& offset, float angle) {
    cObject* panel = message_object;
    if (!arrow || !panel || !target) return;
    // corner is the panel's top-left corner, found as its position minus its pivot.
    const GX50::TVec2 corner = panel->GetPosition() - panel->GetPivot();
    const GX50::TVec2 pc(corner.x + float(message_width / 2), corner.y + float(message_height / 2));
    const GX50::TVec2 tc = Center(TargetRect(target));
    const GX50::TVec2 d(tc.x - pc.x, tc.y - pc.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    GX50::TVec2 at = pc;
    // The arrow sits arrow_height along the line from the panel's centre toward the target's
    // centre. Example: panel centre (100,100), target centre (100,300) and arrow_height 20 place
    // it at (100,120). When the two centres coincide, it stays at the panel's centre.
    if (length > 0.0f) at = GX50::TVec2(pc.x + d.x / length * float(arrow_height), pc.y + d.y / length * float(arrow_height));
    // Arrow positions are taken relative to the panel's corner, with the given offset added.
    arrow->SetPosition(GX50::TVec2(at.x + offset.x - corner.x, at.y + offset.y - corner.y));
    // The direction's angle less 90 degrees, plus the given angle, turns the arrow toward the
    // target.
    arrow->SetRotation(VectorAngleDeg(d) - 90.0f + angle);
    arrow->InvalidateMatrix();
    arrow->InvalidateScreenRect();
}

void cTutorial::ShowCurrentMessage() {
    // 1.
    active = true;
    cObject* panel = message_object;
    if (!panel) return;
    // 2.
    cObject* target = FindTarget(std::string());
    if (!panel->visible) panel->SetVisible(true, 0.0f, false);
    panel->SetOpacity(1.0f);
    if (!panel->IsActivated()) panel->Activate();
    // 3.
    if (cGraphics* g = panel->FindGraphics("text"); g && g->GetKind() == cGraphics::kText) g->SetText(current.text, true, true);
    if (cGraphics* g = panel->FindGraphics("action_text"); g && g->GetKind() == cGraphics::kText)
        g->SetText(current.action_text, true, true);
    // 4.
    ShowGraphicsAtOnce(highlight, false);
    ShowGraphicsAtOnce(arrow, target != nullptr);
    if (!target) {
        // Nothing to stand beside: a fixed place still holds.
        if (!current.IsPlacedAutomatically()) {
            panel->SetPosition(current.pos);
            panel->SetPivot(GX50::TVec2(0.0f, 0.0f));
            panel->InvalidateTransform();
        }
        return;
    }

    // 5.
    const stRect64 r = TargetRect(target);
    const int64_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    const stRect64 S = PictureRect();
    const int64_t AW = arrow_width, PW = message_width, PH = message_height;
    const float px = arrow ? arrow->GetPivot().x : 0.0f;
    // q, the target's centre, becomes the panel's position, and the pivot set below puts the
    // panel's corner at (cx, cy).
    const GX50::TVec2 q(float(Half(R - L) + L), float(Half(B - T) + T));

    if (current.IsPlacedAutomatically()) {
        // x0 and y0 centre the panel on the target. vertical tells whether a panel centred that
        // way fits inside the picture from top to bottom.
        const int64_t y0 = Half(B - T - PH) + T;
        const int64_t x0 = Half(R - L - PW) + L;
        const bool vertical = y0 + PH < S.bottom && y0 > S.top;
        GX50::TVec2 arrowAt;
        float rotation = current.arrow_angle;
        int64_t cx = 0, cy = 0;
        // The sides are tried in order: left of the target, right of it, above it, and otherwise
        // below it. Example: target from 400 to 500, arrow 30 wide, panel 200 wide and picture
        // starting at 0 give 400-30-200 = 170 > 0. If the panel fits vertically, it goes on the
        // left with its corner at x 170.
        if (L - AW - PW > S.left && vertical) {
            arrowAt = GX50::TVec2(float(L - AW) + px, float(Half(B - T) + T));
            cx = L - PW - AW;
            cy = y0;
        } else if (R + AW + PW < S.right && vertical) {
            arrowAt = GX50::TVec2(float(R + AW) - px, float(Half(B - T) + T));
            // Counted from the left-side angle, the rotation adds 180 degrees on the right, 90
            // above and 270 below.
            rotation += 180.0f;
            cx = R + AW;
            cy = y0;
        } else if (T - AW - PH > S.top) {
            arrowAt = GX50::TVec2(float(Half(R - L) + L), float(T - AW) + px);
            rotation += 90.0f;
            cx = x0;
            cy = T - AW - PH;
        } else {
            arrowAt = GX50::TVec2(float(Half(R - L) + L), float(B + AW) - px);
            rotation += 270.0f;
            cx = x0;
            cy = B + AW;
        }
        arrowAt.x += current.arrow_pos.x;
        arrowAt.y += current.arrow_pos.y;
        // Only x is kept inside the picture, between the picture's left edge and its right edge
        // less the panel's width; y is not clamped.
        cx = std::clamp<int64_t>(cx, S.left, std::max<int64_t>(S.left, S.right - PW));
        const GX50::TVec2 corner{float(cx), float(cy)};
        panel->SetPosition(q);
        panel->SetPivot(GX50::TVec2(q.x - corner.x, q.y - corner.y));
        panel->InvalidateTransform();
        if (arrow) {
            arrow->SetPosition(GX50::TVec2(arrowAt.x - corner.x + current.arrow_pos.x, arrowAt.y - corner.y + current.arrow_pos.y));
            arrow->SetRotation(rotation);
            arrow->InvalidateMatrix();
            arrow->InvalidateScreenRect();
        }
    } else {
        panel->SetPosition(current.pos);
        panel->SetPivot(GX50::TVec2(0.0f, 0.0f));
        panel->InvalidateTransform();
        AimArrowFromPanel(target, current.arrow_pos, current.arrow_angle);
    }

    // The highlight image is scaled to twice the target's size and centred on it, in panel
    // coordinates. Example: a 100-wide image over a 40-wide target gets scale 0.8.
    if (current.highlighted && highlight) {
        const GX50::TVec2 corner = panel->GetPosition() - panel->GetPivot();
        // An image that did not load has no size to scale from: it keeps its scale.
        const float w = float(highlight->GetWidth()), h = float(highlight->GetHeight());
        GX50::TVec2 scale = highlight->GetScale();
        if (w > 0.0f) scale.x = 2.0f * float(Width(r)) / w;
        if (h > 0.0f) scale.y = 2.0f * float(Height(r)) / h;
        highlight->SetScale(scale);
        highlight->SetPosition(GX50::TVec2(q.x - corner.x, q.y - corner.y));
        highlight->InvalidateMatrix();
        highlight->InvalidateScreenRect();
    }

    // 6.
    if (!current.targets.empty() && !mask && current.highlighted) BuildMask(target);
}

// The mask starts as fully opaque black; StampTarget later lowers its alpha where the targets are.
// Any previous mask is released first.
bool cTutorial::CreateMask() {
    ReleaseMask();
    mask = GX50::TTexture::Create(kMaskWidth, kMaskHeight, false);
    if (!mask) return false;
    if (GX50::TRenderer* renderer = GX50::TRenderer::GetInstance())
        renderer->FillRect(GX50::TURect(0, 0, kMaskWidth, kMaskHeight), GX50::TColor(0.0f, 0.0f, 0.0f, 1.0f), mask);
    // Rebuilt from the kept pixels after a device loss.
    gImageReloader.Register(0, &mask, true, false);
    return true;
}

void cTutorial::ReleaseMask() {
    if (!mask) return;
    gImageReloader.Unregister(&mask);
    mask.reset();
}

void cTutorial::StampTarget(cObject* target) {
    // Nothing is stamped without a mask, a target, a loaded highlight image and a picture of
    // positive size.
    if (!mask || !target || !highlight) return;
    const std::shared_ptr<GX50::TTexture>& image = highlight->GetTexture();
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return;
    const stArea area = PictureArea();
    if (!(area.Width() > 0.0f) || !(area.Height() > 0.0f)) return;

    // The image laid over the target as the highlight is (twice the target's size, centred on
    // it), in mask pixels.
    const stRect64 r = TargetRect(target);
    const double cx = double(CenterX(r)), cy = double(CenterY(r));
    const double w = 2.0 * double(Width(r)), h = 2.0 * double(Height(r));
    if (w <= 0.0 || h <= 0.0) return;
    // sx and sy turn picture units into mask pixels.
    const double sx = double(kMaskWidth) / area.Width(), sy = double(kMaskHeight) / area.Height();
    const double left = (cx - w / 2.0 - area.left) * sx, top = (cy - h / 2.0 - area.top) * sy;
    const double right = (cx + w / 2.0 - area.left) * sx, bottom = (cy + h / 2.0 - area.top) * sy;
    // Only the part that falls on the mask is touched.
    const int x0 = int(std::max(0.0, std::floor(left))), y0 = int(std::max(0.0, std::floor(top)));
    const int x1 = int(std::min(double(kMaskWidth), std::ceil(right)));
    const int y1 = int(std::min(double(kMaskHeight), std::ceil(bottom)));
    if (x0 >= x1 || y0 >= y1) return;

    uint32_t* dst = nullptr;
    unsigned dstPitch = 0;
    uint32_t* src = nullptr;
    unsigned srcPitch = 0;
    // Both textures are locked; when the mask fails to lock, the image is unlocked again.
    if (!image->Lock(GX50::TTexture::kLockRead, &src, &srcPitch)) return;
    if (!mask->Lock(GX50::TTexture::kLockReadWrite, &dst, &dstPitch)) {
        image->Unlock();
        return;
    }
    const unsigned iw = image->GetWidth(), ih = image->GetHeight();
    for (int y = y0; y < y1; ++y) {
        // Each mask pixel's centre is mapped into the laid image: v is its fraction of the way
        // down the image rectangle, and the image row is v times the image height.
        const double v = ((double(y) + 0.5) - top) / (bottom - top);
        if (v < 0.0 || v >= 1.0) continue;
        const unsigned iy = std::min(ih - 1, unsigned(v * ih));
        for (int x = x0; x < x1; ++x) {
            const double u = ((double(x) + 0.5) - left) / (right - left);
            if (u < 0.0 || u >= 1.0) continue;
            const unsigned ix = std::min(iw - 1, unsigned(u * iw));
            const uint32_t a = src[size_t(iy) * srcPitch + ix] >> 24;
            uint32_t& m = dst[size_t(y) * dstPitch + size_t(x)];
            // A pixel's alpha only ever falls to the image's alpha, never rises, so overlapping
            // targets each keep their cut-out; the other bits stay.
            if (a < (m >> 24)) m = (m & 0x00FFFFFFu) | (a << 24);
        }
    }
    mask->Unlock();
    image->Unlock();
}

// Makes a new mask on each call and cuts out the main target and every named extra target.
void cTutorial::BuildMask(cObject* mainTarget) {
    if (!CreateMask()) return;
    StampTarget(mainTarget);
    for (const stTutorialTarget& t : current.targets)
        if (cObject* other = t.name.empty() ? nullptr : FindTarget(t.name)) StampTarget(other);
}

void cTutorial::AddTarget(const std::string& name, const GX50::TVec2& arrowPos, float arrowAngle) {
    stTutorialTarget t;
    t.name = name;
    t.arrow_pos = arrowPos;
    t.arrow_angle = arrowAngle;
    // While messages wait in the queue, a new target belongs to the last queued one.
    if (!queue.empty()) {
        queue.back().targets.push_back(t);
        return;
    }
    current.targets.push_back(t);
    if (current.highlighted) {
        // The first extra target makes the mask: the main target is stamped into it, and the
        // highlight's scale is set to zero.
        if (!mask) {
            if (CreateMask()) {
                StampTarget(FindTarget(std::string()));
                if (highlight) {
                    highlight->SetScale(GX50::TVec2(0.0f, 0.0f));
                    highlight->InvalidateMatrix();
                }
            }
        }
        StampTarget(name.empty() ? nullptr : FindTarget(name));
    }
    // The panel is placed again on each new target only when update_pos_on_target_add is set and
    // the message places itself.
    if (update_pos_on_target_add && current.IsPlacedAutomatically()) PlaceForAllTargets();
}

void cTutorial::PlaceForAllTargets() {
    cObject* panel = message_object;
    cObject* main = FindTarget(std::string());
    if (!panel || !main || current.targets.empty()) return;
    const int64_t AW = arrow_width, AH = arrow_height, PW = message_width, PH = message_height;
    const stRect64 S = PictureRect();

    // 1.
    std::vector<stRect64> grown;
    std::vector<GX50::TVec2> centres;
    // Each target's rectangle is grown by the arrow's width to the left and right and by its
    // height above and below, so the panel keeps an arrow's room away from it. Its centre is kept
    // for scoring.
    auto take = [&](cObject* target) {
        stRect64 r = TargetRect(target);
        centres.push_back(Center(r));
        r.left -= AW;
        r.top -= AH;
        r.right += AW;
        r.bottom += AH;
        grown.push_back(r);
    };
    take(main);
    for (const stTutorialTarget& t : current.targets)
        if (cObject* other = t.name.empty() ? nullptr : FindTarget(t.name)) take(other);

    // 2.
    std::vector<int64_t> xs = {S.left, S.right}, ys = {S.top, S.bottom};
    for (const stRect64& r : grown) {
        xs.push_back(r.left - 1);
        xs.push_back(r.right + 1);
        ys.push_back(r.top - 1);
        ys.push_back(r.bottom + 1);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());

    // 3. Ties go to the first candidate in edge order.
    bool found = false;
    stRect64 best;
    double bestScore = std::numeric_limits<double>::infinity();
    for (size_t a = 0; a < xs.size(); ++a) {
        for (size_t b = a + 1; b < xs.size(); ++b) {
            // Only edge pairs at least the panel's size apart are tried, and a candidate must meet
            // no grown rectangle. The score is the sum of squared distances from the candidate's
            // centre to each target centre, and the lowest score wins.
            if (xs[b] - xs[a] < PW || xs[a] >= xs[b]) continue;
            for (size_t c = 0; c < ys.size(); ++c) {
                for (size_t d = c + 1; d < ys.size(); ++d) {
                    if (ys[d] - ys[c] < PH || ys[c] >= ys[d]) continue;
                    const stRect64 candidate{xs[a], ys[c], xs[b], ys[d]};
                    bool free = true;
                    for (const stRect64& g : grown)
                        if (Overlaps(candidate, g)) free = false;
                    if (!free) continue;
                    const double mx = double(candidate.left + candidate.right) / 2.0;
                    const double my = double(candidate.top + candidate.bottom) / 2.0;
                    double score = 0.0;
                    for (const GX50::TVec2& tc : centres) score += (mx - tc.x) * (mx - tc.x) + (my - tc.y) * (my - tc.y);
                    if (score < bestScore) {
                        bestScore = score;
                        best = candidate;
                        found = true;
                    }
                }
            }
        }
    }
    // Without any free rectangle, the panel stays where it was and the arrow is not re-aimed.
    if (!found) return;

    // 4.
    double sumX = 0.0, sumY = 0.0;
    for (const GX50::TVec2& tc : centres) {
        sumX += tc.x;
        sumY += tc.y;
    }
    // The panel is centred on the mean of the target centres and then pushed inside the chosen
    // rectangle. Example: mean x 500, a panel 200 wide and a best rectangle from 600 to 900 move
    // left from 400 to 600.
    const int64_t mx = int64_t(std::floor(sumX / double(centres.size())));
    const int64_t my = int64_t(std::floor(sumY / double(centres.size())));
    int64_t left = mx - PW / 2, top = my - PH / 2;
    if (left < best.left) left = best.left;
    if (left + PW > best.right) left = best.right - PW;
    if (top < best.top) top = best.top;
    if (top + PH > best.bottom) top = best.bottom - PH;

    // 5.
    if (current.IsPlacedAutomatically()) {
        panel->SetPosition(GX50::TVec2(float(left), float(top)));
        panel->SetPivot(GX50::TVec2(0.0f, 0.0f));
        panel->InvalidateTransform();
    }
    // The arrow is aimed at the main target whether or not the panel moved.
    AimArrowFromPanel(main, current.arrow_pos, current.arrow_angle);
}

void cTutorial::HideMessage() {
    cObject* panel = message_object;
    if (!panel || !panel->visible) return;
    // 1. A click on the panel's own button hides it through the panel's own scripts.
    cGameController* controller = Controller();
    cObject* underMouse = controller ? controller->mMouseTarget : nullptr;
    // The panel is hidden at once unless the mouse is over something inside it.
    if (!underMouse || underMouse->GetRoot() != panel) HidePanelAtOnce();
    // 2. The waiting messages stay: the next update takes the first one.
    ReleaseMask();
}

void cTutorial::RestoreCurrentMessage() {
    // Acts only while no message is active, and only when its target exists.
    if (active) return;
    cObject* target = FindTarget(std::string());
    if (!target) return;
    if (target->visible) {
        ShowCurrentMessage();
        // A loaded message is placed once among all its targets, and then restore_pending is
        // cleared.
        if (restore_pending && update_pos_on_target_add) {
            PlaceForAllTargets();
            restore_pending = false;
        }
    } else {
        // A hidden target closes the restored message instead of showing it.
        target->FireEvent(EventType::OnTutorialMessageClose, false);
    }
}

void cTutorial::Update(float dt) {
    cObject* panel = message_object;
    // 1.
    if (panel) panel->Update(dt);
    panel = message_object;  // its own scripts may have unloaded it
    // 2.
    cObject* target = FindTarget(std::string());
    // 3.
    if ((!panel || !panel->visible) && !PanelBusy()) {
        // The close event fires once per message, and the message's extra targets are dropped with
        // it.
        if (active) {
            if (target) target->FireEvent(EventType::OnTutorialMessageClose, false);
            current.targets.clear();
            active = false;
        }
        if (!queue.empty()) {
            stTutorialMessage next = queue.front();
            cObject* nextTarget = FindTarget(next.target);
            // The next message is taken only if its target is activated and not fully transparent;
            // otherwise it is dropped. A taken message whose target is hidden is not shown, so
            // active stays false.
            if (nextTarget && nextTarget->IsActivated() && nextTarget->GetAbsoluteAlpha() > 0.0f) {
                // The scripts of the close event may have queued more: the first one goes.
                queue.erase(queue.begin());
                current = std::move(next);
                if (nextTarget->visible) ShowCurrentMessage();
            } else {
                queue.erase(queue.begin());
            }
        }
        // The target is looked up again, because current may have changed.
        target = FindTarget(std::string());
    }
    // 4.
    if (!active) return;
    panel = message_object;
    // A mask missed earlier is built as soon as the highlighted panel shows with extra targets.
    if (!mask && !current.targets.empty() && panel && panel->visible && current.highlighted) BuildMask(target);
    // While the target's controller runs, the message is laid out again every frame, so the panel
    // follows the target.
    if (panel && panel->visible && target && target->visible && ControllerRuns(target)) ShowCurrentMessage();
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    // A press hides the message when clicking anywhere is allowed or the click falls on a target;
    // a press on nothing fires the panel's fail event instead.
    if (input && input->mMouseButtonStates[0] == cInputManager::kPressed) {
        cGameController* controller = Controller();
        cObject* under = controller ? controller->mMouseTarget : nullptr;
        if (current.click_anywhere || IsTarget(under)) {
            HideMessage();
        } else if (!under && panel) {
            panel->FireEvent(EventType::OnFail, false);
        }
    }
}

void cTutorial::Draw() {
    cObject* panel = message_object;
    if (!panel || !panel->visible) return;
    // The dimming never exceeds either the panel's own opacity or the controller's highlight
    // opacity.
    const float opacity = std::min(panel->GetOpacity(), highlight_opacity);
    const stArea area = PictureArea();
    // 1.
    if (current.highlighted && highlight) {
        if (!current.targets.empty() && mask) {
            GX50::stDrawParams params;
            // The mask is stretched from kMaskWidth by kMaskHeight pixels over the whole picture.
            params.mMatrix = GX50::TMat3::Scale(area.Width() / float(kMaskWidth), area.Height() / float(kMaskHeight)) *
                             GX50::TMat3::Translation(area.left, area.top);
            params.mAlpha = opacity;
            mask->DrawSprite(params);
        } else {
            // The highlight is shown only for this draw and hidden again, so panel->Draw below
            // does not draw it a second time.
            highlight->SetVisible(true, 0.0f);
            highlight->Draw(opacity);
            highlight->SetVisible(false, 0.0f);
            const GX50::TRect& r = highlight->GetScreenRect();
            const float l = float(r.left), t = float(r.top), rr = float(r.right), b = float(r.bottom);
            // The colour is black with an alpha taken from the opacity: 0.5 gives 128 in the top
            // byte.
            quad_batch.SetColor(GX50::TColor32(uint32_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f)) << 24));
            // Four bands surround the highlight's screen rectangle: above it, below it, then left
            // and right between those two, each clamped at zero size.
            quad_batch.FillRect(area.left, area.top, area.Width(), std::max(0.0f, t - area.top));
            quad_batch.FillRect(area.left, b, area.Width(), std::max(0.0f, area.bottom - b));
            quad_batch.FillRect(area.left, t, std::max(0.0f, l - area.left), std::max(0.0f, b - t));
            quad_batch.FillRect(rr, t, std::max(0.0f, area.right - rr), std::max(0.0f, b - t));
        }
    }
    // 2.
    panel->Draw();
    // 3.
    if (!arrow) return;
    // The arrow's own placement, for the main target, is kept and restored after the arrow has
    // been re-aimed and drawn for each extra target.
    const GX50::TVec2 position = arrow->GetPosition();
    const float rotation = arrow->GetRotation();
    for (const stTutorialTarget& t : current.targets) {
        cObject* other = t.name.empty() ? nullptr : FindTarget(t.name);
        if (!other) continue;
        AimArrowFromPanel(other, t.arrow_pos, t.arrow_angle);
        arrow->Draw(panel->GetOpacity());
    }
    arrow->SetPosition(position);
    arrow->SetRotation(rotation);
    arrow->InvalidateMatrix();
    arrow->InvalidateScreenRect();
}

void cTutorial::Save(cSaveDocument* document) {
    if (!message_object || !document) return;
    // Only an active message whose target is found is saved; otherwise msg_cnt 0 marks nothing
    // pending.
    cObject* target = active ? FindTarget(std::string()) : nullptr;
    // A message closed in this frame is not saved as pending.
    if (target && !message_object->visible) target->FireEvent(EventType::OnTutorialMessageClose, false);
    if (!active || !target) {
        document->PutInt("msg_cnt", 0);
        return;
    }
    const bool shown = message_object && message_object->visible;
    // The count is a full int: every queued message is written.
    const size_t count = std::min<size_t>(queue.size(), size_t(INT_MAX - 1));
    // The count includes the current message, so two queued messages give 3.
    document->PutInt("msg_cnt", int(count) + 1);
    cGameController* controller = Controller();
    document->PutString("location", controller ? controller->GetCurrentLocationName() : std::string());
    // The current message is written only while its panel shows, and Load reads it back only then.
    document->PutBool("curr_message", shown);
    if (shown) PutMessage(document, "curr", current);
    for (size_t i = 0; i < count; ++i) PutMessage(document, QueuePrefix(i), queue[i]);
}

void cTutorial::Load(cSaveDocument* document) {
    if (!document) return;
    bool shown = false;
    int count = 0;
    std::string location;
    document->GetBool("curr_message", &shown);
    document->GetInt("msg_cnt", &count);
    document->GetString("location", &location);
    cGameController* controller = Controller();
    // Nothing is loaded when the count is zero or less, there is no controller, or the saved
    // location is unknown to the controller.
    if (count <= 0 || !controller || controller->mLocations.count(location) == 0) return;
    // The member count caps every target count that GetMessage reads.
    const int members = MemberCount(document);
    if (shown) {
        stTutorialMessage m;
        if (GetMessage(document, "curr", members, &m)) current = std::move(m);
        // Marks the message for RestoreCurrentMessage to place among all its targets.
        restore_pending = true;
    }
    // The queue is replaced, not appended to.
    queue.clear();
    // The count comes from the file: reading stops at the first message that is not there.
    for (int i = 0; i < count - 1; ++i) {
        stTutorialMessage m;
        if (!GetMessage(document, QueuePrefix(size_t(i)), members, &m)) break;
        queue.push_back(std::move(m));
    }
}
