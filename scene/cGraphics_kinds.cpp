// The two kinds built into the graphics element: images and frame animations.
#include "scene/cGraphics.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "media/cTextureAtlas.h"
#include "scene/cGraphicsKindPart.h"
#include "scene/cGraphicsOwner.h"

using GX50::TRect;

// Image kind: the source name may select a rectangle of the texture atlas, and resource loading
// goes to the graphic's image loaders.
class cImageKindPart : public cGraphicsKindPart {
public:
    std::unique_ptr<cGraphicsKindPart> Clone(cGraphics&) const override { return std::make_unique<cImageKindPart>(); }

    void LoadSource(cGraphics& g, stXmlDoc*, TiXmlElement*, std::string& source) override {
        // With no application, no atlas or an unknown name, the rect stays unflagged, so
        // LoadImageResources later sets it to the full texture.
        cTextureAtlas* atlas = gApplication ? gApplication->mTextureAtlas : nullptr;
        int rect[4] = {0, 0, 0, 0};
        if (atlas && atlas->Lookup(source, rect)) {
            g.mDrawParams.mSourceRect = TRect(rect[0], rect[1], rect[2], rect[3]);
            g.mDrawParams.mFlags |= stDrawParams::kExplicitRect;
        }
    }
    void LoadResources(cGraphics& g) override { g.LoadImageResources(); }
    void UnloadResources(cGraphics& g) override { g.UnloadImageResources(); }
};

// Frame-animation kind: it parses the animation file, advances time on each update, and draws
// through DrawAnimationFrame so frames can cross-fade.
class cAnimationKindPart : public cGraphicsKindPart {
public:
    std::unique_ptr<cGraphicsKindPart> Clone(cGraphics&) const override {
        return std::make_unique<cAnimationKindPart>();
    }

    void LoadSource(cGraphics& g, stXmlDoc*, TiXmlElement* element, std::string& source) override {
        g.ReadAnimationFile(source);
        stGraphicsAnimation& a = g.mAnimation;
        int start = 0;
        XmlAttrInt(element, "start_frame", &start);
        // Frame 0 and out-of-range start frames leave the time at zero. For example, start 3 at 24
        // fps gives a time of 0.125.
        if (start > 0 && size_t(start) < a.frames.size()) a.time = float(start) * a.frameDuration;
        if (!a.frames.empty()) {
            // This uses the frame index that ReadAnimationFile's reset left, not the start frame.
            // The start frame takes effect when AdvanceAnimation(0) runs during resource loading.
            const stAnimationFrame& f = a.frames[size_t(a.currentFrame)];
            g.mDrawParams.mSourceRect = TRect(f.left, f.top, f.right, f.bottom);
        }
    }
    void LoadResources(cGraphics& g) override { g.LoadAnimationResources(); }
    void UnloadResources(cGraphics& g) override { g.UnloadAnimationResources(); }

    void Update(cGraphics& g, float dt) override {
        if (!g.mAnimation.playing) return;
        // The speed scales dt. When the end is reached, the animation stops before the owner's end
        // event fires.
        if (!g.AdvanceAnimation(g.mAnimationSpeed * dt)) {
            g.Stop();
            g.FireOwnerEvent(cGraphicsOwner::kEventAnimationEnd);
        }
    }
    bool DrawTexture(cGraphics& g) override {
        g.DrawAnimationFrame();
        return true;
    }

    void Save(cGraphics& g, cSaveDocument* doc) override {
        doc->PutFloat("time", g.mAnimation.time);
        doc->PutBool("play", g.mAnimation.playing);
        // The reverse flag is stored as an int under "type".
        doc->PutInt("type", g.mAnimation.reverse);
    }
    void Load(cGraphics& g, cSaveDocument* doc) override {
        doc->GetFloat("time", &g.mAnimation.time);
        doc->GetBool("play", &g.mAnimation.playing);
        int reverse = g.mAnimation.reverse;
        // Any nonzero stored value becomes 1. A missing key keeps the current direction.
        if (doc->GetInt("type", &reverse)) g.mAnimation.reverse = reverse != 0 ? 1 : 0;
    }

    void Play(cGraphics& g, bool reverse) override {
        stGraphicsAnimation& a = g.mAnimation;
        a.time = 0.0f;
        a.playing = true;
        a.blendFactor = 0.0f;
        a.nextFrame = -1;
        a.reverse = reverse ? 1 : 0;
        const int n = int(a.frames.size());
        // A reverse play starts on the last frame, a forward play on the first.
        if (n > 0) g.SelectAnimationFrame(reverse ? n - 1 : 0);
    }
    void Stop(cGraphics& g) override { g.mAnimation.playing = false; }
    // Restart always plays forward.
    void Restart(cGraphics& g) override { Play(g, false); }
    bool IsPlaying(const cGraphics& g) const override { return g.mAnimation.playing; }
};

std::unique_ptr<cGraphicsKindPart> CreateImageKindPart() { return std::make_unique<cImageKindPart>(); }
std::unique_ptr<cGraphicsKindPart> CreateAnimationKindPart() { return std::make_unique<cAnimationKindPart>(); }
