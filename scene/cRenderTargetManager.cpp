#include "scene/cRenderTargetManager.h"

#include "app/cApplication.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "media/cImageReloader.h"
#include "scene/stGraphicsHooks.h"

#include <algorithm>

cRenderTargetManager::cRenderTargetManager() {
    // Statics end in the reverse order of their making: the texture registry, made first here,
    // outlives the manager, whose textures leave it as the program ends. Made later, the
    // registry was gone when a program that ended without releasing them freed its textures.
    GX50::TTexture::ForEachLive([](GX50::TTexture&) {});
    // Graphics drawn while the manager renders blend for a render target.
    gGraphicsHooks.isRenderingToTarget = [] { return Get().IsRendering(); };
}

cRenderTargetManager::~cRenderTargetManager() { gGraphicsHooks.isRenderingToTarget = nullptr; }

cRenderTargetManager& cRenderTargetManager::Get() {
    static cRenderTargetManager manager;
    return manager;
}

cRenderTargetManager::TextureRef cRenderTargetManager::CreateTexture() {
    int width = 0;
    int height = 0;
    if (gApplication) {
        // The widescreen layout's margins only where they are shown: a picture between bars
        // (the option on, a game without a wide picture) is the game's own size, its edges
        // those of the texture, kept sharp when the texture is drawn scaled.
        const bool wide = gApplication->mWideLayout;
        width = wide ? gApplication->mWidescreenWidth : gApplication->mVideoWidth;
        height = wide ? gApplication->mWidescreenHeight : gApplication->mVideoHeight;
    }
    if (width <= 0 || height <= 0) {
        kvWriteDbg("render targets: no screen size configured (%d x %d); no texture made", width, height);
        return nullptr;
    }
    TextureRef texture = GX50::TTexture::Create(unsigned(width), unsigned(height), true, 1);
    if (!texture) return nullptr;  // TTexture::Create logged why
    mTextures.push_back(texture);
    return texture;
}

void cRenderTargetManager::AddFreeTexture() {
    if (TextureRef texture = CreateTexture()) mFree.push_back(texture);
}

cRenderTargetManager::TextureRef cRenderTargetManager::TakeFree() {
    if (!mFree.empty()) {
        TextureRef texture = mFree.back();
        mFree.pop_back();
        return texture;
    }
    return CreateTexture();
}

void cRenderTargetManager::ReturnToPool(const TextureRef& texture) {
    if (texture) mFree.push_back(texture);
}

cRenderTargetManager::TextureRef cRenderTargetManager::Extract(ObjectSet& set, cObject* object) {
    auto it = set.find(object);
    if (it == set.end()) return nullptr;
    TextureRef texture = std::move(it->second);
    set.erase(it);
    return texture;
}

void cRenderTargetManager::AddRenderedObject(cObject* object) {
    if (!object || mPerFrame.count(object) || mReserved.count(object)) return;
    if (TextureRef texture = TakeFree()) mPerFrame[object] = texture;
}

void cRenderTargetManager::AddObject(cObject* object) {
    if (!object || mPerFrame.count(object) || mReserved.count(object)) return;
    if (TextureRef texture = TakeFree()) mReserved[object] = texture;
}

std::shared_ptr<GX50::TTexture> cRenderTargetManager::RemoveRenderedObject(cObject* object) {
    TextureRef texture = Extract(mPerFrame, object);
    ReturnToPool(texture);
    return texture;
}

std::shared_ptr<GX50::TTexture> cRenderTargetManager::TakeTexture(cObject* object) {
    auto taken = mTaken.find(object);
    if (taken != mTaken.end()) return taken->second;
    TextureRef texture = Extract(mPerFrame, object);
    if (!texture) texture = Extract(mReserved, object);
    if (!texture) return nullptr;
    mTaken[object] = texture;
    return texture;
}

void cRenderTargetManager::ReleaseObject(cObject* object) {
    TextureRef texture = Extract(mTaken, object);
    if (!texture) return;
    ReturnToPool(texture);
    // Screen-sized textures are costly: keep one spare and free the rest.
    while (mFree.size() > 1) {
        TextureRef extra = mFree.back();
        mFree.pop_back();
        mTextures.remove(extra);
    }
}

void cRenderTargetManager::RemoveObjectEverywhere(cObject* object) {
    ReturnToPool(Extract(mPerFrame, object));
    ReturnToPool(Extract(mReserved, object));
    ReturnToPool(Extract(mTaken, object));
    if (mCurrentObject == object) mCurrentObject = nullptr;
}

void cRenderTargetManager::ReleaseAll() {
    for (TextureRef& texture : mTextures) gImageReloader.Unregister(&texture);
    mPerFrame.clear();
    mReserved.clear();
    mTaken.clear();
    mFree.clear();
    mTextures.clear();
    mCurrentObject = nullptr;
}
