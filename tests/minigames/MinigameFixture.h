#pragma once
// Shared set-up of the minigame tests: an application with its state table and a game
// controller (optionally with a configuration file of tests/data/minigames), a current location
// "room", an interface panel holding the minigame buttons, and a journal of the events fired
// with the flags that were raised at that moment.
#include "app/StateTable.h"
#include "app/cApplication.h"
#include "game/cGameController.h"
#include "gui/cCooldown.h"
#include "minigames/cMinigameState.h"
#include "scene/cObject.h"
#include "scenes/HoAwards.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MinigameTest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Flags a script could test while an event runs; the journal notes those that are up.
inline std::vector<std::string>& WatchedFlags() {
    static std::vector<std::string> flags;
    return flags;
}

// The awards raised, in order.
inline std::vector<std::string>& Awards() {
    static std::vector<std::string> awards;
    return awards;
}

inline void RecordAward(const std::string& award, int amount, bool showMessage) {
    if (amount == 1 && showMessage) Awards().push_back(award);
}

inline void Record(const cObject* object, int eventType) {
    std::string line = object->name + ":" + EventNameFromType(eventType);
    if (cGameController* controller = GetGameController())
        for (const std::string& flag : WatchedFlags())
            if (controller->GetFlag(flag)) line += " " + flag;
    Journal().push_back(line);
}

// A minigame whose recharge time is set by the test and whose awards are counted here.
class cTestMinigame : public cMinigameState {
public:
    explicit cTestMinigame(int id = StateId::kNone, const std::string& name = "minigame_test") : mId(id) {
        mName = name;
    }
    int GetId() const override { return mId; }
    float QuerySkipTime() const override { return mRechargeTime; }
    using cMinigameState::ApplySkipFillFrames;
    using cMinigameState::mSkipFill;
    using cMinigameState::mShowSkip;

    float mRechargeTime = 0.0f;

private:
    int mId;
};

class Minigames : public ::testing::Test {
protected:
    explicit Minigames(const std::string& config = std::string()) {
        Journal().clear();
        WatchedFlags().clear();
        cObject::SetEventObserver(&Record);
        Awards().clear();
        mPreviousSink = GetHoAwardSink();
        SetHoAwardSink(&RecordAward);
        controller = std::make_unique<cGameController>(config);
        app.mGameController = controller.get();
        stLocationRecord& record = controller->mLocations["room"];
        record.root = std::make_unique<cObject>();
        record.root->name = "room";
        record.root->Activate();
        controller->mCurrentLocation = &record;
        controller->mGuiRoot = new cObject;
        controller->mGuiRoot->name = "interface";
        for (const char* name : {"hint", "help", "minigame_reset"}) AddChild(controller->mGuiRoot, name);
        auto* skip = new GUI::cCooldown;
        skip->name = "minigame_skip";
        skip->visible = false;
        controller->mGuiRoot->AddChild(skip, true);
        controller->mGuiRoot->Activate();
    }
    ~Minigames() override {
        cObject::SetEventObserver(nullptr);
        SetHoAwardSink(mPreviousSink);
        app.DeleteStates();
        controller->mCurrentLocation = nullptr;
        controller->mLocations.clear();
        controller.reset();
        app.mGameController = nullptr;
    }

    static cObject* AddChild(cObject* parent, const std::string& name) {
        auto* child = new cObject;
        child->name = name;
        parent->AddChild(child, true);
        return child;
    }
    cObject* Room() { return controller->GetCurrentLocationRoot(); }
    cObject* Gui(const std::string& name) { return controller->mGuiRoot->FindChild(name, true); }
    // Puts state into its slot of the table and makes it current.
    void Switch(cGameState* state) {
        if (!app.mStates[state->GetId()]) app.mStates[state->GetId()] = state;
        app.mPendingStateId = state->GetId();
        app.SwitchGameState();
    }
    static int Count(const std::string& line) {
        int n = 0;
        for (const std::string& l : Journal()) n += l == line ? 1 : 0;
        return n;
    }

    cApplication app;
    std::unique_ptr<cGameController> controller;
    HoAwardSink mPreviousSink = nullptr;
};

} // namespace MinigameTest
