/*
 * Runs the one-shot sparkle effect. Load reads the settings and takes the mask and glint textures.
 * Start chooses, for each sparkle, a point on a ring around the mask centre and an opaque mask
 * pixel. The appear flag decides which is the start and which the end. Start also gives each
 * sparkle a random delay, life, scale and spin. Update moves the sparkles and ends the effect once
 * every life is over. Draw renders each sparkle that has started, additively, through the set
 * matrix. Two file-level generators, reseedable through SeedRandom, serve every instance.
 */
#include "scene/cGlintEffect.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TEffect.h"
#include "framework/TRandom.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "framework/stDrawParams.h"
#include "game/cGameController.h"

#include <algorithm>
#include <cmath>

using GX50::TMat3;
using GX50::TTexture;

namespace {

// The effect code's generators: one for the positions, one for each sparkle's own values.
GX50::TRandom& PositionRandom() {
    // A function-local static: it is created on first use and shared by all effects.
    static GX50::TRandom random;
    return random;
}
GX50::TRandom& SparkleRandom() {
    static GX50::TRandom random;
    return random;
}

std::shared_ptr<TTexture> GetImage(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string path = name;
    ResolveResourcePath(gApplication ? gApplication->mGameController : nullptr, path);
    std::shared_ptr<TTexture> texture = TTexture::Get(path);
    // A texture whose load was refused counts as missing, just like an empty name.
    if (texture && texture->GetLoadState() == GX50::TAsset::kRefused) return nullptr;
    return texture;
}

} // namespace

cGlintEffect::cGlintEffect() = default;
cGlintEffect::~cGlintEffect() = default;

void cGlintEffect::SeedRandom(uint64_t seed) {
    PositionRandom().Seed(seed);
    // The two seeds differ by one, so a single value sets both generators.
    SparkleRandom().Seed(seed + 1);
}

bool cGlintEffect::Load(stXmlDoc* doc, TiXmlElement* element) {
    if (!element) return false;
    std::string mask, glint;
    XmlAttrString(element, "mask", &mask);
    XmlAttrString(element, "glint", &glint);
    XmlAttrBool(element, "appear", &mAppear);
    XmlAttrFloat(element, "duration", &mDuration);
    XmlAttrFloat(element, "radius", &mRadius);
    XmlAttrFloat(element, "scale", &mScale);
    XmlAttrInt(element, "glints_number", &mGlintsNumber);
    // A negative count becomes 0, and Start then creates no sparkles.
    mGlintsNumber = std::max(0, mGlintsNumber);
    mMask = GetImage(mask);
    mGlint = GetImage(glint);
    if (!mMask) {
        // The file name prefixes the message only when the document has one.
        const std::string file = doc && !doc->fileName.empty() ? doc->fileName + ": " : std::string();
        kvWriteDbgLine(file + "\"appear_mask\": mask image \"" + mask + "\" missing; no sparkle effect");
        return false;
    }
    return true;
}

