#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTextGraphic.h"
#include "gui/cFrame.h"
#include "gui/cStaticText.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The three tooltips of the play-like states: the inventory's item names, the names of the
// locations a navigation object leads to, and an object a script shows at the cursor.

namespace {

cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

std::string LookUp(const std::string& id) {
    GX50::TStringTable* strings = GX50::TPlatform::GetStringTable();
    return strings ? strings->GetString(GX50::str(id)).std_string() : id;
}

// Shows or hides with a fade, only on a change.
void ShowFaded(cObject* object, bool shown, float fadeTime) {
    if (object && object->visible != shown) object->SetVisible(shown, fadeTime, false);
}

int GraphicWidth(const cObject* object, size_t i) {
    const auto& g = object->GetGraphics();
    return i < g.size() ? g[i]->GetWidth() : 0;
}

int GraphicHeight(const cObject* object, size_t i) {
    const auto& g = object->GetGraphics();
    return i < g.size() ? g[i]->GetHeight() : 0;
}

// The screen's width (height, when vertical) and the margin a widescreen display adds at each
// end. The margin counts only where something is drawn in it: a wide desktop turns the
// widescreen option on, but a window of the normal size shows the picture alone, and a game
// without a wide picture stands between clipped black bars in fullscreen. A tooltip let into
// them is cut off.
void ScreenSpan(int* screen, int* margin, bool vertical = false) {
    *screen = vertical ? 768 : 1024;
    *margin = 0;
    if (!gApplication) return;
    *screen = vertical ? gApplication->mVideoHeight : gApplication->mVideoWidth;
    if (gApplication->IsWidescreenAllowed() &&
        gApplication->WidescreenInEffect(gApplication->IsFullscreen(), gApplication->mWidescreen))
        *margin = ((vertical ? gApplication->mWidescreenHeight : gApplication->mWidescreenWidth) - *screen) / 2;
}

// x kept inside the screen for a box of that width; the lower bound wins when the box is
// wider than the screen.
int ClampToScreen(int x, int width) {
    int screen = 0, margin = 0;
    ScreenSpan(&screen, &margin);
    const int half = width / 2;
    const int low = half - margin;
    const int high = screen - half - margin;
    return std::max(low, std::min(x, high));
}

// How far a tooltip keeps from the screen's edges: words that touch the edge look cut.
constexpr int kEdgeGap = 8;

// The near edge (left, or top when vertical) of a box of that size kept inside the screen, a
// few pixels clear of its edges, the near one winning likewise.
int ClampEdgeToScreen(int edge, int size, bool vertical = false) {
    int screen = 0, margin = 0;
    ScreenSpan(&screen, &margin, vertical);
    return std::max(kEdgeGap - margin, std::min(edge, screen - margin - size - kEdgeGap));
}

// An empty rectangle (nothing drawn, whose edges are the extreme ints) is no rectangle:
// false, and out is not touched.
bool AnchorRect(cObject* object, GX50::TRect* out) {
    GX50::TRect area;
    object->GetArea(area, true);
    if (area.IsEmpty()) area = object->GetBoundingRect(true);
    if (area.IsEmpty()) return false;
    *out = area;
    return true;
}

// The size a label takes on the screen: a text widget's its text box (it has no picture to
// measure, so its bounding rectangle is empty), any other object's its area or bounds.
void LabelSize(cObject* label, int* width, int* height) {
    *width = *height = 0;
    if (!label) return;
    if (label->GetTypeCode() == cObject::kTypeText) {
        const auto* text = static_cast<const GUI::cStaticText*>(label);
        *width = text->GetBoxWidth();
        *height = text->GetBoxHeight();
        return;
    }
    GX50::TRect r;
    if (!AnchorRect(label, &r)) return;
    *width = r.Width();
    *height = r.Height();
}

} // namespace

void cGameController::UpdateInventoryTooltip() {
    cObject* tooltip = mTooltip;
    if (!tooltip) return;
    cObject* target = mMouseTarget;
    if (!target) {
        ShowFaded(tooltip, false, mDefaultFadeTime);
        return;
    }
    cGraphics* item = mInventory.GetItemIcon(mInventory.GetItemInSlot(target));
    if (!item && mAbilitiesPanel && target->IsDescendantOf(mAbilitiesPanel) && !target->GetGraphics().empty())
        item = target->GetGraphics().front();
    ShowFaded(tooltip, item != nullptr, mDefaultFadeTime);
    cObject* owner = item ? dynamic_cast<cObject*>(item->GetOwner()) : nullptr;
    if (!owner) return;

    int width = mTooltip->width;
    int height = mTooltip->height;
    // The frame's border stands behind its own children when its style has a background: the
    // text is the first child of the frame's own.
    cObject* first = tooltip->GetChild(0);
    if (first && first == mTooltip->GetStyleObject()) first = tooltip->GetChild(1);
    if (first && first->GetTypeCode() == cObject::kTypeText) {
        auto* label = static_cast<GUI::cStaticText*>(first);
        label->SetText(item->GetName(), true);
        GX50::TRect bounds;
        if (GX50::TTextGraphic* text = label->GetTextGraphic()) text->GetTextBounds(&bounds);
        width = bounds.Width() + GraphicWidth(tooltip, 7) + GraphicWidth(tooltip, 5);
        height = bounds.Height() + GraphicHeight(tooltip, 8) + GraphicHeight(tooltip, 6);
        mTooltip->Build(width, height, true);
    }

    // Centred over the slot; lower when it would cover the slot's middle.
    GX50::TRect anchor;
    int x = 0;
    int y = 0;
    if (AnchorRect(owner, &anchor)) {
        x = int((int64_t(anchor.left) * 2 + anchor.Width() - width) / 2);
        y = anchor.top - height / 2;
        const int64_t middle = (int64_t(anchor.top) + anchor.bottom) / 2;
        if (int64_t(y) + height > middle) y = anchor.top - height;
    } else {
        const GX50::TVec2 p = owner->GetPosition();
        x = int(p.x) - width / 2;
        y = int(p.y) - height;
    }
    // Kept on the screen as the location tooltip is: an ability's button stands at its left edge.
    x = ClampEdgeToScreen(x, width);
    tooltip->SetPosition(GX50::TVec2(float(x), float(y)));
    tooltip->InvalidateTransform();

    if (!tooltip->GetGraphics().empty()) {
        cGraphics* back = tooltip->GetGraphics().front();
        const int bw = back->GetWidth();
        const int bh = back->GetHeight();
        // A background without a picture keeps its scale.
        if (bw > 0 && bh > 0)
            back->SetScale(GX50::TVec2(float(width - GraphicWidth(tooltip, 7)) / float(bw),
                                       float(height - GraphicHeight(tooltip, 8)) / float(bh)));
    }
}

