/*
 * Checks that SendMessage raises a flag named after the message, fires OnMessage on the target
 * (and on its descendants when the third argument is true), then leaves that flag false. The
 * SendMessage script action follows the same path, and UpdateRandomFlags is checked to turn on one
 * of four flags per frame.
 */
#include "GameFlowFixture.h"

#include "script/EventNames.h"

namespace {

using GameFlowTest::GameFlow;

// Each object counts, in its own variable, the "OnMessage" events that saw the flag "knock".
const char* kHouse = R"(
<object name="house">
  <event type="OnMessage"><if condition="knock"><action type="SetVar" expr="house_heard += 1"/></if></event>
  <object name="door">
    <event type="OnMessage"><if condition="knock"><action type="SetVar" expr="door_heard += 1"/></if></event>
    <object name="bell">
      <event type="OnMessage">
        <if condition="knock"><action type="SetVar" expr="bell_heard += 1"/></if>
        <if condition="not knock"><action type="SetVar" expr="bell_other += 1"/></if>
      </event>
    </object>
  </object>
</object>)";

class Messages : public GameFlow {};

TEST_F(Messages, AMessageIsAFlagOnlyWhileOnMessageRuns) {
    EnterLocation("house", kHouse);
    // Recursive delivery goes down only: door and bell count it, while the parent house stays at
    // 0.
    gc().SendMessage(Find("door"), "knock", true);
    EXPECT_EQ(gc().GetIntVar("house_heard"), 0);
    EXPECT_EQ(gc().GetIntVar("door_heard"), 1);
    EXPECT_EQ(gc().GetIntVar("bell_heard"), 1);
    EXPECT_FALSE(gc().GetFlag("knock"));
    EXPECT_EQ(gc().mFlags.count("knock"), 1u);  // set false, not erased

    // Non-recursive delivery runs the target alone, so house counts 1 and door stays at 1.
    gc().SendMessage(Find("house"), "knock", false);
    EXPECT_EQ(gc().GetIntVar("house_heard"), 1);
    EXPECT_EQ(gc().GetIntVar("door_heard"), 1);

    // Another message: the handlers see their own flag clear.
    gc().SendMessage(Find("bell"), "ring", true);
    // The bell ran under "ring" with "knock" false, so only its bell_other branch moved.
    EXPECT_EQ(gc().GetIntVar("bell_heard"), 1);
    EXPECT_EQ(gc().GetIntVar("bell_other"), 1);
    EXPECT_FALSE(gc().GetFlag("ring"));

    // A null object does nothing at all; a flag of the message's name is false afterwards.
    gc().SetFlag("knock", true);
    gc().SendMessage(nullptr, "knock", true);
    EXPECT_TRUE(gc().GetFlag("knock"));
    // Non-recursive to the bell: bell_heard goes from 1 to 2, and the flag set true above ends
    // false.
    gc().SendMessage(Find("bell"), "knock", false);
    EXPECT_FALSE(gc().GetFlag("knock"));
    EXPECT_EQ(gc().GetIntVar("bell_heard"), 2);
}

TEST_F(Messages, TheSendMessageActionReachesItsTarget) {
    // kHouse is spliced inside the yard, so Find reaches door in the same tree.
    EnterLocation("house", std::string(R"(<object name="yard">
        <event type="OnMouseClick">
          <action type="SendMessage" object="door" message="knock" recurent="false"/>
          <action type="SendMessage" object="nobody" message="knock"/>
        </event>)") + kHouse + "</object>");
    // recurent="false" keeps the bell at 0; the second action names an object absent from the tree
    // and adds no count.
    Find("yard")->FireEvent(EventType::OnMouseClick, false);
    EXPECT_EQ(gc().GetIntVar("door_heard"), 1);
    EXPECT_EQ(gc().GetIntVar("bell_heard"), 0);
    EXPECT_FALSE(gc().GetFlag("knock"));
}

TEST_F(Messages, ExactlyOneRandomFlagIsSetEachFrame) {
    // A fixed seed makes the 200 frames the same sequence on every run, so the bound of more than
    // 20 per flag is checked against one known draw.
    env.app.mRandom.Seed(7);
    int seen[4] = {};
    for (int frame = 0; frame < 200; ++frame) {
        gc().UpdateRandomFlags();
        int set = 0;
        for (int i = 0; i < 4; ++i) {
            const bool on = gc().GetFlag("$random_flag_0" + std::to_string(i));
            set += on;
            seen[i] += on;
        }
        ASSERT_EQ(set, 1) << "frame " << frame;
    }
    for (int i = 0; i < 4; ++i) EXPECT_GT(seen[i], 20) << i;
}

} // namespace
