#pragma once
// Shared set-up of the game-flow tests: an application with a game controller and a current
// location whose root is loaded from XML text, plus a game state whose callbacks scripts call.
#include "app/cApplication.h"
#include "game/cGameController.h"
#include "game/cGlintScheduler.h"
#include "scene/ObjectTestSupport.h"
#include "scene/cObject.h"
#include "states/cGameState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameFlowTest {

// A state with two local callbacks: "Note" writes "state.Note:target" (target name, or
// "null") into the journal, "Run" does the same as "state.Run:target" and then runs mOnRun.
class cScriptedState : public cGameState {
public:
    cScriptedState(int id, std::string name, std::vector<std::string>* journal, bool locationBound = true)
        : mId(id), mName(std::move(name)), mJournal(journal), mLocationBound(locationBound) {
        RegisterLocalCallback("Note", &cScriptedState::Note);
        RegisterLocalCallback("Run", &cScriptedState::Run);
    }
    int GetId() const override { return mId; }
    std::string GetName() const override { return mName; }
    bool IsLocationBound() const override { return mLocationBound; }

    std::function<void(cObject*)> mOnRun;

private:
    void Write(const char* callback, cObject* target) {
        if (mJournal) mJournal->push_back(mName + "." + callback + ":" + (target ? target->name : "null"));
    }
    bool Note(int, cObject* target) {
        Write("Note", target);
        return true;
    }
    bool Run(int, cObject* target) {
        Write("Run", target);
        if (mOnRun) mOnRun(target);
        return true;
    }

    int mId;
    std::string mName;
    std::vector<std::string>* mJournal;
    bool mLocationBound;
};

class GameFlow : public ::testing::Test {
protected:
    GameFlow() {
        GetGlintScheduler().Reset();
        GetGlintScheduler().InstallHooks();
    }
    ~GameFlow() override {
        // Roots go before the states that their scripts might call.
        env.controller->mLocations.clear();
        env.controller->mCurrentLocation = nullptr;
        env.app.DeleteStates();
        GetGlintScheduler().Reset();
    }

    cGameController& gc() { return *env.controller; }

    // Registers location name with a root made from the "object" element text and makes it
    // the current location. The root is activated (its graphics load) and returned.
    cObject* EnterLocation(const std::string& name, const std::string& objectXml) {
        stLocationRecord& record = gc().mLocations[name];
        record.root = ObjectTest::Parse("<root>" + objectXml + "</root>");
        record.root->Activate();
        gc().mCurrentLocation = &record;
        return record.root.get();
    }

    // Puts a scripted state into the table; the first one put becomes the current state.
    cScriptedState* AddState(int id, const std::string& name, bool locationBound = true) {
        auto* state = new cScriptedState(id, name, &journal, locationBound);
        delete env.app.mStates[id];
        env.app.mStates[id] = state;
        if (!env.app.mCurrentState) env.app.mCurrentState = state;
        return state;
    }

    cObject* Find(const std::string& name) {
        cObject* root = gc().mCurrentLocation ? gc().mCurrentLocation->root.get() : nullptr;
        if (!root) return nullptr;
        return root->name == name ? root : root->FindChild(name, true);
    }

    ObjectTest::Env env;
    std::vector<std::string> journal;
};

} // namespace GameFlowTest
