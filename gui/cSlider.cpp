/*
 * Keeps three numbers in step: the knob's coordinate along the axis, the percent position and the
 * target percent. Load reads the limits and options, converts the limits into the object's scaled
 * space centred on the knob, then applies the start percent. FireEvent moves the state between
 * idle, hover and dragging. Update either follows the cursor while dragging or glides the position
 * toward the target, then cuts the fills at the knob and refreshes the label. Draw paints the
 * track, the fill for the state, the knob, the highlight and then the children, in that order.
 */
#include "gui/cSlider.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "framework/kvStrFormat.h"
#include "game/cGameController.h"
#include "gui/GuiText.h"
#include "gui/cStaticText.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <new>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace GUI {

namespace {

// Indices into mGraphics. Every access checks the size first, because graphics 4 and 5 are
// optional and the knob may be missing.
constexpr size_t kTrack = 0, kFill = 1, kFillHover = 2, kKnob = 3, kFillDisabled = 4, kHighlight = 5;

// Gives g the source rectangle rect (explicit).
void SetSourceRect(cGraphics* g, const GX50::TRect& rect) {
    // The rectangle is passed in the order left, top, right, bottom, together with the graphic's
    // own texture, so only the rectangle is new.
    const int r[4] = {rect.left, rect.top, rect.right, rect.bottom};
    g->SetTexture(g->GetTexture(), r);
}

// A cut that leaves nothing draws nothing: an empty source rectangle would mean the whole
// texture to the renderer.
void DrawIfNotEmpty(cGraphics* g, float alpha) {
    if (g && !g->GetRect().IsEmpty()) g->Draw(alpha);
}

} // namespace

cSlider::cSlider() { SetTypeCode(kTypeSlider); }

// Null when there are fewer than four graphics; every knob helper checks for this and then does
// nothing.
cGraphics* cSlider::Knob() const { return mGraphics.size() > kKnob ? mGraphics[kKnob] : nullptr; }

float cSlider::KnobCoordinate() const {
    const cGraphics* knob = Knob();
    if (!knob) return 0.0f;
    return vertical ? knob->GetPosition().y : knob->GetPosition().x;
}

void cSlider::SetKnobCoordinate(float coordinate) {
    cGraphics* knob = Knob();
    if (!knob) return;
    GX50::TVec2 p = knob->GetPosition();
    (vertical ? p.y : p.x) = coordinate;
    knob->SetPosition(p);
    // The highlight (graphics 5) is kept at the knob's place so that it covers the knob when
    // drawn.
    if (mGraphics.size() > kHighlight) mGraphics[kHighlight]->SetPosition(p);
}

float cSlider::AxisScale() {
    const GX50::TMat3& m = UpdateMatrix();
    // The diagonal entry of the object's matrix for the slider's axis.
    return vertical ? m.m[1][1] : m.m[0][0];
}

int cSlider::PercentOf(float coordinate) const {
    // Equal limits would divide by zero.
    if (max_position == min_position) return 0;
    // With min 20, max 220 and coordinate 120, the result is 100 / 200 x 100 = 50.
    return FloatToIntSaturated((double(coordinate) - min_position) / (double(max_position) - min_position) * 100.0);
}

void cSlider::PlaceKnob(int p) {
    const float s = AxisScale();
    // A collapsed object has no place for the knob.
    if (s == 0.0f) return;
    // With min 20, max 220, scale 2 and p 50, the knob goes to 200 x 0.5 / 2 + 20 = 70.
    SetKnobCoordinate((max_position - min_position) * float(p) * 0.01f / s + min_position);
}

GX50::TRect cSlider::CutAtKnob(GX50::TRect rect) const {
    // At 100 the fill is shown whole.
    if (position >= 100) return rect;
    // A vertical slider's fill is cut at the knob along its own axis.
    int& edge = vertical ? rect.bottom : rect.right;
    if (position <= 0) {
        // At 0 the edge becomes 0; DrawIfNotEmpty then skips the empty rectangle.
        edge = 0;
    } else {
        const cGraphics* knob = Knob();
        const float k = knob ? (vertical ? knob->GetPosition().y : knob->GetPosition().x) : 0.0f;
        // With fill_offset 5 and the knob at 70, the fill ends at 75.
        edge = FloatToIntSaturated(double(fill_offset) + k);
    }
    return rect;
}

