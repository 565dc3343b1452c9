#include "states/cAchievementsState.h"

#include "OverlayFixture.h"
#include "app/StateTable.h"
#include "core/cSaveDocument.h"
#include "script/cAction.h"

#include <climits>

namespace {

using OverlayTest::cBelowState;

class Achievements : public OverlayTest::Overlays {
protected:
    explicit Achievements(const std::string& config = "states/overlays/config.xml") : Overlays(config) {
        play = Place(new cBelowState(StateId::kPlay, "play", true));
        menu = Place(new cBelowState(StateId::kMainMenu, "main_menu", false));
        achievements = Place(new cAchievementsState);
        EXPECT_TRUE(gc().LoadConfig());
        SwitchTo(StateId::kPlay);
    }

    int Value(const std::string& name) {
        const stAwardRecord* award = achievements->FindAward(name);
        return award ? award->value : -999;
    }
    cObject* Screen() { return achievements->GetScreen(); }
    cObject* Panel() { return Gui("award_message"); }
    // Runs the global callback as a script's "CallFunction" would, on the current state.
    void Call(const std::string& name, cObject* target = nullptr) {
        ASSERT_TRUE(env.app.mCurrentState->CallGlobal(name, 0, target, nullptr)) << name;
    }

    cBelowState* play = nullptr;
    cBelowState* menu = nullptr;
    cAchievementsState* achievements = nullptr;
};

TEST_F(Achievements, SettingsGiveTheScreenItsTooltipAndTheAwardTable) {
    ASSERT_TRUE(Screen());
    EXPECT_TRUE(achievements->OwnsScreen());
    EXPECT_EQ(cAchievementsState::Get(), achievements);
    ASSERT_EQ(achievements->GetAwards().size(), 3u);
    EXPECT_EQ(achievements->GetAwards()[1].name, "award_flowers");
    EXPECT_EQ(achievements->GetAwards()[1].target, 3);
    EXPECT_EQ(Value("award_flowers"), 0);
    // The bare picture name of the tooltip was found beside the screen's file.
    cObject* tooltip = Screen()->FindChild("tooltip", true);
    ASSERT_TRUE(tooltip);
    tooltip->SetVisible(true, 0.0f, false);
    EXPECT_EQ(tooltip->GetBoundingRect(true).Width(), 200);
    tooltip->SetVisible(false, 0.0f, false);
}

TEST_F(Achievements, RaisingClampsAtTheTargetAnnouncesOnceAndNeverChangesAgain) {
    struct stStep {
        const char* award;
        int amount;
        int expected;
        bool announced;
    };
    const stStep steps[] = {
        {"award_flowers", 1, 1, false},
        {"award_flowers", 5, 3, true},    // more than is missing: stops at the target
        {"award_flowers", 1, 3, false},   // reached: nothing more, no second announcement
        {"award_flowers", -2, 3, false},  // nor downwards
        {"award_zero", 1, 0, false},      // target 0: never raised, stays locked
        {"award_unknown", 1, -999, false},
        {"award_chest", INT_MAX, 1, true},  // no wrap past the int range
    };
    for (const stStep& step : steps) {
        HideAtOnce(Panel());
        achievements->IncAwardValue(step.award, step.amount, true);
        EXPECT_EQ(Value(step.award), step.expected) << step.award << " +" << step.amount;
        EXPECT_EQ(Panel()->visible, step.announced) << step.award << " +" << step.amount;
    }
    EXPECT_FALSE(achievements->FindAward("award_zero")->IsUnlocked());
    EXPECT_TRUE(achievements->FindAward("award_flowers")->IsUnlocked());
    EXPECT_EQ(achievements->GetQueuedMessageCount(), 0u);
}

TEST_F(Achievements, ASecondAnnouncementWaitsForHideAwardMessage) {
    achievements->IncAwardValue("award_chest", 1, true);
    ASSERT_TRUE(Panel()->visible);
    EXPECT_EQ(Panel()->GetOpacity(), 1.0f);
    EXPECT_EQ(TextOf(Panel(), "text"), "Opener");
    EXPECT_TRUE(GraphicsShown(Panel(), "award_chest"));
    EXPECT_FALSE(GraphicsShown(Panel(), "award_flowers"));

    achievements->IncAwardValue("award_flowers", 3, true);
    EXPECT_EQ(achievements->GetQueuedMessageCount(), 1u);
    EXPECT_EQ(TextOf(Panel(), "text"), "Opener");

    // The panel's own script hides it, then asks for the next announcement.
    Panel()->SetVisible(false, 0.0f, false);
    Call("HideAwardMessage");
    EXPECT_TRUE(Panel()->visible);
    EXPECT_EQ(TextOf(Panel(), "text"), "Gardener");
    EXPECT_FALSE(GraphicsShown(Panel(), "award_chest"));
    EXPECT_TRUE(GraphicsShown(Panel(), "award_flowers"));
    EXPECT_EQ(achievements->GetQueuedMessageCount(), 0u);

    // A panel still fading out counts as showing.
    Panel()->SetVisible(false, 0.5f, false);
    achievements->IncAwardValue("award_chest", 0, true);  // reached already: nothing
    stAwardRecord* chest = achievements->FindAward("award_chest");
    achievements->ShowAwardMessage(chest);
    EXPECT_EQ(achievements->GetQueuedMessageCount(), 1u);
}

TEST_F(Achievements, TheScriptActionRaisesThroughTheTable) {
    stLocationRecord& record = gc().mLocations["room"];
    record.root = ObjectTest::Parse(R"(<root><object name="room">
        <object name="chest"><event type="OnMouseClick">
          <action type="IncAwardValue" award="award_flowers" value="2" show_message="false"/>
          <action type="IncAwardValue" award="no_such_award"/>
        </event></object></object></root>)");
    cObject* root = record.root.get();
    root->FindChild("chest", true)->FireEvent(EventType::OnMouseClick, false);
    EXPECT_EQ(Value("award_flowers"), 2);
    root->FindChild("chest", true)->FireEvent(EventType::OnMouseClick, false);
    EXPECT_EQ(Value("award_flowers"), 3);
    // show_message="false": reached without an announcement.
    EXPECT_FALSE(Panel()->visible);
}

TEST_F(Achievements, TooltipIsPlacedAboveItsTargetInsideTheDisplay) {
    SwitchTo(StateId::kAchievements);
    cObject* tooltip = Screen()->FindChild("tooltip", true);
    struct stCase {
        const char* target;
        float x;   // expected, with the tooltip 200 wide and 10 high
        float y;
        bool count;
        const char* countText;
    };
    const stCase cases[] = {
        // Centred over the area (100..140): 120 - 100.
        {"award_chest", 20.0f, 90.0f, false, nullptr},
        // Centred at 20 it would start left of the display: kept at 0; above the area's top
        // (5) it would pass the display's top: placed below the area (45).
        {"award_flowers", 0.0f, 45.0f, true, "1 / 3"},
        // It would pass the right edge (800): it ends there.
        {"award_zero", 600.0f, 290.0f, false, nullptr},
    };
    achievements->IncAwardValue("award_flowers", 1, false);
    for (const stCase& c : cases) {
        Call("ShowAwardTooltip", Screen()->FindChild(c.target, true));
        EXPECT_TRUE(tooltip->visible) << c.target;
        EXPECT_EQ(tooltip->GetPosition().x, c.x) << c.target;
        EXPECT_EQ(tooltip->GetPosition().y, c.y) << c.target;
        EXPECT_EQ(GraphicsShown(tooltip, "count"), c.count) << c.target;
        if (c.countText) {
            EXPECT_EQ(TextOf(tooltip, "count"), c.countText);
        }
        Call("HideAwardTooltip");
        EXPECT_FALSE(tooltip->visible);
    }
    Call("ShowAwardTooltip", Screen()->FindChild("award_chest", true));
    EXPECT_EQ(TextOf(tooltip, "text"), "Open the chest");
    Call("HideAwardTooltip");
    // A target that names no award shows nothing.
    cObject stranger;
    stranger.name = "stranger";
    Call("ShowAwardTooltip", &stranger);
    EXPECT_FALSE(tooltip->visible);
}

TEST_F(Achievements, ATooltipWithoutARectangleStandsAtTheTargetsPlace) {
    SwitchTo(StateId::kAchievements);
    cObject* tooltip = Screen()->FindChild("tooltip", true);
    // A locked award whose only picture is "unlocked": no area and nothing shown.
    cObject locked;
    locked.name = "award_chest";
    locked.SetPosition(GX50::TVec2(300.0f, 200.0f));
    auto* picture = new cGraphics;
    picture->SetVisible(false, 0.0f);
    locked.AddGraphics(picture, true);
    ASSERT_TRUE(locked.GetBoundingRect(true).IsEmpty());
    Call("ShowAwardTooltip", &locked);
    EXPECT_TRUE(tooltip->visible);
    // Centred over the place (300 - 100), above it (200 - 10).
    EXPECT_EQ(tooltip->GetPosition().x, 200.0f);
    EXPECT_EQ(tooltip->GetPosition().y, 190.0f);
    Call("HideAwardTooltip");

    // A tooltip without a visible picture has no size: it stands at the area's centre and top.
    ShowGraphicsAtOnce(tooltip, "back", false);
    ShowGraphicsAtOnce(tooltip, "text", false);
    Call("ShowAwardTooltip", Screen()->FindChild("award_chest", true));
    ASSERT_TRUE(tooltip->GetBoundingRect(true).IsEmpty());
    EXPECT_EQ(tooltip->GetPosition().x, 120.0f);
    EXPECT_EQ(tooltip->GetPosition().y, 100.0f);
    Call("HideAwardTooltip");
}

TEST_F(Achievements, OpeningFromPlaySavesTheGameAndFromTheMenuDoesNot) {
    SwitchTo(StateId::kMainMenu);
    Call("ShowAchievements");
    EXPECT_EQ(env.app.mPendingStateId, StateId::kAchievements);
    EXPECT_EQ(achievements->GetPreviousStateId(), StateId::kMainMenu);
    EXPECT_FALSE(Saved());

    SwitchTo(StateId::kPlay);
    Call("ShowAchievements");
    EXPECT_EQ(achievements->GetPreviousStateId(), StateId::kPlay);
    EXPECT_TRUE(Saved());
    // The award table is in the save under its own document.
    cSaveDocument awards;
    EXPECT_TRUE(env.app.mPrefs.LoadDocument("game_awards", &awards));

    // While it is current, opening again changes nothing.
    SwitchTo(StateId::kAchievements);
    Call("ShowAchievements");
    EXPECT_EQ(achievements->GetPreviousStateId(), StateId::kPlay);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kNone);
}

