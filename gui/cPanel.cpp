/*
 * Lays out a horizontal strip of slots and scrolls it. Children whose names contain "_slot" are
 * collected and measured on the first update or AddItem. On each update a panel whose align is not
 * "Top" lays the slots out left to right inside a clip rectangle. Hidden slots shrink over
 * compress_time, and the strip scrolls when it is longer than the clip. The mouse near the panel's
 * side edges drives the scroll while the panel is settled; otherwise the scroll moves toward a
 * target set by AddItem. AddItem also starts a flight, an animator that carries a picture from the
 * cursor to the added item and fires OnAnimationEnd on it when it lands.
 */
#include "gui/cPanel.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/StringHelpers.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/TRenderer.h"
#include "framework/kvWriteDbg.h"
#include "gui/LocationLookup.h"
#include "media/cInputManager.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

using GX50::TRect;
using GX50::TVec2;

namespace {

const bool kRegistered = (cObjectFactory::Register("panel", cObjectFactory::kNoTypeCode, &cPanel::Create), true);

cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

// The logistic easing of the scroll: 0 at the inner edge of the cursor band (depth 0), 1 at
// the panel's edge (depth 1), a half in the middle.
float Ease(float depth) { return 1.0f / (1.0f + std::exp(6.0f - 12.0f * depth)); }

// The easing a scroll toward a target runs at.
constexpr float kTargetDepth = 0.8f;

// A finished flight's item runs its animations out with one long step.
constexpr float kRunOutStep = 40.0f;

} // namespace

cPanel::cPanel() = default;

cPanel::~cPanel() = default;

cObject* cPanel::Create() { return new (std::nothrow) cPanel; }

void cPanel::Load(stXmlDoc* doc, TiXmlElement* element) {
    cObject::Load(doc, element);
    if (!element) return;
    std::string align;
    XmlAttrString(element, "align", &align);
    // Any align other than "Top", including none given, becomes 1, and only that alignment is
    // scrolled by Update.
    mAlign = align == "Top" ? 0 : 1;
    XmlAttrString(element, "drop_src", &mDropSource);
    // mouse_border is read as a percentage: 10 becomes 0.1, a tenth of the panel's width at each
    // side.
    if (XmlAttrFloat(element, "mouse_border", &mMouseBorder)) mMouseBorder /= 100.0f;
    if (!std::isfinite(mMouseBorder)) mMouseBorder = 0.0f;
    XmlAttrFloat(element, "speed", &mSpeed);
    XmlAttrFloat(element, "padding", &mPadding);
    XmlAttrFloat(element, "border", &mBorder);
    XmlAttrFloat(element, "compress_time", &mCompressTime);
    XmlAttrBool(element, "full_slots", &mFullSlots);
    XmlAttrBool(element, "keep_space", &mKeepSpace);
    XmlAttrString(element, "cursor_left", &mLeftCursor);
    XmlAttrString(element, "cursor_right", &mRightCursor);
    // The count records how many cursors the file names, and ShowScrollCursor does nothing when it
    // is 0. A missing cursor borrows the other one, so a single cursor serves both directions.
    mScrollCursorCount = int(!mLeftCursor.empty()) + int(!mRightCursor.empty());
    if (mLeftCursor.empty()) mLeftCursor = mRightCursor;
    if (mRightCursor.empty()) mRightCursor = mLeftCursor;

    std::string clip;
    if (XmlAttrString(element, "clip", &clip)) {
        std::vector<std::string> parts = SplitString(clip, ",", true);
        for (std::string& p : parts) {
            // An all-blank part is trimmed to empty, and the check below rejects it.
            p.erase(0, p.find_first_not_of(" \t"));
            p.erase(p.find_last_not_of(" \t") + 1);
        }
        bool numbers = parts.size() == 4;
        for (const std::string& p : parts) numbers = numbers && !p.empty() && StrIsNumber(p);
        if (numbers) {
            // Kept well inside the int range: the rectangle is offset and measured later.
            int v[4] = {};
            for (int i = 0; i < 4; ++i)
                v[i] = int(std::clamp(std::strtoll(parts[size_t(i)].c_str(), nullptr, 10), -1000000000LL, 1000000000LL));
            // The four values are relative to the panel. FirstLayout offsets them by the panel
            // rectangle's corner.
            mClip = TRect(v[0], v[1], v[2], v[3]);
        } else {
            kvWriteDbg("%s: panel \"%s\": \"clip\" is not four numbers; the panel rectangle is used",
                       doc && !doc->fileName.empty() ? doc->fileName.c_str() : "(object XML)", name.c_str());
        }
    }
    tracking_mouse_by_self = true;
}

