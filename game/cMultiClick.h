#pragma once

class TiXmlNode;
class cGameController;
class cObject;

// Punishes random clicking: too many clicks on bare scenery in quick succession show an effect
// object at the cursor, hide the cursor, show a message and block the mouse (the controller's
// mouse target stays empty while active) for a fixed time.
//
// Owned by the game controller, which loads it from its "multiclick" element, switches it with
// the difficulty and updates it once per gameplay frame.
class cMultiClick {
public:
    explicit cMultiClick(cGameController* controller) : mController(controller) {}
    ~cMultiClick();
    cMultiClick(const cMultiClick&) = delete;
    cMultiClick& operator=(const cMultiClick&) = delete;

    // "click_delay", "max_clicks_number", "effect_duration" (missing keys keep their values) and
    // the "effect" object file, loaded hidden. No penalty runs afterwards.
    void MulticlickLoad(TiXmlNode* element);
    // One frame: the effect object updates; a running penalty counts down; otherwise a click
    // released on bare scenery this frame is counted.
    void Update(float dt);
    void StartPenalty();
    void StopPenalty();
    bool IsRunning() const { return mPenaltyTime < mEffectDuration; }
    // The effect object leaves (deleted elsewhere).
    void OnObjectDestroyed(const cObject* object);

    bool mActive = false;
    bool mEnabled = false;
    float mClickDelay = 0.0f;
    int mMaxClicks = 2147483647;  // no limit until configured
    float mElapsed = 0.0f;
    int mClickCount = 0;
    float mEffectDuration = 0.0f;
    float mPenaltyTime = 0.0f;
    cObject* mEffectObject = nullptr;  // owned

private:
    // The click of this frame counts: bare scenery, the left button released, not paused.
    bool ClickCounts() const;

    cGameController* mController;
};
