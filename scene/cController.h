#pragma once
#include "framework/TVec2.h"

#include <string>
#include <vector>

class TiXmlNode;
class cTransformation;
struct stXmlDoc;

// One timed value of a channel.
struct stControllerKey {
    float time = 0.0f;
    GX50::TVec2 value;
};

// Catmull-Rom curve through the key values of one channel, uniform in u (0..1): point k is
// reached at u = k / n whatever the key times are; the times only map time to u.
struct stControllerSpline {
    std::vector<GX50::TVec2> points;
    float step = 0.0f;  // 1 / number of points

    void AddPoint(const GX50::TVec2& p);
    void Clear();
    // The curve at u; (0, 0) when there are no points.
    GX50::TVec2 Evaluate(float u) const;
};

struct stControllerChannel {
    int current = 0;  // the key at or before the current time (at or after it in reverse)
    std::vector<stControllerKey> keys;
    stControllerSpline spline;

    void Clear();
};

// Animates the five values of one transformation: pivot, position, scale (percent),
// rotation (degrees) and opacity (percent), each a channel of timed keys, interpolated
// linearly or along the channel's spline.
//
// Controllers are reference-counted and pooled: never delete one, call Release. A
// released controller is reset and kept for reuse until cControllerRegistry::Clear closes
// the pool; from then on a release at count zero destroys it.
class cController {
public:
    enum { kPivot = 0, kPosition = 1, kScale = 2, kRotation = 3, kOpacity = 4, kChannelCount = 5 };

    cController();
    cController(const cController&) = delete;
    cController& operator=(const cController&) = delete;

    // A controller from the pool (or a new one), with one reference owned by the caller.
    static cController* FromPool();
    // Destroys every pooled controller and closes the pool (shutdown).
    static void ClosePool();
    // Reopens the pool after ClosePool (a new run of the engine within one process).
    static void OpenPool();
    static size_t PoolSize();

    void AddRef() { ++mRefCount; }
    void Release();
    void Reset();

    // Advances by dt (times speed) and applies the channels to the owner. Returns true while
    // the controller runs; false once it finished (and on every later call).
    bool Update(float dt);
    // Sets the time (wrapped into the duration) and re-seeks every channel; applies nothing.
    void SetTime(float t);
    void SetSpline(bool spline);
    void SetReverse(bool reverse);

    void AddKey(int channel, float time, float x, float y);
    // Reads a key (the spline point instead with the spline flag). Out of range: the outputs
    // are not touched.
    void GetKey(int channel, int index, float* x, float* y, float* time) const;
    int GetKeyCount(int channel) const;
    bool IsEmpty() const;
    bool IsFinished() const;

    void SetFirstPositionKey(float x, float y);
    void SetLastPositionKey(float x, float y);
    void MultiplyScaleKeys(float factor);
    // Re-seeks every channel at the current time and applies them to the owner at once.
    void ApplyAtCurrentTime();
    GX50::TVec2 GetPositionDelta() const;

    // Fills the channels from an "object" element of a controller file (keys in file order).
    void ParseObject(stXmlDoc* doc, TiXmlNode* object);
    // Empties one channel (keys, spline points, index).
    void ClearChannel(int channel);
    // Append mode: rebases the owner to the values below the animation and turns the keys
    // into offsets from those values, so that the animation starts where the owner is.
    void MakeRelative();
    // The value of a channel at the current time (advances its current key index).
    GX50::TVec2 EvaluateChannel(int channel);

    int GetRefCount() const { return mRefCount; }
    const std::string& GetSource() const { return mSource; }
    const std::string& GetId() const { return mId; }
    void SetSource(const std::string& source, const std::string& id) { mSource = source; mId = id; }
    float GetTime() const { return mTime; }
    // Sets the time as it stands: no wrapping, no re-seek (a restart of a run-time controller).
    void SetRawTime(float t) { mTime = t; }
    float GetDuration() const { return mDuration; }
    float GetSpeed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }
    bool GetLoop() const { return mLoop; }
    void SetLoop(bool loop) { mLoop = loop; }
    bool GetPaused() const { return mPaused; }
    void SetPaused(bool paused) { mPaused = paused; }
    bool GetReverse() const { return mReverse; }
    bool GetAppend() const { return mAppend; }
    void SetAppend(bool append) { mAppend = append; }
    bool GetSpline() const { return mSpline; }
    int GetBlendMode() const { return mBlendMode; }
    void SetBlendMode(int mode) { mBlendMode = mode; }
    cTransformation* GetOwner() const { return mOwner; }
    void SetOwner(cTransformation* owner) { mOwner = owner; }
    const stControllerChannel& GetChannel(int channel) const { return mChannels[channel]; }

private:
    ~cController() = default;

    void Seek();
    void Apply();
    GX50::TVec2 EvaluateForward(stControllerChannel& ch) const;
    GX50::TVec2 EvaluateReverse(stControllerChannel& ch) const;
    GX50::TVec2 Interpolate(const stControllerChannel& ch, const stControllerKey& a,
                            const stControllerKey& b) const;
    static bool ValidChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

    int mRefCount = 1;
    std::string mSource;
    std::string mId;
    float mTime = 0.0f;
    float mDuration = 0.0f;
    float mSpeed = 1.0f;
    bool mLoop = false;
    bool mPaused = false;
    bool mReverse = false;
    bool mAppend = false;
    bool mSpline = false;
    int mBlendMode = 0;
    cTransformation* mOwner = nullptr;
    stControllerChannel mChannels[kChannelCount];
};

// A new controller for the object with that id of a controller file, or null when the file
// does not load or no object carries the id. The caller owns one reference.
cController* LoadController(const std::string& file, const std::string& id);
