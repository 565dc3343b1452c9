#include "TStreamPump.h"
#include "TStreamDecoder.h"

#include <algorithm>
#include <chrono>

namespace GX50 {

namespace {
// Rings hold most of a second; waking this often keeps them far from empty.
constexpr auto kPollInterval = std::chrono::milliseconds(10);
} // namespace

void TStreamPump::Start() {
    if (mThread.joinable()) return;
    mQuit = false;
    mThread = std::thread([this] { Run(); });
}

void TStreamPump::Stop() {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mQuit = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
    std::lock_guard<std::mutex> lock(mLock);
    mStreams.clear();
}

void TStreamPump::Add(const std::shared_ptr<TStreamDecoder>& stream) {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStreams.push_back(stream);
        mChanged = true;
    }
    mWake.notify_one();
}

void TStreamPump::Remove(const std::shared_ptr<TStreamDecoder>& stream) {
    stream->Retire();
    std::lock_guard<std::mutex> lock(mLock);
    mStreams.erase(std::remove(mStreams.begin(), mStreams.end(), stream), mStreams.end());
}

void TStreamPump::Run() {
    std::vector<std::shared_ptr<TStreamDecoder>> work;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mLock);
            mWake.wait_for(lock, kPollInterval, [this] { return mQuit || mChanged; });
            if (mQuit) break;
            mChanged = false;
            // A copy, so the lock is not held while decoding; the shared pointers keep
            // removed streams alive until this pass is done with them.
            work = mStreams;
        }
        for (const auto& stream : work) {
            if (stream->Retired() || stream->Ended()) continue;
            stream->Pump();
        }
        work.clear();
    }
}

} // namespace GX50
