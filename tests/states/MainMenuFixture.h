#pragma once
// Shared set-up of the main-menu tests: the widget fixture's application and game frame with
// the main-menu state current, its preferences in the test's user folder (none at the start),
// a sound manager, and a recording stand-in for the saved-game side of the controller.
#include "app/cApplication.h"
#include "framework/TPrefsDB.h"
#include "framework/TWindowManager.h"
#include "gui/WidgetFixture.h"
#include "media/cSoundManager.h"
#include "states/cMainMenuState.h"
#include "states/cMenuGameLink.h"

#include <filesystem>
#include <string>
#include <vector>

namespace MainMenuTest {

// Journals the calls; StartGame wipes the game flags and the difficulty settings as a new
// game does.
class cRecordingLink : public cMenuGameLink {
public:
    void SaveFlags() override { calls.push_back("SaveFlags"); }
    void LoadFlags() override { calls.push_back("LoadFlags"); }
    void StartGame(bool readSaved, bool resetMain, bool resetBonus) override {
        calls.push_back(std::string("StartGame ") + (readSaved ? "1" : "0") + (resetMain ? "1" : "0") +
                        (resetBonus ? "1" : "0"));
        if (cGameController* controller = GetGameController()) {
            controller->ClearFlags();
            controller->mCustomMode = stCustomModeSettings();
        }
    }
    void LoadSave() override { calls.push_back("LoadSave"); }
    void ContinueGame(bool bonus) override { calls.push_back(bonus ? "ContinueGame bonus" : "ContinueGame main"); }
    std::string ReadSavedLocation(bool bonus) override {
        calls.push_back(bonus ? "ReadSavedLocation bonus" : "ReadSavedLocation main");
        return savedLocation;
    }
    int ReadSavedState(bool) override { return savedState; }

    std::vector<std::string> calls;
    std::string savedLocation;
    int savedState = 27;
};

class Menu : public WidgetTest::Widgets {
protected:
    void SetUp() override {
        WidgetTest::Widgets::SetUp();
        RemovePrefs();
        env.app.mDesktopWidth = 1024;
        env.app.mDesktopHeight = 768;
        env.app.mConfig.normalWindowMode = {800, 600, 32};
        env.app.mConfig.widescreenWindowMode = {800, 600, 32};
        env.app.mSoundManager = &sound;
        menu = new cMainMenuState();
        menu->SetGameLink(&link);
        env.app.mStates[StateId::kMainMenu] = menu;
        env.app.mCurrentState = menu;
    }
    void TearDown() override {
        menu->SetGameLink(nullptr);
        env.app.mCurrentState = nullptr;
        env.app.mSoundManager = nullptr;
        GX50::TWindowManager::GetInstance()->Clear();
        GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        RemovePrefs();
    }

    static std::string PrefsFile() { return TestEnv::UserDir() + "/prefsdb.dat"; }
    static void RemovePrefs() {
        for (const char* suffix : {"", ".prev", ".bak", ".corrupt"}) std::filesystem::remove(PrefsFile() + suffix);
    }
    // A trusted preferences file with these profiles (the last one current).
    void WriteProfiles(const std::vector<std::string>& names) {
        cPrefs prefs;
        prefs.Load();
        for (const std::string& name : names) prefs.CreateProfile(name);
        prefs.Save();
    }
    cPrefs& Prefs() { return env.app.mPrefs; }
    GX50::TPrefsDB& Db() { return *env.app.mPrefs.GetDatabase(); }
    bool Flag(const char* name) { return gc().GetFlag(name); }

    cSoundManager sound;
    cRecordingLink link;
    cMainMenuState* menu = nullptr;  // owned by the state table
};

} // namespace MainMenuTest
