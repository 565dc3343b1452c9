/*
 * Opens a sound through TFile by way of libsndfile's virtual I/O callbacks, and pushes decoded
 * source chunks into an SDL audio stream that converts them to stereo float at the output rate.
 * Read drains converted frames first and decodes more only when none are waiting. At the end of
 * the input it pads with silence, flushes, and cuts the output to a length computed from the
 * source frames. Close resets every counter, so the object can be opened again.
 */
#include "TSoundFile.h"

#include <SDL.h>

#include <algorithm>

namespace GX50 {

namespace {
constexpr sf_count_t kDecodeChunk = 2048;  // source frames per libsndfile read
constexpr int kOutFrameBytes = 2 * int(sizeof(float));
} // namespace

sf_count_t TSoundFile::VioLength(void* user) { return static_cast<TSoundFile*>(user)->mFile.Size(); }

sf_count_t TSoundFile::VioSeek(sf_count_t offset, int whence, void* user) {
    TFile& file = static_cast<TSoundFile*>(user)->mFile;
    // libsndfile wants the resulting absolute position, or -1 on failure.
    if (!file.Seek(long(offset), whence)) return -1;
    return file.Tell();
}

sf_count_t TSoundFile::VioRead(void* ptr, sf_count_t count, void* user) {
    if (count <= 0) return 0;
    return sf_count_t(static_cast<TSoundFile*>(user)->mFile.Read(ptr, size_t(count)));
}

// Files are opened for reading only, so writes report zero bytes.
sf_count_t TSoundFile::VioWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t TSoundFile::VioTell(void* user) { return static_cast<TSoundFile*>(user)->mFile.Tell(); }

TSoundFile::OpenResult TSoundFile::Open(const std::string& name, int outRate, std::string& error) {
    Close();
    if (!mFile.Open(name, TFile::kRead)) return kNotFound;
    // The table holds no state, so one static copy serves every file; this object is the user
    // pointer each callback casts back.
    static SF_VIRTUAL_IO vio = {&VioLength, &VioSeek, &VioRead, &VioWrite, &VioTell};
    mInfo = SF_INFO{};
    mSnd = sf_open_virtual(&vio, SFM_READ, &mInfo, this);
    if (!mSnd) {
        error = sf_strerror(nullptr);
        mFile.Close();
        return kUnreadable;
    }
    // Rejects headers with fewer than 1 or more than 8 channels, or with no positive rate; Close
    // also releases the sndfile handle.
    if (mInfo.channels < 1 || mInfo.channels > 8 || mInfo.samplerate <= 0) {
        error = "unsupported layout: " + std::to_string(mInfo.channels) + " channels at " +
                std::to_string(mInfo.samplerate) + " Hz";
        Close();
        return kUnreadable;
    }
    mConvert = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(mInfo.channels), mInfo.samplerate, AUDIO_F32SYS, 2, outRate);
    if (!mConvert) {
        error = std::string("cannot convert: ") + SDL_GetError();
        Close();
        return kUnreadable;
    }
    // One decode chunk of interleaved source samples: 2048 frames of 6 channels take 12288 floats.
    mDecoded.resize(size_t(kDecodeChunk) * size_t(mInfo.channels));
    mOutRate = outRate;
    return kOpened;
}

void TSoundFile::Close() {
    if (mConvert) SDL_FreeAudioStream(mConvert);
    mConvert = nullptr;
    if (mSnd) sf_close(mSnd);
    mSnd = nullptr;
    mFile.Close();
    mPassFrames = 0;
    mInFrames = 0;
    mOutFrames = 0;
    mEndFrames = 0;
    mFlushed = false;
    mFailed = false;
}

double TSoundFile::Duration() const {
    return mInfo.samplerate > 0 ? double(mInfo.frames) / double(mInfo.samplerate) : 0.0;
}

size_t TSoundFile::Read(float* out, size_t maxFrames, bool loop) {
    if (!mSnd) return 0;
    size_t done = 0;
    while (done < maxFrames) {
        // Converted frames already waiting in the SDL stream, counted as whole 8-byte stereo
        // frames.
        int64_t ready = SDL_AudioStreamAvailable(mConvert) / kOutFrameBytes;
        // After the end, the silence pushed through the resampler is cut where the sound ends.
        if (mFlushed) ready = std::min(ready, mEndFrames - mOutFrames);
        if (ready > 0) {
            const int want = int(std::min<int64_t>(ready, int64_t(maxFrames - done)));
            const int got = SDL_AudioStreamGet(mConvert, out + done * 2, want * kOutFrameBytes);
            // A get that yields nothing while data was reported available counts as a failure and
            // ends this read.
            if (got <= 0) {
                mFailed = true;
                break;
            }
            done += size_t(got / kOutFrameBytes);
            mOutFrames += got / kOutFrameBytes;
            continue;
        }
        // Nothing is waiting, and after the flush or a failure there is nothing left to decode.
        if (mFlushed || mFailed) break;
        const sf_count_t n = sf_readf_float(mSnd, mDecoded.data(), kDecodeChunk);
        if (n > 0) {
            mPassFrames += n;
            // mInFrames keeps growing across loop passes, so it sets the length the output is cut
            // to.
            mInFrames += n;
            if (SDL_AudioStreamPut(mConvert, mDecoded.data(), int(n) * mInfo.channels * int(sizeof(float))) != 0)
                mFailed = true;
            continue;
        }
        if (sf_error(mSnd) != SF_ERR_NO_ERROR) mFailed = true;
        // A pass that produced nothing would loop forever; such a sound simply ends.
        if (loop && !mFailed && mPassFrames > 0 && sf_seek(mSnd, 0, SEEK_SET) == 0) {
            // A new pass must decode frames before another rewind is allowed.
            mPassFrames = 0;
            continue;
        }
        // SDL's resampler keeps back a few frames of look-ahead that its flush does not give
        // up; silence behind the last frame pushes them out.
        mEndFrames = (mInFrames * mOutRate + mInfo.samplerate / 2) / mInfo.samplerate;
        std::fill(mDecoded.begin(), mDecoded.end(), 0.0f);
        for (int i = 0; i < 2; ++i)
            SDL_AudioStreamPut(mConvert, mDecoded.data(), int(kDecodeChunk) * mInfo.channels * int(sizeof(float)));
        SDL_AudioStreamFlush(mConvert);
        // From here on each pass only drains the stream, up to mEndFrames.
        mFlushed = true;
    }
    return done;
}

} // namespace GX50
