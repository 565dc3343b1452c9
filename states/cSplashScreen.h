#pragma once
#include "framework/TColor.h"

#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TTexture;
}
class cObject;
class cSoundChannel;
class cVideoClip;

// One branding scene of "branding/settings.xml" (a "splash" element).
struct stSplashScene {
    std::string image;          // picture or video file
    std::string sound;          // sound-table name; empty: none
    bool video = false;
    bool centered = true;       // accepted; pictures are always centred
    GX50::TColor fadeInColor;   // behind the scene while it fades in and is shown
    GX50::TColor fadeOutColor;  // behind it at the end of its fade-out
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    int skip = 0;               // 0: not skippable; the scene count: a skip ends the sequence
    float showTime = 1.0f;
    float volume = 1.0f;        // sound volume factor
    float scale = 1.0f;         // picture scale
    cObject* object = nullptr;  // shown instead of the picture; part of the scene object
};

// Plays the branding sequence: each scene fades in from its colour, holds, and fades out to
// another colour, showing a picture, a video or an object of the scene file, optionally with a
// sound whose volume follows the scene's opacity. Skippable scenes end their hold on a click,
// Space or Escape; Escape (or a skip value equal to the scene count) also ends the sequence
// after the scene's fade-out. Owns the scene object, the video clip and the sound channel.
class cSplashScreen {
public:
    cSplashScreen();
    ~cSplashScreen();
    cSplashScreen(const cSplashScreen&) = delete;
    cSplashScreen& operator=(const cSplashScreen&) = delete;

    // Reads the sequence; a file that is missing, does not parse or has no "root" gives an
    // empty one (logged). Nothing plays until StartScene.
    void Load(const std::string& path);
    void StartScene(int index);
    // Plays one frame; false once no scene is playing (finished, or nothing started).
    bool Update(float dt);
    void Draw();
    // Drops the clip, the sound and the scene object.
    void Stop();

    int GetSceneCount() const { return int(mScenes.size()); }
    const std::vector<stSplashScene>& GetScenes() const { return mScenes; }
    // The scene playing; -1 when none.
    int GetIndex() const { return mIndex; }
    float GetAlpha() const { return mAlpha; }
    float GetVolume() const { return mVolume; }
    const GX50::TColor& GetDrawColor() const { return mDrawColor; }
    const std::shared_ptr<GX50::TTexture>& GetTexture() const { return mTexture; }
    cObject* GetSceneObject() const { return mSceneObject.get(); }

private:
    // The player pressed a mouse button, Space or Escape in this frame; escape tells which.
    bool SkipPressed(bool* escape) const;
    void SetVolume(float volume);
    void StopSound();
    void OpenVideo();

    int mIndex = -1;
    stSplashScene mCurrent;  // the playing scene's record, as read
    float mFadeInLeft = 0.0f;
    float mShowLeft = 0.0f;
    float mFadeOutLeft = 0.0f;
    std::shared_ptr<GX50::TTexture> mTexture;
    std::unique_ptr<cVideoClip> mVideo;
    cSoundChannel* mSound = nullptr;  // one reference held
    std::shared_ptr<cObject> mSceneObject;
    float mAlpha = 0.0f;
    float mVolume = 0.0f;
    GX50::TColor mDrawColor;
    std::vector<stSplashScene> mScenes;
};
