/*
 * Tests the glint scheduler, which keeps one list of glint graphics for each modal root and starts
 * one glint at a time from the list of the scope now on top. The fixture enters a location with
 * three glints plus a modal close-up holding a fourth, then calls BuildLists to sort the collected
 * glints into those lists. Run steps the scheduler first and then each watched glint's own
 * animation, and reports a glint when it goes from not playing to playing. The tests cover the
 * turn order and its period, skipping hidden or disabled owners, switching scope when a modal
 * object is pushed, dropping destroyed graphics and scopes, and the enable switch.
 */
#include "GameFlowFixture.h"

#include "scene/cGraphics.h"

#include <cmath>

namespace {

using GameFlowTest::GameFlow;

// Three objects with a glint each (an animation played once, 0.3 s), and a close-up with one.
const char* kLocation = R"(
<object name="loc">
  <object name="a"><graphics type="animation" glint="true" source="scene/graphics/anim_once.xml"/></object>
  <object name="b"><graphics type="animation" glint="true" source="scene/graphics/anim_once.xml"/></object>
  <object name="c"><graphics type="animation" glint="true" source="scene/graphics/anim_once.xml"/></object>
  <object name="closeup" modal="true">
    <object name="d"><graphics type="animation" glint="true" source="scene/graphics/anim_once.xml"/></object>
  </object>
</object>)";

class Glints : public GameFlow {
protected:
    Glints() {
        root = EnterLocation("loc", kLocation);
        // The glints are queued while the location is parsed. BuildLists sorts them into scope
        // lists, so it must run after EnterLocation and before any list query or Run.
        scheduler().BuildLists();
        for (const char* name : {"a", "b", "c", "d"}) {
            // name[0] - 'a' maps "a".."d" to slots 0..3, so glint[3] is the close-up's.
            glint[name[0] - 'a'] = Find(name)->GetGraphics()[0];
            watched.emplace_back(name, glint[name[0] - 'a']);
        }
    }
    static cGlintScheduler& scheduler() { return GetGlintScheduler(); }

    // Runs frames of dt for the given time: the scheduler, then every watched glint's
    // animation. Returns "name@second" for each glint that started in a frame, the second
    // rounded (just "name" without times).
    std::vector<std::string> Run(float seconds, bool times = true, float dt = 0.1f) {
        std::vector<std::string> started;
        // lround makes the frame count exact: 21 / 0.1 gives 210 frames, even when the float
        // quotient lands just below a whole number.
        const int frames = int(std::lround(seconds / dt));
        for (int frame = 1; frame <= frames; ++frame) {
            std::vector<bool> before;
            // The snapshot is taken before the scheduler update, so a start is seen as a
            // false-to-true change within this one frame.
            for (const auto& [name, g] : watched) before.push_back(g->IsPlaying());
            scheduler().Update(dt);
            for (size_t i = 0; i < watched.size(); ++i) {
                cGraphics* g = watched[i].second;
                if (!before[i] && g->IsPlaying())
                    started.push_back(times ? watched[i].first + "@" + std::to_string(std::lround(frame * dt))
                                            : watched[i].first);
                // Advancing each animation lets a 0.3 s once-played glint stop after three frames,
                // so a later start of the same glint is detected again.
                g->Update(dt, false);
            }
        }
        return started;
    }
    void Unwatch(const std::string& name) {
        // Run calls IsPlaying on every watched pointer, so a graphics that is deleted must be
        // unwatched first.
        std::erase_if(watched, [&](const auto& entry) { return entry.first == name; });
    }

    cObject* root = nullptr;
    cGraphics* glint[4] = {};
    std::vector<std::pair<std::string, cGraphics*>> watched;
};

TEST_F(Glints, TheScopeListsFollowTheModalRoots) {
    ASSERT_NE(scheduler().GetList(root), nullptr);
    EXPECT_EQ(*scheduler().GetList(root), (std::vector<cGraphics*>{glint[0], glint[1], glint[2]}));
    ASSERT_NE(scheduler().GetList(Find("closeup")), nullptr);
    EXPECT_EQ(*scheduler().GetList(Find("closeup")), (std::vector<cGraphics*>{glint[3]}));
    EXPECT_TRUE(scheduler().GetPending().empty());
    for (cGraphics* g : glint) EXPECT_FALSE(g->IsPlaying());  // a glint waits for its turn
}

TEST_F(Glints, GlintsPlayInTurnOnePerPeriod) {
    // The period is 5 s and the order wraps: 210 frames start a, b and c, then a again at 20 s.
    EXPECT_EQ(Run(21.0f), (std::vector<std::string>{"a@5", "b@10", "c@15", "a@20"}));
}

TEST_F(Glints, HiddenAndDisabledObjectsAreSkipped) {
    Find("b")->SetOpacity(0.0f);
    Find("c")->enabled = false;
    // With b at opacity 0 and c disabled, a takes every turn in 160 frames: at 5, 10 and 15 s.
    EXPECT_EQ(Run(16.0f, false), (std::vector<std::string>{"a", "a", "a"}));
}

