/*
 * Implements the particle library's graphics device on the framework's renderer and keeps the
 * engine's cache of effect files. Initialize creates the library with this object as its device
 * and builds one shared quad index list. Each "assets/" path is loaded once and kept until
 * destruction, while every CreateEffectInstance call gets its own emitter instances. While
 * drawing, the library calls back into SetBlend, SetTexture and DrawQuads, which copy its vertex
 * bytes into framework vertices and draw them as indexed triangles.
 */
#include "media/cParticlesManager.h"

#include "framework/TFile.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "media/cImageReloader.h"
#include "media/cParticleEffectInstance.h"

#include <algorithm>
#include <cstring>

using namespace PyroParticles;
using namespace PyroParticles::PyroGraphics;

// mData holds the library's raw bytes, vertexCount times vertexSize; mVertices is the framework
// array DrawQuads fills from them, and mSet starts over it with a count of zero.
cParticlesManager::cPyroVertexBuffer::cPyroVertexBuffer(unsigned vertexCount, unsigned vertexSize, unsigned /*flags*/)
    : mData(size_t(vertexCount) * vertexSize), mVertexSize(vertexSize), mVertices(vertexCount),
      mSet(mVertices.data(), 0) {}

// The image reloader is given the address of the shared pointer; the destructor unregisters that
// same address.
cParticlesManager::cPyroTexture::cPyroTexture(std::shared_ptr<GX50::TTexture> texture) : mTexture(std::move(texture)) {
    gImageReloader.Register(0, &mTexture, true, false);
}

cParticlesManager::cPyroTexture::~cPyroTexture() { gImageReloader.Unregister(&mTexture); }

// Each file's textures are destroyed before the file is deleted, and the library is shut down only
// after all its files are gone.
cParticlesManager::~cParticlesManager() {
    for (auto& entry : mCache) {
        entry.second->DestroyTextures();
        delete entry.second;
    }
    mCache.clear();
    if (mLibrary) {
        mLibrary->Done();
        DestroyParticleLibrary(mLibrary);
        mLibrary = nullptr;
    }
}

bool cParticlesManager::Initialize() {
    if (mLibrary) return true;
    mRenderer = GX50::TRenderer::GetInstance();
    mLibrary = CreateParticleLibrary(kLibraryVersion, 2);
    if (!mLibrary) return false;
    mLibrary->Init(this);
    const unsigned quads = mLibrary->GetMaxQuads();
    // Each quad uses four vertices as two triangles, (0, 2, 3) and (0, 1, 2) relative to its first
    // vertex; quad 2 starts at vertex 8 and gives 8, 10, 11, 8, 9, 10.
    mQuadIndices.resize(size_t(quads) * 6);
    for (unsigned q = 0; q < quads; ++q) {
        const uint16_t v = uint16_t(4 * q);
        const uint16_t six[6] = {v, uint16_t(v + 2), uint16_t(v + 3), v, uint16_t(v + 1), uint16_t(v + 2)};
        std::copy(six, six + 6, mQuadIndices.begin() + ptrdiff_t(q) * 6);
    }
    return true;
}

void cParticlesManager::SeedRandom(uint64_t seed) {
    if (mLibrary) mLibrary->SetRandomSeed(seed);
}

IPyroFile* cParticlesManager::FindOrLoad(const std::string& name) {
    if (!mLibrary) return nullptr;
    const std::string path = "assets/" + name;
    auto it = mCache.find(path);
    // The key is the full "assets/" path. A missing or unloadable file is not cached, so each
    // later call checks it again.
    if (it != mCache.end()) return it->second;
    if (!GX50::TFile::Exists(path)) return nullptr;
    IPyroFile* file = mLibrary->LoadPyroFile(path.c_str());
    if (!file) return nullptr;
    file->CreateTextures();
    mCache[path] = file;
    return file;
}

void cParticlesManager::PreloadEffect(const std::string& name) { FindOrLoad(name); }

cParticleEffectInstance* cParticlesManager::CreateEffectInstance(const std::string& name) {
    IPyroFile* file = FindOrLoad(name);
    if (!file) return nullptr;
    std::vector<IPyroEmitterInstance*> emitters;
    // Each emitter of the shared file gets its own instance, so copies of one effect run
    // independently while the file stays owned by the cache.
    for (int i = 0; i < file->GetNumEmitters(); ++i) emitters.push_back(file->GetEmitter(i)->CreateInstance());
    return new cParticleEffectInstance("assets/" + name, std::move(emitters));
}

