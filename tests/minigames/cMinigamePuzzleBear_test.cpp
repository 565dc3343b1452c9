// The rotating-parts jigsaw on three cells: the board built from the settings, turns through the
// orientations, parts put home, dropped wrong and swapped, the board's reset, its saved records
// (damaged ones too), and a board whose areas object is missing.
#include "MinigameFixture.h"

#include "core/cSaveDocument.h"
#include "minigames/cMinigamePuzzleBear.h"
#include "scene/RuntimeTestSupport.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

using namespace MinigameTest;

class PuzzleBear : public Minigames {
protected:
    PuzzleBear() : Minigames("minigames/bear.xml") {
        app.mInputManager = &input;
        cObject* cells = AddChild(Room(), "cells");
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) AddChild(cells, names[i])->SetPosition(GX50::TVec2(100.0f + 100.0f * float(i), 100));
        for (int i = 0; i < 3; ++i) {
            cObject* part = AddChild(Room(), std::string(names[i]) + "_item");
            part->SetPosition(GX50::TVec2(100.0f + 100.0f * float(i), 400));
            part->SetPivot(GX50::TVec2(20, 30));
        }
        Room()->Activate();
        bear = new cMinigamePuzzleBear;
        log = std::make_unique<LogCapture>();
        app.mStates[bear->GetId()] = bear;
        app.mCurrentState = bear;
    }
    ~PuzzleBear() override { app.mInputManager = nullptr; }

    void Start() {
        if (!bear->IsActive()) bear->Enter();
        bear->StartMinigame();
    }
    void Call(const char* name, cObject* target = nullptr) {
        ASSERT_TRUE(bear->CallLocal(name, 0, target, nullptr)) << name;
    }
    cObject* Part(const char* name) { return Room()->FindChild(std::string(name) + "_item", true); }
    cObject* Cell(const char* name) { return Room()->FindChild(name, true); }
    cObject* InCell(size_t i) { return bear->GetCells()[i].part.Get(); }
    cObject* Held() { return controller->mHeldObject; }
    // Lets the animations run their course.
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) Room()->Update(0.05f);
    }
    void Setting(const char* name, const char* value) {
        XmlFindPath(controller->mGameConfig->document, "root/minigame_puzzle_bear")->ToElement()->SetAttribute(name, value);
    }

    RuntimeTest::StubInput input;
    cMinigamePuzzleBear* bear = nullptr;
    std::unique_ptr<LogCapture> log;
};

TEST_F(PuzzleBear, TheBoardIsBuiltFromTheSettings) {
    Start();
    const auto& cells = bear->GetCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[1].area.Get(), Cell("b"));
    EXPECT_EQ(cells[1].expectedPart, "b_item");
    EXPECT_EQ(cells[1].part.Get(), nullptr);
    // The part that names no object is left out, with a log line; the one without a name quietly.
    ASSERT_EQ(bear->GetParts().size(), 3u);
    EXPECT_TRUE(log->Contains("ghost_item", "skipped"));
    EXPECT_EQ(bear->GetStep(Part("a")), 1);
    EXPECT_EQ(bear->GetStep(Part("c")), 2);
    EXPECT_EQ(bear->GetParts()[2].initialStep, 2);
    EXPECT_EQ(bear->GetMaxRotation(), 3);
}

TEST_F(PuzzleBear, FourTurnsOfFourOrientationsMakeAFullCircle) {
    Start();
    Call("ClickOnPart", Part("b"));
    ASSERT_EQ(Held(), Part("b"));
    const float start = Part("b")->GetRotation();
    const int steps[] = {1, 2, 3, 0};
    for (int expected : steps) {
        Call("RotatePart");
        EXPECT_EQ(bear->GetStep(Part("b")), expected);
        Wait(0.6f);
    }
    EXPECT_NEAR(Part("b")->GetRotation(), start + 360.0f, 0.01f);
    EXPECT_FALSE(Part("b")->enabled);
}

