/*
 * Animates a cTransformation owner through timed 2D keys in the pivot, position, scale, rotation
 * and opacity channels. Keys are interpolated linearly, or through a Catmull-Rom spline of the key
 * values, forward or reversed, once or in a loop. Update advances the time and Apply writes the
 * channel values to the owner. Scale and opacity keys are in percent, and rotation uses the x
 * value. Each channel caches its current key index: the Evaluate methods only move it along the
 * play direction, and Seek recomputes it after a jump. Controllers are reference counted and
 * recycled through a global pool.
 */
#include "scene/cController.h"

#include "scene/cTransformation.h"

#include <algorithm>
#include <cmath>

using GX50::TVec2;

namespace {

// Released controllers waiting for reuse; closed at shutdown. Never destroyed itself, so the
// pooled controllers stay reachable (and are not leaks) until the pool is closed.
std::vector<cController*>& gPool = *new std::vector<cController*>();
bool gPoolClosed = false;

} // namespace

// ---------------------------------------------------------------------------------------
// Spline and channel

void stControllerSpline::AddPoint(const TVec2& p) {
    points.push_back(p);
    // Points get equal shares of 0..1 whatever their key times: with four points the step is 0.25
    // and point k lies at u = k x 0.25.
    step = 1.0f / static_cast<float>(points.size());
}

void stControllerSpline::Clear() {
    points.clear();
    step = 0.0f;
}

TVec2 stControllerSpline::Evaluate(float u) const {
    const int n = static_cast<int>(points.size());
    if (n == 0 || !(step > 0.0f)) return TVec2();
    // The float-to-int conversion below must stay in range (and NaN must not reach it).
    if (!(u >= 0.0f)) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    // With four points, u = 0.6 gives segment i = 2 at t = 0.4. u = 1 gives i = 4 and t = 0, so
    // the last point is returned.
    const int i = static_cast<int>(u / step);
    const float t = (u - static_cast<float>(i) * step) / step;
    // Indices past either end clamp, so the end points stand in for their missing neighbours.
    auto P = [&](int k) -> const TVec2& { return points[std::clamp(k, 0, n - 1)]; };
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The Catmull-Rom basis: at t = 0 it returns P(i), and at t = 1 it returns P(i + 1).
    return (P(i - 1) * (2.0f * t2 - t3 - t) + P(i) * (3.0f * t3 - 5.0f * t2 + 2.0f) +
            P(i + 1) * (4.0f * t2 - 3.0f * t3 + t) + P(i + 2) * (t3 - t2)) * 0.5f;
}

void stControllerChannel::Clear() {
    current = 0;
    keys.clear();
    spline.Clear();
}

// ---------------------------------------------------------------------------------------
// Life cycle and pool

cController::cController() = default;

// The oldest pooled controller is reused. Release reset it, so it comes back with one reference
// and no keys.
cController* cController::FromPool() {
    if (gPool.empty()) return new cController();
    cController* c = gPool.front();
    gPool.erase(gPool.begin());
    return c;
}

// After closing, Release deletes controllers instead of pooling them until OpenPool is called.
void cController::ClosePool() {
    for (cController* c : gPool) delete c;
    gPool.clear();
    gPoolClosed = true;
}

void cController::OpenPool() { gPoolClosed = false; }

size_t cController::PoolSize() { return gPool.size(); }

void cController::Release() {
    // Only the last reference recycles the controller. The find keeps a controller from entering
    // the pool twice.
    if (--mRefCount > 0) return;
    if (gPoolClosed) {
        delete this;
        return;
    }
    Reset();
    if (std::find(gPool.begin(), gPool.end(), this) == gPool.end()) gPool.push_back(this);
}

void cController::Reset() {
    mSource.clear();
    mId.clear();
    mTime = 0.0f;
    mDuration = 0.0f;
    mLoop = mAppend = mPaused = mSpline = mReverse = false;
    mSpeed = 1.0f;
    mBlendMode = 0;
    mOwner = nullptr;
    // The count restarts at 1 for the next user taken from the pool.
    mRefCount = 1;
    for (stControllerChannel& ch : mChannels) ch.Clear();
}

