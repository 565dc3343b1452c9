// The scene played by forms: its records, the row's centring and counters, forms leaving when
// their last flight ends, completion once per visit, the fast-picking window and the
// replay-screen return.
#include "HoVariantFixture.h"

#include "scene/cGraphics.h"
#include "game/cHint.h"
#include "game/cMultiClick.h"
#include "scenes/cHogByFormState.h"

using namespace HogTest;

namespace {

// The forms layout: the list panel holds a plain text child the scene must hide and a counter
// template graphic whose copies, named with a two-digit slot suffix, are added before it; the
// objects counter sits outside the list.
const char* kFormsInterface = R"(<root><object name="gui">
  <object name="inventory"/>
  <object name="ho_list" visible="false">
    <transform><position x="100" y="500"/></transform>
    <object type="text" name="old_words"><text width="100" height="20"/></object>
    <object name="ho_form_counters"><graphics name="ho_form_counter_" type="text" size="12" width="40" height="16"/></object>
  </object>
  <object type="text" name="ho_objects_cnt" visible="false"><text width="40" height="20"/></object>
</object></root>)";

// Scene script appended to a location root: each OnComplete adds one to "completed" and each
// OnMessage adds one to "recounts", so tests can count completions and recount messages through
// the controller's variables.
const std::string kCountCompletion =
    "<event type=\"OnComplete\"><action type=\"SetVar\" expr=\"completed += 1\"/></event>"
    "<event type=\"OnMessage\"><action type=\"SetVar\" expr=\"recounts += 1\"/></event>";

class FormsScene : public VariantScene<cHogByFormState> {
protected:
    explicit FormsScene(const char* config = "scenes/variants_config.xml") : VariantScene(kFormsInterface, config) {}
    // Each record as "name*objects", e.g. a group of two pots gives "pots*2", so order and
    // grouping compare as one vector.
    std::vector<std::string> RecordNames() {
        std::vector<std::string> names;
        for (const auto& record : scene->GetRecords()) names.push_back(record->name + "*" + std::to_string(record->objects.size()));
        return names;
    }
};

// Same scene under the flight configuration, where picked forms get a pick effect and leave only
// after it ends.
class FormsWithFlights : public FormsScene {
protected:
    FormsWithFlights() : FormsScene("scenes/variants_flight_config.xml") {}
};

} // namespace

TEST_F(FormsScene, RecordsFollowTheTreeInTheOrderTheirFirstObjectIsMet) {
    // Object a (group pots) contains b (group jars); d joins pots, c has no group and names its
    // own record, hammer is a tool and chair is not pickable, so records are pots*2, jars*1, c*1
    // in first-met tree order.
    EnterScene("shed", "<object name=\"a\" pickable=\"true\" pickable_group=\"pots\">" + Pickable("b", "jars") + "</object>" +
                           Pickable("c") + Pickable("d", "pots") + Pickable("hammer", "", " tool=\"true\"") + "<object name=\"chair\"/>");
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"pots*2", "jars*1", "c*1"}));
    ASSERT_EQ(scene->GetTools().size(), 1u);
    EXPECT_EQ(scene->GetTools()[0].Get(), Find("hammer"));
    // The list's text children are not this scene's; the counter names the records beyond the row.
    EXPECT_FALSE(Gui("old_words")->visible);
    EXPECT_TRUE(Gui("ho_list")->visible);
    // Three records fit the three slots, so the counter has no records beyond the row.
    EXPECT_EQ(scene->GetVisibleNumber(), 3);
    // The counter template's copies, one per slot, and the template last.
    std::vector<std::string> names;
    for (cGraphics* g : Gui("ho_form_counters")->GetGraphics()) names.push_back(g->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"ho_form_counter_00", "ho_form_counter_01", "ho_form_counter_02",
                                               "ho_form_counter_"}));
}

TEST(FormRow, ShownFormsAreCentredInTheRow) {
    struct Case {
        int visible;
        int counted;
        float shift;
    };
    // Size 64, gap 8: a row of three is 216 wide; k forms use 72 k + 32.
    const Case cases[] = {{3, 0, 92.0f}, {3, 1, 56.0f}, {3, 2, 20.0f}, {3, 3, 0.0f}, {0, 0, 0.0f}, {0, 2, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.visible) + " slots, " + std::to_string(c.counted) + " forms");
        EXPECT_FLOAT_EQ(cHogByFormState::RowShift(64.0f, 8.0f, c.visible, c.counted), c.shift);
    }
}