// A turn takes half a second and the turn button is not held back meanwhile: however quick the
// clicks, the part ends turned by as many quarters as its steps went on.
TEST_F(PuzzleBear, QuickTurnsEachTurnAWholeStep) {
    const struct {
        const char* name;
        std::vector<float> gaps;  // seconds between the turns
    } cases[] = {
        {"two at once", {0.0f}},
        {"a double click", {0.1f}},
        {"halfway", {0.25f}},
        {"near the end", {0.45f}},
        {"three in a row", {0.1f, 0.2f}},
        {"a full circle", {0.05f, 0.05f, 0.3f}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Call("ClickOnPart", Part("b"));
        ASSERT_EQ(Held(), Part("b"));
        const float start = Part("b")->GetRotation();
        const int step = bear->GetStep(Part("b"));
        Call("RotatePart");
        for (float gap : c.gaps) {
            Wait(gap);
            Call("RotatePart");
        }
        Wait(1.0f);
        const int turns = int(c.gaps.size()) + 1;
        EXPECT_EQ(bear->GetStep(Part("b")), (step + turns) % 4);
        EXPECT_NEAR(Part("b")->GetRotation(), start + 90.0f * float(turns), 0.01f);
        Call("ClickOnDropArea");
    }
}

TEST_F(PuzzleBear, ANegativeMaxRotationFallsBackToThree) {
    const struct {
        const char* value;
        int used;
        bool logged;
    } cases[] = {{"-1", 3, true}, {"-7", 3, true}, {"0", 0, false}, {"5", 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        log->Clear();
        bear->Reset();
        Setting("max_rotation", c.value);
        Start();
        EXPECT_EQ(bear->GetMaxRotation(), c.used);
        EXPECT_EQ(log->Contains("max_rotation"), c.logged);
        // Each turn is a whole share of the circle.
        Call("ClickOnPart", Part("b"));
        const float before = Part("b")->GetRotation();
        Call("RotatePart");
        Wait(0.6f);
        EXPECT_NEAR(Part("b")->GetRotation() - before, 360.0f / float(c.used + 1), 0.01f);
        Call("ClickOnDropArea");
        bear->Leave();
    }
}

TEST_F(PuzzleBear, TheRightPartAtStepZeroStaysHomeAndAWrongOneStaysTakeable) {
    Start();
    input.MoveMouse(500, 500);
    Call("ClickOnPart", Part("b"));
    Journal().clear();
    Call("ClickOnArea", Cell("b"));
    EXPECT_EQ(InCell(1), Part("b"));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(bear->GetSelectedPart(), nullptr);
    EXPECT_EQ(Part("b")->GetPosition(), Cell("b")->GetPosition());
    EXPECT_FALSE(Part("b")->enabled);
    EXPECT_EQ(Count("b_item:OnMessage"), 1);

    // "a" is at step 1: into its own empty cell it goes, put down by the cursor and takeable.
    Call("ClickOnPart", Part("a"));
    Journal().clear();
    Call("ClickOnArea", Cell("a"));
    EXPECT_EQ(InCell(0), Part("a"));
    EXPECT_TRUE(Part("a")->enabled);
    EXPECT_EQ(Part("a")->GetPosition(), GX50::TVec2(500 - 1.5f * 20, 500 - 2.0f / 3.0f * 30));
    // Taken, it was disabled already: only the enabling is heard.
    EXPECT_EQ(Count("a_item:OnEnabled"), 1);
    EXPECT_EQ(Count("a_item:OnMessage"), 0);
    EXPECT_FALSE(bear->IsComplete());
}

TEST_F(PuzzleBear, ASwapKeepsOnePartOnTheCursor) {
    Start();
    Call("ClickOnPart", Part("c"));
    Call("ClickOnArea", Cell("a"));  // "c" lies in cell a
    Call("ClickOnPart", Part("a"));
    Journal().clear();
    Call("ClickOnArea", Cell("a"));  // "a" (step 1) in, "c" out
    EXPECT_EQ(InCell(0), Part("a"));
    EXPECT_EQ(Held(), Part("c"));
    EXPECT_EQ(bear->GetSelectedPart(), Part("c"));
    EXPECT_EQ(Part("a")->GetPosition(), Cell("a")->GetPosition());
    EXPECT_EQ(Count("a_item:OnFail"), 1);

    // A click on a part lying in a cell swaps too; at step 0 in its own cell it is a success.
    Call("ClickOnArea", Cell("c"));  // "c" at step 2 into its own cell, wrong
    Call("ClickOnPart", Part("b"));
    Journal().clear();
    Call("ClickOnPart", Part("a"));  // "b" into cell a, "a" to the cursor
    EXPECT_EQ(Held(), Part("a"));
    EXPECT_EQ(InCell(0), Part("b"));
    EXPECT_EQ(Count("b_item:OnFail"), 1);
    // A loose part clicked with one held: the held one lies down where the other lay.
    Call("ClickOnDropArea");
    EXPECT_EQ(Held(), nullptr);
    const GX50::TVec2 where = Part("a")->GetPosition();
    Call("ClickOnArea", Cell("a"));  // "b" taken out of cell a
    ASSERT_EQ(Held(), Part("b"));
    Call("ClickOnPart", Part("a"));
    EXPECT_EQ(Held(), Part("a"));
    EXPECT_EQ(Part("b")->GetPosition(), where);
    EXPECT_TRUE(Part("b")->enabled);
}

// Content may let a part's drop forget the part in hand ("DropPart" from its OnDrop, as the
// demo does, so that a part let go of by a right click is in hand no more). A loose part clicked
// while another is in hand is then still the one in hand, and a part let go of is taken again.
TEST_F(PuzzleBear, APartsDropForgetsOnlyThePartLetGoOf) {
    static cMinigamePuzzleBear* board = nullptr;
    board = bear;
    cObject::SetEventObserver([](const cObject* object, int type) {
        Record(object, type);
        if (type == EventType::OnDrop) board->CallLocal("DropPart", 0, const_cast<cObject*>(object), nullptr);
    });
    Start();
    Call("ClickOnPart", Part("a"));
    Call("ClickOnPart", Part("b"));  // "a" lies down where "b" lay
    EXPECT_EQ(Held(), Part("b"));
    EXPECT_EQ(bear->GetSelectedPart(), Part("b"));
    Call("ClickOnArea", Cell("c"));
    EXPECT_EQ(InCell(2), Part("b"));

    // Let go of by the cursor: forgotten, and taken again by a click.
    Call("ClickOnPart", Part("a"));
    controller->SetHeldObject(nullptr, 0.0f);
    EXPECT_EQ(bear->GetSelectedPart(), nullptr);
    Call("ClickOnPart", Part("a"));
    EXPECT_EQ(Held(), Part("a"));
    EXPECT_EQ(bear->GetSelectedPart(), Part("a"));
    cObject::SetEventObserver(&Record);
}

// A part let go of while it still turns goes back where it was taken, as one at rest does: by
// the cursor (a right click, or the menu button clicked with it in hand; its OnDrop forgets it,
// as the demo's content does) or by the board's save. It ends turned by a whole step.
TEST_F(PuzzleBear, APartLetGoOfWhileItTurnsGoesBackWhereItWasTaken) {
    static cMinigamePuzzleBear* board = nullptr;
    board = bear;
    cObject::SetEventObserver([](const cObject* object, int type) {
        Record(object, type);
        if (type == EventType::OnDrop) board->CallLocal("DropPart", 0, const_cast<cObject*>(object), nullptr);
    });
    Start();
    const GX50::TVec2 taken = Part("b")->GetPosition();
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "by the save" : "by the cursor");
        Part("b")->SetPosition(taken);
        const float start = Part("b")->GetRotation();
        Call("ClickOnPart", Part("b"));
        ASSERT_EQ(Held(), Part("b"));
        Part("b")->SetPosition(GX50::TVec2(480, 480));  // where the cursor took it
        Call("RotatePart");
        Wait(0.1f);
        if (saved) {
            cSaveDocument document;
            bear->Save(document);
        } else {
            controller->SetHeldObject(nullptr, 0.2f);
        }
        EXPECT_EQ(Held(), nullptr);
        EXPECT_EQ(bear->GetSelectedPart(), nullptr);
        Wait(1.0f);
        EXPECT_EQ(Part("b")->GetPosition(), taken);
        EXPECT_NEAR(Part("b")->GetRotation(), start + 90.0f, 0.01f);
    }
    cObject::SetEventObserver(&Record);
}