// Searches depth first in child order. A child whose name contains "_slot" becomes a slot and its
// own children are not searched. The order of mSlots is the strip's order from left to right.
void cPanel::CollectSlots(cObject* object) {
    for (cObject* child : object->GetChildren()) {
        if (child->name.find("_slot") != std::string::npos) mSlots.push_back(stSlot{cObjectHandle(child)});
        else CollectSlots(child);
    }
}

void cPanel::LogOnce(bool* done, const std::string& what) {
    if (*done) return;
    *done = true;
    kvWriteDbg("panel \"%s\": %s", name.c_str(), what.c_str());
}

// Sets mLaidOut first, so this runs once per panel.
void cPanel::FirstLayout() {
    mLaidOut = true;
    mSlots.clear();
    CollectSlots(this);
    // The negated test also catches negative and NaN times and sets them to 0.
    if (!(mCompressTime > 0.0f)) {
        mCompressTime = 0.0f;
        LogOnce(&mLoggedNoCompression, "compress_time is 0; hidden slots drop out at once");
    }

    // A slot hidden in the file is shown now and grows in from no room over the compress time.
    // One hidden by a restored save stays hidden (a found entry must not come back) and is
    // measured shown without firing anything. A hidden first graphic is measured shown too.
    for (stSlot& slot : mSlots) {
        cObject* s = slot.object.Get();
        const bool hidden = !s->visible;
        if (hidden && !mStateRestored) {
            s->SetVisible(true, 0.0f, false);
        } else if (hidden) {
            s->visible = true;
            // Never shown since it was loaded, it has no pictures to measure yet.
            s->Activate();
        }
        cGraphics* first = s->GetGraphics().empty() ? nullptr : s->GetGraphics().front();
        const bool firstHidden = first && !first->IsVisible();
        if (firstHidden) first->SetVisible(true, 0.0f);
        s->InvalidateTransform();
        const TRect r = s->GetBoundingRect(true);
        slot.width = r.IsEmpty() ? 0.0f : float(r.Width());
        slot.height = r.IsEmpty() ? 0.0f : float(r.Height());
        if (firstHidden) first->SetVisible(false, 0.0f);
        if (hidden && mStateRestored) s->visible = false;
        // A timer of 0 means full room and mCompressTime means no room. A slot shown here from
        // hidden starts at no room, and LayOut counts its timer down, so it grows in.
        slot.timer = hidden ? mCompressTime : 0.0f;
    }

    // With an area, the area's corner becomes the panel's position and the area is cleared.
    // Otherwise the panel's own bounds give the rectangle.
    if (!mArea.IsEmpty()) {
        TRect area;
        GetArea(area, true);
        mPanelRect = area;
        SetPosition(TVec2(float(area.left), float(area.top)));
        SetArea(TRect(), false);
        InvalidateTransform();
    } else {
        mPanelRect = GetBoundingRect(true);
        if (mPanelRect.IsEmpty()) mPanelRect = TRect();
    }
    // For example, clip "10,0,110,50" on a panel rectangle at left 200, top 40 becomes
    // 210,40,310,90.
    if (mClip.IsEmpty()) mClip = mPanelRect;
    else mClip = TRect(mClip.left + mPanelRect.left, mClip.top + mPanelRect.top, mClip.right + mPanelRect.left,
                       mClip.bottom + mPanelRect.top);
    // The panel rectangle is widened to cover the clip horizontally, so the cursor band spans at
    // least the clip.
    mPanelRect.left = std::min(mPanelRect.left, mClip.left);
    mPanelRect.right = std::max(mPanelRect.right, mClip.right);

    mVisibleLength = float(mClip.Width());
    // Scroll positions are measured in clip widths, so dividing speed by the visible length turns
    // speed in units per second into clip widths per second.
    mScrollSpeedFactor = mVisibleLength > 0.0f && std::isfinite(mSpeed) ? mSpeed / mVisibleLength : 0.0f;
    if (!(mVisibleLength > 0.0f)) LogOnce(&mLoggedNoScroll, "the visible length is 0; the strip does not scroll");
    if (mPanelRect.Width() <= 0) LogOnce(&mLoggedNoBand, "the panel width is 0; the cursor does not scroll it");

    // Without full_slots each slot is pivoted so that the point LayOut gives it is its left edge
    // and vertical middle. A "Top" panel instead pivots at the horizontal middle and sizes the
    // slot's area to the clip's height.
    if (!mFullSlots) {
        for (stSlot& slot : mSlots) {
            cObject* s = slot.object.Get();
            if (mAlign == 1) {
                s->SetPivot(TVec2(0.0f, slot.height / 2.0f));
                s->SetPosition(TVec2(0.0f, s->GetPosition().y));
            } else {
                s->SetPivot(TVec2(slot.width / 2.0f, 0.0f));
                s->SetArea(TRect(0, 0, int(slot.width), mClip.Height()), true);
                s->SetPosition(TVec2(s->GetPosition().x, 0.0f));
            }
            s->InvalidateTransform();
        }
    }
}