TEST_F(FormsScene, TheCounterShowsOnlyWhileMoreThanOneIsLeft) {
    EnterScene("shed", Pickable("pot_1", "pots") + Pickable("pot_2", "pots") + Pickable("jar"));
    scene->DrawFormPanel();
    // The two pots show "x 2"; the single jar shows nothing.
    EXPECT_EQ(scene->GetDrawnCounters(), (std::vector<std::string>{"x 2", ""}));
    Click("pot_1");
    scene->DrawFormPanel();
    // One pot left: the counter clears, but the record keeps both objects.
    EXPECT_EQ(scene->GetDrawnCounters(), (std::vector<std::string>{"", ""}));
    Frames(1);
    // Still in the row: one pot is left.
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"pots*2", "jar*1"}));
}

TEST_F(FormsScene, WithoutPickEffectsFinishedFormsLeaveAndTheSceneCompletesOncePerVisit) {
    EnterScene("shed", Pickable("pot_1", "pots") + Pickable("pot_2", "pots") + kCountCompletion);
    Frames(1);
    // The first frame counts two available objects and raises one recount message.
    EXPECT_EQ(gc().GetIntVar("available_ho_objects"), 2);
    EXPECT_EQ(gc().GetIntVar("recounts"), 1);
    Click("pot_1");
    Click("pot_2");
    EXPECT_TRUE(Find("pot_2")->picked);
    Frames(1);
    EXPECT_TRUE(scene->GetRecords().empty());
    EXPECT_TRUE(gc().GetFlag("complete_shed"));
    EXPECT_EQ(gc().GetIntVar("completed"), 1);
    // One frame after the last pick the records empty, the completion flag and script run once,
    // and input stays unlocked.
    EXPECT_EQ(gc().GetIntVar("available_ho_objects"), 0);
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_FALSE(gc().GetFlag("hog_locked"));
    // The script shows a dialog first: the scene stays, and completes no second time.
    Frames(10);
    EXPECT_EQ(gc().GetIntVar("completed"), 1);
    // Ten more frames neither complete again nor add to the five completion awards.
    EXPECT_EQ(Awards().size(), 5u);
    // A new visit completes again at once.
    LeaveScene();
    // Re-entering through the switcher starts a new visit, whose first frame completes again.
    env.app.mPendingStateId = StateId::kHogByForm;
    env.app.SwitchGameState();
    Frames(1);
    EXPECT_EQ(gc().GetIntVar("completed"), 2);
}

TEST_F(FormsWithFlights, AFormLeavesOnlyWhenItsLastFlightEnds) {
    EnterScene("shed", Pickable("pot_1", "pots", "", "<graphics name=\"look\"/>") +
                           Pickable("pot_2", "pots", "", "<graphics name=\"look\"/>") + kCountCompletion);
    Click("pot_1");
    Click("pot_2");
    ASSERT_EQ(scene->GetRecords().size(), 1u);
    EXPECT_NE(scene->GetRecords()[0]->pickEffect, nullptr);
    // Ten frames are not enough for the flight: the record stays and nothing completes until the
    // later sixty frames.
    Frames(10);
    EXPECT_EQ(scene->GetRecords().size(), 1u);
    EXPECT_EQ(gc().GetIntVar("completed"), 0);
    Frames(60);
    EXPECT_TRUE(scene->GetRecords().empty());
    EXPECT_EQ(gc().GetIntVar("completed"), 1);
}

