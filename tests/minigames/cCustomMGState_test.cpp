// The custom-minigame state: minigames made and picked by name, the lookup by name that
// selects without entering, the forwarding to the hosted minigame, script calls to a hosted
// minigame beside the running one, and its save.
#include "MinigameFixture.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/DisplayFixture.h"
#include "framework/TPrefsDB.h"
#include "game/cGoalsList.h"
#include "game/cHint.h"
#include "minigames/cCustomMGState.h"
#include "minigames/cMinigameDevilsLock.h"
#include "minigames/cMinigameHandsPawns.h"
#include "minigames/cMinigameStones.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "script/cAction.h"

#include <tinyxml.h>

#include <filesystem>
#include <functional>

namespace {

using namespace MinigameTest;

class CustomMinigames : public Minigames {
protected:
    CustomMinigames() {
        BuildStateTable(app);
        custom = dynamic_cast<cCustomMGState*>(app.mStates[StateId::kCustomMinigame]);
    }
    cMinigameState* Hosted(const std::string& name) {
        auto found = custom->GetMinigames().find(name);
        return found == custom->GetMinigames().end() ? nullptr : found->second.get();
    }
    // A preferences file of its own with one profile, for the minigames' documents.
    void UseProfile() {
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir()))
            if (entry.path().filename().string().rfind("prefsdb", 0) == 0) std::filesystem::remove(entry.path());
        app.mPrefs.Load();
        ASSERT_TRUE(app.mPrefs.CreateProfile("Ann"));
    }

    cCustomMGState* custom = nullptr;
};

TEST_F(CustomMinigames, TheStatesAreInTheTable) {
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetName(), "custom_mg_state");
    EXPECT_NE(dynamic_cast<cMinigameDevilsLock*>(app.mStates[20]), nullptr);
    EXPECT_EQ(app.mStates[20]->GetName(), "minigame_devilslock");
    EXPECT_EQ(app.mStates[StateId::kMinigameCollector]->GetName(), "mgcollector");
    EXPECT_EQ(app.mStates[StateId::kHogCollector]->GetName(), "hocollector");
}

TEST_F(CustomMinigames, ANameAskedTwiceIsOneMinigameOfTheFirstKind) {
    EXPECT_TRUE(CreateCustomMinigame("vault", "minigame_devilslock"));
    EXPECT_EQ(app.mPendingStateId, StateId::kCustomMinigame);
    EXPECT_TRUE(CreateCustomMinigame("vault", "no_such_kind"));
    ASSERT_EQ(custom->GetMinigames().size(), 1u);
    EXPECT_NE(dynamic_cast<cMinigameDevilsLock*>(Hosted("vault")), nullptr);
    EXPECT_EQ(Hosted("vault")->GetName(), "vault");
    EXPECT_EQ(custom->GetName(), "vault");

    // A kind no minigame state has gives a plain minigame (id 27).
    custom->CreateMinigame("other", "no_such_kind", true);
    ASSERT_NE(Hosted("other"), nullptr);
    EXPECT_EQ(Hosted("other")->GetId(), StateId::kNone);
    // So does a state that is no minigame.
    custom->CreateMinigame("third", "play", true);
    EXPECT_EQ(Hosted("third")->GetId(), StateId::kNone);
}

TEST_F(CustomMinigames, ALookupByNameSelectsWithoutEntering) {
    custom->CreateMinigame("first", "", true);
    cMinigameState* first = Hosted("first");
    ASSERT_TRUE(first->IsActive());
    first->Leave();
    custom->CreateMinigame("second", "", true);
    Hosted("second")->Leave();

    // Neither the embedded minigame nor another one is entered by a lookup.
    EXPECT_EQ(FindStateByName("second"), custom);
    EXPECT_FALSE(Hosted("second")->IsActive());
    EXPECT_EQ(FindStateByName("first"), custom);
    EXPECT_EQ(custom->GetCurrentMinigame(), first);
    EXPECT_FALSE(first->IsActive());
    // A name the state does not host creates nothing.
    EXPECT_EQ(FindStateByName("third"), nullptr);
    EXPECT_EQ(custom->GetMinigames().size(), 2u);
    EXPECT_EQ(custom->GetCurrentMinigame(), first);
}

