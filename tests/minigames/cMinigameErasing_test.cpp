// The erasing puzzle on a picture of 10 x 10 pixels with a transparent one-pixel margin: the
// mask and the target count, the brush's strength and the pixels it skips, the rectangle a
// stamp uploads, the brush events only on a change, completion, the erased look put back on
// re-entry, and a reset that leaves no brush radius.
#include "MinigameFixture.h"

#include "core/cSaveDocument.h"
#include "framework/DisplayFixture.h"
#include "minigames/cMinigameErasing.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cGraphics.h"

#include <tinyxml.h>

#include <cmath>
#include <string>

namespace {

using namespace MinigameTest;

// Opaque inside the margin, each pixel with its own colour so that colours can be checked.
uint32_t PicturePixel(unsigned x, unsigned y) {
    const bool margin = x == 0 || y == 0 || x == 9 || y == 9;
    return (margin ? 0u : 0xc8000000u) | (x * 20u) << 16 | (y * 20u) << 8 | 0x40u;
}

class Erasing : public Minigames {
protected:
    Erasing() : Minigames("minigames/erasing.xml") {}
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        app.mInputManager = &input;
        cObject* painting = AddChild(Room(), "painting");
        painting->SetPosition(GX50::TVec2(100, 100));
        auto* graphic = new cGraphics;
        painting->AddGraphics(graphic, true);
        texture = DisplayTest::MakeTexture(10, 10, PicturePixel);
        graphic->SetTexture(texture, nullptr);
        graphic->SetLoaded(true);
        AddChild(Room(), "brush");
        auto* progress = new GUI::cCooldown;
        progress->name = "progress";
        Room()->AddChild(progress, true);
        Room()->Activate();
        erasing = new cMinigameErasing;
        app.mStates[erasing->GetId()] = erasing;
        app.mCurrentState = erasing;
    }
    void TearDown() override { app.mInputManager = nullptr; }

    // Sets an attribute of the settings block before the first Enter.
    void Setting(const char* name, const char* value) {
        TiXmlNode* block = XmlFindPath(controller->mGameConfig->document, "root/minigame_erasing");
        ASSERT_NE(block, nullptr);
        block->ToElement()->SetAttribute(name, value);
    }
    void Start() {
        if (!erasing->IsActive()) erasing->Enter();
        erasing->StartMinigame();
    }
    // A stamp at pixel (x, y) of the picture.
    void StampPixel(float x, float y) { erasing->StampAt(GX50::TVec2(100 + x, 100 + y)); }
    uint32_t Alpha(unsigned x, unsigned y) { return DisplayTest::PixelOf(*texture, x, y) >> 24; }
    cObject* Brush() { return Room()->FindChild("brush", true); }
    float Progress() { return static_cast<GUI::cCooldown*>(Room()->FindChild("progress", true))->GetValue(); }
    // One frame with the mouse at (x, y), coming from where it was.
    void Frame(int x, int y) {
        input.mPrevMouseX = input.mMouseX;
        input.mPrevMouseY = input.mMouseY;
        input.mMouseX = x;
        input.mMouseY = y;
        erasing->Update(0.016f);
    }

    RuntimeTest::StubInput input;
    std::shared_ptr<GX50::TTexture> texture;
    cMinigameErasing* erasing = nullptr;
};