// Adds up each slot's room, width plus padding, scaled by 1 - timer / compress_time while the slot
// grows or shrinks. For example, width 90, padding 10 and compress time 0.5 with a shrinking slot
// at timer 0.2 count 0.6 * 100 = 60.
float cPanel::ContentLength() const {
    float length = 0.0f;
    for (const stSlot& slot : mSlots) {
        const cObject* s = slot.object.Get();
        if (!s) continue;
        const float full = slot.width + mPadding;
        if (!(mCompressTime > 0.0f)) {
            if (s->visible) length += full;
            continue;
        }
        // A visible slot is changing while its timer is above 0, because it is growing back. A
        // hidden slot is changing while its timer is below the compress time, because it is
        // shrinking.
        const bool changing = s->visible ? slot.timer > 0.0f : slot.timer < mCompressTime;
        if (changing) length += (1.0f - slot.timer / mCompressTime) * full;
        else if (s->visible) length += full;
    }
    return length;
}

float cPanel::ScrollStep(float depth, float dt) const { return Ease(depth) * dt * mScrollSpeedFactor; }

float cPanel::MaxScroll() const {
    if (!(mVisibleLength > 0.0f)) return 0.0f;
    // The trailing padding is dropped. For example, content 410, padding 10 and visible length 200
    // give (400 - 200) / 200 = 1, so the position runs from 0 to 1 clip width.
    return std::max(0.0f, (ContentLength() - mPadding - mVisibleLength) / mVisibleLength);
}

// x and y are in the space of the parent's matrix and are turned into the slot's local position
// through its inverse. A matrix that cannot be inverted leaves the slot where it was.
void cPanel::PlaceSlot(cObject* slot, float x, float y) {
    TVec2 at(x, y);
    if (cObject* parent = slot->GetParent()) {
        const GX50::TMat3& m = parent->UpdateMatrix();
        if (!Mat3IsInvertible(m)) return;
        at = Mat3TransformPoint(at, Mat3Inverse(m));
    }
    slot->SetPosition(at);
    slot->InvalidateTransform();
}

// Each slot's point sits at x and the clip's vertical middle. x then advances by the slot's room,
// using the same formula as ContentLength, so the laid-out strip matches the length that the
// scroll limits use.
void cPanel::LayOut(float start, float dt) {
    const float middle = float(mClip.top) + float(mClip.Height()) / 2.0f;
    float x = start;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        stSlot& slot = mSlots[i];
        cObject* s = slot.object.Get();
        if (!s) continue;
        PlaceSlot(s, x, middle);
        // A shrinking hidden slot is made visible for one update so its animations go on. With
        // keep_space its timer stops and the slot keeps its current room.
        if (!s->visible && slot.timer < mCompressTime) {
            // Its own animations go on while it shrinks away.
            s->SetVisible(true, 0.0f, false);
            s->Update(dt);
            s->SetVisible(false, 0.0f, false);
            if (!mKeepSpace) slot.timer = std::min(slot.timer + dt, mCompressTime);
        } else if (s->visible) {
            slot.timer = std::max(slot.timer - dt, 0.0f);
        }
        const float full = slot.width + mPadding;
        if (!(mCompressTime > 0.0f)) x += s->visible ? full : 0.0f;
        else x += slot.timer == 0.0f ? full : (1.0f - slot.timer / mCompressTime) * full;
    }
}