TEST_F(CustomMinigames, ALookupWhileTheStateRunsKeepsTheBoardUntilTheSwitch) {
    custom->CreateMinigame("second", "", true);
    cMinigameState* second = Hosted("second");
    CreateCustomMinigame("first", "");
    app.SwitchGameState();
    ASSERT_EQ(app.mCurrentState, custom);
    cMinigameState* first = Hosted("first");
    ASSERT_TRUE(first->IsActive());
    ASSERT_FALSE(second->IsActive());
    const size_t history = app.mStateHistory.size();

    // The lookup answers the state and changes nothing yet.
    EXPECT_EQ(FindStateByName("second"), custom);
    EXPECT_EQ(custom->GetCurrentMinigame(), first);
    EXPECT_EQ(GetActiveState(), first);
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second->IsActive());
    EXPECT_EQ(FindStateByName("third"), nullptr);
    EXPECT_EQ(custom->GetRequestedMinigame(), "");

    // A later lookup of the running one drops the request: the switch keeps the board.
    ASSERT_TRUE(SetGameStateByName("second"));
    ASSERT_TRUE(SetGameStateByName("first"));
    app.SwitchGameState();
    EXPECT_EQ(custom->GetCurrentMinigame(), first);
    EXPECT_TRUE(first->IsActive());

    // The switch to the state for the other name swaps the minigames, the state stays.
    ASSERT_TRUE(SetGameStateByName("second"));
    app.SwitchGameState();
    EXPECT_EQ(app.mCurrentState, custom);
    EXPECT_TRUE(custom->IsActive());
    EXPECT_EQ(custom->GetCurrentMinigame(), second);
    EXPECT_EQ(GetActiveState(), second);
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(custom->GetName(), "second");
    EXPECT_EQ(custom->GetRequestedMinigame(), "");
    EXPECT_EQ(app.mStateHistory.size(), history);

    // "ResetGameState" by the name of the minigame not running resets that one.
    second->StartMinigame();
    first->StartMinigame();
    EXPECT_TRUE(ResetGameStateByName("first"));
    EXPECT_FALSE(first->IsStarted());
    EXPECT_TRUE(second->IsStarted());
}

TEST_F(CustomMinigames, AMinigameNamedLikeAKindLeavesThatKindToLaterMinigames) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "the state is current" : "the state is not current");
        CreateCustomMinigame("minigame_stones", "minigame_stones");
        if (running) {
            app.SwitchGameState();
            ASSERT_EQ(app.mCurrentState, custom);
        }
        custom->CreateMinigame("stones_two", "minigame_stones", true);
        for (const char* name : {"minigame_stones", "stones_two"}) {
            ASSERT_NE(Hosted(name), nullptr) << name;
            EXPECT_NE(dynamic_cast<cMinigameStones*>(Hosted(name)), nullptr) << name;
            EXPECT_EQ(Hosted(name)->GetId(), StateId::kFirstMinigame) << name;
        }
        app.mCurrentState = nullptr;
        custom->Reset();
    }
}

// "CallFunction" from a script (no target, no arguments).
cAction CallAction(const std::string& function, const std::string& state) {
    cAction action;
    action.type = ActionType::CallFunction;
    action.function = function;
    action.state = state;
    return action;
}

