#pragma once
#include "scene/cGraphicsKindPart.h"

#include <memory>
#include <string>

class cVideoClip;
namespace GX50 {
class TTexture;
}

// The video kind of graphics: a clip played into a texture of the graphic, optionally masked
// by a second clip ("alpha"), by an image's alpha ("alpha_mask") or, with
// "mask_graphics_by_alpha", a clip that only writes the alpha of the image named by "source".
// Raises "OnVideoEnd" once when the driving clip reaches its end, and resumes after saving,
// loading and unloading. The graphic listens for texture refreshes while it has a texture.
class cVideoKindPart : public cGraphicsKindPart {
public:
    cVideoKindPart();
    ~cVideoKindPart() override;

    std::unique_ptr<cGraphicsKindPart> Clone(cGraphics& target) const override;
    void LoadSource(cGraphics& g, stXmlDoc* doc, TiXmlElement* element, std::string& source) override;
    void LoadResources(cGraphics& g) override;
    void UnloadResources(cGraphics& g) override;
    void Update(cGraphics& g, float dt) override;
    bool DrawTexture(cGraphics& g) override;
    void Save(cGraphics& g, cSaveDocument* doc) override;
    void Load(cGraphics& g, cSaveDocument* doc) override;
    void DropMedia(cGraphics& g) override;
    void Play(cGraphics& g, bool reverse) override;
    void Stop(cGraphics& g) override;
    void Restart(cGraphics& g) override;
    bool IsPlaying(const cGraphics& g) const override;
    bool OnTextureRefresh(cGraphics& g) override;

    // Writes a pending frame into the graphic's texture.
    void UploadFrame(cGraphics& g);
    // Finds or makes the texture the clip writes into (see the class comment).
    void CreateTexture(cGraphics& g);

    // The alpha clip when "mask_graphics_by_alpha" is set, else the main clip; may be null.
    cVideoClip* GetDrivingClip() const;
    cVideoClip* GetMainClip() const { return mMain.get(); }
    cVideoClip* GetAlphaClip() const { return mAlpha.get(); }
    bool IsFramePending() const { return mFramePending; }
    bool IsEnded() const { return mEnded; }
    float GetTime() const { return mTime; }

    // "ended" runs a clip to its end at loading in steps of one second; a clip still playing
    // after this many is left where it is (logged).
    static constexpr int kMaxEndSteps = 36000;

private:
    // Unpaused, one frame period on: the first frame when the clip was just opened.
    bool DecodeFirstFrame(cVideoClip& clip);
    bool OpenClip(cGraphics& g, cVideoClip& clip, bool loop);
    void ResumeAfterLoading(cGraphics& g);
    std::shared_ptr<GX50::TTexture> DynamicTexture(const std::string& name, const cVideoClip* clip);

    std::unique_ptr<cVideoClip> mMain;
    std::unique_ptr<cVideoClip> mAlpha;
    std::string mAlphaPath;
    std::string mAlphaMask;
    bool mDynamicAlphaMask = false;
    bool mMaskByAlpha = false;
    bool mFramePending = false;
    float mTime = 0.0f;
    bool mPlay = true;
    bool mEnded = false;
    bool mLoop = false;
    int mLoopsCount = -1;
    bool mListening = false;
    bool mLoggedSize = false;
};
