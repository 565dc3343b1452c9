// The rotating-parts jigsaw of a small game of areas (tests/data/minigames/bear_game), solved
// headless by replayed clicks: parts taken, turned, put home, swapped out of a cell, dropped in
// the wrong cell and taken back, until both cells hold their own part upright.
#include "DemoFixture.h"

#include "minigames/cMinigamePuzzleBear.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"

#include <string>

namespace {

class MinigameBearRun : public DemoGame {
protected:
    std::string GameFolder() const override { return TestEnv::DataDir() + "/minigames/bear_game"; }
    void TearDown() override {
        cRenderTargetManager::Get().ReleaseAll();
        DemoGame::TearDown();
    }
    // Forty frames a click: a turn of the part ends before the next one.
    static std::string Click(unsigned& f, int x, int y) { return ReplayClick(f, x, y, 2, 40); }
    cMinigamePuzzleBear* Bear() { return dynamic_cast<cMinigamePuzzleBear*>(app.mStates[26]); }
    cObject* Object(const char* name) { return controller->GetLocationRoot("bear")->FindChild(name, true); }
};

TEST_F(MinigameBearRun, ReplayedClicksSolveTheJigsaw) {
    unsigned f = 5;
    std::string script = Click(f, 380, 430);  // "b" taken
    script += Click(f, 370, 150);             // home in cell b: it stays there
    script += Click(f, 230, 430);             // "a" taken, turned by one step
    for (int i = 0; i < 3; ++i) script += Click(f, 640, 130);  // three turns: upright
    const unsigned swapped = f + 39;
    script += Click(f, 370, 150);  // into cell b: "b" comes out onto the cursor
    const unsigned dropped = f + 39;
    script += Click(f, 240, 120);  // "b" into cell a, wrong: it lies by the cursor
    script += Click(f, 250, 130);  // "b" taken back out of cell a
    script += Click(f, 370, 150);  // into cell b, home again; "a" comes out
    script += Click(f, 230, 140);  // "a" home in cell a: solved

    cObject* heldAfterSwap = nullptr;
    cObject* inCellAAfterDrop = nullptr;
    int failsOfA = 0;
    cObject::SetEventObserver([](const cObject* object, int type) {
        if (type == EventType::OnFail && object->name == "a_item") GetGameController()->SetIntVar("test_a_fails", 1);
    });
    onFrame = [&](unsigned frame) {
        if (frame == swapped) heldAfterSwap = controller->mHeldObject;
        if (frame == dropped && Bear()) inCellAAfterDrop = Bear()->GetCells()[0].part.Get();
    };
    const std::vector<std::string> where = Replay(script, f + 20);
    cObject::SetEventObserver(nullptr);
    failsOfA = controller->GetIntVar("test_a_fails");

    ASSERT_NE(Bear(), nullptr);
    EXPECT_EQ(where.back(), "bear");
    EXPECT_EQ(heldAfterSwap, Object("b_item"));
    EXPECT_EQ(failsOfA, 1);
    EXPECT_EQ(inCellAAfterDrop, Object("b_item"));
    EXPECT_TRUE(Bear()->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_puzzle_bear_complete"));
    const auto& cells = Bear()->GetCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].part.Get(), Object("a_item"));
    EXPECT_EQ(cells[1].part.Get(), Object("b_item"));
    EXPECT_EQ(Object("a_item")->GetPosition(), Object("a")->GetPosition());
    EXPECT_EQ(Object("b_item")->GetPosition(), Object("b")->GetPosition());
    // Three turns from step 1: upright after a full circle's three quarters.
    EXPECT_EQ(Bear()->GetStep(Object("a_item")), 0);
    EXPECT_NEAR(Object("a_item")->GetRotation(), 270.0f, 0.01f);
    EXPECT_EQ(controller->mHeldObject, nullptr);
}

} // namespace
