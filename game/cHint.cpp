/*
 * Runs the hint button. The charge refills over mHintTime, and a started hint resolves its target
 * to a visible, enabled revealer, flies there, marks it and aims a tool beam between the target
 * and what it needs. Start spends or refills the charge and launches particles along fixed Bezier
 * paths, the animator, or an immediate ShowAtTarget. Update recharges, advances the flight, calls
 * ShowAtTarget on arrival, counts the display time down to Stop and keeps the beam following its
 * item. Only mEffect and mAnimator are destroyed here, and OnObjectDestroyed nulls pointers to
 * dying objects.
 */
#include "game/cHint.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TTexture.h"
#include "framework/stDrawParams.h"
#include "game/HintSearch.h"
#include "game/cGameController.h"
#include "gui/cCooldown.h"
#include "media/cParticleEffectInstance.h"
#include "scene/cAnimator.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cParticleKindPart.h"
#include "script/EventNames.h"
#include "states/StateIds.h"
#include "states/cGameState.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr float kPi = 3.14159265358979f;
// Each particle flies to its own point on a circle of this radius around the revealer's centre.
constexpr float kCircleRadius = 100.0f;
constexpr float kSpreadTime = 1.2f;   // the last particle starts this much after the first
// Each particle fades over this time less its own start delay, so all particles finish fading at
// the same moment, flyTime + 3 s after launch.
constexpr float kCircleTime = 3.0f;

float Random01() {
    // Used only when no application exists; its seed is fixed.
    static GX50::TRandom fallback(7);
    return gApplication ? gApplication->mRandom.RandFloat() : fallback.RandFloat();
}

// A null object gives the zero vector, so a missing revealer or button still yields a point.
GX50::TVec2 CentreOf(cObject* object) { return object ? object->GetBoundingCentre() : GX50::TVec2(); }

void BeamEmitCallback(PyroParticles::CParticle* particle, void* context) {
    // Emitter callback: context is the cHint registered in AimTool.
    static_cast<cHint*>(context)->PlaceBeamParticle(particle);
}

GX50::TVec2 Bezier(const GX50::TVec2& p0, const GX50::TVec2& p1, const GX50::TVec2& p2, float t) {
    const float u = 1.0f - t;
    // Quadratic Bezier: t = 0 gives p0, t = 1 gives p2, and t = 0.5 gives 0.25 p0 + 0.5 p1 + 0.25
    // p2.
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

int CurrentStateId() {
    return gApplication && gApplication->mCurrentState ? gApplication->mCurrentState->GetId() : StateId::kNone;
}

bool IsHiddenObjectState(int id) { return id >= 1 && id <= 3; }

void SetEnabledFiring(cObject* object, bool on) {
    // SetEnabled is called only when the state would change.
    if (object && object->enabled != on) object->SetEnabled(on, false);
}

} // namespace

cHint::cArrow::~cArrow() {
    if (mArrowController) mArrowController->Release();
    mImage.reset();
}

void cHint::cArrow::LoadController(const std::string& file, const std::string& id) {
    if (mArrowController) mArrowController->Release();
    mArrowController = nullptr;
    // An empty file or id leaves the arrow without a controller, and Show then does nothing.
    if (file.empty() || id.empty()) return;
    mArrowController = ::LoadController(file, id);
    if (mArrowController) mArrowController->SetOwner(this);
}

void cHint::cArrow::SetArrowController(cController* controller) {
    if (mArrowController) mArrowController->Release();
    mArrowController = controller;
    if (mArrowController) mArrowController->SetOwner(this);
}

void cHint::cArrow::Show(const std::string& cursorName, const GX50::TVec2& centre) {
    if (!mArrowController || cursorName.empty()) return;
    // The picture is "images/" plus the target's cursor name; without it, the arrow stays hidden.
    mImage = GX50::TTexture::Get("images/" + cursorName);
    if (!mImage) return;
    SetPosition(centre);
    // With the pivot at the picture's middle, the arrow is placed by its centre.
    SetPivot(GX50::TVec2(float(mImage->GetWidth()) * 0.5f, float(mImage->GetHeight()) * 0.5f));
    // The controller's first keys apply at once, before the arrow is first drawn.
    mArrowController->SetTime(0.0f);
    mArrowController->Update(0.0f);
}

void cHint::cArrow::Hide(bool rewind) {
    mImage.reset();
    if (rewind && mArrowController) mArrowController->SetTime(0.0f);
}

