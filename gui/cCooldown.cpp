/*
 * Load chooses the mode. A progress variable name with both back and front pictures gives bar
 * mode: Update reads the variable from the game controller, and Draw clips the front to the
 * resulting fraction. Otherwise the object runs in button mode: mValue glides toward the target
 * set by SetValue, and Draw cuts the charged and uncharged pictures at that value. Mouse events
 * change the hover or pressed state only while enabled, and Update turns the state into visible
 * pictures. Auto-enabling ties the enabled flag to a full value and reports changes through the
 * base dispatch.
 */
#include "gui/cCooldown.h"

#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TColor32.h"
#include "framework/TRenderer.h"
#include "framework/kvStrFormat.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace GUI {

namespace {

// The named graphic, else the first graphic of the child of that name.
cGraphics* GraphicsOrChildGraphics(const cObject& object, const char* graphicsName) {
    if (cGraphics* g = object.FindGraphics(graphicsName)) return g;
    const cObject* child = object.FindChild(graphicsName, false);
    return child && !child->GetGraphics().empty() ? child->GetGraphics()[0] : nullptr;
}

// Runs draw with the renderer clipped to box (in the coordinates the world matrix maps).
template <typename F>
void DrawClipped(const GX50::TRect& box, F draw) {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    // Without a renderer nothing is drawn at all.
    if (!renderer) return;
    renderer->PushClippingRectangle(
        cObject::ScreenClipRect(box, renderer->GetWorldMatrix(), renderer->GetClippingRectangle()));
    draw();
    renderer->PopClippingRectangle();
}

// The axis-aligned box of rect under matrix.
GX50::TRect TransformedBox(const GX50::TRect& rect, const GX50::TMat3& matrix) {
    const GX50::TVec2 corners[4] = {{float(rect.left), float(rect.top)},
                                    {float(rect.right), float(rect.top)},
                                    {float(rect.right), float(rect.bottom)},
                                    {float(rect.left), float(rect.bottom)}};
    // Starting from extremes lets the first corner set both bounds.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const GX50::TVec2& c : corners) {
        const GX50::TVec2 p = matrix.Transform(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Floor and ceil round outward, so the integer box covers every transformed corner. Example: x
    // from 10.4 to 20.6 gives 10 to 21.
    return GX50::TRect(int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)));
}

// Draws the part cut of g's picture in place: cut lies inside g's current rectangle full.
void DrawCut(cGraphics* g, const GX50::TRect& full, const GX50::TRect& cut, float alpha) {
    if (!g || cut.IsEmpty()) return;
    const GX50::TMat3& matrix = g->GetMatrix();
    if (g->GetKind() == cGraphics::kText) {
        // A text has no source part to cut: its drawing is clipped instead.
        const GX50::TRect local(cut.left - full.left, cut.top - full.top, cut.right - full.left, cut.bottom - full.top);
        // The cut is made relative to the text's own rectangle, then mapped by its matrix into the
        // clip box.
        DrawClipped(TransformedBox(local, matrix), [&] { g->Draw(alpha); });
        return;
    }
    // The part is drawn from the picture's origin: moved by where it starts in the picture.
    const GX50::TMat3 placed =
        GX50::TMat3::Translation(float(cut.left - full.left), float(cut.top - full.top)) * matrix;
    // The cut goes to DrawWithMatrix as the rectangle to draw. The picture keeps its own colour,
    // and its opacity is multiplied by alpha.
    const int rect[4] = {cut.left, cut.top, cut.right, cut.bottom};
    g->DrawWithMatrix(placed, GX50::TColor32(g->GetDrawParams().mColor).argb, alpha * g->GetOpacity(), rect);
}

} // namespace

cCooldown::cCooldown() { SetTypeCode(kTypeCooldown); }

void cCooldown::Load(stXmlDoc* doc, TiXmlElement* element) {
    if (element) {
        XmlAttrFloat(element, "state_switch_time", &state_switch_time);
        XmlAttrBool(element, "halign", &halign);
        XmlAttrBool(element, "auto_enabling", &auto_enabling);
        XmlAttrFloat(element, "change_speed", &change_speed);
        XmlAttrString(element, "format_string", &format_string);
        XmlAttrInt(element, "min_value", &min_value);
        XmlAttrInt(element, "max_value", &max_value);
        XmlAttrBool(element, "extended_graphics", &extended_graphics);
        XmlAttrString(element, "progress_variable", &mProgressVariable);
        // Two other attribute names are accepted, each tried only while no name has been found
        // yet.
        if (mProgressVariable.empty()) XmlAttrString(element, "progress_var", &mProgressVariable);
        if (mProgressVariable.empty()) XmlAttrString(element, "variable", &mProgressVariable);
    }
    // A maximum below the minimum is raised to it. Example: min 10 and max 5 become 10 to 10.
    max_value = std::max(max_value, min_value);
    cObject::Load(doc, element);

    // The pointers are taken after the base load, from the graphics and children it leaves on the
    // object.
    if (!mProgressVariable.empty()) {
        mBack = GraphicsOrChildGraphics(*this, "back");
        mBackText = FindGraphics("back_text");
        mFront = GraphicsOrChildGraphics(*this, "front");
        mFrontText = FindGraphics("front_text");
        // Bar mode needs both back and front; the two texts are optional.
        mBarMode = mBack && mFront;
    } else if (const cObject* value = FindChild("value", false); value && !value->GetGraphics().empty()) {
        mValueText = value->GetGraphics()[0];
    }
}

