/*
 * Loads a flight from an XML file and plays it frame by frame for a carried graphic, a carried
 * object, or both, placed by the animator's own transformation. Update moves through start,
 * flight, end and finished. The start controller runs first, then the position and scale curves
 * are followed over the duration, then the end controller runs until the particles have died out.
 * The particles can be masked to the carried picture through an emit callback. Start is called
 * before AddPositionPoint and AddScalePoint, because it resets both curves.
 */
#include "scene/cAnimator.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "media/cParticleEffectInstance.h"
#include "media/cParticlesManager.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cParticleKindPart.h"

#include <cmath>

using GX50::TVec2;

namespace {

// A null curve element leaves the spline unchanged. Points are appended to any already there, and
// step counts them all: three points give a step of 1/3.
void AppendPoints(TiXmlElement* curve, cBezierSpline& spline) {
    if (!curve) return;
    for (TiXmlElement* p = curve->FirstChildElement("point"); p; p = p->NextSiblingElement("point")) {
        TVec2 point;
        XmlAttrFloat(p, "x", &point.x);
        XmlAttrFloat(p, "y", &point.y);
        spline.points.push_back(point);
    }
    spline.step = spline.points.empty() ? 0.0f : 1.0f / float(spline.points.size());
}

} // namespace

// Evaluates a Bezier curve whose degree is the point count minus one, using at most the first four
// points; t is not clamped. Example with three points and t 0.5: 0.25·p0 + 0.5·p1 + 0.25·p2.
TVec2 cBezierSpline::Evaluate(float t) const {
    const size_t n = points.size();
    if (n == 0) return TVec2();
    const float u = 1.0f - t;
    switch (n) {
    case 1: return points[0];
    case 2: return points[0] + (points[1] - points[0]) * t;
    case 3: return points[0] * (u * u) + points[1] * (2.0f * t * u) + points[2] * (t * t);
    default:
        return points[0] * (u * u * u) + points[1] * (3.0f * t * u * u) + points[2] * (3.0f * t * t * u) +
               points[3] * (t * t * t);
    }
}

cAnimator::cAnimator() = default;

// The particles go before the carried object is destroyed, and the held references are released
// last.
cAnimator::~cAnimator() {
    mParticles.reset();
    ReleaseStartSound();
    cObject::Destroy(mObject);
    if (mGraphics) mGraphics->Release();
    if (mStartController) mStartController->Release();
    if (mEndController) mEndController->Release();
}

void cAnimator::ReleaseStartSound() {
    if (!mStartSound) return;
    // The last holder stops it; otherwise the sound plays on for the manager.
    if (mStartSound->GetRefCount() <= 1) mStartSound->Release(true);
    else mStartSound->DropReference();
    mStartSound = nullptr;
}

// Returns null when the element is absent or has no "id". The animator keeps the one reference it
// gets and releases it when the controller is replaced or the animator is destroyed.
cController* cAnimator::LoadOwnController(const std::string& file, TiXmlElement* element) {
    std::string id;
    if (!element || !XmlAttrString(element, "id", &id)) return nullptr;
    // A missing controller is logged by the loader; the animator plays without it.
    cController* controller = LoadController(file, id);
    if (!controller) return nullptr;
    controller->SetOwner(this);
    // The flight places the element; the controller only scales, turns and fades it.
    controller->ClearChannel(cController::kPivot);
    controller->ClearChannel(cController::kPosition);
    return controller;
}

void cAnimator::Load(const std::string& file) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    if (!doc.loaded) {
        kvWriteDbg("%s: animator file does not load; the animator is unchanged", file.c_str());
        XmlFreeDocument(&doc);
        return;
    }
    TiXmlElement* root = doc.document->FirstChildElement("root");
    if (!root) {
        kvWriteDbg("%s: no \"root\" element; the animator is unchanged", file.c_str());
        XmlFreeDocument(&doc);
        return;
    }
    XmlAttrFloat(root, "duration", &mDuration);
    // A negative, NaN or infinite duration becomes 0. NaN fails the >= test, so it is caught
    // there.
    if (!(mDuration >= 0.0f) || std::isinf(mDuration)) mDuration = 0.0f;
    XmlAttrFloat(root, "spin", &mSpin);
    if (!std::isfinite(mSpin)) mSpin = 0.0f;
    XmlAttrBool(root, "particles_mask_target", &mParticlesMaskTarget);

    std::string effect;
    if (XmlAttrString(root, "particle_system", &effect) && !effect.empty()) {
        // A missing effect is logged by the manager; the animator flies without particles.
        cParticlesManager* manager = gApplication ? gApplication->mParticlesManager : nullptr;
        // The effect is replaced even when no manager exists, which leaves the animator without
        // particles.
        mParticles.reset(manager ? manager->CreateEffectInstance(effect) : nullptr);
        // The emitters changed, so the mask callback has to be attached to them again.
        RefreshParticleMask();
    }

    std::string sound;
    if (XmlAttrString(root, "start_sound", &sound) && !sound.empty()) {
        ReleaseStartSound();
        mStartSoundId = sound;
        if (cSoundManager* sounds = gApplication ? gApplication->mSoundManager : nullptr)
            mStartSound = sounds->Play(sound, true);
    }

    // A controller replaces the current one only when it loads, so a missing element keeps the
    // previous controller.
    if (cController* c = LoadOwnController(file, root->FirstChildElement("StartController"))) {
        if (mStartController) mStartController->Release();
        mStartController = c;
    }
    if (cController* c = LoadOwnController(file, root->FirstChildElement("EndController"))) {
        if (mEndController) mEndController->Release();
        mEndController = c;
    }
    // Loading twice appends the second file's points after the first file's points.
    AppendPoints(root->FirstChildElement("PositionSpline"), mPositionCurve);
    AppendPoints(root->FirstChildElement("ScaleSpline"), mScaleCurve);
    XmlFreeDocument(&doc);
}