void cHint::cArrow::Update(float dt) {
    if (!mImage || !mArrowController) return;
    // When the controller's Update returns false, the picture is dropped, which ends the arrow
    // until the next Show.
    if (!mArrowController->Update(dt)) mImage.reset();
}

void cHint::cArrow::Draw(float alpha) {
    if (!mImage || !mArrowController) return;
    GX50::stDrawParams params;
    params.mMatrix = GetMatrix();
    // The caller's alpha multiplies the arrow's own opacity.
    params.mAlpha = GetOpacity() * alpha;
    mImage->DrawSprite(params);
}

cHint::cHint(cGameController* controller) : mController(controller) {}

cHint::~cHint() {
    delete mAnimator;
    // mEffect and mAnimator are owned here; OnObjectDestroyed nulls mEffect if that object dies
    // first.
    if (mEffect) cObject::Destroy(mEffect);
}

void cHint::Load(cObject* guiRoot, TiXmlElement* element) {
    if (!element) return;
    XmlAttrFloat(element, "duration", &mDuration);
    // Elapsed starts at the duration, so no hint is on display after loading.
    mElapsed = mDuration;
    XmlAttrFloat(element, "hint_time", &mHintTime);
    // The gauge starts full.
    mCharge = mHintTime;
    XmlAttrBool(element, "hint_fade", &mFade);
    XmlAttrBool(element, "hint_anim_only_current_frame", &mOnlyCurrentFrame);
    XmlAttrInt(element, "hint_particles_num", &mParticleCount);
    // A negative count would size a negative list.
    mParticleCount = std::max(mParticleCount, 0);
    XmlAttrFloat(element, "hint_fly_time", &mFlyTime);

    std::string value;
    if (XmlAttrString(element, "hint_fx", &value) && !value.empty()) {
        if (mEffect) cObject::Destroy(mEffect);
        // A new effect replaces the old one. It is activated but disabled until ShowAtTarget
        // enables it, and its "tool" child becomes the beam.
        mEffect = LoadObjectFile(value);
        if (mEffect) {
            mEffect->Activate();
            mEffect->SetEnabled(false, false);
            mTool = mEffect->FindChild("tool", true);
        }
    }
    value.clear();
    if (XmlAttrString(element, "hint_particle", &value) && !value.empty()) mParticleTexture = GX50::TTexture::Get(value);
    value.clear();
    if (XmlAttrString(element, "hint_animator", &value) && !value.empty()) {
        delete mAnimator;
        mAnimator = new cAnimator();
        mAnimator->Load(value);
    }
    XmlAttrString(element, "hint_restore_anim", &mRestoreAnimName);
    XmlAttrString(element, "second_hint_restore_anim", &mRestoreAnim2Name);
    // Bound after the restore animation names are read, because BindInterface looks those names
    // up.
    BindInterface(guiRoot);
    std::string file, id;
    XmlAttrString(element, "arrow_fx_src", &file);
    XmlAttrString(element, "arrow_fx_id", &id);
    mArrow.LoadController(file, id);
    SetButtonGauge();
}

void cHint::BindInterface(cObject* guiRoot) {
    auto find = [guiRoot](const std::string& name) { return guiRoot && !name.empty() ? guiRoot->FindChild(name, true) : nullptr; };
    mButton = find("hint");
    mRestoreAnim = find(mRestoreAnimName);
    // An empty name gives null, so an unset restore animation is simply absent.
    mRestoreAnim2 = find(mRestoreAnim2Name);
}

void cHint::Raise(cObject* object, const char* message) {
    if (object && mController) mController->SendMessage(object, message, false);
}

void cHint::SetButtonGauge() {
    // Only a GUI::cCooldown button gets a gauge value: the charge fraction, or 0 when hint time is
    // not positive. Example: charge 3 of 12 gives 0.25.
    if (auto* gauge = dynamic_cast<GUI::cCooldown*>(mButton)) gauge->SetValue(mHintTime > 0.0f ? mCharge / mHintTime : 0.0f);
}

bool cHint::IsFlying() const {
    // With particles, flying means some particle is still in phase 0. Otherwise it means the
    // animator has not reached kEnd while the effect is still off and a target is set.
    if (!mParticles.empty()) return std::any_of(mParticles.begin(), mParticles.end(), [](const stHintParticle& p) { return p.phase == 0; });
    return mAnimator && mAnimator->GetState() < cAnimator::kEnd && mEffect && !mEffect->enabled && mTarget;
}