void cCooldown::CopyFrom(const cObject& source) {
    cObject::CopyFrom(source);
    if (source.GetTypeCode() != GetTypeCode()) return;
    const auto& cooldown = static_cast<const cCooldown&>(source);
    mValue = cooldown.mValue;
    mState = cooldown.mState;
    state_switch_time = cooldown.state_switch_time;
    halign = cooldown.halign;
}

void cCooldown::ApplyAutoEnabling() {
    if (!auto_enabling) return;
    // The comparison is exact: only a value clamped or glided all the way to 1 counts as full.
    const bool full = mValue == 1.0f;
    // OnEnabled or OnDisabled fires only on a change, so repeated calls at the same value report
    // nothing.
    if (full == enabled) return;
    enabled = full;
    cObject::FireEvent(full ? EventType::OnEnabled : EventType::OnDisabled, false);
}

void cCooldown::SetValue(float v) {
    // NaN becomes 0. Example: 1.5 becomes 1 and -0.2 becomes 0.
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    mTargetValue = v;
    // With a change speed, mValue glides to the target in Update instead.
    if (change_speed == 0.0f) mValue = v;
    ApplyAutoEnabling();
}

void cCooldown::FireEvent(int eventType, bool recursive) {
    if (IsDestroyPending()) return;
    // A disabled cooldown keeps its state on mouse events, while its scripts still receive them
    // below.
    if (enabled) {
        const cGameController* controller = GetGameController();
        switch (eventType) {
        case EventType::OnMouseEnter:
            mState = controller && controller->mPressedObject == this ? kPressed : kHover;
            break;
        case EventType::OnMouseDown:
            mState = kPressed;
            break;
        case EventType::OnMouseUp:
            // A release always gives hover, wherever the mouse is.
            mState = kHover;
            break;
        case EventType::OnMouseLeave:
            mState = kNormal;
            break;
        default:
            break;
        }
    }
    cObject::FireEvent(eventType, recursive);
}

void cCooldown::UpdateBar() {
    const cGameController* controller = GetGameController();
    // Without a controller the variable reads as 0.
    const int v = controller ? controller->GetIntVar(mProgressVariable) : 0;
    mBarFraction = 1.0f;
    // A value of -1 leaves both texts as they are. A value of 0 or above max_value shows
    // max_value. Example: with max 5, v 7 shows "5" and v 3 shows "3".
    if (v != -1 && mBackText && mFrontText) {
        const int n = v == 0 || v > max_value ? max_value : v;
        const std::string text = GX50::StrFormat(GX50::str("%i"), n).std_string();
        mBackText->SetText(text, true, false);
        mFrontText->SetText(text, true, false);
    }
    // Example: v 3 with max 5 gives 0.6. At or above the maximum the fraction stays 1.
    if (v < max_value) {
        // An unset maximum gives an empty bar, not a division by zero.
        mBarFraction = max_value > 0 ? float(v) / float(max_value) : 0.0f;
        mMaximumReported = false;
    } else if (!mMaximumReported) {
        mMaximumReported = true;
        cObject::FireEvent(EventType::OnAnimationEnd, false);
    }
}

void cCooldown::Update(float dt) {
    if (IsDestroyPending()) return;
    if (mBarMode) {
        UpdateBar();
    } else {
        // 1-2. The state pictures.
        if (!enabled) mState = kDisabled;
        else if (mState == kDisabled) mState = kNormal;
        // Pictures 1 to 3 follow the state; graphics 0, the charged picture, is left to Draw. In
        // the normal state all three are hidden.
        for (size_t i = 1; i <= 3 && i < mGraphics.size(); ++i)
            mGraphics[i]->SetVisible(int(i) == mState, state_switch_time);
        // Graphics 5 to 7 map to states 1 to 3 through i - 4.
        if (extended_graphics)
            for (size_t i = 5; i <= 7 && i < mGraphics.size(); ++i)
                mGraphics[i]->SetVisible(int(i) - 4 == mState, state_switch_time);
        // 3. The glide.
        if (mValue < mTargetValue) mValue = std::min(mValue + change_speed * dt, mTargetValue);
        else if (mValue > mTargetValue) mValue = std::max(mValue - change_speed * dt, mTargetValue);
        // 4.
        ApplyAutoEnabling();
        // 5. The number between min_value and max_value, through the data's format.
        if (mValueText && !format_string.empty()) {
            // Linear between the limits. Example: min 0, max 10 and value 0.25 give 2.5, which is
            // then passed through format_string.
            const float number = float(min_value) * (1.0f - mValue) + float(max_value) * mValue;
            mValueText->SetText(GX50::StrFormat(GX50::str(format_string), number).std_string(), true, false);
        }
    }
    cObject::Update(dt);
}