TEST_F(Erasing, TheMaskCoversTheFrameAndTheTargetIsAShareOfTheOpaquePixels) {
    const struct {
        const char* percent;
        unsigned target;
    } cases[] = {{"0", 0}, {"50", 32}, {"100", 64}, {"33", 21}, {"-5", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        erasing->Reset();
        Setting("visible_percents", c.percent);
        erasing->Enter();
        EXPECT_EQ(erasing->GetTargetCount(), c.target);
        erasing->Leave();
    }
    const cEraseMask& mask = erasing->GetMask();
    ASSERT_EQ(mask.GetWidth(), 10u);
    ASSERT_EQ(mask.GetHeight(), 10u);
    EXPECT_EQ(mask.GetFactor(0, 0), 255);
    EXPECT_EQ(mask.GetSourceAlpha(0, 0), 0);
    EXPECT_EQ(mask.GetSourceAlpha(4, 4), 0xc8);
    EXPECT_EQ(erasing->GetBrushRadius(), 3.0f);
    EXPECT_EQ(erasing->GetBrush(), Brush());
    EXPECT_EQ(Progress(), 0.0f);
}

TEST_F(Erasing, TheBrushIsStrongestAtItsCentreAndSkipsErasedPixels) {
    Start();
    StampPixel(5, 5);
    // Strength 1 - d / 3 around (5, 5): the centre erased, a third and two thirds left beside it,
    // nothing at the rim (d = 3) or past the box that ends before column 8.
    EXPECT_EQ(erasing->GetMask().GetFactor(5, 5), 0);
    EXPECT_EQ(erasing->GetMask().GetFactor(6, 5), 85);
    EXPECT_EQ(erasing->GetMask().GetFactor(7, 5), 170);
    EXPECT_EQ(erasing->GetMask().GetFactor(2, 5), 255);
    EXPECT_EQ(erasing->GetMask().GetFactor(8, 5), 255);
    EXPECT_EQ(erasing->GetErasedCount(), 1u);
    EXPECT_EQ(Alpha(5, 5), 0u);
    EXPECT_EQ(Alpha(6, 5), uint32_t(std::lround(200.0 / 3)));
    EXPECT_EQ(Alpha(7, 5), uint32_t(std::lround(400.0 / 3)));
    // The colour stays.
    EXPECT_EQ(DisplayTest::PixelOf(*texture, 6, 5) & 0xffffffu, PicturePixel(6, 5) & 0xffffffu);
    // Only the rows and columns the stamp wrote go back to the renderer.
    EXPECT_EQ(texture->GetLastUpload(), GX50::TRect(3, 3, 8, 8));
    EXPECT_TRUE(erasing->IsErasing());

    // Again at the same point: the erased centre is not counted twice; its eight neighbours
    // (d = 1 and d = 1.41) now reach 0.
    StampPixel(5, 5);
    EXPECT_EQ(erasing->GetErasedCount(), 9u);
    EXPECT_EQ(erasing->GetMask().GetFactor(7, 5), 85);
    EXPECT_FLOAT_EQ(Progress(), 9.0f / 32.0f);

    // At half opacity the centre keeps half.
    erasing->Leave();
    erasing->Reset();
    Setting("brush_opacity", "0.5");
    Start();
    StampPixel(4, 4);
    EXPECT_EQ(erasing->GetMask().GetFactor(4, 4), 128);
    EXPECT_EQ(erasing->GetErasedCount(), 0u);
}

TEST_F(Erasing, TransparentPixelsCountWhenErasedThoughNotInTheTarget) {
    Start();
    EXPECT_EQ(erasing->GetTargetCount(), 32u);
    // The corner pixel of the margin is transparent: erased, it still counts.
    StampPixel(0, 0);
    EXPECT_EQ(erasing->GetMask().GetFactor(0, 0), 0);
    EXPECT_EQ(erasing->GetErasedCount(), 1u);
    EXPECT_EQ(texture->GetLastUpload(), GX50::TRect(0, 0, 3, 3));
}

TEST_F(Erasing, PointsOutsideThePictureEraseNothing) {
    Start();
    StampPixel(5, 5);
    ASSERT_TRUE(erasing->IsErasing());
    const unsigned locks = texture->GetLockCount();
    Journal().clear();
    // Outside the picture's bounding rectangle (its right edge is exclusive).
    erasing->StampAt(GX50::TVec2(110, 105));
    EXPECT_EQ(texture->GetLockCount(), locks);
    EXPECT_EQ(erasing->GetErasedCount(), 1u);
    EXPECT_FALSE(erasing->IsErasing());
    EXPECT_EQ(Count("brush:OnDraggingStop"), 1);
}

TEST_F(Erasing, TheBrushHearsOnlyChangesWhileHeldAndMoved) {
    Start();
    Frame(300, 300);
    Frame(105, 105);  // not held: nothing
    EXPECT_EQ(erasing->GetErasedCount(), 0u);
    controller->mHeldObject = Brush();
    Journal().clear();
    Frame(104, 105);  // erases
    Frame(105, 106);  // erases still
    Frame(105, 106);  // the mouse rests
    Frame(105, 106);
    Frame(300, 300);  // off the picture
    Frame(106, 104);  // erases again
    Frame(400, 100);  // stops
    controller->mHeldObject = nullptr;
    std::vector<std::string> brush;
    for (const std::string& line : Journal())
        if (line.rfind("brush:", 0) == 0) brush.push_back(line);
    EXPECT_EQ(brush, (std::vector<std::string>{"brush:OnDragged", "brush:OnDraggingStop", "brush:OnDragged",
                                               "brush:OnDraggingStop"}));
    EXPECT_GT(erasing->GetErasedCount(), 1u);
}

TEST_F(Erasing, ErasingTheTargetCompletes) {
    Start();
    for (int y = 1; y < 9; y += 2)
        for (int x = 1; x < 9; x += 2) {
            StampPixel(float(x), float(y));
            StampPixel(float(x) + 0.5f, float(y) + 0.5f);
        }
    EXPECT_TRUE(erasing->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_erasing_complete"));
    EXPECT_EQ(Count("room:OnComplete"), 1);
    EXPECT_GE(erasing->GetErasedCount(), 32u);
    EXPECT_FALSE(erasing->IsErasing());
    // Completed, the picture no longer changes.
    const unsigned locks = texture->GetLockCount();
    controller->mHeldObject = Brush();
    Frame(101, 101);
    Frame(107, 107);
    controller->mHeldObject = nullptr;
    EXPECT_EQ(texture->GetLockCount(), locks);
}

TEST_F(Erasing, APixelCountsOnceWhenItsStoredStepReachesZeroSoNinetyNinePercentCanBeFinished) {
    Setting("visible_percents", "99");
    Setting("brush_opacity", "0.3");
    Start();
    ASSERT_EQ(erasing->GetTargetCount(), 63u);
    auto zeros = [this] {
        unsigned count = 0;
        for (unsigned y = 0; y < 10; ++y)
            for (unsigned x = 0; x < 10; ++x) count += erasing->GetMask().GetFactor(x, y) == 0 ? 1u : 0u;
        return count;
    };
    // Weak stamps between the pixel centres leave small remainders that round to 0.
    for (int pass = 0; pass < 40 && !erasing->IsComplete(); ++pass)
        for (int y = 0; y < 10 && !erasing->IsComplete(); ++y)
            for (int x = 0; x < 10 && !erasing->IsComplete(); ++x) {
                StampPixel(float(x) + 0.37f, float(y) + 0.61f);
                ASSERT_EQ(erasing->GetErasedCount(), zeros()) << "pass " << pass << " at " << x << "," << y;
            }
    EXPECT_TRUE(erasing->IsComplete());
    EXPECT_GE(erasing->GetErasedCount(), 63u);
}

TEST_F(Erasing, ANothingToEraseTargetCompletesAtTheFirstStampWithAFullProgress) {
    Setting("visible_percents", "0");
    Start();
    EXPECT_EQ(erasing->GetTargetCount(), 0u);
    EXPECT_FALSE(erasing->IsComplete());
    StampPixel(5, 5);
    EXPECT_TRUE(erasing->IsComplete());
    EXPECT_EQ(Progress(), 1.0f);
}

TEST_F(Erasing, ReEnteringAStartedPuzzleRestoresTheErasedLook) {
    // The picture comes back whole, as a location loaded again brings it.
    auto wholePicture = [this]() {
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        ASSERT_TRUE(texture->Lock(GX50::TTexture::kLockWrite, &pixels, &pitch));
        for (unsigned y = 0; y < 10; ++y)
            for (unsigned x = 0; x < 10; ++x) pixels[y * pitch + x] = PicturePixel(x, y);
        texture->Unlock();
        ASSERT_EQ(Alpha(5, 5), 0xc8u);
    };
    Start();
    StampPixel(5, 5);
    StampPixel(5, 5);
    erasing->Leave();
    wholePicture();
    erasing->Enter();
    EXPECT_EQ(Alpha(5, 5), 0u);
    EXPECT_EQ(Alpha(7, 5), uint32_t(std::lround(200.0 / 3)));
    EXPECT_EQ(Alpha(2, 5), 0xc8u);
    EXPECT_EQ(Alpha(0, 0), 0u);
    EXPECT_EQ(texture->GetLastUpload(), GX50::TRect(0, 0, 10, 10));
    EXPECT_EQ(erasing->GetErasedCount(), 9u);
    EXPECT_FLOAT_EQ(Progress(), erasing->GetProgressValue());

    // The same game loaded again (the title's Play after its Main menu) goes on with the mask.
    erasing->Leave();
    cSaveDocument document;
    erasing->Save(document);
    document.SetCurrentObject(document.GetRoot());
    wholePicture();
    erasing->Load(document);
    erasing->Enter();
    EXPECT_TRUE(erasing->IsStarted());
    EXPECT_EQ(erasing->GetErasedCount(), 9u);
    EXPECT_EQ(erasing->GetMask().GetFactor(5, 5), 0);
    EXPECT_EQ(Alpha(5, 5), 0u);

    // Another game (here the other track's) keeps the marks but not the mask: it is built again
    // from the picture.
    erasing->Leave();
    controller->mBonusGame = true;
    wholePicture();
    erasing->Load(document);
    erasing->Enter();
    EXPECT_TRUE(erasing->IsStarted());
    EXPECT_EQ(erasing->GetErasedCount(), 0u);
    EXPECT_EQ(erasing->GetTargetCount(), 32u);
    EXPECT_EQ(erasing->GetMask().GetFactor(5, 5), 255);
    EXPECT_EQ(Alpha(5, 5), 0xc8u);
}

TEST_F(Erasing, AfterAResetWithoutARadiusTheBrushIsOnePixelWide) {
    Start();
    erasing->Leave();
    erasing->Reset();
    EXPECT_EQ(erasing->GetBrushRadius(), 0.0f);
    TiXmlElement* block = XmlFindPath(controller->mGameConfig->document, "root/minigame_erasing")->ToElement();
    block->RemoveAttribute("brush_radius");
    Start();
    StampPixel(5, 5);
    EXPECT_EQ(erasing->GetMask().GetFactor(5, 5), 0);
    EXPECT_EQ(erasing->GetMask().GetFactor(6, 5), 255);
    EXPECT_EQ(erasing->GetErasedCount(), 1u);
}

} // namespace
