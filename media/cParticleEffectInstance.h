#pragma once
#include "framework/PyroParticles.h"
#include "framework/TMat3.h"

#include <string>
#include <vector>

// One running copy of a particle effect: one library emitter instance per emitter of the file,
// in the file's order, owned here. Made by cParticlesManager::CreateEffectInstance; it turns
// inactive one second after its last particle died (or when killed) and Restart brings it back.
class cParticleEffectInstance {
public:
    // Takes ownership of the emitter instances.
    cParticleEffectInstance(std::string name, std::vector<PyroParticles::IPyroEmitterInstance*> emitters);
    ~cParticleEffectInstance();
    cParticleEffectInstance(const cParticleEffectInstance&) = delete;
    cParticleEffectInstance& operator=(const cParticleEffectInstance&) = delete;

    // Moves the particles by dt and, with emit, lets the emitters emit at their place moved by
    // (x, y). Nothing while inactive.
    void Update(float dt, float x, float y, bool emit);
    // Draws the particles (when active), then sets the renderer back to normal blending.
    void Render();
    // Kills an active instance first, then starts every emitter again from time 0.
    void Restart();
    // Runs the particles out without emission, then turns inactive. Particles that never die
    // are dropped after a bounded number of steps.
    void Kill();
    // Places the effect by a world matrix: it follows the matrix's position, rotation and scale.
    void SetTransform(const GX50::TMat3& m);
    void SetColor(float r, float g, float b, float a);
    void SetAirVector(float x, float y, float z);

    bool IsActive() const { return mActive; }
    float GetTime() const { return mTime; }
    float GetIdleTime() const { return mIdleTime; }
    int GetLiveCount() const { return mLive; }
    const std::vector<PyroParticles::IPyroEmitterInstance*>& GetEmitters() const { return mEmitters; }
    const std::string& GetName() const { return mName; }

    // Kill's bound: steps of one second while particles live.
    static constexpr int kMaxKillSteps = 120;
    // The instance turns inactive after this long without a live particle.
    static constexpr float kIdleLimit = 1.0f;

private:
    std::string mName;
    float mTime = 0.0f;
    float mIdleTime = 0.0f;
    bool mActive = true;
    int mLive = 0;
    std::vector<PyroParticles::IPyroEmitterInstance*> mEmitters;
};