void cHint::Start(cObject* target, bool consume) {
    // 1. Nothing to point at: the way out of the open window, free of charge.
    if (!target) {
        Raise(mButton, "$hint_failed");
        if (mController && !mController->mModalObjects.empty()) {
            // Pointing at the top window's close button costs nothing and does not count as a
            // start: consume is false, and mStartCount is restored after the recursive call.
            cObject* top = mController->mModalObjects.back();
            if (top && top->GetCloseButton()) {
                const int starts = mStartCount;
                Start(top->GetCloseButton(), false);
                mStartCount = starts;
            }
        }
        return;
    }
    ++mStartCount;
    // 2.
    if (IsShown()) Stop();

    // 3. A door to a play location costs nothing.
    const char* message = "$hint_clicked";
    const int locationState = mController ? mController->GetLocationStateId(target->GetName()) : StateId::kNone;
    // The charge is spent only when consume is set and the target's location state id is 5 or
    // more. Every other start refills the gauge and sends "$hint_clicked".
    if (consume && !(locationState < 5)) {
        mCharge = 0.0f;
        message = "$hint_start";
    } else {
        mCharge = mHintTime;
    }
    SetButtonGauge();

    // 4.
    mTarget = mRevealer = target;
    // Display time restarts, and Update stops the hint when it reaches mDuration.
    mElapsed = 0.0f;
    mArrow.Hide(false);

    // 5. The object that would make the target visible and enabled. Two objects that show each
    // other would send this round for ever: a repeat ends the walk at the last one remembered.
    cObject* root = mController ? mController->GetCurrentLocationRoot() : nullptr;
    std::set<cObject*> seen;
    cObject* remembered = nullptr;
    // Example: A is hidden and shown by B, and B is hidden and shown by A. Then A and B enter
    // seen, A repeats, and the revealer becomes B. When nothing shows or enables the current
    // object, the walk stops there.
    while (mRevealer && !(mRevealer->visible && mRevealer->enabled)) {
        if (!seen.insert(mRevealer).second) {
            mRevealer = remembered;
            break;
        }
        remembered = mRevealer;
        // A visible but disabled object is followed to the object that enables it; a hidden one,
        // to the object that shows it.
        cObject* next = !mRevealer->visible ? FindObjectThatShows(root, mRevealer->GetName())
                                            : FindObjectThatEnables(root, mRevealer->GetName());
        mRevealer = next ? next : remembered;
        if (!next) break;
    }

    // 6.
    mItemObject = nullptr;
    // Leftovers of a previous hint are cleared before the new flight.
    mParticles.clear();
    Raise(mButton, message);

    // 7. The flight.
    const GX50::TVec2 centre = CentreOf(mRevealer);
    // Without a particle texture, the animator flies from the hint button's centre to the
    // revealer's. With neither, the hint appears at once.
    if (!mParticleTexture) {
        if (mAnimator) {
            mAnimator->Start();
            mAnimator->AddPositionPoint(CentreOf(mButton));
            mAnimator->AddPositionPoint(centre);
        } else {
            ShowAtTarget();
        }
    } else {
        LaunchParticles(centre);
        // A particle count of 0 launches nothing, so the hint appears at once.
        if (mParticles.empty()) ShowAtTarget();
    }
}

void cHint::LaunchParticles(const GX50::TVec2& centre) {
    const int n = mParticleCount;
    mParticles.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        stHintParticle p;
        // Example: with 4 particles, the angles are 0, 90, 180 and 270 degrees in radians, the
        // delays 0, 0.3, 0.6 and 0.9 s, and the fade times 3.0, 2.7, 2.4 and 2.1 s.
        p.angle = float(i) * 360.0f / float(n) * kPi / 180.0f;
        const float delay = kSpreadTime * float(i) / float(n);
        // The circle's centre is truncated to whole units, while the point on the circle uses the
        // exact centre.
        p.centre = GX50::TVec2(std::trunc(centre.x), std::trunc(centre.y));
        p.start = centre + GX50::TVec2(std::cos(p.angle), std::sin(p.angle)) * kCircleRadius;
        // Every particle begins at this fixed point, which is also the first point of every flight
        // path.
        p.position = GX50::TVec2(912.0f, 675.0f);
        p.scale = 0.5f + 0.6f * Random01();
        p.rotation = 180.0f * Random01();
        p.spin = 200.0f * Random01() - 100.0f;
        // A negative time holds the particle back: UpdateParticles and DrawMarks skip it until the
        // time reaches 0.
        p.time = -delay;
        p.flyTime = mFlyTime;
        p.circleTime = kCircleTime - delay;
        mParticles.push_back(p);
    }
}

