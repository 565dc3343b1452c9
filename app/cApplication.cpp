#include "app/cApplication.h"

#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"

cApplication* gApplication = nullptr;

cApplication::cApplication() {
    mPrefs.SetDisplayInfo(this);
    gApplication = this;
}

cApplication::~cApplication() {
    DeleteStates();
    mPrefs.SetDisplayInfo(nullptr);
    if (gApplication == this) gApplication = nullptr;
}

void cApplication::ReadVideoConfig(TiXmlNode* config) {
    TiXmlNode* video = XmlFindPath(config, "root/video");
    if (!video) return;
    XmlAttrInt(video, "width", &mVideoWidth);
    XmlAttrInt(video, "height", &mVideoHeight);
    XmlAttrBool(video, "widescreen_default", &mConfig.widescreenDefault);
    int wideWidth = 0, wideHeight = 0;
    // Half a pair means no widescreen mode: it is the normal one.
    if (XmlAttrInt(video, "widescreen_width", &wideWidth) && XmlAttrInt(video, "widescreen_height", &wideHeight)) {
        mWidescreenWidth = wideWidth;
        mWidescreenHeight = wideHeight;
    } else {
        mWidescreenWidth = mVideoWidth;
        mWidescreenHeight = mVideoHeight;
    }
    mConfig.chosenMode.width = unsigned(mConfig.widescreenDefault ? mWidescreenWidth : mVideoWidth);
    mConfig.chosenMode.height = unsigned(mConfig.widescreenDefault ? mWidescreenHeight : mVideoHeight);
}

void cApplication::OpenPublisherUrl() {
    if (mPublisherUrl.empty() || !mPublisherPageAllowed) return;
    GX50::TPlatform::OpenBrowser(mPublisherUrl);
    mPublisherPageAllowed = false;
}

bool cApplication::IsDesktopWide() const { return IsWideScreen(this); }

bool cApplication::IsFullscreen() const { return GX50::TPlatform::IsFullscreen(); }

bool cApplication::IsWidescreenWindowModeWide() const {
    return IsWideDisplayMode(mConfig.widescreenWindowMode.width, mConfig.widescreenWindowMode.height);
}

bool IsWideScreen(const cApplication* application) {
    if (!application || application->mDesktopHeight == 0) return false;
    return float(application->mDesktopWidth) / float(application->mDesktopHeight) > 1.3333334f;
}
