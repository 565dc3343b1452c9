// The object held on the cursor: taken by a click, following the cursor, returning when
// released, a companion, a clip object, and a parent that cannot be inverted.
#include "game/LocationFixture.h"

#include "scene/cController.h"

using LocationTest::Journal;
using LocationTest::Locations;

namespace {

class Held : public Locations {};

TEST_F(Held, CarriedObjectFollowsTheCursorAndReturnsWhenReleased) {
    StartGame();
    cObject* key = Find("key");
    Click(50, 400);  // the key: "SetObjectOnCursor" on itself, dropped by the next click
    ASSERT_EQ(gc().mHeldObject, key);
    EXPECT_FALSE(key->enabled);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 50.0f);

    Move(250, 300);
    Frame();
    EXPECT_FLOAT_EQ(key->GetPosition().x, 250.0f);
    EXPECT_FLOAT_EQ(key->GetPosition().y, 300.0f);
    EXPECT_EQ(gc().mHeldObject, key);  // the click that took it did not drop it

    Journal().clear();
    Click(250, 300);  // empty floor
    EXPECT_EQ(gc().mHeldObject, nullptr);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(key->GetPosition().y, 400.0f);
    EXPECT_EQ(EventsOf({"key"}), (std::vector<std::string>{"key:OnDrop", "key:OnTransformEnd"}));
}

TEST_F(Held, ClickOnAnObjectUsesTheHeldObjectOnIt) {
    StartGame();
    Click(50, 400);
    ASSERT_NE(gc().mHeldObject, nullptr);
    Journal().clear();
    Click(150, 150);  // the lamp
    EXPECT_TRUE(Fired("lamp:OnUseItem"));
    EXPECT_FALSE(Fired("lamp:OnMouseClick"));
    EXPECT_EQ(gc().mHeldObject, nullptr);
}

TEST_F(Held, GlidesWithAFollowTimeThenFollowsExactly) {
    StartGame();
    cObject* key = Find("key");
    input.MoveMouse(150, 400);
    gc().SetHeldObject(key, 0.5f);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 50.0f);  // not yet
    gc().UpdateHeldObject(0.1f);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 70.0f);  // a fifth of the way
    gc().UpdateHeldObject(1.0f);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 150.0f);
    gc().UpdateHeldObject(0.0f);  // within 5 units: snaps, and follows from now on
    EXPECT_FLOAT_EQ(gc().mHeldObjectFollowTime, 0.0f);
    input.MoveMouse(400, 400);
    gc().UpdateHeldObject(0.01f);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 400.0f);
}

TEST_F(Held, ReleaseOverTimeAnimatesBackAndAControlledObjectStays) {
    StartGame();
    cObject* key = Find("key");
    input.MoveMouse(200, 200);
    gc().SetHeldObject(key, 0.0f);
    gc().SetHeldObject(nullptr, 0.5f);
    EXPECT_NE(key->GetController(), nullptr);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 200.0f);

    // An object that runs an animation of its own (a looping one) stays where it is let go of.
    gc().SetHeldObject(key, 0.0f);
    key->AnimateChannel(cController::kRotation, 1.0f, false, false, false, GX50::TVec2(90.0f, 0.0f));
    key->GetController()->SetLoop(true);
    Journal().clear();
    const GX50::TVec2 before = key->GetPosition();
    gc().SetHeldObject(nullptr, 0.0f);
    EXPECT_FLOAT_EQ(key->GetPosition().x, before.x);
    EXPECT_EQ(EventsOf({"key"}), (std::vector<std::string>{"key:OnDrop"}));
}

// Taken again while it glides back, an object stops gliding: with no time it is on the cursor in
// the same call and follows the cursor, with a time it glides to the cursor; its way back no
// longer carries it off. Let go of at once, it is back at its place.
TEST_F(Held, ATakeStopsTheGlideBack) {
    StartGame();
    cObject* key = Find("key");
    const GX50::TVec2 place = key->GetPosition();
    for (const float takeTime : {0.0f, 0.1f}) {
        SCOPED_TRACE(takeTime);
        input.MoveMouse(450, 400);
        gc().SetHeldObject(key, 0.0f);
        gc().SetHeldObject(nullptr, 0.4f);
        Frames(3);
        ASSERT_GT(key->GetPosition().x, place.x + 50.0f) << "not on its way";
        input.MoveMouse(key->GetPosition().x + 60.0f, 300);
        gc().SetHeldObject(key, takeTime);
        EXPECT_EQ(key->GetController(), nullptr);
        if (takeTime == 0.0f) {
            EXPECT_EQ(key->GetPosition(), GX50::TVec2(float(input.mMouseX), 300.0f));
        }
        for (int frame = 0; frame < 20; ++frame) {
            const float gap = (key->GetPosition() - GX50::TVec2(float(input.mMouseX), 300.0f)).Length();
            Frames(1);
            EXPECT_LE((key->GetPosition() - GX50::TVec2(float(input.mMouseX), 300.0f)).Length(), gap + 1e-3f)
                << "frame " << frame;
        }
        EXPECT_EQ(key->GetPosition(), GX50::TVec2(float(input.mMouseX), 300.0f));
        Journal().clear();
        gc().SetHeldObject(nullptr, 0.0f);
        EXPECT_EQ(key->GetPosition(), place);
        EXPECT_EQ(EventsOf({"key"}), (std::vector<std::string>{"key:OnDrop", "key:OnTransformEnd"}));
    }
}

