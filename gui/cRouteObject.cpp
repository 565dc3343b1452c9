#include "gui/cRouteObject.h"

#include "app/cApplication.h"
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

const bool kRegistered = (cObjectFactory::Register("route", cObject::kTypeRoute, &cRouteObject::Create), true);

cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

float Clamp01(float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

// A place this close (in route units) to an inner corner lies on both segments that meet
// there, so that a drag can turn the corner whichever way it goes.
constexpr float kCornerReach = 0.01f;

} // namespace

cRouteObject::cRouteObject() : mRouteController(cController::FromPool()) {}

cRouteObject::~cRouteObject() {
    if (mRouteController) mRouteController->Release();
}

cObject* cRouteObject::Create() { return new (std::nothrow) cRouteObject; }

void cRouteObject::Load(stXmlDoc* doc, TiXmlElement* element) {
    cObject::Load(doc, element);
    SetTypeCode(kTypeRoute);
}

void cRouteObject::LoadSettings(stXmlDoc* doc, TiXmlElement* element) {
    if (TiXmlNode* settings = XmlFindPath(element, "settings")) {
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
            mRouteController->AddKey(cController::kPosition, &p == &mPoints.back() && mTotalLength > 0.0f ? 1.0f : time,
                                     p.position.x, p.position.y);
        }

        float percent = 0.0f;
        if (XmlChildTextFloat(settings, "value", &percent)) {
            percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
            mTarget = percent / 100.0f;
            Place(mTarget);
            mStartValue = mValue;
            mTarget = mValue;
            mNeedsPlacing = true;
        }
        XmlChildTextFloat(settings, "move_time", &mMoveTime);
        if (!(mMoveTime > 0.0f)) mMoveTime = 0.0f;
    }
    cObject::LoadSettings(doc, element);
}

void cRouteObject::OnActivate() {
    for (stConnection& c : mConnections) c.object = cObjectHandle(FindLocationObject(this, c.name));
    if (mNeedsPlacing) {
        mNeedsPlacing = false;
        Place(mValue);
    } else {
        mStartValue = mValue;
    }
    cObject::OnActivate();
}

void cRouteObject::Place(float f) {
    f = mTotalLength > 0.0f ? Clamp01(f) : 0.0f;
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
    mTarget = Clamp01((relative ? mTotalLength * mValue + distance : distance) / mTotalLength);
    Place(mTarget);
    // Connected routes follow the distance actually covered, as they follow a drag.
    const float moved = (mValue - before) * mTotalLength;
    for (const stConnection& c : mConnections) {
        if (c.parentClipping) continue;
        if (auto* other = dynamic_cast<cRouteObject*>(c.object.Get())) other->MoveTargetBy(c.coef * moved);
    }
}

void cRouteObject::MoveByFraction(float fraction) { SetRoutePosition(fraction * mTotalLength, true); }

void cRouteObject::MoveTargetBy(float distance) {
    if (!(mTotalLength > 0.0f)) return;
    mTarget = Clamp01((mTarget * mTotalLength + distance) / mTotalLength);
    if (mMoveTime <= 0.0f) Place(mTarget);
}

void cRouteObject::EvaluateMarkers() {
    cGameController* controller = GetGameController();
    for (size_t i = 0; i < mMarkers.size(); ++i) {
        const std::string flag = "$" + std::to_string(i);
        if (controller) controller->SetFlag(flag, true);
        stMarker& m = mMarkers[i];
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
        const std::string localized = table->GetString(mIndicatorFormat).c_str();
        if (localized != GX50::TStringTable::kMissing) format = localized;
    }
    // Whole percent; the small bias keeps 0.29 from reading as 28.
    const int percent = int(mValue * 100.0f + 1e-3f);
    return GX50::StrFormat(format, percent).c_str();
}

void cRouteObject::UpdateIndicator() {
    if (mIndicatorName.empty()) return;
    cObject* indicator = FindLocationObject(this, mIndicatorName);
    cGraphics* text = indicator ? indicator->FindGraphics("text") : nullptr;
    if (text) text->SetText(FormatIndicator(), false, true);
}