// The state is recorded even without cursors, and the cursor is changed only when the state
// changes. The previous cursor is restored only if this panel set one.
void cPanel::ShowScrollCursor(int state) {
    const int previous = mCursorState;
    mCursorState = state;
    if (mScrollCursorCount == 0 || state == previous) return;
    cInputManager* input = Input();
    if (!input) return;
    if (state == kCursorLeft || state == kCursorRight) {
        input->SetCursor(state == kCursorLeft ? mLeftCursor : mRightCursor);
        mScrollCursorShown = true;
    } else if (mScrollCursorShown) {
        input->RestoreCursor();
        mScrollCursorShown = false;
    }
}

void cPanel::Scroll(float dt) {
    const float content = ContentLength();
    if (!(content > 0.0f)) {
        if (mHadContent) {
            mHadContent = false;
            // OnComplete fires once, when the strip goes from having content to having none.
            FireEvent(EventType::OnComplete, false);
        }
        ShowScrollCursor(kCursorNone);
        // The slots keep their timers going, so that one shown again grows back.
        LayOut(float(mClip.left), dt);
        return;
    }
    mHadContent = true;

    const float strip = content - mPadding;
    float start = float(mClip.left);
    int state = kCursorNone;
    if (!(mVisibleLength > 0.0f)) {
        // Nothing shows: no scrolling.
    } else if (strip <= mVisibleLength) {
        // A short strip is centred. For example, a strip of 120 in a clip of 200 starts 40 to the
        // right of the clip's left edge.
        start += (mVisibleLength - strip) / 2.0f;
    } else {
        const float maxScroll = MaxScroll();
        // The mouse scrolls only while the panel is enabled and settled. Otherwise, during a
        // flight or while disabled, the position moves toward mScrollTarget.
        if (enabled && mSettled) {
            const cInputManager* input = Input();
            const bool inside = input && mPanelRect.Contains(input->mMouseX, input->mMouseY);
            if (inside && mPanelRect.Width() > 0 && mMouseBorder > 0.0f) {
                const float f = float(input->mMouseX - mPanelRect.left) / float(mPanelRect.Width());
                if (f < mMouseBorder) {
                    // The depth is how far into the border band the mouse is. For example, with
                    // border 0.1 and the mouse at 0.05 of the width, the depth is 0.5 and the
                    // easing 0.5.
                    mScrollPosition -= ScrollStep((mMouseBorder - f) / mMouseBorder, dt);
                    state = kCursorLeft;
                } else if (f > 1.0f - mMouseBorder) {
                    mScrollPosition += ScrollStep((f - (1.0f - mMouseBorder)) / mMouseBorder, dt);
                    state = kCursorRight;
                }
            }
        } else if (mScrollTarget != mScrollPosition) {
            const float step = ScrollStep(kTargetDepth, dt);
            // Within one step the position snaps to the target, so it does not overshoot and swing
            // back and forth.
            if (std::fabs(mScrollTarget - mScrollPosition) <= step) mScrollPosition = mScrollTarget;
            else mScrollPosition += mScrollTarget > mScrollPosition ? step : -step;
        }
        // At either end the cursor drops back to none in the direction that can no longer move.
        if (mScrollPosition <= 0.0f) {
            mScrollPosition = 0.0f;
            if (state == kCursorLeft) state = kCursorNone;
        }
        if (mScrollPosition >= maxScroll) {
            mScrollPosition = maxScroll;
            if (state == kCursorRight) state = kCursorNone;
        }
        start -= mScrollPosition * mVisibleLength;
    }
    ShowScrollCursor(state);
    LayOut(start, dt);
}

