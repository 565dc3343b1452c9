#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TiXmlNode;
class cSoundChannel;
class cSoundManager;

// One sound of an ambient set, read from a "sound" element of a location's ambient file.
// Weight 0: independent, repeating on its own random delay. Weight above 0: one of the set's
// weighted group, of which one plays at a time.
struct stAmbientSound {
    cSoundChannel* channel = nullptr;  // holds one reference while set
    std::string id;
    int32_t weight = 0;
    float countdown = 0.0f;
    float min_time = 0.0f;
    float max_time = 0.0f;

    // Reads "id", "min_time", "max_time" (swapped when max < min) and "weight". False, with a
    // log line naming the file, for a negative weight: such an entry is left out of the set.
    bool Load(TiXmlNode* node, const std::string& fileName);
    // countdown = min_time plus a whole number of seconds below the span (max - min); a span
    // under one second gives min_time.
    void NewDelay();
    // Gives the channel reference up (fading out) and forgets it.
    void ReleaseChannel();
};

// The ambient sounds of one location. Updated every frame by the sound manager; plays only
// after Start (which schedules its sounds), silenced by Stop (which keeps the schedule).
// Owns one reference to each entry's channel.
class cAmbientSet {
public:
    cAmbientSet(cSoundManager* manager, std::string name);
    ~cAmbientSet();
    cAmbientSet(const cAmbientSet&) = delete;
    cAmbientSet& operator=(const cAmbientSet&) = delete;

    void Start();
    void Stop();
    void Update(float dt);
    // Index of a weighted entry chosen with probability weight / total; -1 when no entry has
    // a positive weight.
    int PickWeighted() const;

    const std::string& GetName() const { return mName; }
    std::vector<stAmbientSound>& GetSounds() { return mSounds; }
    const std::vector<int>& GetActive() const { return mActive; }

private:
    friend class cSoundManager;

    cSoundManager* mManager;
    std::string mName;
    std::vector<stAmbientSound> mSounds;
    std::vector<int> mActive;
};
