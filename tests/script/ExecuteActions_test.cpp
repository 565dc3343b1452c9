// The action interpreter on a small tree: the loop, stops, deferral and each object, graphics
// and transformation action.
#include "framework/DisplayFixture.h"
#include "scene/ObjectTestSupport.h"
#include "scene/RuntimeTestSupport.h"

#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObjectAnimation.h"
#include "script/EventNames.h"
#include "script/ExecuteActions.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

using RuntimeTest::Actions;

namespace {

// Fixture around a tree loaded from script/actions_tree.xml, whose root is named "root". Every Run
// executes a list with root as the acting object and returns whether the list ran to its end.
class ExecuteActionsTest : public ::testing::Test {
public:
    void SetUp() override {
        // Graphics load their pictures.
        ASSERT_TRUE(DisplayTest::Up());
        // The stub input stands in for the input manager, so mouse-based actions read the position
        // set with MoveMouse.
        env.app.mInputManager = &input;
        root = ObjectTest::LoadFile("script/actions_tree.xml");
        ASSERT_EQ(root->name, "root");
        root->Activate();
    }
    void TearDown() override {
        // The modal and deferred queues hold object pointers, so they are emptied before root and
        // its tree are destroyed.
        env.controller->mModalObjects.clear();
        env.controller->mDeferredCalls.clear();
        root.reset();
        env.app.mInputManager = nullptr;
    }
    // Obj searches the whole tree and G looks a graphics up by name on that object. Neither checks
    // for null.
    cObject* Obj(const char* name) { return root->FindChild(name, true); }
    cGraphics* G(const char* object, const char* graphics) { return Obj(object)->FindGraphics(graphics); }
    bool Run(const Actions& a, int eventType = EventType::OnMouseClick) {
        return ExecuteActions(root.get(), a.list, eventType);
    }

