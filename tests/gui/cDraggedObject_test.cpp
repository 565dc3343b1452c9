#include "gui/cDraggedObject.h"

#include "gui/KindsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using KindsTest::Journal;

namespace {

// A 20 x 20 box at (x, y) whose area moves with it.
std::string Box(const std::string& name, int x, int y, const std::string& attributes = "",
                const std::string& inner = "") {
    return "<object type=\"dragged\" name=\"" + name + "\" " + attributes + "><transform><position x=\"" +
           std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\"/></transform><area x=\"0\" y=\"0\" w=\"20\" h=\"20\" relative=\"true\"/>" + inner + "</object>";
}

std::string Plain(const std::string& name, int x, int y, int w, int h, const std::string& inner = "") {
    return "<object name=\"" + name + "\"><area x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"/>" + inner + "</object>";
}

class Dragged : public KindsTest::Kinds {
protected:
    cDraggedObject* Load(const std::string& children) {
        EnterLocation("<object name=\"room\">" + children + "</object>");
        return Find<cDraggedObject>("box");
    }
    // Presses on the box with the mouse at (x, y).
    void Press(cDraggedObject* box, int x, int y) {
        PlaceMouse(x, y);
        box->FireEvent(EventType::OnMouseDown, false);
    }
    void DragTo(int x, int y) {
        MoveMouse(x, y);
        Frame();
    }
    static GX50::TVec2 Pos(cObject* o) { return o->GetPosition(); }
};

TEST_F(Dragged, LoadsAttributesSettingsConnectionsAndTypeCode) {
    cDraggedObject* box = Load(Box("box", 0, 0, "bounding=\"frame\" insensitivity=\"5\"",
                                   "<directions x=\"1\" y=\"0\"/><settings><insensitivity>3</insensitivity>"
                                   "<connection><name>lid</name><directions x=\"0.5\" y=\"2\"/></connection>"
                                   "<connection><name></name></connection></settings>") +
                               Plain("frame", 0, 0, 100, 100) + Box("lid", 50, 50));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTypeCode(), cObject::kTypeDragged);
    EXPECT_EQ(box->GetDirections(), GX50::TVec2(1.0f, 0.0f));
    ASSERT_EQ(box->GetConnections().size(), 1u);  // the nameless connection is dropped
    EXPECT_EQ(box->GetConnections()[0].directions, GX50::TVec2(0.5f, 2.0f));
    EXPECT_EQ(box->GetConnections()[0].object.Get(), Find("lid"));
    EXPECT_EQ(box->GetBoundingObject(), Find("frame"));
    // Settings come after the attributes: 3, not 5.
    Press(box, 10, 10);
    DragTo(12, 10);
    EXPECT_EQ(Pos(box), GX50::TVec2(0.0f, 0.0f));
    DragTo(15, 10);
    EXPECT_EQ(Pos(box), GX50::TVec2(5.0f, 0.0f));
}

TEST_F(Dragged, AConnectionToItselfIsDroppedAtActivation) {
    cDraggedObject* box = Load(Box("box", 0, 0, "", "<settings><connection><name>box</name></connection></settings>"));
    EXPECT_TRUE(box->GetConnections().empty());
}

