// The minigame base: the skip's charge by difficulty, its widgets and texts, the start / reset /
// complete cycle with its flags, events and awards, the interface, and saving.
#include "MinigameFixture.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "game/cAutoGame.h"
#include "scene/cGraphics.h"
#include "states/cGameState.h"

#include <cmath>

namespace {

using namespace MinigameTest;

class MinigameBase : public Minigames {
protected:
    // Each test gets a new cTestMinigame that has already been switched to. Its two-second
    // recharge is what the charge numbers below are worked from: 1 s is half full, 3 s is full.
    MinigameBase() {
        minigame = new cTestMinigame(StateId::kFirstMinigame);
        minigame->mRechargeTime = 2.0f;
        Switch(minigame);
    }
    GUI::cCooldown* Skip() { return static_cast<GUI::cCooldown*>(Gui("minigame_skip")); }
    void Run(float seconds) {
        // Steps of 0.1 s. The 1e-4 margin keeps float drift from adding a step. Ten additions of
        // 0.1f can land just under 1.0, and without the margin Run(1.0f) would then run eleven
        // steps, giving 1.1 s of charge instead of 1.0.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) minigame->Update(0.1f);
    }

    cTestMinigame* minigame = nullptr;
};

TEST_F(MinigameBase, TheSkipChargesByDifficulty) {
    struct Case {
        const char* mode;
        bool customSkip;
        bool charges;
    };
    // Each case gives the difficulty flag to raise (empty for normal), the custom-mode skip
    // switch, and whether the skip charge should grow.
    const Case cases[] = {
        {"", true, true},               // normal
        {"advanced_mode", true, true},  // other difficulties charge
        {"expert_mode", true, false},   // never
        {"custom_mode", true, true},    // only with its skip switch
        {"custom_mode", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.customSkip ? " skip on" : " skip off"));
        // All three difficulty flags are cleared before each case, so a flag raised for an earlier
        // case cannot decide a later one.
        for (const char* flag : {"advanced_mode", "expert_mode", "custom_mode"}) controller->SetFlag(flag, false);
        if (*c.mode) controller->SetFlag(c.mode, true);
        controller->mCustomMode.skip = c.customSkip;
        // The same minigame is started again in every case. The 1.0 expected after one second only
        // holds if StartMinigame restarts the charge from 0; otherwise the previous case's capped
        // 2.0 would carry over.
        minigame->StartMinigame();
        EXPECT_EQ(minigame->IsSkipEnabled(), c.charges);
        ASSERT_EQ(minigame->GetSkipButton(), Skip());
        Run(1.0f);
        // At 1 s of a 2 s recharge the charge is 1.0 (half full), so the widget is still not
        // clickable.
        EXPECT_NEAR(minigame->GetSkipCharge(), c.charges ? 1.0f : 0.0f, 1e-3f);
        EXPECT_FALSE(Skip()->enabled);
        Run(1.5f);
        // Capped at the recharge time; the widget is enabled (clickable) only when full.
        EXPECT_NEAR(minigame->GetSkipCharge(), c.charges ? 2.0f : 0.0f, 1e-3f);
        // After 2.5 s in total the charge stops at 2.0. The widget's value is the ratio 2 / 2 = 1.
        EXPECT_EQ(Skip()->enabled, c.charges);
        EXPECT_FLOAT_EQ(Skip()->GetValue(), c.charges ? 1.0f : 0.0f);
    }
}

TEST_F(MinigameBase, ARechargeTimeOfZeroNeverEnablesTheSkip) {
    // A division 0 / 0 would make the ratio NaN or 1.
    EXPECT_EQ(cMinigameState::ChargeRatio(0.0f, 0.0f), 0.0f);
    // A negative recharge time also gives 0, not the 1 / -2 = -0.5 a plain division would.
    EXPECT_EQ(cMinigameState::ChargeRatio(1.0f, -2.0f), 0.0f);
    minigame->mRechargeTime = 0.0f;
    minigame->StartMinigame();
    Run(1.0f);
    EXPECT_EQ(minigame->GetSkipCharge(), 0.0f);
    EXPECT_FALSE(Skip()->enabled);
    EXPECT_EQ(Skip()->GetValue(), 0.0f);
    // The charge is not below a recharge time of 0: no award for finishing before the skip.
    minigame->CompleteMinigame(EventType::OnComplete, nullptr);
    EXPECT_EQ(Awards().size(), 5u);
    EXPECT_EQ(Awards().front(), "award_mg_without_skipping_1");
}

