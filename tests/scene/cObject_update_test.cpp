// The scene object while the game runs: update order, fades, timers, hit tests, modal objects
// and objects deleted by the scripts that run on them.
#include "ObjectTestSupport.h"
#include "RuntimeTestSupport.h"

#include "framework/DisplayFixture.h"
#include "script/EventNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using ObjectTest::RecordingObject;

namespace {

// Each test needs a display and installs the stub input into the app so hit tests and cursor calls
// go through it; TearDown empties the modal stack and unhooks the input.
class ObjectRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        env.app.mInputManager = &input;
    }
    void TearDown() override {
        env.controller->mModalObjects.clear();
        env.app.mInputManager = nullptr;
    }
    // Counts log entries, which these tests build as "name:eventcode".
    static int Count(const std::string& entry) {
        const auto& log = RecordingObject::Log();
        return int(std::count(log.begin(), log.end(), entry));
    }
    // A frame of gameplay: the controller forgets last frame's mouse target first.
    void Frame(cObject& root, float dt) {
        env.controller->mMouseTarget = nullptr;
        // Update then picks the target again from the stub's mouse position, so a case cannot pass
        // on a target left by an earlier case.
        root.Update(dt);
    }

    ObjectTest::Env env;
    RuntimeTest::StubInput input;
};

TEST_F(ObjectRuntime, ChildrenUpdateLastToFirstBeforeTheirParentsHook) {
    auto root = ObjectTest::Parse(R"(<root><object name="r"><object name="a"/><object name="b">
        <object name="b1"/><object name="b2"/></object><object name="c"/></object></root>)");
    root->Activate();
    // Static, so the captureless hook can reach it.
    static std::vector<std::string> order;
    order.clear();
    auto hook = [](cObject* o, float) { order.push_back(o->name); };
    for (const char* n : {"a", "b", "b1", "b2", "c"}) root->FindChild(n, true)->mUpdateHook = hook;
    root->mUpdateHook = hook;
    root->Update(0.1f);
    // Children run last to first, each child's subtree before that child's own hook, and the
    // parent's hook runs last.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b2", "b1", "b", "a", "r"}));

    // A hidden parent stops its children at once.
    order.clear();
    // Hidden with no fade, b still runs its own hook but b1 and b2 no longer run.
    root->FindChild("b", false)->SetVisible(false, 0.0f, false);
    root->Update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a", "r"}));
}

TEST_F(ObjectRuntime, FadeReversedHalfWayGoesOnFromItsOpacity) {
    auto root = ObjectTest::Parse(R"(<root><object name="r"><object name="o" visible="false"/></object></root>)");
    root->Activate();
    cObject* o = root->FindChild("o", false);
    ASSERT_FLOAT_EQ(o->GetOpacity(), 0.0f);
    // Showing with a 1 s fade activates the hidden object; after 0.5 s the opacity is 0.5.
    o->SetVisible(true, 1.0f, false);
    EXPECT_TRUE(o->IsActivated());
    root->Update(0.5f);
    EXPECT_FLOAT_EQ(o->GetOpacity(), 0.5f);
    // The reversed fade goes down from 0.5 at one unit per second, so 0.25 after 0.25 s and 0
    // after another 0.25 s: half a second instead of a full one.
    o->SetVisible(false, 1.0f, false);
    root->Update(0.25f);
    EXPECT_FLOAT_EQ(o->GetOpacity(), 0.25f);
    root->Update(0.25f);
    EXPECT_FLOAT_EQ(o->GetOpacity(), 0.0f);
    // Without a fade the opacity jumps.
    o->SetVisible(true, 0.0f, false);
    EXPECT_FLOAT_EQ(o->GetOpacity(), 1.0f);
}

TEST_F(ObjectRuntime, ShowingAndEnablingFireOnlyOnAChangeButRecursionVisitsEveryChild) {
    auto root = ObjectTest::Parse(R"(<root><object name="r"><object type="recorder" name="p">
        <object type="recorder" name="k" visible="false"/></object></object></root>)");
    cObject* p = root->FindChild("p", false);
    // p is already visible, so the non-recursive call fires nothing; the recursive one fires
    // OnShow only on k, the child that was hidden.
    p->SetVisible(true, 0.0f, false);
    EXPECT_TRUE(RecordingObject::Log().empty());
    p->SetVisible(true, 0.0f, true);
    EXPECT_EQ(RecordingObject::Log(), (std::vector<std::string>{"k:" + std::to_string(EventType::OnShow)}));
    RecordingObject::Log().clear();
    // Disabling the tree fires OnDisabled once on each object; disabling p again changes nothing
    // and fires nothing.
    p->SetEnabledTree(false);
    EXPECT_EQ(Count("p:" + std::to_string(EventType::OnDisabled)), 1);
    EXPECT_EQ(Count("k:" + std::to_string(EventType::OnDisabled)), 1);
    p->SetEnabled(false, false);
    EXPECT_EQ(Count("p:" + std::to_string(EventType::OnDisabled)), 1);
}

