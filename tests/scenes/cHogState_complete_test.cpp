// Completing a hidden-object scene: the "complete_" flag, input, OnComplete and the awards;
// scenes with nothing to find; scenes started from the replay screen; the match-three registry.
#include "HogFixture.h"

#include "app/StateTable.h"
#include "states/cHOCollector.h"
#include "game/cMultiClick.h"
#include "media/cInputManager.h"
#include "scene/RuntimeTestSupport.h"

using namespace HogTest;

namespace {

// Tests read "completed" to count OnComplete runs: once per visit, and none for a replay-screen
// scene.
const char* kCountCompletion =
    "<event type=\"OnComplete\"><action type=\"SetVar\" expr=\"completed += 1\"/></event>";

// The five awards given for completing a scene without a hint.
const std::vector<std::string> kWithoutHint = {"award_ho_without_hint_1", "award_ho_without_hint_2",
                                               "award_ho_without_hint_3", "award_ho_without_hint_4",
                                               "award_ho_without_hint_5"};
// The four awards that also need no miss-click, given in advanced and expert mode.
const std::vector<std::string> kWithoutMissClick = {"award_ho_without_missclick", "award_ho_without_missclick_2",
                                                    "award_ho_without_missclick_3", "award_ho_without_missclick_4"};

// Takes the first list by value, appends the second and returns it. For example,
// Join(kWithoutHint, kWithoutMissClick) gives the nine awards of an advanced-mode scene.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The last pick marks the scene complete and locks input at once. Flag, input, OnComplete and
// awards follow on the next frame, after which IsComplete is false again.
TEST_F(HogScene, TheLastPickCompletesTheScene) {
    EnterScene("study", Pickable("cup") + Pickable("pen") + kCountCompletion);
    Click("cup");
    Frames(1);
    EXPECT_FALSE(gc().GetFlag("complete_study"));
    EXPECT_TRUE(gc().mAllowInput);

    Click("pen");
    EXPECT_TRUE(hog->IsComplete());
    EXPECT_FALSE(gc().mAllowInput);  // nothing more is clicked while the scene finishes
    EXPECT_EQ(gc().GetIntVar("completed"), 0);
    Frames(1);
    EXPECT_TRUE(gc().GetFlag("complete_study"));
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_FALSE(gc().GetFlag("hog_locked"));
    EXPECT_EQ(gc().GetIntVar("completed"), 1);
    EXPECT_FALSE(hog->IsComplete());
    EXPECT_EQ(Awards(), kWithoutHint);
    // Completion runs once per visit.
    Frames(3);
    EXPECT_EQ(gc().GetIntVar("completed"), 1);
}

// A room with nothing pickable has a total of 0 and is complete on entry. Leaving to the play
// state and entering again runs OnComplete a second time, so the counter reaches 2.
TEST_F(HogScene, ASceneWithNothingToFindCompletesOnItsFirstUpdateAndAgainOnEachVisit) {
    EnterScene("empty", std::string("<object name=\"chair\"/>") + kCountCompletion);
    EXPECT_TRUE(hog->IsComplete());
    EXPECT_EQ(hog->GetTotalCount(), 0);
    Frames(1);
    EXPECT_TRUE(gc().GetFlag("complete_empty"));
    EXPECT_EQ(gc().GetIntVar("completed"), 1);

    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    env.app.mPendingStateId = StateId::kHog;
    env.app.SwitchGameState();
    Frames(1);
    EXPECT_EQ(gc().GetIntVar("completed"), 2);
}

// Each case picks the only cup and checks the awards. There are none for the "quiet" location or
// for a hinted scene in normal mode. In expert mode a hint keeps only the miss-click awards and a
// miss-click keeps only the hint awards.
TEST_F(HogScene, CompletionAwardsFollowTheSettingsTheModeAndTheLists) {
    struct Case {
        const char* location;  // "quiet" turns the awards off
        const char* modeFlag;
        bool hinted;
        bool missClicked;
        std::vector<std::string> awards;
    };
    const Case cases[] = {
        {"study", "", false, false, kWithoutHint},
        {"study", "advanced_mode", false, false, Join(kWithoutHint, kWithoutMissClick)},
        {"study", "expert_mode", false, true, kWithoutHint},
        {"study", "expert_mode", true, false, kWithoutMissClick},
        {"study", "", true, false, {}},
        {"quiet", "advanced_mode", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " " + c.modeFlag + (c.hinted ? " hinted" : "") +
                     (c.missClicked ? " miss-clicked" : ""));
        // Flags are cleared each case so that a mode flag or complete_ flag from the previous case
        // does not carry over.
        gc().mFlags.clear();
        if (*c.modeFlag) gc().SetFlag(c.modeFlag, true);
        cObject* root = EnterScene(c.location, Pickable("cup"));
        if (c.hinted) hog->GetHintedLocations().Add(root);
        if (c.missClicked) hog->GetMissClickedLocations().Add(root);
        // Cleared after entering, so only awards from this completion are compared.
        Awards().clear();
        Click("cup");
        Frames(1);
        EXPECT_TRUE(gc().GetFlag(std::string("complete_") + c.location));
        EXPECT_EQ(Awards(), c.awards);
        // Leaves the scene and resets the hog state so the next case starts from a fresh list.
        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
        hog->Reset();
    }
}

// The hinted list holds the old root. Once the location is reloaded, its new root must not match
// that entry, even if it shares the address, so the scene still earns the without-hint awards.
TEST_F(HogScene, AListedLocationIsNotAnotherLocationOfTheSameAddress) {
    cObject* root = EnterScene("study", Pickable("cup"));
    hog->GetHintedLocations().Add(root);
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    // The location is loaded afresh: the hint belonged to the old root.
    gc().mLocations.erase("study");
    EnterScene("study", Pickable("cup"));
    Click("cup");
    Frames(1);
    EXPECT_EQ(Awards(), kWithoutHint);
}

// Registers the collector state and makes it active before entering, so the scene counts as
// started from the replay screen.
TEST_F(HogScene, ASceneStartedFromTheReplayScreenReturnsToIt) {
    env.app.mStates[StateId::kHogCollector] = new cHOCollector;
    env.app.mPendingStateId = StateId::kHogCollector;
    env.app.SwitchGameState();
    cObject* root = EnterScene("study", Pickable("cup") + kCountCompletion);
    EXPECT_FALSE(hog->IsInGame());
    Click("cup");
    Frames(1);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kHogCollector);
    EXPECT_FALSE(root->visible);
    EXPECT_FALSE(gc().GetFlag("complete_study"));
    EXPECT_EQ(gc().GetIntVar("completed"), 0);
    EXPECT_TRUE(Awards().empty());
    env.app.SwitchGameState();
    EXPECT_EQ(GetActiveState()->GetId(), StateId::kHogCollector);
}

