#pragma once
#include "framework/TColor.h"
#include "framework/TMat3.h"
#include "framework/TRect.h"
#include "framework/TTask.h"
#include "framework/TVec2.h"
#include "framework/stDrawParams.h"
#include "scene/cIndexed.h"
#include "scene/cTransformation.h"

#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TTexture;
}
class TiXmlElement;
class cGlintEffect;
class cGraphicsKindPart;
class cGraphicsOwner;
class cParticleEffectInstance;
class cTextKindPart;
class cSaveDocument;
struct stXmlDoc;

// One frame of a frame animation: where it sits in its texture and how it is offset.
struct stAnimationFrame {
    GX50::TVec2 offset;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int textureId = 0;  // index into the texture list; -1 when the file named no such texture
};

// The frame animation of an animation graphic, read from its animation file.
struct stGraphicsAnimation {
    float frameDuration = 0.0f;
    float time = 0.0f;
    float total = 0.0f;
    int reverse = 0;
    bool playing = false;
    bool loop = false;
    int currentFrame = 0;
    std::vector<stAnimationFrame> frames;
    std::vector<std::shared_ptr<GX50::TTexture>> textures;  // filled while resources are loaded
    std::vector<std::string> texturePaths;
    int nextFrame = -1;  // the frame cross-faded in (additive blend), -1 for none
    float blendFactor = 0.0f;
};

// One visible element of a scene object: a sprite, a frame animation, a particle system, a
// video or a text (the kind part, cGraphicsKindPart, does what is particular to a kind). It has
// its own transformation relative to its owner, a visibility fade, a colour, a blend mode, an
// optional shadow or outline, an optional image effect, a pick mask and an optional sparkle
// effect, and raises events on its owner (cGraphicsOwner).
//
// Ownership: intrusively reference-counted (starts at 1; Release at 0 deletes). The graphic owns
// its kind part, sparkle effect and animation record; textures are shared; the owner is not
// owned. LoadFromXml reads the description only; LoadResources loads the media once.
class cGraphics : public cTransformation, public GX50::TTask, public cIndexed {
public:
    enum Kind { kImage = 0, kAnimation = 1, kParticleSystem = 2, kVideo = 3, kText = 4 };
    enum Effect { kEffectNone = 0, kEffectGrayscale = 1, kEffectBlur = 2, kEffectBloom = 3, kEffectGrayscaleBlur = 4 };

    cGraphics();
    ~cGraphics() override;

    // The world matrix (the draw record's matrix), rebuilt when the local or the owner's matrix
    // changed, with an external matrix, and always for animations.
    const GX50::TMat3& GetMatrix() override;
    // The transformation's own saving stays reachable under the graphic's.
    using cTransformation::Load;
    using cTransformation::Save;
    virtual void Save(cSaveDocument* doc);
    // Reads what Save wrote; a missing key leaves its field unchanged. Does not reload media.
    virtual void Load(cSaveDocument* doc);
    bool OnTextureRefresh() override;

    // Reads one "graphics" element. Loads no texture.
    void LoadFromXml(stXmlDoc* doc, TiXmlElement* element);
    void LoadResources();
    void UnloadResources();

    void Update(float dt, bool hitTest);
    void Draw(float alpha);
    void DrawAtPosition(const GX50::TVec2& position);
    void DrawWithMatrix(const GX50::TMat3& matrix, unsigned color, float alpha, const int* rect);

    void SetVisible(bool visible, float fadeTime);
    void SetEnabled(bool enabled);
    void SetColor(const GX50::TColor& color) { mDrawParams.mColor = color; }
    // The shadow is on exactly when the offset is not zero.
    void SetShadow(const GX50::TVec2& offset, const GX50::TColor& color);

    void Play(bool reverse);
    void Stop();
    void Restart();
    bool IsPlaying() const;

    // A null texture releases the current one. With rect, the source rectangle is rect and
    // explicit; without, the whole texture.
    void SetTexture(std::shared_ptr<GX50::TTexture> texture, const int* rect);
    const std::shared_ptr<GX50::TTexture>& GetTexture() const { return mTexture; }
    // The size drawn: the texture_mode rectangle when set, else the source rectangle.
    int GetWidth() const;
    int GetHeight() const;
    GX50::TRect GetRect() const;
    // The integer bounding box of the source rectangle under the world matrix (cached).
    const GX50::TRect& GetScreenRect();
    void InvalidateScreenRect() { mScreenRectValid = false; }

