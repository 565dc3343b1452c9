#include "script/cScriptBlock.h"

#include "ScriptFixture.h"
#include "app/RecordingState.h"
#include "framework/DisplayFixture.h"
#include "scene/ObjectTestSupport.h"
#include "support/FakeDisplay.h"

#include <gtest/gtest.h>

namespace {

bool Eval(const std::string& condition) {
    cScriptBlock block;
    block.ParseCondition(condition);
    return block.EvaluateCondition(nullptr);
}

std::vector<stConditionTerm> Parse(const std::string& condition) {
    cScriptBlock block;
    block.ParseCondition(condition);
    return block.mTerms;
}

TEST(ConditionParse, ReadsTermsLinksAndComparisons) {
    auto terms = Parse("not a and door.visible or lamp#glow.enabled and inv.key and score >= 10 or lives = bonus");
    ASSERT_EQ(terms.size(), 6u);
    EXPECT_EQ(terms[0].kind, stConditionTerm::kFlag);
    EXPECT_TRUE(terms[0].negate);
    EXPECT_EQ(terms[0].name, "a");
    EXPECT_EQ(terms[1].kind, stConditionTerm::kVisible);
    EXPECT_EQ(terms[1].link, stConditionTerm::kLinkAnd);
    EXPECT_EQ(terms[1].name, "door");
    EXPECT_EQ(terms[2].kind, stConditionTerm::kEnabled);
    EXPECT_EQ(terms[2].link, stConditionTerm::kLinkOr);
    EXPECT_EQ(terms[2].name, "lamp#glow");
    EXPECT_EQ(terms[3].kind, stConditionTerm::kInventory);
    EXPECT_EQ(terms[3].name, "key");
    EXPECT_EQ(terms[4].kind, stConditionTerm::kGreaterEqual);
    EXPECT_EQ(terms[4].name, "score");
    EXPECT_EQ(terms[4].number, 10);
    EXPECT_EQ(terms[4].operand, "");
    EXPECT_EQ(terms[5].kind, stConditionTerm::kEqual);
    EXPECT_EQ(terms[5].operand, "bonus");

    terms = Parse("inventory.key");
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms[0].kind, stConditionTerm::kInventory);
    EXPECT_EQ(terms[0].name, "key");

    // A word after the dot that is not visible or enabled gives a flag named before the dot.
    terms = Parse("door.open");
    EXPECT_EQ(terms[0].kind, stConditionTerm::kFlag);
    EXPECT_EQ(terms[0].name, "door");
}

TEST(ConditionParse, BracketGroups) {
    auto terms = Parse("not (a or (b and c)) and d");
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].name, "$BRACKETS");
    EXPECT_TRUE(terms[0].negate);
    ASSERT_EQ(terms[0].subTerms.size(), 2u);
    EXPECT_EQ(terms[0].subTerms[1].name, "$BRACKETS");
    EXPECT_EQ(terms[0].subTerms[1].subTerms.size(), 2u);

    // Unbalanced brackets leave the bracket characters inside the words.
    terms = Parse("(a or b");
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].name, "(a");
    EXPECT_EQ(terms[1].name, "b");
    terms = Parse(")a(");
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms[0].name, ")a(");
}

class ConditionEval : public ::testing::Test {
protected:
    ScriptFixture f;
    cGameController& gc = f.mController;
};

TEST_F(ConditionEval, LeftToRightWithoutPrecedence) {
    struct Case {
        const char* condition;
        bool a, b, c;
        bool expected;
    };
    const Case cases[] = {
        {"a or b and c", true, false, false, false},  // (a or b) and c
        {"a and b or c", false, false, true, true},   // (a and b) or c
        {"a or (b and c)", true, false, false, true},
        {"not (a or b)", false, false, false, true},
        {"not a and not b", false, false, true, true},
        {"((a))", true, false, false, true},
        {"((a))", false, true, true, false},
        {"(a or b) and (c or a)", false, true, true, true},
        {"a b", true, true, true, false},             // "b" is swallowed as a link; an empty flag follows
        {"a and", true, true, true, false},           // trailing link: an empty-named term
        {"a or", true, false, false, true},
        {"not", false, false, false, true},           // nothing after "not": a negated empty flag
        {"", true, true, true, false},
    };
    for (const Case& c : cases) {
        gc.SetFlag("a", c.a);
        gc.SetFlag("b", c.b);
        gc.SetFlag("c", c.c);
        EXPECT_EQ(Eval(c.condition), c.expected) << c.condition << " a=" << c.a << " b=" << c.b << " c=" << c.c;
    }
}

