/*
 * Implements the particle-system kind of graphic. It owns one effect instance, drives it from the
 * graphic's matrix each frame, draws it, and keeps the play flag and time across unload, reload
 * and saves. An optional particles_mask element names a mask object and graphic. BindMask resolves
 * them into handles and installs a callback on every emitter, so each new particle is placed on a
 * random opaque texel of the mask graphic and aimed at a random point of a target object's box.
 * With move_into and no target, a new particle is instead turned from where it was born toward a
 * mask point. Binding is retried on each update and dropped when the mask graphic disappears.
 */
#include "scene/cParticleKindPart.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/TColor32.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "game/stLocationRecord.h"
#include "media/cParticleEffectInstance.h"
#include "media/cParticlesManager.h"
#include "scene/cGraphics.h"
#include "scene/cGraphicsKindRegistry.h"
#include "scene/cGraphicsOwner.h"
#include "scene/cObject.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using GX50::TMat3;
using GX50::TRect;
using GX50::TVec2;

namespace {

// The number of random tries before falling back to the full list of opaque texels.
constexpr int kMaskTries = 64;

cParticlesManager* Manager() { return gApplication ? gApplication->mParticlesManager : nullptr; }

// Falls back to a function-local generator when there is no application.
uint32_t Rand32() {
    static GX50::TRandom fallback;
    return gApplication ? gApplication->mRandom.Rand32() : fallback.Rand32();
}

// An object of that name, looked up as scripts look names up from the current location's root.
cObject* FindByName(cGraphics& g, const std::string& name) {
    cGameController* controller = GetGameController();
    cObject* root = controller && controller->mCurrentLocation ? controller->mCurrentLocation->root.get() : nullptr;
    // Without a current location, the lookup starts from the graphic's owner if that owner is an
    // object.
    if (!root) root = dynamic_cast<cObject*>(g.GetOwner());
    return root ? root->ResolveActionTarget(name.c_str()) : nullptr;
}

// The opaque texels of rect (clipped to the texture), listed again only when the texture or
// the rectangle is another than last time.
const std::vector<uint32_t>& OpaqueTexels(stParticlesMask& mask, const std::shared_ptr<GX50::TTexture>& texture,
                                          const TRect& rect, const uint32_t* pixels, unsigned pitch) {
    // The four edges of the rectangle, together with the texture, form the cache key.
    const int key[4] = {rect.left, rect.top, rect.right, rect.bottom};
    const bool same = mask.opaqueListed && mask.opaqueTexture.lock() == texture &&
                      std::equal(std::begin(key), std::end(key), std::begin(mask.opaqueRect));
    if (same) return mask.opaqueTexels;
    mask.opaqueListed = true;
    // Held weakly, as lock() above shows, so a freed texture never matches a new one and the list
    // is rebuilt.
    mask.opaqueTexture = texture;
    std::copy(std::begin(key), std::end(key), std::begin(mask.opaqueRect));
    mask.opaqueTexels.clear();
    const unsigned width = texture->GetWidth();
    // Clipped to the texture. For example, the rectangle (-5,10)-(50,40) on a 32x32 texture walks
    // x from 0 to 31 and y from 10 to 31.
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = int(std::min<long long>(rect.right, width));
    const int bottom = int(std::min<long long>(rect.bottom, texture->GetHeight()));
    for (int y = top; y < bottom; ++y) {
        const uint32_t* row = pixels + size_t(y) * pitch;
        for (int x = left; x < right; ++x)
            if (GX50::TColor32(row[x]).Alpha() != 0) mask.opaqueTexels.push_back(uint32_t(y) * width + uint32_t(x));
    }
    return mask.opaqueTexels;
}

// A random texel of the mask graphic's rectangle with non-zero alpha, in scene coordinates.
// False when the mask is not usable; a rectangle without an opaque texel gives its last pick.
bool PickMaskPoint(stParticlesMask& mask, TVec2& out) {
    cGraphics* mg = mask.FindMaskGraphic();
    if (!mg || !mg->IsLoaded() || !mg->GetTexture()) return false;
    const TRect rect = mg->GetRect();
    // loggedEmpty limits the warning to once per mask.
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        if (!mask.loggedEmpty)
            kvWriteDbg("particles mask \"%s\": graphic \"%s\" has an empty rectangle; particles are born unmasked",
                       mask.mask_object.c_str(), mask.maskGraphicKey.c_str());
        mask.loggedEmpty = true;
        return false;
    }
    const std::shared_ptr<GX50::TTexture>& shared = mg->GetTexture();
    GX50::TTexture& texture = *shared;
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    // Pixels are read only while the texture is locked; the single path below unlocks before
    // returning.
    if (!texture.Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return false;
    int x = rect.left, y = rect.top;
    bool found = false;
    // Bounded: a rectangle with no opaque texel would otherwise never let go.
    for (int i = 0; i < kMaskTries && !found; ++i) {
        // A pick outside the texture counts as a miss; rows are read with a stride of pitch
        // pixels.
        x = rect.left + int(Rand32() % uint32_t(rect.Width()));
        y = rect.top + int(Rand32() % uint32_t(rect.Height()));
        const bool inside = x >= 0 && y >= 0 && unsigned(x) < texture.GetWidth() && unsigned(y) < texture.GetHeight();
        found = inside && GX50::TColor32(pixels[size_t(y) * pitch + unsigned(x)]).Alpha() != 0;
    }
    // A sparse mask: every try missed, so one of its opaque texels is drawn directly.
    if (!found) {
        const std::vector<uint32_t>& opaque = OpaqueTexels(mask, shared, rect, pixels, pitch);
        if (!opaque.empty()) {
            const uint32_t at = opaque[Rand32() % uint32_t(opaque.size())];
            x = int(at % texture.GetWidth());
            y = int(at / texture.GetWidth());
        }
    }
    texture.Unlock();
    const TMat3& placed = mask.placement ? mask.placement->GetMatrix() : mg->GetMatrix();
    // The texel is taken relative to the rectangle's corner and mapped by the placement's matrix,
    // or by the mask graphic's own. For example, with a left of 10 and a top of 20, the texel
    // (14,25) becomes (4,5) before the matrix.
    out = placed.Transform(TVec2(float(x - rect.left), float(y - rect.top)));
    return true;
}

// Sets the particle's direction to the unit vector from one point to the other, and keeps the old
// direction when the length is zero or NaN. For example, (0,0) to (3,4) gives (0.6,0.8).
void Aim(PyroParticles::CParticle* p, const TVec2& from, const TVec2& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.0f)) return;
    p->dirX = dx / len;
    p->dirY = dy / len;
}

} // namespace

