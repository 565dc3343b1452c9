/*
 * A dial turned by the cursor. Each update measures the cursor's angle around a centre and, once
 * the turn reaches angle_step, rotates in whole steps or follows the cursor. The result is kept by
 * wrap, by a range centred on 0, or by min and max angles. Markers are angles; CheckMarker fires
 * enter, marker and leave events with a "$<index>" flag raised only around each event. Linked
 * spinners and route objects are resolved by name and turned by rotation_factor times the turn.
 * FireEvent starts and ends drags, and Grab fixes the centre and the grab offset.
 */
#include "gui/cSpinner.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "gui/cRouteObject.h"
#include "media/cInputManager.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <new>
#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// The angle brought into 0..360.
float Wrap360(float angle) {
    // fmod keeps the sign, so -30 stays -30 and is then raised to 330.
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a;
}

// The shortest signed turn from a to b, both in 0..360: -180..180.
float ShortestTurn(float a, float b) {
    float d = b - a;
    // With a at 350 and b at 10, d is -340, which becomes 20.
    if (d > 180.0f) d -= 360.0f;
    else if (d < -180.0f) d += 360.0f;
    return d;
}

// The distance of two angles in 0..360 around the circle.
float CircularDistance(float a, float b) {
    const float d = std::fabs(a - b);
    // 350 and 10 are 20 apart.
    return std::min(d, 360.0f - d);
}

void SetTransientFlag(int marker, bool value) {
    // Marker 2 sets the flag "$2".
    if (cGameController* controller = GetGameController()) controller->SetFlag("$" + std::to_string(marker), value);
}

} // namespace

cSpinner::cSpinner() { SetTypeCode(kTypeSpinner); }

void cSpinner::Load(stXmlDoc* doc, TiXmlElement* element) {
    if (element) {
        XmlAttrFloat(element, "marker_position", &marker_position);
        XmlAttrInt(element, "snap", &snap);
        XmlAttrBool(element, "wrap", &wrap);
        XmlAttrFloat(element, "angle_step", &angle_step);
        XmlAttrFloat(element, "rotation_pivot_x", &mRotationPivot.x);
        XmlAttrFloat(element, "rotation_pivot_y", &mRotationPivot.y);
        XmlAttrFloat(element, "angle_range", &angle_range);
        XmlAttrBool(element, "auto_track", &auto_track);
        XmlAttrFloat(element, "min_angle", &min_angle);
        XmlAttrFloat(element, "max_angle", &max_angle);
        if (TiXmlElement* linked = element->FirstChildElement("linked_spinners")) {
            for (TiXmlElement* e = linked->FirstChildElement("link"); e; e = e->NextSiblingElement("link")) {
                stLink link;
                XmlAttrString(e, "name", &link.name);
                // Links without a name are skipped.
                if (link.name.empty()) continue;
                XmlAttrFloat(e, "rotation_factor", &link.rotation_factor);
                XmlAttrBool(e, "parent_clipping", &link.parent_clipping);
                XmlAttrBool(e, "child_clipping", &link.child_clipping);
                XmlAttrBool(e, "is_route", &link.is_route);
                mLinks.push_back(std::move(link));
            }
        }
        if (TiXmlElement* list = element->FirstChildElement("markers")) {
            for (TiXmlElement* e = list->FirstChildElement("marker"); e; e = e->NextSiblingElement("marker")) {
                float pos = 0.0f;
                XmlAttrFloat(e, "pos", &pos);
                markers.push_back(pos);
            }
        }
        // Every spinner has at least this one marker.
        marker_position = Wrap360(marker_position);
        // It is appended after the listed markers: with two listed, it has index 2. Without an
        // element, no marker is added.
        markers.push_back(marker_position);
    }
    cObject::Load(doc, element);
}

float cSpinner::GetNormalizedAngle() const {
    const float r = GetRotation();
    // Without wrap, -30 reads as 0.
    return wrap ? Wrap360(r) : std::clamp(r, 0.0f, 360.0f);
}

int cSpinner::GetMarkerIndex() const {
    const float angle = GetNormalizedAngle();
    // When bands overlap, the first matching marker wins. Angle 355 against marker 2 with snap 10
    // is 7 apart, which matches.
    for (size_t i = 0; i < markers.size(); ++i)
        if (CircularDistance(angle, markers[i]) <= float(snap)) return int(i);
    return -1;
}

void cSpinner::CheckMarker() {
    const int m = GetMarkerIndex();
    if (m >= 0) {
        SetTransientFlag(m, true);
        // The first evaluation inside a band fires OnMarkerEnter; later ones, even in a different
        // band, fire OnMarker.
        cObject::FireEvent(mPreviousMarker == -1 ? EventType::OnMarkerEnter : EventType::OnMarker, false);
        mPreviousMarker = m;
        SetTransientFlag(m, false);
    } else if (mPreviousMarker != -1) {
        // The leave flag names the marker just left. The previous marker is cleared before the
        // event, so a script sees the spinner already outside.
        const int left = mPreviousMarker;
        SetTransientFlag(left, true);
        mPreviousMarker = -1;
        cObject::FireEvent(EventType::OnMarkerLeave, false);
        SetTransientFlag(left, false);
    }
}

