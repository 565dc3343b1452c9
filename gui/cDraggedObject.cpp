/*
 * Implements the "dragged" object type, which the player moves with the mouse. Load and
 * LoadSettings read its options, and OnActivate turns the bounding, complete-area and connection
 * names into weak handles. Mouse-down and mouse-up reach Press and Release through FireEvent. Each
 * frame, Update measures how far the cursor moved and either reports a rest or moves the object.
 * Without cursor mode, a move steps the object toward the cursor plus the grab offset, limits the
 * step by the bounds and by sibling collisions, then pulls connected dragged objects along. The
 * flags mDragging, mResting, mDraggedReported and mPutBack carry a drag from Press through Update
 * to Release, and a PutBack between a press and its release makes that release do nothing.
 */
#include "gui/cDraggedObject.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "gui/LocationLookup.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

// The cursor's movement since the previous frame, |dx| + |dy| in screen pixels.
int CursorMovement() {
    const cInputManager* input = Input();
    if (!input) return 0;
    // Manhattan distance, e.g. a move from (10,10) to (13,6) gives 3 + 4 = 7.
    return std::abs(input->mMouseX - input->mPrevMouseX) + std::abs(input->mMouseY - input->mPrevMouseY);
}

GX50::TVec2 CursorPosition() {
    const cInputManager* input = Input();
    // With no input manager the cursor counts as being at the origin.
    return input ? GX50::TVec2(float(input->mMouseX), float(input->mMouseY)) : GX50::TVec2();
}

bool Inside(const GX50::TRect& r, const GX50::TRect& b) {
    // Edges are inclusive, so a rectangle equal to b counts as inside it.
    return r.left >= b.left && r.right <= b.right && r.top >= b.top && r.bottom <= b.bottom;
}

GX50::TRect Moved(const GX50::TRect& r, int dx, int dy) {
    return GX50::TRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

// Whole pixels toward zero; NaN gives 0 and a step is never longer than a million pixels, so
// rectangle arithmetic stays inside the int range.
int Truncate(float v) {
    constexpr float kMax = 1000000.0f;
    if (std::isnan(v)) return 0;
    // For example, -3.7 becomes -3 and 5e9 becomes 1000000.
    return int(std::clamp(v, -kMax, kMax));
}

// Used only to decide whether a step actually moved the object before connected objects are
// pulled.
bool Negligible(float v) { return std::fabs(v) <= 0.002f; }

// The object's area, else its bounding rectangle: what a step moves, and what the drag of an
// object bounded by it must stay in.
GX50::TRect BoundsOf(cObject* object) {
    if (!object) return GX50::TRect();
    GX50::TRect area;
    object->GetArea(area, true);
    if (!area.IsEmpty()) return area;
    return object->GetBoundingRect(true);
}

// Registration runs during static initialisation; the comma expression only gives the constant a
// value.
const bool kRegistered = (cObjectFactory::Register("dragged", cObject::kTypeDragged, &cDraggedObject::Create), true);

} // namespace

cDraggedObject::cDraggedObject() { SetTypeCode(kTypeDragged); }

// With nothrow new, a failed allocation hands the factory a null object instead of throwing.
cObject* cDraggedObject::Create() { return new (std::nothrow) cDraggedObject; }

void cDraggedObject::Load(stXmlDoc* doc, TiXmlElement* element) {
    if (element) {
        XmlAttrBool(element, "on_cursor_if_mousedown", &mOnCursor);
        XmlAttrBool(element, "always_in_top", &mAlwaysOnTop);
        XmlAttrBool(element, "leave_on_place", &mLeaveOnPlace);
        XmlAttrBool(element, "collisions", &mCollisions);
        XmlAttrInt(element, "insensitivity", &mInsensitivity);
        XmlAttrString(element, "bounding", &mBoundingName);
        XmlAttrString(element, "complete_area", &mCompleteAreaName);
        if (TiXmlElement* settings = element->FirstChildElement("settings")) {
            for (TiXmlElement* c = settings->FirstChildElement("connection"); c; c = c->NextSiblingElement("connection")) {
                stConnection connection;
                XmlChildTextString(c, "name", &connection.name);
                XmlChildVec2(c, "directions", &connection.directions);
                // A connection without a name is dropped; its directions are the factors applied
                // to this object's signed step length.
                if (!connection.name.empty()) mConnections.push_back(std::move(connection));
            }
        }
        XmlChildVec2(element, "directions", &mDirections);
    }
    cObject::Load(doc, element);
}