// ---------------------------------------------------------------------------------------
// Keys

void cController::AddKey(int channel, float time, float x, float y) {
    if (!ValidChannel(channel)) return;
    stControllerChannel& ch = mChannels[channel];
    // The new key goes before the first key at or after its time, so it lands ahead of an
    // equal-time key: adding 1 to keys 0, 1 puts it at index 1.
    auto at = std::find_if(ch.keys.begin(), ch.keys.end(),
                           [time](const stControllerKey& k) { return k.time >= time; });
    ch.keys.insert(at, stControllerKey{time, TVec2(x, y)});
    ch.current = 0;
    // The spline point is appended in call order. It matches the key order only when keys are
    // added in increasing time.
    ch.spline.AddPoint(TVec2(x, y));
    // The duration is the latest key time.
    if (time > mDuration) mDuration = time;
}

void cController::GetKey(int channel, int index, float* x, float* y, float* time) const {
    if (!ValidChannel(channel)) return;
    const stControllerChannel& ch = mChannels[channel];
    if (index < 0 || index >= static_cast<int>(ch.keys.size())) return;
    TVec2 v = ch.keys[index].value;
    if (mSpline) {
        if (index >= static_cast<int>(ch.spline.points.size())) return;
        // In spline mode the value comes from the spline point at the same index.
        v = ch.spline.points[index];
    }
    if (x) *x = v.x;
    if (y) *y = v.y;
    if (time) *time = ch.keys[index].time;
}

int cController::GetKeyCount(int channel) const {
    return ValidChannel(channel) ? static_cast<int>(mChannels[channel].keys.size()) : 0;
}

bool cController::IsEmpty() const {
    for (const stControllerChannel& ch : mChannels)
        if (!ch.keys.empty()) return false;
    return true;
}

// Landing exactly on the duration, or exactly on 0 in reverse, is not finished yet.
bool cController::IsFinished() const { return mReverse ? mTime < 0.0f : mTime > mDuration; }

void cController::ClearChannel(int channel) {
    if (ValidChannel(channel)) mChannels[channel].Clear();
}

void cController::SetFirstPositionKey(float x, float y) {
    stControllerChannel& ch = mChannels[kPosition];
    if (ch.keys.empty()) {
        AddKey(kPosition, 0.0f, x, y);
        return;
    }
    // Only the key value changes; the spline point keeps its old value.
    ch.keys.front().value = TVec2(x, y);
}

void cController::SetLastPositionKey(float x, float y) {
    stControllerChannel& ch = mChannels[kPosition];
    if (ch.keys.empty()) return;
    ch.keys.back().value = TVec2(x, y);
    if (mSpline && !ch.spline.points.empty()) ch.spline.points.back() = TVec2(x, y);
}

void cController::MultiplyScaleKeys(float factor) {
    stControllerChannel& ch = mChannels[kScale];
    for (size_t i = 0; i < ch.keys.size(); ++i) {
        ch.keys[i].value *= factor;
        if (mSpline && i < ch.spline.points.size()) ch.spline.points[i] *= factor;
    }
}

void cController::ApplyAtCurrentTime() {
    Seek();
    if (mOwner) Apply();
}

TVec2 cController::GetPositionDelta() const {
    const stControllerChannel& ch = mChannels[kPosition];
    if (ch.keys.empty()) return TVec2();
    const int cur = std::clamp(ch.current, 0, static_cast<int>(ch.keys.size()) - 1);
    // The distance from the current key to the last key; (0, 0) without position keys.
    return ch.keys.back().value - ch.keys[cur].value;
}

// ---------------------------------------------------------------------------------------
// Flags

