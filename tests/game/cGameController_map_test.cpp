// The map's markers (locks, task signs, "you are here"), the difficulty with its timings and
// the skip time, and the round trip of the hint's charge and the map through a save.
#include "HintFixture.h"
#include "SaveFixture.h"

#include "game/cGlintScheduler.h"
#include "game/cMultiClick.h"


namespace {

using HintTest::Hints;

// Map interface for the fixture: a cooldown hint button, a map button, and a map with one marker
// per location. The hall, garden and cellar markers each hold a "hint" graphic, the task sign, and
// the hall's nested flag has its own. The attic marker has none.
const char* kMapGui = R"(<object name="gui">
  <object name="hint" type="cooldown"/>
  <object name="map_btn"/>
  <object name="map">
    <object name="hall"><graphics name="hint"/><object name="hall_flag"><graphics name="hint"/></object></object>
    <object name="garden"><graphics name="hint"/></object>
    <object name="cellar"><graphics name="hint"/></object>
    <object name="attic"/>
  </object>
</object>)";

// A clickable object with a click action; the hall and the cellar each get one, so they have
// something for the map to sign.
const char* kVase = R"(<object name="vase"><event type="OnMouseClick"><action type="ShowObject" object="x"/></event></object>)";

class Map : public Hints {
protected:
    Map() {
        SetGui(kMapGui);
        // "scene" is added with a third argument of 1, and the garden reaches it only through the
        // door object clicked in its root.
        AddLocation("scene", "<object name=\"scene\"/>", 1);
        // The garden has nothing of its own but a door to a hidden-object scene.
        AddLocation("garden", R"(<object name="garden"><object name="scene"><event type="OnMouseClick"><action type="GotoLocation" location="scene"/></event></object></object>)");
        AddLocation("cellar", std::string("<object name=\"cellar\">") + kVase + "</object>");
        // The hall is entered last, so it is the current location and its marker's signals carry
        // "+here".
        EnterLocation("hall", std::string("<object name=\"hall\">") + kVase + "</object>");
    }
    // Returns the task-sign graphic inside the map marker of that name.
    cGraphics* Sign(const std::string& marker) { return GuiFind(marker)->FindGraphics("hint"); }
};

TEST_F(Map, MarkersShowTheTaskSignAndWhereThePlayerIs) {
    // The cellar is locked before the map opens, so its marker must receive no signal at all.
    gc().LockLocationOnMap("cellar", true);
    HintTest::Signals().clear();
    gc().ShowMap();
    // "$you_here" stays set through the task event.
    EXPECT_EQ(SignalsOf("hall"), (std::vector<std::string>{"$show_hint", "OnFail+here", "OnSuccess+here"}));
    EXPECT_EQ(SignalsOf("garden"), (std::vector<std::string>{"$show_hint", "OnDrop", "OnSuccess"}));
    EXPECT_TRUE(SignalsOf("cellar").empty());  // locked: left alone
    EXPECT_TRUE(Sign("hall")->IsVisible());
    EXPECT_TRUE(GuiFind("hall_flag")->FindGraphics("hint")->IsVisible());
    // The "$you_here" flag is clear again once ShowMap returns.
    EXPECT_FALSE(gc().GetFlag("$you_here"));

    // A door to another location is no task of its own.
    Find("vase")->hint_priority = 0;
    HintTest::Signals().clear();
    gc().ShowMap();
    EXPECT_EQ(SignalsOf("hall"), (std::vector<std::string>{"$hide_hint", "OnFail+here"}));
    EXPECT_FALSE(Sign("hall")->IsVisible());
    EXPECT_FALSE(GuiFind("hall_flag")->FindGraphics("hint")->IsVisible());
}