// Takes the same options as child texts of a "settings" node; connections are read only by Load.
void cDraggedObject::LoadSettings(stXmlDoc* doc, TiXmlElement* element) {
    if (TiXmlNode* settings = XmlFindPath(element, "settings")) {
        XmlChildTextBool(settings, "on_cursor_if_mousedown", &mOnCursor);
        XmlChildTextBool(settings, "always_in_top", &mAlwaysOnTop);
        XmlChildTextInt(settings, "insensitivity", &mInsensitivity);
        XmlChildTextBool(settings, "leave_on_place", &mLeaveOnPlace);
        XmlChildTextBool(settings, "collisions", &mCollisions);
        XmlChildVec2(settings, "directions", &mDirections);
        XmlChildTextString(settings, "bounding", &mBoundingName);
        XmlChildTextString(settings, "complete_area", &mCompleteAreaName);
    }
    cObject::LoadSettings(doc, element);
}

void cDraggedObject::OnActivate() {
    cObject* bounding = FindLocationObject(this, mBoundingName);
    // The bounding object is looked up near this object first, then among the game controller's
    // GUI objects; the complete area is looked up only near the object.
    if (!bounding && !mBoundingName.empty())
        if (const cGameController* controller = GetGameController()) bounding = controller->FindGuiObject(mBoundingName);
    mBounding = cObjectHandle(bounding);
    mCompleteArea = cObjectHandle(FindLocationObject(this, mCompleteAreaName));
    for (size_t i = 0; i < mConnections.size();) {
        cObject* found = FindLocationObject(this, mConnections[i].name);
        // A connection that resolves to the object itself is removed, and i is not advanced so
        // that the next entry is checked at the same index. A name that is not found keeps an
        // empty handle.
        if (found == this) {
            mConnections.erase(mConnections.begin() + std::ptrdiff_t(i));
            continue;
        }
        mConnections[i].object = cObjectHandle(found);
        ++i;
    }
    cObject::OnActivate();
}

void cDraggedObject::FireEvent(int eventType, bool recursive) {
    if (!IsDestroyPending()) {
        // Press and Release run before the base dispatch, so scripts for these events already see
        // the drag state changed.
        if (eventType == EventType::OnMouseDown) Press();
        else if (eventType == EventType::OnMouseUp) Release();
    }
    cObject::FireEvent(eventType, recursive);
}

void cDraggedObject::Press() {
    FireEvent(EventType::OnMouseEnter, false);
    if (mOnCursor) {
        if (cGameController* controller = GetGameController()) {
            // Remembered so that Release and PutBack can re-enable an object that the controller
            // disabled while holding it.
            mEnabledAtPress = enabled;
            // The bounding object keeps the held object inside it while it follows the cursor.
            controller->SetHeldObject(this, 0.0f, false, mBounding.Get());
        }
        // Raising to the top happens only in cursor mode.
        if (mAlwaysOnTop && GetParent()) GetParent()->MoveChildOnTop(this);
    } else {
        // A glide still running on it (a script's or a board's move) would carry it off the hand.
        StopMove(cController::kPosition);
        // For example, with the object at (100,50) and the cursor at (110,60) the offset is
        // (-10,-10), and Update keeps aiming at the cursor plus that offset, so the grabbed point
        // stays under the cursor.
        mGrabOffset = GetPosition() - CursorPosition();
        KeepPressPositions();
    }
    mDragging = true;
    // Starting as resting makes the first movement above the insensitivity threshold report
    // "OnDragged".
    mResting = true;
    mDraggedReported = false;
    mPutBack = false;
}

void cDraggedObject::KeepPressPositions() {
    mPressPosition = GetPosition();
    mConnectionPressPositions.clear();
    for (const stConnection& c : mConnections) {
        const cObject* other = c.object.Get();
        // A missing connected object gets a zero placeholder so that the index stays parallel to
        // mConnections.
        mConnectionPressPositions.push_back(other ? other->GetPosition() : GX50::TVec2());
    }
}

void cDraggedObject::PutBack() {
    if (!mDragging) return;
    // The next Release sees this and returns at once.
    mPutBack = true;
    mDragging = false;
    mResting = false;
    mDraggedReported = false;
    if (mOnCursor) {
        if (mEnabledAtPress && !enabled) SetEnabled(true, false);
        return;
    }
    SetPosition(mPressPosition);
    InvalidateTransform();
    // The loop is bounded by both vectors, because press positions are only recorded outside
    // cursor mode.
    for (size_t i = 0; i < mConnections.size() && i < mConnectionPressPositions.size(); ++i)
        if (cObject* other = mConnections[i].object.Get()) {
            other->SetPosition(mConnectionPressPositions[i]);
            other->InvalidateTransform();
        }
    FireEvent(EventType::OnDraggingStop, false);
}

