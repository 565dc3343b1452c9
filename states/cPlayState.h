#pragma once
#include "states/cGameState.h"

// The state of ordinary exploration (id 0, "play"): the controller's current location is drawn
// and updated under its interface. Base of the play-like states that reuse its update, its
// drawing and its callbacks. Saved with the game.
class cPlayState : public cGameState {
public:
    cPlayState();

    int GetId() const override { return StateId::kPlay; }
    std::string GetName() const override { return "play"; }
    // Entering an active state again changes nothing (the first controller is kept).
    void Enter() override;
    void Leave() override;
    // The location (with the scene-drawing flag set), its transition, then the interface with
    // the item on the cursor.
    void Render() override;
    // Interface, scene (skipped while paused) and gameplay, in that order.
    void Update(float dt) override;

    // The frame of every play-like state: the controller's interface, its scene (not while
    // paused) and its gameplay, in that order.
    static void UpdateGame(cGameController& controller, float dt, bool paused);
    // The current location with the scene-drawing flag set, then its transition.
    static void DrawLocation(cGameController& controller);
    // While the current location fades out, its shown words drawn again over the fade: a solved
    // board's win stays readable until the next location takes its place. Nothing otherwise.
    static void DrawWordsOverFade(cGameController& controller);

    // "ResetSlider": the target slider's value text is written anew; the knob stays. Anything
    // but a slider is left alone. True.
    static bool ResetSlider(int eventArgument, cObject* target);
    // "GetItemFromInventory": the item of the target slot goes on the cursor, or opens its page
    // of the item maker. "ScrollInventoryLeft" / "ScrollInventoryRight": one slot.
    static bool GetItemFromInventory(int eventArgument, cObject* target);
    static bool ScrollInventoryLeft(int eventArgument, cObject* target);
    static bool ScrollInventoryRight(int eventArgument, cObject* target);
    // "ShowHint": with the hint charged, a hint on the controller's choice of target (nothing
    // while the hint-teleport window is shown and nothing was found). True.
    static bool ShowHint(int eventArgument, cObject* target);
};
