#include "app/RunApplication.h"

#include "app/cApplication.h"
#include "core/StringHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/KorvendExec.h"
#include "framework/TDesktop.h"
#include "framework/TEvent.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTermination.h"
#include "framework/TUserFolderLock.h"
#include "framework/TWindowManager.h"
#include "framework/kvWriteDbg.h"

#include <string>

namespace {

constexpr const char* kDefaultGameName = "Mirevault_Survey";
constexpr const char* kPublisherName = "Tessaroo";

// The clock of the previous update; the first update measures 0.
unsigned sLastClock = 0;
bool sClockStarted = false;

// Takes the user folder for this run. False when another running game holds it: the player is
// told, and nothing has been written to the folder. A folder that cannot be locked at all
// (read-only, no flock) does not stop the game.
bool HoldUserFolder(cApplication& application, GX50::TUserFolderLock& lock) {
    const std::string folder = GX50::TPathResolver::GetUserFolder();
    if (folder.empty()) return true;
    switch (lock.Acquire(folder)) {
    case GX50::TUserFolderLock::kAcquired:
        return true;
    case GX50::TUserFolderLock::kFailed:
        kvWriteDbg("Start-up: the user folder %s could not be locked (%s); a second copy of the game will not be noticed",
                   folder.c_str(), lock.GetError().c_str());
        return true;
    case GX50::TUserFolderLock::kHeldElsewhere:
        break;
    }
    GX50::TStringTable* strings = GX50::TPlatform::GetStringTable();
    const char* id = "game_already_running";
    // The folder on a line of its own: the box is as wide as its longest line, and a path
    // inside a sentence made it wider than a small screen.
    application.ShowErrorMessage(strings->StringExists(id)
                                     ? strings->GetString(id, folder).std_string()
                                     : "The game is already running with the player folder\n" + folder);
    return false;
}

} // namespace

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

int RunApplication(void* instance, void* previousInstance, const char* commandLine, int showFlag) {
    cApplication* application = gApplication;
    if (!application) {
        kvWriteDbgLine("RunApplication: no application object");
        return 1;
    }
    // From here a SIGTERM (a system shutdown) ends the game with its save at exit, even while a
    // message box waits for the player.
    GX50::TTermination::Watch();
    // Until the user folder is known to be this run's own, nothing may be written there: a
    // second copy refused below must leave the first one's log alone.
    GX50::HoldLogFile();
    kvGXInit();
    std::string gameName = kDefaultGameName;
    stXmlDoc doc;
    XmlLoadDocument(&doc, "assets/config.xml");
    if (doc.loaded) {
        // The name becomes a folder of the user's: one harmless path component.
        std::string name;
        if (XmlAttrString(XmlFindPath(doc.document, "root/project"), "name", &name))
            gameName = ToPathComponent(name, kDefaultGameName);
        XmlAttrString(XmlFindPath(doc.document, "root/project"), "version", &application->mGameVersion);
        application->ReadConfig(doc.document);
    }
    XmlFreeDocument(&doc);
    GX50::TPlatform::SetConfig(GX50::TPlatform::kPublisherName, kPublisherName);
    GX50::TPlatform::SetConfig(GX50::TPlatform::kGameName, gameName);
    GX50::TUserFolderLock lock;
    if (!HoldUserFolder(*application, lock)) {
        GX50::ReleaseLogFile(false);
        return 1;
    }
    GX50::ReleaseLogFile(true);
    sClockStarted = false;
    return KorvendExec(instance, previousInstance, commandLine, showFlag, AppInit, AppEvent, AppDraw, AppUpdate,
                       AppShutdown, 0);
}

std::string GameFolderName() {
    return ToPathComponent(GX50::TPlatform::GetConfig(GX50::TPlatform::kGameName), kDefaultGameName);
}

bool AppInit(const char* commandLine) {
    GX50::TDesktop::GetInstance()->InhibitScreenSaver();
    GX50::TPlatform::SetConfig(GX50::TPlatform::kEncryptionKey, "mex4luraQQQQ");
    GX50::TPlatform::SetConfig(GX50::TPlatform::kInstallKey, kPublisherName);
    GX50::TPlatform::SetConfig(GX50::TPlatform::kAlwaysAllowWindowed, "1");
    GX50::TPlatform::SetConfig(GX50::TPlatform::kVsyncWindowedMode, "1");
    GX50::TPlatform::SetConfig(GX50::TPlatform::kGameVersion, gApplication->mGameVersion);
    return gApplication->Init(commandLine ? commandLine : "");
}

bool AppEvent(const GX50::TEvent& event) {
    if (!gApplication->HandleEvent(event)) return false;
    GX50::TWindowManager::GetInstance()->HandleEvent(event);
    return true;
}

void AppUpdate() {
    const unsigned now = GX50::TPlatform::GetTime();
    if (!sClockStarted) {
        sLastClock = now;
        sClockStarted = true;
    }
    const float dt = float(now - sLastClock) * 0.001f;
    sLastClock = now;
    GX50::TWindowManager::GetInstance()->Update(dt);
    gApplication->Update(dt);
}

void AppDraw() {
    GX50::TWindowManager::GetInstance()->DrawStack();
    gApplication->FollowForeground(GX50::TPlatform::IsForeground());
    gApplication->Draw();
}

void AppShutdown() {
    GX50::TDesktop::GetInstance()->RestoreScreenSaver();
    gApplication->Shutdown();
}
