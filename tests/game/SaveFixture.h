#pragma once
// Shared set-up of the save tests: the game of tests/data/game/save (an interface with goals and
// a task board, a menu, three locations of the main game and one of the bonus game) played
// in a few small states, with a player profile in a fresh preferences file.
#include "LocationFixture.h"
#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/DisplayFixture.h"
#include "framework/TFile.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TStringTable.h"
#include "game/cGoalsList.h"
#include "game/cTaskBoard.h"
#include "scene/cRenderTargetManager.h"
#include "states/cGameState.h"

#include <filesystem>
#include <string>

namespace SaveTest {

// A state whose saved block is one integer, "value".
class cSavingState : public cGameState {
public:
    cSavingState(int id, std::string name, bool inGame, bool overlay = false)
        : mId(id), mName(std::move(name)), mInGame(inGame), mOverlay(overlay) {}
    int GetId() const override { return mId; }
    std::string GetName() const override { return mName; }
    bool IsInGame() const override { return mInGame; }
    bool IsOverlayState() const override { return mOverlay; }
    void Save(cSaveDocument& document) override { document.PutInt("value", mValue); }
    void Load(cSaveDocument& document) override {
        ++mLoads;
        document.GetInt("value", &mValue);
    }
    void Reset() override {
        cGameState::Reset();
        ++mResets;
    }
    // Played like the play state: the scene, then the input.
    void Update(float dt) override {
        if (!mGameController) return;
        mGameController->UpdateScene(dt);
        mGameController->UpdateGameplay(dt);
    }

    int mValue = 0;
    int mLoads = 0;
    int mResets = 0;

private:
    int mId;
    std::string mName;
    bool mInGame;
    bool mOverlay;
};

inline void RemovePrefsFiles() {
    for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir()))
        if (entry.path().filename().string().rfind("prefsdb", 0) == 0) std::filesystem::remove(entry.path());
}

class Save : public LocationTest::Locations {
protected:
    explicit Save(const std::string& config = "game/save/config.xml") : Locations(config), mConfig(config) {
        EXPECT_TRUE(DisplayTest::Up());
        GX50::TPlatform::GetStringTable()->Load("game/save/strings.xml", "english");
        GX50::TPlatform::SetConfig(GX50::TPlatform::kGameVersion, "0.01");
        RemovePrefsFiles();
        ResetLists();
        MakeStates();
        env.app.mPrefs.Load();
        EXPECT_TRUE(env.app.mPrefs.CreateProfile("Ann"));
        EXPECT_TRUE(gc().LoadConfig());
    }
    ~Save() override {
        // Snapshots of the transitions hold display textures, which must go before the display.
        cRenderTargetManager::Get().ReleaseAll();
        GX50::TFile::SimulateFullDiskAfter(-1);
        ResetLists();
        RemovePrefsFiles();
    }

    static void ResetLists() {
        cGoalsList::Instance().Clear();
        cGoalsList::Instance().SetPanel(nullptr);
        cTaskBoard::Instance().Clear();
        cTaskBoard::Instance().SetBoardObject(nullptr);
    }

    void MakeStates() {
        play = Place(new cSavingState(StateId::kPlay, "play", true));
        Place(new cSavingState(StateId::kAchievements, "achievements", false, true));
        menu = Place(new cSavingState(StateId::kMainMenu, "main_menu", false));
        cutscene = Place(new cSavingState(StateId::kCutscene, "cutscene", true));
    }

    // Enters a location the way the game does, the frame carrying out the state switch.
    void Enter(const std::string& id) {
        gc().ChangeLocation(id, 0.0f, 0.0f, 0);
        Frames(2);
    }

    // What a new run of the program finds: the controller, the states and the preferences
    // made again from the files, the configuration loaded and the profile's game started.
    void Restart() {
        gc().mCurrentLocation = nullptr;
        gc().mLocations.clear();
        env.app.mCurrentState = nullptr;
        env.app.mStateHistory.clear();
        env.app.DeleteStates();
        env.controller.reset();
        env.app.mGameController = nullptr;
        ResetLists();
        env.controller = std::make_unique<cGameController>(mConfig);
        env.app.mGameController = env.controller.get();
        env.app.mPrefs.Load();
        MakeStates();
        ASSERT_TRUE(gc().LoadConfig());
    }

    // A stored document of the current profile, read into doc.
    bool Stored(const std::string& key, cSaveDocument& doc) { return env.app.mPrefs.LoadDocument(key, &doc); }
    // The same, from the file on disk (as the next run reads it).
    static bool OnDisk(const std::string& key, cSaveDocument& doc) {
        cPrefs prefs;
        prefs.Load();
        return prefs.LoadDocument(key, &doc);
    }
    static int MarkerOnDisk(const char* name) {
        cPrefs prefs;
        prefs.Load();
        return prefs.GetDatabase() ? prefs.GetDatabase()->GetInt(name, 0) : -1;
    }
    int Marker(const char* name) { return env.app.mPrefs.GetDatabase()->GetInt(name, 0); }
    void SetMarker(const char* name, int value) { env.app.mPrefs.GetDatabase()->SetInt(name, value); }

    // The member names of a stored document, in order.
    static std::vector<std::string> Keys(cSaveDocument& doc) {
        std::vector<std::string> keys;
        for (unsigned i = 0;; ++i) {
            std::string key = doc.GetKeyAt(i);
            if (key.empty()) break;
            keys.push_back(key);
        }
        return keys;
    }

    stLocationRecord& Record(const std::string& id) { return gc().mLocations.at(id); }

    std::string mConfig;
    cSavingState* play = nullptr;
    cSavingState* menu = nullptr;
    cSavingState* cutscene = nullptr;
};

} // namespace SaveTest
