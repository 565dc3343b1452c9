/*
 * Checks how cAction::Load fills an action record from one XML element. The main test walks a
 * table of rows, each giving a type, an attribute key, a member pointer, a default and a scale;
 * each row is loaded once without the attribute to check its default and once with a sample value
 * picked by the member's type. Further tests cover the attributes every action shares, bool and
 * number parsing, the 511-character text limit, unknown types becoming named calls, SetVar
 * expressions, word-valued attributes and localized message durations. They also cover defaults
 * taken from a game controller: those tests install one through cApplication and clear it again
 * before they finish.
 */
#include "script/cAction.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"
#include "scene/cControllerRegistry.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <variant>

namespace {

// Parses one element and loads an action from it.
cAction LoadAction(const std::string& xml) {
    // The document is freed before the action is returned, so every check on the result also shows
    // that Load kept its own copies of the text it read.
    stXmlDoc doc;
    XmlParseDocument(&doc, xml.c_str());
    // EXPECT rather than ASSERT records a parse failure together with the offending XML and lets
    // the run continue.
    EXPECT_TRUE(doc.loaded) << xml;
    cAction action;
    action.Load(doc.document->FirstChildElement());
    XmlFreeDocument(&doc);
    return action;
}

using Field = std::variant<std::string cAction::*, bool cAction::*, int cAction::*, float cAction::*>;

// One attribute of one action type: its key, the field it fills, its default (numbers; a
// text's default is always empty), and the factor the loader applies after reading.
struct AttrRow {
    // The action type name, written into the element's "type" attribute.
    const char* type;
    const char* key;
    // The alternative held by this variant decides how SampleFor builds a sample and how
    // ExpectField compares the loaded member.
    Field field;
    // The default before scaling. For a bool row, a nonzero value means the default is true.
    double fallback = 0.0;
    // The factor applied to both the default and the read value. For SetColor "r", the default 255
    // becomes 255 × 1/255 = 1.0, and a written "2.5" is expected as 2.5/255.
    double scale = 1.0;
};

using A = cAction;
// The attribute table of the action format, transcribed row by row. Defaults that come from
// the game controller are tested separately; so are the word-valued "scroll" and "prop_type",
// SetVar's "expr" and ShowMessage's computed duration.
const AttrRow kAttributes[] = {
    {"ShowObject", "value", &A::value, 1},
    {"ShowObject", "recurent", &A::recurent, 0},
    {"ShowGraphics", "graphics", &A::graphics},
    {"ShowGraphics", "value", &A::value, 1},
    {"ShowGraphics", "fade_time", &A::fade_time, 0},
    {"RunScript", "script", &A::script},
    {"SetGameState", "state", &A::state},
    {"StartTransform", "graphics", &A::graphics},
    {"StartTransform", "id", &A::id},
    {"StartTransform", "loop", &A::loop, 0},
    {"StartTransform", "spline", &A::spline, 0},
    {"StartTransform", "speed", &A::speed, 1.0},
    {"StartTransform", "reverse", &A::reverse, 0},
    {"StartTransform", "append", &A::append, 0},
    {"StopTransform", "graphics", &A::graphics},
    {"ResumeTransform", "graphics", &A::graphics},
    {"SetFlag", "flag", &A::flag},
    {"SetFlag", "value", &A::value, 1},
    {"AddToInventory", "item", &A::item},
    {"AddToInventory", "count", &A::count, 1},
    {"AddToInventory", "auto_take", &A::auto_take, 1},
    {"AddToInventory", "notify_message", &A::notify_message},
    {"AddToInventory", "show_name", &A::show_name, 0},
    {"AddToInventory", "drop_effect", &A::drop_effect, 1},
    {"RemoveFromInventory", "item", &A::item},
    {"RemoveFromInventory", "keep_instance", &A::keep_instance, 1},
    {"GotoLocation", "location", &A::location},
    {"GotoLocation", "auto_zoom", &A::auto_zoom, 0},
    {"EnableObject", "value", &A::value, 1},
    {"EnableObject", "recurent", &A::recurent, 0},
    {"CallFunction", "function", &A::function},
    {"CallFunction", "arguments", &A::arguments},
    {"CallFunction", "state", &A::state},
    {"StartTimer", "period", &A::period, 1.0},
    {"StartTimer", "duration", &A::duration, FLT_MAX},
    {"StartTimer", "random", &A::random, 0},
    {"PlayAnim", "graphics", &A::graphics},
    {"PlayAnim", "reverse", &A::reverse, 0},
    {"StopAnim", "graphics", &A::graphics},
    {"ShowText", "graphics", &A::graphics},
    {"ShowText", "text", &A::text},
    {"StartCutscene", "filename", &A::filename},
    {"SetOpacity", "graphics", &A::graphics},
    {"SetOpacity", "value", &A::a, 1.0},
    {"SetColor", "graphics", &A::graphics},
    {"SetColor", "r", &A::r, 255, 1.0 / 255},
    {"SetColor", "g", &A::g, 255, 1.0 / 255},
    {"SetColor", "b", &A::b, 255, 1.0 / 255},
    {"SetColor", "a", &A::a, 255, 1.0 / 255},
    {"PlaySound", "sound_id", &A::sound_id},
    {"PlaySound", "play", &A::play, 1},
    {"PlaySound", "multiple", &A::multiple, 1},
    {"PlaySound", "delay", &A::delay, 0},
    {"PlaySound", "restart", &A::restart, 0},
    {"ShowMessage", "text", &A::text},
    {"ShowMessage", "msg_object", &A::msg_object},
    {"ShowMessage", "search_in_location", &A::search_in_location, 0},
    {"ShowTutorialMessage", "text", &A::text},
    {"ShowTutorialMessage", "action_text", &A::action_text},
    {"ShowTutorialMessage", "target", &A::target},
    {"ShowTutorialMessage", "highlighted", &A::highlighted, 1},
    {"ShowTutorialMessage", "click_anywhere", &A::click_anywhere, 0},
    {"ShowTutorialMessage", "x", &A::x, -1},
    {"ShowTutorialMessage", "y", &A::y, -1},
    {"ShowTutorialMessage", "arrow_x", &A::arrow_x, 0},
    {"ShowTutorialMessage", "arrow_y", &A::arrow_y, 0},
    {"ShowTutorialMessage", "arrow_angle", &A::arrow_angle, 0},
    {"SendEvent", "event", &A::event},
    {"SendEvent", "recurent", &A::recurent, 0},
    {"UnlockDiaryPage", "diary", &A::diary},
    {"UnlockDiaryPage", "page", &A::page},
    {"UnlockDiaryPage", "drop_sender", &A::drop_sender, 1},
    {"NextDiaryPage", "diary", &A::diary},
    {"PrevDiaryPage", "diary", &A::diary},
    {"PlayMusic", "music_id", &A::music_id},
    {"PlayMusic", "track", &A::track, 0},
    {"PlayAmbient", "ambient_id", &A::ambient_id},
    {"PlayAmbient", "track", &A::track, 0},
    {"EnableGraphics", "graphics", &A::graphics},
    {"EnableGraphics", "value", &A::value, 1},
    {"SetCursor", "cursor", &A::cursor},
    {"PlayMusicList", "playlist", &A::playlist},
    {"PlayMusicList", "immediate", &A::immediate, 0},
    {"PlayMusicList", "loop", &A::loop, 0},
    {"OpenURL", "url", &A::url},
    {"AllowInput", "allow", &A::allow, 1},
    {"AllowInput", "auto_resume", &A::auto_resume, 0},
    {"AllowInput", "disable_time", &A::disable_time, 20.0},
    {"ShowItemOnCursor", "show", &A::show, 1},
    {"PauseGame", "pause", &A::pause, 1},
    {"SendMessage", "recurent", &A::recurent, 1},
    {"SendMessage", "message", &A::message},
    {"SetTransform", "graphics", &A::graphics},
    {"SetTransform", "x", &A::x, 0},
    {"SetTransform", "y", &A::y, 0},
    {"SetTransform", "time", &A::time, 0},
    {"SetTransform", "append", &A::append, 0},
    {"SetTransform", "spline", &A::spline, 0},
    {"SetTransform", "reverse", &A::reverse, 0},
    {"SetUVDirection", "graphics", &A::graphics},
    {"SetUVDirection", "u", &A::u, 0},
    {"SetUVDirection", "v", &A::v, 0},
    {"SetHintPriority", "hint_priority", &A::hint_priority, 100},
    {"RestartGraphics", "graphics", &A::graphics},
    {"IncAwardValue", "award", &A::award},
    {"IncAwardValue", "value", &A::value_int, 1},
    {"IncAwardValue", "show_message", &A::show_message, 1},
    {"AddTutorialTarget", "target", &A::target},
    {"AddTutorialTarget", "arrow_x", &A::arrow_x, 0},
    {"AddTutorialTarget", "arrow_y", &A::arrow_y, 0},
    {"AddTutorialTarget", "arrow_angle", &A::arrow_angle, 0},
    {"AddGoal", "goal", &A::goal},
    {"AddGoal", "reset", &A::reset, 0},
    {"RemoveGoal", "goal", &A::goal},
    {"RemoveGoal", "notify", &A::notify, 0},
    {"IncCollectionValue", "collection", &A::collection},
    {"IncCollectionValue", "value", &A::value_int, 1},
    {"IncCollectionValue", "drop_sender", &A::drop_sender, 1},
    {"IncCollectionValue", "notify", &A::notify, 1},
    {"PauseSoundGroup", "group", &A::group},
    {"PauseSoundGroup", "pause", &A::pause, 1},
    {"PauseSoundGroup", "immediate", &A::immediate, 0},
    {"SetObjectOnCursor", "snap_time", &A::snap_time, 0},
    {"SetObjectOnCursor", "position", &A::position},
    {"SetObjectOnCursor", "bounding", &A::bounding},
    {"SetObjectOnCursor", "reset_on_click", &A::reset_on_click, 0},
    {"SetObjectOnCursor", "reset_on_right_click", &A::reset_on_right_click, 1},
    {"UnlockVideo", "video", &A::video},
    {"ResetGameState", "state", &A::object},
    {"CreateMinigame", "template", &A::template_name},
    {"CreateMinigame", "name", &A::object},
    {"PlayVOFromCutscene", "filename", &A::filename},
    {"PauseSounds", "pause", &A::pause, 1},
    {"SetShadowParams", "graphics", &A::graphics},
    {"SetShadowParams", "x", &A::x, 0},
    {"SetShadowParams", "y", &A::y, 0},
    {"SetShadowParams", "r", &A::r, 0, 1.0 / 255},
    {"SetShadowParams", "g", &A::g, 0, 1.0 / 255},
    {"SetShadowParams", "b", &A::b, 0, 1.0 / 255},
    {"SetShadowParams", "a", &A::a, 1, 1.0 / 255},
    {"PausePlaylist", "pause", &A::pause, 1},
    {"SetMusicVolume", "volume", &A::volume, 1.0},
    {"SetMusicVolume", "fade_time", &A::fade_time, 0},
    {"SetMusicVolume", "track", &A::track, -1},
    {"SetPickable", "value", &A::value, 1},
    {"IncMoneyValue", "value", &A::value_int, 1},
    {"PauseAmbients", "pause", &A::pause, 1},
    {"ShowCursor", "value", &A::value, 1},
    {"LockLocationOnMap", "lock", &A::lock, 1},
    {"LockLocationOnMap", "location", &A::location},
    {"EnableSoundEngine", "value", &A::value, 1},
    {"StartAnimation", "name", &A::name},
    {"StartAnimation", "loop", &A::loop, 0},
    {"StartAnimation", "restart", &A::restart, 1},
    {"StartAnimation", "speed", &A::speed, 1.0},
    {"UnlockDiaryNarrative", "diary", &A::diary},
    {"UnlockDiaryNarrative", "narrative", &A::narrative},
    {"UnlockDiaryNarrative", "drop_sender", &A::drop_sender, 1},
    {"SetSliderPosition", "position", &A::position_float, 0},
    {"PauseVOFromCutscene", "pause", &A::pause, 1},
    {"ShowMessagePager", "text", &A::text},
    {"ShowMessagePager", "sender", &A::sender},
    {"SetAirVector", "graphics", &A::graphics},
    {"SetAirVector", "x", &A::x, 0},
    {"SetAirVector", "y", &A::y, 0},
    {"SetAirVector", "z", &A::z, 0},
    {"SetRoutePosition", "value", &A::value_float, 0},
    {"SetRoutePosition", "append", &A::append, 0},
    {"ReloadLocation", "location", &A::location},
    {"SyncCursorObjectWithTarget", "scale", &A::scale, 1.0},
    {"TurnDiaryPage", "diary", &A::diary},
    {"TurnDiaryPage", "needed_page", &A::needed_page, 1},
    {"SetSavingEnabledObject", "saving_enabled", &A::saving_enabled, 1},
    {"AddToHOPanel", "panel", &A::panel},
    {"AddToHOPanel", "slot", &A::slot},
    {"AddToHOPanel", "target_graphic", &A::target_graphic},
    {"AddToHOPanel", "target_object", &A::target_object},
    {"AddToHOPanel", "drop_src", &A::drop_src},
    {"SetObjectTooltip", "object", &A::tooltip},
};

// The sample value written for a row, and what the field must then hold.
struct Sample {
    // The attribute text put into the XML.
    std::string xml;
    // The expected content of a string member. It stays empty for the other member types.
    std::string text;
    // The expected value of a numeric or bool member, with the row's scale already applied.
    double number = 0.0;
};

// Builds a value that differs from every default, so a passing "read" check proves the attribute
// was actually parsed.
Sample SampleFor(const AttrRow& row) {
    Sample s;
    if (std::holds_alternative<std::string cAction::*>(row.field)) {
        // Each text sample is unique per key, such as "v_graphics", so a value stored in the wrong
        // member shows up.
        s.text = std::string("v_") + row.key;
        s.xml = s.text;
    } else if (std::holds_alternative<bool cAction::*>(row.field)) {
        // The opposite of the default, so that reading shows.
        s.number = row.fallback != 0.0 ? 0.0 : 1.0;
        // For a row whose default is true, the sample writes "false" and expects 0, and the other
        // way round.
        s.xml = row.fallback != 0.0 ? "false" : "true";
    } else if (std::holds_alternative<int cAction::*>(row.field)) {
        // 7 differs from every int default in the table (1, 0, -1, 100), so reading it is always
        // observable.
        s.number = 7;
        s.xml = "7";
    } else {
        // Floats are written unscaled. For SetShadowParams "a", the expected value is 2.5/255,
        // about 0.0098.
        s.number = 2.5 * row.scale;
        s.xml = "2.5";
    }
    return s;
}

// Uses the member pointer's type to pick the comparison: string equality with text, a bool
// compared to number != 0, an int to number truncated toward zero, and a float through
// EXPECT_FLOAT_EQ, which allows a few units of rounding.
void ExpectField(const cAction& action, const AttrRow& row, const std::string& text, double number,
                 const std::string& what) {
    // The label names type, key and phase, such as "SetColor r (default)", so a failure points at
    // its row.
    const std::string where = std::string(row.type) + " " + row.key + " (" + what + ")";
    std::visit(
        [&](auto member) {
            using T = std::decay_t<decltype(action.*member)>;
            if constexpr (std::is_same_v<T, std::string>) EXPECT_EQ(action.*member, text) << where;
            else if constexpr (std::is_same_v<T, bool>) EXPECT_EQ(action.*member, number != 0.0) << where;
            else if constexpr (std::is_same_v<T, int>) EXPECT_EQ(action.*member, int(number)) << where;
            else EXPECT_FLOAT_EQ(action.*member, float(number)) << where;
        },
        row.field);
}

TEST(cActionLoad, EveryTypeReadsItsAttributesWithTheirDefaults) {
    // The table's defaults hold only without a controller; the controller-supplied defaults are
    // checked in FadeDefaultsComeFromTheController.
    ASSERT_EQ(GetGameController(), nullptr);  // controller defaults are tested below
    for (const AttrRow& row : kAttributes) {
        const std::string type = row.type;
        // An element with only the type, so every other attribute falls back to its default.
        const cAction missing = LoadAction("<action type=\"" + type + "\"/>");
        // Also confirms that each type name in the table is a known action, since the loaded type
        // must match the name lookup.
        EXPECT_EQ(missing.type, ActionTypeFromName(type)) << type;
        // A text default is always empty. A number default is scaled like a read value, so
        // StartTimer "duration" expects FLT_MAX and SetColor "r" expects 1.0.
        ExpectField(missing, row, "", row.fallback * row.scale, "default");

        const Sample sample = SampleFor(row);
        const cAction present =
            LoadAction("<action type=\"" + type + "\" " + row.key + "=\"" + sample.xml + "\"/>");
        ExpectField(present, row, sample.text, sample.number, "read");
    }
}

TEST(cActionLoad, CommonAttributes) {
    const cAction plain = LoadAction(R"(<action type="ShowObject" object="door"/>)");
    EXPECT_EQ(plain.type, ActionType::ShowObject);
    EXPECT_EQ(plain.object, "door");
    // "deffered" is true unless the element turns it off.
    EXPECT_TRUE(plain.deffered);

    // Only the exact word "false" turns it off; "no" and "True" leave the default in place.
    EXPECT_FALSE(LoadAction(R"(<action type="MoveObjectOnTop" deffered="false"/>)").deffered);
    EXPECT_TRUE(LoadAction(R"(<action type="MoveObjectOnTop" deffered="no"/>)").deffered);
    EXPECT_TRUE(LoadAction(R"(<action type="MoveObjectOnTop" deffered="True"/>)").deffered);

    // Without a type nothing else is read.
    const cAction typeless = LoadAction(R"(<action object="door" deffered="false"/>)");
    EXPECT_EQ(typeless.type, ActionType::kNone);
    EXPECT_EQ(typeless.object, "");
    EXPECT_TRUE(typeless.deffered);
}

TEST(cActionLoad, BoolWordsAndNonNumbers) {
    struct Case {
        const char* xml;
        bool value;
    };
    // "value" of ShowObject defaults to true: only the exact words change it.
    const Case cases[] = {{"1", true}, {"0", false}, {"true", true}, {"false", false},
                          {"FALSE", true}, {"no", true}, {"", true}};
    for (const Case& c : cases) {
        const cAction a = LoadAction(std::string(R"(<action type="ShowObject" value=")") + c.xml + "\"/>");
        EXPECT_EQ(a.value, c.value) << c.xml;
    }
    // A number attribute that is not a number reads as 0, not as its default.
    EXPECT_EQ(LoadAction(R"(<action type="AddToInventory" count="abc"/>)").count, 0);
    EXPECT_EQ(LoadAction(R"(<action type="AddToInventory" count="12abc"/>)").count, 12);
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="StartTimer" period="x"/>)").period, 0.0f);
}