TEST_F(Glints, WhenEveryGlintIsHiddenTheSchedulerRetriesEveryFrame) {
    for (const char* name : {"a", "b", "c"}) Find(name)->SetOpacity(0.0f);
    EXPECT_TRUE(Run(6.0f).empty());
    // The timer is not reset when a scan finds no glint it can play, so after 6 s it is still
    // above one period.
    EXPECT_GT(scheduler().mTimer, 5.0f);  // still running: the next frame scans again
    Find("b")->SetOpacity(1.0f);
    EXPECT_EQ(Run(0.1f), (std::vector<std::string>{"b@0"}));
    // A successful start resets the timer, and that happens on the very next frame once b is
    // visible.
    EXPECT_EQ(scheduler().mTimer, 0.0f);
}

TEST_F(Glints, WithACloseUpOpenOnlyItsGlintsPlay) {
    gc().PushModalObject(Find("closeup"));
    // Pushing the close-up makes its list the only scope, so d plays at each period.
    EXPECT_EQ(Run(11.0f), (std::vector<std::string>{"d@5", "d@10"}));
    // An empty scope (an interface panel on top) restarts nothing and keeps the timer at 0.
    auto panel = ObjectTest::Parse(R"(<root><object name="panel" modal="true"/></root>)");
    gc().PushModalObject(panel.get());
    EXPECT_TRUE(Run(6.0f).empty());
    // The timer is only checked to be below one period here, since an empty scope starts nothing.
    EXPECT_LT(scheduler().mTimer, 5.0f);
}

TEST_F(Glints, DestroyedGraphicsAndScopesLeaveTheLists) {
    cObject* b = Find("b");
    root->RemoveChild(b);
    // Deleting the owner removes its graphics from the root list without another BuildLists call.
    delete b;
    EXPECT_EQ(*scheduler().GetList(root), (std::vector<cGraphics*>{glint[0], glint[2]}));
    cObject* closeup = Find("closeup");
    root->RemoveChild(closeup);
    delete closeup;
    // The deleted close-up's pointer is used only as a lookup key, and it no longer has a list.
    EXPECT_EQ(scheduler().GetList(closeup), nullptr);
    Unwatch("b");
    Unwatch("d");
    // The two remaining root glints alternate: a at 5 s, c at 10 s.
    EXPECT_EQ(Run(11.0f), (std::vector<std::string>{"a@5", "c@10"}));
}

TEST_F(Glints, CollectingFollowsTheAllowedSwitchAndNeedsAnOwner) {
    // While mAllowed is false, parsing a glint puts nothing in the pending queue.
    scheduler().mAllowed = false;
    auto hog = ObjectTest::Parse(R"(<root><object name="hog">
        <graphics type="animation" glint="true" source="scene/graphics/anim_once.xml"/></object></root>)");
    EXPECT_TRUE(scheduler().GetPending().empty());
    scheduler().mAllowed = true;

    // A graphics that lost its owner before the lists are built is dropped.
    auto loose = ObjectTest::Parse(R"(<root><object name="loose">
        <graphics type="animation" glint="true" source="scene/graphics/anim_once.xml"/></object></root>)");
    ASSERT_EQ(scheduler().GetPending().size(), 1u);
    cGraphics* g = loose->GetGraphics()[0];
    // The graphics is detached from its owner before BuildLists runs, so the build drops it
    // instead of filing it.
    loose->RemoveGraphics(g);
    scheduler().BuildLists();
    EXPECT_TRUE(scheduler().GetPending().empty());
    EXPECT_EQ(scheduler().GetList(loose.get()), nullptr);
    // Once detached, the graphics is released by the test itself.
    g->Release();
}

TEST_F(Glints, SwitchingGlintsOffHidesTheLocationsGlintsAtOnce) {
    // Disabling hides the glints of the current scope (the three root glints) at once, by
    // visibility and by opacity 0. Re-enabling brings their opacity back to 1.
    scheduler().SetEnabled(false);
    EXPECT_FALSE(scheduler().mEnabled);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(glint[i]->IsVisible()) << i;
        EXPECT_EQ(glint[i]->GetOpacity(), 0.0f) << i;
    }
    EXPECT_TRUE(glint[3]->IsVisible());  // the close-up is another scope
    scheduler().SetEnabled(true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(glint[i]->GetOpacity(), 1.0f) << i;
}

TEST(DisplayQueries, OnlyModesWiderThanFourToThreeAreWide) {
    struct Case {
        unsigned width, height;
        bool wide;
    };
    const Case cases[] = {{1280, 720, true}, {1024, 768, false}, {1366, 768, true}, {800, 600, false},
                          {1280, 1024, false}, {1024, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(IsWideDisplayMode(c.width, c.height), c.wide) << c.width << "x" << c.height;
}

} // namespace
