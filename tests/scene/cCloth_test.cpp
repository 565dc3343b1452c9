// The cloth kind: a grid of mass points hanging from its anchors, pushed by the cursor.
#include "KindTestSupport.h"

#include "scene/cCloth.h"
#include "script/EventNames.h"
#include "states/cGameState.h"

#include <gtest/gtest.h>

#include <cmath>

using DisplayTest::Argb;
using GX50::TVec2;

namespace {

// Counts OnDragged events from the global event observer. It is global, so SetUp resets it for
// each test.
int gDragged = 0;
// Adds one for each OnDragged event, as the comparison converts to 0 or 1; other event types add
// nothing.
void CountDragged(const cObject*, int eventType) { gDragged += eventType == EventType::OnDragged; }

// A game state whose id is given by the test, so the app can be put into the cutscene or play
// state.
class TestState : public cGameState {
public:
    explicit TestState(int id) : mId(id) {}
    int GetId() const override { return mId; }
    std::string GetName() const override { return "test"; }

private:
    int mId;
};

class Cloth : public KindTest::Fixture {
protected:
    void SetUp() override {
        KindTest::Fixture::SetUp();
        gDragged = 0;
        cObject::SetEventObserver(&CountDragged);
    }
    // The observer is removed and the current state cleared, because the TestState objects are
    // locals of a test and are gone after it.
    void TearDown() override {
        cObject::SetEventObserver(nullptr);
        env->app.mCurrentState = nullptr;
        KindTest::Fixture::TearDown();
    }
    // A cloth over a 30 x 30 picture (points 10 pixels apart with the default 4 x 4 grid),
    // activated.
    std::unique_ptr<cCloth> Make(const std::string& attributes = std::string(),
                                 const std::string& inner = "<graphics name=\"banner\"/>") {
        auto cloth = Load<cCloth>("<root><object type=\"cloth\" name=\"flag\" " + attributes + ">" + inner +
                                  "</object></root>");
        // Finds the index of the cloth graphic, or uses 0 when there is none, and paints it 30 ×
        // 30 opaque blue. This happens before Activate, so the grid is laid out over the painted
        // picture's size.
        const size_t banner = cloth->GetClothGraphic() ? size_t(std::find(cloth->GetGraphics().begin(),
                                                                          cloth->GetGraphics().end(),
                                                                          cloth->GetClothGraphic()) -
                                                                cloth->GetGraphics().begin())
                                                       : 0;
        Paint(*cloth, banner, 30, 30, [](unsigned, unsigned) { return Argb(255, 0, 0, 255); });
        cloth->Activate();
        return cloth;
    }
    // The cloth reads the cursor's movement from the previous position to the current one.
    void Cursor(int prevX, int prevY, int x, int y) {
        input.mPrevMouseX = prevX;
        input.mPrevMouseY = prevY;
        input.mMouseX = x;
        input.mMouseY = y;
    }
    static std::vector<TVec2> Positions(const cCloth& cloth) {
        std::vector<TVec2> out;
        for (const cCloth::stPoint& p : cloth.GetPoints()) out.push_back(p.position);
        return out;
    }
};

// Separators do not matter: "top left" and "left,top" both give 9, and "leftright", with no
// separator, still gives 10.
TEST_F(Cloth, AnchorSidesAreReadBySubstrings) {
    const struct {
        const char* attribute;
        int sides;
    } cases[] = {
        {"", cCloth::kAnchorTop},                          // absent
        {"anchor_side=\"\"", cCloth::kAnchorTop},          // empty keeps the default
        {"anchor_side=\"top left\"", 9},
        {"anchor_side=\"left,top\"", 9},
        {"anchor_side=\"leftright\"", 10},
        {"anchor_side=\"bottom\"", cCloth::kAnchorBottom},
        {"anchor_side=\"none\"", 0},
    };
    for (const auto& c : cases) {
        auto cloth = Load<cCloth>(std::string("<root><object type=\"cloth\" ") + c.attribute + "/></root>");
        EXPECT_EQ(cloth->GetAnchorSides(), c.sides) << c.attribute;
    }
}

// A 5 × 3 grid has 15 points and 4 × 2 = 8 cells, each with 6 sticks, so 48 sticks.
TEST_F(Cloth, KeysReplaceTheDefaults) {
    auto cloth = Load<cCloth>(R"(<root><object type="cloth" grid_width="5" grid_height="3" elasticity="0.25"
        simulation_steps="4" snap_distance="6" reaction_force="2"><gravity y="3"/></object></root>)");
    EXPECT_EQ(cloth->GetGridWidth(), 5u);
    EXPECT_EQ(cloth->GetGridHeight(), 3u);
    EXPECT_EQ(cloth->GetElasticity(), 0.25f);
    EXPECT_EQ(cloth->GetSimulationSteps(), 4u);
    EXPECT_EQ(cloth->GetSnapDistance(), 6.0f);
    EXPECT_EQ(cloth->GetReactionForce(), 2.0f);
    EXPECT_EQ(cloth->GetGravity(), TVec2(0.0f, 3.0f));
    EXPECT_EQ(cloth->GetPoints().size(), 15u);
    EXPECT_EQ(cloth->GetSticks().size(), 6u * 4u * 2u);
}

// A 3 × 2 grid has two cells. Each cell's sticks list its four edges and one diagonal, with the
// shared edge TL-BR listed once per triangle it closes.
TEST_F(Cloth, SticksJoinEveryCellsEdgesAndDiagonals) {
    auto cloth = Load<cCloth>(R"(<root><object type="cloth" grid_width="3" grid_height="2"/></root>)");
    // Cells (0,1,3,4) and (1,2,4,5): TL-BR, BR-TR, TR-TL, TL-BL, BL-BR, BL-TR each.
    const unsigned expected[12][2] = {{0, 4}, {4, 1}, {1, 0}, {0, 3}, {3, 4}, {3, 1},
                                      {1, 5}, {5, 2}, {2, 1}, {1, 4}, {4, 5}, {4, 2}};
    ASSERT_EQ(cloth->GetSticks().size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(cloth->GetSticks()[i].a, expected[i][0]) << i;
        EXPECT_EQ(cloth->GetSticks()[i].b, expected[i][1]) << i;
    }
    // The mesh draws each cell as the triangles TL-BR-TR and TL-BL-BR: (0, 4, 1) and (0, 3, 4),
    // then (1, 5, 2) and (1, 4, 5).
    const std::vector<uint16_t> indices = {0, 4, 1, 0, 3, 4, 1, 5, 2, 1, 4, 5};
    EXPECT_EQ(cloth->GetMesh().GetIndices(), indices);
}

// The default 4 × 4 grid over 30 pixels puts points 10 apart: point 5 (column 1, row 1) is at (10,
// 10). Top-row points are pinned with weight 0, and the next row has weight 0.5.
TEST_F(Cloth, AtRestItCoversThePictureAndItsPictureIsHidden) {
    auto cloth = Make();
    const cGraphics* banner = cloth->GetClothGraphic();
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->IsVisible());
    // 30 pixels over 3 gaps; the settling steps at rest move nothing (dt 0).
    const auto& points = cloth->GetPoints();
    EXPECT_EQ(points[0].position, TVec2(0, 0));
    EXPECT_EQ(points[5].position, TVec2(10, 10));
    EXPECT_EQ(points[15].position, TVec2(30, 30));
    EXPECT_EQ(points[3].weight, 0.0f);
    EXPECT_EQ(points[4].weight, 0.5f);
    // Corner texture coordinates: the whole picture, v pulled in by one row at each end.
    EXPECT_NEAR(cloth->GetMesh().GetVertices()[0].uv.x, 0.0f, 1e-6f);
    EXPECT_NEAR(cloth->GetMesh().GetVertices()[0].uv.y, 1.0f / 30.0f, 1e-6f);
    EXPECT_NEAR(cloth->GetMesh().GetVertices()[15].uv.x, 1.0f, 1e-6f);
    EXPECT_NEAR(cloth->GetMesh().GetVertices()[15].uv.y, 1.0f - 1.0f / 30.0f, 1e-6f);
}