void cGameController::UpdateLocationTooltip() {
    cObject* tooltip = mLocationTooltip;
    if (!tooltip) return;
    cObject* target = mMouseTarget;
    if (!target) {
        ShowFaded(tooltip, false, mDefaultFadeTime);
        return;
    }
    GX50::TStringTable* strings = GX50::TPlatform::GetStringTable();
    const std::string& name = target->GetName();
    const bool known = mLocations.count(name) && strings && strings->StringExists(GX50::str(name));
    if (!known) {
        ShowFaded(tooltip, false, mDefaultFadeTime);
        return;
    }
    const std::string placeName = LookUp(name);

    cObject* label = tooltip->GetChild(0);
    int labelWidth = 0, labelHeight = 0;
    LabelSize(label, &labelWidth, &labelHeight);
    cInputManager* input = Input();
    int x = input ? input->mMouseX : 0;
    const int y = input ? input->mMouseY : 0;
    x = ClampToScreen(x, labelWidth);
    const int hw = labelWidth / 2;
    const int hh = labelHeight / 2;
    GX50::TVec2 place;
    const std::string& cursor = target->cursor;
    if (cursor == "go_back") place = GX50::TVec2(float(x - hw - 24), float(y - labelHeight - 48));
    else if (cursor == "go_front") place = GX50::TVec2(float(x - hw - 24), float(y));
    else if (cursor == "go_left") place = GX50::TVec2(float(x), float(y - hh - 24));
    else if (cursor == "go_right") place = GX50::TVec2(float(x - labelWidth - 48), float(y - hh - 24));
    else {
        // Only a navigation object names where it leads.
        ShowFaded(tooltip, false, mDefaultFadeTime);
        return;
    }
    // Beside the cursor the label may stand outside the screen at an edge (above the cursor for
    // "go_back" at the top, below it for "go_front" at the bottom): it is moved back in whole.
    place = GX50::TVec2(float(ClampEdgeToScreen(int(place.x), labelWidth)),
                        float(ClampEdgeToScreen(int(place.y), labelHeight, true)));
    ShowFaded(tooltip, true, mDefaultFadeTime);

    GX50::TRect r;
    if (!tooltip->GetGraphics().empty() && AnchorRect(target, &r)) {
        cGraphics* band = tooltip->GetGraphics().front();
        band->SetPosition(GX50::TVec2(float(r.left), float(r.top)));
        if (band->GetWidth() > 0 && band->GetHeight() > 0)
            band->SetScale(GX50::TVec2(float(r.Width()) / float(band->GetWidth()), float(r.Height()) / float(band->GetHeight())));
    }
    if (label) {
        label->SetPosition(place);
        label->InvalidateTransform();
    }

    const std::string text =
        strings ? strings->GetString(GX50::str("LOCATION_TOOLTIP"), GX50::str(placeName)).std_string() : placeName;
    for (cObject* child : tooltip->GetChildren()) {
        if (child->GetTypeCode() == cObject::kTypeText) static_cast<GUI::cStaticText*>(child)->SetText(text, false);
        for (cGraphics* g : child->GetGraphics())
            if (g->GetName() == "text" && g->GetTextPart()) g->SetText(text, false, false);
    }
}

void cGameController::SetObjectTooltip(const std::string& name) {
    if (name.empty()) return;
    cObject* object = mGuiRoot ? mGuiRoot->FindChild(name, true) : nullptr;
    if (!object && mCurrentLocation && mCurrentLocation->root) object = mCurrentLocation->root->ResolveActionTarget(name.c_str());
    mTooltipObject = object;
    if (object && !object->visible) object->SetVisible(true, mDefaultFadeTime, false);
}

void cGameController::ResetObjectTooltip() {
    cObject* object = mTooltipObject;
    mTooltipObject = nullptr;
    if (object && object->visible) object->SetVisible(false, mDefaultFadeTime, false);
}

void cGameController::UpdateObjectTooltip() {
    cObject* object = mTooltipObject;
    if (!object || !object->visible) return;
    cInputManager* input = Input();
    if (!input) return;
    const GX50::TRect r = object->GetBoundingRect(true);
    const int width = r.IsEmpty() ? 0 : r.Width();
    const int height = r.IsEmpty() ? 0 : r.Height();
    GX50::TVec2 point(float(ClampToScreen(input->mMouseX, width)), float(input->mMouseY));
    if (cObject* parent = object->GetParent()) {
        const GX50::TMat3& m = parent->UpdateMatrix();
        const float det = m.Determinant();
        if (std::fabs(det) > 1e-6f) point = Mat3TransformPoint(point, Mat3Inverse(m));
    }
    object->SetPosition(GX50::TVec2(point.x - float(width) / 2.0f, point.y - float(height)));
    object->InvalidateTransform();
}