// A held graphic wins. Otherwise the graphic is looked up by key on every call, and only while
// bound, so a removed object or graphic yields null and BindMask binds again.
cGraphics* stParticlesMask::FindMaskGraphic() const {
    if (heldGraphic) return heldGraphic;
    cObject* object = maskObject.Get();
    return object && bound ? object->FindGraphics(maskGraphicKey) : nullptr;
}

// Called for each new particle, with the mask as context. A failed pick leaves the particle where
// the emitter put it; with a target, it is also aimed at a random point of the target's bounding
// box.
void ParticleMaskEmitCallback(PyroParticles::CParticle* particle, void* context) {
    auto& mask = *static_cast<stParticlesMask*>(context);
    TVec2 p;
    if (!PickMaskPoint(mask, p)) return;
    particle->x = p.x;
    particle->y = p.y;
    cObject* target = mask.targetObject.Get();
    if (!target) return;
    const TRect box = target->GetBoundingRect(true);
    if (box.Width() <= 0 || box.Height() <= 0) {
        if (!mask.loggedEmptyTarget)
            kvWriteDbg("particles mask \"%s\": target \"%s\" has an empty bounding rectangle; particles are not aimed",
                       mask.mask_object.c_str(), mask.target.c_str());
        mask.loggedEmptyTarget = true;
        return;
    }
    // For example, a box with a left of 100 and a width of 20 gives an x from 100 to 119.
    const TVec2 t(float(box.left + int(Rand32() % uint32_t(box.Width()))),
                  float(box.top + int(Rand32() % uint32_t(box.Height()))));
    Aim(particle, p, t);
}

// Leaves the particle where it was born and only turns it toward a random mask point.
void ParticleMaskAttractCallback(PyroParticles::CParticle* particle, void* context) {
    auto& mask = *static_cast<stParticlesMask*>(context);
    TVec2 p;
    if (!PickMaskPoint(mask, p)) return;
    Aim(particle, TVec2(particle->x, particle->y), p);
}

cParticleKindPart::cParticleKindPart() = default;
cParticleKindPart::~cParticleKindPart() = default;

