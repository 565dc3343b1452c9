#include "scene/cTransformation.h"

#include "app/cApplication.h"

#include <gtest/gtest.h>

using GX50::TVec2;

namespace {

// The screen extent is the picture as the application fits it to the display.
class TransformationScreen : public ::testing::Test {
protected:
    void SetUp() override {
        mApp.mVideoWidth = 1024;
        mApp.mVideoHeight = 768;
        mApp.mWidescreenWidth = 1366;
        mApp.mWidescreenHeight = 768;
    }
    // A display of that size showing the picture at that scale, centred as the application
    // centres it.
    void Show(int width, int height, float scale, bool wideLayout) {
        mApp.mDisplayWidth = width;
        mApp.mDisplayHeight = height;
        mApp.mWideLayout = wideLayout;
        mApp.mDisplayMatrix = GX50::TMat4();
        mApp.mDisplayMatrix[0] = mApp.mDisplayMatrix[5] = scale;
        mApp.mDisplayMatrix[12] = (float(width) - float(mApp.mVideoWidth) * scale) * 0.5f;
        if (!wideLayout) mApp.mDisplayMatrix[13] = (float(height) - float(mApp.mVideoHeight) * scale) * 0.5f;
    }

    cApplication mApp;
};

TEST_F(TransformationScreen, ExtentIsThePictureInGameUnits) {
    const struct {
        int displayWidth, displayHeight;
        float scale;
        bool wideLayout;
        int width, height;
    } cases[] = {
        {1600, 900, 1.171875f, false, 1024, 768},  // bars beside: not part of the screen
        {800, 900, 0.78125f, false, 1024, 768},    // bars above and below, below scale one
        {1024, 768, 1.0f, false, 1024, 768},
        {1600, 900, 1.171875f, true, 1365, 768},   // the wide picture: as much as the display shows
        {1280, 1024, 1.3333334f, true, 960, 768},
        {1600, 900, 0.0f, true, 1024, 768},        // a zero display scale shows the game's size
    };
    for (const auto& c : cases) {
        Show(c.displayWidth, c.displayHeight, c.scale, c.wideLayout);
        const stScreenExtent s = cTransformation::GetScreenExtent();
        EXPECT_EQ(s.width, c.width) << c.displayWidth << "x" << c.displayHeight << " wide " << c.wideLayout;
        EXPECT_EQ(s.height, c.height) << c.displayWidth << "x" << c.displayHeight << " wide " << c.wideLayout;
        EXPECT_EQ(s.wideWidth, 1366);
        EXPECT_EQ(s.wideHeight, 768);
    }
}

TEST_F(TransformationScreen, AlignedMatrixUsesTheScreenExtent) {
    Show(1600, 900, 1.171875f, false);  // 1024 x 768 game units between bars
    cTransformation t;
    t.SetSize(200, 100);
    t.SetPivot(TVec2(10, 0));
    t.SetAlign(cTransformation::kAlignRight, cTransformation::kAlignBottom);
    t.SetPosition(TVec2(0, -20));
    const TVec2 origin = t.GetMatrix().Transform(TVec2(10, 0));
    EXPECT_EQ(origin, TVec2(1024 - 100, (768 - 768) - 20));

    t.SetPosition(TVec2(30, 0));  // beside the right edge: half of (1024 - 1366) plus x
    EXPECT_EQ(t.GetMatrix().Transform(TVec2(10, 0)), TVec2(-171 + 30, 0));

    Show(1600, 900, 1.171875f, true);  // 1365 x 768 of the wide picture shown
    t.SetAlign(cTransformation::kAlignCenter, cTransformation::kAlignMiddle);
    EXPECT_EQ(t.GetMatrix().Transform(TVec2(10, 0)), TVec2(682 - 100, 384 - 50));
}

} // namespace