TEST_F(MinigameBase, ThePercentTextRunsToNinetyNineAndSwitchesPictureAtNinetyNinePercent) {
    struct Case {
        float ratio;
        int percent;
    };
    // The percent is truncated, not rounded: 0.989 gives 98 and 0.995 gives 99. A full ratio of
    // 1.0 gives 0.
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 50}, Case{0.989f, 98}, Case{0.995f, 99}, Case{1.0f, 0}})
        EXPECT_EQ(cMinigameState::ChargePercent(c.ratio), c.percent) << c.ratio;

    // The skip's "skip_percent": a number (text) and the full picture (text as well).
    cObject* percent = AddChild(Skip(), "skip_percent");
    // Graphics are added in order: index 0 is the number, index 1 is the full picture.
    for (int i = 0; i < 2; ++i) {
        auto* g = new cGraphics;
        g->SetKind(cGraphics::kText);
        percent->AddGraphics(g, true);
    }
    cGraphics* number = percent->GetGraphics()[0];
    cGraphics* full = percent->GetGraphics()[1];
    minigame->mRechargeTime = 10.0f;
    minigame->StartMinigame();
    // With a 10 s recharge, 5 s is 50 %, so the number shows.
    minigame->Update(5.0f);
    EXPECT_TRUE(number->IsVisible());
    EXPECT_FALSE(full->IsVisible());
    minigame->Update(4.85f);  // 98.5 %
    EXPECT_TRUE(number->IsVisible());
    // 9.85 s plus 0.07 s is 9.92 s, which is 99.2 %. That reaches 99, so the picture replaces the
    // number; at 98.5 % the number stayed.
    minigame->Update(0.07f);  // 99.2 %
    EXPECT_FALSE(number->IsVisible());
    EXPECT_TRUE(full->IsVisible());
}