TEST_F(ObjectRuntime, TimerFiresOnPeriodsAndOnItsEnd) {
    auto tree = ObjectTest::Parse(R"(<root><object name="r"><object type="recorder" name="t"/></object></root>)");
    tree->Activate();
    cObject* root = tree->FindChild("t", false);
    const std::string tick = "t:" + std::to_string(EventType::OnTimer);
    const std::string end = "t:" + std::to_string(EventType::OnTimerEnd);

    // A 3 s timer with a 1 s period stepped by 0.25 s for 4 s in all: OnTimer fires at 1.25 s and
    // 2.25 s, OnTimerEnd fires once, and the duration ends at 0.
    root->timer_duration = 3.0f;
    root->timer_period = 1.0f;
    std::vector<float> ticks;
    float time = 0.0f;
    for (int i = 0; i < 16; ++i) {
        const size_t before = RecordingObject::Log().size();
        root->Update(0.25f);
        time += 0.25f;
        for (size_t k = before; k < RecordingObject::Log().size(); ++k)
            if (RecordingObject::Log()[k] == tick) ticks.push_back(time);
    }
    EXPECT_EQ(ticks, (std::vector<float>{1.25f, 2.25f}));
    EXPECT_EQ(Count(end), 1);
    EXPECT_EQ(root->timer_duration, 0.0f);

    // One long frame fires one "OnTimer" at most.
    RecordingObject::Log().clear();
    // One 2.5 s frame crosses two periods but fires one OnTimer, and the period time keeps 0.5,
    // what remains of 2.5 s past the whole periods.
    root->timer_duration = 10.0f;
    root->timer_period = 1.0f;
    root->timer_period_time = 0.0f;
    root->Update(2.5f);
    EXPECT_EQ(Count(tick), 1);
    EXPECT_FLOAT_EQ(root->timer_period_time, 0.5f);
}

TEST_F(ObjectRuntime, TimerWithoutAPeriodOnlyCountsDown) {
    auto tree = ObjectTest::Parse(R"(<root><object name="r"><object type="recorder" name="t"/></object></root>)");
    tree->Activate();
    cObject* root = tree->FindChild("t", false);
    // A period that is zero, negative or NaN gives no ticks; the 1 s duration still ends within
    // five 0.25 s frames, and the period time never becomes NaN.
    for (float period : {0.0f, -1.0f, NAN}) {
        SCOPED_TRACE(period);
        RecordingObject::Log().clear();
        root->timer_duration = 1.0f;
        root->timer_period = period;
        root->timer_period_time = 0.0f;
        for (int i = 0; i < 5; ++i) root->Update(0.25f);
        EXPECT_EQ(Count("t:" + std::to_string(EventType::OnTimer)), 0);
        EXPECT_EQ(Count("t:" + std::to_string(EventType::OnTimerEnd)), 1);
        EXPECT_FALSE(std::isnan(root->timer_period_time));
    }
}

// "over" comes after "under", so it is drawn on top and wins where they overlap; "box" clips its
// child "inner" to its own 10 by 10 area.
TEST_F(ObjectRuntime, TheTopmostOfOverlappingObjectsIsHit) {
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <object name="under"><area x="0" y="0" w="50" h="50"/></object>
        <object name="over"><area x="20" y="20" w="50" h="50"/></object>
        <object name="box" clip_by_bbox="true"><area x="100" y="0" w="10" h="10"/>
          <object name="inner"><area x="100" y="0" w="40" h="40"/></object></object>
      </object></root>)");
    root->Activate();
    cGameController& c = *env.controller;
    const struct {
        int x, y;
        const char* target;
    } cases[] = {
        {30, 30, "over"},   // both hold the point: the later (drawn on top) wins
        {10, 10, "under"},
        {60, 60, "over"},
        {50, 10, ""},       // right edges are exclusive
        {105, 5, "inner"},
        {120, 20, ""},      // inside "inner" but outside its clipping parent's box
        {0, 0, "under"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        input.MoveMouse(k.x, k.y);
        // A zero dt keeps every case on the same frame time; only the mouse position changes.
        Frame(*root, 0.0f);
        EXPECT_EQ(c.mMouseTarget ? c.mMouseTarget->name : std::string(), k.target);
    }
}