GX50::TVec2 cHint::FlightPoint(const GX50::TVec2& c, const GX50::TVec2& s, float k) {
    using V = GX50::TVec2;
    // k is the flight's progress. The path is chosen by where c lies around (512, 393), and every
    // path ends at s.
    k = std::clamp(k, 0.0f, 1.0f);
    // The last two legs of the flights that start below the middle of the screen.
    auto lowEnd = [&](float kk) {
        // lowEnd covers k from 0.5 to 1 in two quarters, each mapped to t 0..1 by 4 times k minus
        // the quarter's start.
        if (kk < 0.75f) return Bezier(V(100, 393), V(100, 120), V(350, 120), 4.0f * (kk - 0.5f));
        return Bezier(V(350, 120), V(s.x, 120), s, 4.0f * (kk - 0.75f));
    };
    if (c.x >= 512.0f && c.y >= 393.0f) {
        // Example: k = 0.3 falls in the second quarter, with t = 4 × 0.05 = 0.2.
        if (k < 0.25f) return Bezier(V(912, 675), V(650, 380), V(412, 500), 4.0f * k);
        if (k < 0.5f) return Bezier(V(412, 500), V(160, 650), V(100, 393), 4.0f * (k - 0.25f));
        return lowEnd(k);
    }
    if (c.x > 512.0f && c.y < 393.0f) {
        if (k < 0.25f) return Bezier(V(912, 675), V(770, 550), V(512, 550), 4.0f * k);
        if (k < 0.5f) return Bezier(V(512, 550), V(100, 550), V(100, 393), 4.0f * (k - 0.25f));
        return lowEnd(k);
    }
    if (c.x <= 512.0f && c.y <= 393.0f) {
        // These branches use thirds, the last one slightly longer at 0.34.
        if (k < 0.33f) return Bezier(V(912, 675), V(768, 550), V(768, 384), k / 0.33f);
        if (k < 0.66f) return Bezier(V(768, 384), V(768, 220), V(550, 220), (k - 0.33f) / 0.33f);
        return Bezier(V(550, 220), V(s.x, 220), s, (k - 0.66f) / 0.34f);
    }
    // Remaining case: c.x under 512 and c.y over 393.
    if (k < 0.33f) return Bezier(V(912, 675), V(500, 450), V(700, 384), k / 0.33f);
    if (k < 0.66f) return Bezier(V(700, 384), V(950, 200), V(550, 120), (k - 0.33f) / 0.33f);
    return Bezier(V(550, 120), V(s.x - 80.0f, 120), s, (k - 0.66f) / 0.34f);
}

float cHint::VectorAngleDeg(const GX50::TVec2& v) {
    // The angle is measured from the negative y axis towards positive x: (0, -1) gives 0, (1, 0)
    // gives 90 and (0, 1) gives 180. y = 0 is answered directly.
    if (v.y == 0.0f) return v.x >= 0.0f ? 90.0f : -90.0f;
    return std::atan2(v.x, -v.y) * 180.0f / kPi;
}

void cHint::PlaceTool(const GX50::TVec2& point, bool start) {
    if (!mTool) return;
    mTool->SetPosition(point);
    // The tool's OnStart fires only when a beam begins, not on every follow-up move.
    if (start) mTool->FireEvent(EventType::OnStart, true);
}

cObject* cHint::RevealItemSlot(const std::string& item) const {
    if (!mController || item.empty()) return nullptr;
    cInventory& inventory = mController->mInventory;
    // Null for an unknown item; otherwise the slot object is the one returned by the inventory's
    // RevealItem.
    return inventory.RevealItem(inventory.FindItem(item));
}

void cHint::ShowAtTarget() {
    // This needs both an effect and a target. The mark goes to the revealer's centre, which can
    // differ from the target's.
    if (!mEffect || !mTarget) return;
    SetEnabledFiring(mEffect, true);
    const GX50::TVec2 centre = CentreOf(mRevealer);
    if (cObject* place = mEffect->FindChild("target", true)) {
        place->SetPosition(centre);
        place->FireEvent(EventType::OnStart, true);
    }
    mHintPoint = centre;
    mArrow.Show(mTarget->cursor, centre);
    mArrivalObject = nullptr;
    ShowWhatTargetNeeds();
}