TEST_F(ConditionEval, EveryTermIsEvaluated) {
    // An unbalanced text reads its words as flag names.
    gc.SetFlag("(a", true);
    EXPECT_TRUE(Eval("(a or b"));
    EXPECT_FALSE(Eval("(a and b"));
}

TEST_F(ConditionEval, Comparisons) {
    struct Case {
        const char* condition;
        bool expected;
    };
    gc.SetIntVar("score", 10);
    gc.SetIntVar("lives", 3);
    gc.SetIntVar("bonus", 3);
    gc.SetIntVar("level", 6);
    gc.SetIntVar("debt", -3);
    const Case cases[] = {
        {"score >= 10", true},  {"score > 10", false},  {"score <= 10", true}, {"score < 11", true},
        {"score = 10", true},   {"missing >= 10", false}, {"missing = 0", true}, {"lives = bonus", true},
        {"lives < bonus", false}, {"5 < level", true},  {"7 < level", false},  {"debt = -3", true},
        {"score >", true},      // no right side: compared with 0
        {"score = unknown", false},  // an unknown variable on the right reads 0
        {"score >= 10 and lives = 3", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.condition), c.expected) << c.condition;
}

TEST_F(ConditionEval, SignalsAndEngineState) {
    EXPECT_FALSE(Eval("$hint_start"));
    gc.SetFlag("$hint_start", true);
    EXPECT_TRUE(Eval("$hint_start"));
    EXPECT_TRUE(Eval("$survey_version and not $mac_os_x"));

    EXPECT_TRUE(Eval("$input.enabled"));
    EXPECT_TRUE(Eval("$input.visible"));
    gc.mAllowInput = false;
    EXPECT_FALSE(Eval("$input.enabled"));

    gc.mPrevLocationName = "hall";
    EXPECT_TRUE(Eval("$prev_location = hall"));
    EXPECT_TRUE(Eval("hall = $prev_location"));
    EXPECT_FALSE(Eval("$prev_location = cellar"));
    // No location has been entered and no state runs yet.
    gc.mCurrentLocationName = "hall";
    EXPECT_FALSE(Eval("$current_location = hall"));
    EXPECT_TRUE(Eval("$current_location = x or not hall = $current_location"));
    EXPECT_FALSE(Eval("$current_state = play"));
}

// Terms of every kind over a small location: objects visible or hidden, enabled or disabled,
// graphics named and unnamed, names that find nothing.
class ConditionObjects : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());  // graphics load their pictures
        stLocationRecord& hall = gc().mLocations["hall"];
        hall.root = ObjectTest::Parse(R"(<root><object name="hall">
            <object name="door">
              <graphics source="scene/graphics/white.png" visible="false" enabled="false"/>
              <graphics name="knob" source="scene/graphics/red.png"/>
            </object>
            <object name="lamp" visible="false" enabled="false">
              <graphics name="glow" source="scene/graphics/red.png" visible="false" enabled="false"/>
            </object>
          </object></root>)");
        gc().mCurrentLocation = &hall;
    }
    cGameController& gc() { return *env.controller; }
    cObject* Obj(const char* name) {
        cObject* root = gc().GetCurrentLocationRoot();
        return name[0] ? root->FindChild(name, true) : nullptr;
    }

    ObjectTest::Env env;
};