TEST_F(Achievements, TheOverlayDrawsTheStateBelowAndReturnsOnceItsScreenHasFaded) {
    achievements->IncAwardValue("award_chest", 1, false);
    Call("ShowAchievements");
    Frame();
    ASSERT_EQ(env.app.mCurrentState, achievements);
    EXPECT_TRUE(Screen()->visible);
    // Its marks follow the awards: the chest's is shown, the flowers' hidden.
    EXPECT_TRUE(GraphicsShown(Screen()->FindChild("award_chest", false), "unlocked"));
    EXPECT_TRUE(Screen()->FindChild("award_chest", false)->FindChild("unlocked", false)->visible);
    EXPECT_FALSE(GraphicsShown(Screen()->FindChild("award_flowers", false), "unlocked"));

    const int renders = play->mRenders;
    env.app.Draw();
    EXPECT_EQ(play->mRenders, renders + 1);

    // The close button's script hides the screen with a fade: the overlay waits for it.
    Frames(8);
    ASSERT_EQ(Screen()->GetOpacity(), 1.0f);
    Screen()->SetVisible(false, 0.2f, false);
    Frame(0.04f);
    EXPECT_EQ(env.app.mCurrentState, achievements);
    Frames(6);
    EXPECT_EQ(env.app.mCurrentState, play);
    EXPECT_EQ(achievements->GetPreviousStateId(), StateId::kNone);
    // Going back never returns to the overlay.
    for (cGameState* state : env.app.mStateHistory) EXPECT_NE(state, achievements);
}

