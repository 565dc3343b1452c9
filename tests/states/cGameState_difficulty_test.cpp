// The difficulty page's callbacks: the four sliders into the edited record and their labels,
// the page refresh with its nine check-box messages and slider positions, and the hint
// teleport window's "Ok".
#include "states/cPlayState.h"

#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"
#include "gui/cSlider.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/ObjectTestSupport.h"
#include "scene/cTextKindPart.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each "_check_" flag that is set at the moment an OnMessage event reaches "inteface_elements" is
// appended here. SetUp clears it so every test starts empty.
std::vector<std::string> gMessages;
// Installed as the event observer. The flags are read during the event itself because the update
// test later finds them cleared once the message has gone out.
void NoteMessage(const cObject* object, int eventType) {
    cGameController* controller = GetGameController();
    // Other event types, other objects and a missing controller are passed over, so only the
    // page's check-box messages are recorded.
    if (eventType != EventType::OnMessage || object->name != "inteface_elements" || !controller) return;
    for (const auto& [flag, value] : controller->mFlags)
        if (value && flag.find("_check_") != std::string::npos) gMessages.push_back(flag);
}

// Returns the text shown by a label's "text" graphics, or an empty string when that graphics has
// no text part.
std::string TextOf(cObject* label) {
    cTextKindPart* part = label->FindGraphics("text")->GetTextPart();
    return part ? part->GetShownText() : std::string();
}

// Builds a "page" location holding four labels and an "inteface_elements" object with the four
// named sliders, and makes it the controller's current location. It loads a string table whose
// VALUE placeholders the callbacks fill. It also snapshots the shared edited record so TearDown
// can put it back.
class Difficulty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        folder = TestEnv::MakeTempDir("difficulty");
        // Strings are read from a fresh temporary folder, so each run sees only the six entries
        // written below.
        GX50::TPathResolver::SetGameFolder(folder);
        TestEnv::WriteFile(folder + "/strings.xml", R"(<strings>
            <string id="skip_recharge_label" english="Skip in VALUE s"/>
            <string id="hint_recharge_label" english="Hint in VALUE s"/>
            <string id="glitter_label" english="Glints every VALUE s"/>
            <string id="penalty_label_small" english="small"/>
            <string id="penalty_label_medium" english="medium"/>
            <string id="penalty_label_large" english="large"/></strings>)");
        // The table is loaded by relative name, so the game folder set above must already be in
        // place.
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
        // The callbacks reach the controller through the application, so this pointer must be set
        // before any call; TearDown clears it again.
        app.mGameController = &controller;
        std::string labels;
        for (const char* name : {"text_skip_recharge", "text_hint_recharge", "text_glint", "text_hop_penalty"})
            labels += std::string("<object name=\"") + name + "\"><graphics name=\"text\" type=\"text\" text=\"\" size=\"12\"/></object>";
        // The record in mLocations owns the parsed root, so page stays valid only while the map
        // holds it. TearDown therefore drops mCurrentLocation before clearing the map.
        stLocationRecord& record = controller.mLocations["page"];
        record.root = ObjectTest::Parse("<root><object name=\"page\"><object name=\"inteface_elements\"/>" + labels +
                                        "</object></root>");
        page = record.root.get();
        page->Activate();
        controller.mCurrentLocation = &record;
        elements = page->FindChild("inteface_elements", false);
        ASSERT_NE(elements, nullptr);
        for (const char* name : {"skip_time", "hint_time", "glint_time", "hop_time"}) {
            auto* slider = new GUI::cSlider;
            slider->name = name;
            elements->AddChild(slider, true);
        }
        // EditedCustomModeSettings returns one record shared by all tests, and the callbacks write
        // into it.
        saved = EditedCustomModeSettings();
        gMessages.clear();
    }
    void TearDown() override {
        // The observer is removed first, so no event raised during the rest of the teardown
        // reaches NoteMessage.
        cObject::SetEventObserver(nullptr);
        EditedCustomModeSettings() = saved;
        controller.mCurrentLocation = nullptr;
        controller.mLocations.clear();
        app.mGameController = nullptr;
        // Restores the data folder and its string table for the tests that follow.
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        GX50::TPlatform::GetStringTable()->Load("strings.xml");
    }
    // dynamic_cast yields null if the named child is not a cSlider.
    GUI::cSlider* Slider(const char* name) { return dynamic_cast<GUI::cSlider*>(elements->FindChild(name, false)); }
    // Puts the named slider at value and runs the callback on it.
    void Move(const char* slider, const char* callback, int value) {
        // The position is set directly, bypassing any slider input, and the callback is then run
        // by name with the slider as its target. A true result means the name was found.
        Slider(slider)->position = value;
        EXPECT_TRUE(state.CallGlobal(callback, 0, Slider(slider), nullptr));
    }
    std::string Shown(const char* label) { return TextOf(page->FindChild(label, false)); }

    cApplication app;
    cGameController controller;
    cPlayState state;
    cObject* page = nullptr;
    cObject* elements = nullptr;
    stCustomModeSettings saved;
    std::string folder;
};