TEST_F(MinigameBase, FillFramesFollowTheChargeAndAFillWithoutFramesIsLeftAlone) {
    struct Case {
        int frames;
        float charge;
        float recharge;
        bool enabled;
        int index;
    };
    // With 4 frames and an 8 s recharge the index is the charge's share of the frames, truncated.
    // 2 s gives 2 / 8 × 4 = 1, 7.9 s gives 3.95, so 3, and 8 s gives 4. A disabled skip gives 4
    // whatever the charge. A recharge of 0 gives 0.
    const Case cases[] = {
        {4, 0.0f, 8.0f, true, 0}, {4, 2.0f, 8.0f, true, 1}, {4, 7.9f, 8.0f, true, 3},
        {4, 8.0f, 8.0f, true, 4}, {4, 3.0f, 8.0f, false, 4}, {4, 3.0f, 0.0f, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cMinigameState::FillFrameIndex(c.frames, c.charge, c.recharge, c.enabled), c.index)
            << c.frames << " " << c.charge << " " << c.recharge;

    cObject* empty = AddChild(Room(), "fill_empty");
    minigame->mSkipFill[0] = cObjectHandle(empty);
    minigame->ApplySkipFillFrames(true, true);  // no frames: no step of time / 0
    EXPECT_TRUE(empty->GetGraphics().empty());

    cObject* fill = AddChild(Room(), "fill");
    for (int i = 0; i < 4; ++i) fill->AddGraphics(new cGraphics, true);
    minigame->mSkipFill[0] = cObjectHandle(fill);
    minigame->mRechargeTime = 8.0f;
    minigame->StartMinigame();
    minigame->Update(2.0f);  // frame 1 charging, frame 0 full
    minigame->ApplySkipFillFrames(false, true);
    const std::vector<cGraphics*>& g = fill->GetGraphics();
    // Frames up to the index (1 here, from 2 / 8 × 4) show, and the frames above it stay hidden.
    EXPECT_TRUE(g[0]->IsVisible());
    EXPECT_TRUE(g[1]->IsVisible());
    EXPECT_FALSE(g[2]->IsVisible());
    EXPECT_FALSE(g[3]->IsVisible());
}

TEST_F(MinigameBase, AnOpenItemMakerPanelTakesTheResetAndTheCompletion) {
    // The counted journal entries carry a watched flag when it is set as the event fires. That is
    // how the counts below tell whether $minigame_test was on at that moment.
    WatchedFlags() = {"$minigame_test"};
    stXmlDoc doc;
    doc.fileName = "maker.xml";
    doc.document = new TiXmlDocument;
    // The item maker is built from an inline document. `loaded` follows the parse result, as a
    // file load would set it.
    doc.document->Parse("<root><makingitems container=\"maker\" name=\"item_maker\"/></root>");
    doc.loaded = !doc.document->Error();
    // The container named in the document must exist under the GUI root before BuildItemMaker
    // looks for it.
    AddChild(controller->mGuiRoot, "maker");
    controller->mInventory.LoadItemsFromDocument(&doc);
    controller->mInventory.BuildItemMaker(&doc, controller->mGuiRoot);
    cObject* maker = controller->mInventory.GetItemMaker();
    ASSERT_NE(maker, nullptr);
    ASSERT_EQ(maker->name, "item_maker");

    minigame->StartMinigame();
    // While the maker panel is visible, the reset goes to the maker instead of the room.
    maker->visible = true;
    minigame->ResetMinigame();
    EXPECT_EQ(Count("item_maker:OnReset $minigame_test"), 1);
    EXPECT_EQ(Count("room:OnReset $minigame_test"), 0);
    // Closed again: the location hears the end.
    maker->visible = false;
    minigame->CompleteMinigame(EventType::OnComplete, nullptr);
    EXPECT_EQ(Count("room:OnComplete $minigame_test"), 1);
    EXPECT_EQ(Count("item_maker:OnComplete $minigame_test"), 0);
    // The parsed document is freed after use.
    XmlFreeDocument(&doc);
}

TEST_F(MinigameBase, StartResetAndCompleteFollowTheirStates) {
    WatchedFlags() = {"$minigame_test", "$minigame_skipped"};
    // Reset before the start does nothing.
    minigame->ResetMinigame();
    EXPECT_EQ(Count("room:OnReset $minigame_test"), 0);

    minigame->StartMinigame();
    EXPECT_TRUE(minigame->IsStarted());
    EXPECT_TRUE(Gui("minigame_skip")->visible);
    EXPECT_FALSE(Gui("hint")->visible);
    EXPECT_TRUE(Gui("minigame_reset")->visible);
    EXPECT_TRUE(Gui("help")->visible);
    minigame->Update(1.5f);
    minigame->ResetMinigame();
    EXPECT_EQ(Count("room:OnReset $minigame_test"), 1);
    EXPECT_TRUE(minigame->IsStarted());
    EXPECT_FLOAT_EQ(minigame->GetSkipCharge(), 1.5f);  // the reset keeps the charge

    minigame->CompleteMinigame(EventType::OnComplete, nullptr);
    EXPECT_TRUE(minigame->IsComplete());
    // Completion ends the started state, so IsStarted and IsComplete are never both true after it.
    EXPECT_FALSE(minigame->IsStarted());
    EXPECT_EQ(Count("room:OnComplete $minigame_test"), 1);
    EXPECT_TRUE(controller->GetFlag("minigame_test_complete"));
    // $minigame_test is on only while the minigame runs. It was present during OnComplete, as the
    // count shows, and is off afterwards.
    EXPECT_FALSE(controller->GetFlag("$minigame_test"));
    EXPECT_FALSE(Gui("minigame_skip")->visible);
    EXPECT_TRUE(Gui("hint")->visible);

    // Complete stays complete: no second event or award, no restart, no reset.
    const size_t awards = Awards().size();
    minigame->CompleteMinigame(EventType::OnComplete, nullptr);
    minigame->StartMinigame();
    minigame->ResetMinigame();
    EXPECT_EQ(Count("room:OnComplete $minigame_test"), 1);
    EXPECT_EQ(Awards().size(), awards);
    EXPECT_TRUE(minigame->IsComplete());
    EXPECT_EQ(Count("room:OnReset $minigame_test"), 1);
}

TEST_F(MinigameBase, ASkipRaisesItsFlagDuringOnCompleteAndWithholdsTheAwardsForNotSkipping) {
    WatchedFlags() = {"$minigame_skipped"};
    struct Case {
        const char* target;  // null: the puzzle's own check
        float played;
        bool skipped;
        std::vector<std::string> awards;
    };
    // The expected award lists come from the class's own arrays. `both` is the before-skip set
    // followed by the without-skipping set, and since vectors are compared whole, that order
    // matters.
    std::vector<std::string> before(std::begin(cMinigameState::kAwardsBeforeSkip),
                                    std::end(cMinigameState::kAwardsBeforeSkip));
    std::vector<std::string> without(std::begin(cMinigameState::kAwardsWithoutSkipping),
                                     std::end(cMinigameState::kAwardsWithoutSkipping));
    std::vector<std::string> both = before;
    both.insert(both.end(), without.begin(), without.end());
    const Case cases[] = {
        {nullptr, 1.0f, false, both},           // solved before the skip was charged
        {"solve_button", 3.0f, false, without},  // solved after it was
        {"minigame_skip", 3.0f, true, {}},       // a skip with a full charge grants neither set
        {"my_skipper", 1.0f, true, before},      // "skip" anywhere in the name
    };
    // Reset and Enter put the same minigame back to a fresh state for each case. The journal and
    // awards are cleared, so each count covers one completion only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target ? c.target : "(none)");
        Journal().clear();
        minigame->Reset();
        minigame->Enter();
        Awards().clear();
        minigame->StartMinigame();
        // With the 2 s recharge, 1.0 s leaves the skip uncharged and 3.0 s leaves it full, with
        // the charge capped at 2.
        minigame->Update(c.played);
        // Only the target's name matters. A name containing "skip" counts as a skip, and a null
        // target stands for the puzzle completing itself.
        cObject target;
        if (c.target) target.name = c.target;
        minigame->CompleteMinigame(EventType::OnComplete, c.target ? &target : nullptr);
        EXPECT_EQ(Count(c.skipped ? "room:OnComplete $minigame_skipped" : "room:OnComplete"), 1);
        // The skipped flag is present in the OnComplete entry but is lowered again once the event
        // is over.
        EXPECT_FALSE(controller->GetFlag("$minigame_skipped"));
        EXPECT_EQ(Awards(), c.awards);
    }
}