TEST_F(CustomMinigames, OnlySetGameStateAsksForAnotherMinigameWhileTheStateRuns) {
    custom->CreateMinigame("second", "", true);
    custom->CreateMinigame("third", "", true);
    CreateCustomMinigame("first", "");
    app.SwitchGameState();
    ASSERT_EQ(app.mCurrentState, custom);
    cMinigameState* first = Hosted("first");
    cMinigameState* second = Hosted("second");
    cMinigameState* third = Hosted("third");
    ASSERT_TRUE(first->IsActive());

    // Each lookup of "second" answers the state, and a switch to it afterwards keeps the board.
    struct Lookup {
        const char* what;
        std::function<void()> run;
    };
    const Lookup lookups[] = {
        {"CallFunction",
         [] {
             cAction call = CallAction("StartMinigame", "second");
             EXPECT_TRUE(RunCallFunction(call, nullptr, 0));
         }},
        {"ResetGameState", [] { EXPECT_TRUE(ResetGameStateByName("second")); }},
        {"a location list entry",
         [this] {
             TiXmlElement element("location");
             element.SetAttribute("id", "vault");
             element.SetAttribute("source", "vault.xml");
             element.SetAttribute("game_state", "second");
             controller->RegisterLocationElement(&element);
             EXPECT_EQ(controller->mLocations.at("vault").game_state, StateId::kCustomMinigame);
         }},
    };
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.what);
        lookup.run();
        EXPECT_EQ(custom->GetRequestedMinigame(), "");
        app.mPendingStateId = StateId::kCustomMinigame;
        app.SwitchGameState();
        EXPECT_EQ(app.mCurrentState, custom);
        EXPECT_EQ(custom->GetCurrentMinigame(), first);
        EXPECT_EQ(GetActiveState(), first);
        EXPECT_TRUE(first->IsActive());
        EXPECT_FALSE(second->IsActive());
    }

    // Calls naming the running minigame or a third one neither drop nor replace the request.
    ASSERT_TRUE(SetGameStateByName("second"));
    cAction toFirst = CallAction("StartMinigame", "first");
    cAction toThird = CallAction("StartMinigame", "third");
    EXPECT_TRUE(RunCallFunction(toFirst, nullptr, 0));
    EXPECT_TRUE(RunCallFunction(toThird, nullptr, 0));
    EXPECT_EQ(custom->GetRequestedMinigame(), "second");
    app.SwitchGameState();
    EXPECT_EQ(custom->GetCurrentMinigame(), second);
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(first->IsActive());
    EXPECT_FALSE(third->IsActive());
}

TEST_F(CustomMinigames, CreatingAnotherMinigameLeavesTheOneItReplaces) {
    CreateCustomMinigame("first", "");
    app.SwitchGameState();
    cMinigameState* first = Hosted("first");
    ASSERT_TRUE(first->IsActive());

    // A new one and an existing one, each from the running state.
    CreateCustomMinigame("second", "");
    app.SwitchGameState();
    cMinigameState* second = Hosted("second");
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(second->IsActive());
    CreateCustomMinigame("first", "");
    app.SwitchGameState();
    EXPECT_FALSE(second->IsActive());
    EXPECT_TRUE(first->IsActive());  // entered again, not refused as still active
    EXPECT_EQ(GetActiveState(), first);
    EXPECT_EQ(app.mCurrentState, custom);
}

TEST_F(CustomMinigames, TheStateForwardsToItsHostedMinigame) {
    // Without a minigame: its own name, in the game, and its own callbacks count.
    EXPECT_TRUE(custom->IsInGame());
    EXPECT_EQ(GetActiveState(), nullptr);
    EXPECT_TRUE(custom->CallGlobal("UpdateDifficultySettings", 0, nullptr, nullptr));

    CreateCustomMinigame("vault", "");
    app.SwitchGameState();
    ASSERT_EQ(app.mCurrentState, custom);
    cMinigameState* vault = Hosted("vault");
    EXPECT_EQ(GetActiveState(), vault);
    EXPECT_EQ(cMinigameState::GetRunning(), vault);
    EXPECT_TRUE(custom->CallGlobal("StartMinigame", 0, nullptr, nullptr));
    EXPECT_TRUE(vault->IsStarted());

    // While the controller saves or loads, the state keeps its own name.
    controller->mSaveLoadBusy = true;
    EXPECT_EQ(custom->GetName(), "custom_mg_state");
    controller->mSaveLoadBusy = false;
    EXPECT_EQ(custom->GetName(), "vault");

    // "ResetGameState" by the hosted name resets that minigame, not the state.
    EXPECT_TRUE(ResetGameStateByName("vault"));
    EXPECT_FALSE(vault->IsStarted());
    EXPECT_EQ(custom->GetMinigames().size(), 1u);

    // A changed difficulty reaches the hosted minigame.
    vault->StartMinigame();
    EXPECT_TRUE(vault->IsSkipEnabled());
    controller->SetFlag("expert_mode", true);
    ApplySkipSettingsToMinigames();
    EXPECT_FALSE(vault->IsSkipEnabled());

    // The state's own Reset deletes its minigames and leaves none embedded.
    app.mCurrentState = nullptr;
    custom->Reset();
    EXPECT_TRUE(custom->GetMinigames().empty());
    EXPECT_EQ(custom->GetName(), "custom_mg_state");
    EXPECT_FALSE(custom->CallGlobal("StartMinigame", 0, nullptr, nullptr));
}

