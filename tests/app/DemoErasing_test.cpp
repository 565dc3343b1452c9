// The demo's dusty painting (demo/locations/painting), played headless by replayed input: the
// cellar's painting leads to it, the brush is picked up from the shelf and rubbed over the dust
// by mouse moves until enough of it is gone.
#include "DemoFixture.h"

#include "gui/cCooldown.h"
#include "minigames/cMinigameErasing.h"
#include "scene/cGraphics.h"

namespace {

class DemoErasing : public DemoGame {
protected:
    cMinigameErasing* Erasing() { return dynamic_cast<cMinigameErasing*>(app.mStates[19]); }
    // The alpha of pixel (x, y) of the dust picture.
    uint32_t DustAlpha(unsigned x, unsigned y) {
        cObject* dust = controller->GetLocationRoot("painting")->FindChild("dust", true);
        return DisplayTest::PixelOf(*dust->GetGraphics()[0]->GetTexture(), x, y) >> 24;
    }
};

TEST_F(DemoErasing, TheReplayRubsThePaintingClean) {
    const std::string script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_erasing.txt");
    ASSERT_FALSE(script.empty());
    unsigned brushHeldAt = 0, erasingAt = 0, completeAt = 0;
    onFrame = [&](unsigned frame) {
        cMinigameErasing* erasing = Erasing();
        if (!erasing) return;
        if (!brushHeldAt && controller->mHeldObject && controller->mHeldObject == erasing->GetBrush()) brushHeldAt = frame;
        if (!erasingAt && erasing->IsErasing()) erasingAt = frame;
        if (!completeAt && erasing->IsComplete()) completeAt = frame;
    };
    const std::vector<std::string> where = Replay(script, 420);
    EXPECT_EQ(where[60], "cellar");
    EXPECT_EQ(where[190], "painting");
    ASSERT_NE(Erasing(), nullptr);
    EXPECT_TRUE(controller->GetFlag("minigame_erasing_complete"));
    EXPECT_TRUE(controller->GetFlag("painting_cleaned"));
    // Picked up, rubbed, and cleaned part of the way through the strokes.
    EXPECT_GT(brushHeldAt, 200u);
    EXPECT_GE(erasingAt, 215u);
    EXPECT_GT(completeAt, erasingAt);
    EXPECT_LT(completeAt, 375u);
    // The whole dust picture counts: no transparent margin.
    const cEraseMask& mask = Erasing()->GetMask();
    EXPECT_EQ(Erasing()->GetTargetCount(), mask.GetWidth() * mask.GetHeight() * 60 / 100);
    EXPECT_GE(Erasing()->GetErasedCount(), Erasing()->GetTargetCount());
    auto* progress = dynamic_cast<GUI::cCooldown*>(controller->GetLocationRoot("painting")->FindChild("progress", true));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetValue(), 1.0f);
    // Rubbed where the first stroke passed, untouched in the corner it never reached.
    EXPECT_EQ(DustAlpha(22, 10), 0u);
    EXPECT_EQ(DustAlpha(239, 159), 255u);
    // The brush was put away, and the puzzle stays in its room.
    EXPECT_EQ(controller->mHeldObject, nullptr);
    EXPECT_EQ(where.back(), "painting");
    // Back in the cellar, the painting hangs clean.
    Enter("cellar");
    cObject* small = controller->GetLocationRoot("cellar")->FindChild("painting", true);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(small->FindGraphics("picture")->IsVisible());
    EXPECT_TRUE(small->FindGraphics("clean")->IsVisible());
}

// The brush rubs the dust where the cursor points, and that is where its bristles are: taken
// from the shelf, it hangs from the cursor by its bristles, not by the tip of its handle.
TEST_F(DemoErasing, TheBrushIsHeldByItsBristles) {
    Enter("painting");
    cObject* brush = controller->GetLocationRoot("painting")->FindChild("brush", true);
    ASSERT_NE(brush, nullptr);
    cGraphics* picture = brush->FindGraphics("picture");
    ASSERT_NE(picture, nullptr);
    // Picked up by a click on its bristles on the shelf, then carried over the dust.
    Replay(ReplayLine(1, "move", 650, 450) + ReplayLine(4, "down", 650, 450) + ReplayLine(6, "up", 650, 450) +
               ReplayLine(20, "move", 400, 240) + ReplayLine(21, "move", 402, 240),
           40);
    ASSERT_EQ(controller->mHeldObject, brush);
    ASSERT_TRUE(Erasing()->IsErasing() || Erasing()->GetErasedCount() > 0);
    // The brush's picture: a handle from its top, a ferrule, then the bristles from 62 pixels
    // down to its bottom, between 8 and 52 pixels across.
    const GX50::TRect r = picture->GetScreenRect();
    EXPECT_GE(402, r.left + 8) << r.left << "," << r.top;
    EXPECT_LE(402, r.left + 52) << r.left << "," << r.top;
    EXPECT_GE(240, r.top + 62) << r.left << "," << r.top;
    EXPECT_LE(240, r.top + 90) << r.left << "," << r.top;
}

} // namespace
