/*
 * Moves an object along a polyline route read from its "settings": the route starts at the
 * object's own position, and its place is a value from 0 to 1, the fraction of the route's length.
 * A position controller, keyed by each point's fraction of the total length, turns that value into
 * a position. Dragging projects the cursor, plus the offset it had at the press, onto the nearest
 * point of the route and sets that as the target; connected routes then move their targets by a
 * scaled copy of the distance covered. With a move time the value eases toward the target each
 * update. Every placement re-evaluates the markers (firing enter and leave events) and rewrites
 * the percent indicator. Connections are resolved and any placement from the file is repeated at
 * activation.
 */
#include "gui/cRouteObject.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/kvStrFormat.h"
#include "game/cGameController.h"
#include "gui/LocationLookup.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// The comma expression runs the registration during static initialisation; the bool only gives it
// somewhere to live.
const bool kRegistered = (cObjectFactory::Register("route", cObject::kTypeRoute, &cRouteObject::Create), true);

// Null when there is no application; every caller then skips its input work.
cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

// NaN becomes 0, so a bad value from a file or a save still lands on the route's start.
float Clamp01(float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

// A place this close to an end of the route (in route units, or as a fraction of it) is that
// end: a drag onto the end, or fractions of the route that add up to it, leave it exactly there.
constexpr float kEndReach = 1e-3f;
constexpr float kEndReachFraction = 1e-6f;

} // namespace

// The pooled controller is owned by this object and released in the destructor.
cRouteObject::cRouteObject() : mRouteController(cController::FromPool()) {}

cRouteObject::~cRouteObject() {
    if (mRouteController) mRouteController->Release();
}

// Yields null rather than throwing when allocation fails.
cObject* cRouteObject::Create() { return new (std::nothrow) cRouteObject; }

void cRouteObject::Load(stXmlDoc* doc, TiXmlElement* element) {
    cObject::Load(doc, element);
    // Set after the base load so the route's type code wins over whatever that load set.
    SetTypeCode(kTypeRoute);
}

void cRouteObject::LoadSettings(stXmlDoc* doc, TiXmlElement* element) {
    if (TiXmlNode* settings = XmlFindPath(element, "settings")) {
        // Point lengths are cumulative. Example: start (0,0), points (3,4) and (3,10) give lengths
        // 0, 5 and 11.
        mPoints.assign(1, stRoutePoint{GetPosition(), 0.0f});
        for (TiXmlElement* p = settings->FirstChildElement("point"); p; p = p->NextSiblingElement("point")) {
            GX50::TVec2 at;
            XmlAttrFloat(p, "x", &at.x);
            XmlAttrFloat(p, "y", &at.y);
            const stRoutePoint& last = mPoints.back();
            mPoints.push_back(stRoutePoint{at, last.length + (at - last.position).Length()});
        }
        mMarkers.clear();
        for (TiXmlElement* m = settings->FirstChildElement("marker"); m; m = m->NextSiblingElement("marker")) {
            stMarker marker;
            XmlAttrFloat(m, "x", &marker.place);
            XmlAttrFloat(m, "r", &marker.halfWidth);
            // Percent to fraction. Example: x=50 r=10 gives place 0.5 and half-width 0.1, so the
            // marker is inside only for values strictly between 0.4 and 0.6.
            marker.place /= 100.0f;
            marker.halfWidth /= 100.0f;
            mMarkers.push_back(marker);
        }
        mConnections.clear();
        for (TiXmlElement* c = settings->FirstChildElement("connected"); c; c = c->NextSiblingElement("connected")) {
            stConnection connection;
            XmlAttrString(c, "name", &connection.name);
            XmlAttrFloat(c, "coef", &connection.coef);
            XmlAttrBool(c, "parent_clipping", &connection.parentClipping);
            // A connection without a name is dropped here, so every stored connection has a name
            // to look up at activation.
            if (!connection.name.empty()) mConnections.push_back(std::move(connection));
        }
        if (TiXmlElement* indicator = settings->FirstChildElement("percent_indicator")) {
            XmlAttrString(indicator, "name", &mIndicatorName);
            XmlAttrString(indicator, "format", &mIndicatorFormat);
        }

        mTotalLength = mPoints.back().length;
        mRouteController->ClearChannel(cController::kPosition);
        for (const stRoutePoint& p : mPoints) {
            // A route of length 0 keeps its one key at time 0: the place is always its start.
            const float time = mTotalLength > 0.0f ? p.length / mTotalLength : 0.0f;
            // The last key is forced to exactly 1 so that rounding in length/total cannot leave
            // the route's end short of time 1.
            mRouteController->AddKey(cController::kPosition, &p == &mPoints.back() && mTotalLength > 0.0f ? 1.0f : time,
                                     p.position.x, p.position.y);
        }

        float percent = 0.0f;
        if (XmlChildTextFloat(settings, "value", &percent)) {
            // The percent is clamped and snapped by Place; the start value and target then take
            // the placed value. mNeedsPlacing makes activation place it again.
            percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
            mTarget = percent / 100.0f;
            Place(mTarget);
            mStartValue = mValue;
            mTarget = mValue;
            mNeedsPlacing = true;
        }
        XmlChildTextFloat(settings, "move_time", &mMoveTime);
        // A zero, negative or NaN move time becomes 0: targets are then applied at once.
        if (!(mMoveTime > 0.0f)) mMoveTime = 0.0f;
    }
    cObject::LoadSettings(doc, element);
}

