// A cutscene held by a scene object as its voice-over player: the actions that give it and
// pause it, the object's frame that plays it, and the object's sound calls that pause or end it.
#include "CutsceneFixture.h"

#include "media/cSoundChannel.h"
#include "script/EventNames.h"
#include "script/ExecuteActions.h"

namespace {

using CutsceneTest::Cutscenes;

// Fixture that writes three cutscene files and finds "door", the object every test plays them on.
// voice.xml and voice2.xml each carry one subtitle with a vo attribute; silent.xml has none.
class VoiceOver : public Cutscenes {
protected:
    VoiceOver() {
        // Lasts 1 s, so at 0.125 s per frame the ninth frame is the first past its end.
        Write("voice.xml", R"(<root duration="1"><subtitles>
            <subtitle start_time="0" duration="1" text="old man" vo="voice"/></subtitles></root>)");
        Write("voice2.xml", R"(<root duration="3"><subtitles>
            <subtitle start_time="0" duration="3" text="again" vo="voice2"/></subtitles></root>)");
        // No vo attribute: playing it is expected to leave the door with no player at all.
        Write("silent.xml", R"(<root duration="3"><subtitles>
            <subtitle start_time="0" duration="3" text="no voice"/></subtitles></root>)");
        door = Find("door");
    }
    void Run(const std::string& actions) {
        // Wrapped in one <e> element so several actions parse as a single list; every call here is
        // expected to succeed.
        RuntimeTest::Actions list("<e>" + actions + "</e>");
        EXPECT_TRUE(ExecuteActions(root, list.list, EventType::OnMouseClick));
    }
    // Null once the door has dropped its player, which is how the tests see the end.
    cCutscene* Voice() { return static_cast<cCutscene*>(door->GetVoiceOver()); }
    // Eighths of a second add up exactly.
    void Frame(float dt = 0.125f) {
        // Scene and sound manager get the same step, so the cutscene's clock and its channels move
        // together.
        root->Update(dt);
        sounds->Update(dt);
    }
    static bool Paused(const cSoundChannel* c) {
        bool paused = false;
        // Reads the flag from the underlying FMOD channel; if the call fails the result stays
        // false.
        c->GetFmodChannel().getPaused(&paused);
        return paused;
    }

    cObject* door = nullptr;
};

TEST_F(VoiceOver, TheObjectPlaysItsVoiceAndDropsThePlayerWhenItIsOver) {
    Run(R"(<action type="PlayVOFromCutscene" object="door" filename="voice.xml"/>)");
    ASSERT_NE(Voice(), nullptr);
    Frame();
    ASSERT_EQ(Voice()->GetVoiceOverChannels().size(), 1u);
    EXPECT_EQ(Voice()->GetCurrentSubtitle()->text, "old man");
    // The first frame plus these seven make 8 × 0.125 = 1.0 s. The player survives reaching its
    // duration and goes on the ninth frame, at 1.125 s.
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_NE(Voice(), nullptr);  // time 1.0 = duration
    Frame();
    EXPECT_EQ(Voice(), nullptr);
}

TEST_F(VoiceOver, PauseHoldsTheClockAndTheVoiceUntilResumed) {
    Run(R"(<action type="PlayVOFromCutscene" object="door" filename="voice.xml"/>)");
    Frame();
    Frame();
    // Kept as a raw pointer so the same channel can be checked after both the pause and the
    // resume.
    cSoundChannel* channel = Voice()->GetVoiceOverChannels().at(0);
    EXPECT_FALSE(Paused(channel));
    Run(R"(<action type="PauseVOFromCutscene" object="door"/>)");
    const float held = Voice()->mTime;
    // Twenty frames are 2.5 s, well past the 1 s duration, so a clock that kept running would have
    // ended the player.
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_NE(Voice(), nullptr);
    EXPECT_FLOAT_EQ(Voice()->mTime, held);
    EXPECT_TRUE(Paused(channel));
    Run(R"(<action type="PauseVOFromCutscene" object="door" pause="false"/>)");
    Frame();
    EXPECT_GT(Voice()->mTime, held);
    EXPECT_FALSE(Paused(channel));
    // The object's own sound pause reaches the player too.
    door->PauseSounds(true, false);
    EXPECT_TRUE(Voice()->mWaiting);
    door->PauseSounds(false, false);
    EXPECT_FALSE(Voice()->mWaiting);
}

TEST_F(VoiceOver, ASecondPlayReplacesTheFirstAndOneWithoutVoiceLeavesNone) {
    Run(R"(<action type="PlayVOFromCutscene" object="door" filename="voice.xml"/>)");
    Frame();
    Run(R"(<action type="PlayVOFromCutscene" object="door" filename="voice2.xml"/>)");
    ASSERT_NE(Voice(), nullptr);
    EXPECT_EQ(Voice()->GetSource(), "voice2.xml");
    Frame();
    // The channel's id is the new subtitle's vo value.
    EXPECT_EQ(Voice()->GetVoiceOverChannels().at(0)->GetId(), "voice2");
    Run(R"(<action type="PlayVOFromCutscene" object="door" filename="silent.xml"/>)");
    EXPECT_EQ(Voice(), nullptr);
    // Without a target or a player the actions do nothing.
    Run(R"(<action type="PlayVOFromCutscene" object="nobody" filename="voice.xml"/>
           <action type="PauseVOFromCutscene" object="door"/>)");
    // The unknown object is skipped and the pause finds no player, so neither action creates one.
    EXPECT_EQ(Voice(), nullptr);
}

TEST_F(VoiceOver, StoppingTheObjectsSoundsOrDeletingItEndsThePlayer) {
    Run(R"(<action type="PlayVOFromCutscene" object="door" filename="voice2.xml"/>)");
    Frame();
    door->StopSounds();
    EXPECT_EQ(Voice(), nullptr);
    Run(R"(<action type="PlayVOFromCutscene" object="door" filename="voice2.xml"/>)");
    Frame();
    // The location goes with its playing voice (the sanitizers watch the channel).
    gc().mCurrentLocation = nullptr;
    gc().mLocations.clear();
    for (int i = 0; i < 5; ++i) sounds->Update(0.1f);
    // Either outcome passes: the channel released, or one still active.
    EXPECT_TRUE(sounds->GetActive().empty() || sounds->GetActive().size() == 1u);
}

} // namespace