// "first" runs in a close-up opened by the room's door and has started; "second" was played
// there before and left, so it still holds the handles of the shared skip buttons.
// The minigame named may be a board of another kind, laid out in the close-up; its own events
// are then not listed.
struct NamedCall {
    const char* function;
    bool secondStarted;      // "second" started while it was on the board
    const char* event;       // what "second" fires for the scripts; null: nothing
    bool started, complete;  // "second" afterwards
    size_t awards;
    const char* name = "second";
    const char* kind = "";          // its template; "" a plain minigame
    const char* target = nullptr;   // the close-up's object the call is made with
};

std::string RowName(const NamedCall& call) {
    return std::string(call.function) + (std::string(call.name) == "second" ? "" : "_" + std::string(call.name));
}

void PrintTo(const NamedCall& call, std::ostream* out) { *out << RowName(call); }

// The play state as far as the minigames' hint goes: it counts the hints asked of it.
class cHintCountingPlay : public cGameState {
public:
    cHintCountingPlay() {
        sAsked = 0;
        RegisterGlobalCallback("ShowHint", [](int, cObject*) { return ++sAsked > 0; });
    }
    int GetId() const override { return StateId::kPlay; }
    std::string GetName() const override { return "play"; }
    static inline int sAsked = 0;
};

class HostedBeside : public Minigames, public ::testing::WithParamInterface<NamedCall> {
protected:
    HostedBeside() : Minigames("minigames/hosted.xml") {}
    void SetUp() override {
        BuildStateTable(app);
        SetHoAwardSink(&RecordAward);  // the table brought its own
        delete app.mStates[StateId::kPlay];
        app.mStates[StateId::kPlay] = new cHintCountingPlay;
        custom = dynamic_cast<cCustomMGState*>(app.mStates[StateId::kCustomMinigame]);
        const NamedCall& c = GetParam();
        WatchedFlags() = {"$first", "$" + std::string(c.name), "$hint_start", "$hint_clicked", "$hint_failed"};
        for (int stage = 0; stage < 3; ++stage) WatchedFlags().push_back("$staged_info_" + std::to_string(stage));
        cObject* goals = AddChild(controller->mGuiRoot, "goals");
        cGoalsList::Instance().SetPanel(goals);
        cGoalsList::Instance().AddGoal("key", false);

        stXmlDoc doc;
        XmlParseDocument(&doc, R"(<object name="door" hint_priority="37">
            <event type="OnMouseClick"><action type="ShowObject" object="closeup"/></event>
          </object>)");
        door = new cObject;
        door->Load(&doc, doc.document->FirstChildElement());
        XmlFreeDocument(&doc);
        Room()->AddChild(door, true);
        closeup = AddChild(Room(), "closeup");
        auto* extra = new GUI::cCooldown;
        extra->name = "close_skip";
        extra->visible = false;
        closeup->AddChild(extra, true);
        // The boards' objects, and the piece "first" holds on the cursor.
        for (const char* name : {"p1", "p2", "p3", "a", "b", "c", "s0", "s1", "s2", "x", "y", "z", "chip_1",
                                 "chip_2", "chip_3", "pawn_1", "pawn_2", "pawn_3", "piece"})
            AddChild(closeup, name);
        controller->PushModalObject(closeup);
        AddChild(AddChild(Room(), "grid"), "g0");
        AddChild(AddChild(Room(), "items"), "i0");
        // The panel whose text a staged board shows; it reads what "first" put there.
        ASSERT_TRUE(DisplayTest::Up());
        XmlParseDocument(&doc, R"(<object name="panel_help">
            <graphics name="help_text" type="text" text="first_words" width="64" height="16"/>
          </object>)");
        auto* panel = new cObject;
        panel->Load(&doc, doc.document->FirstChildElement());
        XmlFreeDocument(&doc);
        controller->mGuiRoot->AddChild(panel, true);
        // A hint started anywhere is heard at its button.
        controller->mHint->mButton = Gui("hint");

        custom->CreateMinigame(c.name, c.kind, true);
        second = custom->FindMinigame(c.name);
        ASSERT_NE(second, nullptr);
        if (c.secondStarted) second->StartMinigame();
        // A pawn board played beside has a pawn of its own in hand.
        if (auto* pawns = dynamic_cast<cMinigameHandsPawns*>(second); pawns && c.secondStarted) {
            pawns->ClickOnChip(EventType::OnMouseClick, closeup->FindChild("chip_1", true));
            ASSERT_NE(pawns->GetHeldPawn(), nullptr);
        }
        CreateCustomMinigame("first", "");
        app.SwitchGameState();
        first = custom->FindMinigame("first");
        first->StartMinigame();
        for (int i = 0; i < 3; ++i) custom->Update(4.0f);  // fully charged
        controller->SetHeldObject(closeup->FindChild("piece", true), 0.0f);
        Journal().clear();
        Awards().clear();
    }
    ~HostedBeside() override {
        controller->SetHeldObject(nullptr, 0.0f);
        controller->mHint->mButton = nullptr;
        controller->RemoveModalObject(closeup, false);
        cGoalsList::Instance().SetPanel(nullptr);
        cGoalsList::Instance().Clear();
    }
    // What the board on screen shows: the shared interface, the skip's widget, the opener.
    std::string Screen() {
        std::string text;
        for (const char* name : {"hint", "minigame_skip", "help", "minigame_reset", "goals", "close_skip"}) {
            const cObject* object = Gui(name) ? Gui(name) : closeup->FindChild(name, true);
            text += std::string(name) + (object && object->visible ? "=shown " : "=hidden ");
        }
        const auto* skip = static_cast<const GUI::cCooldown*>(Gui("minigame_skip"));
        const cGraphics* panelText = Gui("panel_help")->FindGraphics("help_text");
        const cObject* held = controller->mHeldObject;
        return text + "skip enabled=" + std::to_string(skip->enabled) + " value=" +
               std::to_string(skip->GetValue()) + " door=" + std::to_string(door->hint_priority) +
               " panel=" + panelText->GetTextPart()->GetShownText() + " held=" + (held ? held->name : "none") +
               " hints=" + std::to_string(controller->mHint->GetStartCount());
    }