void cCooldown::DrawBar() {
    // With a hidden front there is nothing to cut, so the object draws as usual.
    if (!mFront->IsVisible()) {
        cObject::Draw();
        return;
    }
    // The front and its text are drawn last, cut to the fraction.
    mFront->SetVisible(false, 0.0f);
    if (mFrontText) mFrontText->SetVisible(false, 0.0f);
    cObject::Draw();
    mFront->SetVisible(true, 0.0f);
    if (mFrontText) mFrontText->SetVisible(true, 0.0f);
    if (!IsActivated()) Activate();
    // A fully transparent object gets no front drawn.
    if (!(GetOpacity() > 0.0f)) return;

    GX50::TRect box = mFront->GetScreenRect();
    // Horizontally, the left part of the width is kept. Vertically, the bottom part is kept, so
    // the bar fills upward. Example: height 100 and fraction 0.3 keep the bottom 30 rows.
    if (halign) box.right = box.left + int(float(box.right - box.left) * mBarFraction);
    else box.top = box.top + int(float(box.bottom - box.top) * (1.0f - mBarFraction));
    const float alpha = GetDrawAlpha();
    DrawClipped(box, [&] {
        mFront->Draw(alpha);
        if (mFrontText) mFrontText->Draw(alpha);
    });
}

void cCooldown::DrawCharge(size_t first, float alpha) {
    // Either picture may be missing, and each is drawn only when its index exists.
    cGraphics* charged = first < mGraphics.size() ? mGraphics[first] : nullptr;
    cGraphics* empty = first + 3 < mGraphics.size() ? mGraphics[first + 3] : nullptr;
    if (charged) {
        const GX50::TRect full = charged->GetRect();
        GX50::TRect cut = full;
        // The charged part grows from the left (or top) with the value, and min keeps the cut
        // inside the picture. Example: width 100 and value 0.5 end the cut 51 columns in.
        if (halign) cut.right = std::min(full.right, full.left + int(float(charged->GetWidth()) * mValue) + 1);
        else cut.bottom = std::min(full.bottom, full.top + int(float(charged->GetHeight()) * mValue) + 1);
        DrawCut(charged, full, cut, alpha);
    }
    if (empty) {
        const GX50::TRect full = empty->GetRect();
        GX50::TRect cut = full;
        const float rest = 1.0f - mValue;
        // The uncharged part is the rest, taken from the right (or bottom). Example: width 100 and
        // value 0.3 start this cut 30 columns in, while the charged cut ends at 31.
        if (halign) cut.left += empty->GetWidth() - int(float(empty->GetWidth()) * rest);
        else cut.top += empty->GetHeight() - int(float(empty->GetHeight()) * rest);
        DrawCut(empty, full, cut, alpha);
    }
}

void cCooldown::Draw() {
    if (IsDestroyPending()) return;
    if (mBarMode) {
        DrawBar();
        return;
    }
    // A full value draws as a plain object, with every graphic whole and the state pictures as
    // Update left them.
    if (mValue == 1.0f) {
        cObject::Draw();
        return;
    }
    // An object that is not activated, has no opacity, or is drawn through a render target draws
    // nothing here.
    if (!IsActivated() || !(GetOpacity() > 0.0f) || DrawThroughRenderTarget()) return;
    const cRunGuard guard;
    const float alpha = GetDrawAlpha();
    DrawCharge(0, alpha);
    if (extended_graphics) DrawCharge(4, alpha);
    // While the value is below 1, the hover and pressed pictures (1, 2 and, with the extended set,
    // 5, 6) are not drawn. Graphics after the charge sets draw whole, and the children draw on
    // top.
    for (size_t i = extended_graphics ? 8 : 4; i < mGraphics.size(); ++i) mGraphics[i]->Draw(alpha);
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->Draw();
}

} // namespace GUI

namespace {

cObject* MakeCooldown() { return new (std::nothrow) GUI::cCooldown; }
// The bool lets the registration call run at namespace scope during static initialisation.
const bool kRegistered = (cObjectFactory::Register("cooldown", cObject::kTypeCooldown, &MakeCooldown), true);

} // namespace
