#pragma once
#include "framework/TFile.h"

#include <cstdint>
#include <memory>
#include <string>

#include <theora/codec.h>

namespace GX50 {
class TTexture;
}
struct stVideoDecoder;

// Plays one Ogg file's Theora video (no sound) into textures: Open reads "assets/" + name
// through the path resolver, Advance keeps time against the stream's frame rate and decodes the
// frames due, UpdateTexture converts the last decoded frame (YUV 4:2:0, BT.601 studio range)
// into a texture. Owners (video graphics, splash screens) set the paused flag themselves.
class cVideoClip {
public:
    cVideoClip();
    ~cVideoClip();
    cVideoClip(const cVideoClip&) = delete;
    cVideoClip& operator=(const cVideoClip&) = delete;

    // Opens a clip (closing the one open). plays counts the plays of a looping clip: -1 without
    // end, N > 0 N times, 0 once. False when the file is missing or holds no Theora stream, and,
    // with one log line naming the file, when its headers fail CheckHeader or are incomplete.
    bool Open(const std::string& name, bool loop, int plays);
    void Close();
    bool IsOpen() const { return mOpen && mFile.IsValid(); }
    bool IsFileValid() const { return mFile.IsValid(); }

    // Adds dt to the clip time and decodes every frame that became due; true when at least one
    // frame period passed (frames were decoded). The end of the stream rewinds a looping clip
    // with plays left (at most once per call: the frames of a longer step are dropped), else it
    // leaves the clip not open.
    bool Advance(float dt);

    // Writes the last decoded frame into a 32-bit texture, clipped to the picture, the decoded
    // frame and the texture. writeAlpha false keeps each texel's alpha; true writes 255 or,
    // with alphaClip, that clip's frame as alpha (only when both frames are of one size;
    // otherwise the texture is left alone).
    void UpdateTexture(bool writeAlpha, cVideoClip* alphaClip, const std::shared_ptr<GX50::TTexture>& texture);
    // Writes the last decoded frame, as a mask value, into the alpha byte of each texel (the
    // colour bytes stay).
    void UpdateTextureAlpha(const std::shared_ptr<GX50::TTexture>& texture);
    void ReleaseDecoder();

    // The checks a stream's headers must pass: a frame rate with neither part zero, a frame of
    // at most 4096 x 4096, a picture inside the frame, 4:2:0 pixels. False with why filled.
    static bool CheckHeader(const th_info& info, std::string& why);

    bool IsPaused() const { return mPaused; }
    void SetPaused(bool paused) { mPaused = paused; }
    // Seconds gathered towards the next frame.
    float GetClipTime() const { return mClipTime; }
    // The time stamp of the last decoded frame.
    float GetFrameTime() const { return mFrameTime; }
    float GetFrameDuration() const { return mFrameDuration; }
    int GetFrameNumber() const { return mFrameNumber; }
    int GetPreviousFrameNumber() const { return mPreviousFrameNumber; }
    int GetPlaysLeft() const { return mPlaysLeft; }
    // The picture size.
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    const std::string& GetName() const { return mName; }

    // The most frames one Advance decodes, however long its step.
    static constexpr int kMaxFramesPerAdvance = 1 << 16;

private:
    // Reads the headers; why stays empty when the file simply holds no Theora stream.
    bool InitDecoder(std::string& why);
    bool ReadPage();
    // Decodes the next packet; true when it gave a new frame (or the frame of time 0).
    bool ReadFrame();
    // Back to the first frame; false when no frame decodes in a whole pass.
    bool Rewind();
    bool DecodePacket(bool& isNew);
    void CloseBroken(const char* why);

    std::unique_ptr<stVideoDecoder> mDecoder;
    bool mLoop = false;
    GX50::TFile mFile;
    int mPlaysLeft = -1;
    bool mOpen = false;
    bool mPaused = false;
    int mFrameNumber = -1;
    int mPreviousFrameNumber = -1;
    long mDataStart = 0;
    float mClipTime = 0.0f;
    float mFrameTime = 0.0f;
    float mFrameDuration = 0.0f;
    int mWidth = 0;
    int mHeight = 0;
    std::string mName;
    int mFramesThisPass = 0;
    bool mRewoundThisAdvance = false;
    bool mAdvanceCut = false;
};
