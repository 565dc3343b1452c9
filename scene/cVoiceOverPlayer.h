#pragma once

// What a scene object needs of the voice-over player it may own (a cutscene description
// played for its subtitles and voice only). The object deletes it through this interface.
class cVoiceOverPlayer {
public:
    virtual ~cVoiceOverPlayer() = default;
    // One frame of the owner: the clock and the subtitles advance unless held. False once
    // the player is over (the owner deletes it).
    virtual bool AdvanceVoiceOver(float dt) = 0;
    // Holds the clock and pauses the voice, or releases both.
    virtual void PauseVoiceOver(bool pause) = 0;
};