void cRouteObject::OnActivate() {
    // Names are resolved below this location at activation; a connection that finds no route is
    // skipped by the dynamic_cast wherever it is used.
    for (stConnection& c : mConnections) c.object = cObjectHandle(FindLocationObject(this, c.name));
    if (mNeedsPlacing) {
        mNeedsPlacing = false;
        Place(mValue);
    } else {
        // Without a placement from the file, the value at activation becomes the one OnReset
        // returns to.
        mStartValue = mValue;
    }
    cObject::OnActivate();
}

// Snaps a fraction onto an end when it is within reach of it. Example: for a route 200 long, reach
// = max(0.001/200, 1e-6) = 5e-6, so 0.999997 becomes 1.
float cRouteObject::ToPlace(float f) const {
    if (!(mTotalLength > 0.0f)) return 0.0f;
    f = Clamp01(f);
    const float reach = std::max(kEndReach / mTotalLength, kEndReachFraction);
    if (f < reach) return 0.0f;
    if (1.0f - f < reach) return 1.0f;
    return f;
}

// mValue, the markers and the indicator are updated even when there are no points; only the
// position needs a route.
void cRouteObject::Place(float f) {
    f = ToPlace(f);
    if (!mPoints.empty()) {
        mRouteController->SetTime(f);
        SetPosition(mRouteController->EvaluateChannel(cController::kPosition));
        InvalidateTransform();
    }
    mValue = f;
    EvaluateMarkers();
    UpdateIndicator();
}

void cRouteObject::SetRoutePosition(float distance, bool relative) {
    if (!(mTotalLength > 0.0f)) return;
    const float before = mValue;
    // Relative distances add to the current value, not to the target. Example: length 200, value
    // 0.25, +30 gives (50+30)/200 = 0.4.
    mTarget = ToPlace((relative ? mTotalLength * mValue + distance : distance) / mTotalLength);
    Place(mTarget);
    // Connected routes follow the distance actually covered, as they follow a drag.
    const float moved = (mValue - before) * mTotalLength;
    for (const stConnection& c : mConnections) {
        // Connections marked parent_clipping never follow this route's motion.
        if (c.parentClipping) continue;
        if (auto* other = dynamic_cast<cRouteObject*>(c.object.Get())) other->MoveTargetBy(c.coef * moved);
    }
}

void cRouteObject::MoveByFraction(float fraction) { SetRoutePosition(fraction * mTotalLength, true); }

void cRouteObject::MoveTargetBy(float distance) {
    if (!(mTotalLength > 0.0f)) return;
    // Works from the target, so several calls within one update accumulate before any easing.
    SetTarget((mTarget * mTotalLength + distance) / mTotalLength);
}

void cRouteObject::SetTarget(float f) {
    mTarget = ToPlace(f);
    // With a move time the value only reaches the target later, in Update.
    if (mMoveTime <= 0.0f) Place(mTarget);
}