TEST(cActionLoad, OutOfRangeNumbersSaturate) {
    // Twenty-digit counts clamp to the int limits instead of wrapping.
    EXPECT_EQ(LoadAction(R"(<action type="AddToInventory" count="99999999999999999999"/>)").count, INT_MAX);
    EXPECT_EQ(LoadAction(R"(<action type="AddToInventory" count="-99999999999999999999"/>)").count, INT_MIN);
    // The number inside a SetVar expression saturates in the same way.
    const cAction setVar = LoadAction(R"(<action type="SetVar" expr="score = 123456789012345"/>)");
    EXPECT_EQ(setVar.number, INT_MAX);
}

TEST(cActionLoad, TextAttributesOfMoreThan511CharactersReadAsMissing) {
    LogCapture log;
    // 511 characters is the longest text that is kept; one more and the attribute counts as
    // missing.
    const std::string longest(511, 'x');
    const std::string tooLong(512, 'x');
    EXPECT_EQ(LoadAction("<action type=\"ShowObject\" object=\"" + longest + "\"/>").object, longest);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(LoadAction("<action type=\"ShowObject\" object=\"" + tooLong + "\"/>").object, "");
    // The log names the attribute and the length it refused.
    EXPECT_TRUE(log.Contains("\"object\"", "512 characters"));
    // The limit also applies to a type-specific attribute, not only to the shared "object".
    EXPECT_EQ(LoadAction("<action type=\"SetFlag\" flag=\"" + tooLong + "\"/>").flag, "");
}