void cController::SetSpline(bool spline) {
    if (spline && !mSpline) {
        for (stControllerChannel& ch : mChannels) {
            if (ch.keys.empty()) continue;
            ch.spline.Clear();
            // Turning the spline on rebuilds the points from the keys in time order. Turning it
            // off keeps the points.
            for (const stControllerKey& k : ch.keys) ch.spline.AddPoint(k.value);
        }
    }
    mSpline = spline;
}

void cController::SetReverse(bool reverse) {
    if (reverse != mReverse) {
        for (stControllerChannel& ch : mChannels)
            if (ch.keys.size() > 1) ch.current = reverse ? static_cast<int>(ch.keys.size()) - 1 : 0;
    }
    mReverse = reverse;
}

// ---------------------------------------------------------------------------------------
// Time

void cController::SetTime(float t) {
    if (t > mDuration) {
        // All keys at time 0 leave nothing to wrap into (t / 0 would be NaN).
        mTime = mDuration > 0.0f ? t - std::trunc(t / mDuration) * mDuration : 0.0f;
    } else {
        mTime = t < 0.0f ? 0.0f : t;
    }
    if (mReverse) mTime = mDuration - mTime;
    Seek();
}

void cController::Seek() {
    for (stControllerChannel& ch : mChannels) {
        ch.current = 0;
        const int count = static_cast<int>(ch.keys.size());
        for (int i = 1; i < count; ++i) {
            // Forward, the index ends at the last key strictly before the time. In reverse it ends
            // at the first key at or after it. Keys 0, 1, 2 at time 1.5 give 1 forward and 2 in
            // reverse.
            if (ch.keys[i].time < mTime) {
                ch.current = i;
            } else {
                if (mReverse) ch.current = i;
                break;
            }
        }
    }
}

bool cController::Update(float dt) {
    // Paused or empty controllers do not advance; the result only tells whether the time is still
    // in range.
    if (mPaused || IsEmpty()) return mReverse ? mTime >= 0.0f : mTime <= mDuration;
    if (IsFinished()) return false;

    mTime += mReverse ? -dt * mSpeed : dt * mSpeed;
    bool running = true;
    if (IsFinished()) {
        if (!mLoop) {
            // A finished controller stops at the end and applies the final values once more before
            // returning false.
            mTime = mReverse ? 0.0f : mDuration;
            running = false;
        } else {
            if (!(mDuration > 0.0f)) {
                // Nothing to wrap into: stay at 0 and apply once per update.
                mTime = 0.0f;
            } else if (!mReverse) {
                // Duration 2 and time 2.5 wrap to 0.5.
                mTime = mTime - std::trunc(mTime / mDuration) * mDuration;
            } else if (mTime > -mDuration) {
                // Reverse with duration 2: time -0.3 wraps to 1.7.
                mTime = mDuration + mTime;
            } else {
                // A step longer than the whole loop would leave the time below 0 and end a
                // looping controller; wrap it as the forward direction does.
                mTime = mDuration + std::fmod(mTime, mDuration);
            }
            // The cached key indices are stale after a wrap.
            Seek();
        }
    }
    if (mOwner) Apply();
    // The time is pushed past the end so that IsFinished holds on every later call.
    if (!running) mTime = mReverse ? -1.0f : mTime + 1.0f;
    return running;
}

// ---------------------------------------------------------------------------------------
// Evaluation

TVec2 cController::Interpolate(const stControllerChannel& ch, const stControllerKey& a,
                               const stControllerKey& b) const {
    // Two keys at the same time: the later one wins (0 / 0 would give NaN).
    if (b.time == a.time) return b.value;
    const float f = (mTime - a.time) / (b.time - a.time);
    if (!mSpline || !(mDuration > 0.0f)) return a.value + (b.value - a.value) * f;
    // u equals the current time over the duration, so the spline is sampled over the whole
    // animation, not per segment.
    const float u = a.time / mDuration + f * (b.time / mDuration - a.time / mDuration);
    return ch.spline.Evaluate(u);
}