    cCustomMGState* custom = nullptr;
    cMinigameState* first = nullptr;
    cMinigameState* second = nullptr;
    cObject* door = nullptr;
    cObject* closeup = nullptr;
};

TEST_P(HostedBeside, ACallNamingTheOtherMinigameActsOnItAndLeavesTheBoardAlone) {
    const NamedCall& c = GetParam();
    ASSERT_EQ(GetActiveState(), first);
    ASSERT_EQ(second->GetSkipButton(), Gui("minigame_skip"));
    ASSERT_NE(second->GetAdditionalSkipButton(), nullptr);
    const std::string screen = Screen();
    ASSERT_EQ(door->hint_priority, 120);
    const float charge = first->GetSkipCharge();
    ASSERT_GT(charge, 0.0f);

    const auto* pawns = dynamic_cast<const cMinigameHandsPawns*>(second);
    const stHandsPawn* pawnInHand = pawns ? pawns->GetHeldPawn() : nullptr;

    cAction call = CallAction(c.function, c.name);
    EXPECT_TRUE(RunCallFunction(call, c.target ? Room()->FindChild(c.target, true) : nullptr, 0));

    // "second" gets the call: its marks, its events, its flag and its awards.
    EXPECT_EQ(second->IsStarted(), c.started);
    EXPECT_EQ(second->IsComplete(), c.complete);
    EXPECT_EQ(controller->GetFlag(std::string(c.name) + "_complete"), c.complete);
    EXPECT_EQ(Awards().size(), c.awards);
    if (!*c.kind) {
        std::vector<std::string> events;
        if (c.event) events.push_back(c.event);
        EXPECT_EQ(Journal(), events);
    }
    // No hint, and no stage message or news of a solved board to the location on screen.
    for (const std::string& line : Journal()) {
        EXPECT_EQ(line.find("$hint_"), std::string::npos) << line;
        EXPECT_EQ(line.find("_info_"), std::string::npos) << line;
        EXPECT_NE(line, "closeup:OnSliderMoves");
    }
    // A pawn in the board's own hand stays there.
    if (pawns) {
        EXPECT_EQ(pawns->GetHeldPawn(), pawnInHand);
    }
    // "first" stays the running minigame, untouched, and so does the screen.
    EXPECT_EQ(app.mCurrentState, custom);
    EXPECT_EQ(custom->GetCurrentMinigame(), first);
    EXPECT_EQ(GetActiveState(), first);
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second->IsActive());
    EXPECT_TRUE(first->IsStarted());
    EXPECT_FALSE(first->IsComplete());
    EXPECT_FLOAT_EQ(first->GetSkipCharge(), charge);
    EXPECT_FALSE(controller->GetFlag("first_complete"));
    EXPECT_EQ(Screen(), screen);
    EXPECT_EQ(cHintCountingPlay::sAsked, 0);  // "first" shows its skip instead
}