TEST(cActionLoad, UnknownTypeBecomesANamedCall) {
    // The unknown type name becomes the function, and the element's own function="x" is ignored;
    // arguments, state and object are still read.
    const cAction call =
        LoadAction(R"(<action type="OpenShopDialog" object="btn" arguments="a,b" state="shop" function="x"/>)");
    EXPECT_EQ(call.type, ActionType::CallFunction);
    EXPECT_EQ(call.function, "OpenShopDialog");
    EXPECT_EQ(call.arguments, "a,b");
    EXPECT_EQ(call.state, "shop");
    EXPECT_EQ(call.object, "btn");

    // Names are case-sensitive: a lower-case action name is a handler name.
    const cAction lower = LoadAction(R"(<action type="showobject"/>)");
    EXPECT_EQ(lower.type, ActionType::CallFunction);
    EXPECT_EQ(lower.function, "showobject");
}

TEST(cActionLoad, OverlongUnknownTypeStopsItsListInsteadOfCallingATruncatedName) {
    LogCapture log;
    // A 511-character unknown name is still short enough to be kept whole as the function.
    const std::string name(511, 'h');
    EXPECT_EQ(LoadAction("<action type=\"" + name + "\"/>").function, name);

    const std::string tooLong(600, 'h');
    // A 600-character name is refused outright: the type stays kNone, nothing else is read and
    // "deffered" keeps its default, so no call is made under a truncated name.
    const cAction a = LoadAction("<action type=\"" + tooLong + "\" object=\"o\" arguments=\"x\" deffered=\"false\"/>");
    EXPECT_EQ(a.type, ActionType::kNone);
    EXPECT_EQ(a.function, "");
    EXPECT_EQ(a.arguments, "");
    EXPECT_EQ(a.object, "");
    EXPECT_TRUE(a.deffered);
    EXPECT_TRUE(log.Contains("action type", "600 characters"));
}