    // True when point (screen) is on the graphic: inside its rectangle through the inverse world
    // matrix, inside every clipping ancestor of the owner and, with pick_mask, on a pixel whose
    // alpha is above 0. False without a texture or when the world matrix cannot be inverted.
    bool HitTest(const GX50::TVec2& point);

    // Builds the graphic's texture from source, rendered by the render-target manager and
    // downscaled by divisor, through the graphic's image effect.
    void ApplyEffect(int divisor, std::shared_ptr<GX50::TTexture> source);
    // The texture's pixels were filled by the engine: the image reloader keeps a copy of them
    // (taken now) and writes it back after a device loss.
    void KeepTexturePixels();

    // Steps the animation by dt; false when a non-looping animation has ended.
    bool AdvanceAnimation(float dt);
    // Selects frame i of the animation: its texture and rectangle.
    void SelectAnimationFrame(int i);

    void CopyFrom(const cGraphics& source);
    void AddRef() { ++mRefCount; }
    void Release();
    int GetRefCount() const { return mRefCount; }

    // Offers this graphic as the occlusion target (see gOcclusionTarget).
    void OfferAsOcclusionTarget(bool ownerHasBackRenderTarget, float ownerAbsoluteAlpha);

    // Raises an event on the owner, when there is one.
    void FireOwnerEvent(int eventType);

    // --- Video and particle kinds (cGraphics_media.cpp); nothing for the other kinds ---
    // Writes a video's pending frame into its texture; code that draws a video graphic's
    // texture itself (not through Draw) calls this first.
    void UploadVideoFrame();
    void CreateVideoTexture();
    void BindParticlesMask();
    // The running effect of a particle graphic; null without one.
    cParticleEffectInstance* GetParticleInstance() const;

    // --- Text graphics (scene/cGraphics_text.cpp); each does nothing for other kinds ---
    // Shows text: with isStringId the string table's text of that id (the id itself when the
    // table lacks it), upper-cased and with its constants replaced as the graphic's settings
    // say. restartAppear starts the character appearance over. "OnTextChanged" goes to the
    // owner every time, changed or not.
    void SetText(const std::string& text, bool isStringId, bool restartAppear);
    // The text as it stood before its constants were replaced, replaced again and shown (a
    // changed player name or variable). Only for graphics that replace constants.
    void RefreshTextConstants();
    bool IsReplacingTextConstants() const;
    // The text box; the rendered text texture is made again.
    void SetTextRect(int width, int height);
    // The laid-out text inside the box, at scale 1; out untouched for other kinds.
    void GetTextBounds(GX50::TRect* out);
    // Renders a TrueType text into the graphic's texture (made when missing).
    void RenderTextToTexture();
    // The text kind's state; null for other kinds.
    cTextKindPart* GetTextPart() const;

