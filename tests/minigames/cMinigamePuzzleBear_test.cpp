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
    // A part's drop as the demo's content has it: the part enabled again, then "DropPart".
    void DropsCallDropPart() {
        static cMinigamePuzzleBear* board = nullptr;
        board = bear;
        cObject::SetEventObserver([](const cObject* object, int type) {
            Record(object, type);
            if (type != EventType::OnDrop) return;
            auto* part = const_cast<cObject*>(object);
            if (!part->enabled) part->SetEnabled(true, false);
            board->CallLocal("DropPart", 0, part, nullptr);
        });
    }
    // The part each cell records, "-" for none: "-c-".
    std::string Cells() {
        std::string cells;
        for (const auto& cell : bear->GetCells()) cells += cell.part ? cell.part.Get()->name.substr(0, 1) : "-";
        return cells;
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

// However the part in hand came there, let go of other than by the board it goes where the part
// it replaced was taken: a loose place, or the cell it left, which records it again. No two parts
// ever lie on one place. The cursor moves it at once or over time, and the board's save puts it
// back too, also for content whose parts' drops do not call "DropPart".
TEST_F(PuzzleBear, APartLetGoOfGoesWhereThePartItReplacedWasTaken) {
    // The drop point is the cursor against the parts' pivot (20, 30): (470, 480) and (570, 580).
    const GX50::TVec2 kLoose[3] = {{100, 400}, {200, 400}, {300, 400}};
    const GX50::TVec2 kDropAt500(470, 480), kDropAt600(570, 580);
    struct stRow {
        const char* name;
        std::vector<std::string> steps;  // "a" clicks part a, "#b" cell b, "@600" moves the mouse to 600,600
        const char* held;
        const char* cells;  // once let go of
        GX50::TVec2 a, c;   // where parts a and c lie then
    };
    const stRow rows[] = {
        {"taken loose", {"a"}, "a_item", "---", kLoose[0], kLoose[2]},
        {"taken from a cell", {"a", "#b", "a"}, "a_item", "-a-", kDropAt500, kLoose[2]},
        {"by the loose exchange", {"a", "c"}, "c_item", "---", kLoose[2], kLoose[0]},
        {"by the cell exchange", {"a", "#b", "c", "#b"}, "a_item", "-c-", kLoose[2], {200, 100}},
        {"by the loose exchange of one taken from a cell", {"a", "#b", "a", "c"}, "c_item", "-c-", kLoose[2], kDropAt500},
        {"by the cell exchange of one taken from a cell", {"a", "#b", "@600", "c", "#a", "a", "#a"}, "c_item", "ac-",
         {100, 100}, kDropAt500},
    };
    enum class Way { kCursorAtOnce, kCursorOverTime, kSave, kSaveWithoutDropCallback };
    const std::pair<Way, const char*> ways[] = {{Way::kCursorAtOnce, "the cursor at once"},
                                                {Way::kCursorOverTime, "the cursor over time"},
                                                {Way::kSave, "the board's save"},
                                                {Way::kSaveWithoutDropCallback, "the board's save, no drop callback"}};
    for (const stRow& row : rows)
        for (const auto& [way, wayName] : ways) {
            SCOPED_TRACE(std::string(row.name) + ", let go of by " + wayName);
            bear->Reset();
            for (int i = 0; i < 3; ++i) {
                cObject* part = Part(std::string(1, char('a' + i)).c_str());
                part->SetPosition(kLoose[i]);
                part->SetEnabled(true, false);
            }
            if (way == Way::kSaveWithoutDropCallback) cObject::SetEventObserver(&Record);
            else DropsCallDropPart();
            Start();
            input.MoveMouse(500, 500);
            for (const std::string& step : row.steps) {
                if (step == "@600") input.MoveMouse(600, 600);
                else if (step[0] == '#') Call("ClickOnArea", Cell(step.substr(1).c_str()));
                else Call("ClickOnPart", Part(step.c_str()));
            }
            ASSERT_EQ(Held(), Room()->FindChild(row.held, true));
            Journal().clear();
            if (way == Way::kCursorAtOnce) controller->SetHeldObject(nullptr, 0.0f);
            if (way == Way::kCursorOverTime) controller->SetHeldObject(nullptr, 0.2f);
            if (way == Way::kSave || way == Way::kSaveWithoutDropCallback) {
                cSaveDocument document;
                bear->Save(document);
            }
            Wait(0.5f);
            EXPECT_EQ(Held(), nullptr);
            EXPECT_EQ(bear->GetSelectedPart(), nullptr);
            EXPECT_EQ(bear->GetOriginCell(), nullptr);
            EXPECT_EQ(Cells(), row.cells);
            EXPECT_EQ(Part("a")->GetPosition(), row.a);
            EXPECT_EQ(Part("c")->GetPosition(), row.c);
            EXPECT_EQ(Part("b")->GetPosition(), kLoose[1]);
            EXPECT_EQ(Count(std::string(row.held) + ":OnMessage"), 0);
            bear->Leave();
        }
    cObject::SetEventObserver(&Record);
}

// Put back into the cell it came from, a part home and upright is placed on the cell for good, as
// one put there by a click; the last one wins the board, and the cursor lets go of it once.
TEST_F(PuzzleBear, APartPutBackHomeAndUprightStaysThereAndMayWinTheBoard) {
    const std::pair<float, const char*> ways[] = {{0.0f, "the cursor at once"}, {0.2f, "the cursor over time"}, {-1.0f, "the board's save"}};
    for (const auto& [time, wayName] : ways) {
        SCOPED_TRACE(wayName);
        bear->Reset();
        for (const char* name : {"a", "b", "c"}) Part(name)->SetEnabled(true, false);
        DropsCallDropPart();
        Start();
        input.MoveMouse(500, 500);
        Call("ClickOnPart", Part("b"));  // b at step 0 and c turned upright go home
        Call("ClickOnArea", Cell("b"));
        Call("ClickOnPart", Part("c"));
        Call("RotatePart");
        Call("RotatePart");
        Call("ClickOnArea", Cell("c"));
        Call("ClickOnPart", Part("a"));  // a at step 1: into its cell by the cursor, takeable
        Call("ClickOnArea", Cell("a"));
        ASSERT_EQ(Part("a")->GetPosition(), GX50::TVec2(470, 480));
        Call("ClickOnPart", Part("a"));
        for (int i = 0; i < 3; ++i) Call("RotatePart");
        ASSERT_FALSE(bear->IsComplete());
        Journal().clear();
        if (time >= 0.0f) {
            controller->SetHeldObject(nullptr, time);
        } else {
            cSaveDocument document;
            bear->Save(document);
            bool complete = false;
            document.SetCurrentObject(document.GetRoot());
            EXPECT_TRUE(document.GetBool("complete", &complete) && complete) << "saved unsolved";
        }
        Wait(0.5f);
        EXPECT_EQ(Held(), nullptr);
        EXPECT_EQ(Cells(), "abc");
        EXPECT_EQ(Part("a")->GetPosition(), Cell("a")->GetPosition());
        EXPECT_FALSE(Part("a")->enabled);
        EXPECT_EQ(Count("a_item:OnDrop"), 1);
        EXPECT_EQ(Count("a_item:OnMessage"), 1);
        EXPECT_TRUE(bear->IsComplete());
        EXPECT_EQ(Count("room:OnComplete"), 1);
        bear->Leave();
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
