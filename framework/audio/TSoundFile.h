#pragma once
#include "framework/TFile.h"

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct _SDL_AudioStream;

namespace GX50 {

// One sound file being decoded: the bytes come through TFile (so the name goes through the
// path resolver like every other file), libsndfile decodes them (WAV, Ogg Vorbis, FLAC,
// Opus, MP3...) and an SDL audio stream turns them into interleaved stereo float at the
// mixer's rate. Used by one thread at a time.
class TSoundFile {
public:
    enum OpenResult { kOpened, kNotFound, kUnreadable };

    TSoundFile() = default;
    TSoundFile(const TSoundFile&) = delete;
    TSoundFile& operator=(const TSoundFile&) = delete;
    ~TSoundFile() { Close(); }

    // kNotFound when the name does not resolve to a file; kUnreadable when it is not a sound
    // libsndfile can decode (or has a channel layout we cannot convert), with the reason in
    // error. Nothing is logged here: the caller knows whether a miss is worth a line.
    OpenResult Open(const std::string& name, int outRate, std::string& error);
    void Close();
    bool IsOpen() const { return mSnd != nullptr; }

    // From the file's header.
    int64_t SourceFrames() const { return mInfo.frames; }
    int SourceRate() const { return mInfo.samplerate; }
    int SourceChannels() const { return mInfo.channels; }
    int Format() const { return mInfo.format; }
    double Duration() const;

    // Reads up to maxFrames output frames into out (2 floats a frame). With loop the file's
    // end runs on into its start. Returns fewer frames than asked only at the end of the
    // sound (0 once it is over); a looping read ends only when the file holds no frames,
    // cannot be rewound, or fails.
    size_t Read(float* out, size_t maxFrames, bool loop);
    // True when decoding stopped on an error rather than at the end of the file.
    bool Failed() const { return mFailed; }

private:
    static sf_count_t VioLength(void* user);
    static sf_count_t VioSeek(sf_count_t offset, int whence, void* user);
    static sf_count_t VioRead(void* ptr, sf_count_t count, void* user);
    static sf_count_t VioWrite(const void* ptr, sf_count_t count, void* user);
    static sf_count_t VioTell(void* user);

    TFile mFile;
    SNDFILE* mSnd = nullptr;
    SF_INFO mInfo{};
    _SDL_AudioStream* mConvert = nullptr;
    std::vector<float> mDecoded;
    int mOutRate = 0;
    int64_t mPassFrames = 0;  // source frames decoded since the last rewind
    int64_t mInFrames = 0;    // source frames given to the converter
    int64_t mOutFrames = 0;   // frames handed out
    int64_t mEndFrames = 0;   // frames the sound lasts at the output rate, known at its end
    bool mFlushed = false;
    bool mFailed = false;
};

} // namespace GX50
