// The particle library object and its entry points.
#include "PyroEffect.h"

#include "TFile.h"
#include "kvWriteDbg.h"

#include <cstring>

namespace PyroParticles {

int PyroGraphics::CVertexBuffer2Adaptor::Write(unsigned byteOffset, const void* data, unsigned bytes) {
    // Fails with -1 when there is no wrapped buffer or it refuses to lock; the result of Unlock is
    // not checked.
    if (!mWrapped || mWrapped->Lock() < 0) return -1;
    std::memcpy(static_cast<uint8_t*>(mWrapped->GetData()) + byteOffset, data, bytes);
    mWrapped->Unlock();
    return 0;
}

const char* CEmitter::GetName() const { return mFile->GetDesc(mIndex).name.c_str(); }

IPyroEmitterInstance* CEmitter::CreateInstance() { return new CEmitterInstance(mFile, mIndex); }

int CLibrary::Init(PyroGraphics::IDevice* device) {
    mDevice = device;
    // With no device Init fails, and LoadPyroFile then returns null.
    return device ? 0 : -1;
}

IPyroFile* CLibrary::LoadPyroFile(const char* name) {
    if (!mDevice || !name) return nullptr;
    std::string text;
    // The whole file is read as text before parsing; a missing file logs one line.
    if (!GX50::TFile::ReadAll(name, text)) {
        kvWriteDbg("%s: particle effect not found", name);
        return nullptr;
    }
    return CFile::Parse(this, name, text);
}

IPyroParticleLibrary* CreateParticleLibrary(unsigned version, unsigned) {
    // Only the exact version is accepted; anything else logs both values and returns null.
    if (version != kLibraryVersion) {
        kvWriteDbg("particle library: version %#x asked, %#x available; no library", version, kLibraryVersion);
        return nullptr;
    }
    return new CLibrary;
}

void DestroyParticleLibrary(IPyroParticleLibrary* library) { delete library; }

} // namespace PyroParticles