const NamedCall kNamedCalls[] = {
    {"StartMinigame", false, nullptr, true, false, 0},
    {"CompleteMinigame", false, "room:OnComplete $second", false, true, 10},
    {"ResetMinigame", true, "room:OnReset $second", true, false, 0},
    // The interface is the board's whichever minigame is named.
    {"HideMinigameGUI", false, nullptr, false, false, 0},
    {"ShowHint", false, nullptr, false, false, 0},
    // A board of another kind keeps the hint, the cursor, the panel and the location's messages
    // to "first" too.
    {"ShowHint", true, nullptr, true, false, 0, "arms", "minigame_coat_of_arms"},
    {"CompleteMinigame", true, nullptr, false, true, 10, "arms", "minigame_coat_of_arms", "a"},
    {"ShowHint", true, nullptr, true, false, 0, "staged", "minigame_coat_of_arms_multiple_stages"},
    {"StartMinigame", false, nullptr, true, false, 0, "staged", "minigame_coat_of_arms_multiple_stages"},
    {"NextStage", true, nullptr, true, false, 0, "staged", "minigame_coat_of_arms_multiple_stages"},
    {"DropObjectFromCursor", true, nullptr, true, false, 0, "staged", "minigame_coat_of_arms_multiple_stages"},
    {"ShowHint", true, nullptr, true, false, 0, "pawns", "minigame_hands_pawns", "chip_2"},
    {"ShowHint", true, nullptr, true, false, 0, "eraser", "minigame_erasing"},
    {"ItemOnPlace", true, nullptr, false, true, 10, "stones", "minigame_stones", "i0"},
    {"ResetMinigame", true, nullptr, true, false, 0, "bear", "minigame_puzzle_bear"},
};

INSTANTIATE_TEST_SUITE_P(CustomMinigames, HostedBeside, ::testing::ValuesIn(kNamedCalls),
                         [](const ::testing::TestParamInfo<NamedCall>& info) { return RowName(info.param); });