void cDraggedObject::Release() {
    cGameController* controller = GetGameController();
    // A drag put back before its release (the game saved meanwhile) has nothing left to use.
    if (mPutBack) {
        mPutBack = false;
        return;
    }
    if (!mOnCursor) {
        if (cObject* area = mCompleteArea.Get()) {
            GX50::TRect target;
            area->GetArea(target, true);
            const GX50::TRect own = GetBoundingRect(true);
            // Completion requires the whole bounding rectangle to lie inside the target area,
            // edges included.
            if (!own.IsEmpty() && Inside(own, target)) {
                const std::string flag = "$" + name;
                // The "$"-prefixed flag is raised only while the area's "OnUseItem" runs, so its
                // scripts can tell which object was dropped on it.
                if (controller) controller->SetFlag(flag, true);
                area->FireEvent(EventType::OnUseItem, false);
                if (controller) controller->SetFlag(flag, false);
            }
        }
        // This fires on every non-cursor release, whether or not the object reached the complete
        // area.
        FireEvent(EventType::OnDraggingStop, false);
    } else if (controller && controller->mHeldObject == this) {
        // Only the object this press put on the cursor is released here: a stray release
        // must not drop another held object.
        cObject* under = controller->mMouseTarget;
        if (under && under != this) {
            controller->SetFlag(name, true);
            under->FireEvent(EventType::OnUseItem, false);
            controller->SetFlag(name, false);
        }
        // Checked again because the "OnUseItem" scripts may already have changed the held object.
        if (controller->mHeldObject == this) {
            // Taken before letting go, so that with leave_on_place the object ends where it was
            // dropped, whatever letting go does to its position.
            const GX50::TVec2 kept = GetPosition();
            controller->SetHeldObject(nullptr, 0.0f, false, mBounding.Get(), false);
            if (mLeaveOnPlace) {
                SetPosition(kept);
                InvalidateTransform();
            }
            if (mEnabledAtPress && !enabled) SetEnabled(true, false);
        }
    }
    // Every release path except the put-back one clears the drag state.
    mDragging = false;
    mResting = false;
    mDraggedReported = false;
}

void cDraggedObject::ReportDragged() {
    // "OnDragged" fires once per movement run, until a rest clears the guard.
    if (mDraggedReported) return;
    FireEvent(EventType::OnDragged, false);
    mDraggedReported = true;
    mResting = false;
}

void cDraggedObject::ReportRest() {
    FireEvent(EventType::OnDraggingStop, false);
    mResting = true;
    mDraggedReported = false;
}

void cDraggedObject::Update(float dt) {
    cObject::Update(dt);
    if (!mDragging || IsDestroyPending()) return;
    const int m = CursorMovement();
    // With the default insensitivity of 2, a 1-pixel cursor move counts as stillness; a moving
    // object reports a rest once, and a resting one stays quiet.
    if (m < mInsensitivity && !mResting) {
        ReportRest();
        return;
    }
    if (m < mInsensitivity || mOnCursor) {
        // In cursor mode the controller moves the object, so only the change from resting to
        // moving is announced here; mDraggedReported stays false on this path.
        if (m >= mInsensitivity && mResting) {
            FireEvent(EventType::OnDragged, false);
            mResting = false;
        }
        return;
    }

    // For example, cursor (200,120) plus offset (-10,-10) minus position (185,110) gives d =
    // (5,0).
    const GX50::TVec2 d = CursorPosition() + mGrabOffset - GetPosition();
    const GX50::TVec2 oldPosition = GetPosition();
    const GX50::TVec2 v = Step(Truncate(d.x), Truncate(d.y));
    float a = v.Length();
    // The sign comes from whether the new position is nearer the origin. A move from (100,0) to
    // (95,0) gives a = -5, so a connection with directions (0,1) moves its object 5 pixels up.
    if (GetPosition().Length() < oldPosition.Length()) a = -a;
    if (!Negligible(v.x) || !Negligible(v.y)) {
        for (const stConnection& c : mConnections) {
            // Only connected objects that are dragged objects follow; they get the cursor movement
            // m so that they apply their own insensitivity.
            if (auto* other = dynamic_cast<cDraggedObject*>(c.object.Get())) other->FollowConnection(a, c.directions, m);
        }
    }
    ReportDragged();
}