// With mapObjectives off, expert mode and custom mode each make every marker get "$hide_hint",
// though the hall's and garden's other signals still come. Each mode flag is cleared after its
// pass so the next mode runs alone.
TEST_F(Map, ExpertAndCustomWithoutObjectivesHideEveryTaskSign) {
    for (const char* mode : {"expert_mode", "custom_mode"}) {
        gc().SetFlag(mode, true);
        gc().mCustomMode.mapObjectives = false;
        HintTest::Signals().clear();
        gc().ShowMap();
        EXPECT_EQ(SignalsOf("hall"), (std::vector<std::string>{"$hide_hint", "OnFail+here"})) << mode;
        EXPECT_EQ(SignalsOf("garden"), (std::vector<std::string>{"$hide_hint", "OnDrop"})) << mode;
        gc().SetFlag(mode, false);
    }
}

TEST_F(Map, ACloseUpWithoutMarkerIsFoundInsideItsLocation) {
    // "desk" is made a child of the hall's root and entered as a location with no map marker of
    // its own. The hall marker still gets "OnFail+here", so the player is placed inside the hall.
    gc().mLocations["hall"].root->AddChild(ObjectTest::Parse("<root><object name=\"desk\"/></root>").release(), true);
    EnterLocation("desk", "<object name=\"desk\"/>");
    HintTest::Signals().clear();
    gc().ShowMap();
    EXPECT_EQ(SignalsOf("hall").at(1), "OnFail+here");
    EXPECT_EQ(SignalsOf("garden").at(1), "OnDrop");
}

// Locking signals the marker named after the location even for "attic", which the registry lacks,
// and adds no record for it.
TEST_F(Map, LockingTellsTheMarkerEvenOfAnUnknownLocation) {
    gc().LockLocationOnMap("garden", true);
    EXPECT_TRUE(gc().mLocations["garden"].locked_on_map);
    gc().LockLocationOnMap("attic", true);
    gc().LockLocationOnMap("garden", false);
    EXPECT_FALSE(gc().mLocations["garden"].locked_on_map);
    EXPECT_EQ(SignalsOf("garden"), (std::vector<std::string>{"$lock_location", "$unlock_location"}));
    EXPECT_EQ(SignalsOf("attic"), (std::vector<std::string>{"$lock_location"}));
    // count is used here because operator[] on the map would insert an "attic" record.
    EXPECT_EQ(gc().mLocations.count("attic"), 0u);

    // "map_data": a location missing from the document keeps its lock.
    gc().LockLocationOnMap("cellar", true);
    // The document names only the garden; the cellar, locked just before, must keep its lock.
    cSaveDocument doc;
    doc.PutBool("garden", true);
    doc.SetCurrentObject(doc.GetRoot());
    HintTest::Signals().clear();
    gc().LoadMapData(doc);
    EXPECT_TRUE(gc().mLocations["garden"].locked_on_map);
    EXPECT_TRUE(gc().mLocations["cellar"].locked_on_map);
    // Only the garden, which the document sets, is signalled; the cellar keeps its lock without a
    // signal.
    EXPECT_EQ(SignalsOf("garden"), (std::vector<std::string>{"$lock_location"}));

    HintTest::Signals().clear();
    gc().ResetMap();
    // "$reset_map" reaches the map, then its markers depth-first (the hall, its flag, the garden,
    // the cellar, the attic), then the map button; the hint button gets none.
    EXPECT_EQ(HintTest::Signals(), (std::vector<std::string>{"map:$reset_map", "hall:$reset_map", "hall_flag:$reset_map",
                                                               "garden:$reset_map", "cellar:$reset_map", "attic:$reset_map",
                                                               "map_btn:$reset_map"}));
}

// The difficulty read from the two configuration files.
class Difficulty : public Hints {
protected:
    Difficulty() {
        // The controller is built from the normal and advanced files. The hint gauge is 10 long
        // and half full at 5, so when a difficulty changes the gauge's length the checks can see
        // whether the share is kept.
        env.controller = std::make_unique<cGameController>("game/hint/config.xml", "game/hint/advanced.xml");
        env.app.mGameController = env.controller.get();
        SetGui("<object name=\"gui\"><object name=\"hint\" type=\"cooldown\"/></object>");
        gc().mHint->BindInterface(gui.get());
        gc().mHint->mHintTime = 10.0f;
        gc().mHint->mCharge = 5.0f;
    }
    // The glint scheduler comes from a global getter, so it is reset after each test to keep its
    // period and enabled state from leaking into the next.
    ~Difficulty() override { GetGlintScheduler().Reset(); }
};

