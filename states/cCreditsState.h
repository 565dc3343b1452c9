#pragma once
#include "states/cGameState.h"

struct stCreditsContent;

// The credits screen (id 14, "credits"): a location whose object "credits_content" receives,
// on the first entry, one object per block, section and member of the credits content, stacked
// top to bottom on one centre line. The location's own scripts scroll it and end the screen.
class cCreditsState : public cGameState {
public:
    cCreditsState();
    ~cCreditsState() override;

    int GetId() const override { return StateId::kCredits; }
    std::string GetName() const override { return "credits"; }
    void Enter() override;
    void Leave() override;
    void Render() override;
    void Update(float dt) override;
    bool IsInGame() const override { return false; }

    // Builds the credits under container unless it has children already.
    static void BuildCredits(cObject* container, const stCreditsContent& content);

private:
    // A click on the credits is taken and does nothing.
    bool MouseClick(int, cObject*) { return true; }
};