// Only the mask settings read from XML are copied; bindings, handles, the play flag and the time
// are not. A new instance for the target's source is created only when this part has one.
std::unique_ptr<cGraphicsKindPart> cParticleKindPart::Clone(cGraphics& target) const {
    auto copy = std::make_unique<cParticleKindPart>();
    copy->mMask.mask_object = mMask.mask_object;
    copy->mMask.mask_graphics = mMask.mask_graphics;
    copy->mMask.target = mMask.target;
    copy->mMask.move_into = mMask.move_into;
    if (mInstance && Manager()) copy->mInstance.reset(Manager()->CreateEffectInstance(target.GetSource()));
    return copy;
}

// Reading the source marks the effect to play from start_time, preloads the effect, and reads the
// optional mask element.
void cParticleKindPart::LoadSource(cGraphics&, stXmlDoc*, TiXmlElement* element, std::string& source) {
    mPlay = true;
    XmlAttrFloat(element, "start_time", &mTime);
    if (cParticlesManager* manager = Manager()) manager->PreloadEffect(source);
    if (TiXmlNode* mask = XmlFindPath(element, "particles_mask")) {
        XmlAttrString(mask, "mask_object", &mMask.mask_object);
        XmlAttrString(mask, "mask_graphics", &mMask.mask_graphics);
        XmlAttrString(mask, "target", &mMask.target);
        XmlAttrBool(mask, "move_into", &mMask.move_into);
    }
}

// With no bound mask and an inheriting graphic, the whole matrix drives the instance; otherwise
// only the translation, m[2][0] and m[2][1], is passed as the position.
void cParticleKindPart::Step(cGraphics& g, float dt, bool emit) {
    const TMat3& m = g.GetMatrix();
    if (!mMask.bound && g.GetInheritTransform()) {
        mInstance->SetTransform(m);
        mInstance->Update(dt, 0.0f, 0.0f, emit);
    } else {
        // Only the position follows the graphic.
        mInstance->SetTransform(TMat3());
        mInstance->Update(dt, m.m[2][0], m.m[2][1], emit);
    }
}

void cParticleKindPart::LoadResources(cGraphics& g) {
    cParticlesManager* manager = Manager();
    // The instance is rebuilt on every load. With no manager, or a failed create, there is no
    // instance, and the update and draw methods return early.
    mInstance.reset(manager ? manager->CreateEffectInstance(g.GetSource()) : nullptr);
    if (!mInstance) return;
    BindMask(g);
    if (!g.IsGlint() && mPlay) {
        // Pre-warmed where the graphic stands, so that the particles already out are in place.
        mTime = std::min(mTime, kMaxPrewarm);
        for (; mTime > 0.0f; mTime -= kPrewarmStep) Step(g, kPrewarmStep, true);
    }
    // An effect saved as inactive is killed at once, so it does not show after a reload.
    if (!mPlay) mInstance->Kill();
}

void cParticleKindPart::UnloadResources(cGraphics& g) {
    if (mInstance && !g.IsGlint()) {
        // The play state and time are captured before the instance is dropped, so the next
        // LoadResources resumes from them; a glint keeps neither.
        mPlay = mInstance->IsActive();
        mTime = mInstance->GetTime();
    }
    DropMedia(g);
}

void cParticleKindPart::DropMedia(cGraphics&) {
    // Unbind runs first because it needs the instance to clear the emitters' callbacks.
    Unbind();
    mInstance.reset();
    mMask.targetObject.Reset();
}

// Clears every emitter's callback and forgets the mask handle and key; the target handle stays.
void cParticleKindPart::Unbind() {
    if (mInstance)
        for (PyroParticles::IPyroEmitterInstance* e : mInstance->GetEmitters()) e->SetEmitCallback(nullptr, nullptr);
    mMask.bound = false;
    mMask.maskObject.Reset();
    mMask.maskGraphicKey.clear();
}