float cSpinner::ApplyLimits(float angle) const {
    const float a = Wrap360(angle);
    // When min is at most max, the allowed angles form a plain interval. Otherwise the range
    // crosses 0: min 300 and max 60 accept 350.
    if (min_angle <= max_angle) {
        if (a >= min_angle && a <= max_angle) return a;
    } else if (a >= min_angle || a <= max_angle) {
        return a;
    }
    const float toMin = a <= min_angle ? min_angle - a : 360.0f - (a - min_angle);
    const float toMax = a >= max_angle ? a - max_angle : 360.0f - (max_angle - a);
    // An angle outside goes to the nearer limit around the circle. With min 30, max 90 and a at
    // 200, toMin is 190 and toMax is 110, giving 90.
    return toMin <= toMax ? min_angle : max_angle;
}

float cSpinner::MouseAngle() const {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    // Without input, the last angle is returned, so the turn is 0.
    if (!input) return mLastMouseAngle;
    return VectorAngleDeg(GX50::TVec2(float(input->mMouseX), float(input->mMouseY)) - mCentre);
}

cObject* cSpinner::LinkObject(stLink& link) {
    if (cObject* object = link.object.Get()) return object;
    // Never found, or destroyed since (a reloaded panel): the name may find its successor.
    cObject* found = ResolveActionTarget(link.name.c_str());
    // Stored even when null, so the name is tried again on the next call.
    link.object = cObjectHandle(found);
    return found;
}

void cSpinner::TurnLink(stLink& link, float value, bool notify) {
    cObject* object = LinkObject(link);
    if (!object) return;
    if (link.is_route) {
        auto* route = dynamic_cast<cRouteObject*>(object);
        if (!route) return;
        route->SetDrivenBySpinner(true);
        // value degrees are value / 360 of the route: a turn moves it on by that much, a grab
        // with auto_track puts it there.
        if (notify) route->MoveByFraction(value / 360.0f);
        else route->SetRoutePosition(value / 360.0f * route->GetTotalLength(), false);
        // Absolute placement sends the route no events.
        if (!notify) return;
        route->FireEvent(EventType::OnMouseDown, false);
        route->FireEvent(EventType::OnSliderMoves, false);
        return;
    }
    // Only a spinner-type link has its limits and markers checked; any other object is just
    // rotated.
    auto* spinner = object->GetTypeCode() == kTypeSpinner ? static_cast<cSpinner*>(object) : nullptr;
    float rotation = object->GetRotation() + value;
    // child_clipping applies the linked spinner's own limits.
    if (link.child_clipping && spinner) rotation = spinner->ApplyLimits(rotation);
    object->SetRotation(rotation);
    object->InvalidateTransform();
    if (!notify) return;
    if (spinner) spinner->CheckMarker();
    object->FireEvent(EventType::OnSliderMoves, false);
}

void cSpinner::Grab(bool turn) {
    // A non-zero rotation pivot is used directly as the centre; otherwise the object's pivot,
    // truncated, is carried through its matrix.
    if (mRotationPivot.x != 0.0f || mRotationPivot.y != 0.0f) {
        mCentre = mRotationPivot;
    } else {
        const GX50::TVec2& pivot = GetPivot();
        mCentre = UpdateMatrix().Transform(GX50::TVec2(std::trunc(pivot.x), std::trunc(pivot.y)));
    }
    const float angle = MouseAngle();
    mLastMouseAngle = mCurrentMouseAngle = angle;
    // The offset stops the dial from jumping: at rotation 40 and cursor angle 100 it is -60, so a
    // cursor at 110 gives 50.
    mGrabOffset = auto_track ? 0.0f : GetRotation() - angle;
    // Grab(false), from OnActivate, only measures.
    if (!auto_track || !turn) return;

    SetRotation(ApplyLimits(angle));
    InvalidateTransform();
    for (stLink& link : mLinks) {
        // Links are placed absolutely at the angle times their factor, not turned by a difference.
        const float value = (link.parent_clipping ? ApplyLimits(angle) : angle) * link.rotation_factor;
        TurnLink(link, value, false);
    }
}