TEST_F(MinigameBase, TheCallbacksActOnTheRunningMinigameOnly) {
    EXPECT_TRUE(minigame->CallGlobal("StartMinigame", 0, nullptr, nullptr));
    EXPECT_TRUE(minigame->IsStarted());
    EXPECT_TRUE(minigame->CallGlobal("CompleteMinigame", EventType::OnComplete, nullptr, nullptr));
    EXPECT_TRUE(minigame->IsComplete());

    // Another minigame's state is left alone while it is not the current one.
    cTestMinigame other(StateId::kFirstMinigame + 1, "other");
    // The callback reports it was handled, yet a minigame that is not the current state does not
    // start.
    EXPECT_TRUE(other.CallGlobal("StartMinigame", 0, nullptr, nullptr));
    EXPECT_FALSE(other.IsStarted());
    EXPECT_TRUE(minigame->CallGlobal("EndMinigame", 0, nullptr, nullptr));
    EXPECT_EQ(app.mPendingStateId, StateId::kPlay);  // an empty history goes back to play
}

TEST_F(MinigameBase, WithoutTheSkipShownTheHintStaysAndShowHintIsNotBlocked) {
    minigame->StartMinigame();
    // While the skip is shown, the minigame blocks the hint and the hint widget stays hidden.
    EXPECT_TRUE(minigame->BlocksHint());
    EXPECT_FALSE(Gui("hint")->visible);

    auto* noSkip = new cTestMinigame(StateId::kFirstMinigame + 1, "no_skip");
    noSkip->mShowSkip = false;  // "show_mg_skip" off, as the settings block would set it
    Switch(noSkip);
    noSkip->StartMinigame();
    EXPECT_FALSE(noSkip->BlocksHint());
    EXPECT_TRUE(Gui("hint")->visible);
    EXPECT_FALSE(Gui("minigame_skip")->visible);
}

