#pragma once
#include "framework/PyroParticles.h"
#include "framework/TVertexSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TRenderer;
class TTexture;
}
class cParticleEffectInstance;

// The engine's particle-effect service and the graphics device the particle library draws
// through (over the framework's renderer). Initialize creates the library; effect files are
// loaded once ("assets/" + name, through the path resolver) and cached until the manager goes;
// every CreateEffectInstance gives a running copy. The application owns the single manager.
// Instances must be deleted before the manager.
class cParticlesManager : public PyroParticles::PyroGraphics::IDevice {
public:
    // A vertex buffer: the library writes its vertices into mData; a draw copies them into the
    // framework's vertex array (the same 24-byte layout).
    class cPyroVertexBuffer : public PyroParticles::PyroGraphics::IVertexBuffer {
    public:
        cPyroVertexBuffer(unsigned vertexCount, unsigned vertexSize, unsigned flags);
        int Lock() override { return 0; }
        int Unlock() override { return 0; }
        void* GetData() override { return mData.data(); }
        unsigned GetVertexCount() const { return unsigned(mVertices.size()); }
        unsigned GetVertexSize() const { return mVertexSize; }
        GX50::TVertexSet& GetVertexSet() { return mSet; }
        GX50::TVertex* GetVertices() { return mVertices.data(); }

    private:
        std::vector<uint8_t> mData;
        unsigned mVertexSize;
        std::vector<GX50::TVertex> mVertices;
        GX50::TVertexSet mSet;
    };

    // A framework texture made for the library, kept by the image reloader while it lives.
    class cPyroTexture : public PyroParticles::PyroGraphics::ITexture {
    public:
        explicit cPyroTexture(std::shared_ptr<GX50::TTexture> texture);
        ~cPyroTexture() override;
        const std::shared_ptr<GX50::TTexture>& GetTexture() const { return mTexture; }

    private:
        std::shared_ptr<GX50::TTexture> mTexture;
    };

    cParticlesManager() = default;
    ~cParticlesManager() override;
    cParticlesManager(const cParticlesManager&) = delete;
    cParticlesManager& operator=(const cParticlesManager&) = delete;

    // Creates the library with this device and builds the quad index buffer. False (logged)
    // when the library cannot be made; a second call changes nothing.
    bool Initialize();
    bool IsInitialized() const { return mLibrary != nullptr; }

    // A new instance of the effect (owned by the caller), or null without a library or when
    // the file is missing or not an effect.
    cParticleEffectInstance* CreateEffectInstance(const std::string& name);
    // Loads and caches the effect without an instance.
    void PreloadEffect(const std::string& name);
    size_t GetCachedEffectCount() const { return mCache.size(); }
    // Seeds the library's generator (tests and replays).
    void SeedRandom(uint64_t seed);
    const std::vector<uint16_t>& GetQuadIndices() const { return mQuadIndices; }

    // --- The library's device ---
    int GetDeviceFlags() override { return 0; }
    int GetTextureFlags() override { return 0; }
    int GetRenderFlags() override { return 0; }
    int SetBlend(int stage, int mode) override;
    int CreateVertexBuffer(PyroParticles::PyroGraphics::IVertexBuffer** out, unsigned vertexCount,
                           unsigned vertexSize, unsigned flags) override;
    int CreateVertexBuffer2(PyroParticles::PyroGraphics::IVertexBuffer2** out, unsigned vertexCount,
                            unsigned vertexSize, unsigned flags) override;
    int CreateIndexBuffer(void**, unsigned) override { return -1; }
    int CreateTexture(PyroParticles::PyroGraphics::ITexture** out, PyroParticles::PyroGraphics::CBitmap* bitmap) override;
    int CreateBitmap(PyroParticles::PyroGraphics::CBitmap** out, const uint8_t* pixels, unsigned width,
                     unsigned height, unsigned flags) override;
    int SetTexture(PyroParticles::PyroGraphics::ITexture* texture) override;
    int DrawQuads(PyroParticles::PyroGraphics::IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount,
                  unsigned flags) override;
    int DrawQuads2(PyroParticles::PyroGraphics::IVertexBuffer2* buffer, unsigned firstQuad, unsigned quadCount,
                   unsigned flags) override;

private:
    // The cached file of "assets/" + name, loading it when needed; null when it cannot be.
    PyroParticles::IPyroFile* FindOrLoad(const std::string& name);

    PyroParticles::IPyroParticleLibrary* mLibrary = nullptr;
    GX50::TRenderer* mRenderer = nullptr;
    std::vector<uint16_t> mQuadIndices;
    std::map<std::string, PyroParticles::IPyroFile*> mCache;
};
