/*
 * Fills a stream's ring from its sound file in chunks no larger than the ring's free space, and
 * publishes the end once a short read shows that the sound is over.
 */
#include "TStreamDecoder.h"

#include <algorithm>

namespace GX50 {

namespace {
constexpr size_t kPumpChunk = 2048;  // output frames per decode step
} // namespace

TStreamDecoder::TStreamDecoder(size_t ringFrames) : mRing(ringFrames), mScratch(kPumpChunk * 2) {}

TSoundFile::OpenResult TStreamDecoder::Open(const std::string& name, int outRate, bool loop, std::string& error) {
    mName = name;
    mLoop = loop;
    return mFile.Open(name, outRate, error);
}

bool TStreamDecoder::Pump(size_t wantFrames) {
    bool worked = false;
    while (!mEnded.load(std::memory_order_relaxed) && !Retired()) {
        // Stops once wantFrames are buffered; the default of SIZE_MAX keeps going until the ring
        // is full.
        if (mRing.ReadyFrames() >= wantFrames) break;
        const size_t step = std::min(mRing.FreeFrames(), kPumpChunk);
        if (step == 0) break;
        const size_t got = mFile.Read(mScratch.data(), step, mLoop);
        mRing.Write(mScratch.data(), got);
        worked = worked || got > 0;
        // A short read means the end or a failure: the file is closed at once, and the loop exits
        // on mEnded.
        if (got < step) {
            mFailed.store(mFile.Failed(), std::memory_order_relaxed);
            // Release: the frames written above are visible to whoever sees the end.
            mEnded.store(true, std::memory_order_release);
            mFile.Close();
        }
    }
    return worked;
}

} // namespace GX50