TEST_F(ObjectRuntime, CollapsedRelativeAreaHitsNothing) {
    // A relative area under a zero scale collapses to nothing and takes no hits.
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <object name="flat"><transform><scale x="0" y="0"/></transform>
          <area x="0" y="0" w="10" h="10" relative="true"/></object></object></root>)");
    root->Activate();
    input.MoveMouse(5, 5);
    Frame(*root, 0.0f);
    EXPECT_EQ(env.controller->mMouseTarget, nullptr);
    // Scaled back up it is hit again.
    root->FindChild("flat", false)->SetScale(GX50::TVec2(1.0f, 1.0f));
    root->FindChild("flat", false)->InvalidateTransform();
    Frame(*root, 0.0f);
    ASSERT_NE(env.controller->mMouseTarget, nullptr);
    EXPECT_EQ(env.controller->mMouseTarget->name, "flat");
}

TEST_F(ObjectRuntime, NoHitWhileInputIsLockedOrTheObjectIsDisabled) {
    auto root = ObjectTest::Parse(R"(<root><object name="r"><object name="o"><area x="0" y="0" w="10" h="10"/></object></object></root>)");
    root->Activate();
    input.MoveMouse(5, 5);
    // With input locked nothing becomes the target; with input back on, a disabled object is still
    // not hit.
    env.controller->mAllowInput = false;
    Frame(*root, 0.0f);
    EXPECT_EQ(env.controller->mMouseTarget, nullptr);
    env.controller->mAllowInput = true;
    root->FindChild("o", false)->enabled = false;
    Frame(*root, 0.0f);
    EXPECT_EQ(env.controller->mMouseTarget, nullptr);
}

TEST_F(ObjectRuntime, ModalObjectsJoinTheStackDrawOnTopAndDeactivateWhenFaded) {
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <object name="closeup" modal="true" visible="false"/><object name="other"/></object></root>)");
    root->Activate();
    cObject* closeup = root->FindChild("closeup", false);
    // Showing a modal object pushes it onto the controller's modal stack and marks the parent's
    // child order as pending.
    closeup->SetVisible(true, 0.0f, false);
    ASSERT_EQ(env.controller->mModalObjects.size(), 1u);
    EXPECT_EQ(env.controller->mModalObjects.back(), closeup);
    EXPECT_TRUE(root->IsModalOrderPending());
    // The next update moves the modal object to the end of its parent's children, so it draws on
    // top, and clears the pending mark.
    root->Update(0.0f);
    EXPECT_EQ(root->GetChildren().back(), closeup);
    EXPECT_FALSE(root->IsModalOrderPending());

    // Hiding with a fade takes it off the stack at once, but it stays activated until the 1 s fade
    // is over.
    closeup->SetVisible(false, 1.0f, false);
    EXPECT_TRUE(env.controller->mModalObjects.empty());
    root->Update(0.5f);
    EXPECT_TRUE(closeup->IsActivated());  // still fading out
    root->Update(0.5f);
    EXPECT_FALSE(closeup->IsActivated());
}

TEST_F(ObjectRuntime, CursorFollowsEnterAndLeaveUnlessAnItemHoldsIt) {
    auto root = ObjectTest::Parse(R"(<root><object name="r" cursor="hand"/></root>)");
    // Entering sets the object's cursor and leaving restores the previous one.
    root->FireEvent(EventType::OnMouseEnter, false);
    root->FireEvent(EventType::OnMouseLeave, false);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"set:hand", "restore"}));
    input.calls.clear();
    cObject held;
    // While an item is held, entering leaves the cursor alone.
    env.controller->mHeldObject = &held;
    root->FireEvent(EventType::OnMouseEnter, false);
    EXPECT_TRUE(input.calls.empty());
    env.controller->mHeldObject = nullptr;
    // SetCursor applies at once only on this frame's mouse target.
    root->SetCursor("eye");
    EXPECT_TRUE(input.calls.empty());
    env.controller->mMouseTarget = root.get();
    root->SetCursor("");
    EXPECT_EQ(input.calls, (std::vector<std::string>{"restore"}));
    env.controller->mMouseTarget = nullptr;
}