void cHint::ShowWhatTargetNeeds() {
    std::string item;
    cObject* locationRoot = mController ? mController->GetCurrentLocationRoot() : nullptr;
    if (mController && FindUsableItemForObject(mTarget, &item)) {
        // Where the needed item is: its slot, or the object that gives it.
        mItemName = item;
        cObject* giver = FindObjectThatGives(mController->GetInputReceiver(false), item);
        // The location root itself counts as no giver.
        mItemObject = giver == locationRoot ? nullptr : giver;
        if (mController->mInventory.FindItem(item)) {
            // When the item is already in the inventory, the main panel gets OnMouseEnter and the
            // beam starts at the item's revealed slot.
            if (mController->mMainPanel) mController->mMainPanel->FireEvent(EventType::OnMouseEnter, false);
            if (cObject* slot = RevealItemSlot(item)) PlaceTool(CentreOf(slot), true);
            else if (mTool) mTool->FireEvent(EventType::OnStart, true);
            if (!IsHiddenObjectState(CurrentStateId()) && mController->mMainPanel) {
                // Outside state ids 1 to 3, the main panel is disabled and mPanelLocked is set;
                // Update or Stop enables it again.
                SetEnabledFiring(mController->mMainPanel, false);
                mPanelLocked = true;
            }
        } else if (mItemObject && mItemObject->visible) {
            PlaceTool(CentreOf(mItemObject), true);
        }
    } else if (mController) {
        // A pick-up: the beam runs from the thing to take to the place of its use.
        const std::string given = GetClickGivenName(mTarget, false);
        cObject* user = nullptr;
        if (!given.empty()) {
            cObject* ownRoot = mTarget->GetRoot();
            // Users are searched in the target's own root first, then in mSpecialPanelsHos, then
            // in the location root when that is a different tree.
            user = FindObjectThatUses(ownRoot, given);
            if (!user && mController->mSpecialPanelsHos) user = FindObjectThatUses(mController->mSpecialPanelsHos, given);
            if (!user && locationRoot && locationRoot != ownRoot) user = FindObjectThatUses(locationRoot, given);
        }
        if (user) {
            mItemObject = mTarget;
            // The roles swap: the hint now points at the user, and the picked-up object becomes
            // the beam's start.
            mTarget = user;
            mHintPoint = CentreOf(user);
            PlaceTool(CentreOf(mItemObject), true);
        }
    }
    // mSecondObject is used only when no item object was found. It is cleared either way, so it
    // serves a single hint.
    if (!mItemObject && mSecondObject) {
        mItemObject = mSecondObject;
        mHintPoint = CentreOf(mSecondObject);
        if (mTool) mTool->FireEvent(EventType::OnStart, true);
    }
    mSecondObject = nullptr;
}

void cHint::Stop() {
    // Clears every part of the current hint. Elapsed goes to mDuration so the display timer stops,
    // the effect gets OnEffectEnd before it is disabled, and a locked main panel is enabled again.
    mTarget = mRevealer = mItemObject = nullptr;
    mItemName.clear();
    mParticles.clear();
    if (mAnimator) mAnimator->Finish();
    mElapsed = mDuration;
    if (mEffect) {
        mEffect->FireEvent(EventType::OnEffectEnd, true);
        SetEnabledFiring(mEffect, false);
    }
    mArrow.Hide(true);
    if (mPanelLocked) {
        SetEnabledFiring(mController ? mController->mMainPanel : nullptr, true);
        mPanelLocked = false;
    }
}

void cHint::UpdateRestoreFrames() {
    // Without a hint time, there is no charge fraction to show.
    if (mHintTime <= 0.0f) return;
    for (cObject* anim : {mRestoreAnim, mRestoreAnim2}) {
        if (!anim) continue;
        const auto& graphics = anim->GetGraphics();
        const int n = int(graphics.size());
        // No frames: nothing to show (and no frame time to divide by).
        if (n == 0) continue;
        if (!anim->visible) anim->SetVisible(true, 0.0f, false);
        // Each frame stands for f seconds of charge. Example: hint time 10 with 5 frames gives f =
        // 2, and charge 4.5 gives j = int(2.25) = 2.
        const float f = mHintTime / float(n);
        // Rounding can give j = n at a charge just below full.
        const int j = std::clamp(int(mCharge / mHintTime * float(n)), 0, n - 1);
        for (int i = 0; i < n; ++i) {
            cGraphics* g = graphics[size_t(i)];
            // Frame j fades in over f seconds when mFade is set, and the frame before it shows at
            // once.
            if (i == j) {
                if (!g->IsVisible()) g->SetVisible(true, mFade ? f : 0.0f);
            } else if (i == j - 1) {
                g->SetVisible(true, 0.0f);
            } else if (mOnlyCurrentFrame || j == 0) {
                g->SetVisible(false, 0.0f);
            }
        }
    }
}