TEST_F(Achievements, EnteredWithoutItsOpenerItDrawsNothingBelowAndGoesBackThroughTheHistory) {
    // A script's "SetGameState achievements": no remembered state below.
    ASSERT_TRUE(SetGameStateByName("achievements"));
    Frame();
    ASSERT_EQ(env.app.mCurrentState, achievements);
    const int renders = play->mRenders;
    env.app.Draw();
    EXPECT_EQ(play->mRenders, renders);
    Screen()->SetVisible(false, 0.0f, false);
    Frames(2);
    EXPECT_EQ(env.app.mCurrentState, play);
}

TEST_F(Achievements, OverlaysNamingEachOtherAsTheStateBelowDrawEachOtherOnce) {
    auto* other = Place(new cBelowState(StateId::kCollections, "collections", false));
    other->mBelowId = StateId::kAchievements;
    SwitchTo(StateId::kCollections);
    Call("ShowAchievements");
    Frame();
    ASSERT_EQ(env.app.mCurrentState, achievements);
    env.app.Draw();
    EXPECT_EQ(other->mRenders, 1);
    Frame();
    EXPECT_GE(other->mUpdates, 1);
    // Its own state id as the state below: nothing is drawn below.
    EXPECT_EQ(StateBelow(achievements, StateId::kAchievements), nullptr);
    EXPECT_EQ(StateBelow(achievements, 27), nullptr);
    EXPECT_EQ(StateBelow(achievements, -3), nullptr);
    EXPECT_EQ(StateBelow(achievements, 12345), nullptr);
}

