#include "scene/cTransformation.h"

#include "app/cApplication.h"
#include "framework/KorvendExec.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using GX50::TVec2;

namespace {

// The screen extent comes from the renderer's viewport, so the display is brought up headless.
class TransformationScreen : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool up = [] {
            ::setenv("KV_HEADLESS", "1", 1);
            GX50::THeadlessSettings::Reload();
            return kvGXInit() && GX50::TPlatform::SetDisplay(320, 240, false);
        }();
        if (!up) GTEST_SKIP() << "no headless display";
        mRenderer = GX50::TRenderer::GetInstance();
        mSaved = mRenderer->GetViewport();
        mRenderer->SetViewport(GX50::TURect(0, 0, 1600, 900));
        mApp.mVideoWidth = 1024;
        mApp.mVideoHeight = 768;
        mApp.mWidescreenWidth = 1366;
        mApp.mWidescreenHeight = 768;
    }
    void TearDown() override {
        if (mRenderer) mRenderer->SetViewport(mSaved);
    }
    void SetScale(float sx, float sy) {
        mApp.mDisplayMatrix[0] = sx;
        mApp.mDisplayMatrix[5] = sy;
    }

    cApplication mApp;
    GX50::TRenderer* mRenderer = nullptr;
    GX50::TURect mSaved;
};

TEST_F(TransformationScreen, ExtentIsTheViewportInGameUnits) {
    const struct {
        float sx, sy;
        int width, height;
    } cases[] = {
        {1.0f, 1.0f, 1600, 900},
        {1.5625f, 1.171875f, 1024, 768},
        {0.0f, 0.0f, 1600, 900},  // a zero display scale counts as 1
        {0.0f, 2.0f, 1600, 450},
    };
    for (const auto& c : cases) {
        SetScale(c.sx, c.sy);
        const stScreenExtent s = cTransformation::GetScreenExtent();
        EXPECT_EQ(s.width, c.width) << c.sx;
        EXPECT_EQ(s.height, c.height) << c.sy;
        EXPECT_EQ(s.wideWidth, 1366);
        EXPECT_EQ(s.wideHeight, 768);
    }
}

TEST_F(TransformationScreen, AlignedMatrixUsesTheScreenExtent) {
    SetScale(1.5625f, 1.171875f);  // 1024 x 768 game units
    cTransformation t;
    t.SetSize(200, 100);
    t.SetPivot(TVec2(10, 0));
    t.SetAlign(cTransformation::kAlignRight, cTransformation::kAlignBottom);
    t.SetPosition(TVec2(0, -20));
    const TVec2 origin = t.GetMatrix().Transform(TVec2(10, 0));
    EXPECT_EQ(origin, TVec2(1024 - 100, (768 - 768) - 20));

    t.SetPosition(TVec2(30, 0));  // beside the right edge: half of (1024 - 1366) plus x
    EXPECT_EQ(t.GetMatrix().Transform(TVec2(10, 0)), TVec2(-171 + 30, 0));

    SetScale(0.0f, 0.0f);
    t.SetAlign(cTransformation::kAlignCenter, cTransformation::kAlignMiddle);
    EXPECT_EQ(t.GetMatrix().Transform(TVec2(10, 0)), TVec2(800 - 100, 450 - 50));
}

} // namespace