TEST_F(MinigameBase, AMissingSkipButtonIsLoggedAndAnotherKindIsIgnored) {
    // With the skip widget deleted before Enter, the missing button is logged under the state's
    // name.
    delete Gui("minigame_skip");
    LogCapture log;
    cTestMinigame lost(StateId::kFirstMinigame + 2, "lost");
    lost.Enter();
    EXPECT_TRUE(log.Contains("Skip button is missing in lost minigame state"));
    EXPECT_EQ(lost.GetSkipButton(), nullptr);
    lost.Leave();

    AddChild(controller->mGuiRoot, "minigame_skip");  // a plain object, no cooldown
    log.Clear();
    cTestMinigame plain(StateId::kFirstMinigame + 2, "plain");
    plain.Enter();
    EXPECT_EQ(plain.GetSkipButton(), nullptr);
    // A widget of the wrong kind yields no button, and it is not reported as missing.
    EXPECT_FALSE(log.Contains("Skip button is missing"));
    plain.Leave();
}

TEST_F(MinigameBase, TheTwoMarksAreSavedAndTheChargeIsNot) {
    minigame->StartMinigame();
    minigame->Update(1.0f);
    cSaveDocument document;
    minigame->Save(document);
    document.SetCurrentObject(document.GetRoot());

    cTestMinigame loaded(StateId::kFirstMinigame + 1, "loaded");
    loaded.Load(document);
    // After one second of play, only the started and complete marks come back. The charge restarts
    // at 0.
    EXPECT_TRUE(loaded.IsStarted());
    EXPECT_FALSE(loaded.IsComplete());
    EXPECT_EQ(loaded.GetSkipCharge(), 0.0f);

    // Missing keys leave the marks as they are.
    cSaveDocument empty;
    // Loading a document without those keys leaves the started mark as it was.
    loaded.Load(empty);
    EXPECT_TRUE(loaded.IsStarted());
}

TEST_F(MinigameBase, AMinigameReplayedFromTheReplayScreenIsNotInTheGame) {
    EXPECT_TRUE(minigame->IsInGame());
    // A state with the collector's id in the history marks the minigame as replayed.
    cTestMinigame screenStandIn(StateId::kMinigameCollector, "mgcollector");
    app.mStateHistory.push_back(&screenStandIn);
    EXPECT_FALSE(minigame->IsInGame());
    // The history is cleared because it holds the address of a local object that goes out of scope
    // at the end of the test.
    app.mStateHistory.clear();
}

TEST_F(MinigameBase, ResetReadsTheSettingsAgainAtTheNextEnter) {
    minigame->StartMinigame();
    minigame->Update(1.0f);
    minigame->Reset();
    EXPECT_FALSE(minigame->IsStarted());
    EXPECT_FALSE(minigame->IsActive());
    EXPECT_FALSE(minigame->HasBeenEntered());
    EXPECT_EQ(minigame->GetSkipCharge(), 0.0f);
    EXPECT_EQ(minigame->GetSkipButton(), nullptr);
    minigame->mRechargeTime = 5.0f;
    minigame->Enter();
    EXPECT_EQ(minigame->GetSkipRechargeTime(), 5.0f);
    EXPECT_EQ(minigame->GetSkipButton(), Skip());
}

