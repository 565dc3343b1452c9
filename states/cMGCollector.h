#pragma once
#include "states/cReplayScreenState.h"

// The minigame replay screen (id 10, "mgcollector"): buttons in "mgcollector_buttons",
// launchers from "gui/minigame_screen.xml" through the callback "LaunchMinigame". A minigame
// started from here is not saved with the game and is reset when the player comes back.
class cMGCollector : public cReplayScreenState {
public:
    cMGCollector();

    int GetId() const override { return StateId::kMinigameCollector; }
    std::string GetName() const override { return "mgcollector"; }
    void Leave() override;

    // A launcher was built since the screen was last left.
    bool HasLaunched() const { return mLaunched; }

protected:
    void AfterBuilding(cObject* launcher) override;

private:
    bool mLaunched = false;
};