// The "quiet" location reports not being in game, unlike "study".
TEST_F(HogScene, SavingFollowsTheSettingAndTheHistory) {
    EnterScene("study", Pickable("cup"));
    EXPECT_TRUE(hog->IsInGame());
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    EnterScene("quiet", Pickable("cup"));
    EXPECT_FALSE(hog->IsInGame());
}

// Only "study" has a match-three level. Entering it sends the show message, leaving sends the hide
// message, and it is registered once. "attic" sends nothing and adds nothing.
TEST_F(HogScene, LocationsWithAMatchThreeLevelAreRegisteredOnce) {
    SetMatchThreeLevelTest([](const std::string& name) { return name == "study"; });
    XmlSubstitutionTable.clear();
    cObject* button = new cObject;
    button->name = "match3_button";
    ASSERT_TRUE(ObjectTest::LoadInto(*button, "<root><object name=\"match3_button\"><event type=\"OnMessage\">"
                                              "<if condition=\"$match3_btn_show\"><action type=\"SetVar\" expr=\"shown += 1\"/></if>"
                                              "<if condition=\"$match3_btn_hide\"><action type=\"SetVar\" expr=\"hidden += 1\"/></if>"
                                              "</event></object></root>", true));
    // The messages go to the interface root itself, not into its children.
    delete gc().mGuiRoot;
    gc().mGuiRoot = button;
    EnterScene("study", Pickable("cup"));
    EXPECT_EQ(gc().GetIntVar("shown"), 1);
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    EXPECT_EQ(gc().GetIntVar("hidden"), 1);
    env.app.mPendingStateId = StateId::kHog;
    env.app.SwitchGameState();
    EXPECT_EQ(gc().GetIntVar("shown"), 2);
    ASSERT_EQ(GetMatchThreeLevels().size(), 1u);
    EXPECT_EQ(GetMatchThreeLevels()[0].name, "study");
    EXPECT_FALSE(GetMatchThreeLevels()[0].played);
    // Marks the registered level as played; the entry stays in the registry.
    MarkMatchThreeLevelPlayed();
    EXPECT_TRUE(GetMatchThreeLevels()[0].played);

    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    EnterScene("attic", Pickable("cup"));
    EXPECT_EQ(gc().GetIntVar("shown"), 2);
    EXPECT_EQ(GetMatchThreeLevels().size(), 1u);
}