TEST_F(Difficulty, NormalAndAdvancedReadTheirFilesAndKeepTheChargesShare) {
    gc().ApplyDifficulty();
    EXPECT_FLOAT_EQ(GetGlintScheduler().mPeriod, 4.0f);
    EXPECT_FLOAT_EQ(gc().mHint->mHintTime, 10.0f);
    EXPECT_TRUE(GetGlintScheduler().mEnabled);
    EXPECT_EQ(SignalsOf("hint"), (std::vector<std::string>{"$hint_enabled"}));

    gc().SetFlag("advanced_mode", true);
    gc().SetFlag("tutorial_enabled", true);
    gc().ApplyDifficulty();
    EXPECT_FLOAT_EQ(GetGlintScheduler().mPeriod, 8.0f);
    // The worked share: 5 of 10 is half, so on a 40-long gauge the charge becomes 20.
    EXPECT_FLOAT_EQ(gc().mHint->mHintTime, 40.0f);
    EXPECT_FLOAT_EQ(gc().mHint->mCharge, 20.0f);  // half full before, half full after
    EXPECT_FALSE(GetGlintScheduler().mEnabled);
    EXPECT_FALSE(gc().GetFlag("tutorial_enabled"));

    gc().SetFlag("advanced_mode", false);
    gc().SetFlag("expert_mode", true);
    HintTest::Signals().clear();
    gc().ApplyDifficulty();
    // Expert mode turns the hint off: it signals "$hint_disabled" and sets the recharge time to 0.
    EXPECT_EQ(SignalsOf("hint"), (std::vector<std::string>{"$hint_disabled"}));
    EXPECT_FLOAT_EQ(gc().mHint->mHintTime, 0.0f);
}

// Custom mode takes its own times. The 30 recharge turns the half-full 5 of 10 into 15 of 30; the
// glint period becomes 2.5 while glints are off. Tutorial off clears both tutorial flags.
TEST_F(Difficulty, CustomModeTakesItsOwnTimes) {
    gc().SetFlag("custom_mode", true);
    gc().mCustomMode.hintRechargeTime = 30.0f;
    gc().mCustomMode.glittersTime = 2.5f;
    gc().mCustomMode.glitters = false;
    gc().mCustomMode.tutorial = false;
    gc().SetFlag("tutorial_enabled", true);
    gc().ApplyDifficulty();
    EXPECT_FLOAT_EQ(gc().mHint->mHintTime, 30.0f);
    EXPECT_FLOAT_EQ(gc().mHint->mCharge, 15.0f);
    EXPECT_FLOAT_EQ(GetGlintScheduler().mPeriod, 2.5f);
    EXPECT_FALSE(GetGlintScheduler().mEnabled);
    EXPECT_FALSE(gc().GetFlag("tutorial_enabled"));
    EXPECT_FALSE(gc().GetFlag("show_tutorial_request"));
    EXPECT_EQ(SignalsOf("hint"), (std::vector<std::string>{"$hint_enabled"}));
}

