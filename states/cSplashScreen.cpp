/*
 * Reads a branding sequence from an XML file and plays it scene by scene. StartScene installs one
 * scene's record, picture, video or scene-file object and sound; Update then runs its fade-in,
 * hold and fade-out timers and starts the next scene once all three are spent. Draw fills the
 * viewport with the current colour and draws the picture or object at the current opacity. The
 * scene object, video clip and sound channel live across scenes and are dropped by Stop, which
 * runs at the end of the sequence and on destruction.
 */
#include "states/cSplashScreen.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"
#include "media/cVideoClip.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>

namespace {

// A phase time of the file. An infinite fade would make the opacity and the volume NaN and an
// infinite hold would never end, so a time that is not finite or is negative is read as 0.
void ReadTime(const std::string& path, int index, TiXmlElement* element, const char* name, float* out) {
    // A missing attribute keeps the default passed in.
    float value = *out;
    if (!XmlAttrFloat(element, name, &value)) return;
    if (!std::isfinite(value) || value < 0.0f) {
        // Logs the scene's 1-based position.
        kvWriteDbg("%s: splash %d: \"%s\" is %g, not a finite time of 0 or more; read as 0", path.c_str(), index + 1,
                   name, double(value));
        value = 0.0f;
    }
    *out = value;
}

} // namespace

cSplashScreen::cSplashScreen() = default;

cSplashScreen::~cSplashScreen() { Stop(); }

void cSplashScreen::Load(const std::string& path) {
    // Scenes are appended to mScenes; only the playing index is reset here.
    mIndex = -1;
    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root") : nullptr;
    if (!root) {
        kvWriteDbgLine(path + ": " + (doc.loaded ? std::string("no \"root\"") : XmlDescribeError(doc)) +
                       "; no splash screens");
        XmlFreeDocument(&doc);
        return;
    }
    std::string sceneFile;
    XmlAttrString(root, "scene", &sceneFile);
    if (!sceneFile.empty()) {
        // The deleter destroys the object through cObject::Destroy; scene objects are children of
        // it.
        if (cObject* scene = LoadObjectFile(sceneFile))
            mSceneObject = std::shared_ptr<cObject>(scene, [](cObject* object) { cObject::Destroy(object); });
    }
    for (TiXmlElement* e = root->FirstChildElement("splash"); e; e = e->NextSiblingElement("splash")) {
        stSplashScene scene;
        XmlAttrString(e, "image", &scene.image);
        XmlAttrString(e, "sound", &scene.sound);
        XmlAttrBool(e, "video", &scene.video);
        XmlAttrBool(e, "centered", &scene.centered);
        XmlAttrInt(e, "skip", &scene.skip);
        // The count so far is this splash's 0-based position.
        ReadTime(path, int(mScenes.size()), e, "fadeintime", &scene.fadeInTime);
        ReadTime(path, int(mScenes.size()), e, "fadeouttime", &scene.fadeOutTime);
        ReadTime(path, int(mScenes.size()), e, "showtime", &scene.showTime);
        XmlAttrFloat(e, "volume", &scene.volume);
        XmlAttrFloat(e, "scale", &scene.scale);
        XmlChildColor(e, "fadeincolor", &scene.fadeInColor);
        XmlChildColor(e, "fadeoutcolor", &scene.fadeOutColor);
        std::string object;
        // Objects are looked up only when the scene file loaded; a name not found leaves the
        // picture to be shown.
        if (mSceneObject && XmlAttrString(e, "object", &object) && !object.empty()) {
            scene.object = mSceneObject->FindChild(object, true);
            if (!scene.object)
                kvWriteDbgLine(path + ": splash object \"" + object + "\" is not in " + sceneFile +
                               "; its picture is shown");
        }
        mScenes.push_back(scene);
    }
    if (mScenes.empty()) kvWriteDbgLine(path + ": no \"splash\" element; no splash screens");
    XmlFreeDocument(&doc);
}