// Entering shows the list at full opacity, hides the inventory and disables the panel, which hears
// one force-show message and one OnDisabled. Leaving restores all three.
TEST_F(HogScene, EnteringAndLeavingSwapTheListAndTheInventoryAndLockThePanel) {
    cObject* gui = gc().mGuiRoot;
    cObject* panel = new cObject;
    ASSERT_TRUE(ObjectTest::LoadInto(*panel, "<root><object name=\"panel\">"
                                             "<event type=\"OnMessage\"><if condition=\"$gui_panel_force_show\">"
                                             "<action type=\"SetVar\" expr=\"forced += 1\"/></if></event>"
                                             "<event type=\"OnDisabled\"><action type=\"SetVar\" expr=\"disabled += 1\"/></event>"
                                             "<event type=\"OnEnabled\"><action type=\"SetVar\" expr=\"enabled += 1\"/></event>"
                                             "</object></root>", true));
    gui->AddChild(panel, true);
    cObject* list = gui->FindChild("ho_list", true);
    cObject* inventory = gui->FindChild("inventory", true);
    EnterScene("study", Pickable("cup"));
    EXPECT_TRUE(list->visible);
    EXPECT_FLOAT_EQ(list->GetOpacity(), 1.0f);
    EXPECT_FALSE(inventory->visible);
    EXPECT_FALSE(panel->enabled);
    EXPECT_EQ(gc().GetIntVar("forced"), 1);
    EXPECT_EQ(gc().GetIntVar("disabled"), 1);

    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    EXPECT_FALSE(list->visible);
    EXPECT_TRUE(inventory->visible);
    EXPECT_TRUE(panel->enabled);
    EXPECT_EQ(gc().GetIntVar("enabled"), 1);
}

// With a bare interface there are no slots and no list panel. Both the plain cup and the grouped
// pen can still be picked, and the scene completes.
TEST_F(HogScene, WithoutAListPanelTheSceneIsStillPlayedAndCompleted) {
    delete gc().mGuiRoot;
    gc().mGuiRoot = ObjectTest::Parse("<root><object name=\"gui\"/></root>").release();
    EnterScene("study", Pickable("cup") + Pickable("pen", "group"));
    EXPECT_EQ(hog->GetSlotCount(), 0u);
    EXPECT_EQ(hog->GetListPanel(), nullptr);
    Click("cup");
    Click("pen");
    Frames(1);
    EXPECT_TRUE(gc().GetFlag("complete_study"));
}

// After the interface is deleted and parsed again, re-entering finds the new list with its five
// slots and fills slot 0 with "cup".
TEST_F(HogScene, ARebuiltInterfaceIsLookedUpAgain) {
    EnterScene("study", Pickable("cup"));
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    // A new game builds the interface afresh: the old list and its lines are gone.
    delete gc().mGuiRoot;
    gc().mGuiRoot = ObjectTest::Parse(kInterface).release();
    env.app.mPendingStateId = StateId::kHog;
    env.app.SwitchGameState();
    ASSERT_EQ(hog->GetSlotCount(), 5u);
    EXPECT_EQ(hog->GetListPanel(), gc().mGuiRoot->FindChild("ho_list", true));
    EXPECT_EQ(SlotText(0), "cup");
}

// The click penalty is on while there is something to find. It is off under a custom difficulty
// with hopPenalty false. Leaving stops a running penalty, and the last find switches it off.
TEST_F(HogScene, ThePenaltyCountsWhileTheSceneIsOpenAndStopsWhenItEndsOrIsLeft) {
    cMultiClick& penalty = *gc().mMultiClick;
    EnterScene("study", Pickable("cup") + Pickable("pen"));
    EXPECT_TRUE(penalty.mEnabled);
    // The custom difficulty may switch it off.
    gc().SetFlag("custom_mode", true);
    gc().mCustomMode.hopPenalty = false;
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    EnterScene("study", Pickable("cup") + Pickable("pen"));
    EXPECT_FALSE(penalty.mEnabled);
    gc().SetFlag("custom_mode", false);
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();

    // Leaving stops a running penalty.
    EnterScene("study", Pickable("cup") + Pickable("pen"));
    ASSERT_TRUE(penalty.mEnabled);
    penalty.mEffectDuration = 5.0f;
    penalty.mPenaltyTime = 0.0f;
    penalty.StartPenalty();
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    EXPECT_FALSE(penalty.mEnabled);
    EXPECT_FALSE(penalty.mActive);
    EXPECT_FALSE(penalty.IsRunning());

    // The last find turns it off.
    EnterScene("study", Pickable("cup") + Pickable("pen"));
    Click("cup");
    EXPECT_TRUE(penalty.mEnabled);
    Click("pen");
    EXPECT_FALSE(penalty.mEnabled);
}

// The settings let one released button over no target start the penalty, and starting it records
// the current location as miss-clicked.
TEST_F(HogScene, APenaltyRecordsTheSceneAmongTheMissClickedLocations) {
    EnterScene("study", Pickable("cup"));
    cObject* root = gc().GetCurrentLocationRoot();
    cMultiClick& penalty = *gc().mMultiClick;
    penalty.mClickDelay = 0.5f;
    penalty.mMaxClicks = 1;
    penalty.mElapsed = 0.1f;
    gc().mMouseTarget = nullptr;
    RuntimeTest::StubInput input;
    env.app.mInputManager = &input;
    input.mMouseButtonStates[0] = cInputManager::kReleased;
    penalty.Update(0.0f);
    EXPECT_TRUE(penalty.mActive);
    penalty.StopPenalty();
    // The stub input is a local, so the app's pointer is cleared before the stub goes out of
    // scope.
    env.app.mInputManager = nullptr;
    EXPECT_TRUE(hog->GetMissClickedLocations().Contains(root));
}