    // --- Fields used by the owner, the kind parts and the tests ---
    cGraphicsOwner* GetOwner() const { return mOwner; }
    void SetOwner(cGraphicsOwner* owner) { mOwner = owner; mMatrixValid = false; mScreenRectValid = false; }
    int GetKind() const { return mKind; }
    // Sets the kind and makes its part (none when the kind has no maker).
    void SetKind(int kind);
    cGraphicsKindPart* GetKindPart() const { return mKindPart.get(); }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    const std::string& GetSource() const { return mSource; }
    void SetSource(const std::string& source) { mSource = source; }
    bool IsVisible() const { return mVisible; }
    bool IsEnabled() const { return mEnabled; }
    bool IsLoaded() const { return mLoaded; }
    void SetLoaded(bool loaded) { mLoaded = loaded; }
    bool IsUnloaded() const { return mUnloaded; }
    bool IsGlint() const { return mGlint; }
    bool IsGlintHo() const { return mGlintHo; }
    bool IsPickMask() const { return mPickMask; }
    bool IsIgnoredInBBox() const { return mIgnoreInBBox; }
    int GetEffect() const { return mEffect; }
    void SetEffect(int effect) { mEffect = effect; }
    float GetFadeMaxTime() const { return mFadeMaxTime; }
    float GetFadeCurrentTime() const { return mFadeCurrentTime; }
    float GetAnimationSpeed() const { return mAnimationSpeed; }
    bool GetInheritTransform() const { return mInheritTransform; }
    const GX50::TVec2& GetUVOffset() const { return mUVOffset; }
    void SetUVOffset(const GX50::TVec2& offset) { mUVOffset = offset; }
    void SetUVDirection(float u, float v) { mUDirection = u; mVDirection = v; }
    float GetUDirection() const { return mUDirection; }
    float GetVDirection() const { return mVDirection; }
    // The texture coordinates of rect's top-left and bottom-right corners as the texture draws
    // them, shifted by the scroll offset, with v pulled in by one texel row (1 / rect height) at
    // both ends. Also the rect's corners through the world matrix when corners is given. False
    // (outputs untouched) without a texture.
    bool GetTextureRange(const GX50::TRect& rect, GX50::TVec2& uv0, GX50::TVec2& uv1,
                         GX50::TVec2* corners = nullptr);
    void SetTextureMode(int width, int height);
    bool HasTextureMode() const { return mTextureMode; }
    bool HasShadow() const { return mShadow; }
    bool IsStroke() const { return mStroke; }
    const GX50::TVec2& GetShadowOffset() const { return mShadowOffset; }
    const GX50::TColor& GetShadowColor() const { return mShadowColor; }
    stDrawParams& GetDrawParams() { return mDrawParams; }
    const stDrawParams& GetDrawParams() const { return mDrawParams; }
    int GetBlendMode() const { return mDrawParams.mBlendMode; }
    void SetBlendMode(int mode) { mDrawParams.mBlendMode = mode; }
    stGraphicsAnimation& GetAnimation() { return mAnimation; }
    const stGraphicsAnimation& GetAnimation() const { return mAnimation; }
    cGlintEffect* GetGlintEffect() const { return mGlintEffect.get(); }
    // Binds (or, with nulls, unbinds) a matrix and an opacity that replace the graphic's own.
    void SetExternal(GX50::TMat3* matrix, float* opacity) { mExternalMatrix = matrix; mExternalOpacity = opacity; }
    const GX50::TMat3* GetExternalMatrix() const { return mExternalMatrix; }
    const float* GetExternalOpacity() const { return mExternalOpacity; }

private:
    void DrawShadow(float alpha);
    void DrawPlainTexture();
    void DrawTiledQuad();
    void DrawAnimationFrame();
    void ReadAnimationFile(const std::string& path);
    void LoadImageResources();
    void LoadAnimationResources();
    void UnloadImageResources();
    void UnloadAnimationResources();

    friend class cImageKindPart;
    friend class cAnimationKindPart;
    friend class cTextKindPart;

    int mKind = kImage;
    std::string mName;
    int mRefCount = 1;
    bool mIgnoreInBBox = false;
    bool mVisible = true;
    bool mEnabled = true;
    bool mGlint = false;
    bool mGlintHo = false;
    bool mLoaded = false;
    bool mUnloaded = false;
    bool mScreenRectValid = false;
    bool mPickMask = false;
    int mEffect = kEffectNone;
    GX50::TMat3* mExternalMatrix = nullptr;
    float* mExternalOpacity = nullptr;
    std::string mSource;
    bool mShadow = false;
    bool mStroke = false;
    GX50::TVec2 mShadowOffset;
    GX50::TColor mShadowColor;
    float mFadeMaxTime = 0.0f;
    float mFadeCurrentTime = 0.0f;
    std::shared_ptr<GX50::TTexture> mTexture;
    std::unique_ptr<cGlintEffect> mGlintEffect;
    std::unique_ptr<cGraphicsKindPart> mKindPart;
    bool mInheritTransform = true;
    float mAnimationSpeed = 1.0f;
    GX50::TVec2 mUVOffset;
    float mUDirection = 0.0f;
    float mVDirection = 0.0f;
    GX50::TRect mTextureModeRect;
    bool mTextureMode = false;
    stGraphicsAnimation mAnimation;
    GX50::TRect mScreenRect;
    stDrawParams mDrawParams;
    cGraphicsOwner* mOwner = nullptr;
};

// One reference of a graphic held outside its object's list, released with the holder.
struct cGraphicsReleaser {
    void operator()(cGraphics* g) const { g->Release(); }
};
using cGraphicsRef = std::unique_ptr<cGraphics, cGraphicsReleaser>;
inline cGraphicsRef HoldGraphics(cGraphics* g) {
    if (g) g->AddRef();
    return cGraphicsRef(g);
}

// The occlusion skip: while gOcclusionPass is set and a target is set, graphics drawn before the
// fully opaque target draw nothing; the target clears itself when it draws.
extern cGraphics* gOcclusionTarget;
extern bool gOcclusionPass;

// True only while a play-like state draws the current location's root object (interface and
// menus are drawn with it cleared).
extern bool gSceneDrawing;
