#pragma once
#include <string>

class cGameController;
class cObject;

// The automatic player: every two seconds of play it makes one move a player could make: it
// ends a cutscene or a minigame, uses what is on the cursor where it is needed, clicks what
// the hint would show, and closes a close-up with nothing left in it. It decides only through
// the hint's target search and acts only through clicks and item uses.
//
// Owned by the game controller, which updates it from its scene update. Off until switched on
// by setting mEnabled, or for a headless run by the setting KV_AUTOPLAY (docs/headless.md).
// The debug key F9 switches it on and off only when the setting KV_DEBUG_KEYS is given; in a
// player's game F9 does nothing. The object pointers are not owned and are forgotten through
// OnObjectDestroyed.
class cAutoGame {
public:
    static constexpr float kStepPeriod = 2.0f;

    explicit cAutoGame(cGameController* controller);
    virtual ~cAutoGame() = default;
    cAutoGame(const cAutoGame&) = delete;
    cAutoGame& operator=(const cAutoGame&) = delete;

    // The debug key toggles (with KV_DEBUG_KEYS); while on, one Step per kStepPeriod seconds
    // of frame time.
    virtual void Update(float dt);
    // One move; false after the cutscene and minigame moves and when nothing was done.
    bool Step(float arg);
    // Follows what clicking the target gives (an item, or an object put on the cursor) to the
    // object that uses it: that object becomes the target and the name the item name. False
    // (nothing changed) when the click gives nothing or nothing uses it.
    bool PrepareUse(bool skipItems);
    void OnObjectDestroyed(const cObject* object);

    bool mEnabled = false;
    // F9 toggles mEnabled: read once from the setting KV_DEBUG_KEYS.
    bool mDebugKeys = false;
    float mTimer = 0.0f;
    cObject* mTarget = nullptr;
    cObject* mUsedItemTarget = nullptr;
    std::string mItemName;

private:
    // Clicks the first listed object of the hidden-object or form scene that can be picked;
    // false when the state is neither or nothing of its list qualifies.
    bool ClickListedObject(int state, cObject* chosen);
    // Sets the item's flag around a use of target, as a player's use would.
    void UseItemOn(const std::string& item, cObject* target);
    cGameController* mController = nullptr;
};

// True for the custom minigame state and the ten minigame states.
bool IsMinigameStateId(int id);
// The id of the application's current state; 27 when there is none.
int GetCurrentStateId();
