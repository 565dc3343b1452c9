#pragma once

class cSoundChannel;

// What a sound channel asks of the scene object that plays it. The scene object implements
// it; tests use small owners of their own. A channel never owns its owner.
class cSoundOwner {
public:
    // Event type raised when the owner's sound ended (index into the shared event table).
    enum { kEventSoundEnd = 34 };

    virtual ~cSoundOwner() = default;

    // Runs the owner's event of that type (its actions and scripts).
    virtual void FireEvent(int eventType, bool recursive) = 0;
    // The channel is going away: the owner forgets every pointer it keeps to it (playing,
    // suspended and any other list). The owner's reference ends with this call; the channel
    // counts it down itself, so the owner must not call cSoundChannel::Release for it.
    virtual void RemoveSoundChannel(cSoundChannel* channel) = 0;
};
