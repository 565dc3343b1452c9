#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace GX50 {
class TTexture;
}
class cObject;

// Lends screen-sized render-target textures to scene objects that are drawn through a
// texture (fading objects with "use_render_target", objects with a "back_render_target"
// graphic), keeps a small pool of free ones, and renders the objects into them once a frame.
//
// A texture is in exactly one place: the free pool or one of the three sets (per-frame,
// reserved, taken), or nowhere after ReleaseAll. The manager owns every texture; the sets
// point at objects it does not own, so an object leaves every set when it is destroyed
// (RemoveObjectEverywhere, called by the object's destructor).
class cRenderTargetManager {
public:
    cRenderTargetManager();
    ~cRenderTargetManager();
    cRenderTargetManager(const cRenderTargetManager&) = delete;
    cRenderTargetManager& operator=(const cRenderTargetManager&) = delete;

    // The engine's one manager (the only instance: it serves the graphics hook).
    static cRenderTargetManager& Get();

    // Creates one screen-sized texture into the free pool (logged and skipped when the
    // texture cannot be made).
    void AddFreeTexture();
    // Enters the object into the per-frame set with a texture from the pool (or a new one),
    // unless it is already in the per-frame or the reserved set. Without a texture it is
    // not entered.
    void AddRenderedObject(cObject* object);
    // The same for the reserved set (objects that have a "back_render_target" graphic).
    void AddObject(cObject* object);
    // Takes the object out of the per-frame set and puts its texture back into the pool. The
    // texture it had, or null when it was not in the set.
    std::shared_ptr<GX50::TTexture> RemoveRenderedObject(cObject* object);
    // The object's texture, moved into the taken set from the per-frame or reserved set when
    // it is not taken already; null when the object has none.
    std::shared_ptr<GX50::TTexture> TakeTexture(cObject* object);
    // Takes the object out of the taken set, returns its texture to the pool and keeps at
    // most one free texture.
    void ReleaseObject(cObject* object);
    // Takes the object out of all three sets, their textures back into the pool (an object
    // that goes away).
    void RemoveObjectEverywhere(cObject* object);
    // Renders the per-frame and reserved sets into their textures (only the given object's
    // entries with one). Defined with object drawing.
    void Render(cObject* only = nullptr);
    // Drops every texture and empties the sets and the pool (shutdown).
    void ReleaseAll();
    // How far right the scene is drawn into a texture (with the widescreen layout shown, half
    // the difference of the widescreen and the normal width, so that the texture holds the
    // margins). A texture drawn back that far left stands where its scene stood.
    static float GetSceneShift();

    bool IsRendering() const { return mRendering; }
    // For objects that render into textures of their own: graphics then draw as into a target.
    void SetRendering(bool value) { mRendering = value; }
    bool IsRenderingReserved() const { return mRenderingReserved; }
    bool IsDrawnThrough() const { return mDrawnThrough; }
    void SetDrawnThrough(bool value) { mDrawnThrough = value; }
    cObject* GetCurrentObject() const { return mCurrentObject; }

    size_t GetTextureCount() const { return mTextures.size(); }
    size_t GetFreeCount() const { return mFree.size(); }
    bool IsPerFrame(const cObject* object) const { return mPerFrame.count(const_cast<cObject*>(object)) != 0; }
    bool IsReserved(const cObject* object) const { return mReserved.count(const_cast<cObject*>(object)) != 0; }
    bool IsTaken(const cObject* object) const { return mTaken.count(const_cast<cObject*>(object)) != 0; }
    size_t GetPerFrameCount() const { return mPerFrame.size(); }
    size_t GetReservedCount() const { return mReserved.size(); }
    size_t GetTakenCount() const { return mTaken.size(); }

private:
    using TextureRef = std::shared_ptr<GX50::TTexture>;
    using ObjectSet = std::unordered_map<cObject*, TextureRef>;

    // A texture from the pool, or a new one; null when none can be made.
    TextureRef TakeFree();
    TextureRef CreateTexture();
    void ReturnToPool(const TextureRef& texture);
    static TextureRef Extract(ObjectSet& set, cObject* object);

    bool mRendering = false;
    bool mRenderingReserved = false;
    bool mDrawnThrough = false;
    cObject* mCurrentObject = nullptr;
    // Every texture the manager owns; a list, so that each entry's address stays put for the
    // image reloader's keys.
    std::list<TextureRef> mTextures;
    ObjectSet mPerFrame;
    ObjectSet mReserved;
    ObjectSet mTaken;
    std::vector<TextureRef> mFree;
};