// Codes: "=" 0, "+=" 1, "-=" 2, "*=" 3, "/=" 4, "%=" 5, "random" 6; an unknown operator falls back
// to 0. An expression has exactly three words. A third word that reads as a number goes into
// number; otherwise it goes into operand and number stays 0, as for "bonus".
TEST(cActionLoad, SetVarExpressions) {
    struct Case {
        const char* expr;
        const char* name;
        int op;
        int number;
        const char* operand;
    };
    const Case cases[] = {
        {"score += bonus", "score", 1, 0, "bonus"},
        {"score = -3", "score", 0, -3, ""},
        {"  lives   -=  2 ", "lives", 2, 2, ""},
        {"a *= 4", "a", 3, 4, ""},
        {"a /= 4", "a", 4, 4, ""},
        {"a %= 4", "a", 5, 4, ""},
        {"a random 6", "a", 6, 6, ""},
        {"a ++ 1", "a", 0, 1, ""},        // unknown operator: "="
        {"a = +-", "a", 0, 0, ""},        // only signs: a number, atoi gives 0
        {"a b c d", "", 0, 0, ""},        // four words: nothing set
        {"a =", "", 0, 0, ""},
        {"", "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        const cAction a = LoadAction(std::string(R"(<action type="SetVar" object="ignored" expr=")") + c.expr + "\"/>");
        EXPECT_EQ(a.type, ActionType::SetVar);
        // An empty expected name means the expression was rejected and "ignored" from the object
        // attribute must remain.
        const std::string expectedName = c.name[0] ? c.name : "ignored";
        EXPECT_EQ(a.object, expectedName) << c.expr;
        EXPECT_EQ(a.op, c.op) << c.expr;
        EXPECT_EQ(a.number, c.number) << c.expr;
        EXPECT_EQ(a.operand, c.operand) << c.expr;
    }
}

