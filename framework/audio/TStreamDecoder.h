#pragma once
#include "TAudioRing.h"
#include "TSoundFile.h"

#include <atomic>
#include <string>
#include <vector>

namespace GX50 {

// One playback of a long sound: its own open file and decoder, feeding a ring buffer that
// the mixer drains. Decoding happens on the layer's decode thread (TStreamPump), or on the
// mixer's own thread when the mixer has no device and decodes as it mixes. The ring is the
// only thing the two sides share, plus the end and retired flags.
class TStreamDecoder {
public:
    explicit TStreamDecoder(size_t ringFrames);
    TStreamDecoder(const TStreamDecoder&) = delete;
    TStreamDecoder& operator=(const TStreamDecoder&) = delete;

    // Opens the file for a playback that loops or not. Results as TSoundFile::Open.
    TSoundFile::OpenResult Open(const std::string& name, int outRate, bool loop, std::string& error);

    // Decoder side: decodes until the ring holds wantFrames (or is full), or the sound is
    // over. Returns true when it decoded something.
    bool Pump(size_t wantFrames = SIZE_MAX);

    // Mixer side.
    TAudioRing& Ring() { return mRing; }
    // True once no more frames will come; what is left in the ring still plays.
    bool Ended() const { return mEnded.load(std::memory_order_acquire); }
    // True when the end came from a decoding error; valid once Ended.
    bool Failed() const { return mFailed.load(std::memory_order_relaxed); }

    // The playback is over: the decode thread leaves it alone from now on.
    void Retire() { mRetired.store(true, std::memory_order_relaxed); }
    bool Retired() const { return mRetired.load(std::memory_order_relaxed); }

    const std::string& Name() const { return mName; }

private:
    TSoundFile mFile;
    TAudioRing mRing;
    std::vector<float> mScratch;
    std::string mName;
    bool mLoop = false;
    std::atomic<bool> mEnded{false};
    std::atomic<bool> mFailed{false};
    std::atomic<bool> mRetired{false};
};

} // namespace GX50