// By default only the top row is anchored. After one 0.05 s frame, row 0 is unchanged and every
// point below it has moved down.
TEST_F(Cloth, PinnedPointsStayAndTheRestHangsUnderGravity) {
    auto cloth = Make();
    const std::vector<TVec2> rest = Positions(*cloth);
    cloth->Update(0.05f);
    const auto& points = cloth->GetPoints();
    for (unsigned x = 0; x < 4; ++x) EXPECT_EQ(points[x].position, rest[x]) << x;
    for (unsigned i = 4; i < 16; ++i) EXPECT_GT(points[i].position.y, rest[i].y) << i;
    // Vertices follow the points through the picture's matrix (here the identity).
    EXPECT_NEAR(cloth->GetMesh().GetVertices()[13].pos.y, points[13].position.y, 1.0f);
}

// With left and right anchors, columns 0 and 3 stay still in every row while the inner column 1
// moves.
TEST_F(Cloth, AnchorsPinTheirSides) {
    auto cloth = Make("anchor_side=\"left right\"");
    const std::vector<TVec2> rest = Positions(*cloth);
    cloth->Update(0.05f);
    const auto& points = cloth->GetPoints();
    for (unsigned y = 0; y < 4; ++y) {
        EXPECT_EQ(points[y * 4].position, rest[y * 4]) << y;
        EXPECT_EQ(points[y * 4 + 3].position, rest[y * 4 + 3]) << y;
        EXPECT_NE(points[y * 4 + 1].position, rest[y * 4 + 1]) << y;
    }
}