// The new graphic gets its reference before the old one is released, so setting the same graphic
// again never frees it. The centre is half the rectangle: a 64×32 rectangle gives a pivot of (32,
// 16).
void cAnimator::SetGraphics(cGraphics* g) {
    if (g) g->AddRef();
    if (mGraphics) mGraphics->Release();
    mGraphics = g;
    if (!g) return;
    if (!g->IsLoaded()) g->LoadResources();
    const GX50::TRect r = g->GetRect();
    mCentre = TVec2(float(r.Width()) / 2.0f, float(r.Height()) / 2.0f);
    SetPivot(mCentre);
    RefreshParticleMask();
}

// Setting the current object again does nothing. Any other call destroys the previously carried
// object.
void cAnimator::SetObject(cObject* object, bool useBoundingBox) {
    if (object == mObject) return;
    cObject::Destroy(mObject);
    mObject = object;
    if (!object) {
        RefreshParticleMask();
        return;
    }
    object->SetEnabled(false, true);
    // It leaves the scene for good: the flight deletes it at its end.
    if (cObject* parent = object->GetParent()) parent->TakeOutChild(object);
    mCentre = object->GetPivot();
    // Only a pivot of exactly (0, 0) is replaced. The new centre comes from the bounding rectangle
    // or from the first graphic, and stays (0, 0) when neither gives one.
    if (mCentre == TVec2()) {
        if (useBoundingBox) {
            object->InvalidateTransform();
            const GX50::TRect r = object->GetBoundingRect(true);
            if (!r.IsEmpty()) mCentre = TVec2(float(r.Width()) / 2.0f, float(r.Height()) / 2.0f);
        } else if (!object->GetGraphics().empty()) {
            const cGraphics* first = object->GetGraphics().front();
            mCentre = TVec2(float(first->GetWidth()) / 2.0f, float(first->GetHeight()) / 2.0f);
        }
    }
    SetPivot(mCentre);
    if (!object->visible) object->SetVisible(true, 0.0f, false);
    object->Activate();
    RefreshParticleMask();
}

// Every emitter loses its callback first, so no emitter keeps a mask that is about to be replaced.
// On each early return, mParticleMask stays null.
void cAnimator::RefreshParticleMask() {
    mParticleMask = nullptr;
    if (mParticles)
        for (PyroParticles::IPyroEmitterInstance* e : mParticles->GetEmitters()) e->SetEmitCallback(nullptr, nullptr);
    if (!mParticlesMaskTarget || !mParticles) return;

    auto mask = std::make_unique<stParticlesMask>();
    cGraphics* graphic = nullptr;
    // A carried object with graphics is preferred over the held graphic.
    if (mObject && !mObject->GetGraphics().empty()) {
        // The object is placed by this transformation every frame: its graphic's own matrix
        // is where it shows.
        graphic = mObject->GetGraphics().front();
        mask->maskObject = cObjectHandle(mObject);
        mask->maskGraphicKey = "#0";
        mask->bound = true;
    } else if (mGraphics) {
        graphic = mGraphics;
        mask->heldGraphic = mGraphics;
        mask->placement = this;
    }
    if (!graphic) return;
    graphic->LoadResources();
    // A graphic without a texture gives no mask at all.
    if (!graphic->GetTexture()) return;
    mParticleMask = graphic;
    mMask = std::move(mask);
    for (PyroParticles::IPyroEmitterInstance* e : mParticles->GetEmitters())
        e->SetEmitCallback(&ParticleMaskEmitCallback, mMask.get());
}

// The start and end controllers are rewound to 0 and the start sound is played. The pivot is set
// again after Reset, so the flight always turns about the centre.
void cAnimator::Start() {
    mState = kStart;
    mTime = 0.0f;
    if (mParticles) mParticles->Restart();
    if (mStartController) mStartController->SetTime(0.0f);
    if (mEndController) mEndController->SetTime(0.0f);
    if (mStartSound) mStartSound->Play();
    mPositionCurve.Clear();
    mScaleCurve.Clear();
    Reset();
    SetPivot(mCentre);
}