GX50::TVec2 cDraggedObject::Step(int sx, int sy) {
    // A zero factor locks its axis before any limiting.
    if (mDirections.x == 0.0f) sx = 0;
    if (mDirections.y == 0.0f) sy = 0;
    // The area moves, not the pictures around it: they may reach past the bounds.
    mStepRect = BoundsOf(this);
    // The bounds are checked against the whole-pixel step, before the directions scale it.
    LimitByBounds(&sx, &sy, mStepRect, BoundsOf(mBounding.Get()));
    if (mCollisions) LimitByCollisions(&sx, &sy);
    // For example, directions (0.5,1) and a step of (4,2) move the object by (2,2).
    const GX50::TVec2 v(mDirections.x * float(sx), mDirections.y * float(sy));
    SetPosition(GetPosition() + v);
    InvalidateTransform();
    return v;
}

void cDraggedObject::FollowConnection(float amount, const GX50::TVec2& directions, int m) {
    if (m < mInsensitivity && !mResting) {
        ReportRest();
        return;
    }
    // For example, amount -5 with directions (0,0.5) gives Step(0, Truncate(-2.5)) = Step(0,-2),
    // which this object's own directions then scale.
    Step(Truncate(directions.x * amount), Truncate(directions.y * amount));
    ReportDragged();
}

void cDraggedObject::LimitByBounds(int* sx, int* sy, const GX50::TRect& r, const GX50::TRect& b) {
    // An object without a rectangle has nothing to keep inside.
    if (b.IsEmpty() || r.IsEmpty() || Inside(Moved(r, *sx, *sy), b)) return;
    // With b = (0,0,100,100) and r spanning x 90..110, a step of sx = -5 pushes no edge outward,
    // so it stands and the object can come back inside.
    const bool pushes = (*sx < 0 && r.left + *sx < b.left) || (*sx > 0 && r.right + *sx > b.right) ||
                        (*sy < 0 && r.top + *sy < b.top) || (*sy > 0 && r.bottom + *sy > b.bottom);
    if (!pushes) return;
    // For r spanning x 80..95 and sx = 10, sx is clamped to the range [-80, 5], giving 5.
    if (Inside(r, b)) {
        *sx = std::clamp(*sx, b.left - r.left, b.right - r.right);
        *sy = std::clamp(*sy, b.top - r.top, b.bottom - r.bottom);
    } else {
        *sx = 0;
        *sy = 0;
    }
}

void cDraggedObject::LimitByCollisions(int* sx, int* sy) {
    cObject* parent = GetParent();
    if (!parent) return;
    std::vector<GX50::TRect> blocks;
    // Every sibling with a non-empty area blocks; the sibling objects themselves are not checked
    // further.
    for (cObject* sibling : parent->GetChildren()) {
        if (sibling == this) continue;
        GX50::TRect area;
        sibling->GetArea(area, true);
        if (!area.IsEmpty()) blocks.push_back(area);
    }
    GX50::TRect r;
    GetArea(r, true);
    // With no blocks, or no area of its own, the step stands.
    if (blocks.empty() || r.IsEmpty()) return;
    // The pixels the rectangle can travel along one axis before it would first overlap an
    // area: the result of moving it one pixel at a time, computed per area.
    auto sweep = [&blocks](const GX50::TRect& at, int steps, bool alongX) {
        const bool forward = steps > 0;
        // A step of 0 gives a limit of 0, so an idle axis stays idle.
        long long limit = std::abs(static_cast<long long>(steps));
        for (const GX50::TRect& b : blocks) {
            const bool across = alongX ? (at.top < b.bottom && b.top < at.bottom) : (at.left < b.right && b.left < at.right);
            // Only blocks that overlap the rectangle across the axis can be hit.
            if (!across) continue;
            const long long lo = alongX ? at.left : at.top, hi = alongX ? at.right : at.bottom;
            const long long blo = alongX ? b.left : b.top, bhi = alongX ? b.right : b.bottom;
            // Overlap after t pixels: first > t > last (exclusive bounds).
            const long long first = forward ? blo - hi : lo - bhi;
            const long long last = forward ? bhi - lo : hi - blo;
            const long long t0 = std::max(1LL, first + 1);
            // For example, moving forward from x 0..10 toward a block at x 15..30 with 8 steps:
            // first = 5, last = 30, t0 = 6, so the limit becomes 5. A block already overlapping
            // gives t0 = 1 and a limit of 0, and a block behind gives t0 >= last and no limit.
            if (t0 < last) limit = std::min(limit, t0 - 1);
        }
        return int(limit);
    };
    // X is swept first and the rectangle is moved by the allowed x before y is swept, so a
    // diagonal move can slide along an obstacle.
    const int tx = sweep(r, *sx, true);
    r = Moved(r, *sx > 0 ? tx : -tx, 0);
    const int ty = sweep(r, *sy, false);
    *sx = *sx > 0 ? tx : -tx;
    *sy = *sy > 0 ? ty : -ty;
}