TEST_F(CustomMinigames, ThreeMinigamesAreSavedAndLoaded) {
    UseProfile();
    custom->CreateMinigame("c_vault", "minigame_devilslock", true);
    custom->CreateMinigame("a_plain", "", true);
    custom->CreateMinigame("b_vault", "minigame_devilslock", true);
    Hosted("b_vault")->StartMinigame();
    Hosted("a_plain")->StartMinigame();
    Hosted("a_plain")->CompleteMinigame(10, nullptr);

    cSaveDocument document;
    custom->Save(document);
    document.SetCurrentObject(document.GetRoot());  // read back what was written
    int count = 0;
    std::string name;
    int type = 0;
    EXPECT_TRUE(document.GetInt("custom_mg_cnt", &count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(document.GetString("name_0", &name));
    EXPECT_EQ(name, "a_plain");  // in name order
    EXPECT_TRUE(document.GetInt("type_0", &type));
    EXPECT_EQ(type, StateId::kNone);
    EXPECT_TRUE(document.GetString("custom_current", &name));
    EXPECT_EQ(name, "b_vault");

    cCustomMGState loaded;
    loaded.Load(document);
    ASSERT_EQ(loaded.GetMinigames().size(), 3u);
    ASSERT_NE(loaded.GetCurrentMinigame(), nullptr);
    EXPECT_EQ(loaded.GetCurrentMinigame()->GetName(), "b_vault");
    EXPECT_TRUE(loaded.GetCurrentMinigame()->IsStarted());
    EXPECT_NE(dynamic_cast<cMinigameDevilsLock*>(loaded.GetMinigames().at("c_vault").get()), nullptr);
    EXPECT_FALSE(loaded.GetMinigames().at("c_vault")->IsStarted());
    EXPECT_TRUE(loaded.GetMinigames().at("a_plain")->IsComplete());
    EXPECT_EQ(loaded.GetMinigames().at("a_plain")->GetId(), StateId::kNone);
    EXPECT_TRUE(loaded.CallGlobal("StartMinigame", 0, nullptr, nullptr));  // the copied callbacks
}

TEST_F(CustomMinigames, AMinigameDocumentNeverTakesAKeyOfTheProfile) {
    UseProfile();
    EXPECT_EQ(cCustomMGState::DocumentKey("save", false), "custom_mg/save");
    EXPECT_EQ(cCustomMGState::DocumentKey("save", true), "custom_mg/save_ce");
    cSaveDocument game;
    game.PutInt("marker", 7);
    ASSERT_TRUE(app.mPrefs.SaveDocument("save", &game));

    custom->CreateMinigame("save", "", true);
    Hosted("save")->StartMinigame();
    cSaveDocument document;
    custom->Save(document);
    cSaveDocument back;
    ASSERT_TRUE(app.mPrefs.LoadDocument("save", &back));
    int marker = 0;
    EXPECT_TRUE(back.GetInt("marker", &marker));
    EXPECT_EQ(marker, 7);

    // The bonus game keeps its own document of the same name.
    controller->mBonusGame = true;
    Hosted("save")->CompleteMinigame(10, nullptr);
    custom->Save(document);
    controller->mBonusGame = false;
    document.SetCurrentObject(document.GetRoot());
    cCustomMGState main;
    main.Load(document);
    EXPECT_TRUE(main.GetMinigames().at("save")->IsStarted());
    EXPECT_FALSE(main.GetMinigames().at("save")->IsComplete());
}

TEST_F(CustomMinigames, ABadSavedListPairsByIndexAndSkipsWhatItCannotUse) {
    LogCapture log;
    cSaveDocument document;
    ASSERT_TRUE(document.ParseText("x", R"({"x":{
        "custom_mg_cnt": 1000000000, "custom_current": "a",
        "name_0": "z", "type_0": 20,
        "name_1": "a", "type_1": 3,
        "name_2": "", "type_2": 20,
        "name_3": "z", "type_3": 27,
        "name_4": "m", "type_4": "twenty",
        "name_6": "never", "type_6": 20}})"));
    cCustomMGState loaded;
    loaded.Load(document);
    const auto& minigames = loaded.GetMinigames();
    ASSERT_EQ(minigames.size(), 3u);
    // "z" keeps its own type although it sorts last; "a" has a type outside the minigames.
    EXPECT_NE(dynamic_cast<cMinigameDevilsLock*>(minigames.at("z").get()), nullptr);
    EXPECT_EQ(minigames.at("a")->GetId(), StateId::kNone);
    EXPECT_EQ(minigames.at("m")->GetId(), StateId::kNone);
    EXPECT_EQ(minigames.count("never"), 0u);  // the list ends at the first missing name
    EXPECT_EQ(loaded.GetCurrentMinigame(), minigames.at("a").get());
    EXPECT_TRUE(log.Contains("custom_mg_cnt", "4096"));
    EXPECT_TRUE(log.Contains("name_2", "skipped"));
    EXPECT_TRUE(log.Contains("name_3", "skipped"));
    EXPECT_TRUE(log.Contains("name_5", "missing"));

    // Without a saved current minigame none is embedded.
    cSaveDocument none;
    loaded.Load(none);
    EXPECT_TRUE(loaded.GetMinigames().empty());
    EXPECT_EQ(loaded.GetCurrentMinigame(), nullptr);
}

} // namespace
