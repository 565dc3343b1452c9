#pragma once
// The pairs scene and the scene played by forms on small fixtures (HogFixture.h's, with the
// settings of scenes/variants_config.xml and the interface of the scene's panels).
#include "HogFixture.h"

#include "app/StateTable.h"
#include "states/cHOCollector.h"

namespace HogTest {

template <class State>
class VariantScene : public SceneFixture<State> {
protected:
    explicit VariantScene(const char* interface, const char* config = "scenes/variants_config.xml")
        : SceneFixture<State>(interface, config) {}

    void LeaveScene() {
        this->env.app.mPendingStateId = StateId::kPlay;
        this->env.app.SwitchGameState();
    }
    // Started from the replay screen.
    void EnterFromReplayScreen() {
        this->env.app.mStates[StateId::kHogCollector] = new cHOCollector;
        this->env.app.mPendingStateId = StateId::kHogCollector;
        this->env.app.SwitchGameState();
    }
    cObject* Gui(const std::string& name) { return this->gc().mGuiRoot->FindChild(name, true); }
};

} // namespace HogTest
