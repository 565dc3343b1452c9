// The cellar's dusty painting, partly rubbed, then left by its back arrow or by the in-game menu:
// entered again, or Main menu then Play, finds the rubbing as it was, the brush kept in hand or
// put down first. The rubbing is no part
// of the saved game: another player's game, a new player's, and the program started anew show
// the painting dusty.
#include "DemoProgramWays.h"

#include "app/StateTable.h"
#include "framework/DisplayFixture.h"
#include "gui/cCooldown.h"
#include "minigames/cMinigameErasing.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Between { kBackArrow, kMainMenu, kBrushDownThenMainMenu, kAnotherPlayer, kNewPlayer, kQuit };

struct stPaintingCase {
    const char* name;
    Between between;
    bool kept;  // the rubbing found again
};

void PrintTo(const stPaintingCase& c, std::ostream* os) { *os << c.name; }

// Where the strokes pass: a point of the screen and the same pixel of the dust picture, which
// hangs at (280, 160).
constexpr DemoProgramWays::stPoint kRubbed{400, 200};
constexpr unsigned kRubbedX = 400 - 280, kRubbedY = 200 - 160;

class DemoPaintingOverMenu : public DemoProgramWays, public ::testing::WithParamInterface<stPaintingCase> {
protected:
    std::vector<std::string> Players() const override { return {"Ada", "Bea"}; }

    cMinigameErasing* Painting() const {
        return dynamic_cast<cMinigameErasing*>(app->mStates[StateId::kFirstMinigame + 2]);
    }
    // The alpha of the dust picture where the strokes pass.
    unsigned DustAlpha() const {
        cObject* dust = Find("painting", "dust");
        if (!dust || dust->GetGraphics().empty() || !dust->GetGraphics().front()->GetTexture()) return 1000;
        return DisplayTest::PixelOf(*dust->GetGraphics().front()->GetTexture(), kRubbedX, kRubbedY) >> 24;
    }
    void ToPainting() {
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
        ASSERT_NO_FATAL_FAILURE(Through({390, 530}, "cellar"));
        ASSERT_NO_FATAL_FAILURE(Through({500, 100}, "painting"));
    }
    // The brush taken from its shelf and rubbed twice across the upper part of the picture.
    void RubALittle() {
        Click(650, 420);
        Frames(10);
        ASSERT_EQ(Held(), "brush");
        for (int row = 0; row < 2; ++row) {
            const int y = 190 + 20 * row;
            for (int step = 0; step <= 19; ++step) {
                Send(GX50::TEvent::kMouseMove, row == 0 ? 290 + 12 * step : 518 - 12 * step, y);
                Frame();
            }
        }
        Frames(10);
    }
};

TEST_P(DemoPaintingOverMenu, TheRubbingStaysWithinTheGameItWasDoneIn) {
    const stPaintingCase& c = GetParam();
    Start();
    Play();
    ASSERT_NO_FATAL_FAILURE(ToPainting());
    const unsigned dusty = DustAlpha();
    ASSERT_GT(dusty, 200u);
    RubALittle();
    ASSERT_NE(Painting(), nullptr);
    ASSERT_FALSE(Painting()->IsComplete());
    const unsigned erased = Painting()->GetErasedCount();
    const unsigned rubbed = DustAlpha();
    ASSERT_GT(erased, 0u);
    ASSERT_LT(rubbed, dusty / 2);

    switch (c.between) {
    case Between::kBackArrow:
        ASSERT_NO_FATAL_FAILURE(Through(kBackArrow, "cellar"));
        ASSERT_NO_FATAL_FAILURE(Through({500, 100}, "painting"));
        break;
    case Between::kBrushDownThenMainMenu:
        RightClick(650, 500);
        ASSERT_EQ(Held(), "");
        [[fallthrough]];
    case Between::kMainMenu:
        ToTitle();
        break;
    case Between::kAnotherPlayer:
        ToTitle();
        SwitchTo("Bea");
        break;
    case Between::kNewPlayer:
        ToTitle();
        NewPlayer("Cyd");
        break;
    case Between::kQuit:
        ClickOn(Controller()->FindGuiObject("menu_btn"));
        ClickOn(IngameMenuButton("ingame_quit_btn"), 0);
        ASSERT_TRUE(GX50::TPlatform::IsExiting());
        Shutdown();
        Start();
        break;
    }
    if (c.between != Between::kBackArrow) Play();
    // Ada's game goes on at the painting; another player's starts in the hall.
    if (Controller()->GetCurrentLocationName() != "painting") {
        ASSERT_NO_FATAL_FAILURE(ToPainting());
    }
    Frames(20);
    ASSERT_NE(Painting(), nullptr);
    auto* bar = dynamic_cast<GUI::cCooldown*>(Find("painting", "progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetValue(), Painting()->GetProgressValue());
    if (c.kept) {
        EXPECT_EQ(Painting()->GetErasedCount(), erased);
        EXPECT_EQ(DustAlpha(), rubbed);
        EXPECT_GT(bar->GetValue(), 0.0f);
    } else {
        EXPECT_EQ(Painting()->GetErasedCount(), 0u);
        EXPECT_EQ(DustAlpha(), dusty);
        EXPECT_EQ(Painting()->GetProgressValue(), 0.0f);
    }
    // Rubbed on from there, the picture is cleaned.
    Click(650, 420);
    Frames(10);
    for (int row = 0; row < 8 && !Painting()->IsComplete(); ++row) {
        const int y = 170 + 20 * row;
        for (int step = 0; step <= 19; ++step) {
            Send(GX50::TEvent::kMouseMove, row % 2 == 0 ? 290 + 12 * step : 518 - 12 * step, y);
            Frame();
        }
    }
    Frames(60);
    EXPECT_TRUE(Controller()->GetFlag("painting_cleaned"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DemoPaintingOverMenu,
    ::testing::Values(stPaintingCase{"LeftByTheArrowWithTheBrushInHand", Between::kBackArrow, true},
                      stPaintingCase{"MainMenuWithTheBrushInHand", Between::kMainMenu, true},
                      stPaintingCase{"MainMenuWithTheBrushPutDown", Between::kBrushDownThenMainMenu, true},
                      stPaintingCase{"AnotherPlayersGame", Between::kAnotherPlayer, false},
                      stPaintingCase{"ANewPlayersGame", Between::kNewPlayer, false},
                      stPaintingCase{"TheProgramStartedAnew", Between::kQuit, false}),
    [](const ::testing::TestParamInfo<stPaintingCase>& info) { return std::string(info.param.name); });

} // namespace
