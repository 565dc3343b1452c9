#pragma once
// Inside the particle library: the parsed effect file, its emitters and the library object.
// Not for engine code, which sees only PyroParticles.h.
#include "PyroParticles.h"
#include "TRandom.h"

#include <memory>
#include <string>
#include <vector>

namespace PyroParticles {

class CLibrary;

// A value over a particle's life: keys (t in 0..1, up to four components), linear between
// keys, constant before the first and after the last. Never empty once parsed.
struct stCurve {
    struct Key {
        float t = 0.0f;
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<Key> keys;
    void Eval(float t, float* out, int components) const;
};

struct stEmitterDesc {
    enum Shape { kPoint = 0, kCircle = 1, kRect = 2 };
    std::string name;
    int blend = 0;  // 1 additive, 0 normal (the device's numbering)
    unsigned maxParticles = 500;
    float rate = 0.0f;      // particles per second
    unsigned burst = 0;     // particles at the first emitting step after a restart
    float duration = 0.0f;  // seconds of emission after a restart; 0 without end
    int shape = kPoint;
    float x = 0.0f, y = 0.0f;  // the emitter's place in the effect
    float width = 0.0f, height = 0.0f, radius = 0.0f;
    float lifeMin = 1.0f, lifeMax = 1.0f;  // lifeMax 0: particles never die
    float speedMin = 0.0f, speedMax = 0.0f;
    float angle = 0.0f, spread = 0.0f;  // radians; the spread is the whole cone
    float rotationMin = 0.0f, rotationMax = 0.0f;
    float spinMin = 0.0f, spinMax = 0.0f;  // radians per second
    float forceX = 0.0f, forceY = 0.0f;    // pixels per second squared
    float drag = 0.0f;                     // share of the speed lost per second
    float air = 1.0f;                      // how strongly the air vector acts
    stCurve size;                          // pixels, one component
    stCurve color;                         // r, g, b, a in 0..1
    int texture = -1;                      // index into the file's textures
};

// An image of the file: RGBA bytes made once, the device's texture once created.
struct stTextureDesc {
    std::string key;  // the source, or "dot:" + size for a generated dot
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgba;
    PyroGraphics::ITexture* texture = nullptr;
};

class CFile;

class CEmitter : public IPyroEmitter {
public:
    CEmitter(CFile* file, int index) : mFile(file), mIndex(index) {}
    const char* GetName() const override;
    IPyroEmitterInstance* CreateInstance() override;

private:
    CFile* mFile;
    int mIndex;
};

class CFile : public IPyroFile {
public:
    // Null (one log line naming name) when the text is not a valid effect.
    static CFile* Parse(CLibrary* library, const std::string& name, const std::string& text);
    ~CFile() override;

    int CreateTextures() override;
    void DestroyTextures() override;
    int GetNumEmitters() const override { return int(mEmitters.size()); }
    IPyroEmitter* GetEmitter(int index) override;

    CLibrary* GetLibrary() const { return mLibrary; }
    const stEmitterDesc& GetDesc(int index) const { return mDescs[size_t(index)]; }
    PyroGraphics::ITexture* GetTexture(int index) const;

private:
    explicit CFile(CLibrary* library) : mLibrary(library) {}
    int AddTexture(const std::string& name, const std::string& source, unsigned dotSize);

    CLibrary* mLibrary;
    std::vector<stEmitterDesc> mDescs;
    std::vector<std::unique_ptr<CEmitter>> mEmitters;
    std::vector<stTextureDesc> mTextures;
};

class CEmitterInstance : public IPyroEmitterInstance {
public:
    CEmitterInstance(CFile* file, int index);
    ~CEmitterInstance() override;
    void Move(float time, float dt) override;
    void Prepare(float time, float dt, float x, float y, float z, bool emit) override;
    void Render() override;
    void Restart() override;
    void Stop() override;
    int GetNumParticles() const override { return int(mParticles.size()); }
    void SetTransformMatrix(const float matrix[12]) override;
    void SetColor(float r, float g, float b, float a) override;
    void SetAirVector(float x, float y, float z) override;
    void SetEmitCallback(EmitCallback callback, void* context) override;

private:
    struct stParticle {
        float x, y, vx, vy;
        float age, life;  // life 0: endless
        float rotation, spin;
        float scale;
    };
    void Spawn(float x, float y);

    CFile* mFile;
    const stEmitterDesc& mDesc;
    std::vector<stParticle> mParticles;
    float mEmitTime = 0.0f;
    float mEmitDebt = 0.0f;
    bool mBurstDone = false;
    bool mStopped = false;
    // a, b, c, d, tx, ty: (x, y) -> (a x + c y + tx, b x + d y + ty).
    float mMatrix[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mAirX = 0.0f, mAirY = 0.0f;
    EmitCallback mCallback = nullptr;
    void* mContext = nullptr;
    PyroGraphics::IVertexBuffer* mBuffer = nullptr;
    unsigned mBufferQuads = 0;
};

class CLibrary : public IPyroParticleLibrary {
public:
    static constexpr unsigned kMaxQuads = 4096;
    int Init(PyroGraphics::IDevice* device) override;
    void Done() override { mDevice = nullptr; }
    unsigned GetMaxQuads() const override { return kMaxQuads; }
    IPyroFile* LoadPyroFile(const char* name) override;
    void SetRandomSeed(uint64_t seed) override { mRandom.Seed(seed); }

    PyroGraphics::IDevice* GetDevice() const { return mDevice; }
    // Uniform in [lo, hi].
    float Random(float lo, float hi) { return lo + (hi - lo) * mRandom.RandFloat(); }

private:
    PyroGraphics::IDevice* mDevice = nullptr;
    GX50::TRandom mRandom{1};
};

} // namespace PyroParticles