void cRouteObject::EvaluateMarkers() {
    cGameController* controller = GetGameController();
    for (size_t i = 0; i < mMarkers.size(); ++i) {
        // The flag "$i" is true only while marker i is being evaluated, including while its events
        // run.
        const std::string flag = "$" + std::to_string(i);
        if (controller) controller->SetFlag(flag, true);
        stMarker& m = mMarkers[i];
        // Leave fires once, on the update that exits; Enter fires on every placement that lands
        // inside the band.
        if (mValue <= m.place - m.halfWidth || mValue >= m.place + m.halfWidth) {
            if (m.inside) {
                m.inside = false;
                FireEvent(EventType::OnMarkerLeave, false);
            }
        } else {
            m.inside = true;
            FireEvent(EventType::OnMarkerEnter, false);
        }
        if (controller) controller->SetFlag(flag, false);
    }
}

std::string cRouteObject::FormatIndicator() const {
    std::string format = mIndicatorFormat;
    if (GX50::TStringTable* table = GX50::TPlatform::GetStringTable()) {
        // The format is first looked up in the string table; the raw format is used when the table
        // has no entry for it.
        const std::string localized = table->GetString(mIndicatorFormat).c_str();
        if (localized != GX50::TStringTable::kMissing) format = localized;
    }
    // Whole percent, cut down: the small bias keeps 0.29 from reading as 28. 100 is the end
    // itself, where a band at the end has the place inside: a place a hair short of it (closer
    // than the bias, not yet snapped to the end) reads 99.
    const int percent = mValue >= 1.0f ? 100 : std::min(99, int(mValue * 100.0f + 1e-3f));
    return GX50::StrFormat(format, percent).c_str();
}

void cRouteObject::UpdateIndicator() {
    if (mIndicatorName.empty()) return;
    // The indicator is found by name at every placement, and its "text" graphics gets the string.
    cObject* indicator = FindLocationObject(this, mIndicatorName);
    cGraphics* text = indicator ? indicator->FindGraphics("text") : nullptr;
    if (text) text->SetText(FormatIndicator(), false, true);
}

bool cRouteObject::CursorInParent(GX50::TVec2* out) const {
    const cInputManager* input = Input();
    if (!input) return false;
    GX50::TVec2 cursor(float(input->mMouseX), float(input->mMouseY));
    if (cObject* parent = GetParent()) {
        const GX50::TMat3& m = parent->UpdateMatrix();
        // A parent transform that cannot be inverted gives no cursor, and so no drag on that
        // update.
        if (!Mat3IsInvertible(m)) return false;
        cursor = Mat3TransformPoint(cursor, Mat3Inverse(m));
    }
    *out = cursor;
    return true;
}

// Returns a distance along the route, not a fraction; with no usable route it returns the target's
// distance. Example: segment (0,0)-(10,0) with lengths 0 and 10, point (4,3): t = 0.4, along = 4,
// squared distance 9.
float cRouteObject::NearestPlace(const GX50::TVec2& point) const {
    const float from = mTarget * mTotalLength;
    if (!(mTotalLength > 0.0f) || mPoints.size() < 2) return from;
    float best = from;
    float bestSquared = -1.0f;
    for (size_t i = 0; i + 1 < mPoints.size(); ++i) {
        const stRoutePoint& a = mPoints[i];
        const stRoutePoint& b = mPoints[i + 1];
        const GX50::TVec2 d = b.position - a.position;
        const float squared = d.Dot(d);
        // A segment of zero length projects onto its start.
        const float t = squared > 0.0f ? std::clamp((point - a.position).Dot(d) / squared, 0.0f, 1.0f) : 0.0f;
        // A segment's ends are its stored lengths exactly, so that the route's end is 1 exactly.
        const float along = t >= 1.0f ? b.length : t <= 0.0f ? a.length : a.length + t * (b.length - a.length);
        const GX50::TVec2 at = t >= 1.0f ? b.position : a.position + d * t;
        const float distance = (at - point).LengthSquared();
        // Of two parts of the route equally near, the one nearer along the route.
        if (bestSquared < 0.0f || distance < bestSquared ||
            (distance == bestSquared && std::fabs(along - from) < std::fabs(best - from))) {
            best = along;
            bestSquared = distance;
        }
    }
    return best;
}

