/*
 * Loads a graphic from its XML element, reads animation files, and loads or unloads texture
 * resources. LoadFromXml reads the common attributes, picks the kind through the registry and
 * creates its part, then hands the resolved source to that part before reading rects, transform,
 * glint, colour, blend, the part's own XML and the shadow. Resource loading is guarded by mLoaded
 * and goes through the kind part, which calls back into the image or animation loaders here.
 * ReadAnimationFile rebuilds mAnimation and leaves texture loading to LoadAnimationResources.
 */
#include "scene/cGraphics.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cImageReloader.h"
#include "scene/cGlintEffect.h"
#include "scene/cGraphicsKindPart.h"
#include "scene/cGraphicsKindRegistry.h"
#include "scene/cGraphicsOwner.h"
#include "scene/stGraphicsHooks.h"

#include <cmath>

using GX50::TRect;
using GX50::TTexture;
using GX50::TVec2;

namespace {

void ResolvePath(std::string& path) {
    // The path is resolved through the game controller when an application exists.
    ResolveResourcePath(gApplication ? gApplication->mGameController : nullptr, path);
}

int EffectFromName(const std::string& name) {
    if (name == "grayscale") return cGraphics::kEffectGrayscale;
    if (name == "blur") return cGraphics::kEffectBlur;
    if (name == "bloom") return cGraphics::kEffectBloom;
    if (name == "grayscale_blur") return cGraphics::kEffectGrayscaleBlur;
    // Any other name gives no effect.
    return cGraphics::kEffectNone;
}

int BlendFromName(const std::string& name) {
    // Any other name gives 0.
    if (name == "subtractive" || name == "sub") return 3;
    if (name == "additive" || name == "add") return 2;
    if (name == "multiplicative" || name == "mul") return 4;
    return 0;
}

} // namespace