// An object whose own event deletes it while the event runs.
class SelfDestroying : public cObject {
public:
    // Inside a run, Destroy only marks the object; the base event and the rename after it still
    // work on a live object, which ends up named "a!" before it is removed.
    void FireEvent(int type, bool recursive) override {
        if (type == EventType::OnMouseClick) cObject::Destroy(this);
        // The rest of the event still runs on a live object.
        cObject::FireEvent(type, recursive);
        name += "!";
    }
    static cObject* Make() { return new SelfDestroying; }
};

TEST_F(ObjectRuntime, AnObjectDeletedByItsOwnEventGoesWhenTheOutermostRunEnds) {
    // The type is registered only while the XML is parsed, since the factory is needed only to
    // build "a".
    cObjectFactory::Register("selfdestroying", cObjectFactory::kNoTypeCode, &SelfDestroying::Make);
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <object name="a" type="selfdestroying"><object name="a1"/></object>
        <object name="b" type="recorder"/>
        <event type="OnMouseClick"><action type="SendEvent" object="a" event="OnMouseClick"/></event>
      </object></root>)");
    cObjectFactory::Unregister("selfdestroying");
    // The root's click action sends a click to "a", which destroys itself inside that run; the
    // recursion still reaches "b", and "a" and its child "a1" are gone once the outermost run
    // ends.
    root->FireEvent(EventType::OnMouseClick, true);
    // The recursion went on to the sibling, and the marked object left the tree afterwards.
    EXPECT_EQ(Count("b:" + std::to_string(EventType::OnMouseClick)), 1);
    EXPECT_EQ(root->FindChild("a", false), nullptr);
    EXPECT_EQ(root->FindChild("a!", false), nullptr);
    EXPECT_EQ(root->FindChild("a1", true), nullptr);
    EXPECT_EQ(root->GetChildren().size(), 1u);

    // Outside any run the object goes at once.
    cObject* b = root->FindChild("b", false);
    // Outside any run, Destroy removes the object from the tree at once.
    cObject::Destroy(b);
    EXPECT_TRUE(root->GetChildren().empty());
}

TEST_F(ObjectRuntime, ADestroyedObjectDeletedWithItsParentLeavesNothingBehind) {
    auto root = ObjectTest::Parse(R"(<root><object name="r"><object name="p"><object name="k"/></object></object></root>)");
    {
        // The guard opens a run, so Destroy on "k" only marks it; deleting its parent "p" takes
        // "k" with it, and ending the run must leave the tree empty.
        const cObject::cRunGuard guard;
        cObject::Destroy(root->FindChild("k", true));
        // The parent goes first, the ordinary way.
        delete root->RemoveChild(root->FindChild("p", false));
    }
    EXPECT_TRUE(root->GetChildren().empty());
}

TEST_F(ObjectRuntime, TrackingObjectsReportEnterAndLeaveThemselves) {
    // The tracking object sits in a registered location that is set as current, so it can report
    // enter and leave events itself.
    stLocationRecord& record = env.controller->mLocations["loc"];
    record.root = std::make_unique<cObject>();
    ObjectTest::LoadInto(*record.root, R"(<root><object name="loc"><object name="t" type="recorder" tracking_mouse_by_self="true">
        <area x="0" y="0" w="10" h="10"/></object></object></root>)", true);
    env.controller->mCurrentLocation = &record;
    cObject& root = *record.root;
    root.Activate();
    const std::string enter = "t:" + std::to_string(EventType::OnMouseEnter);
    const std::string leave = "t:" + std::to_string(EventType::OnMouseLeave);
    input.MoveMouse(5, 5);
    // Two frames over the area give one OnMouseEnter, not one per frame; moving the mouse outside
    // gives one OnMouseLeave.
    Frame(root, 0.0f);
    Frame(root, 0.0f);
    EXPECT_EQ(Count(enter), 1);
    input.MoveMouse(50, 5);
    Frame(root, 0.0f);
    EXPECT_EQ(Count(leave), 1);
    // The current location is unset before the map is cleared, since clearing destroys the
    // record's tree.
    env.controller->mCurrentLocation = nullptr;
    env.controller->mLocations.clear();
}

} // namespace
