/*
 * Covers the application object's lifetime as gApplication, the video part of the configuration,
 * the publisher page and the desktop-shape queries. The constructor hooks the preferences up to
 * this object for display information and error messages. The destructor deletes the states and
 * unhooks the preferences.
 */
#include "app/cApplication.h"

#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"

cApplication* gApplication = nullptr;

cApplication::cApplication() {
    mPrefs.SetDisplayInfo(this);
    mPrefs.SetMessageHost(this);
    // A later application object replaces an earlier one here.
    gApplication = this;
}

cApplication::~cApplication() {
    DeleteStates();
    mPrefs.SetDisplayInfo(nullptr);
    mPrefs.SetMessageHost(nullptr);
    // Cleared only when still this object, so deleting an older application leaves a newer one in
    // place.
    if (gApplication == this) gApplication = nullptr;
}

namespace {

// One size of "root/video". A size of 0 or below would give a display mode of 0 or of some
// four billion pixels: it is refused (logged) and out is left as it was.
bool ReadVideoSize(TiXmlNode* video, const char* name, int* out) {
    int value = 0;
    if (!XmlAttrInt(video, name, &value)) return false;
    // Zero and negative values are logged and refused; out keeps its earlier value.
    if (value <= 0) {
        kvWriteDbg("config.xml: \"root/video\" \"%s\" is %d, not a size above 0; the default is used", name, value);
        return false;
    }
    *out = value;
    return true;
}

} // namespace

void cApplication::ReadVideoConfig(TiXmlNode* config) {
    TiXmlNode* video = XmlFindPath(config, "root/video");
    if (!video) return;
    ReadVideoSize(video, "width", &mVideoWidth);
    ReadVideoSize(video, "height", &mVideoHeight);
    XmlAttrBool(video, "widescreen_default", &mConfig.widescreenDefault);
    int wideWidth = 0, wideHeight = 0;
    // Half a pair (or a refused half) means no widescreen mode: it is the normal one.
    const bool hasWideWidth = ReadVideoSize(video, "widescreen_width", &wideWidth);
    const bool hasWideHeight = ReadVideoSize(video, "widescreen_height", &wideHeight);
    if (hasWideWidth && hasWideHeight) {
        mWidescreenWidth = wideWidth;
        mWidescreenHeight = wideHeight;
    } else {
        mWidescreenWidth = mVideoWidth;
        mWidescreenHeight = mVideoHeight;
    }
    // For example, widescreen_default true with 1366 by 768 gives the chosen mode 1366x768; with
    // widescreen_height missing it falls back to the normal size, by default 1024x768.
    mConfig.chosenMode.width = unsigned(mConfig.widescreenDefault ? mWidescreenWidth : mVideoWidth);
    mConfig.chosenMode.height = unsigned(mConfig.widescreenDefault ? mWidescreenHeight : mVideoHeight);
}

void cApplication::OpenPublisherUrl() {
    if (mPublisherUrl.empty() || !mPublisherPageAllowed) return;
    GX50::TPlatform::OpenBrowser(mPublisherUrl);
    // Cleared only after the browser was asked to open the page, so a second call does nothing.
    mPublisherPageAllowed = false;
}

bool cApplication::IsDesktopWide() const { return IsWideScreen(this); }

bool cApplication::IsFullscreen() const { return GX50::TPlatform::IsFullscreen(); }

bool cApplication::IsWidescreenWindowModeWide() const {
    return IsWideDisplayMode(mConfig.widescreenWindowMode.width, mConfig.widescreenWindowMode.height);
}

bool IsWideScreen(const cApplication* application) {
    if (!application || application->mDesktopHeight == 0) return false;
    // For example, 1920x1080 gives 1.78 and counts as wide; 1024x768 gives exactly 1.3333334,
    // which is not above it; 1280x1024 gives 1.25.
    return float(application->mDesktopWidth) / float(application->mDesktopHeight) > 1.3333334f;
}
