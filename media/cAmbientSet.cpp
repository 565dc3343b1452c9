#include "media/cAmbientSet.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"

#include <utility>

bool stAmbientSound::Load(TiXmlNode* node, const std::string& fileName) {
    XmlAttrString(node, "id", &id);
    XmlAttrFloat(node, "min_time", &min_time);
    XmlAttrFloat(node, "max_time", &max_time);
    if (max_time < min_time) std::swap(min_time, max_time);
    XmlAttrInt(node, "weight", &weight);
    if (weight < 0) {
        // Weight 0 means "independent": a negative one must not turn into that, nor break the
        // weighted pick's total.
        kvWriteDbg("%s: ambient sound \"%s\": negative \"weight\" %d; left out", fileName.c_str(), id.c_str(),
                   int(weight));
        return false;
    }
    return true;
}

void stAmbientSound::NewDelay() {
    const float span = max_time - min_time;
    countdown = min_time;
    if (span > 0.0f) {
        const uint32_t n = uint32_t(span);
        // A span under one second has no whole second to add (and n = 0 would divide by zero).
        if (n > 0) countdown = min_time + float(GetSoundRandom().Rand32() % n);
    }
}

void stAmbientSound::ReleaseChannel() {
    if (!channel) return;
    channel->Release(false);
    channel = nullptr;
}

cAmbientSet::cAmbientSet(cSoundManager* manager, std::string name) : mManager(manager), mName(std::move(name)) {}

cAmbientSet::~cAmbientSet() {
    for (stAmbientSound& sound : mSounds) sound.ReleaseChannel();
}

int cAmbientSet::PickWeighted() const {
    // 64 bits: a few large weights must not overflow into a negative total.
    int64_t total = 0;
    for (const stAmbientSound& sound : mSounds) total += sound.weight;
    if (total <= 0) return -1;
    const int64_t r = int64_t(GetSoundRandom().Rand32()) % total;
    int64_t start = 0;
    for (size_t i = 0; i < mSounds.size(); ++i) {
        const int64_t weight = mSounds[i].weight;
        if (weight != 0 && r >= start && r < start + weight) return int(i);
        start += weight;
    }
    return 0;
}

void cAmbientSet::Start() {
    mActive.clear();
    mActive.reserve(16);
    bool weighted = false;
    for (size_t i = 0; i < mSounds.size(); ++i) {
        stAmbientSound& sound = mSounds[i];
        if (sound.weight != 0) {
            weighted = true;
            continue;
        }
        sound.ReleaseChannel();
        sound.NewDelay();
        mActive.push_back(int(i));
    }
    if (weighted) {
        const int pick = PickWeighted();
        if (pick >= 0) {
            mActive.push_back(pick);
            mSounds[size_t(pick)].NewDelay();
        }
    }
}

void cAmbientSet::Stop() {
    for (stAmbientSound& sound : mSounds) {
        if (sound.channel && sound.channel->HasInstance()) sound.channel->StopPlayback();
    }
}

void cAmbientSet::Update(float dt) {
    for (size_t i = 0; i < mActive.size();) {
        const int index = mActive[i];
        if (index < 0 || size_t(index) >= mSounds.size()) {
            mActive.erase(mActive.begin() + long(i));
            continue;
        }
        stAmbientSound& sound = mSounds[size_t(index)];
        sound.countdown -= dt;
        if (sound.countdown <= 0.0f && !sound.channel) {
            sound.countdown = 0.0f;
            if (mManager) sound.channel = mManager->Play(sound.id, true);
        }
        if (sound.channel && sound.channel->IsStopped()) {
            sound.ReleaseChannel();
            if (sound.weight == 0) {
                sound.NewDelay();
            } else {
                // The next weighted sound keeps the countdown it has (0 once it has played), so
                // the weighted sounds follow each other without a pause.
                const int pick = PickWeighted();
                if (pick >= 0) mActive[i] = pick;
            }
        }
        ++i;
    }
}
