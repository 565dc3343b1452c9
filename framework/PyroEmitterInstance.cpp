// One running emitter: birth, movement and drawing of its particles.
#include "PyroEffect.h"

#include <algorithm>
#include <cmath>

namespace PyroParticles {

CEmitterInstance::CEmitterInstance(CFile* file, int index) : mFile(file), mDesc(file->GetDesc(index)) {
    // Prepare never lets the count pass maxParticles, so this reserve means Spawn's push_back does
    // not reallocate.
    mParticles.reserve(mDesc.maxParticles);
}

CEmitterInstance::~CEmitterInstance() { delete mBuffer; }

void CEmitterInstance::SetTransformMatrix(const float m[12]) {
    // The off-diagonal terms arrive negated (see the interface).
    mMatrix[0] = m[0];
    // The negations undo the signs of the interface layout, so mMatrix holds a, b, c, d, tx, ty in
    // the order Spawn reads them: a row (1, -0.5, 0, 10) gives mMatrix[0] = 1, mMatrix[1] = 0.5,
    // and its tx (m[3] = 10) lands in mMatrix[4].
    mMatrix[1] = -m[1];
    mMatrix[2] = -m[4];
    mMatrix[3] = m[5];
    mMatrix[4] = m[3];
    mMatrix[5] = m[7];
}

void CEmitterInstance::SetColor(float r, float g, float b, float a) {
    mColor[0] = r;
    mColor[1] = g;
    mColor[2] = b;
    mColor[3] = a;
}

void CEmitterInstance::SetAirVector(float x, float y, float) {
    // A non-finite wind component becomes zero, so NaN cannot enter every particle's velocity
    // through Move.
    mAirX = std::isfinite(x) ? x : 0.0f;
    mAirY = std::isfinite(y) ? y : 0.0f;
}

void CEmitterInstance::SetEmitCallback(EmitCallback callback, void* context) {
    mCallback = callback;
    mContext = context;
}

void CEmitterInstance::Restart() {
    mParticles.clear();
    mEmitTime = 0.0f;
    mEmitDebt = 0.0f;
    // Clearing this lets the next Prepare with emit set fire the burst again.
    mBurstDone = false;
    mStopped = false;
}

void CEmitterInstance::Stop() {
    mParticles.clear();
    mEmitDebt = 0.0f;
    // Emission time and the burst flag are kept; only Restart clears mStopped.
    mStopped = true;
}

void CEmitterInstance::Move(float, float dt) {
    // Negative, NaN or infinite steps are ignored; the negated comparison is what catches NaN.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) return;
    const float ax = mDesc.forceX + mAirX * mDesc.air;
    const float ay = mDesc.forceY + mAirY * mDesc.air;
    // Drag damping for this step, floored at zero so a large step stops particles instead of
    // reversing them: drag 2 and dt 0.1 give 0.8, but dt 0.6 gives 0.
    const float keep = std::max(0.0f, 1.0f - mDesc.drag * dt);
    size_t out = 0;
    // Compacting in place keeps the birth order, which is the drawing order.
    for (size_t i = 0; i < mParticles.size(); ++i) {
        stParticle p = mParticles[i];
        p.age += dt;
        // A particle with life 0 never dies of age; only Restart or Stop removes it.
        if (p.life > 0.0f && p.age >= p.life) continue;
        // Velocity is updated before position, so this step's acceleration already moves the
        // particle.
        p.vx = (p.vx + ax * dt) * keep;
        p.vy = (p.vy + ay * dt) * keep;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.rotation += p.spin * dt;
        mParticles[out++] = p;
    }
    mParticles.resize(out);
}

void CEmitterInstance::Prepare(float, float dt, float x, float y, float, bool emit) {
    if (!(dt >= 0.0f) || !std::isfinite(dt)) return;
    unsigned count = 0;
    if (emit && !mStopped) {
        // The burst comes once per Restart, on the first Prepare with emit set.
        if (!mBurstDone) {
            count += mDesc.burst;
            mBurstDone = true;
        }
        if (mDesc.rate > 0.0f && (mDesc.duration <= 0.0f || mEmitTime < mDesc.duration)) {
            // Emission is clipped to the remaining duration: duration 1, mEmitTime 0.9 and dt 0.25
            // give a span of 0.1.
            const float span = mDesc.duration > 0.0f ? std::min(dt, mDesc.duration - mEmitTime) : dt;
            // Never owe more than a full emitter: a long step must not overflow the count.
            mEmitDebt = std::min(mEmitDebt + mDesc.rate * span, float(mDesc.maxParticles));
            // The whole part is emitted now and the fraction carried: rate 30 with dt 1/60 adds
            // 0.5 per step, giving one particle every second step.
            const unsigned due = unsigned(mEmitDebt);
            mEmitDebt -= float(due);
            count += due;
        }
    }
    // Emission time advances even when emit is false or the instance is stopped.
    mEmitTime += dt;
    // The min keeps the unsigned subtraction from wrapping. With max 100 and 98 alive, a count of
    // 5 spawns 2; the rest are lost, since the debt was already paid.
    const size_t room = mDesc.maxParticles - std::min<size_t>(mParticles.size(), mDesc.maxParticles);
    for (size_t i = 0; i < std::min<size_t>(count, room); ++i) Spawn(x, y);
}

void CEmitterInstance::Spawn(float x, float y) {
    CLibrary* lib = mFile->GetLibrary();
    float lx = mDesc.x, ly = mDesc.y;
    if (mDesc.shape == stEmitterDesc::kCircle) {
        const float a = lib->Random(0.0f, 6.2831853f);
        // The square root spreads points evenly over the disc's area instead of crowding the
        // centre.
        const float r = mDesc.radius * std::sqrt(lib->Random(0.0f, 1.0f));
        lx += r * std::cos(a);
        ly += r * std::sin(a);
    } else if (mDesc.shape == stEmitterDesc::kRect) {
        lx += lib->Random(-0.5f, 0.5f) * mDesc.width;
        ly += lib->Random(-0.5f, 0.5f) * mDesc.height;
    }
    const float* m = mMatrix;
    const float angle = mDesc.angle + lib->Random(-0.5f, 0.5f) * mDesc.spread;
    const float dx = std::cos(angle), dy = std::sin(angle);

    CParticle birth;
    // The local point goes through the full transform, then is moved by the (x, y) given to
    // Prepare.
    birth.x = m[0] * lx + m[2] * ly + m[4] + x;
    birth.y = m[1] * lx + m[3] * ly + m[5] + y;
    // Directions use only the linear part, without translation.
    birth.dirX = m[0] * dx + m[2] * dy;
    birth.dirY = m[1] * dx + m[3] * dy;
    if (mCallback) mCallback(&birth, mContext);
    float len = std::sqrt(birth.dirX * birth.dirX + birth.dirY * birth.dirY);
    // A zero or non-finite direction left by the callback falls back to the untransformed one.
    if (!(len > 0.0f) || !std::isfinite(len)) {
        birth.dirX = dx;
        birth.dirY = dy;
        len = 1.0f;
    }
    const float det = std::fabs(m[0] * m[3] - m[1] * m[2]);
    // The square root of the determinant's size is the transform's length scale (uniform scale 2
    // gives det 4, scale 2), applied to both speed and drawn size.
    const float scale = std::isfinite(det) ? std::sqrt(det) : 1.0f;
    const float speed = lib->Random(mDesc.speedMin, mDesc.speedMax) * scale;

    stParticle p;
    p.x = birth.x;
    p.y = birth.y;
    p.vx = birth.dirX / len * speed;
    p.vy = birth.dirY / len * speed;
    p.age = 0.0f;
    p.life = mDesc.lifeMax > 0.0f ? lib->Random(mDesc.lifeMin, mDesc.lifeMax) : 0.0f;
    p.rotation = lib->Random(mDesc.rotationMin, mDesc.rotationMax);
    p.spin = lib->Random(mDesc.spinMin, mDesc.spinMax);
    p.scale = scale;
    mParticles.push_back(p);
}

void CEmitterInstance::Render() {
    PyroGraphics::IDevice* device = mFile->GetLibrary()->GetDevice();
    if (mParticles.empty() || !device) return;
    if (!mBuffer) {
        // The buffer is created on first draw, sized to both limits; more particles than it holds
        // are drawn in several batches by the loop below.
        const unsigned quads = std::min(mDesc.maxParticles, mFile->GetLibrary()->GetMaxQuads());
        if (device->CreateVertexBuffer(&mBuffer, quads * 4, sizeof(PyroGraphics::CVertex), 0) < 0 || !mBuffer) {
            // A failed creation leaves no buffer, so the next Render tries again.
            mBuffer = nullptr;
            return;
        }
        mBufferQuads = quads;
    }
    device->SetBlend(0, mDesc.blend);
    device->SetTexture(mFile->GetTexture(mDesc.texture));

    // When every rotation and spin range is zero, the per-particle cos and sin are skipped.
    const bool turning = mDesc.rotationMin != 0.0f || mDesc.rotationMax != 0.0f || mDesc.spinMin != 0.0f ||
                         mDesc.spinMax != 0.0f;
    size_t next = 0;
    while (next < mParticles.size()) {
        const unsigned count = unsigned(std::min<size_t>(mBufferQuads, mParticles.size() - next));
        mBuffer->Lock();
        auto* v = static_cast<PyroGraphics::CVertex*>(mBuffer->GetData());
        for (unsigned q = 0; q < count; ++q, v += 4) {
            const stParticle& p = mParticles[next + q];
            // Normalised age for the size and colour curves; particles with no life stay at 0.
            const float t = p.life > 0.0f ? p.age / p.life : 0.0f;
            float size = 0.0f, c[4];
            mDesc.size.Eval(t, &size, 1);
            mDesc.color.Eval(t, c, 4);
            const float h = 0.5f * size * p.scale;
            // Half-diagonals of the turned square: (ux, uy) to the right, (-uy, ux) down.
            float ux = h, uy = 0.0f;
            if (turning) {
                ux = h * std::cos(p.rotation);
                uy = h * std::sin(p.rotation);
            }
            auto byte = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
            // The particle colour is tinted by SetColor, then rounded to bytes (0.5 becomes 128)
            // in the vertex's ARGB order.
            const uint32_t color = byte(c[3] * mColor[3]) << 24 | byte(c[0] * mColor[0]) << 16 |
                                   byte(c[1] * mColor[1]) << 8 | byte(c[2] * mColor[2]);
            // With no turn (ux = h, uy = 0) the corners are (-h, -h), (h, -h), (h, h), (-h, h),
            // matching the kU and kV order.
            const float cx[4] = {-ux + uy, ux + uy, ux - uy, -ux - uy};
            const float cy[4] = {-uy - ux, uy - ux, uy + ux, -uy + ux};
            static const float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
            static const float kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            for (int k = 0; k < 4; ++k) v[k] = {p.x + cx[k], p.y + cy[k], 0.0f, color, kU[k], kV[k]};
        }
        mBuffer->Unlock();
        // Each batch is drawn from the buffer's start; the next pass overwrites it.
        device->DrawQuads(mBuffer, 0, count, 0);
        next += count;
    }
    device->SetTexture(nullptr);
}

} // namespace PyroParticles
