#include "app/cApplication.h"

#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"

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
    mWidescreenWidth = mVideoWidth;
    mWidescreenHeight = mVideoHeight;
    XmlAttrInt(video, "widescreen_width", &mWidescreenWidth);
    XmlAttrInt(video, "widescreen_height", &mWidescreenHeight);
}

void cApplication::OpenPublisherUrl() {
    if (mPublisherUrl.empty() || !mPublisherPageAllowed) return;
    GX50::TPlatform::OpenBrowser(mPublisherUrl);
    mPublisherPageAllowed = false;
}

bool cApplication::IsDesktopWide() const { return IsWideScreen(this); }

bool cApplication::IsFullscreen() const { return GX50::TPlatform::IsFullscreen(); }

bool IsWideScreen(const cApplication* application) {
    if (!application || application->mDesktopHeight == 0) return false;
    return float(application->mDesktopWidth) / float(application->mDesktopHeight) > 1.3333334f;
}