int cParticlesManager::SetBlend(int, int mode) {
    // The stage is ignored; mode 1 draws additively and every other mode with normal blending.
    if (mRenderer) mRenderer->GetEffect()->SetBlendMode(mode == 1 ? GX50::TEffect::kBlendAdditive : GX50::TEffect::kBlendNormal);
    return 0;
}

int cParticlesManager::CreateVertexBuffer(IVertexBuffer** out, unsigned vertexCount, unsigned vertexSize,
                                          unsigned flags) {
    // The draw copies the library's bytes as framework vertices: only that layout can be drawn.
    if (!out || vertexSize != sizeof(GX50::TVertex)) return -1;
    *out = new cPyroVertexBuffer(vertexCount, vertexSize, flags);
    return 0;
}

int cParticlesManager::CreateVertexBuffer2(IVertexBuffer2** out, unsigned vertexCount, unsigned vertexSize,
                                           unsigned flags) {
    IVertexBuffer* plain = nullptr;
    const int result = CreateVertexBuffer(&plain, vertexCount, vertexSize, flags);
    if (out) *out = result < 0 ? nullptr : new CVertexBuffer2Adaptor(plain);
    return result;
}

int cParticlesManager::CreateTexture(ITexture** out, CBitmap* bitmap) {
    if (!out || !bitmap) return -1;
    const unsigned w = bitmap->GetWidth(), h = bitmap->GetHeight();
    std::shared_ptr<GX50::TTexture> texture = GX50::TTexture::Create(w, h, true, GX50::TTexture::kTypeFilled);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture || !texture->Lock(GX50::TTexture::kLockWrite, &pixels, &pitch)) return -1;
    const uint8_t* src = bitmap->GetPixels();
    for (unsigned y = 0; y < h; ++y) {
        uint32_t* row = pixels + size_t(y) * pitch;
        // pitch counts 32-bit pixels, not bytes. Each source pixel's byte 3 goes on top, followed
        // by bytes 0, 1 and 2, so bytes 10 20 30 40 (hex) become 0x40102030.
        for (unsigned x = 0; x < w; ++x, src += 4)
            row[x] = uint32_t(src[3]) << 24 | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | uint32_t(src[2]);
    }
    texture->Unlock();
    *out = new cPyroTexture(std::move(texture));
    return 0;
}

int cParticlesManager::CreateBitmap(CBitmap** out, const uint8_t* pixels, unsigned width, unsigned height,
                                    unsigned flags) {
    if (!out) return -1;
    *out = new CBitmap(pixels, width, height, flags);
    return 0;
}

int cParticlesManager::SetTexture(ITexture* texture) {
    if (!mRenderer) return 0;
    auto* own = dynamic_cast<cPyroTexture*>(texture);
    // A texture made elsewhere leaves the default 2D effect with no texture.
    mRenderer->GetDefault2dEffect()->SetTexture(own ? own->GetTexture() : nullptr);
    return 0;
}

int cParticlesManager::DrawQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned) {
    auto* vb = dynamic_cast<cPyroVertexBuffer*>(buffer);
    if (!vb || !mRenderer) return 0;
    // Never past the buffer nor past the shared index list.
    const unsigned quads = vb->GetVertexCount() / 4;
    if (firstQuad >= quads) return 0;
    // A 40-vertex buffer holds 10 quads: firstQuad 8 with quadCount 5 is cut to 2, and the copy
    // takes 8 vertices starting at vertex 32.
    quadCount = std::min({quadCount, quads - firstQuad, unsigned(mQuadIndices.size() / 6)});
    if (quadCount == 0) return 0;
    std::memcpy(vb->GetVertices(), static_cast<uint8_t*>(vb->GetData()) + size_t(firstQuad) * 4 * vb->GetVertexSize(),
                size_t(quadCount) * 4 * vb->GetVertexSize());
    vb->GetVertexSet().SetCount(quadCount * 4);
    mRenderer->DrawIndexedVertices(GX50::TRenderer::kTriangleList, vb->GetVertexSet(), mQuadIndices.data(),
                                   quadCount * 6);
    return 0;
}

int cParticlesManager::DrawQuads2(IVertexBuffer2* buffer, unsigned firstQuad, unsigned quadCount, unsigned flags) {
    auto* adaptor = dynamic_cast<CVertexBuffer2Adaptor*>(buffer);
    // Only adaptors from CreateVertexBuffer2 are drawn; any other buffer returns 0 without
    // drawing.
    return adaptor ? DrawQuads(adaptor->GetWrapped(), firstQuad, quadCount, flags) : 0;
}
