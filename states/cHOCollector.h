#pragma once
#include "states/cReplayScreenState.h"

// The hidden-object replay screen (id 11, "hocollector"): buttons in "hocollector_buttons",
// launchers from "gui/ho_screen.xml" through the callback "LaunchHO". A scene replayed from
// here plays on the controller's replay flags and variables, emptied for each launch, and
// returns here when it completes.
class cHOCollector : public cReplayScreenState {
public:
    cHOCollector();

    int GetId() const override { return StateId::kHogCollector; }
    std::string GetName() const override { return "hocollector"; }
    // Also leaves the replay flags and variables.
    void Enter() override;

protected:
    void BeforeBuilding() override;
    void AfterBuilding(cObject* launcher) override;
};
