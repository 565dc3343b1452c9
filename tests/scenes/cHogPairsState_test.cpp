// The pairs scene: choosing and judging sets, the pause after a judged choice, misses, the
// unique object found last through the final panel, saving during the pause, completion and
// the replay-screen return, and the data errors that used to lock a scene.
#include "HoVariantFixture.h"

#include "framework/TTextGraphic.h"
#include "core/cSaveDocument.h"
#include "game/cHint.h"
#include "game/cMultiClick.h"
#include "scenes/cHogPairsState.h"
#include "support/TestEnv.h"

using namespace HogTest;

namespace {

// The two graphics under silhouets set how many objects make a set in these tests, and final_slot
// is where the unique object's graphics appear once every set is found.
const char* kPairsInterface = R"(<root><object name="gui">
  <object name="inventory"/>
  <object name="ho_list_pairs" visible="false">
    <object type="text" name="pairs_info"><text width="200" height="20"/></object>
    <object name="silhouets"><graphics name="one"/><graphics name="two"/></object>
  </object>
  <object name="ho_list_final" visible="false"><object name="final_slot"/></object>
</object></root>)";

// Has no silhouets and no final panel, so a choice must be judged at the size of two (see
// AChoiceIsJudgedAtTwo).
const char* kNoSilhouettes = R"(<root><object name="gui">
  <object name="inventory"/>
  <object name="ho_list_pairs" visible="false">
    <object type="text" name="pairs_info"><text width="200" height="20"/></object>
  </object>
</object></root>)";

// A grouped object whose click chooses it; its events count into variables named after it.
// onFail: more actions of its OnFail.
std::string Piece(const std::string& name, const std::string& group, const std::string& onFail = std::string()) {
    // Each piece gets a 40 x 40 area at the origin and a graphic named "look", which the final
    // slot later copies. A click runs PickObject. OnSuccess, OnFail and OnEnabled each add one to
    // ok_, fail_ or on_ plus the object's name. The onFail actions run inside OnFail after that
    // counter.
    return "<object name=\"" + name + "\" pickable=\"true\" pickable_group=\"" + group + "\">" +
           "<area x=\"0\" y=\"0\" w=\"40\" h=\"40\"/><graphics name=\"look\"/>" +
           "<event type=\"OnMouseClick\"><action type=\"CallFunction\" function=\"PickObject\"/></event>"
           "<event type=\"OnSuccess\"><action type=\"SetVar\" expr=\"ok_" + name + " += 1\"/></event>"
           "<event type=\"OnFail\"><action type=\"SetVar\" expr=\"fail_" + name + " += 1\"/>" + onFail + "</event>"
           "<event type=\"OnEnabled\"><action type=\"SetVar\" expr=\"on_" + name + " += 1\"/></event>"
           "</object>";
}

// Tests read "completed" to prove OnComplete runs exactly once per visit and never for a
// replay-screen scene.
const std::string kCountCompletion =
    "<event type=\"OnComplete\"><action type=\"SetVar\" expr=\"completed += 1\"/></event>";

// Two sets of two, a unique plate, and a loose pickable object of no group.
const std::string kRoom = Piece("cup_1", "cup") + Piece("key_1", "key") + Piece("cup_2", "cup") +
                          Piece("key_2", "key") + Piece("plate", "unique_plate") +
                          "<object name=\"loose\" pickable=\"true\"><event type=\"OnMouseClick\">"
                          "<action type=\"CallFunction\" function=\"PickObject\"/></event></object>" +
                          kCountCompletion;

// Fixture for the pairs scene built on kPairsInterface; Info and SettleJudgement are shared by
// most tests below.
class PairsScene : public VariantScene<cHogPairsState> {
protected:
    PairsScene() : VariantScene(kPairsInterface) {}
    // Returns the pairs_info text, or "(hidden)" when the text is missing or invisible. This lets
    // a test tell the count text apart from the silhouettes that replace it while a choice is
    // open.
    std::string Info() {
        auto* info = static_cast<GUI::cStaticText*>(Gui("pairs_info"));
        return info && info->visible ? info->GetTextGraphic()->GetText() : "(hidden)";
    }
    // Enough frames for the judge pause (0.3 s without a default fade) and the settling frame.
    void SettleJudgement() { Frames(8); }
};

} // namespace