// At most four points are kept, enough for a cubic curve. Only the first point places the animator
// at once, offset by the centre.
void cAnimator::AddPositionPoint(const TVec2& point) {
    if (mPositionCurve.points.size() >= 4) return;
    mPositionCurve.points.push_back(point);
    mPositionCurve.step = 1.0f / float(mPositionCurve.points.size());
    if (mPositionCurve.points.size() == 1) SetPosition(point + mCentre);
}

void cAnimator::AddScalePoint(const TVec2& point) {
    if (mScaleCurve.points.size() >= 4) return;
    mScaleCurve.points.push_back(point);
    mScaleCurve.step = 1.0f / float(mScaleCurve.points.size());
    if (mScaleCurve.points.size() == 1) SetScale(point);
}

// The target is held weakly. Each Update moves the last position point to the target's translation
// plus this offset, so the path follows a moving target.
void cAnimator::SetTarget(cObject* target, const TVec2& offset) {
    mTarget = cObjectHandle(target);
    mTargetOffset = offset;
}

// Once the state is finished, Update only does its every-frame part.
void cAnimator::Finish() {
    mState = kFinished;
    if (mParticles) mParticles->Kill();
}

void cAnimator::Update(float dt) {
    const std::vector<TVec2>& path = mPositionCurve.points;
    bool frameDone = false;
    if (mState == kStart) {
        // The start controller returning true means it still runs, and the element is held on the
        // first point. When it stops, the flight begins in the same frame.
        if (mStartController && mStartController->Update(dt)) {
            if (!path.empty()) SetPosition(path.front() + mCentre);
            frameDone = true;
        } else {
            mState = kFlight;
        }
    }
    if (!frameDone && mState == kFlight) {
        // A duration of 0 never reaches the division. Example: with duration 2, a time that
        // reaches 2.1 is cut to 2, so t is 1 and the state becomes end.
        if (mTime < mDuration) {
            mTime += dt;
            if (mTime >= mDuration) {
                mState = kEnd;
                mTime = mDuration;
            }
            const float t = mTime / mDuration;
            if (!path.empty()) SetPosition(mPositionCurve.Evaluate(t) + mCentre);
            if (!mScaleCurve.points.empty()) SetScale(mScaleCurve.Evaluate(t));
            if (mSpin != 0.0f) SetRotation(GetRotation() + mSpin * dt);
            frameDone = true;
        } else {
            // A flight of duration 0 ends in its first frame.
            mState = kEnd;
        }
    }
    if (!frameDone && mState == kEnd) {
        // While the end controller runs, the element stays on the last point. The controller's
        // scale keys are multiplied by the last scale point, but only when it has such keys.
        if (mEndController && mEndController->Update(dt)) {
            if (!path.empty()) SetPosition(path.back() + mCentre);
            if (!mScaleCurve.points.empty() && mEndController->GetKeyCount(cController::kScale) > 0) {
                const TVec2 last = mScaleCurve.points.back();
                const TVec2 set = GetScale();
                SetScale(TVec2(last.x * set.x, last.y * set.y));
            }
        } else if (!mParticles || mParticles->GetLiveCount() == 0) {
            mState = kFinished;
        }
    }

    // Every frame.
    if (mParticles) {
        // The carried object stands where it is drawn, for particles born on its picture.
        if (mObject && mParticleMask) {
            mObject->cTransformation::CopyFrom(*this);
            mObject->InvalidateTransform();
        }
        const TVec2 at = GetPosition();
        // The last argument is false only in the end state.
        mParticles->Update(dt, at.x, at.y, mState != kEnd);
    }
    if (mObject) mObject->Update(dt);
    if (mGraphics) {
        mGraphics->Update(dt, false);
        if (!mGraphics->IsLoaded()) mGraphics->LoadResources();
    }
    // The path end is set after this frame's evaluation, so the new target place shows from the
    // next frame.
    if (cObject* target = mTarget.Get(); target && !mPositionCurve.points.empty()) {
        const GX50::TMat3& m = target->UpdateMatrix();
        mPositionCurve.points.back() = TVec2(m.m[2][0], m.m[2][1]) + mTargetOffset;
    }
}

// The particles are drawn first, behind the carried pieces, unless they go on top or are masked to
// the target. The object takes the animator's transformation before it is drawn.
void cAnimator::Draw(bool particlesOnTop) {
    const bool particlesLast = particlesOnTop || mParticlesMaskTarget;
    if (mParticles && !particlesLast) mParticles->Render();
    if (mGraphics && GetOpacity() > 0.0f && mGraphics->GetTexture())
        mGraphics->DrawWithMatrix(GetMatrix(), 0xFFFFFFFFu, GetOpacity(), nullptr);
    if (mObject) {
        mObject->cTransformation::CopyFrom(*this);
        mObject->InvalidateTransform();
        mObject->Draw();
    }
    if (mParticles && particlesLast) mParticles->Render();
}