void cHint::UpdateParticles(float dt) {
    bool allDone = true;
    for (stHintParticle& p : mParticles) {
        p.time += dt;
        // A particle not yet launched counts down its delay and keeps the list alive.
        if (p.time < 0.0f) {
            allDone = false;
            continue;
        }
        p.rotation += p.spin * dt;
        if (p.phase == 0) {
            // A flight of no length arrives at once.
            const float k = p.flyTime > 0.0f ? std::clamp(p.time / p.flyTime, 0.0f, 1.0f) : 1.0f;
            // Phase 0 flies along FlightPoint to the particle's point on the circle; phase 1 then
            // starts with its time reset.
            p.position = FlightPoint(p.centre, p.start, k);
            if (p.time > p.flyTime) {
                p.phase = 1;
                p.time = 0.0f;
            }
        } else if (p.phase == 1) {
            const float k = p.circleTime > 0.0f ? std::clamp(p.time / p.circleTime, 0.0f, 1.0f) : 1.0f;
            // Phase 1 holds the particle at p.radius from the centre along its angle and fades its
            // alpha from 1 to 0 over circleTime. Phase 2 is finished and is not drawn.
            p.position = p.centre + GX50::TVec2(std::cos(p.angle), std::sin(p.angle)) * float(p.radius);
            p.a = 1.0f - k;
            if (p.time > p.circleTime) {
                p.phase = 2;
                p.time = 0.0f;
            }
        }
        if (p.phase != 2) allDone = false;
    }
    // The list empties only when every particle has reached phase 2.
    if (allDone) mParticles.clear();
}

void cHint::Update(float dt) {
    // 1. Recharge.
    if (mCharge < mHintTime) {
        // Example: hint time 30, charge 29.99 and dt 0.02 give 30. That raises "$hint_refill" on
        // the button and both restore animations instead of updating the frames.
        mCharge = std::min(mCharge + dt, mHintTime);
        SetButtonGauge();
        if (mCharge >= mHintTime) {
            Raise(mButton, "$hint_refill");
            Raise(mRestoreAnim, "$hint_refill");
            Raise(mRestoreAnim2, "$hint_refill");
        } else {
            UpdateRestoreFrames();
        }
    }

    // 2. Particles: the hint arrives when every one is circling.
    if (!mParticles.empty()) {
        UpdateParticles(dt);
        const bool circling = std::none_of(mParticles.begin(), mParticles.end(),
                                           [](const stHintParticle& p) { return p.phase == 0; });
        // The effect's enabled state serves as the arrival mark, so ShowAtTarget runs once until
        // Stop disables the effect.
        if (circling && mEffect && !mEffect->enabled && mTarget) ShowAtTarget();
    }

    // 3. Animator.
    if (mAnimator && mAnimator->GetState() != cAnimator::kFinished) {
        mAnimator->Update(dt);
        // The animator arrives the same way, once it reaches kEnd.
        if (mAnimator->GetState() >= cAnimator::kEnd && mEffect && !mEffect->enabled && mTarget) ShowAtTarget();
    }

    // 4.
    mArrow.Update(dt);

    // 5. Display time.
    if (mElapsed < mDuration) {
        mElapsed += dt;
        if (mElapsed >= mDuration) {
            mElapsed = mDuration;
            Stop();
        }
        if (mPanelLocked) {
            const bool onCursor = mController && mController->mActiveItem &&
                                  mController->mActiveItem == mController->mInventory.FindItem(mItemName);
            const bool inInventory = mController && mController->mInventory.FindItem(mItemName);
            // The lock ends when the display ends, or once the tool is visible and the item has
            // either left the inventory or is on the cursor.
            if (mElapsed == mDuration || (mTool && mTool->visible && (!inInventory || onCursor))) {
                SetEnabledFiring(mController ? mController->mMainPanel : nullptr, true);
                mPanelLocked = false;
            }
        }
    }

    // 6.
    UpdateEffect(dt);
}

