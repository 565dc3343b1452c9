#pragma once
// Shared set-up of the overlay tests (achievements, collections, shop): the location fixture's
// application and game frame with a configuration of tests/data/states/overlays, its string
// table, a player profile in a fresh preferences file (so that opening an overlay can save),
// and a recording state standing for the screen an overlay is opened from.
#include "core/cPrefs.h"
#include "framework/DisplayFixture.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TStringTable.h"
#include "game/LocationFixture.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "states/OverlaySupport.h"

#include <filesystem>
#include <string>

namespace OverlayTest {

// A state that counts what the frame asks of it.
class cBelowState : public cGameState {
public:
    cBelowState(int id, std::string name, bool inGame) : mId(id), mName(std::move(name)), mInGame(inGame) {}
    int GetId() const override { return mId; }
    std::string GetName() const override { return mName; }
    bool IsInGame() const override { return mInGame; }
    bool SavesGameAtExit() const override { return mSavesAtExit || mInGame; }
    void Render() override {
        ++mRenders;
        // An overlay below an overlay reaches further down the way the overlays do.
        if (mBelowId != StateId::kNone) RenderStateBelow(this, mBelowId);
    }
    void Update(float dt) override {
        ++mUpdates;
        if (mBelowId != StateId::kNone) UpdateStateBelow(this, mBelowId, dt);
    }
    void PreInit() override { ++mPreInits; }
    // A board or a puzzle: returns to the state of mReturnTo at the game's end.
    bool NeedsReturnOnExit() const override { return mReturnTo != StateId::kNone; }
    void ReturnOnExit() override {
        if (gApplication) gApplication->mPendingStateId = mReturnTo;
    }

    int mRenders = 0;
    int mUpdates = 0;
    int mPreInits = 0;
    int mBelowId = StateId::kNone;
    int mReturnTo = StateId::kNone;
    // Out of the game but saves it at the end (a room replayed from its card).
    bool mSavesAtExit = false;

private:
    int mId;
    std::string mName;
    bool mInGame;
};

class Overlays : public LocationTest::Locations {
protected:
    explicit Overlays(const std::string& config = "states/overlays/config.xml") : Locations(config) {
        EXPECT_TRUE(DisplayTest::Up());
        GX50::TPlatform::GetStringTable()->Load("states/overlays/strings.xml", "english");
        GX50::TPlatform::SetConfig(GX50::TPlatform::kGameVersion, "0.01");
        RemovePrefsFiles();
        env.app.mPrefs.Load();
        EXPECT_TRUE(env.app.mPrefs.CreateProfile("Ann"));
    }
    ~Overlays() override {
        env.controller->mModalObjects.clear();
        RemovePrefsFiles();
    }

    static void RemovePrefsFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir()))
            if (entry.path().filename().string().rfind("prefsdb", 0) == 0) std::filesystem::remove(entry.path());
    }

    // Makes the state current through the switcher.
    void SwitchTo(int id) {
        env.app.mPendingStateId = id;
        env.app.SwitchGameState();
    }
    // Whether the profile holds a game save.
    bool Saved() {
        GX50::TPrefsDB* db = env.app.mPrefs.GetDatabase();
        return db && db->GetInt("save", 0) != 0;
    }

    cObject* Gui(const std::string& name) { return gc().mGuiRoot ? gc().mGuiRoot->FindChild(name, true) : nullptr; }
    static std::string TextOf(cObject* object, const std::string& graphics) {
        cGraphics* g = object ? object->FindGraphics(graphics) : nullptr;
        return g && g->GetTextPart() ? g->GetTextPart()->GetShownText() : std::string("<none>");
    }
    static bool GraphicsShown(cObject* object, const std::string& graphics) {
        cGraphics* g = object ? object->FindGraphics(graphics) : nullptr;
        return g && g->IsVisible();
    }
};

} // namespace OverlayTest