TEST_F(MinigameBase, TheOpenersHintPriorityIsRaisedWhilePlayedAndRestoredAfter) {
    // The room's door shows the close-up the minigame is played in.
    stXmlDoc doc;
    // The door opens the close-up with a hint priority of 37. The close-up is then pushed as
    // modal, so the minigame runs inside what the door opened.
    XmlParseDocument(&doc, R"(<object name="door" hint_priority="37">
        <event type="OnMouseClick"><action type="ShowObject" object="closeup"/></event>
      </object>)");
    ASSERT_TRUE(doc.loaded);
    auto* door = new cObject;
    door->Load(&doc, doc.document->FirstChildElement());
    XmlFreeDocument(&doc);
    Room()->AddChild(door, true);
    cObject* closeup = AddChild(Room(), "closeup");
    controller->PushModalObject(closeup);

    minigame->StartMinigame();
    // While the minigame is started, the opener's priority is raised to 120.
    EXPECT_EQ(door->hint_priority, 120);
    minigame->CompleteMinigame(EventType::OnComplete, nullptr);
    EXPECT_EQ(door->hint_priority, 37);  // its own value, not the usual 100

    // A minigame loaded as started remembers nothing: the usual 100 comes back.
    auto* loaded = new cTestMinigame(StateId::kFirstMinigame + 1, "loaded");
    Switch(loaded);
    cSaveDocument document;
    document.PutBool("started", true);
    document.SetCurrentObject(document.GetRoot());
    loaded->Load(document);
    // The raise is set by hand here, because a minigame restored from a save never stored the
    // door's old value.
    door->hint_priority = 120;
    loaded->CompleteMinigame(EventType::OnComplete, nullptr);
    EXPECT_EQ(door->hint_priority, 100);
    // The close-up is taken off the modal stack, which undoes the push above.
    controller->RemoveModalObject(closeup, false);
}

TEST_F(MinigameBase, AStartedUnfinishedMinigameIsATaskAndTheAutomaticPlayerWinsIt) {
    stLocationRecord& record = controller->mLocations["room"];
    // The location record points at this minigame's state. It counts as a task only once the
    // minigame is started and until it is complete.
    record.game_state = minigame->GetId();
    EXPECT_FALSE(controller->LocationHasTask(record));
    minigame->StartMinigame();
    EXPECT_TRUE(controller->LocationHasTask(record));

    cAutoGame player(controller.get());
    // Five seconds of the automatic player complete the minigame, which raises its completion flag
    // and clears the task.
    player.Step(5.0f);
    EXPECT_TRUE(minigame->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_test_complete"));
    EXPECT_FALSE(controller->LocationHasTask(record));
}

TEST_F(MinigameBase, ChangingTheDifficultyReachesTheMinigames) {
    minigame->StartMinigame();
    EXPECT_TRUE(minigame->IsSkipEnabled());
    controller->SetFlag("expert_mode", true);
    // ChangeDifficulty reads the flags again, so expert mode turns off the skip charge of a
    // minigame that is already running.
    EXPECT_TRUE(minigame->CallGlobal("ChangeDifficulty", 0, nullptr, nullptr));
    EXPECT_FALSE(minigame->IsSkipEnabled());
}

} // namespace

namespace {

using namespace MinigameTest;

// This fixture has no setup of its own; each test creates and switches to its minigame.
class MinigameInterface : public Minigames {};

TEST_F(MinigameInterface, HelpGoesToTheLocationAndLeavingHidesTheInterface) {
    WatchedFlags() = {"$minigame_test", "$match3_btn_hide"};
    auto* minigame = new cTestMinigame(StateId::kFirstMinigame);
    Switch(minigame);
    // Help is sent to the room as OnHelpRequest even before the minigame is started.
    EXPECT_TRUE(minigame->CallGlobal("ShowHelp", 0, nullptr, nullptr));
    EXPECT_EQ(Count("room:OnHelpRequest $minigame_test"), 1);

    minigame->StartMinigame();
    ASSERT_TRUE(Gui("minigame_skip")->visible);
    // The journal is cleared so the hide message counted below comes from Leave alone.
    Journal().clear();
    minigame->Leave();
    EXPECT_FALSE(minigame->IsActive());
    EXPECT_FALSE(Gui("minigame_skip")->visible);
    EXPECT_FALSE(Gui("minigame_reset")->visible);
    EXPECT_TRUE(Gui("hint")->visible);
    // At least once, since the hide message may be sent more than once while leaving.
    EXPECT_GE(Count("interface:OnMessage $match3_btn_hide"), 1);
    // Entering a started minigame again shows its interface.
    minigame->Enter();
    EXPECT_TRUE(Gui("minigame_skip")->visible);
}

} // namespace
