/*
 * Runs one copy of a particle effect by driving its owned emitter instances together. Update moves
 * and emits them and counts live particles, Render draws them, and an idle counter turns the copy
 * inactive once no particle has lived for longer than kIdleLimit. Kill runs the particles out in
 * one-second steps without emission, and Restart kills a running copy before starting every
 * emitter again from time zero.
 */
#include "media/cParticleEffectInstance.h"

#include "framework/TRenderer.h"
#include "framework/kvWriteDbg.h"

cParticleEffectInstance::cParticleEffectInstance(std::string name,
                                                 std::vector<PyroParticles::IPyroEmitterInstance*> emitters)
    : mName(std::move(name)), mEmitters(std::move(emitters)) {}

cParticleEffectInstance::~cParticleEffectInstance() {
    for (PyroParticles::IPyroEmitterInstance* e : mEmitters) delete e;
}

void cParticleEffectInstance::Update(float dt, float x, float y, bool emit) {
    if (!mActive) return;
    // mLive is recounted each step as the sum over all emitters. With dt 0.25 and no particles,
    // the idle time reaches 1.0 after four steps and 1.25 after five, so the fifth step turns the
    // copy inactive.
    mLive = 0;
    for (PyroParticles::IPyroEmitterInstance* e : mEmitters) {
        e->Move(mTime, dt);
        e->Prepare(mTime, dt, x, y, 0.0f, emit);
        mLive += e->GetNumParticles();
    }
    mTime += dt;
    if (mLive == 0) {
        mIdleTime += dt;
        if (mIdleTime > kIdleLimit) mActive = false;
    } else {
        mIdleTime = 0.0f;
    }
}

void cParticleEffectInstance::Render() {
    if (!mActive) return;
    for (PyroParticles::IPyroEmitterInstance* e : mEmitters) e->Render();
    // Emitter drawing can change the blend mode through the device's SetBlend, so mode 0 is set
    // back afterwards.
    if (GX50::TRenderer* renderer = GX50::TRenderer::GetInstance()) renderer->GetEffect()->SetBlendMode(0);
}

void cParticleEffectInstance::Restart() {
    if (mActive) Kill();
    mActive = true;
    mTime = 0.0f;
    mIdleTime = 0.0f;
    for (PyroParticles::IPyroEmitterInstance* e : mEmitters) e->Restart();
}

void cParticleEffectInstance::Kill() {
    // Particles that never die would keep this loop going for ever: after the bound the
    // emitters are emptied.
    for (int step = 0; mLive > 0 && step < kMaxKillSteps; ++step) Update(1.0f, 0.0f, 0.0f, false);
    if (mLive > 0) {
        kvWriteDbg("%s: particles still alive after %d s of running out; dropped", mName.c_str(), kMaxKillSteps);
        for (PyroParticles::IPyroEmitterInstance* e : mEmitters) e->Stop();
        mLive = 0;
    }
    mActive = false;
}

void cParticleEffectInstance::SetTransform(const GX50::TMat3& m) {
    const float* v = &m.m[0][0];
    // The matrix's entries go into the library's twelve-float layout, with v[1] and v[3] negated
    // and the last four values fixed at 0, 0, 1, 0.
    const float rows[12] = {v[0], -v[1], 0.0f, v[6], -v[3], v[4], 0.0f, v[7], 0.0f, 0.0f, 1.0f, 0.0f};
    for (PyroParticles::IPyroEmitterInstance* e : mEmitters) e->SetTransformMatrix(rows);
}

void cParticleEffectInstance::SetColor(float r, float g, float b, float a) {
    for (PyroParticles::IPyroEmitterInstance* e : mEmitters) e->SetColor(r, g, b, a);
}

void cParticleEffectInstance::SetAirVector(float x, float y, float z) {
    for (PyroParticles::IPyroEmitterInstance* e : mEmitters) e->SetAirVector(x, y, z);
}