int cSlider::GetValue() const {
    // With min_value 0, max_value 10 and position 55, the value is 5.5, giving 5.
    return FloatToIntSaturated(double(min_value) + (double(max_value) - min_value) * position / 100.0);
}

void cSlider::SetPosition(int percent, bool valueOnly) {
    percent = std::clamp(percent, 0, 100);
    // The target is always set. With valueOnly the position and knob stay put, and Update glides
    // them there.
    mTargetPosition = percent;
    if (!valueOnly) {
        position = percent;
        UpdateMatrix();
        PlaceKnob(position);
    }
    UpdateValueText();
}

void cSlider::SaveKindState(cSaveDocument& block) {
    block.PutInt("slider_position", position);
    block.PutInt("slider_target", mTargetPosition);
}

void cSlider::LoadKindState(cSaveDocument& block) {
    int percent = position;
    if (block.GetInt("slider_position", &percent)) {
        SetPosition(percent, false);
    } else if (const float s = AxisScale(); Knob() && s != 0.0f && max_position != min_position) {
        // A save without the percent still has the knob where it stood: the percent follows
        // it (the inverse of PlaceKnob), so that the fill is cut there again.
        const double at = (double(KnobCoordinate()) - min_position) * s / (double(max_position) - min_position) * 100.0;
        // This is the inverse of PlaceKnob: a knob at 70 with min 20, max 220 and scale 2 gives
        // (50 x 2 / 200) x 100 = 50.
        SetPosition(FloatToIntSaturated(std::round(at)), false);
    }
    // The target is applied after the position and with valueOnly, so the knob stays at the saved
    // percent and glides toward the saved target.
    if (block.GetInt("slider_target", &percent)) SetPosition(percent, true);
}

void cSlider::UpdateValueText() {
    if (percent_indicator_name.empty() || percent_indicator_format.empty()) return;
    // The label is looked up by name on each call.
    cObject* label = ResolveActionTarget(percent_indicator_name.c_str());
    if (!label) return;
    // The format comes from data: the type-safe formatter renders what it can of it.
    std::string text = GX50::StrFormat(GX50::str(LocalizedOrSelf(percent_indicator_format)), position).std_string();
    // Set only on a change: setting restarts the text's appearance.
    if (text == mValueText && mLabelShown) return;
    // mLabelShown forces the first set even when the text equals the initially empty mValueText.
    mValueText = std::move(text);
    mLabelShown = true;
    // A graphic named "text" is preferred; otherwise only a static-text object takes the text, and
    // any other label is left untouched.
    if (cGraphics* g = label->FindGraphics("text")) g->SetText(mValueText, true, true);
    else if (label->GetTypeCode() == kTypeText) static_cast<cStaticText*>(label)->SetText(mValueText, true);
}