float cRouteObject::Project(const GX50::TVec2& movement) const {
    if (!(mTotalLength > 0.0f) || mPoints.size() < 2) return 0.0f;
    const float s = mValue * mTotalLength;
    const size_t last = mPoints.size() - 2;  // the last segment
    size_t seg = 0;
    while (seg < last && s > mPoints[seg + 1].length) ++seg;
    // |movement| times the cosine of the angle to the segment, within the segment's extent.
    auto along = [&](size_t i) {
        const float length = mPoints[i + 1].length - mPoints[i].length;
        if (!(length > 0.0f)) return 0.0f;
        const float p = movement.Dot(mPoints[i + 1].position - mPoints[i].position) / length;
        return std::clamp(p, -length, length);
    };
    float best = along(seg);
    auto consider = [&](size_t i) {
        const float p = along(i);
        if (std::fabs(p) > std::fabs(best)) best = p;
    };
    if (seg < last && std::fabs(s - mPoints[seg + 1].length) <= kCornerReach) consider(seg + 1);
    if (seg > 0 && std::fabs(s - mPoints[seg].length) <= kCornerReach) consider(seg - 1);
    return best;
}

void cRouteObject::FireEvent(int eventType, bool recursive) {
    if (eventType == EventType::OnDisabled || (enabled && (eventType == EventType::OnMouseDown ||
                                                           eventType == EventType::OnMouseUp))) {
        const bool down = eventType == EventType::OnMouseDown;
        mDragMode = down ? 1 : 0;
        mPressed = down;
        mResting = down;
    }
    if (eventType == EventType::OnReset) {
        mTarget = mStartValue;
        Place(mStartValue);
    }
    cObject::FireEvent(eventType, recursive);
}

void cRouteObject::Update(float dt) {
    if (IsDestroyPending()) return;
    if (const cInputManager* input = Input()) {
        bool anyDown = false;
        for (int state : input->mMouseButtonStates)
            anyDown = anyDown || state == cInputManager::kPressed || state == cInputManager::kHeld;
        // A button released outside the object ends the drag too.
        if (!anyDown) {
            mPressed = false;
            mResting = false;
            FireEvent(EventType::OnMouseUp, true);
        }
        const GX50::TVec2 movement(float(input->mMouseX - input->mPrevMouseX), float(input->mMouseY - input->mPrevMouseY));
        const int m = std::abs(input->mMouseX - input->mPrevMouseX) + std::abs(input->mMouseY - input->mPrevMouseY);
        if (mPressed) {
            if (m < 1) {
                FireEvent(EventType::OnDraggingStop, false);
                mResting = true;
            } else if (mResting) {
                FireEvent(EventType::OnDragged, false);
                mResting = false;
            }
        }
        if (mDragMode == 1 && m > 0 && !mDrivenBySpinner) {
            const float projection = Project(movement);
            MoveTargetBy(projection);
            for (const stConnection& c : mConnections) {
                if (c.parentClipping) continue;
                if (auto* other = dynamic_cast<cRouteObject*>(c.object.Get())) other->MoveTargetBy(c.coef * projection);
            }
        }
    }
    // With a move time the value eases toward the target until it gets there.
    if (mMoveTime > 0.0f && mValue != mTarget) {
        const float k = std::min(1.0f, dt / mMoveTime);
        float next = mValue + k * (mTarget - mValue);
        if (std::fabs(mTarget - next) < 1e-5f) next = mTarget;
        Place(next);
    }
    cObject::Update(dt);
}

void cRouteObject::SaveKindState(cSaveDocument& block) {
    block.PutFloat("cur_value", mValue);
    block.PutFloat("start_value", mStartValue);
}

void cRouteObject::LoadKindState(cSaveDocument& block) {
    block.GetFloat("start_value", &mStartValue);
    mStartValue = Clamp01(mStartValue);
    float value = mValue;
    if (block.GetFloat("cur_value", &value)) {
        mTarget = Clamp01(value);
        Place(mTarget);
        mTarget = mValue;
        mNeedsPlacing = false;
    }
}
