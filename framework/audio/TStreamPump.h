#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace GX50 {

class TStreamDecoder;

// The audio layer's decode thread: keeps the ring buffer of every registered stream
// topped up, so that a long frame of the main thread (a location load) never starves the
// device. The mixer callback never touches this class; only the main thread (Add/Remove)
// and the decode thread take its lock, and never while decoding.
class TStreamPump {
public:
    TStreamPump() = default;
    TStreamPump(const TStreamPump&) = delete;
    TStreamPump& operator=(const TStreamPump&) = delete;
    ~TStreamPump() { Stop(); }

    void Start();
    // Joins the thread; registered streams are dropped.
    void Stop();
    bool Running() const { return mThread.joinable(); }

    void Add(const std::shared_ptr<TStreamDecoder>& stream);
    // Also marks the stream retired, so a decode step already under way is its last.
    void Remove(const std::shared_ptr<TStreamDecoder>& stream);

private:
    void Run();

    std::thread mThread;
    std::mutex mLock;
    std::condition_variable mWake;
    std::vector<std::shared_ptr<TStreamDecoder>> mStreams;
    bool mQuit = false;
    bool mChanged = false;
};

} // namespace GX50