// Index -1 or any value outside the scenes is the stop path: nothing plays and the sound ends.
void cSplashScreen::StartScene(int index) {
    // 1.
    if (mIndex >= 0 && mCurrent.object) {
        // The previous scene's object is hidden and made transparent before the next one takes
        // over.
        if (mCurrent.object->visible) mCurrent.object->SetVisible(false, 0.0f, false);
        mCurrent.object->SetOpacity(0.0f);
    }
    if (index < 0 || index >= int(mScenes.size())) {
        mIndex = -1;
        StopSound();
        return;
    }
    // 2-3.
    mIndex = index;
    mCurrent = mScenes[size_t(index)];
    mFadeInLeft = mCurrent.fadeInTime;
    mShowLeft = mCurrent.showTime;
    mFadeOutLeft = mCurrent.fadeOutTime;
    mDrawColor = mCurrent.fadeInColor;
    StopSound();
    // 4-5.
    if (!mCurrent.object) {
        if (!mCurrent.video) {
            // An empty image name gives no texture, so only the colour is drawn.
            mTexture = mCurrent.image.empty() ? nullptr : GX50::TTexture::Get(mCurrent.image);
            mVideo.reset();
        } else {
            OpenVideo();
        }
    } else {
        mCurrent.object->SetVisible(true, 0.0f, false);
        mCurrent.object->FireEvent(EventType::OnStart, true);
        mCurrent.object->SetOpacity(0.0f);
    }
    // 6.
    cSoundManager* sounds = gApplication ? gApplication->mSoundManager : nullptr;
    if (!mCurrent.sound.empty() && sounds) {
        mSound = sounds->Play(mCurrent.sound, false);
        if (mSound) mSound->Play();
    }
    // Starts silent; the fade-in raises the volume with the opacity.
    SetVolume(0.0f);
    // 7.
    mAlpha = 0.0f;
}

void cSplashScreen::OpenVideo() {
    // The clip object is reused across scenes; the streamed texture sized to it receives each new
    // frame in Update.
    if (!mVideo) mVideo = std::make_unique<cVideoClip>();
    mTexture.reset();
    // A clip that does not open has no picture: the scene shows its colour alone.
    if (!mVideo->Open(mCurrent.image, false, 0) || mVideo->GetWidth() <= 0 || mVideo->GetHeight() <= 0) {
        kvWriteDbgLine("splash video \"" + mCurrent.image + "\" does not open; only its colour is shown");
        return;
    }
    mTexture = GX50::TTexture::Create(unsigned(mVideo->GetWidth()), unsigned(mVideo->GetHeight()), true,
                                      GX50::TTexture::kTypeStreamed);
}

bool cSplashScreen::SkipPressed(bool* escape) const {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    // Only keys in the pressed state for this frame count.
    if (!input) return false;
    auto pressed = [input](int key) {
        return input->mKeyStates[cInputManager::GetKeyIndex(key)] == cInputManager::kPressed;
    };
    *escape = pressed(GX50::TEvent::kEscape);
    return *escape || pressed(' ') || input->IsAnyMouseButtonPressed();
}

void cSplashScreen::SetVolume(float volume) {
    // Stored even without a sound channel, so GetVolume reports it.
    mVolume = volume;
    if (mSound) mSound->SetVolume(volume, 0.0f);
}

void cSplashScreen::StopSound() {
    if (!mSound) return;
    mSound->Release(true);
    mSound = nullptr;
}