void cHint::UpdateEffect(float dt) {
    if (mEffect) {
        // The effect is drawn over what it points at but never takes the mouse from it: the
        // interface (and the hint with it) is hit-tested before the scene.
        cObject* const target = mController ? mController->mMouseTarget : nullptr;
        mEffect->Update(dt);
        if (mController) mController->mMouseTarget = target;
    }
    // Beam follow-up runs only while IsShown holds and there is an item name or item object.
    if (!mController || (mItemName.empty() && !mItemObject) || !IsShown()) return;
    cGraphics* item = mItemName.empty() ? nullptr : mController->mInventory.FindItem(mItemName);
    if (item && mController->mActiveItem == item) {
        // The beam's start follows the item: the held item's draw position while it is on the
        // cursor, else its revealed slot, else the item object while that is visible and enabled.
        // Losing all of these stops the hint.
        PlaceTool(mController->GetHeldItemDrawPosition(), false);
    } else if (item) {
        cObject* slot = RevealItemSlot(mItemName);
        if (!slot) {
            Stop();
            return;
        }
        PlaceTool(CentreOf(slot), false);
    } else if (mItemObject && mItemObject->visible && mItemObject->enabled) {
        PlaceTool(CentreOf(mItemObject), false);
        mHintPoint = CentreOf(mTarget);
    } else {
        Stop();
        return;
    }
    AimTool();
}

void cHint::AimTool() {
    if (!mTool) return;
    // The tool turns by the direction's angle plus 180 degrees, and its length is stretched along
    // its local y axis.
    const GX50::TVec2 d = mHintPoint - mTool->GetPosition();
    mTool->SetRotation(VectorAngleDeg(d) + 180.0f);
    const auto& graphics = mTool->GetGraphics();
    if (graphics.empty()) return;
    if (graphics.front()->GetKind() == cGraphics::kParticleSystem) {
        // The effect may have been (re)loaded since the last frame: bind its emitters each time.
        auto* part = dynamic_cast<cParticleKindPart*>(graphics.front()->GetKindPart());
        if (part && part->GetInstance())
            for (PyroParticles::IPyroEmitterInstance* e : part->GetInstance()->GetEmitters())
                e->SetEmitCallback(&BeamEmitCallback, this);
        return;
    }
    const GX50::TRect& area = mTool->GetRawArea();
    float h = area.bottom - area.top;
    if (!(h > 0.0f)) h = float(graphics.front()->GetHeight());
    // A picture that did not load has no height to stretch: the scale stays.
    if (!(h > 0.0f)) return;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Example: a tool 40 high and a hint point 200 away give a y scale of 5.
    mTool->SetScale(GX50::TVec2(mTool->GetScale().x, length / h));
}

void cHint::PlaceBeamParticle(PyroParticles::CParticle* particle) {
    if (!mTool || !particle) return;
    const GX50::TVec2 d = mHintPoint - mTool->GetPosition();
    // Each emitted particle lands at a random distance, from 0 to the beam's length, along the
    // tool's local y axis, mapped into the scene by the tool's matrix.
    const float along = std::sqrt(d.x * d.x + d.y * d.y) * mBeamRandom.RandFloat();
    const GX50::TVec2 p = Mat3TransformPoint(GX50::TVec2(0.0f, along), mTool->UpdateMatrix());
    particle->x = p.x;
    particle->y = p.y;
}

void cHint::Draw(float alpha) {
    // Nothing of the hint stands over a window opened above what it points at (the map, a
    // note, the in-game menu): it shows again once the window is closed.
    if (!(mController && mTarget && mController->IsUnderModalWindow(mTarget))) DrawMarks(alpha);
    // The percent label is updated even while the marks are hidden.
    DrawPercent();
}

void cHint::DrawMarks(float alpha) {
    if (mParticleTexture) {
        for (const stHintParticle& p : mParticles) {
            // Particles still waiting for their delay, and finished ones, are not drawn.
            if (p.time < 0.0f || p.phase == 2) continue;
            GX50::stDrawParams params;
            // The sprite is centred on its own middle, scaled, rotated by the particle's degrees
            // converted to radians, then moved to its position.
            params.mMatrix = GX50::TMat3::Translation(-float(mParticleTexture->GetWidth()) * 0.5f,
                                                      -float(mParticleTexture->GetHeight()) * 0.5f) *
                             GX50::TMat3::Scale(p.scale) * GX50::TMat3::GetRotation(p.rotation * kPi / 180.0f) *
                             GX50::TMat3::Translation(p.position.x, p.position.y);
            params.mColor = GX50::TColor{p.r, p.g, p.b, 1.0f};
            params.mAlpha = p.a * alpha;
            mParticleTexture->DrawSprite(params);
        }
    }
    if (mAnimator && mAnimator->GetState() != cAnimator::kFinished) mAnimator->Draw(false);
    if (mEffect) {
        // Opacity takes the draw alpha clamped to 0..1.
        mEffect->SetOpacity(std::clamp(alpha, 0.0f, 1.0f));
        mEffect->Draw();
    }
    mArrow.Draw(alpha);
}

