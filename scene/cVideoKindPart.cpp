/*
 * Implements the video kind of graphics: one or two video clips decoded into the graphic's
 * texture. LoadSource reads the XML settings and creates unopened clips. LoadResources opens them,
 * moves them to the saved state and sets up the texture. Update advances the clips and fires the
 * end event. DrawTexture uploads a frame whenever a decode or a texture refresh has set
 * mFramePending. UnloadResources and Save copy the driving clip's time and play state into mTime,
 * mPlay and mEnded, and Load and the next LoadResources resume from them.
 */
#include "scene/cVideoKindPart.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/TPlatform.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cVideoClip.h"
#include "scene/cGraphics.h"
#include "scene/cGraphicsKindRegistry.h"
#include "scene/cGraphicsOwner.h"

using GX50::TTexture;

namespace {

// This suffix is added to the source or alpha-mask name, and the suffixed name is the one
// DynamicTexture looks up.
const char* const kDynamic = "?dynamic";

} // namespace

cVideoKindPart::cVideoKindPart() = default;
cVideoKindPart::~cVideoKindPart() = default;

// Paths and flags are copied, but mTime, mEnded, mListening and mLoggedSize are not, so the copy
// starts fresh and unloaded.
std::unique_ptr<cGraphicsKindPart> cVideoKindPart::Clone(cGraphics&) const {
    // New, unopened clips of the same paths and settings.
    auto copy = std::make_unique<cVideoKindPart>();
    if (mMain) copy->mMain = std::make_unique<cVideoClip>();
    if (mAlpha) copy->mAlpha = std::make_unique<cVideoClip>();
    copy->mAlphaPath = mAlphaPath;
    copy->mAlphaMask = mAlphaMask;
    copy->mDynamicAlphaMask = mDynamicAlphaMask;
    copy->mMaskByAlpha = mMaskByAlpha;
    copy->mPlay = mPlay;
    copy->mLoop = mLoop;
    copy->mLoopsCount = mLoopsCount;
    return copy;
}

cVideoClip* cVideoKindPart::GetDrivingClip() const { return mMaskByAlpha ? mAlpha.get() : mMain.get(); }

void cVideoKindPart::LoadSource(cGraphics&, stXmlDoc*, TiXmlElement* element, std::string& source) {
    cGameController* controller = gApplication ? gApplication->mGameController : nullptr;
    XmlAttrBool(element, "mask_graphics_by_alpha", &mMaskByAlpha);
    // The main clip comes with the flag false whether it was written or left out: an explicit
    // "false" must not leave a video that plays nothing.
    if (!mMaskByAlpha) {
        mMain = std::make_unique<cVideoClip>();
        XmlAttrString(element, "alpha_mask", &mAlphaMask);
    }
    XmlAttrString(element, "alpha", &mAlphaPath);
    if (!mAlphaPath.empty()) {
        ResolveResourcePath(controller, mAlphaPath);
        mAlpha = std::make_unique<cVideoClip>();
    }
    XmlAttrBool(element, "loop", &mLoop);
    XmlAttrInt(element, "loops_count", &mLoopsCount);
    XmlAttrBool(element, "play", &mPlay);
    // With mask_graphics_by_alpha, the graphic's own source image gets the suffix and the alpha
    // clip writes into it. Otherwise an alpha_mask image gets the suffix, and mDynamicAlphaMask is
    // later passed negated to the main clip's UpdateTexture.
    if (mMaskByAlpha) {
        source += kDynamic;
    } else if (!mAlphaMask.empty()) {
        ResolveResourcePath(controller, mAlphaMask);
        mAlphaMask += kDynamic;
        mDynamicAlphaMask = true;
    }
    mTime = 0.0f;
}

bool cVideoKindPart::OpenClip(cGraphics& g, cVideoClip& clip, bool loop) {
    return clip.Open(&clip == mAlpha.get() ? mAlphaPath : g.GetSource(), loop, mLoopsCount);
}

bool cVideoKindPart::DecodeFirstFrame(cVideoClip& clip) {
    clip.SetPaused(false);
    return clip.Advance(clip.GetFrameDuration());
}

void cVideoKindPart::LoadResources(cGraphics& g) {
    mFramePending = false;
    // A clip saved after its end is run through once, never looping, to its last frame: a
    // looping clip would otherwise never get there.
    const bool runToEnd = mPlay && mEnded && !(mTime > 0.0f && mLoop);
    if (mMain) OpenClip(g, *mMain, mLoop && !runToEnd);
    if (mAlpha) OpenClip(g, *mAlpha, mLoop && !runToEnd);
    if ((mMain && mMain->IsFileValid()) || mMaskByAlpha) ResumeAfterLoading(g);
    CreateTexture(g);
    if (mTime > 0.0f) mFramePending = true;
}

