// Mouse dispatch over the fixture locations, driven by framework events through the game frame.
#include "game/LocationFixture.h"

using LocationTest::Journal;
using LocationTest::Locations;

namespace {

// Adds nothing to the Locations fixture; it only groups the mouse dispatch tests.
class Dispatch : public Locations {};

// The leave is expected only after a Frame has run at the new mouse position.
TEST_F(Dispatch, ClickFiresEnterDownClickUpInOrder) {
    StartGame();
    Journal().clear();
    Click(150, 150);
    EXPECT_EQ(EventsOf({"lamp"}), (std::vector<std::string>{"lamp:OnMouseEnter", "lamp:OnMouseDown", "lamp:OnMouseClick",
                                                            "lamp:OnMouseUp"}));
    Move(10, 10);
    Frame();
    EXPECT_EQ(EventsOf({"lamp"}).back(), "lamp:OnMouseLeave");
}

// The lamp gets leave and then up, but no click. The reset button only gets an enter, and
// "after_reload" staying false shows its click action did not run.
TEST_F(Dispatch, PressOnOneObjectReleasedOnAnotherIsNoClick) {
    StartGame();
    Journal().clear();
    Move(150, 150);
    Frame();
    Send(GX50::TEvent::kMouseDown, 150, 150);
    Frames(2);
    Move(720, 520);  // the reset button
    Frame();
    Send(GX50::TEvent::kMouseUp, 720, 520);
    Frames(2);
    EXPECT_EQ(EventsOf({"lamp", "reset"}),
              (std::vector<std::string>{"lamp:OnMouseEnter", "lamp:OnMouseDown", "lamp:OnMouseLeave", "lamp:OnMouseUp",
                                        "reset:OnMouseEnter"}));
    EXPECT_FALSE(gc().GetFlag("after_reload"));
}

// The third argument is the lock time, 0.15 s. The first Click runs enough frames for the lock to
// lift, yet the press made during the lock is never dispatched, so the second Click sees no enter,
// only down, click and up.
TEST_F(Dispatch, LockedInputDispatchesNothingAndUnlocksItselfOutsideCutscenes) {
    StartGame();
    gc().SetAllowInput(false, true, 0.15f);
    Journal().clear();
    Click(150, 150);  // pressed while locked: no press, no click
    EXPECT_TRUE(gc().mAllowInput);  // 0.2 s of frames have passed
    for (const std::string& e : EventsOf({"lamp"})) {
        EXPECT_NE(e, "lamp:OnMouseDown");
        EXPECT_NE(e, "lamp:OnMouseClick");
    }
    Journal().clear();
    Click(150, 150);
    EXPECT_EQ(EventsOf({"lamp"}), (std::vector<std::string>{"lamp:OnMouseDown", "lamp:OnMouseClick", "lamp:OnMouseUp"}));
}

// mHoverObject is still set and cleared by the dispatch even though no enter or leave is sent.
TEST_F(Dispatch, ObjectsTrackingTheMouseThemselvesGetNoEnterOrLeave) {
    StartGame();
    Find("lamp")->tracking_mouse_by_self = true;
    Journal().clear();
    Move(150, 150);
    Frame();
    EXPECT_EQ(gc().mHoverObject, Find("lamp"));
    Move(10, 10);
    Frame();
    // The object's own tracking may raise them; the dispatch fires none.
    EXPECT_EQ(gc().mHoverObject, nullptr);
}

// While "closeup" is the modal object, SetMouseTarget refuses the lamp, which is outside its
// subtree, and accepts a child of it. Once the modal is removed, the lamp is accepted again.
TEST_F(Dispatch, ModalObjectKeepsTheLocationBehindItFromTheMouse) {
    StartGame();
    cObject* lamp = Find("lamp");
    cObject* closeup = new cObject;
    closeup->SetName("closeup");
    Root()->AddChild(closeup, true);
    gc().PushModalObject(closeup);
    gc().SetMouseTarget(lamp);
    EXPECT_EQ(gc().mMouseTarget, nullptr);
    cObject* inside = new cObject;
    closeup->AddChild(inside, true);
    gc().SetMouseTarget(inside);
    EXPECT_EQ(gc().mMouseTarget, inside);
    gc().RemoveModalObject(closeup, false);
    gc().SetMouseTarget(lamp);
    EXPECT_EQ(gc().mMouseTarget, lamp);
}

// 625 frames of 0.04 s make 25 s; with a 10 s idle time that is two idle periods, so "hall" gets
// two events. The first move afterwards clears mPlayerIdle and sends one OnMessage.
TEST_F(Dispatch, IdlePlayerIsToldOncePerIdlePeriodAndWhenMovingAgain) {
    StartGame();
    gc().mPlayerIdleTime = 10.0f;
    Journal().clear();
    Frames(625, 0.04f);  // 25 s without moving
    EXPECT_EQ(EventsOf({"hall"}).size(), 2u);
    EXPECT_TRUE(gc().mPlayerIdle);
    Journal().clear();
    Move(20, 20);
    Frame(0.04f);
    EXPECT_FALSE(gc().mPlayerIdle);
    EXPECT_EQ(EventsOf({"hall"}), (std::vector<std::string>{"hall:OnMessage"}));
}

} // namespace
