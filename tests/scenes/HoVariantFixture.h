#pragma once
// The pairs scene and the scene played by forms on small fixtures, as HogFixture.h does it for
// the classic scene: an application whose controller reads scenes/variants_config.xml, an
// interface of the scene's panels, a play state the scene is entered from, and the scene in
// its table entry. Awards are recorded.
#include "HogFixture.h"

#include "app/StateTable.h"
#include "states/cHOCollector.h"

namespace HogTest {

template <class State>
class VariantScene : public ::testing::Test {
protected:
    explicit VariantScene(const char* interface, const char* config = "scenes/variants_config.xml") : env(config) {
        Awards().clear();
        SetHoAwardSink(&RecordAward);
        ResetMatchThreeLevels();
        gc().mGuiRoot = ObjectTest::Parse(interface).release();
        gc().mGuiRoot->Activate();
        env.app.mStates[StateId::kPlay] = play;
        env.app.mStates[scene->GetId()] = scene;
        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
    }
    ~VariantScene() override {
        env.app.DeleteStates();
        gc().mCurrentLocation = nullptr;
        gc().mLocations.clear();
        SetHoAwardSink(nullptr);
        ResetMatchThreeLevels();
    }

    cGameController& gc() { return *env.controller; }

    cObject* EnterScene(const std::string& name, const std::string& children) {
        stLocationRecord& record = gc().mLocations[name];
        record.root = ObjectTest::Parse("<root><object name=\"" + name + "\">" + children + "</object></root>");
        record.root->Activate();
        gc().mCurrentLocation = &record;
        env.app.mPendingStateId = scene->GetId();
        env.app.SwitchGameState();
        return record.root.get();
    }
    void LeaveScene() {
        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
    }
    // Started from the replay screen.
    void EnterFromReplayScreen() {
        env.app.mStates[StateId::kHogCollector] = new cHOCollector;
        env.app.mPendingStateId = StateId::kHogCollector;
        env.app.SwitchGameState();
    }
    cObject* Find(const std::string& name) {
        cObject* root = gc().GetCurrentLocationRoot();
        return root ? root->FindChild(name, true) : nullptr;
    }
    cObject* Gui(const std::string& name) { return gc().mGuiRoot->FindChild(name, true); }
    void Click(const std::string& name) {
        cObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        object->FireEvent(EventType::OnMouseClick, false);
    }
    void Frames(int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i) scene->Update(dt);
    }

    ObjectTest::Env env;
    cPlayState* play = new cPlayState;
    State* scene = new State;
};

} // namespace HogTest