TEST_F(Achievements, AnOverlayResetWhileCurrentIsStillLeftAtTheSwitch) {
    Call("ShowAchievements");
    Frame();
    ASSERT_EQ(env.app.mCurrentState, achievements);
    // A script's "ResetGameState achievements" clears the active flag of the current state.
    ASSERT_TRUE(ResetGameStateByName("achievements"));
    ASSERT_FALSE(achievements->IsActive());
    SwitchTo(StateId::kPlay);
    EXPECT_EQ(env.app.mCurrentState, play);
    // Its Leave ran: going back never returns to the overlay.
    for (cGameState* state : env.app.mStateHistory) EXPECT_NE(state, achievements);
}

TEST_F(Achievements, PreInitReachesTheStateBelow) {
    Call("ShowAchievements");
    Frame();
    ASSERT_TRUE(achievements->CallLocal("SendPreInitToPrevState", 0, nullptr, nullptr));
    EXPECT_EQ(play->mPreInits, 1);
}

TEST_F(Achievements, AwardsRoundTripThroughTheSaveAndBadMembersKeepTheirValue) {
    achievements->IncAwardValue("award_flowers", 2, false);
    cSaveDocument saved;
    achievements->Save(saved);
    saved.SetCurrentObject(saved.GetRoot());
    int flowers = 0;
    EXPECT_TRUE(saved.GetInt("award_flowers", &flowers));
    EXPECT_EQ(flowers, 2);

    achievements->Reset();
    achievements->LoadGui();
    EXPECT_EQ(Value("award_flowers"), 0);
    achievements->Load(saved);
    EXPECT_EQ(Value("award_flowers"), 2);

    // A stored document is not trusted: a text, a float or a number past the int range
    // leaves the award as it was.
    cSaveDocument bad;
    ASSERT_TRUE(bad.ParseText("game_awards",
                              R"({"game_awards":{"award_flowers":"3","award_chest":1.5,"award_zero":4294967296}})"));
    achievements->Load(bad);
    EXPECT_EQ(Value("award_flowers"), 2);
    EXPECT_EQ(Value("award_chest"), 0);
    EXPECT_EQ(Value("award_zero"), 0);
}

TEST_F(Achievements, ResetEmptiesTheTableTheQueueAndHidesTheAnnouncement) {
    achievements->IncAwardValue("award_chest", 1, true);
    achievements->IncAwardValue("award_flowers", 3, true);
    ASSERT_TRUE(Panel()->visible);
    achievements->Reset();
    EXPECT_FALSE(Panel()->visible);
    EXPECT_TRUE(achievements->GetAwards().empty());
    EXPECT_EQ(achievements->GetQueuedMessageCount(), 0u);
    EXPECT_EQ(Screen(), nullptr);
    // Raising without a table is ignored.
    achievements->IncAwardValue("award_chest", 1, true);
    EXPECT_FALSE(Panel()->visible);
}

class AchievementsOfTheInterface : public Achievements {
protected:
    AchievementsOfTheInterface() : Achievements("states/overlays/config_gui_child.xml") {}
};

TEST_F(AchievementsOfTheInterface, TheScreenIsTheInterfacesAndTheStateBelowRunsIt) {
    ASSERT_TRUE(Screen());
    EXPECT_FALSE(achievements->OwnsScreen());
    EXPECT_EQ(Screen(), Gui("achievements_screen"));
    // Opening from play does not save: the screen is part of the game's own interface.
    Call("ShowAchievements");
    EXPECT_FALSE(Saved());
    Frame();
    ASSERT_EQ(env.app.mCurrentState, achievements);
    const int updates = play->mUpdates;
    Frame();
    EXPECT_EQ(play->mUpdates, updates + 1);
    // Hidden at once, it closes at once.
    Screen()->SetVisible(false, 0.0f, false);
    Frames(2);
    EXPECT_EQ(env.app.mCurrentState, play);
    // A reset keeps the interface's object.
    achievements->Reset();
    EXPECT_TRUE(Gui("achievements_screen"));
}

} // namespace