// Normal difficulty turns the click penalty on with a 2-second delay. Advanced turns it off but
// leaves the delay at 2. In custom mode hopPenalty decides on or off, and the delay is
// hopPenaltyTime for both.
TEST_F(Difficulty, PenaltyCountsWhereTheDifficultyConfiguresIt) {
    cMultiClick& penalty = *gc().mMultiClick;
    gc().ApplyDifficulty();
    EXPECT_TRUE(penalty.mEnabled);  // the normal file has "multiclick"
    EXPECT_FLOAT_EQ(penalty.mClickDelay, 2.0f);
    gc().SetFlag("advanced_mode", true);
    gc().ApplyDifficulty();
    EXPECT_FALSE(penalty.mEnabled);  // the advanced one has none
    EXPECT_FLOAT_EQ(penalty.mClickDelay, 2.0f);
    gc().SetFlag("custom_mode", true);
    gc().mCustomMode.hopPenaltyTime = 0.3f;
    for (bool on : {true, false}) {
        gc().mCustomMode.hopPenalty = on;
        gc().ApplyDifficulty();
        EXPECT_EQ(penalty.mEnabled, on);
        EXPECT_FLOAT_EQ(penalty.mClickDelay, 0.3f);
    }
}

// Skip times are 30 for stones and 45 for rings on normal, and 90 for stones on advanced. In
// custom mode skipRechargeTime replaces the value.
TEST_F(Difficulty, SkipTimeFallsBackToTheDefaultMinigameThenZero) {
    EXPECT_FLOAT_EQ(gc().GetSkipTime("root/minigame_stones"), 30.0f);
    EXPECT_FLOAT_EQ(gc().GetSkipTime("root/minigame_rings"), 45.0f);
    gc().SetFlag("advanced_mode", true);
    EXPECT_FLOAT_EQ(gc().GetSkipTime("root/minigame_stones"), 90.0f);
    gc().SetFlag("custom_mode", true);
    gc().mCustomMode.skipRechargeTime = 12.0f;
    EXPECT_FLOAT_EQ(gc().GetSkipTime("root/minigame_stones"), 12.0f);
    gc().SetFlag("custom_mode", false);
    gc().SetFlag("advanced_mode", false);
    // A controller built from the save configuration alone gives 0. It is const, so GetSkipTime is
    // also checked as callable on a const controller.
    const cGameController bare("game/save/config.xml");
    EXPECT_FLOAT_EQ(bare.GetSkipTime("root/minigame_stones"), 0.0f);
}

class HintSave : public SaveTest::Save {
protected:
    // Built on the hint configuration, so the gauge is 10 long before anything else runs.
    HintSave() : Save("game/hint/config.xml") {}
};

TEST_F(HintSave, ChargeAndMapLocksComeBackWithTheGame) {
    EXPECT_FLOAT_EQ(gc().mHint->mHintTime, 10.0f);
    // The custom difficulty starts from the hint's recharge time.
    EXPECT_FLOAT_EQ(gc().mCustomMode.hintRechargeTime, 10.0f);
    Enter("hall");
    gc().mHint->mCharge = 3.5f;
    gc().LockLocationOnMap("garden", true);
    gc().Save();
    cSaveDocument map;
    // The map is written under "map_data" by Save itself.
    ASSERT_TRUE(Stored("map_data", map));

    Restart();
    // LoadSave brings back the locks, while the charge comes back only with ContinueGame.
    EXPECT_TRUE(gc().LoadSave());
    EXPECT_TRUE(Record("garden").locked_on_map);
    EXPECT_FALSE(Record("hall").locked_on_map);
    gc().ContinueGame(false);
    EXPECT_FLOAT_EQ(gc().mHint->mCharge, 3.5f);
}

TEST_F(HintSave, ASavedChargeOutsideTheGaugeIsClamped) {
    struct Case {
        float saved;
        float charge;
    };
    // A file edited by hand (or from an older game with a longer recharge) holds any number.
    const Case cases[] = {{-4.0f, 0.0f}, {99.0f, 10.0f}, {1e30f, 10.0f}};
    // Each case enters the hall, saves an out-of-range charge and continues. The charge is clamped
    // to the 0–10 gauge: -4 becomes 0, and both 99 and 1e30 become 10.
    for (const Case& c : cases) {
        Enter("hall");
        gc().mHint->mCharge = c.saved;
        gc().Save();
        gc().ContinueGame(false);
        EXPECT_FLOAT_EQ(gc().mHint->mCharge, c.charge) << c.saved;
    }
}

} // namespace