// Two identical cloths are made. One has the cursor swept left to right along y = 15. The other
// gets as many frames with the cursor far to the left. Point 5, at (10, 10), must end further
// right on the swept cloth.
TEST_F(Cloth, TheCursorPassingThroughPushesItAndFiresOnDragged) {
    // A recorded path across the picture, frame by frame: (previous, current).
    const struct {
        int px, py, x, y;
    } path[] = {{-20, 15, -10, 15}, {-10, 15, 5, 15}, {5, 15, 15, 15}, {15, 15, 25, 15}};
    auto cloth = Make();
    auto still = Make();
    for (const auto& step : path) {
        Cursor(step.px, step.py, step.x, step.y);
        cloth->Update(0.05f);
    }
    EXPECT_GT(gDragged, 0);
    // Pushed rightwards against a cloth that only hung.
    input.mMouseX = input.mPrevMouseX = -100;
    // The same number of 0.05 s frames is used, so the cursor is the only difference between the
    // two cloths.
    for (size_t i = 0; i < sizeof(path) / sizeof(path[0]); ++i) still->Update(0.05f);
    EXPECT_GT(cloth->GetPoints()[5].position.x, still->GetPoints()[5].position.x);
}

// With three simulation steps, a single Update fires OnDragged three times. With dt 0 and no
// cursor movement, no point moves.
TEST_F(Cloth, OnDraggedFiresOncePerPushedStep) {
    auto cloth = Make("simulation_steps=\"3\"");
    // A cursor resting on a point pushes with no force but still counts as a push.
    Cursor(10, 10, 10, 10);
    const std::vector<TVec2> before = Positions(*cloth);
    cloth->Update(0.0f);
    EXPECT_EQ(gDragged, 3);
    EXPECT_EQ(Positions(*cloth), before);
}