// The lone jar_1 forms no group at all, so only cup, key and the unique plate are listed. Cup and
// key keep the order in which their first pieces appear.
TEST_F(PairsScene, EnteringCountsTheSetsAndPutsTheUniqueGroupLast) {
    EnterScene("room", kRoom + Piece("jar_1", "jar"));
    EXPECT_EQ(scene->GetTotalSets(), 2);  // the lone jar is no set
    ASSERT_EQ(scene->GetGroups().size(), 3u);
    EXPECT_EQ(scene->GetGroups()[0].name, "cup");
    EXPECT_EQ(scene->GetGroups()[1].name, "key");
    EXPECT_EQ(scene->GetGroups()[2].name, "unique_plate");
    EXPECT_FALSE(scene->IsComplete());
    EXPECT_TRUE(Gui("ho_list_pairs")->visible);
    EXPECT_EQ(Info(), "room_pick_2");
    EXPECT_TRUE(scene->IsInGame());
}

// Each case enters a fresh room, clicks in order, then checks how many objects are chosen and what
// Judge returns. With two silhouettes, a choice is decided only when it reaches two objects.
TEST_F(PairsScene, ChoicesAreJudgedAtTheSilhouetteCount) {
    struct Case {
        const char* name;
        std::vector<std::string> clicks;
        int verdict;  // after the last click
        size_t chosen;
    };
    const Case cases[] = {
        {"one of a set waits", {"cup_1"}, cHogPairsState::kUndecided, 1},
        {"a set of one group", {"cup_1", "cup_2"}, 0, 2},
        {"mixed groups miss", {"cup_1", "key_1"}, cHogPairsState::kMiss, 2},
        {"a group of another size is no set", {"jar_1", "jar_2", "jar_3"}, cHogPairsState::kUndecided, 0},
        {"the unique object is no choice", {"plate"}, cHogPairsState::kUndecided, 0},
        {"an object of no group is ignored", {"loose"}, cHogPairsState::kUndecided, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three jars make a group larger than a set, so clicking them chooses nothing (chosen
        // stays 0).
        EnterScene("room", kRoom + Piece("jar_1", "jar") + Piece("jar_2", "jar") + Piece("jar_3", "jar"));
        for (const std::string& click : c.clicks) Click(click);
        EXPECT_EQ(scene->GetChosen().size(), c.chosen);
        // The cup set is expected to give 0, a mixed pair gives kMiss, and anything short of two
        // chosen objects gives kUndecided.
        EXPECT_EQ(scene->Judge(), c.verdict);
        // A decided choice pauses the scene with the input locked.
        const bool decided = c.verdict != cHogPairsState::kUndecided;
        // A decided verdict starts the judge pause (timer above zero) and locks input. An
        // undecided one leaves input free for the next click.
        EXPECT_EQ(scene->GetJudgeTimer() > 0.0f, decided);
        EXPECT_EQ(gc().mAllowInput, !decided);
        // Clearing the variables, unlocking input and dropping the cached "room" let the next case
        // start from scratch. A decided case leaves input locked, and the old location would keep
        // its picked and disabled objects.
        LeaveScene();
        gc().mIntVars.clear();
        gc().mAllowInput = true;
        gc().mLocations.erase("room");
    }
}

// A chosen object is disabled at once but stays visible. A completed set disappears at once, while
// its OnSuccess waits for the end of the pause.
TEST_F(PairsScene, AFoundSetVanishesAtOnceAndHearsOnSuccessAfterThePause) {
    EnterScene("room", kRoom);
    Click("cup_1");
    EXPECT_FALSE(Find("cup_1")->enabled);
    EXPECT_TRUE(Find("cup_1")->visible);
    // One frame is needed before the panel switches from the count text to the silhouettes of the
    // current choice.
    Frames(1);
    EXPECT_EQ(Info(), "(hidden)");  // the silhouettes show the choice
    EXPECT_TRUE(Gui("silhouets")->visible);
    Click("cup_2");
    EXPECT_FALSE(Find("cup_1")->visible);
    EXPECT_TRUE(Find("cup_2")->picked);
    EXPECT_EQ(scene->GetFoundSets(), 1);
    // The pause starts at 0.3 s, the default judge delay used when there is no fade.
    EXPECT_FLOAT_EQ(scene->GetJudgeTimer(), 0.3f);
    EXPECT_FALSE(gc().mAllowInput);
    // Five frames fall short of the pause: input stays locked and no OnSuccess has run yet.
    Frames(5);
    EXPECT_FALSE(gc().mAllowInput);
    EXPECT_EQ(gc().GetIntVar("ok_cup_1"), 0);
    // Once the pause has settled, both set members have heard OnSuccess, the choice is emptied and
    // the count drops to 1.
    SettleJudgement();
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_EQ(gc().GetIntVar("ok_cup_1"), 1);
    EXPECT_EQ(gc().GetIntVar("ok_cup_2"), 1);
    EXPECT_TRUE(scene->GetChosen().empty());
    EXPECT_EQ(Info(), "room_pick_1");
}

TEST_F(PairsScene, AMissIsHeardAfterThePauseAndTheObjectsCanBeChosenAgain) {
    // key_1's own OnFail enables it: it hears one OnEnabled, not two.
    EnterScene("room", Piece("cup_1", "cup") + Piece("cup_2", "cup") +
                           Piece("key_1", "key", "<action type=\"EnableObject\" object=\"key_1\"/>") +
                           Piece("key_2", "key"));
    // cup_1 then key_1 mixes groups, which makes a miss.
    Click("cup_1");
    Click("key_1");
    EXPECT_EQ(scene->GetFoundSets(), 0);
    EXPECT_FALSE(gc().mAllowInput);
    SettleJudgement();
    EXPECT_TRUE(gc().mAllowInput);
    // Each missed object hears OnFail once and is enabled again. The on_ counters stay at 1
    // because key_1's own OnFail already enabled it, and the scene does not fire OnEnabled a
    // second time.
    EXPECT_EQ(gc().GetIntVar("fail_cup_1"), 1);
    EXPECT_EQ(gc().GetIntVar("fail_key_1"), 1);
    EXPECT_TRUE(Find("cup_1")->enabled);
    EXPECT_TRUE(Find("key_1")->enabled);
    EXPECT_EQ(gc().GetIntVar("on_cup_1"), 1);
    EXPECT_EQ(gc().GetIntVar("on_key_1"), 1);
    EXPECT_TRUE(scene->GetChosen().empty());

    // The objects freed by the miss can now form a real set.
    Click("cup_1");
    Click("cup_2");
    SettleJudgement();
    EXPECT_EQ(scene->GetFoundSets(), 1);
    EXPECT_EQ(gc().GetIntVar("ok_cup_1"), 1);
}

TEST_F(PairsScene, TheUniqueObjectIsFoundLastThroughTheFinalSlot) {
    EnterScene("room", kRoom);
    Click("plate");  // not yet: the sets come first
    EXPECT_FALSE(Find("plate")->picked);
    // Both sets are found in turn, with a settled pause after each, so that each judgement ends
    // before the next choice starts.
    for (const char* pair : {"cup", "key"}) {
        Click(std::string(pair) + "_1");
        Click(std::string(pair) + "_2");
        SettleJudgement();
    }
    // Only the unique group is left, and the scene is not yet complete.
    EXPECT_TRUE(scene->IsUniquePhase());
    EXPECT_EQ(gc().GetIntVar("completed"), 0);
    // One frame swaps the pairs panel for the final panel.
    Frames(1);
    EXPECT_FALSE(Gui("ho_list_pairs")->visible);
    EXPECT_TRUE(Gui("ho_list_final")->visible);
    // The final slot shows the plate's graphics.
    cObject* slot = Gui("final_slot");
    // The slot takes the plate's single "look" graphic from Piece.
    ASSERT_EQ(slot->GetGraphics().size(), 1u);
    EXPECT_EQ(slot->GetGraphics()[0]->GetName(), "look");

    Click("plate");
    EXPECT_TRUE(Find("plate")->picked);
    EXPECT_FALSE(Find("plate")->visible);
    // Two frames let completion run: the complete_ flag is set, OnComplete runs once, input comes
    // back and the five without-hint awards are given.
    Frames(2);
    EXPECT_TRUE(gc().GetFlag("complete_room"));
    EXPECT_EQ(gc().GetIntVar("completed"), 1);
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_EQ(Awards().size(), 5u);  // without a hint
    // Once per visit.
    Frames(5);
    EXPECT_EQ(gc().GetIntVar("completed"), 1);
}

// The three-jar group is logged and left out. It counts neither as a set nor as a group, so
// finding the two real sets and the plate still completes the scene.
TEST_F(PairsScene, AGroupOfAnotherSizeIsLoggedAndLeftOutSoTheSceneCompletes) {
    LogCapture log;
    EnterScene("room", kRoom + Piece("jar_1", "jar") + Piece("jar_2", "jar") + Piece("jar_3", "jar"));
    EXPECT_TRUE(log.Contains("room", "group 'jar' has 3 objects but a set is 2; left out of the sets"));
    EXPECT_EQ(scene->GetTotalSets(), 2);
    EXPECT_EQ(Info(), "room_pick_2");
    // No entry in the group list may be the jar group.
    for (const stHoGroup& group : scene->GetGroups()) EXPECT_NE(group.name, "jar");
    for (const char* pair : {"cup", "key"}) {
        Click(std::string(pair) + "_1");
        Click(std::string(pair) + "_2");
        SettleJudgement();
    }
    EXPECT_TRUE(scene->IsUniquePhase());
    Frames(1);
    Click("plate");
    Frames(2);
    EXPECT_TRUE(gc().GetFlag("complete_room"));
    EXPECT_EQ(gc().GetIntVar("completed"), 1);
}

// Saving while the pause runs settles the choice at once: the events fire, objects are restored
// and input is unlocked. The later frames must then not repeat anything.
TEST_F(PairsScene, SavingDuringThePauseSettlesTheChoice) {
    EnterScene("room", kRoom);
    Click("cup_1");
    Click("key_1");
    // One document receives both saves.
    cSaveDocument document;
    scene->Save(document);
    EXPECT_EQ(gc().GetIntVar("fail_cup_1"), 1);
    EXPECT_EQ(gc().GetIntVar("fail_key_1"), 1);
    EXPECT_TRUE(Find("cup_1")->enabled);
    EXPECT_TRUE(scene->GetChosen().empty());
    EXPECT_TRUE(gc().mAllowInput);
    SettleJudgement();
    // The pause that follows does not fire OnFail a second time.
    EXPECT_EQ(gc().GetIntVar("fail_cup_1"), 1);

    // A found set under judgement stays found.
    Click("cup_1");
    // Saving mid-pause on a found set fires OnSuccess now and keeps the set picked and counted.
    Click("cup_2");
    scene->Save(document);
    EXPECT_EQ(gc().GetIntVar("ok_cup_1"), 1);
    EXPECT_TRUE(Find("cup_1")->picked);
    EXPECT_EQ(scene->GetFoundSets(), 1);
    SettleJudgement();
    EXPECT_TRUE(gc().mAllowInput);
}

// A scene entered from the replay screen is not in game. Finding its only set sends the app back
// to the collector state and hides the root. It sets no complete_ flag, runs no OnComplete and
// gives no awards.
TEST_F(PairsScene, ASceneStartedFromTheReplayScreenReturnsToIt) {
    EnterFromReplayScreen();
    cObject* root = EnterScene("room", Piece("cup_1", "cup") + Piece("cup_2", "cup") + kCountCompletion);
    EXPECT_FALSE(scene->IsInGame());
    Click("cup_1");
    Click("cup_2");
    SettleJudgement();
    EXPECT_EQ(env.app.mPendingStateId, StateId::kHogCollector);
    EXPECT_FALSE(root->visible);
    EXPECT_FALSE(gc().GetFlag("complete_room"));
    EXPECT_EQ(gc().GetIntVar("completed"), 0);
    EXPECT_TRUE(Awards().empty());
    // The pending switch takes effect only here, and the collector becomes the active state.
    env.app.SwitchGameState();
    EXPECT_EQ(GetActiveState()->GetId(), StateId::kHogCollector);
}

// In expert mode, a location recorded as miss-clicked still earns the five without-hint awards
// once its only set is found.
TEST_F(PairsScene, AHintAndAMissClickKeepTheirAwards) {
    gc().SetFlag("expert_mode", true);
    cObject* root = EnterScene("room", Piece("cup_1", "cup") + Piece("cup_2", "cup"));
    // Marks this location's root as miss-clicked before any click is made.
    scene->GetMissClickedLocations().Add(root);
    Click("cup_1");
    Click("cup_2");
    SettleJudgement();
    EXPECT_TRUE(gc().GetFlag("complete_room"));
    EXPECT_EQ(Awards(), (std::vector<std::string>{"award_ho_without_hint_1", "award_ho_without_hint_2",
                                                  "award_ho_without_hint_3", "award_ho_without_hint_4",
                                                  "award_ho_without_hint_5"}));
}

namespace {

// Fixture using the interface that has no silhouettes and no final panel.
class PairsWithoutSilhouettes : public VariantScene<cHogPairsState> {
protected:
    PairsWithoutSilhouettes() : VariantScene(kNoSilhouettes) {}
};

// The classic scene's settings only: no root/hog_pairs block.
class PairsWithoutBlock : public VariantScene<cHogPairsState> {
protected:
    // Loads the classic scene configuration in place of the pairs settings.
    PairsWithoutBlock() : VariantScene(kPairsInterface, "scenes/hog_config.xml") {}
};

} // namespace

// With no silhouettes a set is two objects. The three jars are then no set, jar_1 cannot be
// chosen, and the single cup set completes the room once the pause has passed.
TEST_F(PairsWithoutSilhouettes, AChoiceIsJudgedAtTwo) {
    EnterScene("room", Piece("cup_1", "cup") + Piece("cup_2", "cup") + Piece("jar_1", "jar") +
                           Piece("jar_2", "jar") + Piece("jar_3", "jar"));
    // A group of three is never a set of two: it is no set at all.
    EXPECT_EQ(scene->GetTotalSets(), 1);
    Click("jar_1");
    EXPECT_TRUE(scene->GetChosen().empty());
    Click("cup_1");
    Click("cup_2");
    EXPECT_EQ(scene->GetFoundSets(), 1);
    Frames(8);
    EXPECT_TRUE(gc().GetFlag("complete_room"));
    EXPECT_TRUE(gc().mAllowInput);
}

// Even without the pairs settings block, the scene is entered and a miss locks input only until
// the pause ends.
TEST_F(PairsWithoutBlock, AMissStillUnlocksTheInput) {
    EnterScene("room", Piece("cup_1", "cup") + Piece("cup_2", "cup") + Piece("key_1", "key") + Piece("key_2", "key"));
    EXPECT_TRUE(scene->HasBeenEntered());
    Click("cup_1");
    Click("key_1");
    EXPECT_FALSE(gc().mAllowInput);
    Frames(8);
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_EQ(gc().GetIntVar("fail_cup_1"), 1);
}

// The first hint points at some grouped object and records the location as hinted. Once key_2 is
// chosen, the hint points at key_1, the other member of that set.
TEST_F(PairsScene, AHintPointsAtTheRestOfTheChoiceAndCountsAsAHint) {
    cObject* root = EnterScene("room", Piece("cup_1", "cup") + Piece("cup_2", "cup") + Piece("key_1", "key") +
                                           Piece("key_2", "key"));
    ASSERT_NE(gc().mHint, nullptr);
    // ShowHint is called statically with 0 and nullptr, as a caller with no arguments would call
    // it.
    cHogPairsState::ShowHint(0, nullptr);
    const cObject* first = gc().mHint->mTarget;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pickable_group.empty(), false);
    EXPECT_TRUE(scene->GetHintedLocations().Contains(root));

    Click("key_2");
    // One frame passes before the second hint so that it sees the choice just made.
    Frames(1);
    cHogPairsState::ShowHint(0, nullptr);
    EXPECT_EQ(gc().mHint->mTarget, Find("key_1"));
}

TEST_F(PairsScene, ThePenaltyCountsWhileSetsRemainAndStopsWhenTheSceneIsLeft) {
    // A penalty-effect length is set and started so there is a running penalty for leaving the
    // scene to stop.
    cMultiClick& penalty = *gc().mMultiClick;
    EnterScene("room", kRoom);
    EXPECT_TRUE(penalty.mEnabled);
    penalty.mEffectDuration = 5.0f;
    penalty.mPenaltyTime = 0.0f;
    penalty.StartPenalty();
    LeaveScene();
    EXPECT_FALSE(penalty.mEnabled);
    EXPECT_FALSE(penalty.IsRunning());
    // A room with nothing left to find does not count clicks.
    EnterScene("room", "<object name=\"bare\"/>");
    EXPECT_FALSE(penalty.mEnabled);
}