// Slider value v gives v+1 seconds, capped at 100. So 0 gives 1, 59 gives 60, 99 gives 100, and
// 100 also gives 100. The label shows the whole seconds.
TEST_F(Difficulty, RechargeSlidersGiveOneToAHundredSeconds) {
    struct Case {
        int value;
        float time;
    };
    for (const Case& c : {Case{100, 100.0f}, Case{99, 100.0f}, Case{0, 1.0f}, Case{59, 60.0f}}) {
        Move("skip_time", "SkipTimeRechargeChange", c.value);
        EXPECT_FLOAT_EQ(EditedCustomModeSettings().skipRechargeTime, c.time) << c.value;
        EXPECT_EQ(Shown("text_skip_recharge"), "Skip in " + std::to_string(int(c.time)) + " s");
        Move("hint_time", "HintTimeRechargeChange", c.value);
        EXPECT_FLOAT_EQ(EditedCustomModeSettings().hintRechargeTime, c.time) << c.value;
        EXPECT_EQ(Shown("text_hint_recharge"), "Hint in " + std::to_string(int(c.time)) + " s");
    }
}

// The period is 1 + v/20 seconds: 0 gives 1, 100 gives 6, and 50 gives 3.5, which the label shows
// as 3.
TEST_F(Difficulty, GlintSliderGivesAPeriodOfOneToSixSeconds) {
    Move("glint_time", "GlintTimeChange", 0);
    EXPECT_FLOAT_EQ(EditedCustomModeSettings().glittersTime, 1.0f);
    Move("glint_time", "GlintTimeChange", 100);
    EXPECT_FLOAT_EQ(EditedCustomModeSettings().glittersTime, 6.0f);
    Move("glint_time", "GlintTimeChange", 50);
    EXPECT_FLOAT_EQ(EditedCustomModeSettings().glittersTime, 3.5f);
    EXPECT_EQ(Shown("text_glint"), "Glints every 3 s");  // the whole number
}

// The stored penalty is value/100. The label bands are 0–32 small, 33–65 medium and 66–100 large,
// so 32 and 33 sit on either side of the first edge.
TEST_F(Difficulty, PenaltySliderLabelsItsBand) {
    struct Case {
        int value;
        const char* label;
    };
    for (const Case& c : {Case{0, "small"}, Case{32, "small"}, Case{33, "medium"}, Case{65, "medium"},
                          Case{66, "large"}, Case{100, "large"}}) {
        Move("hop_time", "HopsPenaltyTimeChange", c.value);
        EXPECT_FLOAT_EQ(EditedCustomModeSettings().hopPenaltyTime, float(c.value) / 100.0f);
        EXPECT_EQ(Shown("text_hop_penalty"), c.label) << c.value;
    }
}