bool cSplashScreen::Update(float dt) {
    if (mIndex < 0) return false;
    // 1.
    if (mCurrent.object) mCurrent.object->Update(dt);
    // The texture is refreshed only when Advance reports a new frame.
    if (mCurrent.video && mVideo && mVideo->IsOpen() && mVideo->Advance(dt) && mVideo->IsFileValid() && mTexture)
        mVideo->UpdateTexture(true, nullptr, mTexture);

    // 2. Fade in.
    if (mFadeInLeft > 0.0f) {
        mFadeInLeft -= dt;
        if (mFadeInLeft >= 0.0f) {
            mDrawColor = mCurrent.fadeInColor;
            mAlpha = 1.0f - mFadeInLeft / mCurrent.fadeInTime;
            SetVolume(mCurrent.volume * mAlpha);
            return true;
        }
    }
    // 3. Show: the sound plays at its full factor, however the fade-in ended.
    if (mShowLeft > 0.0f) {
        mDrawColor = mCurrent.fadeInColor;
        mShowLeft -= dt;
        mAlpha = 1.0f;
        SetVolume(mCurrent.volume);
        bool escape = false;
        // A skip ends the hold and the fade-in; the fade-out still plays.
        if (mCurrent.skip != 0 && SkipPressed(&escape)) {
            mShowLeft = 0.0f;
            mFadeInLeft = 0.0f;
            // Jumping to the last index makes step 5 end the sequence after this fade-out.
            // Example: 3 scenes, Escape in scene 0: the index becomes 2, scene 0's fade-out plays,
            // then 2 + 1 is not below 3.
            if (mCurrent.skip == int(mScenes.size()) || escape) mIndex = int(mScenes.size()) - 1;
        }
        return true;
    }
    // 4. Fade out.
    if (mFadeOutLeft > 0.0f) {
        mFadeOutLeft -= dt;
        if (mFadeOutLeft >= 0.0f) {
            // t runs from 1 to 0, so the colour moves from the fade-in colour to the fade-out
            // colour; at t 0.5 it is halfway between.
            const float t = mFadeOutLeft / mCurrent.fadeOutTime;
            mAlpha = t;
            const GX50::TColor& in = mCurrent.fadeInColor;
            const GX50::TColor& out = mCurrent.fadeOutColor;
            mDrawColor = GX50::TColor(out.r + t * (in.r - out.r), out.g + t * (in.g - out.g), out.b + t * (in.b - out.b), 1.0f);
            // Fired on every frame of the fade-out.
            if (mCurrent.object) mCurrent.object->FireEvent(EventType::OnFail, false);
            SetVolume(mCurrent.volume * mAlpha);
            return true;
        }
    }
    // 5.
    if (mIndex + 1 < int(mScenes.size())) {
        StartScene(mIndex + 1);
    } else {
        StartScene(-1);
        Stop();
    }
    // False after the last scene, since StartScene(-1) set the index to -1.
    return mIndex != -1;
}

void cSplashScreen::Draw() {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (mIndex < 0 || !renderer) return;
    // The identity matrix stands in when there is no application.
    const GX50::TMat4 display = gApplication ? gApplication->mDisplayMatrix : GX50::TMat4();
    renderer->SetWorldMatrix(GX50::TMat4());
    renderer->FillRect(renderer->GetViewport(), mDrawColor);
    if (!mCurrent.object) {
        if (mTexture) {
            unsigned width = 0, height = 0;
            GX50::TPlatform::GetDisplay(&width, &height);
            stDrawParams params;
            // The sprite is centred on its middle, scaled by the scene scale times the display
            // matrix's x and y scale, and moved to the display's centre.
            params.mCenter = GX50::TVec2(float(mTexture->GetWidth()) * 0.5f, float(mTexture->GetHeight()) * 0.5f);
            params.mMatrix = GX50::TMat3::Scale(mCurrent.scale * display[0], mCurrent.scale * display[5]);
            params.mMatrix.m[2][0] = float(width) * 0.5f;
            params.mMatrix.m[2][1] = float(height) * 0.5f;
            params.mAlpha = mAlpha;
            mTexture->DrawSprite(params);
        }
    } else {
        renderer->SetWorldMatrix(display);
        // The object's opacity is kept within 0 to 1.
        mCurrent.object->SetOpacity(std::clamp(mAlpha, 0.0f, 1.0f));
        mCurrent.object->Draw();
    }
    // Leaves the display matrix set for whatever draws next.
    renderer->SetWorldMatrix(display);
}

void cSplashScreen::Stop() {
    mVideo.reset();
    StopSound();
    mSceneObject.reset();
    mCurrent.object = nullptr;
    // Records still point into the destroyed scene object, so every one is cleared.
    for (stSplashScene& scene : mScenes) scene.object = nullptr;
}