// Each case uses a fresh cloth, with the cursor moving 5 pixels right onto (x, y). The cases are:
// no reaction force, input not allowed, the cursor far outside, and a snap distance shorter than
// the cursor's distance to the grid.
TEST_F(Cloth, NoPushWithoutReactionLockedInputOrCursorFarAway) {
    const struct {
        const char* attributes;
        bool allowInput;
        int x, y;
    } cases[] = {
        {"reaction_force=\"0\"", true, 12, 12},
        {"", false, 12, 12},
        {"", true, 200, 200},
        {"snap_distance=\"1\"", true, 15, 15},  // 5 pixels from the nearest point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto cloth = Make(c.attributes);
        controller().mAllowInput = c.allowInput;
        gDragged = 0;
        Cursor(c.x - 5, c.y, c.x, c.y);
        cloth->Update(0.05f);
        EXPECT_EQ(gDragged, 0);
    }
    // mAllowInput is restored, since the second case turned it off.
    controller().mAllowInput = true;
}

// In the cutscene state, frames of 0.1 s and 0.25 s leave the cloth where it was, while 0.09 s
// moves it. In the play state, or with no state set, a 0.1 s frame moves it.
TEST_F(Cloth, InTheCutsceneStateALongFrameFreezesIt) {
    TestState cutscene(StateId::kCutscene), play(StateId::kPlay);
    const struct {
        cGameState* state;
        float dt;
        bool moves;
    } cases[] = {
        {&cutscene, 0.1f, false}, {&cutscene, 0.25f, false}, {&cutscene, 0.09f, true},
        {&play, 0.1f, true},      {nullptr, 0.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        auto cloth = Make();
        env->app.mCurrentState = c.state;
        const std::vector<TVec2> before = Positions(*cloth);
        cloth->Update(c.dt);
        EXPECT_EQ(Positions(*cloth) != before, c.moves);
    }
}

// The particle system is passed over, so "banner", the last other graphic, becomes the cloth. Only
// the cloth is hidden; "back" and "sparks" stay visible.
TEST_F(Cloth, OnlyTheLastNonParticleGraphicIsTheCloth) {
    auto cloth = Make("", R"(<graphics name="back"/><graphics name="banner"/>
                             <graphics name="sparks" type="particle_system"/>)");
    ASSERT_TRUE(cloth->GetClothGraphic());
    EXPECT_EQ(cloth->GetClothGraphic()->GetName(), "banner");
    EXPECT_TRUE(cloth->GetGraphics()[0]->IsVisible());
    EXPECT_TRUE(cloth->GetGraphics()[2]->IsVisible());
}

// The source is updated before the copy, and the copy must still be laid out at rest, not at the
// source's moved positions.
TEST_F(Cloth, ACopyTakesTheSettingsAndIsAtRestAtOnce) {
    auto source = Make(R"(grid_width="3" grid_height="5" elasticity="0.3" simulation_steps="2" snap_distance="4"
                          reaction_force="0.5" anchor_side="left")",
                       R"(<graphics name="banner"/><gravity x="1" y="2"/>)");
    source->Update(0.05f);
    cCloth copy;
    copy.CopyFrom(*source);
    EXPECT_EQ(copy.GetGridWidth(), 3u);
    EXPECT_EQ(copy.GetGridHeight(), 5u);
    EXPECT_EQ(copy.GetElasticity(), 0.3f);
    EXPECT_EQ(copy.GetSimulationSteps(), 2u);
    EXPECT_EQ(copy.GetSnapDistance(), 4.0f);
    EXPECT_EQ(copy.GetReactionForce(), 0.5f);
    EXPECT_EQ(copy.GetGravity(), TVec2(1.0f, 2.0f));
    EXPECT_EQ(copy.GetAnchorSides(), cCloth::kAnchorLeft);
    ASSERT_EQ(copy.GetPoints().size(), 15u);
    ASSERT_TRUE(copy.GetClothGraphic());
    EXPECT_FALSE(copy.GetClothGraphic()->IsVisible());
    // At rest over the 30 x 30 picture: 15 and 7 pixels apart.
    EXPECT_EQ(copy.GetPoints()[14].position, TVec2(30, 28));
    EXPECT_EQ(copy.GetPoints()[14].weight, 0.3f);
    EXPECT_EQ(copy.GetPoints()[3].weight, 0.0f);
}

} // namespace
