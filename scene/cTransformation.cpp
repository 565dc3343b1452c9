/*
 * Builds the local matrix of a 2-D placement on demand and drives the one controller that animates
 * its five channels. GetMatrix rebuilds only after mMatrixValid is cleared, which the setters,
 * CopyFrom, Reset, EndMove and an instant AnimateChannel do. AnimateChannel and AnimatePath reuse
 * the attached controller or take one from the pool, then key a move from the current value to the
 * target. Channel values travel in controller units: scale and opacity in percent, rotation in
 * degrees.
 */
#include "scene/cTransformation.h"

#include "scene/cController.h"

#include <algorithm>
#include <cmath>

using GX50::TMat3;
using GX50::TVec2;

cTransformation::cTransformation() = default;

// Gives up the held reference and detaches the controller if it still names this object as owner.
cTransformation::~cTransformation() { ReleaseController(); }

const TMat3& cTransformation::GetMatrix() {
    if (!mMatrixValid) UpdateMatrix();
    return mMatrix;
}

void cTransformation::UpdateMatrix() {
    // Each step multiplies on the right, so a point runs through them first to last:
    // pivot to the origin, scale, rotate, skew, then move into place.
    TMat3 m;
    // The negative pivot as first translation puts the pivot at the origin for the scale, rotation
    // and skew that follow.
    m.m[2][0] = -mPivot.x;
    m.m[2][1] = -mPivot.y;
    if (mScale.x != 1.0f || mScale.y != 1.0f) m *= TMat3::Scale(mScale.x, mScale.y);
    if (mRotation != 0.0f) m *= TMat3::GetRotation(mRotation * 3.1415927410125732f / 180.0f);
    if (mSkew.x != 0.0f || mSkew.y != 0.0f) {
        // Degrees to radians. A skew.x of 45 gives tan 1, so x' = x + y.
        const float kx = mSkew.x * 0.01745329238474369f;
        const float ky = mSkew.y * 0.01745329238474369f;
        m *= TMat3(1.0f, std::tan(ky), 0.0f, std::tan(kx), 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // Top-left alignment adds the position as is and never asks for the screen extent.
    if (mHAlign == kAlignLeft && mVAlign == kAlignTop) {
        m.m[2][0] += mPosition.x;
        m.m[2][1] += mPosition.y;
    } else {
        const TVec2 t = AlignedTranslation(GetScreenExtent());
        m.m[2][0] += t.x;
        m.m[2][1] += t.y;
    }
    mMatrix = m;
    mMatrixValid = true;
}

TVec2 cTransformation::AlignedTranslation(const stScreenExtent& s) const {
    // Integer halvings: W - wideW may be negative, and the shift rounds it down.
    TVec2 t;
    switch (mHAlign) {
    // Position is ignored here: a 1024-wide screen and mWidth 300 give 512 - 150 = 362.
    case kAlignCenter: t.x = static_cast<float>((s.width >> 1) - (mWidth >> 1)); break;
    case kAlignRight:
        // With a nonzero position, screen 1024 and wide width 1366 give (-342 >> 1) = -171, plus
        // position.x.
        t.x = mPosition.x == 0.0f ? static_cast<float>(s.width - (mWidth >> 1))
                                  : static_cast<float>((s.width - s.wideWidth) >> 1) + mPosition.x;
        break;
    default: t.x = mPosition.x; break;
    }
    switch (mVAlign) {
    case kAlignMiddle: t.y = static_cast<float>((s.height >> 1) - (mHeight >> 1)); break;
    case kAlignBottom: t.y = static_cast<float>(s.height - s.wideHeight) + mPosition.y; break;
    default: t.y = mPosition.y; break;
    }
    return t;
}

void cTransformation::SetOpacity(float opacity) { mOpacity = std::clamp(opacity, 0.0f, 1.0f); }

void cTransformation::ReleaseController() {
    if (mController) {
        // A controller still shared elsewhere must not keep pointing at us.
        if (mController->GetOwner() == this) mController->SetOwner(nullptr);
        mController->Release();
        mController = nullptr;
    }
    mControllerActive = false;
}

void cTransformation::SetController(cController* c, bool append) {
    ReleaseController();
    if (!c) return;
    // A replacing controller starts from time 0; an appended one keeps its own time.
    if (!append) c->SetTime(0.0f);
    c->SetOwner(this);
    if (append) {
        c->SetAppend(true);
        c->MakeRelative();
    }
    c->Update(0.0f);
    mController = c;
    // An invisible object's controller starts inactive; fading its opacity in through
    // AnimateChannel turns it on.
    mControllerActive = mOpacity > 0.0f;
}

// Alignment, size and controller are not copied; opacity passes through the clamp.
void cTransformation::CopyFrom(const cTransformation& other) {
    mPivot = other.mPivot;
    mPosition = other.mPosition;
    mScale = other.mScale;
    mRotation = other.mRotation;
    SetOpacity(other.mOpacity);
    mSkew = other.mSkew;
    mMatrixValid = false;
}

// Skew, alignment and size are left as they are.
void cTransformation::Reset() {
    mPivot = TVec2();
    mPosition = TVec2();
    mScale = TVec2(1.0f, 1.0f);
    mRotation = 0.0f;
    mOpacity = 1.0f;
    mMatrixValid = false;
    ReleaseController();
}

TVec2 cTransformation::GetChannelValue(int channel) const {
    switch (channel) {
    case 0: return mPivot;
    case 1: return mPosition;
    // A scale of 0.5 reads as 50, opacity 1 as 100.
    case 2: return mScale * 100.0f;
    case 3: return TVec2(mRotation, 0.0f);
    case 4: return TVec2(mOpacity * 100.0f, 0.0f);
    default: return TVec2();
    }
}

// A plain move is a running, non-looping, non-reversed, non-appended controller with keys on that
// channel.
bool cTransformation::RunsPlainMove(int channel) const {
    if (channel < 0 || channel >= cController::kChannelCount) return false;
    const cController* c = mController;
    return c && !c->IsFinished() && !c->GetLoop() && !c->GetReverse() && !c->GetAppend() &&
           !c->GetChannel(channel).keys.empty();
}

TVec2 cTransformation::GetRestingValue(int channel) const {
    if (channel < 0 || channel >= cController::kChannelCount) return TVec2();
    if (RunsPlainMove(channel)) return mController->GetChannel(channel).keys.back().value;
    return GetChannelValue(channel);
}

void cTransformation::StopMove(int channel) {
    if (!RunsPlainMove(channel)) return;
    mController->ClearChannel(channel);
    // Clearing the last channel leaves nothing to run, so the controller goes.
    if (mController->IsEmpty()) ReleaseController();
}

bool cTransformation::EndMove() {
    cController* c = mController;
    if (!c || c->GetLoop() || c->GetPaused()) return false;
    // An empty, finished or non-positive-speed controller takes no step but is still released.
    if (!c->IsEmpty() && !c->IsFinished() && c->GetSpeed() > 0.0f) {
        // One step past the end: the controller applies its last values and finishes.
        const float left = c->GetReverse() ? c->GetTime() : c->GetDuration() - c->GetTime();
        // Duration 2, time 0.5, speed 2: left 1.5, update 1.5 / 2 + 1 = 1.75.
        c->Update(std::max(left, 0.0f) / c->GetSpeed() + 1.0f);
    }
    ReleaseController();
    mMatrixValid = false;
    return true;
}

void cTransformation::AnimateChannel(int channel, float time, bool append, bool spline, bool reverse, TVec2 value) {
    if (channel < 0 || channel >= cController::kChannelCount) return;
    // A timed move needs a controller; an instant one without a controller just sets the value
    // below.
    if (time > 0.0f && !mController) SetController(cController::FromPool(), false);
    if (mController) {
        mController->SetRawTime(0.0f);
        mController->SetLoop(false);
        mController->SetPaused(false);
        mController->ClearChannel(channel);
        mController->SetSpline(spline);
        mController->SetReverse(reverse);
        mController->SetAppend(append);
        // An instant set that leaves the controller with no keys releases it.
        if (time == 0.0f && mController->IsEmpty()) ReleaseController();
    }
    // Append makes value an offset: position (10,20) with value (5,0) ends at (15,20).
    if (append) value += GetChannelValue(channel);

    // Zero, negative or NaN time sets the value at once.
    if (!(time > 0.0f)) {
        switch (channel) {
        case 0: mPivot = value; break;
        case 1: mPosition = value; break;
        // Percent to fraction: 50 becomes 0.5.
        case 2: mScale = value * 0.01f; break;
        case 3: mRotation = value.x; break;
        case 4: SetOpacity(value.x * 0.01f); break;
        }
        mMatrixValid = false;
        return;
    }
    // The first key is the current value, so the move starts where the channel stands.
    const TVec2 from = GetChannelValue(channel);
    mController->AddKey(channel, 0.0f, from.x, from.y);
    mController->AddKey(channel, time, value.x, value.y);
    if (channel == cController::kOpacity) mControllerActive = mOpacity > 0.0f || value.x > 0.0f;
}

void cTransformation::AnimatePath(const std::vector<stPathPoint>& points, bool spline, bool reverse) {
    if (!mController) SetController(cController::FromPool(), false);
    // A single point is a plain position move, keyed through AnimateChannel.
    if (points.size() == 1) {
        AnimateChannel(cController::kPosition, points[0].time, false, spline, reverse,
                       TVec2(points[0].x, points[0].y));
        return;
    }
    cController* c = mController;
    c->SetRawTime(0.0f);
    c->SetLoop(false);
    c->SetPaused(false);
    c->ClearChannel(cController::kPosition);
    c->SetSpline(spline);
    c->SetReverse(reverse);
    // The path starts from the current position; points are keyed in the order given.
    c->AddKey(cController::kPosition, 0.0f, mPosition.x, mPosition.y);
    for (const stPathPoint& p : points) c->AddKey(cController::kPosition, p.time, p.x, p.y);
}
