#pragma once
#include "framework/TMat3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GX50 {
class TTexture;
}
class TiXmlElement;
struct stXmlDoc;

// One sparkle of the effect. Coordinates are mask-texture pixels.
struct stGlint {
    float time = 0.0f;  // starts negative: a random delay
    float life = 0.0f;
    float fromX = 0.0f, fromY = 0.0f;
    float toX = 0.0f, toY = 0.0f;
    float x = 0.0f, y = 0.0f;
    float scale = 1.0f;
    float angle = 0.0f;         // degrees
    float angularSpeed = 0.0f;  // degrees per second
};

// The one-shot sparkle effect of a graphic ("appear_mask"): a cloud of small sprites flies from
// a ring around a mask image into the mask's opaque pixels (or, with "appear" false, out of them
// onto the ring), drawn through the graphic's world matrix. The graphic owns it, runs it once
// and deletes it when it has finished.
class cGlintEffect {
public:
    cGlintEffect();
    ~cGlintEffect();
    cGlintEffect(const cGlintEffect&) = delete;
    cGlintEffect& operator=(const cGlintEffect&) = delete;

    // Reads an "appear_mask" element and takes its images from the texture cache. False (one log
    // line) when the mask image is missing: without targets there is no effect.
    bool Load(stXmlDoc* doc, TiXmlElement* element);
    // (Re)creates the sparkles and clears finished. Without a mask nothing is created and the
    // effect counts as finished.
    void Start();
    void Update(float dt);
    void Draw();

    void SetMatrix(const GX50::TMat3& matrix) { mMatrix = matrix; }
    bool IsFinished() const { return mFinished; }
    float GetTime() const { return mTime; }
    const std::vector<stGlint>& GetSparkles() const { return mSparkles; }

    // Reseeds the effect code's two random generators (for deterministic runs).
    static void SeedRandom(uint64_t seed);
    // Tries at finding an opaque mask pixel before the first point drawn is kept.
    static constexpr int kMaxMaskTries = 64;
    // The shortest sparkle life, in seconds.
    static constexpr float kMinLife = 0.05f;

    std::shared_ptr<GX50::TTexture> mMask;
    std::shared_ptr<GX50::TTexture> mGlint;
    bool mAppear = true;
    float mDuration = 3.0f;
    float mRadius = 800.0f;
    float mScale = 1.0f;
    int mGlintsNumber = 1000;

private:
    bool mFinished = false;
    float mTime = 0.0f;
    GX50::TMat3 mMatrix;
    std::vector<stGlint> mSparkles;
};