// A target that is not a slider, or a null target, still reports the name as found, but leaves the
// record and the labels untouched.
TEST_F(Difficulty, SliderCallbacksIgnoreOtherTargets) {
    const stCustomModeSettings before = EditedCustomModeSettings();
    cObject plain;
    for (const char* name : {"SkipTimeRechargeChange", "HintTimeRechargeChange", "GlintTimeChange", "HopsPenaltyTimeChange"}) {
        EXPECT_TRUE(state.CallGlobal(name, 0, &plain, nullptr));
        EXPECT_TRUE(state.CallGlobal(name, 0, nullptr, nullptr));
    }
    EXPECT_EQ(EditedCustomModeSettings().skipRechargeTime, before.skipRechargeTime);
    EXPECT_EQ(EditedCustomModeSettings().glittersTime, before.glittersTime);
    EXPECT_EQ(Shown("text_skip_recharge"), "");
}

// Slider positions are the inverses of the callbacks' mappings. 30 s and 45 s give 30 and 45, a
// glint period of 2.5 gives (2.5−1)×20 = 30, and a penalty of 0.33 gives 33.
TEST_F(Difficulty, UpdateShowsTheRecordOnThePage) {
    stCustomModeSettings& record = EditedCustomModeSettings();
    record = stCustomModeSettings();
    record.tutorial = false;
    record.glitters = false;
    record.skipRechargeTime = 30.0f;
    record.hintRechargeTime = 45.0f;
    record.hopPenaltyTime = 0.33f;
    record.glittersTime = 2.5f;
    cObject::SetEventObserver(&NoteMessage);
    EXPECT_TRUE(state.CallGlobal("UpdateDifficultySettings", 0, page, nullptr));
    // One message per check box in this fixed order, each "$<name>_check_<true|false>". Only
    // tutorial and glitters were turned off, so only those two end in "_false".
    EXPECT_EQ(gMessages, (std::vector<std::string>{
                             "$objectives_check_true", "$tutor_check_false", "$areas_check_true", "$plus_check_true",
                             "$cursors_check_true", "$penalty_check_true", "$enable_hint_check_true",
                             "$glints_check_false", "$enable_skip_check_true"}));
    EXPECT_EQ(Slider("skip_time")->GetPosition(), 30);
    EXPECT_EQ(Slider("hint_time")->GetPosition(), 45);
    EXPECT_EQ(Slider("glint_time")->GetPosition(), 30);
    EXPECT_EQ(Slider("hop_time")->GetPosition(), 33);
    EXPECT_EQ(Shown("text_skip_recharge"), "Skip in 30 s");
    EXPECT_EQ(Shown("text_hint_recharge"), "Hint in 45 s");
    EXPECT_EQ(Shown("text_glint"), "Glints every 2 s");
    EXPECT_EQ(Shown("text_hop_penalty"), "medium");
    // The messages are flags only while they are sent.
    EXPECT_FALSE(controller.GetFlag("$tutor_check_false"));
}

// A target without an "inteface_elements" child, or a null target, sends no message.
TEST_F(Difficulty, UpdateWithoutTheElementsTouchesNothing) {
    cObject bare;
    cObject::SetEventObserver(&NoteMessage);
    EXPECT_TRUE(state.CallGlobal("UpdateDifficultySettings", 0, &bare, nullptr));
    EXPECT_TRUE(state.CallGlobal("UpdateDifficultySettings", 0, nullptr, nullptr));
    EXPECT_TRUE(gMessages.empty());
}

// The change is queued for the location named by the hint teleport target. Both fade times take
// the first component of mDefaultLocationTimes (0.7), not the second.
TEST_F(Difficulty, HintTeleportOkGoesToTheHintsLocation) {
    controller.mDefaultLocationTimes = GX50::TVec2(0.7f, 0.2f);
    controller.mLocations["garden"].source = "garden.xml";
    GetHintTeleportTarget()->location = "garden";
    EXPECT_TRUE(state.CallGlobal("HintTeleportOk", 0, nullptr, nullptr));
    ASSERT_TRUE(controller.IsLocationChangePending());
    EXPECT_EQ(controller.mPendingLocation->first, "garden");
    EXPECT_FLOAT_EQ(controller.mLocationFadeOutTime, 0.7f);
    EXPECT_FLOAT_EQ(controller.mLocationFadeInTime, 0.7f);
    // Clears the shared teleport target and the pending change so later tests start without them.
    GetHintTeleportTarget()->location.clear();
    controller.mPendingLocation = controller.mLocations.end();
}

} // namespace