void cGlintEffect::Start() {
    mFinished = false;
    mSparkles.clear();
    if (!mMask) {
        mFinished = true;
        return;
    }
    mSparkles.reserve(size_t(mGlintsNumber));
    GX50::TRandom& random = PositionRandom();
    GX50::TRandom& own = SparkleRandom();
    const int maskW = int(mMask->GetWidth()), maskH = int(mMask->GetHeight());

    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    // If the lock fails, the first random pixel is used without any opacity test.
    const bool locked = mMask->Lock(TTexture::kLockRead, &pixels, &pitch);
    for (int i = 0; i < mGlintsNumber; ++i) {
        const float a = random.RandFloat() * 6.2835f;
        // The ring radius lies between half of mRadius and all of it, around the mask centre. For
        // example, radius 800, a 256-wide mask, cos a = 1 and a factor of 0.5 give 400 + 128 =
        // 528. The x and y draws each take their own factor.
        const float ringX = std::cos(a) * mRadius * (0.5f + random.RandFloat() * 0.5f) + float(maskW) * 0.5f;
        const float ringY = std::sin(a) * mRadius * (0.5f + random.RandFloat() * 0.5f) + float(maskH) * 0.5f;

        int mx = random.RandRange(0, maskW - 1);
        int my = random.RandRange(0, maskH - 1);
        if (locked) {
            // A mask without an opaque pixel would keep the search going forever: after a bounded
            // number of tries the first point stays.
            const int firstX = mx, firstY = my;
            // The alpha is the top byte of each 32-bit pixel. Rows are indexed with pitch counted
            // in pixels.
            bool found = (pixels[size_t(my) * pitch + size_t(mx)] >> 24) > 0;
            for (int tries = 1; !found && tries < kMaxMaskTries; ++tries) {
                mx = random.RandRange(0, maskW - 1);
                my = random.RandRange(0, maskH - 1);
                found = (pixels[size_t(my) * pitch + size_t(mx)] >> 24) > 0;
            }
            if (!found) {
                mx = firstX;
                my = firstY;
            }
        }

        stGlint g;
        if (mAppear) {
            g.fromX = ringX, g.fromY = ringY, g.toX = float(mx), g.toY = float(my);
        } else {
            g.fromX = float(mx), g.fromY = float(my), g.toX = ringX, g.toY = ringY;
        }
        // The delay stays below the duration and the life above a small minimum: a life of 0 or
        // less would divide by zero and never end.
        const float r = std::min(own.RandFloat(), std::max(0.0f, mDuration - kMinLife));
        g.time = -r;
        g.life = std::max(mDuration - r, kMinLife);
        // A RandFloat value in 0..1 gives a scale of 0.25 to 1.05 times mScale.
        g.scale = (own.RandFloat() * 0.8f + 0.25f) * mScale;
        g.angle = 0.0f;
        // The spin runs from 400 to 700 degrees per second.
        g.angularSpeed = own.RandFloat() * 300.0f + 400.0f;
        g.x = g.fromX;
        g.y = g.toY;
        mSparkles.push_back(g);
    }
    if (locked) mMask->Unlock();
}

void cGlintEffect::Update(float dt) {
    bool running = false;
    for (stGlint& g : mSparkles) {
        g.time += dt;
        if (g.time >= 0.0f) {
            // The movement finishes at 70% of the life: with life 2 the sparkle arrives after 1.4
            // s and then stays put while it spins and fades.
            const float f = std::min(g.time / (0.7f * g.life), 1.0f);
            g.x = g.fromX + (g.toX - g.fromX) * f;
            g.y = g.fromY + (g.toY - g.fromY) * f;
            g.angle += dt * g.angularSpeed;
        }
        // A sparkle that is still delayed has negative time and so keeps the effect running.
        if (g.time / g.life <= 1.0f) running = true;
    }
    mFinished = !running;
    // The clock stops once the effect has finished, and the sparkles are discarded.
    if (!mFinished)
        mTime += dt;
    else
        mSparkles.clear();
}

void cGlintEffect::Draw() {
    if (!mGlint) return;
    const float pivotX = float(mGlint->GetWidth()) * 0.5f, pivotY = float(mGlint->GetHeight()) * 0.5f;
    stDrawParams params;
    params.mFlags = stDrawParams::kDefaultFlags;
    params.mBlendMode = GX50::TEffect::kBlendAdditive;
    for (const stGlint& g : mSparkles) {
        // A sparkle still in its delay is not drawn.
        if (g.time < 0.0f) continue;
        const float f = std::min(g.time / g.life, 1.0f);
        float alpha = 1.0f;
        // Alpha rises over the first 15% of the life and falls over the last 30%; for example f =
        // 0.85 gives 0.5.
        if (f < 0.15f)
            alpha = f / 0.15f;
        else if (f > 0.7f)
            alpha = 1.0f - (f - 0.7f) / 0.3f;
        // Pivot to the origin, scale, rotate, move into place, then the graphic's matrix.
        TMat3 m = TMat3::Translation(-pivotX, -pivotY) * TMat3::Scale(g.scale, g.scale) *
                  TMat3::GetRotation(g.angle * 3.1415927f / 180.0f) * TMat3::Translation(g.x, g.y);
        // The sprite's own transform comes first and the graphic's matrix last, so positions in
        // mask pixels follow the graphic.
        params.mMatrix = m * mMatrix;
        params.mAlpha = alpha;
        mGlint->DrawSprite(params);
    }
}