TEST_F(ConditionObjects, TermsOfEveryKind) {
    struct Case {
        const char* context;  // "" : none, names are seen from the input receiver
        const char* condition;
        bool expected;
    };
    gc().SetFlag("ready", true);
    gc().SetIntVar("score", 5);
    const Case cases[] = {
        {"", "door.visible", true},
        {"", "lamp.visible", false},
        {"", "not lamp.visible", true},
        {"", "door.enabled", true},
        {"", "lamp.enabled", false},
        {"", "ghost.visible", false},
        {"", "not ghost.enabled", true},
        {"", "hall.visible", true},
        {"door", "$parent.visible", true},
        {"lamp", "$parent.enabled", true},
        {"lamp", ".visible", false},  // an empty name is the context object
        // Graphics: "object#graphics" from the location's root, "#graphics" on the base object.
        {"", "door#knob.visible", true},
        {"lamp", "door#knob.enabled", true},
        {"", "lamp#glow.visible", false},
        {"", "lamp#glow.enabled", false},
        {"door", "#knob.visible", true},
        {"lamp", "#glow.visible", false},
        {"", "#knob.visible", false},         // the location's root has no such graphics
        {"", "door#missing.visible", false},
        {"", "not door#missing.visible", true},
        {"door", "ghost#knob.visible", true},  // no such object: the base object's graphics
        {"", "ghost#knob.visible", false},
        {"", "#.visible", false},
        // The other kinds in the same texts.
        {"", "ready and door.visible and not lamp.visible", true},
        {"", "inv.key or lamp.enabled", false},
        {"door", "score = 5 and #knob.enabled", true},
        {"", "(door.visible or lamp.visible) and score > 7", false},
    };
    for (const Case& c : cases) {
        cScriptBlock block;
        block.ParseCondition(c.condition);
        EXPECT_EQ(block.EvaluateCondition(Obj(c.context)), c.expected) << c.context << ": " << c.condition;
    }
    // Without a current location nothing resolves from the receiver.
    gc().mCurrentLocation = nullptr;
    EXPECT_FALSE(Eval("door.visible"));
    EXPECT_FALSE(Eval("door#knob.visible"));
}

TEST_F(ConditionObjects, CurrentLocationAndStateAreTheOnesShowing) {
    // A main-menu location does not change the saved current location name, but while it is
    // on screen it is the current location.
    stLocationRecord& menu = gc().mLocations["menu"];
    menu.root = ObjectTest::Parse(R"(<root><object name="menu_root"/></root>)");
    menu.game_state = StateId::kMainMenu;
    gc().mCurrentLocationName = "hall";
    EXPECT_TRUE(Eval("$current_location = hall"));
    gc().mCurrentLocation = &menu;
    EXPECT_EQ(gc().GetCurrentLocationName(), "menu");
    EXPECT_TRUE(Eval("$current_location = menu"));
    EXPECT_FALSE(Eval("hall = $current_location"));

    std::vector<std::string> journal;
    cRecordingState play(StateId::kPlay, "play", &journal);
    EXPECT_FALSE(Eval("$current_state = play"));
    env.app.mCurrentState = &play;
    EXPECT_TRUE(Eval("$current_state = play"));
    EXPECT_TRUE(Eval("play = $current_state"));
    EXPECT_FALSE(Eval("$current_state = menu"));
    env.app.mCurrentState = nullptr;
}

TEST_F(ConditionEval, DisplayPseudoFlags) {
    gc.SetFlag("$widescreen", true);  // stored, but never read
    EXPECT_FALSE(Eval("$widescreen"));
    FakeDisplay display;
    gc.SetDisplayInfo(&display);
    display.widescreenWindowModeWide = true;
    EXPECT_TRUE(Eval("$widescreen and not $fullscreen"));
    display.fullscreenOption = true;
    EXPECT_TRUE(Eval("$fullscreen"));
    display.desktopWide = false;
    EXPECT_FALSE(Eval("$widescreen"));
}

TEST(ConditionEvalWithoutController, AnswersFalseAndZero) {
    ASSERT_EQ(GetGameController(), nullptr);
    EXPECT_FALSE(Eval("a"));
    EXPECT_TRUE(Eval("not a"));
    EXPECT_TRUE(Eval("missing = 0"));
    EXPECT_TRUE(Eval("3 > 2"));
    EXPECT_FALSE(Eval("$input.enabled"));
}

} // namespace