void cGraphics::LoadFromXml(stXmlDoc* doc, TiXmlElement* element) {
    if (!element) return;
    TiXmlNode* node = element;

    XmlAttrInt(node, "index", &index);
    XmlAttrString(node, "name", &mName);
    XmlAttrBool(node, "enabled", &mEnabled);
    XmlAttrBool(node, "ignore_in_bbox", &mIgnoreInBBox);
    XmlAttrBool(node, "pick_mask", &mPickMask);
    XmlAttrFloat(node, "u_direction", &mUDirection);
    XmlAttrFloat(node, "v_direction", &mVDirection);
    // A pick mask is hidden unless the element says otherwise: it only catches the mouse.
    if (!XmlAttrBool(node, "visible", &mVisible) && mPickMask) mVisible = false;
    // Opacity starts from visibility: 1 when visible, 0 when hidden.
    SetOpacity(mVisible ? 1.0f : 0.0f);
    XmlAttrFloat(node, "animation_speed", &mAnimationSpeed);
    XmlAttrBool(node, "inherit_transform", &mInheritTransform);
    XmlAttrBool(node, "glint", &mGlint);
    XmlAttrBool(node, "glint_ho", &mGlintHo);
    // "glint_ho" implies a glint.
    if (mGlintHo) mGlint = true;
    if (mGlint && gGraphicsHooks.addGlint) gGraphicsHooks.addGlint(this);

    std::string text;
    int kind = kImage;
    // A missing type gives an image, and the registry also maps unknown type text to an image.
    if (XmlAttrString(node, "type", &text)) kind = cGraphicsKindRegistry::KindFromTypeName(text);
    // SetKind comes before the source so that mKindPart exists when LoadSource is called.
    SetKind(kind);
    text.clear();
    if (XmlAttrString(node, "effect", &text)) mEffect = EffectFromName(text);

    XmlAttrString(node, "source", &mSource);
    if (!mSource.empty()) {
        ResolvePath(mSource);
        if (mKindPart) mKindPart->LoadSource(*this, doc, element, mSource);
    }

    // An animation's source rect comes from its frames, so "source_rect" is ignored for it.
    if (mKind != kAnimation) {
        if (TiXmlNode* rect = XmlFindPath(node, "source_rect")) {
            int w = 0, h = 0;
            XmlAttrInt(rect, "w", &w);
            XmlAttrInt(rect, "h", &h);
            mDrawParams.mSourceRect = XmlAttrRectXYWH(rect);
            // A zero width or height still sets the rect but not the flag, so LoadImageResources
            // replaces it with the full texture size.
            if (w != 0 && h != 0) mDrawParams.mFlags |= stDrawParams::kExplicitRect;
        }
    }
    if (TiXmlNode* mode = XmlFindPath(node, "texture_mode")) {
        int w = 0, h = 0;
        XmlAttrInt(mode, "width", &w);
        XmlAttrInt(mode, "height", &h);
        SetTextureMode(w, h);
    }

    if (TiXmlNode* transform = XmlFindPath(node, "transform")) {
        cTransformation::LoadFromXml(transform, this, doc);
    } else {
        TVec2 position = GetPosition();
        XmlAttrFloat(node, "pos_x", &position.x);
        XmlAttrFloat(node, "pos_y", &position.y);
        // A glint with an owner is centred on the owner's area, overriding "pos_x" and "pos_y".
        if (mGlint && mOwner) {
            TRect area;
            mOwner->GetArea(area, false);
            position = RectCenter(area);
        }
        SetPosition(position);
    }
    // Both caches are invalidated because the transform or position may have changed.
    mMatrixValid = false;
    mScreenRectValid = false;

    if (TiXmlNode* mask = XmlFindPath(node, "appear_mask")) {
        // Any earlier glint effect is dropped even when the new one fails to load.
        mGlintEffect.reset();
        auto effect = std::make_unique<cGlintEffect>();
        // Without its mask image the effect has no targets: the graphic goes without it.
        if (effect->Load(doc, mask->ToElement())) {
            effect->Start();
            mGlintEffect = std::move(effect);
        }
    }

    XmlChildColor(node, "color", &mDrawParams.mColor);
    // Clearing is needed because the result of XmlAttrString is not checked: leftover effect text
    // would otherwise be parsed as a blend name.
    text.clear();
    XmlAttrString(node, "blend", &text);
    mDrawParams.mBlendMode = BlendFromName(text);

    // The kind part reads its own XML after the common attributes are set.
    if (mKindPart) mKindPart->LoadXml(*this, doc, element);

    if (TiXmlNode* shadow = XmlFindPath(node, "shadow")) {
        mShadow = true;
        // The offset is reset so that a missing x or y means 0.
        mShadowOffset = TVec2();
        XmlAttrFloat(shadow, "x", &mShadowOffset.x);
        XmlAttrFloat(shadow, "y", &mShadowOffset.y);
        int r = 0, g = 0, b = 0, a = 0;
        XmlAttrInt(shadow, "r", &r);
        XmlAttrInt(shadow, "g", &g);
        XmlAttrInt(shadow, "b", &b);
        XmlAttrInt(shadow, "a", &a);
        // Channels from 0 to 255 are scaled to 0..1. A missing "a" gives alpha 0, and Draw then
        // skips every shadow copy.
        mShadowColor = GX50::TColor(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
        XmlAttrBool(shadow, "stroke", &mStroke);
    }
}

void cGraphics::ReadAnimationFile(const std::string& path) {
    stGraphicsAnimation& a = mAnimation;
    // The reset drops the frames, paths and textures of any earlier file.
    a = stGraphicsAnimation();
    mDrawParams.mFlags |= stDrawParams::kExplicitRect;

    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root/animation") : nullptr;
    if (!root) {
        kvWriteDbgLine(path + ": animation file " + (doc.loaded ? "has no \"root/animation\"" : XmlDescribeError(doc)) +
                       "; the animation has no frames and shows nothing");
        XmlFreeDocument(&doc);
        return;
    }

    float fps = 24.0f;
    XmlAttrFloat(root, "fps", &fps);
    // A zero or negative fps gives a frame duration of 0. For example, 24 fps gives about 0.0417
    // s.
    a.frameDuration = fps > 0.0f ? 1.0f / fps : 0.0f;
    XmlAttrBool(root, "loop", &a.loop);
    XmlAttrBool(root, "auto_play", &a.playing);
    bool reverse = false;
    XmlAttrBool(root, "reverse", &reverse);
    a.reverse = reverse ? 1 : 0;

    XmlForEachChildFunctor(&doc, root, "texture", [&](TiXmlNode* t) {
        std::string source;
        XmlAttrString(t, "source", &source);
        ResolvePath(source);
        // Every texture entry is pushed, even one with an empty source, so that texture ids keep
        // their index.
        a.texturePaths.push_back(source);
    });
    XmlForEachChildFunctor(&doc, root, "frame", [&](TiXmlNode* f) {
        stAnimationFrame frame;
        const TRect rect = XmlAttrRectXYWH(f);
        frame.left = rect.left;
        frame.top = rect.top;
        frame.right = rect.right;
        frame.bottom = rect.bottom;
        XmlAttrFloat(f, "x_offset", &frame.offset.x);
        XmlAttrFloat(f, "y_offset", &frame.offset.y);
        XmlAttrInt(f, "texture_id", &frame.textureId);
        if (frame.textureId < 0 || size_t(frame.textureId) >= a.texturePaths.size()) {
            kvWriteDbg("%s: animation frame %zu: \"texture_id\" %d names no texture; the frame shows nothing",
                       path.c_str(), a.frames.size(), frame.textureId);
            // An id of -1 makes later lookups treat the frame as having no texture.
            frame.textureId = -1;
        }
        a.frames.push_back(frame);
    });
    XmlFreeDocument(&doc);

    // For example, 10 frames at 24 fps give a total of about 0.417 s.
    a.total = float(a.frames.size()) * a.frameDuration;
    if (a.frames.empty()) {
        kvWriteDbgLine(path + ": animation has no \"frame\"; it shows nothing");
        a.playing = false;
    } else if (a.loop && !(a.total > 0.0f)) {
        // Wrapping the time by a zero length would divide by zero.
        kvWriteDbg("%s: looping animation with \"fps\" %g has no length; it plays once", path.c_str(), double(fps));
        a.loop = false;
    }
}

void cGraphics::LoadResources() {
    // A second call does nothing, and mUnloaded blocks loading altogether.
    if (mLoaded || mUnloaded) return;
    if (mKindPart) mKindPart->LoadResources(*this);
    // A glint sparkles only when the glint scheduler starts it.
    if (mGlint && !mGlintHo) Stop();
    mLoaded = true;
}

void cGraphics::UnloadResources() {
    if (!mLoaded) return;
    if (mKindPart) mKindPart->UnloadResources(*this);
    mLoaded = false;
}

void cGraphics::LoadImageResources() {
    if (mSource.empty()) return;
    std::shared_ptr<TTexture> texture = TTexture::Get(mSource);
    // The texture is loaded before its state is checked; a refused load leaves the graphic with no
    // texture.
    if (texture) texture->LoadNow();
    if (!texture || texture->GetLoadState() == GX50::TAsset::kRefused) {
        mTexture.reset();
        return;
    }
    mTexture = std::move(texture);
    // The full texture size is used only when no explicit rect was given.
    if (!(mDrawParams.mFlags & stDrawParams::kExplicitRect))
        mDrawParams.mSourceRect = TRect(0, 0, int(mTexture->GetWidth()), int(mTexture->GetHeight()));
    mScreenRectValid = false;
}

void cGraphics::UnloadImageResources() {
    // An effect result or a masked copy goes with the texture: its kept pixels must not be
    // written into the image loaded next.
    gImageReloader.Unregister(&mTexture);
    mTexture.reset();
}

void cGraphics::LoadAnimationResources() {
    // Clearing first keeps a repeat load from appending duplicate textures.
    mAnimation.textures.clear();
    for (const std::string& path : mAnimation.texturePaths) mAnimation.textures.push_back(TTexture::Get(path));
    // Advancing by zero selects the frame for the current time, which sets mTexture and the source
    // rect.
    AdvanceAnimation(0.0f);
}

void cGraphics::UnloadAnimationResources() {
    mTexture.reset();
    // Frames and paths stay: loading the resources again needs them.
    mAnimation.textures.clear();
}