void cSlider::Load(stXmlDoc* doc, TiXmlElement* element) {
    // Applied at the end, through SetPosition, once the limits are converted.
    int start = 0;
    if (element) {
        XmlAttrFloat(element, "min_position", &min_position);
        XmlAttrFloat(element, "max_position", &max_position);
        XmlAttrInt(element, "fill_offset", &fill_offset);
        XmlAttrInt(element, "marker_position", &marker_position);
        XmlAttrInt(element, "snap", &snap);
        XmlAttrBool(element, "vertical", &vertical);
        XmlAttrInt(element, "start_position", &start);
        XmlAttrBool(element, "force_slider_on_marker", &force_slider_on_marker);
        XmlAttrFloat(element, "max_slider_speed", &max_slider_speed);
        XmlAttrBool(element, "move_like_dragged", &move_like_dragged);
        XmlAttrInt(element, "min_value", &min_value);
        XmlAttrInt(element, "max_value", &max_value);
        if (TiXmlElement* indicator = element->FirstChildElement("percent_indicator")) {
            XmlAttrString(indicator, "name", &percent_indicator_name);
            XmlAttrString(indicator, "format", &percent_indicator_format);
        }
    }
    // The attributes are read before the base load, which loads the graphics measured below.
    cObject::Load(doc, element);

    // Activation comes before measuring, so the knob's size and the fill rectangles are known.
    Activate();
    // A hidden slider is not activated, but its pictures must be measured now.
    if (!IsActivated())
        for (cGraphics* g : mGraphics) g->LoadResources();
    const GX50::TMat3& m = UpdateMatrix();
    const float sx = m.m[0][0];
    const float sy = m.m[1][1];

    // A non-empty area serves as the source rectangle of both fills; otherwise each fill keeps its
    // own rectangle.
    if (mArea.Width() > 0 && mArea.Height() > 0) {
        mFillRect1 = mFillRect2 = mArea;
    } else {
        if (mGraphics.size() > kFill) mFillRect1 = mGraphics[kFill]->GetRect();
        if (mGraphics.size() > kFillHover) mFillRect2 = mGraphics[kFillHover]->GetRect();
    }

    if (cGraphics* knob = Knob()) {
        if (vertical) {
            const float h = float(knob->GetHeight());
            // The pivot sits at half the knob's scaled size, so the knob coordinate is its centre.
            // With min 0, knob width 20 and sx 2, min_position becomes (0 + 10) x 2 = 20.
            knob->SetPivot(GX50::TVec2(0.0f, h * sy * 0.5f));
            min_position = (min_position + h / 2.0f) * sy;
            max_position = (max_position + h / 2.0f) * sy;
            fill_offset = FloatToIntSaturated(double(fill_offset) * sy);
        } else {
            const float w = float(knob->GetWidth());
            knob->SetPivot(GX50::TVec2(w * sx * 0.5f, 0.0f));
            min_position = (min_position + w / 2.0f) * sx;
            max_position = (max_position + w / 2.0f) * sx;
            fill_offset = FloatToIntSaturated(double(fill_offset) * sx);
        }
    } else {
        kvWriteDbg("%s: slider \"%s\" has no knob (graphics 3); the knob part does nothing",
                   doc && !doc->fileName.empty() ? doc->fileName.c_str() : "(object XML)", name.c_str());
    }
    SetPosition(start, false);
}

bool cSlider::IsMouseOnKnob() {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    cGraphics* knob = Knob();
    // Used only with move_like_dragged, to decide whether a press starts a drag.
    return input && knob && knob->GetScreenRect().Contains(input->mMouseX, input->mMouseY);
}

void cSlider::FireEvent(int eventType, bool recursive) {
    // Once destruction is pending, no event reaches even the base.
    if (IsDestroyPending()) return;
    if (enabled) {
        const cGameController* controller = GetGameController();
        switch (eventType) {
        case EventType::OnMouseEnter:
            // Re-entering while still pressed on this slider resumes the drag.
            mState = controller && controller->mPressedObject == this ? kDragging : kHover;
            break;
        case EventType::OnMouseDown:
            // With move_like_dragged, only a press on the knob starts a drag; otherwise a press
            // anywhere on the slider does.
            if (!move_like_dragged || IsMouseOnKnob()) mState = kDragging;
            break;
        case EventType::OnMouseUp:
            mState = kHover;
            // With marker 50 and snap 3, a release at 48 is 2 away and fires OnMarker, first
            // snapping to 50 when forced. The event goes straight to the base, bypassing this
            // override.
            if (marker_position >= 0 && std::abs(position - marker_position) <= snap) {
                if (force_slider_on_marker) SetPosition(marker_position, false);
                cObject::FireEvent(EventType::OnMarker, false);
            }
            break;
        case EventType::OnMouseLeave:
            mState = kIdle;
            break;
        default:
            break;
        }
    }
    // The base gets every event, also while disabled.
    cObject::FireEvent(eventType, recursive);
}

