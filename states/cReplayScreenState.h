#pragma once
#include "scene/cObjectHandle.h"
#include "states/cGameState.h"

#include <string>

class cObject;

// What the two replay screens share (the hidden-object and the minigame replay screens): a
// location whose buttons, one per scene or minigame, follow game flags, and a launch that
// builds a launcher object from a template file under the screen's "templates" object, whose
// scripts start the scene or minigame. Coming back from a replayed minigame resets it. A launch
// opens the controller's replay session and coming back closes it (as the controller does when
// the player leaves the replay for another place), so that the replay leaves the game's own
// locations and minigame as they were.
//
// The launcher belongs to "templates" (a parent owns its children); the state only holds it
// weakly, so that a location reload that takes it along leaves nothing dangling. The state is
// never saved with the game.
class cReplayScreenState : public cGameState {
public:
    // Enables each button by its flag (announcing each change), takes away the last launcher
    // unless it still animates, resets a minigame the player comes back from and puts back the
    // game's own state of what the replay played on.
    void Enter() override;
    void Leave() override;
    // The location and its transition.
    void Render() override;
    // Scene (unless paused), then gameplay.
    void Update(float dt) override;
    bool IsInGame() const override { return false; }
    // Reached only from a game: the game's end saves it, continued at this screen.
    bool SavesGameAtExit() const override { return true; }

    // Builds the launcher for button (whose name is the key in the template file) and fires
    // its events. False, with the old launcher left as it was, when the template file or its
    // element for the button is missing or there is no "templates" object.
    bool Launch(cObject* button);

    // The launch callbacks: Launch on the current state when it is the replay screen of that
    // id; nothing otherwise. Always true.
    static bool LaunchOnCurrentScreen(int screenId, cObject* button);

    cObject* GetLauncher() const { return mLauncher.Get(); }
    cObject* GetTemplates() const { return mTemplates.Get(); }

protected:
    cReplayScreenState(const char* buttonContainer, const char* templateFile);

    // Before the launcher is built / after it hangs under "templates".
    virtual void BeforeBuilding() {}
    virtual void AfterBuilding(cObject* launcher) = 0;

private:
    const char* mButtonContainer;
    const char* mTemplateFile;
    cObjectHandle mTemplates;
    cObjectHandle mLauncher;
};
