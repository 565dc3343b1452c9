/*
 * Decodes a whole file into one stereo float vector in fixed chunks, stopping at the first read
 * that comes back short.
 */
#include "TSampleData.h"
#include "TSoundFile.h"

namespace GX50 {

bool TSampleData::Decode(TSoundFile& file, int outRate) {
    mFrames.clear();
    if (file.SourceRate() > 0 && file.SourceFrames() > 0)
        mFrames.reserve(size_t(double(file.SourceFrames()) * outRate / file.SourceRate() + 64) * 2);
    constexpr size_t kChunk = 4096;
    for (;;) {
        const size_t at = mFrames.size();
        mFrames.resize(at + kChunk * 2);
        const size_t got = file.Read(mFrames.data() + at, kChunk, false);
        mFrames.resize(at + got * 2);
        if (got < kChunk) break;
    }
    if (file.Failed()) {
        mFrames.clear();
        mFrames.shrink_to_fit();
        return false;
    }
    mFrames.shrink_to_fit();
    return true;
}

} // namespace GX50