void cVideoKindPart::ResumeAfterLoading(cGraphics&) {
    cVideoClip* clips[2] = {mMain.get(), mAlpha.get()};
    cVideoClip* driving = GetDrivingClip();
    bool decoded = false;
    // There are three ways to resume. A stopped clip, a looping clip with a saved time, or one
    // that never started shows its first frame. An ended clip runs forward to its end. Any other
    // clip decodes forward to the saved time, but only when that time is past one frame period.
    if (!mPlay || (mTime > 0.0f && mLoop) || (!mEnded && mTime == 0.0f)) {
        for (cVideoClip* c : clips)
            if (c) decoded |= DecodeFirstFrame(*c);
    } else if (mEnded) {
        for (cVideoClip* c : clips) {
            if (!c) continue;
            c->SetPaused(false);
            int steps = 0;
            // The clip moves one second at a time until it closes at its end. kMaxEndSteps bounds
            // the loop, so a clip that never closes cannot stall loading.
            for (; c->IsOpen() && steps < kMaxEndSteps; ++steps) decoded |= c->Advance(1.0f);
            if (c->IsOpen())
                kvWriteDbg("%s: still playing after %d s of running to its saved end; left there", c->GetName().c_str(),
                           steps);
        }
    } else if (driving && mTime > driving->GetFrameDuration()) {
        // The saved time is the last decoded frame's: decoding forward to it shows that frame.
        for (cVideoClip* c : clips) {
            if (!c) continue;
            c->SetPaused(false);
            decoded |= c->Advance(mTime);
        }
    }
    for (cVideoClip* c : clips)
        if (c) c->SetPaused(!mPlay);
    if (decoded) mFramePending = true;
}

// A shared writable copy of an image, dropped when its size is not the clip's.
std::shared_ptr<TTexture> cVideoKindPart::DynamicTexture(const std::string& name, const cVideoClip* clip) {
    std::shared_ptr<TTexture> texture = TTexture::Get(name);
    if (!texture) return nullptr;
    const int w = clip ? clip->GetWidth() : 0, h = clip ? clip->GetHeight() : 0;
    // An image whose size differs from the clip's is refused. A null clip counts as 0 x 0, so only
    // a 0 x 0 image would pass with it.
    if (int(texture->GetWidth()) == w && int(texture->GetHeight()) == h) return texture;
    if (!mLoggedSize && clip && clip->IsFileValid())
        kvWriteDbg("%s: image is %u x %u, the clip %d x %d; the video is not shown", name.c_str(),
                   texture->GetWidth(), texture->GetHeight(), w, h);
    mLoggedSize = mLoggedSize || (clip && clip->IsFileValid());
    return nullptr;
}

void cVideoKindPart::CreateTexture(cGraphics& g) {
    std::shared_ptr<TTexture> texture;
    if (!mAlphaMask.empty()) {
        texture = DynamicTexture(mAlphaMask, mMain.get());
    } else if (mMaskByAlpha) {
        texture = DynamicTexture(g.GetSource(), mAlpha.get());
    } else if (mMain && mMain->GetWidth() > 0 && mMain->GetHeight() > 0) {
        texture = TTexture::Create(unsigned(mMain->GetWidth()), unsigned(mMain->GetHeight()), true,
                                   TTexture::kTypeStreamed);
    }
    if (!texture) return;
    // The refresh listener is adopted once and given up in UnloadResources; while it is active,
    // OnTextureRefresh marks a frame as pending.
    if (!mListening) {
        GX50::TPlatform::AdoptTextureRefreshListener(&g);
        mListening = true;
    }
    const stDrawParams& params = g.GetDrawParams();
    if (params.mFlags & stDrawParams::kExplicitRect) {
        const int rect[4] = {params.mSourceRect.left, params.mSourceRect.top, params.mSourceRect.right,
                             params.mSourceRect.bottom};
        g.SetTexture(std::move(texture), rect);
    } else {
        g.SetTexture(std::move(texture), nullptr);
    }
}

void cVideoKindPart::UnloadResources(cGraphics& g) {
    if (mListening) {
        GX50::TPlatform::OrphanTextureRefreshListener(&g);
        mListening = false;
    }
    g.SetTexture(nullptr, nullptr);
    // This must come before DropMedia closes the clips, because it reads the position and play
    // state that the next LoadResources resumes from.
    if (cVideoClip* d = GetDrivingClip(); d && d->IsFileValid()) {
        mTime = d->GetFrameTime();
        mPlay = !d->IsPaused();
    }
    DropMedia(g);
}