void cRouteObject::FireEvent(int eventType, bool recursive) {
    // OnDisabled ends a drag even when the object is disabled; presses and releases count only
    // while enabled.
    if (eventType == EventType::OnDisabled || (enabled && (eventType == EventType::OnMouseDown ||
                                                           eventType == EventType::OnMouseUp))) {
        const bool down = eventType == EventType::OnMouseDown;
        mDragMode = down ? 1 : 0;
        mPressed = down;
        mResting = down;
        GX50::TVec2 cursor;
        // The offset between position and cursor, both in parent space, keeps the object from
        // jumping under the hand; without a cursor it is zero.
        if (down) mGrabOffset = CursorInParent(&cursor) ? GetPosition() - cursor : GX50::TVec2();
    }
    if (eventType == EventType::OnReset) {
        // A reset applies at once to both target and value, bypassing any move time.
        mTarget = mStartValue;
        Place(mStartValue);
    }
    cObject::FireEvent(eventType, recursive);
}

void cRouteObject::Update(float dt) {
    // An object about to be destroyed does no work at all, not even the base update.
    if (IsDestroyPending()) return;
    if (const cInputManager* input = Input()) {
        bool anyDown = false;
        for (int state : input->mMouseButtonStates)
            anyDown = anyDown || state == cInputManager::kPressed || state == cInputManager::kHeld;
        // A button released outside the object ends the drag too.
        if (!anyDown) {
            mPressed = false;
            mResting = false;
            // Fired on every update with no button held; through FireEvent it also clears the drag
            // mode.
            FireEvent(EventType::OnMouseUp, true);
        }
        // How far the cursor moved since the previous frame, in pixels, as the sum of the x and y
        // steps.
        const int m = std::abs(input->mMouseX - input->mPrevMouseX) + std::abs(input->mMouseY - input->mPrevMouseY);
        if (mPressed) {
            // While pressed, every still update fires OnDraggingStop. OnDragged fires only on the
            // first moving update after a still one, and also on the first move after the press,
            // which sets mResting.
            if (m < 1) {
                FireEvent(EventType::OnDraggingStop, false);
                mResting = true;
            } else if (mResting) {
                FireEvent(EventType::OnDragged, false);
                mResting = false;
            }
        }
        // The marker goes to the place of the route nearest the hand, keeping the offset of the
        // press: a hand past an end leaves it at that end, whatever way and in however few steps
        // the hand got there.
        GX50::TVec2 cursor;
        // A drag needs a press that started here, actual movement, no spinner driving the route, a
        // route of some length and a cursor in parent space.
        if (mDragMode == 1 && m > 0 && !mDrivenBySpinner && mTotalLength > 0.0f && CursorInParent(&cursor)) {
            const float before = mTarget;
            SetTarget(NearestPlace(cursor + mGrabOffset) / mTotalLength);
            // Connected routes follow the distance the drag covered.
            const float moved = (mTarget - before) * mTotalLength;
            for (const stConnection& c : mConnections) {
                if (c.parentClipping) continue;
                if (auto* other = dynamic_cast<cRouteObject*>(c.object.Get())) other->MoveTargetBy(c.coef * moved);
            }
        }
    }
    // With a move time the value eases toward the target until it gets there.
    if (mMoveTime > 0.0f && mValue != mTarget) {
        // Eases exponentially. Example: move time 0.5 and dt 0.1 give k = 0.2, so 0 moves toward 1
        // as 0.2, then 0.36, and so on, snapping to the target within 1e-5.
        const float k = std::min(1.0f, dt / mMoveTime);
        float next = mValue + k * (mTarget - mValue);
        if (std::fabs(mTarget - next) < 1e-5f) next = mTarget;
        Place(next);
    }
    cObject::Update(dt);
}

void cRouteObject::SaveKindState(cSaveDocument& block) {
    // The target is not saved; loading sets it to the restored value.
    block.PutFloat("cur_value", mValue);
    block.PutFloat("start_value", mStartValue);
}

void cRouteObject::LoadKindState(cSaveDocument& block) {
    block.GetFloat("start_value", &mStartValue);
    mStartValue = Clamp01(mStartValue);
    float value = mValue;
    // Without "cur_value" the current placement is kept. Clearing mNeedsPlacing stops activation
    // from re-placing the route at the file's value.
    if (block.GetFloat("cur_value", &value)) {
        mTarget = Clamp01(value);
        Place(mTarget);
        mTarget = mValue;
        mNeedsPlacing = false;
    }
}
