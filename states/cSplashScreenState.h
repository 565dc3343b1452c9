#pragma once
#include "states/cGameState.h"

#include <memory>

class cSplashScreen;

// The first state of a run (id 9, "splash_screen"): plays the branding sequence of
// "branding/settings.xml" with the cursor hidden, then requests the loading state. An empty or
// missing sequence requests it at the first update.
class cSplashScreenState : public cGameState {
public:
    cSplashScreenState();
    ~cSplashScreenState() override;

    int GetId() const override { return StateId::kSplashScreen; }
    std::string GetName() const override { return "splash_screen"; }
    bool IsInGame() const override { return false; }
    void Enter() override;
    // The player goes when it is still there, and so does every history entry of this state.
    void Leave() override;
    void Render() override;
    void Update(float dt) override;

    // The player; null once the sequence has ended (or outside Enter .. Leave).
    cSplashScreen* GetPlayer() const { return mPlayer.get(); }

    static constexpr const char* kSettingsFile = "branding/settings.xml";

private:
    std::unique_ptr<cSplashScreen> mPlayer;
};
