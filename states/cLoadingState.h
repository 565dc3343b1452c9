#pragma once
#include "states/cGameState.h"

#include <memory>

class cLoadingScreen;

// The state after the splash screens (id 16, "loading"): shows the loading screen and spreads
// the slow start-up work over frames, one step per update, feeding the screen its progress:
// 0 progress 0.1; 1 cursor sets (the cursor hidden until step 4), the particle library, the
// controller's configuration and the Lua preload, 0.15; 2 the saved location states, a part a
// frame, 0.15 + 0.8 f until f reaches 1; 3 the profile's save, 0.97; 4 a spare render target
// and the options, 0.98; 5 1.0; 6 from then on the scene runs until its script calls
// "FinishLoading" (at once without a scene). Keeps running while the window is inactive.
class cLoadingState : public cGameState {
public:
    cLoadingState();
    ~cLoadingState() override;

    int GetId() const override { return StateId::kLoading; }
    std::string GetName() const override { return "loading"; }
    bool IsInGame() const override { return false; }
    bool UpdatesWhenInactive() const override { return true; }
    // Step 0 and a new loading screen (only when not active).
    void Enter() override;
    // The loading screen goes, and so does every history entry of this state.
    void Leave() override;
    void Render() override;
    void Update(float dt) override;

    // "FinishLoading": the game goes to the location "main_menu" (fade-out 0 s, fade-in
    // 0.3 s). Acts once per Enter: a scene script calling it again changes nothing. True.
    bool FinishLoading(int eventArgument, cObject* target);

    // The step the next update runs.
    int GetStep() const { return mStep; }
    cLoadingScreen* GetScreen() const { return mScreen.get(); }

private:
    void SetProgress(float progress);
    // Step 1: the work that needs the managers but no saved data.
    void LoadResources();

    int mStep = 0;
    bool mFinished = false;
    std::unique_ptr<cLoadingScreen> mScreen;
};