TEST(cActionLoad, SetVarRefusesAnOverlongVariableName) {
    LogCapture log;
    const std::string name(512, 'v');
    // The 512-character name is refused while the operator and number are still parsed; with an
    // empty object, the action names no variable.
    const cAction a = LoadAction("<action type=\"SetVar\" expr=\"" + name + " += 5\"/>");
    EXPECT_EQ(a.object, "");  // the action skips: never a truncated name
    EXPECT_EQ(a.op, 1);
    EXPECT_EQ(a.number, 5);
    EXPECT_TRUE(log.Contains("SetVar", "512 characters"));
    // 511 characters is still accepted for a variable name.
    EXPECT_EQ(LoadAction("<action type=\"SetVar\" expr=\"" + std::string(511, 'v') + " = 1\"/>").object,
              std::string(511, 'v'));
}

TEST(cActionLoad, WordValuedAttributes) {
    struct Case {
        const char* xml;
        int scroll;
    };
    // Only the exact lower-case words map, to 1 through 4; a missing, capitalized or unknown word
    // gives 0.
    const Case scrolls[] = {{"", 0}, {R"(scroll="left")", 1}, {R"(scroll="right")", 2}, {R"(scroll="up")", 3},
                            {R"(scroll="down")", 4}, {R"(scroll="Left")", 0}, {R"(scroll="sideways")", 0}};
    for (const Case& c : scrolls)
        EXPECT_EQ(LoadAction(std::string(R"(<action type="GotoLocation" )") + c.xml + "/>").scroll, c.scroll) << c.xml;

    // This table reuses Case, with its scroll field holding the expected prop_type. The default is
    // 5, and pivot through opacity map to 0 through 4, case-sensitively.
    const Case props[] = {{"", 5},
                          {R"(prop_type="pivot")", 0},
                          {R"(prop_type="position")", 1},
                          {R"(prop_type="scale")", 2},
                          {R"(prop_type="rotation")", 3},
                          {R"(prop_type="opacity")", 4},
                          {R"(prop_type="Opacity")", 5}};
    for (const Case& c : props)
        EXPECT_EQ(LoadAction(std::string(R"(<action type="SetTransform" )") + c.xml + "/>").prop_type, c.scroll)
            << c.xml;
}