void cPanel::Update(float dt) {
    if (IsDestroyPending()) return;
    const cRunGuard guard;
    if (!mLaidOut) FirstLayout();

    // A positive timer counts down the time a "none"-mode scroll takes. AddItem's -1 ends on the
    // next update, and 0 means no timed scroll is running.
    if (mFlightTimer != 0.0f) {
        if (mFlightTimer > 0.0f) mFlightTimer -= dt;
        if (mFlightTimer <= 0.0f) {
            mFlightTimer = 0.0f;
            mSettled = true;
            // The timer is the scroll's time; whatever the frames left over, it ends there.
            mScrollPosition = std::min(mScrollTarget, MaxScroll());
            if (cObject* item = mLastFlownItem.Get()) item->FireEvent(EventType::OnAnimationEnd, false);
            mLastFlownItem.Reset();
        }
    }

    if (mAlign == 1) Scroll(dt);

    // By index: an item's event may add a flight.
    for (size_t i = 0; i < mFlights.size();) {
        cAnimator* animator = mFlights[i].animator.get();
        animator->Update(dt);
        // From kEnd on, the item's event fires once. Its handle is reset so the event does not
        // fire again while the animator runs on to kFinished.
        if (animator->GetState() >= cAnimator::kEnd) {
            if (cObject* item = mFlights[i].item.Get()) {
                mFlights[i].item.Reset();
                item->FireEvent(EventType::OnAnimationEnd, false);
            }
        }
        if (i < mFlights.size() && mFlights[i].animator->GetState() == cAnimator::kFinished) {
            mFlights.erase(mFlights.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
    // With no flights and no timed scroll, the panel settles and the mouse drives the scroll
    // again.
    if (mFlights.empty() && mFlightTimer == 0.0f) mSettled = true;

    cObject::Update(dt);
}

bool cPanel::AddItem(const std::string& itemName, const std::string& secondName, const std::string& mode) {
    cObject* item = FindChild(itemName, true);
    if (!item) {
        kvWriteDbg("panel \"%s\": no object \"%s\" below it; nothing added", name.c_str(), itemName.c_str());
        return false;
    }
    if (!mLaidOut) FirstLayout();

    // The room the slots before the item's take, and its own.
    float before = 0.0f;
    float own = 0.0f;
    // The item's slot is the one that is or contains the item. before adds up the visible slots
    // ahead of it. For an item in no slot, own stays 0 and before is the room of every visible
    // slot.
    for (const stSlot& slot : mSlots) {
        cObject* s = slot.object.Get();
        if (!s) continue;
        if (s == item || item->IsDescendantOf(s)) {
            own = slot.width + mPadding;
            break;
        }
        before += s->visible ? slot.width + mPadding : 0.0f;
    }
    // The strip scrolls only when its content plus two borders overflows the clip. For example,
    // before 300, own 100 and visible length 200 give a target of 1.5 - 0.25 = 1.25, before the
    // MaxScroll cap.
    if (mVisibleLength > 0.0f && ContentLength() + 2.0f * mBorder > mVisibleLength) {
        mScrollTarget = std::max(0.0f, before / mVisibleLength - own / mVisibleLength / 2.0f);
        mScrollTarget = std::min(mScrollTarget, MaxScroll());
    }
    // Unsettled, the panel ignores the mouse border until the flight or timed scroll ends.
    mSettled = false;

    if (mode == "none") {
        const float distance = std::fabs(mScrollTarget - mScrollPosition);
        const float rate = ScrollStep(kTargetDepth, 1.0f);
        // For example, a distance of 0.5 at a rate of 0.25 per second gives 2 seconds. With no
        // distance or no rate, -1 ends the scroll on the next update.
        mFlightTimer = distance > 0.0f && rate > 0.0f ? distance / rate : -1.0f;
        mLastFlownItem = cObjectHandle(item);
        return true;
    }

    auto animator = std::make_unique<cAnimator>();
    // An empty mode flies with the drop_src animation file.
    const std::string& file = mode.empty() ? mDropSource : mode;
    if (!file.empty()) animator->Load(file);
    // The second name is looked up as a location first, then as a child. A found source is copied
    // so the flight has a picture of its own; without one, the item's first graphic flies.
    cObject* source = secondName.empty() ? nullptr : FindLocationObject(this, secondName);
    if (!source && !secondName.empty()) source = FindChild(secondName, true);
    if (source) {
        cObject* copy = new cObject;
        copy->CopyFrom(*source);
        animator->SetObject(copy, true);
    } else if (!item->GetGraphics().empty()) {
        animator->SetGraphics(item->GetGraphics().front());
    }
    animator->Start();
    TVec2 cursor;
    if (const cInputManager* input = Input()) cursor = TVec2(float(input->mMouseX), float(input->mMouseY));
    // The flight starts at the cursor less the animator's centre and heads for the item's current
    // translation.
    animator->AddPositionPoint(cursor - animator->GetCentre());
    const GX50::TMat3& m = item->UpdateMatrix();
    animator->AddPositionPoint(TVec2(m.m[2][0], m.m[2][1]));
    // The slot may scroll meanwhile: the flight ends where the item is.
    animator->SetTarget(item);
    mFlights.push_back(stFlight{cObjectHandle(item), std::move(animator)});
    return true;
}

void cPanel::Draw() {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    // Before the first layout mClip is still relative to the panel, so clipping waits for
    // mLaidOut. The earlier clipping rectangle is restored afterward.
    if (renderer && !mClip.IsEmpty() && mLaidOut) {
        const GX50::TURect saved = renderer->GetClippingRectangle();
        renderer->SetClippingRectangle(ScreenClipRect(mClip, renderer->GetWorldMatrix(), saved));
        cObject::Draw();
        renderer->SetClippingRectangle(saved);
    } else {
        cObject::Draw();
    }
    if (IsDestroyPending() || !IsActivated() || GetOpacity() <= 0.0f) return;
    // Flights draw over the strip, unclipped.
    for (const stFlight& flight : mFlights)
        if (flight.animator->GetState() != cAnimator::kFinished) flight.animator->Draw(false);
}

// The list is swapped out first, so events fired here cannot change the list being walked. The
// handle is checked again before each step, because an event may remove the item. The long update
// then runs its animations out.
void cPanel::FinishFlights() {
    std::vector<stFlight> flights;
    flights.swap(mFlights);
    for (stFlight& flight : flights) {
        flight.animator.reset();
        if (cObject* item = flight.item.Get()) {
            item->FireEvent(EventType::OnAnimationEnd, false);
            if (cObject* still = flight.item.Get()) still->FireEvent(EventType::OnTransformEnd, false);
            if (cObject* still = flight.item.Get()) still->Update(kRunOutStep);
        }
    }
    // The panel settles unless a timed scroll is still running.
    if (mFlightTimer == 0.0f) mSettled = true;
}

void cPanel::SaveState(cSaveDocument& parent, bool topLevel) {
    // Flights are finished first, so the save holds the items as they look after landing.
    FinishFlights();
    // A block of its own, as any object's (a strip hidden once complete stays hidden), without
    // the transformation: the place comes from the layout of the first update, which reads the
    // area through the matrix and would move a restored strip by its own offset again.
    cSaveDocument own;
    cObject::SaveState(own, true);
    own.GetRoot()->RemoveMember("transformation");
    // At top level the block's members go straight into the parent document; otherwise they sit
    // under the panel's name.
    if (topLevel) {
        for (auto m = own.GetRoot()->MemberBegin(); m != own.GetRoot()->MemberEnd(); ++m)
            parent.PutValue(m->name.GetString(), &m->value);
        return;
    }
    parent.PutValue(name, own.GetRoot());
}

void cPanel::LoadState(cSaveDocument& parent, bool topLevel) {
    // This flag tells FirstLayout that hidden slots were hidden by the save and must stay hidden.
    mStateRestored = true;
    const cSaveDocument::Value* own = topLevel ? parent.GetCurrentObject() : parent.FindValue(name);
    if (own && own->IsObject()) {
        cObject::LoadState(parent, topLevel);
        return;
    }
    // A save of an earlier version: no block of the panel's own, its children's blocks sit
    // beside the panel's siblings' blocks, and a child named like a sibling finds the first
    // block of the name.
    if (const cSaveDocument::Value* block = parent.GetCurrentObject(); block && block->IsObject()) {
        for (cObject* child : GetChildren()) {
            int count = 0;
            for (auto it = block->MemberBegin(); it != block->MemberEnd(); ++it)
                if (child->name == it->name.GetString()) ++count;
            if (count > 1) {
                LogOnce(&mLoggedSharedBlock, "the saved block of child \"" + child->name +
                                                 "\" shares its name with another block; the first one is read");
                break;
            }
        }
    }
    for (cObject* child : GetChildren())
        if (child->saving_enabled) child->LoadState(parent);
}