TEST_F(PuzzleBear, EveryPartHomeAtStepZeroCompletes) {
    Start();
    const char* names[] = {"a", "b", "c"};
    const int turns[] = {3, 0, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(bear->IsComplete());
        Call("ClickOnPart", Part(names[i]));
        for (int t = 0; t < turns[i]; ++t) Call("RotatePart");
        Call("ClickOnArea", Cell(names[i]));
    }
    EXPECT_TRUE(bear->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_puzzle_bear_complete"));
    EXPECT_EQ(Count("room:OnComplete"), 1);
}

TEST_F(PuzzleBear, TheBoardResetPutsEveryPartBackToItsFirstStep) {
    Start();
    Call("ClickOnPart", Part("b"));
    Call("ClickOnArea", Cell("b"));
    Call("ClickOnPart", Part("a"));
    Call("RotatePart");
    Journal().clear();
    ASSERT_TRUE(bear->CallGlobal("ResetMinigame", 0, nullptr, nullptr));
    EXPECT_EQ(bear->GetStep(Part("a")), 1);
    EXPECT_EQ(InCell(1), nullptr);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(bear->GetSelectedPart(), nullptr);
    for (const char* line : {"a_item:OnReset", "b_item:OnReset", "c_item:OnReset", "room:OnReset"})
        EXPECT_EQ(Count(line), 1) << line;
}

TEST_F(PuzzleBear, TheBoardRoundTripsItsSaveWithEmptyCells) {
    Start();
    Call("ClickOnPart", Part("c"));
    Call("RotatePart");  // step 3
    Call("ClickOnArea", Cell("a"));
    Call("ClickOnPart", Part("b"));  // held while saved: put back first
    cSaveDocument document;
    bear->Save(document);
    EXPECT_EQ(Held(), nullptr);
    document.SetCurrentObject(document.GetRoot());  // read back what was written

    auto* loaded = new cMinigamePuzzleBear;
    app.mStates[bear->GetId()] = loaded;
    app.mCurrentState = loaded;
    delete bear;
    bear = loaded;
    bear->Load(document);
    EXPECT_TRUE(bear->IsStarted());
    Start();
    EXPECT_EQ(InCell(0), Part("c"));
    EXPECT_EQ(InCell(1), nullptr);
    EXPECT_EQ(InCell(2), nullptr);
    EXPECT_EQ(bear->GetStep(Part("c")), 3);
    EXPECT_EQ(bear->GetStep(Part("a")), 1);
    EXPECT_EQ(bear->GetStep(Part("b")), 0);
}

TEST_F(PuzzleBear, DamagedSavedRecordsAreBoundedAndClamped) {
    cSaveDocument document;
    document.PutBool("started", true);
    {
        cSaveDocument block;
        block.PutInt("cells_count", 2000000000);
        block.PutString("cell_0.Name", "a");
        block.PutString("cell_0.Obj", "nobody_item");  // names no object: the cell stays empty
        block.PutString("cell_1.Name", "b");
        block.PutString("cell_1.Obj", "b_item");
        block.PutInt("parts_count", -3);
        block.PutString("part_0.Name", "a_item");
        block.PutInt("part_0.Rotation", 99);
        document.PutValue("mg_bear", block.GetRoot());
    }
    document.SetCurrentObject(document.GetRoot());
    bear->Load(document);
    Start();
    EXPECT_EQ(InCell(0), nullptr);
    EXPECT_EQ(InCell(1), Part("b"));
    // No part record was read (a negative count): the steps are the settings'.
    EXPECT_EQ(bear->GetStep(Part("a")), 1);

    cSaveDocument steps;
    {
        cSaveDocument block;
        block.PutInt("parts_count", 2);
        block.PutString("part_0.Name", "a_item");
        block.PutInt("part_0.Rotation", 99);
        block.PutString("part_1.Name", "c_item");
        block.PutInt("part_1.Rotation", -4);
        steps.PutValue("mg_bear", block.GetRoot());
    }
    steps.SetCurrentObject(steps.GetRoot());
    bear->Leave();
    bear->Load(steps);
    Start();
    EXPECT_EQ(bear->GetStep(Part("a")), 3);
    EXPECT_EQ(bear->GetStep(Part("c")), 0);
}

TEST_F(PuzzleBear, WithoutTheAreasObjectTheBoardIsEmpty) {
    Setting("areas", "nowhere");
    Start();
    EXPECT_TRUE(bear->GetCells().empty());
    EXPECT_TRUE(log->Contains("nowhere", "empty"));
    Call("ClickOnPart", Part("b"));
    Call("ClickOnArea", Cell("b"));
    Call("RotatePart");
    EXPECT_FALSE(bear->CheckSolved());
    EXPECT_FALSE(bear->IsComplete());
}

} // namespace