TEST(cActionLoad, StateAndNameTakeThePlaceOfTheObject) {
    // For ResetGameState, "state" replaces the object. Without "state", the object is empty even
    // when an object attribute is given.
    EXPECT_EQ(LoadAction(R"(<action type="ResetGameState" object="x" state="hog"/>)").object, "hog");
    EXPECT_EQ(LoadAction(R"(<action type="ResetGameState" object="x"/>)").object, "");
    // For CreateMinigame, "name" becomes the object and "template" goes to template_name.
    const cAction mg = LoadAction(R"(<action type="CreateMinigame" object="x" template="t" name="n"/>)");
    EXPECT_EQ(mg.object, "n");
    EXPECT_EQ(mg.template_name, "t");
    // For SetObjectTooltip, the object attribute fills both object and tooltip.
    const cAction tip = LoadAction(R"(<action type="SetObjectTooltip" object="lamp"/>)");
    EXPECT_EQ(tip.object, "lamp");
    EXPECT_EQ(tip.tooltip, "lamp");
}

TEST(cActionLoad, ShowMessageDurationFollowsTheLocalizedText) {
    GX50::TStringTable* table = GX50::TPlatform::GetStringTable();
    ASSERT_TRUE(table->Load("strings/strings.xml", "english"));
    // "hello" is "Hello" in English: five characters of a quarter second each.
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="ShowMessage" text="hello" duration="0"/>)").duration, 1.25f);
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="ShowMessage" text="hello"/>)").duration, 1.25f);
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="ShowMessage" text="hello" duration="-1"/>)").duration, 1.25f);
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="ShowMessage" text="hello" duration="3"/>)").duration, 3.0f);
}