// Called on load and on every update, and returns at once while bound and the mask graphic is
// still found.
void cParticleKindPart::BindMask(cGraphics& g) {
    if (!mInstance) return;
    if (mMask.bound) {
        if (mMask.FindMaskGraphic()) return;
        // The mask's object or graphic went away: bound again by name below.
        Unbind();
    }
    cObject* object = nullptr;
    if (!mMask.mask_object.empty()) object = FindByName(g, mMask.mask_object);
    else if (!mMask.mask_graphics.empty()) object = dynamic_cast<cObject*>(g.GetOwner());
    if (!object || object->GetGraphics().empty()) return;

    const std::string key = mMask.mask_graphics.empty() ? "#0" : mMask.mask_graphics;
    cGraphics* mg = object->FindGraphics(key);
    // A graphic never masks itself.
    if (!mg || mg == &g) return;
    // The mask graphic's resources are loaded here; binding waits while it has no texture.
    mg->LoadResources();
    if (!mg->GetTexture()) return;

    // The target is resolved once and kept across rebinds until the media is dropped.
    if (!mMask.targetObject.Get() && !mMask.target.empty()) mMask.targetObject = cObjectHandle(FindByName(g, mMask.target));
    mMask.maskObject = cObjectHandle(object);
    mMask.maskGraphicKey = key;
    mMask.bound = true;
    // move_into applies only when no target was resolved; a target always selects the emit
    // callback.
    const PyroParticles::EmitCallback hook = mMask.move_into && !mMask.targetObject.Get()
                                                 ? &ParticleMaskAttractCallback
                                                 : &ParticleMaskEmitCallback;
    for (PyroParticles::IPyroEmitterInstance* e : mInstance->GetEmitters()) e->SetEmitCallback(hook, &mMask);
}

// Does nothing once the effect has ended, so kEventParticlesEnd fires only on the frame that ends
// it.
void cParticleKindPart::Update(cGraphics& g, float dt) {
    if (!mInstance || !mInstance->IsActive()) return;
    g.GetMatrix();
    BindMask(g);
    // Time is scaled by the graphic's animation speed; a disabled graphic moves its existing
    // particles without emitting new ones.
    Step(g, g.GetAnimationSpeed() * dt, g.IsEnabled());
    if (!mInstance->IsActive()) g.FireOwnerEvent(cGraphicsOwner::kEventParticlesEnd);
}

void cParticleKindPart::DrawExtra(cGraphics& g, float drawAlpha) {
    if (!mInstance || !mInstance->IsActive()) return;
    const GX50::TColor& c = g.GetDrawParams().mColor;
    mInstance->SetColor(c.r, c.g, c.b, drawAlpha);
    mInstance->Render();
}

void cParticleKindPart::DrawAtMatrix(cGraphics&, const TMat3& matrix) {
    if (!mInstance || !mInstance->IsActive()) return;
    mInstance->SetTransform(matrix);
    mInstance->Render();
}

void cParticleKindPart::Save(cGraphics& g, cSaveDocument* doc) {
    if (g.IsGlint()) return;
    // With no instance, the kept flag and time are saved, which is what an unloaded effect resumes
    // with.
    doc->PutBool("active", mInstance ? mInstance->IsActive() : mPlay);
    doc->PutFloat("time", mInstance ? mInstance->GetTime() : mTime);
}

// Only the flag and time are set; they take effect at the next LoadResources.
void cParticleKindPart::Load(cGraphics& g, cSaveDocument* doc) {
    if (g.IsGlint()) return;
    doc->GetBool("active", &mPlay);
    doc->GetFloat("time", &mTime);
}

void cParticleKindPart::Play(cGraphics&, bool) {}

void cParticleKindPart::Stop(cGraphics&) {
    if (mInstance) mInstance->Kill();
}

void cParticleKindPart::Restart(cGraphics&) {
    if (mInstance) mInstance->Restart();
}

bool cParticleKindPart::IsPlaying(const cGraphics&) const { return mInstance && mInstance->IsActive(); }

void cParticleKindPart::OnShow(cGraphics& g, float fadeTime) {
    // Showing restarts an enabled effect that has ended, or any enabled effect when it is shown
    // without a fade.
    if (mInstance && g.IsEnabled() && !g.IsGlint() && (!mInstance->IsActive() || fadeTime == 0.0f))
        mInstance->Restart();
}

void cParticleKindPart::OnEnable(cGraphics& g) {
    if (mInstance && g.IsVisible() && !mInstance->IsActive()) mInstance->Restart();
}

namespace {

std::unique_ptr<cGraphicsKindPart> Create() { return std::make_unique<cParticleKindPart>(); }
// Registration runs during static initialization through the comma expression; the bool exists
// only to hold it.
const bool kRegistered = (cGraphicsKindRegistry::Register(cGraphicsKindRegistry::kParticleSystem, &Create), true);

} // namespace
