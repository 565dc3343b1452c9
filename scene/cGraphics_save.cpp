/*
 * Saves and restores a graphics element's run-time state through a cSaveDocument, and copies one
 * element onto another. Save writes either a lone "unloaded" flag or the full set of keys, in this
 * order: the transformation as a nested document, flags, fade times, UV directions and offsets,
 * colour, an optional run-time controller, the kind part's own keys and the glint timer. Load
 * reads the same keys in the same order. At the end it marks the matrix and screen rectangle stale
 * so their next use rebuilds them. CopyFrom copies fields directly and clones the kind part last.
 */
#include "scene/cGraphics.h"

#include "core/cSaveDocument.h"
#include "framework/TColor32.h"
#include "scene/cController.h"
#include "scene/cGlintEffect.h"
#include "scene/cGraphicsKindPart.h"
#include "scene/cTextKindPart.h"

using GX50::TColor32;

void cGraphics::Save(cSaveDocument* doc) {
    if (!doc) return;
    // An unloaded element writes only this flag. Load then hides and disables it and drops its
    // media without reading anything else.
    if (mUnloaded) {
        doc->PutBool("unloaded", true);
        return;
    }
    {
        // The transformation's keys go into a document of their own, stored as one nested value
        // under "transformation".
        cSaveDocument transformation;
        cTransformation::Save(&transformation, "");
        doc->PutValue("transformation", transformation.GetRoot());
    }
    doc->PutBool("visible", mVisible);
    doc->PutBool("enabled", mEnabled);
    // The unloaded case returned above, so this always records false.
    doc->PutBool("unloaded", mUnloaded);
    doc->PutFloat("fade_max_time", mFadeMaxTime);
    doc->PutFloat("fade_curr_time", mFadeCurrentTime);
    doc->PutFloat("u_direction", mUDirection);
    doc->PutFloat("v_direction", mVDirection);

    // A controller from a file is saved with the transformation; one built at run time is not.
    if (mController && (mController->GetSource().empty() || mController->GetId().empty())) {
        doc->PutBool("custom_controller", true);
        cSaveDocument data;
        SaveCustomController(&data, "");
        doc->PutValue("custom_controller_data", data.GetRoot());
    }

    // Offsets of zero are left out of the document.
    if (mUVOffset.x != 0.0f) doc->PutFloat("u_offset", mUVOffset.x);
    if (mUVOffset.y != 0.0f) doc->PutFloat("v_offset", mUVOffset.y);
    // The colour is stored as one packed ARGB integer through TColor32.
    doc->PutUInt("color", TColor32(mDrawParams.mColor).argb);

    // The kind part writes its own keys into the same document, after the common ones.
    if (mKindPart) mKindPart->Save(*this, doc);

    // A glint effect's time is recorded only when the element has one.
    if (mGlintEffect) {
        doc->PutBool("appear_mask", true);
        doc->PutFloat("appear_mask_time", mGlintEffect->GetTime());
    }
}

void cGraphics::Load(cSaveDocument* doc) {
    if (!doc) return;
    bool unloaded = false;
    // An unloaded save leaves the element hidden, disabled, at zero opacity and without its kind's
    // media; no other key is read.
    if (doc->GetBool("unloaded", &unloaded) && unloaded) {
        mUnloaded = true;
        mVisible = false;
        SetOpacity(0.0f);
        mFadeMaxTime = 0.0f;
        mFadeCurrentTime = 0.0f;
        mEnabled = false;
        if (mKindPart) mKindPart->DropMedia(*this);
        return;
    }

    // The nested document is pointed at the stored value and read back through the base class.
    if (cSaveDocument::Value* value = doc->FindValue("transformation")) {
        cSaveDocument transformation;
        transformation.SetCurrentObject(value);
        cTransformation::Load(&transformation, "");
    }
    bool custom = false;
    // The controller is rebuilt only when the save marked it custom and also carries its data.
    if (doc->GetBool("custom_controller", &custom) && custom) {
        if (cSaveDocument::Value* value = doc->FindValue("custom_controller_data")) {
            cSaveDocument data;
            data.SetCurrentObject(value);
            LoadCustomController(&data, "");
        }
    }
    // The blend mode follows whichever controller is present after that step.
    if (mController) mDrawParams.mBlendMode = mController->GetBlendMode();

    doc->GetBool("visible", &mVisible);
    doc->GetBool("enabled", &mEnabled);
    doc->GetFloat("fade_max_time", &mFadeMaxTime);
    doc->GetFloat("fade_curr_time", &mFadeCurrentTime);
    doc->GetFloat("u_direction", &mUDirection);
    doc->GetFloat("v_direction", &mVDirection);
    doc->GetFloat("u_offset", &mUVOffset.x);
    doc->GetFloat("v_offset", &mUVOffset.y);
    unsigned color = 0;
    // The colour changes only when the key is present.
    if (doc->GetUInt("color", &color)) mDrawParams.mColor = TColor32(color).ToColor();

    // The kind part reads after the common keys, matching the order Save wrote them.
    if (mKindPart) mKindPart->Load(*this, doc);

    if (mGlintEffect) {
        bool running = false;
        float time = 0.0f;
        doc->GetFloat("appear_mask_time", &time);
        // An existing glint resumes at the saved time only when "appear_mask" says it ran;
        // otherwise the effect is destroyed.
        if (doc->GetBool("appear_mask", &running) && running)
            mGlintEffect->Update(time);
        else
            mGlintEffect.reset();
    }
    // The fields read above change the matrix and the screen rectangle, so both caches are marked
    // stale.
    mMatrixValid = false;
    mScreenRectValid = false;
}

void cGraphics::CopyFrom(const cGraphics& source) {
    // The base transformation is copied first; the remaining fields follow.
    cTransformation::CopyFrom(source);
    mKind = source.mKind;
    mName = source.mName;
    mAnimation = source.mAnimation;
    mVisible = source.mVisible;
    mEnabled = source.mEnabled;
    mPickMask = source.mPickMask;
    mLoaded = source.mLoaded;
    mDrawParams = source.mDrawParams;
    mTexture = source.mTexture;
    mSource = source.mSource;
    mTextureModeRect = source.mTextureModeRect;
    mTextureMode = source.mTextureMode;
    // The copy takes no sort index: -1 keeps it in document order among placed elements.
    index = -1;
    // Last, so that a kind may adjust what was copied (a text renders its own texture).
    mKindPart = source.mKindPart ? source.mKindPart->Clone(*this) : nullptr;
    // A TrueType text brings its shadow along.
    if (const cTextKindPart* text = source.GetTextPart(); text && text->GetFrameworkText()) {
        mShadow = source.mShadow;
        mStroke = source.mStroke;
        mShadowOffset = source.mShadowOffset;
        mShadowColor = source.mShadowColor;
    }
    // The copied transformation makes the cached matrix and screen rectangle stale.
    mMatrixValid = false;
    mScreenRectValid = false;
}