TEST(cActionLoad, FadeDefaultsComeFromTheController) {
    // Without a controller: the controller's construction defaults.
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="ShowObject"/>)").fade_time, 0.0f);
    cAction go = LoadAction(R"(<action type="GotoLocation"/>)");
    EXPECT_FLOAT_EQ(go.fade_time, 0.3f);
    EXPECT_FLOAT_EQ(go.appear_time, 0.3f);

    cApplication app;
    cGameController controller;
    app.mGameController = &controller;
    // Once installed, the controller's fade time becomes ShowObject's default, and an explicit
    // fade_time of 0.1 still overrides it.
    controller.mDefaultFadeTime = 0.75f;
    controller.mDefaultLocationTimes = GX50::TVec2(1.5f, 2.5f);
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="ShowObject"/>)").fade_time, 0.75f);
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="ShowObject" fade_time="0.1"/>)").fade_time, 0.1f);
    go = LoadAction(R"(<action type="GotoLocation" location="hall"/>)");
    // The first component of mDefaultLocationTimes gives fade_time and the second gives
    // appear_time.
    EXPECT_FLOAT_EQ(go.fade_time, 1.5f);
    EXPECT_FLOAT_EQ(go.appear_time, 2.5f);
    EXPECT_EQ(go.location, "hall");
    // ShowGraphics has its own fixed default.
    EXPECT_FLOAT_EQ(LoadAction(R"(<action type="ShowGraphics"/>)").fade_time, 0.0f);
    // Clearing the pointer leaves the application without a controller, as the table test asserts.
    app.mGameController = nullptr;
}