TEST_F(Dragged, MovementOfExactlyTheInsensitivityCountsAsMoving) {
    cDraggedObject* box = Load(Box("box", 100, 100));
    Press(box, 110, 110);
    Journal().clear();
    DragTo(111, 110);  // 1 < 2: the press already rests, nothing fires
    EXPECT_TRUE(EventsOf("box").empty());
    EXPECT_EQ(Pos(box), GX50::TVec2(100.0f, 100.0f));
    DragTo(112, 111);  // 1 + 1 = exactly 2: moving, to the cursor plus the grab offset
    EXPECT_EQ(Pos(box), GX50::TVec2(102.0f, 101.0f));
    EXPECT_EQ(EventsOf("box"), std::vector<std::string>{"OnDragged"});
    DragTo(130, 120);  // still moving: no second report
    EXPECT_EQ(Pos(box), GX50::TVec2(120.0f, 110.0f));
    EXPECT_EQ(EventsOf("box"), std::vector<std::string>{"OnDragged"});
    DragTo(131, 120);  // slows below the threshold: one stop
    DragTo(131, 120);
    EXPECT_EQ(EventsOf("box"), (std::vector<std::string>{"OnDragged", "OnDraggingStop"}));
    EXPECT_TRUE(box->IsResting());
    DragTo(140, 120);  // moves again: reported again
    EXPECT_EQ(EventsOf("box"), (std::vector<std::string>{"OnDragged", "OnDraggingStop", "OnDragged"}));
    EXPECT_EQ(Pos(box), GX50::TVec2(130.0f, 110.0f));
}

// The journal records an event when the base handler takes it, so the kind's own reaction
// (fired before it hands the event on) comes first.
TEST_F(Dragged, PressFiresMouseEnterBeforeTheObjectsOwnMouseDown) {
    cDraggedObject* box = Load(Box("box", 0, 0));
    Press(box, 5, 5);
    EXPECT_EQ(EventsOf("box"), (std::vector<std::string>{"OnMouseEnter", "OnMouseDown"}));
    EXPECT_TRUE(box->IsDragging());
    EXPECT_TRUE(box->IsResting());
}