TVec2 cController::EvaluateForward(stControllerChannel& ch) const {
    const int count = static_cast<int>(ch.keys.size());
    int cur = std::clamp(ch.current, 0, count - 1);
    // The index only moves forward, so playing backward in time needs Seek first.
    for (int i = cur + 1; i < count && ch.keys[i].time < mTime; ++i) cur = i;
    ch.current = cur;
    const stControllerKey& a = ch.keys[cur];
    // Before the first key, or past the last, the key value is held.
    if (mTime < a.time || cur + 1 >= count) return a.value;
    return Interpolate(ch, a, ch.keys[cur + 1]);
}

TVec2 cController::EvaluateReverse(stControllerChannel& ch) const {
    const int count = static_cast<int>(ch.keys.size());
    int cur = std::clamp(ch.current, 0, count - 1);
    int i = cur - 1;
    for (; i >= 0 && ch.keys[i].time > mTime; --i) cur = i;
    ch.current = cur;
    const stControllerKey& a = ch.keys[cur];
    // Past the earliest key, or before the current key, the current key's value is held.
    if (a.time < mTime || i < 0) return a.value;
    return Interpolate(ch, a, ch.keys[i]);
}

TVec2 cController::EvaluateChannel(int channel) {
    if (!ValidChannel(channel) || mChannels[channel].keys.empty()) return TVec2();
    stControllerChannel& ch = mChannels[channel];
    return mReverse ? EvaluateReverse(ch) : EvaluateForward(ch);
}

void cController::Apply() {
    cTransformation& o = *mOwner;
    // An opacity key of 50 gives an opacity of 0.5, and a scale key of 100 gives a scale of 1.
    if (!mChannels[kOpacity].keys.empty()) o.SetOpacity(EvaluateChannel(kOpacity).x * 0.01f);
    if (!mChannels[kPivot].keys.empty()) o.SetPivot(EvaluateChannel(kPivot));
    if (!mChannels[kPosition].keys.empty()) o.SetPosition(EvaluateChannel(kPosition));
    if (!mChannels[kScale].keys.empty()) o.SetScale(EvaluateChannel(kScale) * 0.01f);
    if (!mChannels[kRotation].keys.empty()) o.SetRotation(EvaluateChannel(kRotation).x);
}

void cController::MakeRelative() {
    if (!mOwner) return;
    cTransformation& o = *mOwner;
    auto has = [this](int c) { return !mChannels[c].keys.empty(); };

    // The owner's values become the base below the animation...
    if (has(kPivot)) o.SetPivot(o.GetPivot() - EvaluateChannel(kPivot));
    if (has(kPosition)) o.SetPosition(o.GetPosition() - EvaluateChannel(kPosition));
    if (has(kScale)) o.SetScale((o.GetScale() * 100.0f - EvaluateChannel(kScale)) * 0.01f);
    if (has(kRotation)) o.SetRotation(o.GetRotation() - EvaluateChannel(kRotation).x);
    if (has(kOpacity)) o.SetOpacity((o.GetOpacity() * 100.0f - EvaluateChannel(kOpacity).x) * 0.01f);

    // ...and the keys offsets from it.
    const TVec2 base[kChannelCount] = {o.GetPivot(), o.GetPosition(), o.GetScale() * 100.0f,
                                       TVec2(o.GetRotation(), 0.0f), TVec2(o.GetOpacity() * 100.0f, 0.0f)};
    for (int c = 0; c < kChannelCount; ++c) {
        stControllerChannel& ch = mChannels[c];
        if (ch.keys.empty()) continue;
        for (stControllerKey& k : ch.keys) k.value += base[c];
        if (mSpline) {
            // Spline points are rebuilt so that they carry the shifted values.
            ch.spline.Clear();
            for (const stControllerKey& k : ch.keys) ch.spline.AddPoint(k.value);
        }
    }
}