TEST(cActionLoad, StartTransformResolvesAndPreloadsItsControllerFile) {
    cApplication app;
    cGameController controller;
    app.mGameController = &controller;

    const size_t before = cControllerRegistry::Count();
    const cAction plain = LoadAction(R"(<action type="StartTransform" source="scene/controllers.xml" id="walk"/>)");
    EXPECT_EQ(plain.source, "scene/controllers.xml");
    // Loading the action makes the registry load the controller file at once, not when the
    // transform first runs.
    EXPECT_TRUE(cControllerRegistry::Get("scene/controllers.xml")->loaded);
    // The count must grow by one only if the registry was empty; otherwise the file may already be
    // registered.
    EXPECT_GE(cControllerRegistry::Count(), before + (before == 0 ? 1 : 0));

    // While a location loads, a bare name gets the location's folder.
    controller.mLoadFolder = "scene/";
    // With mLoadFolder set, the bare name gets the folder prefix and comes out lower-cased:
    // "Controllers.XML" becomes "scene/controllers.xml".
    const cAction bare = LoadAction(R"(<action type="StartTransform" source="Controllers.XML"/>)");
    EXPECT_EQ(bare.source, "scene/controllers.xml");

    // No source: nothing to preload, nothing logged.
    LogCapture log;
    // An empty source must neither touch the registry nor write to the log.
    EXPECT_EQ(LoadAction(R"(<action type="StartTransform"/>)").source, "");
    EXPECT_TRUE(log.Lines().empty());
    // Clears the controller again so the no-controller state holds for other tests.
    app.mGameController = nullptr;
}

TEST(cActionLoad, RecordsCopyIndependently) {
    cAction a = LoadAction(R"(<action type="SetFlag" flag="door_open" value="false"/>)");
    // The copy is made before the original changes, so b must keep both the flag text and the
    // false value.
    cAction b = a;
    a.flag = "changed";
    EXPECT_EQ(b.flag, "door_open");
    EXPECT_FALSE(b.value);
}

} // namespace