void cSlider::Update(float dt) {
    if (IsDestroyPending()) return;
    const GX50::TMat3& m = UpdateMatrix();
    // The cursor is made local by the translation alone; the limits are already scaled.
    const GX50::TVec2 translation(m.m[2][0], m.m[2][1]);
    const float s = vertical ? m.m[1][1] : m.m[0][0];
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;

    if (mState == kDragging && Knob() && input) {
        // 1.1-1.2 The goal along the axis, kept on the track.
        const GX50::TVec2 local = GX50::TVec2(float(input->mMouseX), float(input->mMouseY)) - translation;
        const float lo = std::min(min_position, max_position), hi = std::max(min_position, max_position);
        const float c = std::clamp(vertical ? local.y : local.x, lo, hi);
        // The target follows the clamped cursor.
        mTargetPosition = PercentOf(c);
        // 1.3
        const float k = KnobCoordinate();
        const bool moved = c != k;
        if (moved) {
            if (cGameController* controller = GetGameController()) {
                // The flag is cleared on every move and raised only when the goal lies above the
                // knob, so it reads false while moving down.
                const std::string flag = "$" + name + "_increase";
                controller->SetFlag(flag, false);
                if (c > k) controller->SetFlag(flag, true);
            }
        }
        // 1.4 The speed limit.
        float next = c;
        if (max_slider_speed != 0.0f) {
            // With speed 300 and dt 0.02, the knob moves at most 6 units this frame.
            const float reach = max_slider_speed * dt;
            if (c > k) next = std::min(k + reach, c);
            else if (c < k) next = std::max(k - reach, c);
        }
        // 1.5-1.6
        if (s != 0.0f) SetKnobCoordinate(next / s);
        position = PercentOf(next);
        // Reported once the new position is in place: a script reading the value (a
        // "SyncTransform") must see where the knob went, not where it was.
        if (moved) FireEvent(EventType::OnSliderMoves, false);
        // 1.7 Reported in every frame of the drag while the value is near the marker.
        if (marker_position >= 0 && std::abs(double(GetValue()) - marker_position) <= snap)
            cObject::FireEvent(EventType::OnMarkerEnter, false);
    } else if (position != mTargetPosition) {
        // 2. The glide: dt x 100 percent, at least one, never beyond the target. The frame time
        // 0.02 is 0.0199999996 as a float: a small allowance keeps it at 2 percent.
        const int step = std::max(1, FloatToIntSaturated(double(dt) * 100.0 + 1e-3));
        position = position < mTargetPosition ? std::min(position + step, mTargetPosition)
                                              : std::max(position - step, mTargetPosition);
        PlaceKnob(position);
    }

    // 3. The fills.
    if (mGraphics.size() > kFillHover) SetSourceRect(mGraphics[kFillHover], CutAtKnob(mFillRect2));
    if (mGraphics.size() > kFill) SetSourceRect(mGraphics[kFill], CutAtKnob(mFillRect1));

    // 4. With a speed limit the position is where the knob is.
    if (max_slider_speed != 0.0f && Knob()) {
        // With a speed limit, while the target is not reached, the position is taken from the knob
        // and the move is reported in each such frame.
        const int atKnob = PercentOf(KnobCoordinate());
        if (position != mTargetPosition) {
            position = atKnob;
            FireEvent(EventType::OnSliderMoves, false);
        }
    }

    // Runs every frame; the label changes only when its text does.
    UpdateValueText();
    cObject::Update(dt);
}

void cSlider::Draw() {
    // Nothing is drawn, children included, while destruction is pending, the object is fully
    // transparent or it is not activated.
    if (IsDestroyPending() || !(GetOpacity() > 0.0f) || !IsActivated()) return;
    const float alpha = GetDrawAlpha();
    auto at = [this](size_t i) { return i < mGraphics.size() ? mGraphics[i] : nullptr; };

    if (cGraphics* track = at(kTrack)) track->Draw(alpha);
    // The disabled fill is used only when the slider is disabled and that graphic exists.
    if (enabled || !at(kFillDisabled)) {
        DrawIfNotEmpty(at(mState == kHover || mState == kDragging ? kFillHover : kFill), alpha);
    } else {
        cGraphics* fill = at(kFillDisabled);
        // At 100 the fill keeps the rectangle it was last cut to.
        if (position < 100) SetSourceRect(fill, CutAtKnob(fill->GetRect()));
        DrawIfNotEmpty(fill, alpha);
    }
    if (cGraphics* knob = at(kKnob)) knob->Draw(alpha);
    // Shown on hover only, not while dragging.
    if (cGraphics* highlight = at(kHighlight); highlight && mState == kHover) highlight->Draw(alpha);
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->Draw();
}

} // namespace GUI

namespace {

// The nothrow form of new gives null on failure instead of throwing.
cObject* MakeSlider() { return new (std::nothrow) GUI::cSlider; }
// Runs during static initialisation; the bool only forces the Register call.
const bool kRegistered = (cObjectFactory::Register("slider", cObject::kTypeSlider, &MakeSlider), true);

} // namespace