TEST_F(Dragged, DirectionsLimitTheAxesAndZeroStillReportsTheDrag) {
    struct Case {
        const char* directions;
        GX50::TVec2 expected;
    };
    const Case cases[] = {
        {"x=\"1\" y=\"0\"", {30.0f, 0.0f}},
        {"x=\"0\" y=\"1\"", {0.0f, 20.0f}},
        {"x=\"0\" y=\"0\"", {0.0f, 0.0f}},
        {"x=\"0.5\" y=\"1\"", {15.0f, 20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directions);
        cDraggedObject* box = Load(Box("box", 0, 0, "", std::string("<directions ") + c.directions + "/>"));
        Journal().clear();
        Press(box, 5, 5);
        DragTo(35, 25);
        EXPECT_EQ(Pos(box), c.expected);
        EXPECT_EQ(CountOf("box:OnDragged"), 1);
    }
}

TEST_F(Dragged, BoundingLimitTable) {
    const GX50::TRect b(0, 0, 100, 100);
    struct Case {
        const char* what;
        GX50::TRect r;
        int sx, sy;
        int ex, ey;
    };
    const Case cases[] = {
        {"inside stays", {10, 10, 30, 30}, 5, 5, 5, 5},
        {"clamped at the right edge", {70, 10, 90, 30}, 25, 3, 10, 3},
        {"clamped at the top-left corner", {5, 5, 25, 25}, -10, -10, -5, -5},
        {"outside comes back", {-50, 10, -30, 30}, 10, 0, 10, 0},
        {"outside moving along the edge", {-50, 10, -30, 30}, 0, 10, 0, 10},
        {"outside may not go further out", {-50, 10, -30, 30}, -10, 0, 0, 0},
        {"empty bounding limits nothing", {-50, 10, -30, 30}, -10, 0, -10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int sx = c.sx, sy = c.sy;
        const GX50::TRect bounds = std::string(c.what).rfind("empty", 0) == 0 ? GX50::TRect() : b;
        cDraggedObject::LimitByBounds(&sx, &sy, c.r, bounds);
        EXPECT_EQ(sx, c.ex);
        EXPECT_EQ(sy, c.ey);
    }
}

TEST_F(Dragged, StaysInsideItsBoundingObjectAndAnOutsideObjectComesBack) {
    cDraggedObject* box = Load(Plain("frame", 0, 0, 100, 100) + Box("box", 70, 10, "bounding=\"frame\""));
    Press(box, 75, 15);
    DragTo(120, 15);
    EXPECT_EQ(Pos(box), GX50::TVec2(80.0f, 10.0f));  // flush with the right edge

    // Moved outside by a script: may come back but not go further out.
    box->FireEvent(EventType::OnMouseUp, false);
    box->SetPosition(GX50::TVec2(-50.0f, 10.0f));
    box->InvalidateTransform();
    Press(box, -45, 15);
    DragTo(-55, 15);
    EXPECT_EQ(Pos(box), GX50::TVec2(-50.0f, 10.0f));
    DragTo(-35, 15);
    EXPECT_EQ(Pos(box), GX50::TVec2(-40.0f, 10.0f));
}

TEST_F(Dragged, TheObjectsAreaIsWhatStaysInsideAndWithoutOneItsBoundingRectangle) {
    // A 60-wide part hangs off the box's 20 x 20 area.
    const std::string wing = "<object name=\"wing\"><area x=\"0\" y=\"0\" w=\"60\" h=\"20\" relative=\"true\"/></object>";
    struct Case {
        const char* what;
        std::string box;
        float endX;
    };
    const Case cases[] = {
        {"with an area", Box("box", 0, 10, "bounding=\"frame\"", wing), 80.0f},
        {"without an area", "<object type=\"dragged\" name=\"box\" bounding=\"frame\"><transform><position x=\"0\" "
                            "y=\"10\"/></transform>" + wing + "</object>", 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cDraggedObject* box = Load(Plain("frame", 0, 0, 100, 100) + c.box);
        Press(box, 5, 15);
        DragTo(105, 15);
        EXPECT_EQ(Pos(box), GX50::TVec2(c.endX, 10.0f));
    }
}

TEST_F(Dragged, ABoundingObjectDeletedAfterActivationLimitsNothing) {
    cDraggedObject* box = Load(Plain("frame", 0, 0, 100, 100) + Box("box", 70, 10, "bounding=\"frame\""));
    delete Find("room")->RemoveChild(Find("frame"));
    EXPECT_EQ(box->GetBoundingObject(), nullptr);
    Press(box, 75, 15);
    DragTo(120, 15);
    EXPECT_EQ(Pos(box), GX50::TVec2(115.0f, 10.0f));
}

TEST_F(Dragged, CollisionsStopFlushAgainstASibling) {
    cDraggedObject* box = Load(Box("box", 0, 0, "collisions=\"true\"") + Plain("wall", 50, 0, 10, 100) +
                               Plain("floor", 0, 60, 40, 10));
    Press(box, 5, 5);
    DragTo(105, 85);  // x first: stops at the wall; then y: stops on the floor
    EXPECT_EQ(Pos(box), GX50::TVec2(30.0f, 40.0f));
    DragTo(5, 5);
    EXPECT_EQ(Pos(box), GX50::TVec2(0.0f, 0.0f));
}

TEST_F(Dragged, WithoutCollisionsSiblingsDoNotBlock) {
    cDraggedObject* box = Load(Box("box", 0, 0) + Plain("wall", 50, 0, 10, 100));
    Press(box, 5, 5);
    DragTo(105, 5);
    EXPECT_EQ(Pos(box), GX50::TVec2(100.0f, 0.0f));
}

TEST_F(Dragged, ConnectedObjectsArePulledAlongByTheirDirections) {
    cDraggedObject* box =
        Load(Box("box", 0, 0, "",
                 "<directions x=\"1\" y=\"0\"/><settings><connection><name>gear</name>"
                 "<directions x=\"0\" y=\"0.5\"/></connection></settings>") +
             Box("gear", 200, 100));
    cObject* gear = Find("gear");
    Press(box, 5, 5);
    DragTo(25, 5);  // +20 along x, away from the origin: the gear moves +10 down
    EXPECT_EQ(Pos(box), GX50::TVec2(20.0f, 0.0f));
    EXPECT_EQ(Pos(gear), GX50::TVec2(200.0f, 110.0f));
    EXPECT_EQ(CountOf("gear:OnDragged"), 1);
    DragTo(15, 5);  // back toward the origin: the amount is negative
    EXPECT_EQ(Pos(gear), GX50::TVec2(200.0f, 105.0f));
    DragTo(15, 5);  // the cursor rests: the box reports it; the gear is pulled only by movement
    EXPECT_EQ(CountOf("gear:OnDraggingStop"), 0);
    EXPECT_EQ(CountOf("box:OnDraggingStop"), 1);
}

TEST_F(Dragged, AConnectedObjectKeepsItsOwnInsensitivity) {
    cDraggedObject* box =
        Load(Box("box", 0, 0, "", "<settings><connection><name>gear</name><directions x=\"1\" y=\"0\"/>"
                                  "</connection></settings>") +
             Box("gear", 200, 100, "insensitivity=\"15\""));
    cObject* gear = Find("gear");
    Press(box, 5, 5);
    DragTo(15, 5);  // 10 moves the box but is below the gear's 15: the gear reports a rest
    EXPECT_EQ(Pos(box), GX50::TVec2(10.0f, 0.0f));
    EXPECT_EQ(Pos(gear), GX50::TVec2(200.0f, 100.0f));
    EXPECT_EQ(CountOf("gear:OnDraggingStop"), 1);
    DragTo(25, 5);  // resting now, so it follows
    EXPECT_EQ(Pos(gear), GX50::TVec2(210.0f, 100.0f));
    EXPECT_EQ(CountOf("gear:OnDragged"), 1);
}

TEST_F(Dragged, ReleaseOverTheCompleteAreaUsesItWithTheDollarFlag) {
    cDraggedObject* box = Load(Box("box", 0, 0, "complete_area=\"socket\"") +
                               Plain("socket", 100, 100, 40, 40));
    cObject::SetEventObserver([](const cObject* o, int type) {
        KindsTest::Record(o, type);
        if (o->name == "socket" && type == EventType::OnUseItem)
            Journal().push_back(GetGameController()->GetFlag("$box") ? "flag up" : "flag down");
    });

    // Partly inside: nothing is used, the stop is reported.
    Press(box, 5, 5);
    DragTo(95, 95);
    Journal().clear();
    box->FireEvent(EventType::OnMouseUp, false);
    EXPECT_EQ(CountOf("socket:OnUseItem"), 0);
    EXPECT_EQ(EventsOf("box"), (std::vector<std::string>{"OnDraggingStop", "OnMouseUp"}));
    EXPECT_FALSE(box->IsDragging());

    // Wholly inside.
    Press(box, 95, 95);
    DragTo(115, 115);
    Journal().clear();
    box->FireEvent(EventType::OnMouseUp, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"socket:OnUseItem", "flag up", "box:OnDraggingStop",
                                                   "box:OnMouseUp"}));
    EXPECT_FALSE(gc().GetFlag("$box"));
}

TEST_F(Dragged, ReleaseRightAfterARestingStopReportsTheStopAgain) {
    cDraggedObject* box = Load(Box("box", 0, 0));
    Press(box, 5, 5);
    DragTo(25, 5);
    DragTo(25, 5);
    EXPECT_EQ(CountOf("box:OnDraggingStop"), 1);
    box->FireEvent(EventType::OnMouseUp, false);
    EXPECT_EQ(CountOf("box:OnDraggingStop"), 2);
}

TEST_F(Dragged, OnCursorModeHandsTheObjectToTheControllerAndUsesTheObjectUnderTheCursor) {
    cDraggedObject* box = Load(Plain("chest", 200, 200, 50, 50) +
                               Box("box", 10, 10, "on_cursor_if_mousedown=\"true\" leave_on_place=\"false\""));
    cObject::SetEventObserver([](const cObject* o, int type) {
        KindsTest::Record(o, type);
        if (o->name == "chest" && type == EventType::OnUseItem)
            Journal().push_back(GetGameController()->GetFlag("box") ? "flag up" : "flag down");
    });
    Press(box, 15, 15);
    EXPECT_EQ(gc().mHeldObject, box);
    EXPECT_EQ(Pos(box), GX50::TVec2(15.0f, 15.0f));  // on the cursor at once
    // The controller moves it; the object itself does not step.
    DragTo(220, 220);
    gc().UpdateHeldObject(0.02f);
    EXPECT_EQ(Pos(box), GX50::TVec2(220.0f, 220.0f));
    EXPECT_EQ(CountOf("box:OnDragged"), 1);

    gc().mMouseTarget = Find("chest");
    Journal().clear();
    box->FireEvent(EventType::OnMouseUp, false);
    EXPECT_EQ(gc().mHeldObject, nullptr);
    ASSERT_GE(Journal().size(), 2u);
    EXPECT_EQ(Journal()[0], "chest:OnUseItem");
    EXPECT_EQ(Journal()[1], "flag up");
    EXPECT_FALSE(gc().GetFlag("box"));
    EXPECT_EQ(CountOf("box:OnDrop"), 0);
    EXPECT_EQ(CountOf("box:OnDraggingStop"), 0);
    EXPECT_EQ(Pos(box), GX50::TVec2(10.0f, 10.0f));  // back where the drag began
    // It can be taken again.
    EXPECT_TRUE(box->enabled);
    gc().mMouseTarget = nullptr;
}

TEST_F(Dragged, OnCursorModeLeavesTheObjectWhereItIsReleasedAndMovesItOnTop) {
    cDraggedObject* box = Load(Box("box", 10, 10, "on_cursor_if_mousedown=\"true\" always_in_top=\"true\"") +
                               Plain("other", 0, 0, 5, 5));
    Press(box, 15, 15);
    EXPECT_EQ(Find("room")->GetChildren().back(), box);
    MoveMouse(300, 200);
    gc().UpdateHeldObject(0.02f);
    box->FireEvent(EventType::OnMouseUp, false);
    EXPECT_EQ(gc().mHeldObject, nullptr);
    EXPECT_EQ(Pos(box), GX50::TVec2(300.0f, 200.0f));
}

TEST_F(Dragged, AStrayReleaseInOnCursorModeDropsNoOtherHeldObject) {
    cDraggedObject* box = Load(Box("box", 10, 10, "on_cursor_if_mousedown=\"true\"") + Plain("key", 0, 0, 5, 5));
    gc().SetHeldObject(Find("key"), 0.0f);
    box->FireEvent(EventType::OnMouseUp, false);
    EXPECT_EQ(gc().mHeldObject, Find("key"));
    gc().SetHeldObject(nullptr, 0.0f);
}

TEST_F(Dragged, DeletingAConnectedObjectLeavesTheDragSafe) {
    cDraggedObject* box =
        Load(Box("box", 0, 0, "", "<settings><connection><name>gear</name><directions x=\"1\" y=\"1\"/>"
                                  "</connection></settings>") +
             Box("gear", 200, 100));
    delete Find("room")->RemoveChild(Find("gear"));
    Press(box, 5, 5);
    DragTo(25, 5);
    EXPECT_EQ(Pos(box), GX50::TVec2(20.0f, 0.0f));
}

// Pressed while it still glides somewhere (put back by a script, a board or a drop), the box
// stops there and is in the hand: on the cursor it lies at the cursor at once and follows it,
// dragged by itself it keeps its grab offset; the glide no longer carries it off. Let go of, the
// one on the cursor goes where its glide was going; the one dragged by itself stays.
TEST_F(Dragged, APressStopsAGlideStillRunningOnIt) {
    for (const bool onCursor : {true, false}) {
        SCOPED_TRACE(onCursor ? "on the cursor" : "dragged by itself");
        cDraggedObject* box = Load(Box("box", 10, 10, onCursor ? "on_cursor_if_mousedown=\"true\" leave_on_place=\"false\"" : ""));
        box->AnimateChannel(1, 1.0f, false, false, false, GX50::TVec2(210.0f, 10.0f));
        Frame(0.25f);
        ASSERT_EQ(Pos(box), GX50::TVec2(60.0f, 10.0f));  // a quarter of the way
        Press(box, 65, 15);
        const GX50::TVec2 grab = onCursor ? GX50::TVec2(65.0f, 15.0f) : GX50::TVec2(60.0f, 10.0f);
        EXPECT_EQ(Pos(box), grab);
        for (int step = 1; step <= 5; ++step) {
            DragTo(65, 15 + 20 * step);
            if (onCursor) gc().UpdateHeldObject(0.02f);
            Frame(0.1f);
            EXPECT_EQ(Pos(box), grab + GX50::TVec2(0.0f, 20.0f * float(step))) << "step " << step;
        }
        box->FireEvent(EventType::OnMouseUp, false);
        Frame(1.0f);
        EXPECT_EQ(Pos(box), onCursor ? GX50::TVec2(210.0f, 10.0f) : GX50::TVec2(60.0f, 110.0f));
        EXPECT_EQ(box->GetController(), nullptr);
    }
}

// The game saved with the button still down puts the drag back: the object and the one it pulls
// go back where the press took them, the drag ends with its stop reported, and the release that
// follows uses nothing (the drag had reached the socket, its complete area). On the cursor the
// controller puts the object back; only the drag ends. With no drag on, nothing happens.
TEST_F(Dragged, APutBackReturnsTheDragToWhereThePressTookIt) {
    cDraggedObject* box = Load(Box("box", 0, 0, "complete_area=\"socket\"",
                                   "<settings><connection><name>gear</name><directions x=\"0\" y=\"1\"/></connection></settings>") +
                               Box("gear", 200, 100) + Plain("socket", 100, 100, 40, 40));
    cObject* gear = Find("gear");
    box->PutBack();
    EXPECT_TRUE(EventsOf("box").empty());
    Press(box, 5, 5);
    DragTo(115, 115);  // wholly inside the socket
    ASSERT_EQ(Pos(box), GX50::TVec2(110.0f, 110.0f));
    ASSERT_NE(Pos(gear), GX50::TVec2(200.0f, 100.0f));
    Journal().clear();
    box->PutBack();
    EXPECT_FALSE(box->IsDragging());
    EXPECT_EQ(Pos(box), GX50::TVec2(0.0f, 0.0f));
    EXPECT_EQ(Pos(gear), GX50::TVec2(200.0f, 100.0f));
    EXPECT_EQ(EventsOf("box"), std::vector<std::string>{"OnDraggingStop"});
    DragTo(125, 125);  // the hand no longer moves it
    EXPECT_EQ(Pos(box), GX50::TVec2(0.0f, 0.0f));
    Journal().clear();
    box->FireEvent(EventType::OnMouseUp, false);
    EXPECT_EQ(CountOf("socket:OnUseItem"), 0);
    EXPECT_EQ(EventsOf("box"), std::vector<std::string>{"OnMouseUp"});
    // The next press drags as before, and its release uses the socket.
    Press(box, 5, 5);
    DragTo(115, 115);
    box->FireEvent(EventType::OnMouseUp, false);
    EXPECT_EQ(CountOf("socket:OnUseItem"), 1);

    cDraggedObject* held = Load(Box("box", 10, 10, "on_cursor_if_mousedown=\"true\" leave_on_place=\"false\""));
    Press(held, 15, 15);
    ASSERT_EQ(gc().mHeldObject, held);
    gc().SetHeldObject(nullptr, 0.0f);
    held->PutBack();
    EXPECT_FALSE(held->IsDragging());
    EXPECT_EQ(Pos(held), GX50::TVec2(10.0f, 10.0f));
    EXPECT_TRUE(held->enabled);
}

} // namespace