TEST_F(FormsScene, FastPicksHaveTheShortWindowWhateverTheAwardSettings) {
    DrivenClock clock;
    gc().SetFlag("awards_disabled", true);
    EnterScene("quiet", Pickable("a") + Pickable("b") + Pickable("c") + Pickable("d") + Pickable("e") + Pickable("f") +
                            Pickable("g") + Pickable("h") + Pickable("i"));
    // Six picks 500 ms apart: the third through sixth raise the four ladder steps even though
    // awards_disabled is set.
    unsigned now = 20000;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        clock.Set(now);
        Click(name);
        now += 500;
    }
    EXPECT_EQ(Awards(), (std::vector<std::string>{"award_ho_fast_picking", "award_ho_fast_picking_2",
                                                  "award_ho_fast_picking_3", "award_ho_fast_picking_4"}));
    // 1500 ms and 50 ms apart both end the streak.
    clock.Set(now + 1000);
    Click("g");
    EXPECT_EQ(scene->GetFastPickLadder().GetStreak(), 0);
    clock.Set(now + 1500);
    Click("h");
    // A 500 ms gap restarts the streak at one; the next pick, 50 ms later, is under 100 ms and
    // resets it.
    EXPECT_EQ(scene->GetFastPickLadder().GetStreak(), 1);
    clock.Set(now + 1550);
    Click("i");
    EXPECT_EQ(scene->GetFastPickLadder().GetStreak(), 0);
    Awards().clear();
    Frames(1);
    // All nine picked: the scene completes, yet no completion awards are raised.
    EXPECT_TRUE(gc().GetFlag("complete_quiet"));
    EXPECT_TRUE(Awards().empty());  // the completion awards are off here
    EXPECT_FALSE(scene->IsInGame());
}

TEST_F(FormsScene, ASceneStartedFromTheReplayScreenReturnsToIt) {
    // The collector state becomes current first, so the scene is entered from it.
    EnterFromReplayScreen();
    cObject* root = EnterScene("shed", Pickable("pot") + kCountCompletion);
    EXPECT_FALSE(scene->IsInGame());
    Click("pot");
    Frames(1);
    // Finishing a replay goes back to the collector: the root hides and no completion flag, script
    // or award happens.
    EXPECT_EQ(env.app.mPendingStateId, StateId::kHogCollector);
    EXPECT_FALSE(root->visible);
    EXPECT_FALSE(gc().GetFlag("complete_shed"));
    EXPECT_EQ(gc().GetIntVar("completed"), 0);
    EXPECT_TRUE(Awards().empty());
    env.app.SwitchGameState();
    EXPECT_EQ(GetActiveState()->GetId(), StateId::kHogCollector);
}

TEST_F(FormsScene, AZeroSizeFormIsSkipped) {
    // The container's graphic named "pot" becomes the record's form graphic; it declares no size.
    EnterScene("shed", "<object name=\"container\"><graphics name=\"pot\"/></object>" + Pickable("pot"));
    ASSERT_EQ(scene->GetRecords().size(), 1u);
    ASSERT_NE(scene->GetRecords()[0]->formGraphic, nullptr);
    // Drawing the panel with a zero-size form must not divide by it.
    scene->DrawFormPanel();  // no division by a zero size
    Click("pot");
    Frames(1);
    EXPECT_TRUE(gc().GetFlag("complete_shed"));
}

TEST_F(FormsScene, AHintPointsAtAFormInTheRowAndCountsAsAHint) {
    const std::string look = "<area x=\"0\" y=\"0\" w=\"40\" h=\"40\"/><graphics name=\"look\"/>";
    cObject* root = EnterScene("shed", Pickable("a", "", "", look) + Pickable("b", "", "", look) +
                                           Pickable("c", "", "", look) + Pickable("d", "", "", look));
    ASSERT_NE(gc().mHint, nullptr);
    // Three slots: the fourth form is not in the row and is not hinted.
    for (int i = 0; i < 12; ++i) {
        cHogByFormState::ShowHint(0, nullptr);
        const cObject* target = gc().mHint->mTarget;
        ASSERT_NE(target, nullptr);
        EXPECT_NE(target->name, "d");
    }
    // A hint also marks the location as hinted.
    EXPECT_TRUE(scene->GetHintedLocations().Contains(root));
}

TEST_F(FormsScene, ThePenaltyCountsWhileFormsRemainAndStopsWhenTheSceneIsLeft) {
    cMultiClick& penalty = *gc().mMultiClick;
    EnterScene("shed", Pickable("jar"));
    // The multi-click penalty runs while forms remain and stops when the scene is left.
    EXPECT_TRUE(penalty.mEnabled);
    LeaveScene();
    EXPECT_FALSE(penalty.mEnabled);
    // The custom difficulty may switch it off.
    gc().SetFlag("custom_mode", true);
    // With custom mode on and its penalty setting off, entering leaves the penalty disabled; the
    // flag is cleared afterwards.
    gc().mCustomMode.hopPenalty = false;
    EnterScene("shed", Pickable("jar"));
    EXPECT_FALSE(penalty.mEnabled);
    gc().SetFlag("custom_mode", false);
}