    ObjectTest::Env env;
    RuntimeTest::StubInput input;
    std::unique_ptr<cObject> root;
};

TEST_F(ExecuteActionsTest, EachObjectGraphicsAndTransformationAction) {
    struct Case {
        const char* name;
        const char* actions;
        std::function<void(ExecuteActionsTest&)> check;
    };
    // Each case gets a freshly loaded tree, must let its list run to the end, and must log
    // nothing.
    const Case cases[] = {
        {"ShowObject", R"(<a><action type="ShowObject" object="a" fade_time="0"/></a>)",
         [](ExecuteActionsTest& t) {
             // fade_time 0 shows the object at full opacity at once and activates it.
             EXPECT_TRUE(t.Obj("a")->visible);
             EXPECT_FLOAT_EQ(t.Obj("a")->GetOpacity(), 1.0f);
             EXPECT_TRUE(t.Obj("a")->IsActivated());
         }},
        {"ShowObject hides with a fade", R"(<a><action type="ShowObject" object="b" value="false" fade_time="2"/></a>)",
         [](ExecuteActionsTest& t) {
             // Hiding with a fade clears visible at once and records the fade length in
             // fade_max_time.
             EXPECT_FALSE(t.Obj("b")->visible);
             EXPECT_FLOAT_EQ(t.Obj("b")->fade_max_time, 2.0f);
         }},
        {"ShowGraphics", R"(<a><action type="ShowGraphics" object="b" graphics="g" value="false"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_FALSE(t.G("b", "g")->IsVisible()); }},
        {"StartTransform on the object",
         R"(<a><action type="StartTransform" object="b" source="scene/controllers.xml" id="walk" loop="true" speed="2"/></a>)",
         [](ExecuteActionsTest& t) {
             // The controller is loaded by id from scene/controllers.xml and carries the record's
             // loop and speed.
             cController* c = t.Obj("b")->GetController();
             ASSERT_NE(c, nullptr);
             EXPECT_TRUE(c->GetLoop());
             EXPECT_FLOAT_EQ(c->GetSpeed(), 2.0f);
         }},
        {"StartTransform on a graphics, blend mode taken",
         R"(<a><action type="StartTransform" object="b" graphics="g" source="scene/controllers.xml" id="glow"/></a>)",
         [](ExecuteActionsTest& t) {
             // With a graphics named, the controller goes on that graphics, which takes the
             // controller's blend mode, and the object gets none.
             ASSERT_NE(t.G("b", "g")->GetController(), nullptr);
             EXPECT_EQ(t.G("b", "g")->GetBlendMode(), t.G("b", "g")->GetController()->GetBlendMode());
             EXPECT_EQ(t.Obj("b")->GetController(), nullptr);
         }},
        {"StartTransform on a missing graphics attaches nothing",
         R"(<a><action type="StartTransform" object="b" graphics="nope" source="scene/controllers.xml" id="walk"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.Obj("b")->GetController(), nullptr); }},
        {"StopTransform then ResumeTransform",
         R"(<a><action type="StartTransform" object="b" source="scene/controllers.xml" id="walk"/>
               <action type="StopTransform" object="b"/></a>)",
         [](ExecuteActionsTest& t) {
             // StopTransform pauses the controller rather than removing it, so ResumeTransform
             // continues the same one.
             ASSERT_NE(t.Obj("b")->GetController(), nullptr);
             EXPECT_TRUE(t.Obj("b")->GetController()->GetPaused());
             t.Run(Actions(R"(<a><action type="ResumeTransform" object="b"/></a>)"));
             EXPECT_FALSE(t.Obj("b")->GetController()->GetPaused());
         }},
        {"EnableObject", R"(<a><action type="EnableObject" object="c" value="false"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_FALSE(t.Obj("c")->enabled); }},
        {"StartTimer", R"(<a><action type="StartTimer" object="c" period="1" duration="3"/></a>)",
         [](ExecuteActionsTest& t) {
             // Without random, duration and period are taken as given, and the period clock
             // restarts at 0.
             EXPECT_FLOAT_EQ(t.Obj("c")->timer_duration, 3.0f);
             EXPECT_FLOAT_EQ(t.Obj("c")->timer_period, 1.0f);
             EXPECT_FLOAT_EQ(t.Obj("c")->timer_period_time, 0.0f);
         }},
        {"StartTimer with a random share adds the same share to both",
         R"(<a><action type="StartTimer" object="c" period="1" duration="3" random="2"/></a>)",
         [](ExecuteActionsTest& t) {
             // A random share of 0.7, for example, gives duration 3.7 and period 1.7. The share
             // stays below the random value 2.
             const float share = t.Obj("c")->timer_duration - 3.0f;
             EXPECT_GE(share, 0.0f);
             EXPECT_LT(share, 2.0f);
             EXPECT_FLOAT_EQ(t.Obj("c")->timer_period, 1.0f + share);
         }},
        {"StopTimer", R"(<a><action type="StartTimer" object="c" period="1" duration="3"/>
                           <action type="StopTimer" object="c"/></a>)",
         [](ExecuteActionsTest& t) {
             // StopTimer zeroes both duration and period.
             EXPECT_EQ(t.Obj("c")->timer_duration, 0.0f);
             EXPECT_EQ(t.Obj("c")->timer_period, 0.0f);
         }},
        {"StartAnimation then StopAnimation",
         R"(<a><action type="StartAnimation" object="b" name="scene/animsets/bird.xml" loop="true" speed="2"/>
               <action type="StopAnimation" object="b"/></a>)",
         [](ExecuteActionsTest& t) {
             // StopAnimation pauses the set but keeps its name, loop flag and speed.
             cObjectAnimation* set = t.Obj("b")->GetAnimationSet();
             ASSERT_NE(set, nullptr);
             EXPECT_EQ(set->GetName(), "scene/animsets/bird.xml");
             EXPECT_TRUE(set->GetLoop());
             EXPECT_FLOAT_EQ(set->speed, 2.0f);
             EXPECT_TRUE(set->paused);
         }},
        {"PlayAnim and StopAnim", R"(<a><action type="PlayAnim" object="b" graphics="walk"/></a>)",
         [](ExecuteActionsTest& t) {
             // The named graphics starts playing, and StopAnim on the same name stops it.
             EXPECT_TRUE(t.G("b", "walk")->IsPlaying());
             t.Run(Actions(R"(<a><action type="StopAnim" object="b" graphics="walk"/></a>)"));
             EXPECT_FALSE(t.G("b", "walk")->IsPlaying());
         }},
        {"SetOpacity of the object", R"(<a><action type="SetOpacity" object="b" value="0.25"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_FLOAT_EQ(t.Obj("b")->GetOpacity(), 0.25f); }},
        {"SetOpacity of a graphics, clamped", R"(<a><action type="SetOpacity" object="b" graphics="g" value="3"/>
                                                  <action type="SetOpacity" object="b" graphics="#2" value="0.5"/></a>)",
         [](ExecuteActionsTest& t) {
             // 3 is clamped to 1. "#2" picks the graphics at index 2 of b's list. Neither record
             // touches the object's own opacity.
             EXPECT_FLOAT_EQ(t.G("b", "g")->GetOpacity(), 1.0f);
             EXPECT_FLOAT_EQ(t.Obj("b")->GetGraphics()[2]->GetOpacity(), 0.5f);
             EXPECT_FLOAT_EQ(t.Obj("b")->GetOpacity(), 1.0f);
         }},
        {"SetOpacity of a missing graphics skips", R"(<a><action type="SetOpacity" object="b" graphics="nope" value="0"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_FLOAT_EQ(t.Obj("b")->GetOpacity(), 1.0f); }},
        {"SetColor on a named graphics", R"(<a><action type="SetColor" object="b" graphics="g" r="255" g="0" b="51" a="102"/></a>)",
         [](ExecuteActionsTest& t) {
             // Channels are 0-255 integers divided by 255: 255 gives 1, 51 gives 0.2 and 102 gives
             // 0.4.
             const GX50::TColor& c = t.G("b", "g")->GetDrawParams().mColor;
             EXPECT_FLOAT_EQ(c.r, 1.0f);
             EXPECT_FLOAT_EQ(c.g, 0.0f);
             EXPECT_FLOAT_EQ(c.b, 0.2f);
             EXPECT_FLOAT_EQ(c.a, 0.4f);
         }},
        {"SendEvent runs the target's event", R"(<a><action type="SendEvent" object="d" event="OnMouseClick"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_TRUE(t.Obj("a")->visible); }},
        {"SendEvent of no event name does nothing", R"(<a><action type="SendEvent" object="d" event="OnNothing"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_FALSE(t.Obj("a")->visible); }},
        {"EnableGraphics", R"(<a><action type="EnableGraphics" object="b" graphics="g" value="false"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_FALSE(t.G("b", "g")->IsEnabled()); }},
        {"SetCursor", R"(<a><action type="SetCursor" object="c" cursor="hand"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.Obj("c")->cursor, "hand"); }},
        {"SetTransform position at once", R"(<a><action type="SetTransform" object="c" prop_type="position" x="10" y="20"/></a>)",
         [](ExecuteActionsTest& t) {
             // The position applies at once, and the matrix entry m[2][0] carries x.
             EXPECT_EQ(t.Obj("c")->GetPosition(), GX50::TVec2(10.0f, 20.0f));
             EXPECT_FLOAT_EQ(t.Obj("c")->UpdateMatrix().m[2][0], 10.0f);
         }},
        {"SetTransform with an unknown graphics moves the object",
         R"(<a><action type="SetTransform" object="b" graphics="nope" prop_type="position" x="5" y="6"/></a>)",
         [](ExecuteActionsTest& t) {
             // Unlike SetOpacity, an unknown graphics name falls back to the object instead of
             // skipping the record.
             EXPECT_EQ(t.Obj("b")->GetPosition(), GX50::TVec2(5.0f, 6.0f));
             EXPECT_EQ(t.G("b", "g")->GetPosition(), GX50::TVec2());
         }},
        {"SetTransform on a graphics", R"(<a><action type="SetTransform" object="b" graphics="g" prop_type="position" x="5" y="6"/></a>)",
         [](ExecuteActionsTest& t) {
             // A named graphics moves alone; the object stays at the origin.
             EXPECT_EQ(t.G("b", "g")->GetPosition(), GX50::TVec2(5.0f, 6.0f));
             EXPECT_EQ(t.Obj("b")->GetPosition(), GX50::TVec2());
         }},
        {"SetTransform of no channel skips", R"(<a><action type="SetTransform" object="c" prop_type="size" x="5"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.Obj("c")->GetPosition(), GX50::TVec2()); }},
        {"SetUVDirection on a graphics", R"(<a><action type="SetUVDirection" object="b" graphics="g" u="0.5" v="0.25"/></a>)",
         [](ExecuteActionsTest& t) {
             // The offset appears only after an update. One second at (0.5, 0.25) gives an offset
             // of (0.5, 0.25), while walk, not named, stays at zero.
             t.G("b", "g")->Update(1.0f, false);
             t.G("b", "walk")->Update(1.0f, false);
             EXPECT_EQ(t.G("b", "g")->GetUVOffset(), GX50::TVec2(0.5f, 0.25f));
             EXPECT_EQ(t.G("b", "walk")->GetUVOffset(), GX50::TVec2());
         }},
        {"SetUVDirection without such a graphics scrolls them all",
         R"(<a><action type="SetUVDirection" object="b" graphics="nope" u="0.5"/></a>)",
         [](ExecuteActionsTest& t) {
             // An unknown name makes every graphics of b scroll.
             for (cGraphics* g : t.Obj("b")->GetGraphics()) {
                 g->Update(1.0f, false);
                 EXPECT_FLOAT_EQ(g->GetUVOffset().x, 0.5f);
             }
         }},
        {"SetHintPriority", R"(<a><action type="SetHintPriority" object="c" hint_priority="7"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.Obj("c")->hint_priority, 7); }},
        {"RestartGraphics of a named animation", R"(<a><action type="RestartGraphics" object="b" graphics="walk"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_TRUE(t.G("b", "walk")->IsPlaying()); }},
        {"RestartGraphics of an unnamed pick restarts all", R"(<a><action type="StopAnim" object="b" graphics="walk"/>
                                                                <action type="RestartGraphics" object="b" graphics="#2"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_TRUE(t.G("b", "walk")->IsPlaying()); }},
        {"SetShadowParams on a named graphics",
         R"(<a><action type="SetShadowParams" object="b" graphics="g" x="2" y="3" r="255" a="255"/></a>)",
         [](ExecuteActionsTest& t) {
             // The offset comes from x and y, and the color channels are scaled by 255 as in
             // SetColor.
             EXPECT_EQ(t.G("b", "g")->GetShadowOffset(), GX50::TVec2(2.0f, 3.0f));
             EXPECT_FLOAT_EQ(t.G("b", "g")->GetShadowColor().r, 1.0f);
         }},
        {"SetPickable", R"(<a><action type="SetPickable" object="c"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_TRUE(t.Obj("c")->pickable); }},
        {"SetObjectOnMousePosition", R"(<a><action type="SetObjectOnMousePosition" object="c"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.Obj("c")->GetPosition(), GX50::TVec2(40.0f, 30.0f)); }},
        {"SetSavingEnabledObject", R"(<a><action type="SetSavingEnabledObject" object="c" saving_enabled="false"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_FALSE(t.Obj("c")->saving_enabled); }},
        {"MoveObjectOnTop at once", R"(<a><action type="MoveObjectOnTop" object="a" deffered="false"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.root->GetChildren().back()->name, "a"); }},
        {"MoveObjectOnBottom at once", R"(<a><action type="MoveObjectOnBottom" object="d" deffered="false"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.root->GetChildren().front()->name, "d"); }},
        {"A missing target skips silently", R"(<a><action type="ShowObject" object="ghost"/>
                                                 <action type="EnableObject" object="c" value="false"/></a>)",
         [](ExecuteActionsTest& t) { EXPECT_FALSE(t.Obj("c")->enabled); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case to reload the tree, so no case sees an earlier one's
        // changes. TearDown at the end of the body empties the queues before the next reload.
        SetUp();
        // Every case starts with the mouse at (40, 30), the point SetObjectOnMousePosition must
        // reach.
        input.MoveMouse(40, 30);
        LogCapture log;
        EXPECT_TRUE(Run(Actions(c.actions)));
        c.check(*this);
        // On failure, the first captured line is printed to show what was logged.
        EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : log.Lines().front());
        TearDown();
    }
}

// Each record has its required attribute empty, or left out as in SetVar, and is followed by an
// EnableObject on c. c ending disabled proves the list went on, and the log must stay empty.
TEST_F(ExecuteActionsTest, AnEmptyRequiredNameSkipsTheRecord) {
    struct Case {
        const char* action;  // each with its required name empty
        std::function<void(ExecuteActionsTest&)> check;
    };
    const auto nothing = [](ExecuteActionsTest&) {};
    const Case cases[] = {
        // Without the rule the first graphics without a name would hide.
        {R"(<action type="ShowGraphics" object="b" graphics="" value="false" fade_time="0"/>)",
         [](ExecuteActionsTest& t) { EXPECT_TRUE(t.G("b", "")->IsVisible()); }},
        {R"(<action type="SetAirVector" object="b" x="1"/>)", nothing},
        {R"(<action type="RunScript" script=""/>)", nothing},
        {R"(<action type="SetGameState" state=""/>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.env.app.mPendingStateId, StateId::kNone); }},
        {R"(<action type="SetFlag" flag="" value="true"/>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.env.controller->mFlags.count(""), 0u); }},
        {R"(<action type="AddToInventory" item=""/>)", nothing},
        {R"(<action type="RemoveFromInventory" item=""/>)", nothing},
        {R"(<action type="GotoLocation" location=""/>)",
         [](ExecuteActionsTest& t) { EXPECT_FALSE(t.env.controller->IsLocationChangePending()); }},
        {R"(<action type="ReloadLocation" location=""/>)", nothing},
        // A call no state answers would stop the list.
        {R"(<action type="CallFunction" function=""/>)", nothing},
        {R"(<action type="StartCutscene" filename=""/>)", nothing},
        {R"(<action type="PlayMusicList" playlist="" immediate="true"/>)", nothing},
        // The browser would refuse an empty address with a log line.
        {R"(<action type="OpenURL" url=""/>)", nothing},
        {R"(<action type="SetVar"/>)",
         [](ExecuteActionsTest& t) { EXPECT_EQ(t.env.controller->mIntVars.count(""), 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        SetUp();
        LogCapture log;
        // The record is skipped and the list goes on.
        EXPECT_TRUE(Run(Actions(std::string("<a>") + c.action +
                                R"(<action type="EnableObject" object="c" value="false"/></a>)")));
        EXPECT_FALSE(Obj("c")->enabled);
        c.check(*this);
        EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : log.Lines().front());
        TearDown();
    }
}

// MoveModalOnTop puts the object at the back of mModalObjects and MoveModalOnBottom at the front.
// deffered="false" applies each move during the run.
TEST_F(ExecuteActionsTest, ModalMovesChangeTheStackOrder) {
    cGameController& controller = *env.controller;
    controller.mModalObjects = {Obj("m1"), Obj("m2")};
    EXPECT_TRUE(Run(Actions(R"(<a><action type="MoveModalOnTop" object="m1" deffered="false"/></a>)")));
    EXPECT_EQ(controller.mModalObjects.back(), Obj("m1"));
    EXPECT_TRUE(Run(Actions(R"(<a><action type="MoveModalOnBottom" object="m1" deffered="false"/></a>)")));
    EXPECT_EQ(controller.mModalObjects.front(), Obj("m1"));
}

// An empty list has nothing to stop it, so the run reports true.
TEST_F(ExecuteActionsTest, EmptyListRunsToItsEnd) { EXPECT_TRUE(Run(Actions("<a/>"))); }

// Break and a record without a type both end the list with false. Records before them have already
// run; those after never do.
TEST_F(ExecuteActionsTest, BreakAndRecordsWithoutTypeStopTheList) {
    Actions withBreak(R"(<a><action type="ShowObject" object="a" fade_time="0"/><action type="Break"/>
                          <action type="EnableObject" object="c" value="false"/></a>)");
    EXPECT_FALSE(Run(withBreak));
    EXPECT_TRUE(Obj("a")->visible);
    EXPECT_TRUE(Obj("c")->enabled);

    Actions untyped(R"(<a><action object="a"/><action type="EnableObject" object="c" value="false"/></a>)");
    EXPECT_FALSE(Run(untyped));
    EXPECT_TRUE(Obj("c")->enabled);
}

// UnloadObject and ResetM3Link have no branch here. The list goes on, and c is neither unloaded
// nor changed by them.
TEST_F(ExecuteActionsTest, RecordsWithoutBranchDoNothing) {
    EXPECT_TRUE(Run(Actions(R"(<a><action type="UnloadObject" object="c"/><action type="ResetM3Link"/>
                                  <action type="EnableObject" object="c" value="false"/></a>)")));
    EXPECT_FALSE(Obj("c")->enabled);
    EXPECT_NE(Obj("c"), nullptr);
}

TEST_F(ExecuteActionsTest, ListGrowingWhileItRunsRunsTheNewRecords) {
    // d's click appends a record to the list being run: the bound is read again every round.
    Actions list(R"(<a><action type="SendEvent" object="c" event="OnMouseClick"/></a>)");
    Actions extra(R"(<a><action type="EnableObject" object="c" value="false"/></a>)");
    auto event = std::make_shared<cEvent>();
    event->mType = EventType::OnMouseClick;
    Obj("c")->SetEventSlot(EventType::OnMouseClick, event);
    // The event's handler is a widget-style hook: the hook appends to the running list.
    struct Appender : cObject {
        cActionList* list = nullptr;
        cAction* add = nullptr;
        // The hook appends only once: add is cleared after the first call, so later firings push
        // nothing.
        void FireEvent(int type, bool recursive) override {
            if (type == EventType::OnMouseClick && list && add) list->push_back(add);
            add = nullptr;
            cObject::FireEvent(type, recursive);
        }
    };
    auto* appender = new Appender;
    appender->name = "appender";
    appender->list = &list.list;
    appender->add = extra.list[0];
    root->AddChild(appender, true);
    // The SendEvent record is retargeted to the appender after parsing.
    list.list[0]->object = "appender";
    EXPECT_TRUE(Run(list));
    EXPECT_FALSE(Obj("c")->enabled);
    // The appended EnableObject ran in a second round, leaving two records in the list.
    EXPECT_EQ(list.list.size(), 2u);
}

// A move record defers by default. The run queues one call on the controller and clears the
// record's flag; RunDeferredActions then performs the move and sets the flag back, so the next
// firing queues again.
TEST_F(ExecuteActionsTest, MoveActionsWaitForTheControllersQueue) {
    Actions move(R"(<a><action type="MoveObjectOnTop" object="a"/></a>)");
    cAction& record = *move.list[0];
    ASSERT_TRUE(record.deffered);
    EXPECT_TRUE(Run(move));
    EXPECT_EQ(root->GetChildren().front()->name, "a");  // nothing moved yet
    EXPECT_FALSE(record.deffered);
    ASSERT_EQ(env.controller->mDeferredCalls.size(), 1u);

    env.controller->RunDeferredActions();
    EXPECT_EQ(root->GetChildren().back()->name, "a");
    EXPECT_TRUE(record.deffered);  // the next firing defers again
    EXPECT_TRUE(env.controller->mDeferredCalls.empty());
}

// Without deffered="false" the modal move waits for the queue: m2 stays last until
// RunDeferredActions.
TEST_F(ExecuteActionsTest, DeferredModalMoveRunsWithTheQueue) {
    env.controller->mModalObjects = {Obj("m1"), Obj("m2")};
    Actions move(R"(<a><action type="MoveModalOnTop" object="m1"/></a>)");
    EXPECT_TRUE(Run(move));
    EXPECT_EQ(env.controller->mModalObjects.back(), Obj("m2"));
    env.controller->RunDeferredActions();
    EXPECT_EQ(env.controller->mModalObjects.back(), Obj("m1"));
}

// Script blocks of an event: the branch chosen by the flags runs.
class ScriptBranches : public ExecuteActionsTest {
protected:
    // Fires c's click whose block is the given "if" element; returns which of a/b/c/d became
    // visible (names of the hidden objects x1..x4 shown).
    std::string Fire(const std::string& ifElement) {
        // The tree is separate from the fixture's root and is destroyed on return, while flags
        // come from the fixture's controller. Names are appended in x1..x4 order, for example
        // "x1x2x3".
        const std::string xml = R"(<root><object name="s">
            <object name="x1" visible="false"/><object name="x2" visible="false"/>
            <object name="x3" visible="false"/><object name="x4" visible="false"/>
            <event type="OnMouseClick">)" + ifElement + R"(</event></object></root>)";
        std::unique_ptr<cObject> s = ObjectTest::Parse(xml);
        s->FireEvent(EventType::OnMouseClick, false);
        std::string shown;
        for (const char* n : {"x1", "x2", "x3", "x4"})
            if (s->FindChild(n, false)->visible) shown += n;
        return shown;
    }
};

TEST_F(ScriptBranches, TheChosenBranchRuns) {
    const std::string block = R"(<if condition="A"><action type="ShowObject" object="x1" fade_time="0"/>
          <elif condition="B"><action type="ShowObject" object="x2" fade_time="0"/></elif>
          <elif condition="C"><action type="ShowObject" object="x3" fade_time="0"/>
             <else><action type="ShowObject" object="x4" fade_time="0"/></else></elif>
          <else><action type="ShowObject" object="x4" fade_time="0"/><action type="ShowObject" object="x1" fade_time="0"/></else></if>)";
    const struct {
        const char* flags;
        const char* shown;
    } cases[] = {
        {"A", "x1"},
        {"B", "x2"},
        {"C", "x3"},
        // B fails, then C fails with an "else" of its own: that else decides the block.
        {"", "x4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Flags are cleared, then A, B and C are set explicitly, with at most one of them true.
        env.controller->ClearFlags();
        for (const char* f : {"A", "B", "C"}) env.controller->SetFlag(f, std::string(c.flags) == f);
        // In the "" case the outer else, which would add x1, does not run, so the result is "x4"
        // rather than "x1x4".
        EXPECT_EQ(Fire(block), c.shown);
    }
}

// A is false and B is never set. No elif has its own else, so the block's else shows x3.
TEST_F(ScriptBranches, BlockElseRunsWhenNoElifHasOne) {
    env.controller->SetFlag("A", false);
    EXPECT_EQ(Fire(R"(<if condition="A"><action type="ShowObject" object="x1" fade_time="0"/>
          <elif condition="B"><action type="ShowObject" object="x2" fade_time="0"/></elif>
          <else><action type="ShowObject" object="x3" fade_time="0"/></else></if>)"),
              "x3");
}

// First, a Break among the event's plain actions skips every block. Second, a Break inside a
// branch ends that branch's nested block and every later block, leaving only x1. Third, without
// Break the nested and following blocks all run.
TEST_F(ScriptBranches, BreakInPlainActionsSkipsTheBlocksAndABlockBreakEndsThem) {
    env.controller->SetFlag("A", true);
    EXPECT_EQ(Fire(R"(<action type="Break"/><if condition="A"><action type="ShowObject" object="x1" fade_time="0"/></if>)"),
              "");
    EXPECT_EQ(Fire(R"(<if condition="A"><action type="ShowObject" object="x1" fade_time="0"/><action type="Break"/>
                        <if condition="A"><action type="ShowObject" object="x2" fade_time="0"/></if></if>
                      <if condition="A"><action type="ShowObject" object="x3" fade_time="0"/></if>)"),
              "x1");
    EXPECT_EQ(Fire(R"(<if condition="A"><action type="ShowObject" object="x1" fade_time="0"/>
                        <if condition="A"><action type="ShowObject" object="x2" fade_time="0"/></if></if>
                      <if condition="A"><action type="ShowObject" object="x3" fade_time="0"/></if>)"),
              "x1x2x3");
}

} // namespace