void cHint::DrawPercent() {
    cObject* percent = mButton ? mButton->FindChild("hint_percent", false) : nullptr;
    if (!percent) return;
    const auto& graphics = percent->GetGraphics();
    cGraphics* text = graphics.size() > 0 ? graphics[0] : nullptr;
    cGraphics* full = graphics.size() > 1 ? graphics[1] : nullptr;
    if (mHintTime <= 0.0f) {
        if (text) text->SetVisible(false, 0.0f);
        if (full) full->SetVisible(false, 0.0f);
        return;
    }
    const float ratio = mCharge / mHintTime;
    // Example: charge 7.5 of 10 shows "75%". At a ratio of 0.99 or more, the full marker replaces
    // the text.
    if (text) text->SetText(std::to_string(int(std::floor(ratio * 100.0f))) + "%", false, false);
    const bool done = ratio >= 0.99f;
    if (text) text->SetVisible(!done, 0.0f);
    if (full) full->SetVisible(done, 0.0f);
}

void cHint::Reset() {
    mCharge = mHintTime;
    Stop();
    SetButtonGauge();
    Raise(mRestoreAnim, "$hint_refill");
    Raise(mRestoreAnim2, "$hint_refill");
    // The hint stays on unless expert mode is set, or custom mode is set without its hint option.
    const bool on = !IsExpertMode(mController) && (!IsCustomMode(mController) || (mController && mController->mCustomMode.hint));
    SetEnabled(on);
}

void cHint::SetCharge(float value) {
    // A saved charge comes from outside: a broken number gives a full gauge, others are kept
    // inside the gauge.
    if (std::isnan(value)) value = mHintTime;
    // Example: with hint time 20, a saved -3 becomes 0 and 25 becomes 20. A non-positive hint time
    // clamps every value to 0.
    value = std::clamp(value, 0.0f, std::max(mHintTime, 0.0f));
    if (mRestoreAnim) {
        // Restore animations get "$hint_refill" for a full charge and "$hint_start" otherwise, but
        // only when the first restore animation exists.
        const char* message = value >= mHintTime ? "$hint_refill" : "$hint_start";
        Raise(mRestoreAnim, message);
        Raise(mRestoreAnim2, message);
    }
    mCharge = value;
    SetButtonGauge();
}

void cHint::SetEnabled(bool on) {
    Raise(mButton, on ? "$hint_enabled" : "$hint_disabled");
    if (on) return;
    // Turning off zeroes both the charge and the hint time, which empties the gauge and halts
    // recharging and the restore frames. Turning on only sends the message.
    mCharge = 0.0f;
    mHintTime = 0.0f;
    SetButtonGauge();
}

void cHint::SetHintTime(float seconds) {
    // The charge keeps its fraction: 3 of 6 seconds becomes 6 of 12. With no previous hint time,
    // the charge is kept as it is.
    if (mHintTime > 0.0f) mCharge = seconds * mCharge / mHintTime;
    mHintTime = seconds;
    SetButtonGauge();
}

void cHint::SetPanelLock(bool on) {
    mPanelLocked = on;
    // Locking disables the main panel and unlocking enables it. Nothing changes when the panel is
    // already in that state.
    SetEnabledFiring(mController ? mController->mMainPanel : nullptr, !on);
}

void cHint::OnObjectDestroyed(const cObject* object) {
    if (!object) return;
    // The hint no longer has anything to point at once its target goes.
    if (object == mTarget || object == mRevealer) {
        Stop();
    }
    // Every pointer matching the dying object is nulled, mEffect included, so the destructor does
    // not destroy it again.
    for (cObject** field : {&mTarget, &mRevealer, &mArrivalObject, &mSecondObject, &mItemObject, &mTool, &mRestoreAnim,
                            &mRestoreAnim2, &mButton, &mEffect})
        if (*field == object) *field = nullptr;
}
