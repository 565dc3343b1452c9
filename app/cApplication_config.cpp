/*
 * Reads the application's XML configuration files into cApplication members. LoadConfig loads
 * config.xml and hands its tree to ReadConfig, which fills mConfig from the root/application
 * attributes, reads the video and loading-screen sections, and marks mConfig loaded. A missing or
 * unparsable file leaves the defaults untouched. ParseCommandLine reads streaming_config.xml only
 * for the exact argument "-streaming", turning its numeric elements into on/off switches, and
 * always queues the splash screen state. Every document is freed by the function that loaded it,
 * whether or not it parsed.
 */
#include "app/cApplication.h"

#include "app/cLoadingScreen.h"
#include "core/XmlHelpers.h"
#include "framework/TFile.h"
#include "framework/kvWriteDbg.h"

namespace {

// Loads a configuration file; false (logged) when it is missing or does not parse. The
// loader has already logged a parse error with its line.
bool LoadConfigFile(stXmlDoc* doc, const char* name) {
    // The loader sets doc->loaded; the existence check after a failure only chooses which message
    // is logged.
    XmlLoadDocument(doc, name);
    if (doc->loaded) return true;
    if (!GX50::TFile::Exists(name)) kvWriteDbg("%s: missing; the defaults stay", name);
    else kvWriteDbg("%s: does not parse (%s); the defaults stay", name, XmlDescribeError(*doc).c_str());
    return false;
}

// The number at the start of an element's text (no text or no digits: 0).
int ElementNumber(TiXmlElement* element) {
    const char* text = element->GetText();
    if (!text) return 0;
    long value = 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Digits are read until the first non-digit, so " 12abc" gives 12, "-3" gives -3, and "abc" or
    // "" gives 0.
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 2147483647L) value = 2147483647L;  // only the sign matters
    }
    // value never exceeds 2147483647, so its negation also fits in an int.
    return int(negative ? -value : value);
}

// A missing parent leaves every switch unchanged, and so does an absent child; a present child
// sets its bool to whether its number is above zero ("1" is true, while "0", "-1" and "yes" are
// false).
void ReadSwitches(TiXmlNode* document, const char* parentPath,
                  std::initializer_list<std::pair<const char*, bool*>> switches) {
    TiXmlNode* parent = XmlFindPath(document, parentPath);
    if (!parent) return;
    for (const auto& [name, value] : switches) {
        TiXmlElement* element = parent->FirstChildElement(name);
        if (element) *value = ElementNumber(element) > 0;
    }
}

} // namespace

void cApplication::LoadConfig() {
    stXmlDoc doc;
    // ReadConfig runs only on a parsed document, so a failed load leaves mConfig, including its
    // loaded flag, as it was.
    if (LoadConfigFile(&doc, "config.xml")) ReadConfig(doc.document);
    XmlFreeDocument(&doc);
}

void cApplication::ReadConfig(TiXmlNode* document) {
    if (!document) return;
    // Without root/application the string fields keep their values, but the video and loading
    // sections are still read.
    if (TiXmlNode* application = XmlFindPath(document, "root/application")) {
        XmlAttrString(application, "title", &mConfig.title);
        XmlAttrString(application, "language", &mConfig.language);
        XmlAttrString(application, "game_config", &mConfig.gameConfig);
        XmlAttrString(application, "advanced_config", &mConfig.advancedConfig);
        XmlAttrString(application, "pause_screen", &mConfig.pauseScreen);
        XmlAttrBool(application, "error_control", &mConfig.errorControl);
    }
    ReadVideoConfig(document);
    LoadingScreenSettings().Read(XmlFindPath(document, "root/loading"));
    // Set even when no section was found, as long as the file parsed.
    mConfig.loaded = true;
}

void cApplication::ParseCommandLine(const std::string& commandLine) {
    // The whole argument string must match exactly; any extra argument skips the file.
    if (commandLine == "-streaming") {
        const char* name = "streaming_config.xml";
        stXmlDoc doc;
        XmlLoadDocument(&doc, name);
        if (doc.loaded) {
            ReadStreamingConfig(doc.document);
        } else if (GX50::TFile::Exists(name)) {
            // The text names the wrong fault, but it is the one players know; the log says why.
            kvWriteDbg("%s: does not parse (%s)", name, XmlDescribeError(doc).c_str());
            ShowErrorMessage("Can not found streaming_config.xml");
        }
        XmlFreeDocument(&doc);
    }
    mPendingStateId = StateId::kSplashScreen;
}

void cApplication::ReadStreamingConfig(TiXmlNode* document) {
    if (!document) return;
    ReadSwitches(document, "root/UserInterfaceConfiguration/OptionsMenuButton",
                 {{"SoundVolumeEnabled", &mSoundVolumeEnabled},
                  {"MusicVolumeEnabled", &mMusicVolumeEnabled},
                  {"FullScreenEnabled", &mFullScreenEnabled},
                  {"UseCustomCursorEnabled", &mUseCustomCursorEnabled},
                  {"ExternalLinksEnabled", &mExternalLinksEnabled},
                  {"BrightnessVolumeEnabled", &mBrightnessVolumeEnabled}});
    ReadSwitches(document, "root/SystemConfiguration",
                 {{"UseHardwareCursor", &mUseHardwareCursor}, {"DrawDefaultPointer", &mDrawDefaultPointer}});
}

void cApplication::LoadPublisherSettings() {
    stXmlDoc doc;
    if (LoadConfigFile(&doc, "publisher_settings.xml")) XmlAttrString(XmlFindPath(doc.document, "settings"), "url", &mPublisherUrl);
    XmlFreeDocument(&doc);
}
