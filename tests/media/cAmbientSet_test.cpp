// Ambient sets: loading, random delays, weighted picks with a seeded generator, and their
// schedule over frames.
#include "media/cAmbientSet.h"
#include "media/cSoundChannel.h"
#include "support/TestEnv.h"

#include "tests/media/SoundTestBed.h"

#include <tinyxml.h>

#include <map>
#include <set>

namespace {

class AmbientTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Each fixture test loads a table with the ids short (0.1 s) and loop (1 s, looping),
        // which the ambient files refer to.
        LoadTable(R"(<sound id="short" source="sfx/short.wav" group="ambient"/>
                     <sound id="loop" source="sfx/long.wav" group="ambient" loop="true"/>)");
    }
    // Writes the set file under sounds/ and loads it under the given name. Returns null when no
    // set by that name was added.
    cAmbientSet* LoadSet(const std::string& xml, const std::string& name = "hall") {
        TestEnv::WriteFile(mGame + "/sounds/" + name + ".xml", xml);
        mSounds->LoadAmbientSets("sounds/" + name + ".xml", name);
        return mSounds->FindAmbientSet(name);
    }
};

TEST_F(AmbientTest, DelaysAreWholeSecondsAboveTheMinimum) {
    struct Case {
        float min, max;
        std::set<float> expected;
    };
    // Each expected set lists every delay that 200 draws should show: the minimum plus whole
    // seconds, staying below the maximum. For example, 5..8 gives 5, 6 or 7 but never 8, and
    // 1.5..3.5 gives 1.5 or 2.5.
    const Case cases[] = {
        {5, 8, {5, 6, 7}},
        {8, 5, {5, 6, 7}},  // swapped when read
        {4, 4, {4}},
        {2, 2.5f, {2}},     // a span under one second: the minimum
        {0, 0.9f, {0}},
        {1.5f, 3.5f, {1.5f, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        TiXmlElement element("sound");
        element.SetDoubleAttribute("min_time", c.min);
        element.SetDoubleAttribute("max_time", c.max);
        stAmbientSound sound;
        ASSERT_TRUE(sound.Load(&element, "test.xml"));
        std::set<float> seen;
        // With at most three possible values, 200 draws make it very unlikely that any value never
        // appears.
        for (int i = 0; i < 200; ++i) {
            sound.NewDelay();
            seen.insert(sound.countdown);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(AmbientTest, WeightedPicksFollowTheWeights) {
    struct Case {
        std::vector<int> weights;
        std::vector<double> shares;
    };
    const Case cases[] = {
        {{1, 1}, {0.5, 0.5}},
        {{3, 1}, {0.75, 0.25}},
        {{0, 3, 0, 1}, {0.0, 0.75, 0.0, 0.25}},  // independent entries are never picked
    };
    for (const Case& c : cases) {
        cAmbientSet set(mSounds, "x");
        for (int weight : c.weights) {
            stAmbientSound sound;
            sound.weight = weight;
            set.GetSounds().push_back(sound);
        }
        std::vector<int> counts(c.weights.size());
        // With 8000 picks, a tolerance of 0.02 leaves a wide margin around each expected share.
        const int picks = 8000;
        for (int i = 0; i < picks; ++i) ++counts[size_t(set.PickWeighted())];
        for (size_t i = 0; i < counts.size(); ++i) EXPECT_NEAR(double(counts[i]) / picks, c.shares[i], 0.02) << i;
    }
    cAmbientSet none(mSounds, "none");
    none.GetSounds().resize(2);  // weight 0 only
    // PickWeighted returns -1 when no entry has a positive weight.
    EXPECT_EQ(none.PickWeighted(), -1);
}

TEST_F(AmbientTest, NegativeWeightIsLoggedAndLeftOut) {
    LogCapture log;
    cAmbientSet* set = LoadSet(R"(<root>
        <sound id="bad" weight="-2" min_time="1" max_time="1"/>
        <sound id="alone" min_time="1" max_time="1"/>
        <sound id="picked" weight="1" min_time="1" max_time="1"/>
      </root>)");
    ASSERT_TRUE(set);
    // The entry with a negative weight is logged with its file and id, then dropped. That leaves
    // alone at index 0 and picked at index 1, and Start makes both active, including the entry
    // without a weight.
    EXPECT_TRUE(log.Contains("sounds/hall.xml", "\"bad\": negative \"weight\" -2"));
    ASSERT_EQ(set->GetSounds().size(), 2u);
    EXPECT_EQ(set->GetSounds()[0].id, "alone");
    set->Start();
    EXPECT_EQ(set->GetActive(), (std::vector<int>{0, 1}));

    // A set whose only entry was dropped still loads, with nothing active.
    cAmbientSet* onlyBad = LoadSet(R"(<root><sound id="bad" weight="-1"/></root>)", "cellar");
    ASSERT_TRUE(onlyBad);
    onlyBad->Start();
    EXPECT_TRUE(onlyBad->GetActive().empty());
}

TEST_F(AmbientTest, LoadsSetsByNameAndSkipsMissingFiles) {
    LogCapture log;
    mSounds->LoadAmbientSets("sounds/none.xml", "none");
    EXPECT_EQ(mSounds->FindAmbientSet("none"), nullptr);
    EXPECT_TRUE(log.Lines().empty());  // most locations have no ambient file

    cAmbientSet* empty = LoadSet("<root/>", "empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->GetSounds().empty());
    // Here min_time 3 and max_time 1 are swapped on load. Loading the empty file under the name
    // dup again leaves the first set in place.
    cAmbientSet* first = LoadSet(R"(<root><sound id="short" min_time="3" max_time="1" weight="2"/></root>)", "dup");
    mSounds->LoadAmbientSets("sounds/empty.xml", "dup");
    EXPECT_EQ(mSounds->FindAmbientSet("dup"), first);
    ASSERT_EQ(first->GetSounds().size(), 1u);
    EXPECT_FLOAT_EQ(first->GetSounds()[0].min_time, 1.0f);
    EXPECT_FLOAT_EQ(first->GetSounds()[0].max_time, 3.0f);
    EXPECT_EQ(first->GetSounds()[0].weight, 2);
}

using AmbientScheduleTest = AmbientTest;

TEST_F(AmbientScheduleTest, IndependentSoundsWaitTheirDelayWeightedOnesFollowEachOther) {
    cAmbientSet* set = LoadSet(R"(<root>
        <sound id="short" min_time="1" max_time="1"/>
        <sound id="short" weight="1" min_time="0.5" max_time="0.5"/>
        <sound id="short" weight="1" min_time="0.5" max_time="0.5"/>
      </root>)");
    ASSERT_TRUE(set);
    // Updated every frame, but silent until started.
    Frames(30);
    for (const stAmbientSound& sound : set->GetSounds()) EXPECT_EQ(sound.channel, nullptr);

    set->Start();
    ASSERT_EQ(set->GetActive().size(), 2u);
    std::vector<int> independent;
    std::vector<int> weighted;
    std::vector<cSoundChannel*> before(3);
    // 60 frames of 0.05 s cover 3 s. A start is counted, by frame number, when an entry's channel
    // changes from null to non-null.
    for (int f = 1; f <= 60; ++f) {
        Frame(0.05f);
        for (size_t i = 0; i < 3; ++i) {
            cSoundChannel* now = set->GetSounds()[i].channel;
            if (now && !before[i]) (i == 0 ? independent : weighted).push_back(f);
            before[i] = now;
        }
    }
    // Independent: after 1 s, then 1 s after each end (the 0.1 s sound and a frame or two of
    // bookkeeping).
    ASSERT_GE(independent.size(), 2u);
    // Frame 20 is 1 s. The next start comes about 24 frames later: 2 frames of sound, 20 frames of
    // delay, plus the bookkeeping frames.
    EXPECT_NEAR(independent[0], 20, 1);
    EXPECT_NEAR(independent[1] - independent[0], 24, 2);
    // Weighted: the first after 0.5 s, then one after another without a pause.
    ASSERT_GE(weighted.size(), 4u);
    // Frame 10 is 0.5 s. Starts at most 5 frames apart show that weighted picks do not wait their
    // 0.5 s delay between each other.
    EXPECT_NEAR(weighted[0], 10, 1);
    for (size_t i = 1; i < weighted.size(); ++i) EXPECT_LE(weighted[i] - weighted[i - 1], 5) << i;
}

TEST_F(AmbientScheduleTest, StopSilencesTheSetButKeepsItsSchedule) {
    cAmbientSet* set = LoadSet(R"(<root><sound id="loop" min_time="0" max_time="0"/></root>)");
    set->Start();
    Frames(3);
    cSoundChannel* channel = set->GetSounds()[0].channel;
    ASSERT_TRUE(channel);
    ASSERT_TRUE(FmodPlaying(channel));
    // Stop halts playback at once but leaves the entry active. With a delay of 0 it plays again
    // within two frames.
    set->Stop();
    EXPECT_FALSE(FmodPlaying(channel));
    EXPECT_EQ(set->GetActive().size(), 1u);
    Frames(2);  // released and scheduled again: delay 0, so it plays again
    ASSERT_TRUE(set->GetSounds()[0].channel);
    EXPECT_FALSE(set->GetSounds()[0].channel->IsStopped());
}

TEST_F(AmbientScheduleTest, ManagerGoesWhileSetsHoldChannels) {
    cAmbientSet* set = LoadSet(R"(<root>
        <sound id="loop" min_time="0" max_time="0"/>
        <sound id="short" weight="1"/>
      </root>)");
    set->Start();
    Frames(2);
    ASSERT_TRUE(set->GetSounds()[0].channel);
    set->Start();  // a second start releases the independent entries' channels
    EXPECT_EQ(set->GetSounds()[0].channel, nullptr);
    // One more frame runs the restarted schedule before TearDown.
    Frames(1);
    // TearDown deletes the manager with channels held by the set (run under AddressSanitizer).
}

} // namespace
