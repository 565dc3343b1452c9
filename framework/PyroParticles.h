#pragma once
// The particle library: effect files (docs/particles.md) simulated per emitter instance and
// drawn through a graphics device the host supplies. The library knows nothing of the
// renderer; it asks the device for vertex buffers and textures and hands it batches of quads.
#include <cstdint>

namespace PyroParticles {

// The version CreateParticleLibrary accepts.
constexpr unsigned kLibraryVersion = 0x1010E;

namespace PyroGraphics {

// One vertex as the library writes it: 24 bytes, position (z 0), colour A<<24|R<<16|G<<8|B,
// texture coordinate. Four make a quad: top-left, top-right, bottom-right, bottom-left.
struct CVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(CVertex) == 24, "vertices are 24 bytes");

// A vertex buffer the library writes through GetData between Lock and Unlock.
class IVertexBuffer {
public:
    virtual ~IVertexBuffer() = default;
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
    virtual void* GetData() = 0;
};

// A vertex buffer written by copies at byte offsets.
class IVertexBuffer2 {
public:
    virtual ~IVertexBuffer2() = default;
    virtual int Write(unsigned byteOffset, const void* data, unsigned bytes) = 0;
};

// Gives a plain buffer the copy-writing interface. Owns the wrapped buffer.
class CVertexBuffer2Adaptor : public IVertexBuffer2 {
public:
    explicit CVertexBuffer2Adaptor(IVertexBuffer* wrapped) : mWrapped(wrapped) {}
    ~CVertexBuffer2Adaptor() override { delete mWrapped; }
    CVertexBuffer2Adaptor(const CVertexBuffer2Adaptor&) = delete;
    CVertexBuffer2Adaptor& operator=(const CVertexBuffer2Adaptor&) = delete;
    // The caller keeps the write within the buffer it asked for.
    int Write(unsigned byteOffset, const void* data, unsigned bytes) override;
    IVertexBuffer* GetWrapped() const { return mWrapped; }

private:
    IVertexBuffer* mWrapped;
};

// A texture made by the device; the library only passes it back to SetTexture.
class ITexture {
public:
    virtual ~ITexture() = default;
};

// Pixels of a texture to make: bytes R, G, B, A per pixel, row by row. Holds the pointer only;
// the pixels belong to whoever made the bitmap's data.
class CBitmap {
public:
    CBitmap(const uint8_t* pixels, unsigned width, unsigned height, unsigned flags)
        : mPixels(pixels), mWidth(width), mHeight(height), mFlags(flags) {}
    const uint8_t* GetPixels() const { return mPixels; }
    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }
    unsigned GetFlags() const { return mFlags; }

private:
    const uint8_t* mPixels;
    unsigned mWidth;
    unsigned mHeight;
    unsigned mFlags;
};

// What the host implements. Results: 0 success, negative failure.
class IDevice {
public:
    virtual ~IDevice() = default;
    // Feature queries; 0 means none of the optional features.
    virtual int GetDeviceFlags() = 0;
    virtual int GetTextureFlags() = 0;
    virtual int GetRenderFlags() = 0;
    // mode 1 additive; any other value normal.
    virtual int SetBlend(int stage, int mode) = 0;
    virtual int CreateVertexBuffer(IVertexBuffer** out, unsigned vertexCount, unsigned vertexSize,
                                   unsigned flags) = 0;
    virtual int CreateVertexBuffer2(IVertexBuffer2** out, unsigned vertexCount, unsigned vertexSize,
                                    unsigned flags) = 0;
    virtual int CreateIndexBuffer(void** out, unsigned indexCount) = 0;
    virtual int CreateTexture(ITexture** out, CBitmap* bitmap) = 0;
    virtual int CreateBitmap(CBitmap** out, const uint8_t* pixels, unsigned width, unsigned height,
                             unsigned flags) = 0;
    // Null draws untextured.
    virtual int SetTexture(ITexture* texture) = 0;
    // Draws quads first .. first + count - 1 of the buffer.
    virtual int DrawQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned flags) = 0;
    virtual int DrawQuads2(IVertexBuffer2* buffer, unsigned firstQuad, unsigned quadCount, unsigned flags) = 0;
};

} // namespace PyroGraphics

// What an emission callback may change of a particle being born: its position and the unit
// direction it flies in (its speed stays).
struct CParticle {
    float x = 0.0f;
    float y = 0.0f;
    float dirX = 1.0f;
    float dirY = 0.0f;
};
using EmitCallback = void (*)(CParticle* particle, void* context);

// One running copy of one emitter of an effect.
class IPyroEmitterInstance {
public:
    virtual ~IPyroEmitterInstance() = default;
    // Ages and moves the live particles by dt; time is the effect's time before the step.
    virtual void Move(float time, float dt) = 0;
    // Emits the particles due in dt (only with emit) at the emitter's place moved by (x, y).
    virtual void Prepare(float time, float dt, float x, float y, float z, bool emit) = 0;
    // Draws the live particles through the device.
    virtual void Render() = 0;
    // Drops every particle and starts emitting from the beginning.
    virtual void Restart() = 0;
    // Drops every particle and emits nothing more until Restart.
    virtual void Stop() = 0;
    virtual int GetNumParticles() const = 0;
    // Rows of a 3x4 matrix: (a, -b, 0, tx), (-c, d, 0, ty), (0, 0, 1, 0) places a point (x, y)
    // of the effect at (a x + c y + tx, b x + d y + ty).
    virtual void SetTransformMatrix(const float matrix[12]) = 0;
    // Multiplies every particle's colour.
    virtual void SetColor(float r, float g, float b, float a) = 0;
    // A wind velocity (pixels per second) that particles drift towards; z is ignored.
    virtual void SetAirVector(float x, float y, float z) = 0;
    // Called for every particle born (null removes it).
    virtual void SetEmitCallback(EmitCallback callback, void* context) = 0;
};

class IPyroEmitter {
public:
    virtual ~IPyroEmitter() = default;
    virtual const char* GetName() const = 0;
    // A new instance, owned by the caller (deleted through its destructor).
    virtual IPyroEmitterInstance* CreateInstance() = 0;
};

// A loaded effect file.
class IPyroFile {
public:
    virtual ~IPyroFile() = default;
    // Makes the emitters' textures through the device; negative when the device refused one.
    virtual int CreateTextures() = 0;
    virtual void DestroyTextures() = 0;
    virtual int GetNumEmitters() const = 0;
    virtual IPyroEmitter* GetEmitter(int index) = 0;
};

class IPyroParticleLibrary {
public:
    virtual ~IPyroParticleLibrary() = default;
    virtual int Init(PyroGraphics::IDevice* device) = 0;
    virtual void Done() = 0;
    // The largest number of quads one DrawQuads call gets.
    virtual unsigned GetMaxQuads() const = 0;
    // Reads an effect file (a name for GX50::TFile). Null (one log line) when it is missing or
    // malformed, or before Init.
    virtual IPyroFile* LoadPyroFile(const char* name) = 0;
    // The generator of every random pick of the simulation.
    virtual void SetRandomSeed(uint64_t seed) = 0;
};

// Null for another version.
IPyroParticleLibrary* CreateParticleLibrary(unsigned version, unsigned flags);
void DestroyParticleLibrary(IPyroParticleLibrary* library);

} // namespace PyroParticles