void cVideoKindPart::DropMedia(cGraphics&) {
    if (mMain) mMain->Close();
    if (mAlpha) mAlpha->Close();
}

void cVideoKindPart::Update(cGraphics& g, float dt) {
    const float step = g.GetAnimationSpeed() * dt;
    bool alphaDecoded = false;
    // The alpha clip advances before the early return, and only when it is not the driving clip.
    // The graphic's animation speed scales dt; for example, a speed of 2 and dt 0.016 advance it
    // by 0.032.
    if (!mMaskByAlpha && mAlpha && mAlpha->IsOpen() && !mAlpha->IsPaused()) alphaDecoded = mAlpha->Advance(step);
    if (!mMain && !mMaskByAlpha) return;
    if (!g.GetTexture()) {
        CreateTexture(g);
        mFramePending = (mMain && mMain->IsFileValid()) || (mAlpha && mAlpha->IsFileValid());
    }
    cVideoClip* driving = GetDrivingClip();
    if (driving && driving->IsOpen() && !driving->IsPaused()) {
        if (driving->Advance(step)) mFramePending = true;
        // Only the step that reached the end reports it: a clip that stays ended is quiet.
        if (!driving->IsOpen()) {
            // Setting mPlay true together with mEnded makes LoadResources run the clip back to its
            // end after a save or an unload.
            mPlay = true;
            mEnded = true;
            mTime = driving->GetFrameTime();
            g.FireOwnerEvent(cGraphicsOwner::kEventVideoEnd);
        }
    }
    if (alphaDecoded) mFramePending = true;
}

void cVideoKindPart::UploadFrame(cGraphics& g) {
    if (!mFramePending || !g.GetTexture()) return;
    mFramePending = false;
    if (!mMaskByAlpha) {
        if (mMain) mMain->UpdateTexture(!mDynamicAlphaMask, mAlpha.get(), g.GetTexture());
    } else if (mAlpha) {
        mAlpha->UpdateTextureAlpha(g.GetTexture());
    }
}

bool cVideoKindPart::DrawTexture(cGraphics& g) {
    UploadFrame(g);
    return false;
}

void cVideoKindPart::Save(cGraphics&, cSaveDocument* doc) {
    float time = mTime;
    bool play = mPlay, ended = mEnded;
    // A clip with a valid file gives the current values. The stored fields are used only when
    // there is no such clip, for example while unloaded.
    if (cVideoClip* d = GetDrivingClip(); d && d->IsFileValid()) {
        time = d->GetFrameTime();
        play = !d->IsPaused();
        ended = !d->IsOpen();
    }
    doc->PutFloat("time", time);
    doc->PutBool("play", play);
    doc->PutBool("ended", ended);
}

void cVideoKindPart::Load(cGraphics&, cSaveDocument* doc) {
    doc->GetFloat("time", &mTime);
    doc->GetBool("play", &mPlay);
    doc->GetBool("ended", &mEnded);
}

void cVideoKindPart::Play(cGraphics& g, bool) {
    mEnded = false;
    // A clip that is paused and still open resumes. Otherwise it is reopened, only while the
    // graphic is loaded, and shows its first frame.
    for (cVideoClip* c : {mMain.get(), mAlpha.get()}) {
        if (!c) continue;
        if (c->IsPaused() && c->IsOpen()) {
            c->SetPaused(false);
        } else if (g.IsLoaded() && OpenClip(g, *c, mLoop)) {
            if (DecodeFirstFrame(*c)) mFramePending = true;
        }
    }
}

void cVideoKindPart::Stop(cGraphics&) {
    for (cVideoClip* c : {mMain.get(), mAlpha.get()})
        if (c) c->SetPaused(true);
}

void cVideoKindPart::Restart(cGraphics& g) {
    DropMedia(g);
    Play(g, false);
}

bool cVideoKindPart::IsPlaying(const cGraphics&) const {
    const cVideoClip* d = GetDrivingClip();
    return !d || d->IsOpen();
}

bool cVideoKindPart::OnTextureRefresh(cGraphics&) {
    mFramePending = true;
    return true;
}

namespace {

std::unique_ptr<cGraphicsKindPart> Create() { return std::make_unique<cVideoKindPart>(); }
// The factory is registered during static initialisation; the bool only gives that call a place to
// run.
const bool kRegistered = (cGraphicsKindRegistry::Register(cGraphicsKindRegistry::kVideo, &Create), true);

} // namespace