void cSpinner::Update(float dt) {
    // Non-zero only in a frame in which a turn is applied.
    mTurnDirection = 0;
    if (!IsDestroyPending() && (mDragging || (auto_track && enabled))) {
        mCurrentMouseAngle = MouseAngle();
        // Measured around the circle: a move across straight up is a small move.
        const float turn = ShortestTurn(Wrap360(mLastMouseAngle), Wrap360(mCurrentMouseAngle));
        // Smaller moves accumulate, because the last angle is updated only when a turn is applied.
        if (std::fabs(turn) >= angle_step) {
            mTurnDirection = turn < 0.0f ? -1 : 1;
            float rotation;
            if (angle_step > 1.0f) {
                float current = GetRotation();
                // Without wrap the rotation is kept in 0..360 while the range is centred on 0:
                // step from the signed angle, or a step down from 330 (-30) would clamp to the top.
                if (!wrap && angle_range > 0.0f && current > 180.0f) current -= 360.0f;
                // With step 15 and a turn of 40, the rotation moves by 2 x 15 = 30; the remaining
                // 10 is dropped when the last angle is updated below.
                rotation = current + std::trunc(turn / angle_step) * angle_step;
            } else {
                rotation = mGrabOffset + mCurrentMouseAngle;
            }
            if (wrap) rotation = Wrap360(rotation);
            else if (angle_range > 0.0f) rotation = std::clamp(rotation, -angle_range / 2.0f, angle_range / 2.0f);
            else rotation = std::clamp(rotation, 0.0f, 360.0f);

            // Links with parent clipping turn by what the limits let this spinner turn.
            bool clippedKnown = false;
            float clippedTurn = 0.0f;
            for (stLink& link : mLinks) {
                float t = turn;
                if (link.parent_clipping) {
                    if (!clippedKnown) {
                        // Computed once per update and shared by every clipping link. Limited at
                        // 90, a spinner at 80 turning +30 passes on 10.
                        clippedTurn = CircularDistance(Wrap360(GetRotation()), ApplyLimits(rotation)) * float(mTurnDirection);
                        clippedKnown = true;
                    }
                    t = clippedTurn;
                }
                // Links turn before this spinner's own rotation changes, so GetRotation above
                // still reads the old angle.
                TurnLink(link, link.rotation_factor * t, true);
            }

            mUnclampedAngle = rotation;
            SetRotation(ApplyLimits(rotation));
            InvalidateTransform();
            mLastMouseAngle = mCurrentMouseAngle;
            // Sent through the base, so it is not forwarded to route links.
            cObject::FireEvent(EventType::OnSliderMoves, false);
            CheckMarker();
        }
    }
    cObject::Update(dt);
}

void cSpinner::FireEvent(int eventType, bool recursive) {
    if (IsDestroyPending()) return;
    if (eventType == EventType::OnDisabled) {
        // Arrives after the flag went off: the drag still has to end.
        if (mDragging) {
            cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
            // The cursor is restored only when this object names one.
            if (!cursor.empty() && input) input->RestoreCursor();
            cObject::FireEvent(EventType::OnMouseLeave, false);
            mDragging = false;
        }
    } else if (enabled) {
        switch (eventType) {
        case EventType::OnMouseDown:
            mDragging = true;
            Grab(true);
            break;
        case EventType::OnEnabled:
            if (auto_track) Grab(true);
            break;
        case EventType::OnMouseUp:
            // A release checks the markers once more.
            mDragging = false;
            CheckMarker();
            break;
        case EventType::OnMouseLeave:
            // Leaving the object while turning it keeps it turning.
            if (mDragging) return;
            break;
        default:
            break;
        }
    }
    // Route links take the spinner's other events too.
    const bool handled = eventType == EventType::OnMouseDown || eventType == EventType::OnEnabled ||
                         eventType == EventType::OnMouseUp || eventType == EventType::OnDisabled ||
                         eventType == EventType::OnMouseLeave;
    // While enabled, the remaining events reach the route links before the base handles them.
    if (enabled && !handled) {
        for (size_t i = 0; i < mLinks.size(); ++i) {
            if (!mLinks[i].is_route) continue;
            if (cObject* route = LinkObject(mLinks[i])) route->FireEvent(eventType, recursive);
        }
    }
    cObject::FireEvent(eventType, recursive);
}

void cSpinner::OnActivate() {
    cObject::OnActivate();
    for (stLink& link : mLinks) {
        // Resolved afresh on each activation.
        link.object = cObjectHandle(ResolveActionTarget(link.name.c_str()));
        if (auto* route = link.is_route ? dynamic_cast<cRouteObject*>(link.object.Get()) : nullptr)
            route->SetDrivenBySpinner(true);
    }
    // Only measures the centre and the angles; the dial is not turned.
    if (auto_track) Grab(false);
    // Records the current marker, so staying on it later fires OnMarker instead of OnMarkerEnter.
    mPreviousMarker = GetMarkerIndex();
}

} // namespace GUI

namespace {

// The nothrow form of new gives null on failure instead of throwing.
cObject* MakeSpinner() { return new (std::nothrow) GUI::cSpinner; }
// Runs during static initialisation; the bool only forces the Register call.
const bool kRegistered = (cObjectFactory::Register("spinner", cObject::kTypeSpinner, &MakeSpinner), true);

} // namespace
