#pragma once
#include "framework/PyroParticles.h"
#include "scene/cGraphicsKindPart.h"
#include "scene/cObjectHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cParticleEffectInstance;
class cTransformation;
namespace GX50 {
class TTexture;
}

// The particles mask of a particle graphic: the names from its "particles_mask" element and
// what they were bound to. The mask graphic is held as its object's handle plus the key that
// finds it there (a name, or "#n"), so that a deleted object or graphic is simply unbound.
struct stParticlesMask {
    std::string mask_object;
    std::string mask_graphics;
    std::string target;
    bool move_into = false;

    cObjectHandle maskObject;
    std::string maskGraphicKey;
    cObjectHandle targetObject;
    bool bound = false;
    bool loggedEmpty = false;        // an empty rectangle is reported once
    bool loggedEmptyTarget = false;  // and so is a target with an empty bounding rectangle
    // A mask graphic its user holds a reference of (an animator's), used instead of the
    // object's; with placement, mask points are placed by that transformation's matrix (where
    // the user draws the graphic) rather than the graphic's own.
    cGraphics* heldGraphic = nullptr;
    cTransformation* placement = nullptr;

    // The opaque texels of the mask's rectangle (y x texture width + x), for a mask too sparse
    // for random tries: listed when first needed, again when the texture or rectangle changes.
    std::vector<uint32_t> opaqueTexels;
    std::weak_ptr<GX50::TTexture> opaqueTexture;
    int opaqueRect[4] = {0, 0, 0, 0};
    bool opaqueListed = false;

    // The bound mask graphic, or null when it (or its object) is gone.
    cGraphics* FindMaskGraphic() const;
};

// Emission hooks of a bound mask (context: the stParticlesMask). Emit places a new particle on
// a random opaque pixel of the mask graphic and, with a target object, aims it at a random
// point of the target's bounding rectangle; Attract aims it at such a pixel. A pixel is tried at
// random a bounded number of times, then drawn from the list of opaque pixels; a mask without
// any gives the last pixel tried.
void ParticleMaskEmitCallback(PyroParticles::CParticle* particle, void* context);
void ParticleMaskAttractCallback(PyroParticles::CParticle* particle, void* context);

// The particle-system kind of graphics: a running effect instance of the file named by
// "source" (through the application's particles manager), pre-warmed to its start time, moved
// with the graphic, optionally born on the opaque pixels of another graphic. Raises
// "OnParticlesEnd" when the effect dies out.
class cParticleKindPart : public cGraphicsKindPart {
public:
    cParticleKindPart();
    ~cParticleKindPart() override;

    std::unique_ptr<cGraphicsKindPart> Clone(cGraphics& target) const override;
    void LoadSource(cGraphics& g, stXmlDoc* doc, TiXmlElement* element, std::string& source) override;
    void LoadResources(cGraphics& g) override;
    void UnloadResources(cGraphics& g) override;
    void Update(cGraphics& g, float dt) override;
    void DrawExtra(cGraphics& g, float drawAlpha) override;
    void DrawAtMatrix(cGraphics& g, const GX50::TMat3& matrix) override;
    void Save(cGraphics& g, cSaveDocument* doc) override;
    void Load(cGraphics& g, cSaveDocument* doc) override;
    void DropMedia(cGraphics& g) override;
    void Play(cGraphics& g, bool reverse) override;
    void Stop(cGraphics& g) override;
    void Restart(cGraphics& g) override;
    bool IsPlaying(const cGraphics& g) const override;
    void OnShow(cGraphics& g, float fadeTime) override;
    void OnEnable(cGraphics& g) override;

    // Binds the mask when it is not bound (or its graphic went away); retried every update.
    void BindMask(cGraphics& g);

    cParticleEffectInstance* GetInstance() const { return mInstance.get(); }
    const stParticlesMask& GetMask() const { return mMask; }
    float GetTime() const { return mTime; }
    bool GetPlay() const { return mPlay; }
    // An ability's particle graphic is marked when the player first takes it from the panel.
    bool IsTaken() const { return mTaken; }
    void SetTaken() { mTaken = true; }

    // Pre-warming covers at most this many seconds, in steps of kPrewarmStep.
    static constexpr float kMaxPrewarm = 12.0f;
    static constexpr float kPrewarmStep = 0.25f;

private:
    void Unbind();
    // Places the effect by the graphic's world matrix and steps it by dt.
    void Step(cGraphics& g, float dt, bool emit);

    std::unique_ptr<cParticleEffectInstance> mInstance;
    float mTime = 0.0f;
    bool mPlay = true;
    bool mTaken = false;
    stParticlesMask mMask;
};