// Taken again on its way back and let go of once that way has ended, an object goes back to
// its place, not to the point of its way where it was taken; so does one let go of over time.
TEST_F(Held, AnObjectTakenOnItsWayBackGoesBackToItsPlace) {
    StartGame();
    cObject* key = Find("key");
    const GX50::TVec2 place = key->GetPosition();
    for (const float returnTime : {0.0f, 0.3f}) {
        SCOPED_TRACE(returnTime);
        input.MoveMouse(450, 400);
        gc().SetHeldObject(key, 0.0f);
        gc().SetHeldObject(nullptr, 0.4f);
        Frames(5);
        ASSERT_GT(key->GetPosition().x, place.x + 50.0f) << "not on its way";
        gc().SetHeldObject(key, 0.0f);
        Frames(10);
        ASSERT_FLOAT_EQ(key->GetPosition().x, 450.0f) << "not at the cursor once its way ended";
        gc().SetHeldObject(nullptr, returnTime);
        Frames(10);
        EXPECT_FLOAT_EQ(key->GetPosition().x, place.x);
        EXPECT_FLOAT_EQ(key->GetPosition().y, place.y);
    }
}

// Sent elsewhere while held (a board that exchanges pieces), an object goes there when it is let
// go of, at once or over time; the next take goes back to where that take was made. With nothing
// held the call does nothing.
TEST_F(Held, AHeldObjectSentElsewhereGoesThereWhenLetGoOf) {
    StartGame();
    cObject* key = Find("key");
    const GX50::TVec2 place = key->GetPosition();
    const GX50::TVec2 elsewhere(300.0f, 120.0f);
    gc().SetHeldObjectReturn(elsewhere);
    EXPECT_EQ(gc().mHeldObjectPosition, GX50::TVec2());
    for (const float returnTime : {0.0f, 0.3f}) {
        SCOPED_TRACE(returnTime);
        input.MoveMouse(450, 400);
        gc().SetHeldObject(key, 0.0f);
        gc().SetHeldObjectReturn(elsewhere);
        gc().SetHeldObject(nullptr, returnTime);
        Frames(30);
        EXPECT_EQ(key->GetPosition(), elsewhere);

        key->SetPosition(place);
        gc().SetHeldObject(key, 0.0f);
        gc().SetHeldObject(nullptr, returnTime);
        Frames(30);
        EXPECT_EQ(key->GetPosition(), place) << "the next take keeps the way elsewhere";
    }
}

TEST_F(Held, CompanionClipAndHiddenObject) {
    StartGame();
    cObject* key = Find("key");
    cObject* lamp = Find("lamp");
    cObject* door = Find("door_garden");  // its rectangle clips the cursor point
    input.MoveMouse(900, 50);
    gc().SetHeldObject(key, 0.0f, false, door);
    gc().SyncCursorObjectWithTarget(lamp, 1.0f);
    gc().UpdateHeldObject(0.04f);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 400.0f);
    EXPECT_FLOAT_EQ(key->GetPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(lamp->GetPosition().x, 400.0f);
    EXPECT_FLOAT_EQ(lamp->GetPosition().y, 100.0f);

    // A companion coupled while nothing is held is ignored.
    key->SetVisible(false, 0.0f, false);
    gc().UpdateHeldObject(0.04f);
    EXPECT_EQ(gc().mHeldObject, nullptr);
    gc().SyncCursorObjectWithTarget(door, 2.0f);
    EXPECT_EQ(gc().mHeldObjectCompanion, nullptr);
}

TEST_F(Held, CollapsedParentSkipsTheFollowStep) {
    StartGame();
    cObject* key = Find("key");
    input.MoveMouse(300, 300);
    gc().SetHeldObject(key, 0.0f);
    ASSERT_FLOAT_EQ(key->GetPosition().x, 300.0f);
    Root()->SetScale(GX50::TVec2(0.0f, 0.0f));
    Root()->InvalidateTransform();
    input.MoveMouse(600, 500);
    gc().UpdateHeldObject(0.04f);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(key->GetPosition().y, 300.0f);
    Root()->SetScale(GX50::TVec2(1.0f, 1.0f));
    Root()->InvalidateTransform();
    gc().UpdateHeldObject(0.04f);
    EXPECT_FLOAT_EQ(key->GetPosition().x, 600.0f);
}

TEST_F(Held, CursorScaleHalvesWhileInputIsLockedOutsideAChange) {
    StartGame();
    EXPECT_FLOAT_EQ(gc().GetCursorScale(), 1.0f);
    gc().SetAllowInput(false, true, 0.0f);
    EXPECT_FLOAT_EQ(gc().GetCursorScale(), 0.5f);
    gc().SetAllowInput(true, true, 0.0f);
    gc().ChangeLocation("garden", 0.2f, 0.2f, 0);
    EXPECT_FLOAT_EQ(gc().GetCursorScale(), 1.0f);
}

} // namespace
