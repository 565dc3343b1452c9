// Graphics of type "video": loading, playing to the end, saving and resuming, masks.
#include "GraphicsTestSupport.h"

#include "core/cSaveDocument.h"
#include "media/cVideoClip.h"
#include "scene/cVideoKindPart.h"
#include "support/TestEnv.h"
#include "support/VideoTestClips.h"

#include <gtest/gtest.h>

using DisplayTest::Argb;
using DisplayTest::Near;
using DisplayTest::PixelOf;
using GraphicsTest::FromXml;
using GraphicsTest::GraphicsPtr;
using GraphicsTest::TestOwner;

namespace {

constexpr int kFrames = 6;
constexpr float kFrame = 0.04f;

// Frame i of the clip has luma 40 + 30 i: each frame is told apart by its grey.
std::string GreyRamp(unsigned w = 32, unsigned h = 32, int frames = kFrames) {
    stClipSpec spec;
    spec.frameWidth = spec.picWidth = w;
    spec.frameHeight = spec.picHeight = h;
    return EncodeTheoraClip(spec, frames, [](int i, th_ycbcr_buffer planes) {
        FillClipRect(planes, 0, 0, planes[0].width, planes[0].height, 40 + 30 * i, 128, 128);
    });
}

// The red byte the grey of frame i converts to.
int GreyOf(int frame) { return (298 * (40 + 30 * frame - 16)) >> 8; }

class VideoGraphics : public GraphicsTest::DisplayFixture {
protected:
    void SetUp() override {
        GraphicsTest::DisplayFixture::SetUp();
        folder = std::make_unique<VideoTest::ClipFolder>("video_graphics");
        folder->Put("clips/ramp.ogv", GreyRamp());
        TestEnv::WriteFile(folder->Dir() + "/masks/.keep", "");
    }
    void TearDown() override {
        folder.reset();
        GraphicsTest::DisplayFixture::TearDown();
    }

    GraphicsPtr Load(const std::string& attributes) {
        GraphicsPtr g = FromXml("<graphics type='video' source='clips/ramp.ogv' " + attributes + "/>", &owner);
        g->LoadResources();
        return g;
    }
    static cVideoKindPart& Part(cGraphics& g) { return *dynamic_cast<cVideoKindPart*>(g.GetKindPart()); }
    static int Frame(cGraphics& g) { return Part(g).GetDrivingClip()->GetFrameNumber(); }
    // The red byte of the graphic's texture after its pending frame was written.
    static int Shown(cGraphics& g) {
        g.UploadVideoFrame();
        return g.GetTexture() ? int((PixelOf(*g.GetTexture(), 4, 4) >> 16) & 0xFF) : -1;
    }

    // A save of g taken now, read back into a fresh graphic that then loads its resources.
    GraphicsPtr Reload(cGraphics& g, const std::string& attributes, TestOwner& newOwner) {
        cSaveDocument doc;
        g.Save(&doc);
        doc.SetCurrentObject(doc.GetRoot());
        GraphicsPtr again = FromXml("<graphics type='video' source='clips/ramp.ogv' " + attributes + "/>", &newOwner);
        again->Load(&doc);
        again->LoadResources();
        return again;
    }

    std::unique_ptr<VideoTest::ClipFolder> folder;
    TestOwner owner;
};

} // namespace

TEST_F(VideoGraphics, PlaysIntoItsTextureAndReportsTheEndOnce) {
    GraphicsPtr g = Load("");
    ASSERT_TRUE(g->GetTexture());
    EXPECT_EQ(g->GetTexture()->GetWidth(), 32u);
    EXPECT_EQ(Frame(*g), 0);
    EXPECT_TRUE(Part(*g).IsFramePending());
    EXPECT_EQ(Shown(*g), GreyOf(0));
    EXPECT_TRUE(g->IsPlaying());

    g->Update(kFrame * 2, false);
    EXPECT_EQ(Frame(*g), 2);
    EXPECT_EQ(Shown(*g), GreyOf(2));

    for (int i = 0; i < 10; ++i) g->Update(kFrame, false);
    EXPECT_FALSE(g->IsPlaying());
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventVideoEnd), 1);
    EXPECT_EQ(Shown(*g), GreyOf(kFrames - 1));

    // Played again from the start.
    g->Play(false);
    EXPECT_TRUE(g->IsPlaying());
    EXPECT_EQ(Frame(*g), 0);
    g->Stop();
    g->Update(1.0f, false);
    EXPECT_EQ(Frame(*g), 0);
}

TEST_F(VideoGraphics, AnExplicitFalseMaskByAlphaStillPlays) {
    GraphicsPtr g = Load("mask_graphics_by_alpha='false'");
    ASSERT_NE(Part(*g).GetMainClip(), nullptr);
    EXPECT_EQ(g->GetSource(), "clips/ramp.ogv");
    EXPECT_EQ(Shown(*g), GreyOf(0));
}

TEST_F(VideoGraphics, ResumesFromItsSavedState) {
    // Saved while playing: reloads on the last shown frame.
    {
        GraphicsPtr g = Load("");
        g->Update(kFrame * 3, false);
        ASSERT_EQ(Frame(*g), 3);
        TestOwner other;
        GraphicsPtr again = Reload(*g, "", other);
        EXPECT_EQ(Frame(*again), 3);
        EXPECT_EQ(Shown(*again), GreyOf(3));
        EXPECT_TRUE(again->IsPlaying());
    }
    // Saved after its end: reloads on its last frame, ended, and never reports the end again.
    {
        GraphicsPtr g = Load("");
        g->Update(1.0f, false);
        ASSERT_EQ(owner.Count(cGraphicsOwner::kEventVideoEnd), 1);
        TestOwner other;
        GraphicsPtr again = Reload(*g, "", other);
        EXPECT_TRUE(Part(*again).IsEnded());
        EXPECT_FALSE(again->IsPlaying());
        EXPECT_EQ(Shown(*again), GreyOf(kFrames - 1));
        for (int i = 0; i < 5; ++i) again->Update(kFrame, false);
        EXPECT_EQ(other.Count(cGraphicsOwner::kEventVideoEnd), 0);
    }
    // A looping clip saved at any time restarts at its first frame.
    {
        GraphicsPtr g = Load("loop='true'");
        g->Update(kFrame * 4, false);
        TestOwner other;
        GraphicsPtr again = Reload(*g, "loop='true'", other);
        EXPECT_EQ(Frame(*again), 0);
        EXPECT_TRUE(again->IsPlaying());
    }
    // Saved paused: the first frame, still paused.
    {
        GraphicsPtr g = Load("");
        g->Update(kFrame * 2, false);
        g->Stop();
        TestOwner other;
        GraphicsPtr again = Reload(*g, "", other);
        EXPECT_EQ(Frame(*again), 0);
        again->Update(1.0f, false);
        EXPECT_EQ(Frame(*again), 0);
    }
}

TEST_F(VideoGraphics, EditedSavesLoadWithoutHanging) {
    struct Case {
        const char* name;
        const char* attributes;
        float time;
        bool ended;
        int frame;  // shown after loading; -1: nothing decoded
        bool playing;
    } cases[] = {
        // Before saves kept the last frame's time, "time" was only the part of a frame period.
        {"old remainder", "", 0.02f, false, -1, true},
        {"ended at time 0, looping for ever", "loop='true' loops_count='-1'", 0.0f, true, kFrames - 1, false},
        {"ended, looping three times", "loop='true' loops_count='3'", 0.0f, true, kFrames - 1, false},
        {"far past the end", "", 1.0e6f, false, kFrames - 1, false},
        {"negative", "", -5.0f, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSaveDocument doc;
        doc.PutFloat("time", c.time);
        doc.PutBool("play", true);
        doc.PutBool("ended", c.ended);
        doc.SetCurrentObject(doc.GetRoot());
        TestOwner other;
        GraphicsPtr g = FromXml(std::string("<graphics type='video' source='clips/ramp.ogv' ") + c.attributes + "/>", &other);
        g->Load(&doc);
        g->LoadResources();
        EXPECT_EQ(Frame(*g), c.frame);
        EXPECT_EQ(g->IsPlaying(), c.playing);
        EXPECT_EQ(other.Count(cGraphicsOwner::kEventVideoEnd), 0);
    }
}

TEST_F(VideoGraphics, UnloadingKeepsThePlaceAndTheTextureComesBackAfterADeviceLoss) {
    GraphicsPtr g = Load("");
    g->Update(kFrame * 2, false);
    g->UnloadResources();
    EXPECT_FALSE(g->GetTexture());
    EXPECT_FALSE(Part(*g).GetMainClip()->IsFileValid());
    g->LoadResources();
    EXPECT_EQ(Frame(*g), 2);
    EXPECT_EQ(Shown(*g), GreyOf(2));

    // The device drops every texture's contents; the refresh notice makes the frame pending.
    renderer->SimulateDeviceLoss();
    EXPECT_TRUE(Part(*g).IsFramePending());
    EXPECT_EQ(Shown(*g), GreyOf(2));

    // A graphic deleted while it listens is never called again.
    GraphicsPtr gone = Load("");
    gone.reset();
    renderer->SimulateDeviceLoss();
}

TEST_F(VideoGraphics, AnAlphaMaskImageKeepsItsAlphaUnderTheVideo) {
    // A 32 x 32 image, left half transparent, right half opaque.
    auto image = DisplayTest::MakeTexture(32, 32, [](unsigned x, unsigned) { return x < 16 ? 0x00000000u : 0xFF000000u; });
    ASSERT_TRUE(image->Save("masks/half.png"));
    GraphicsPtr g = Load("alpha_mask='masks/half.png'");
    ASSERT_TRUE(g->GetTexture());
    Shown(*g);
    const int grey = GreyOf(0);
    EXPECT_EQ(PixelOf(*g->GetTexture(), 2, 2), Argb(0, grey, grey, grey));
    EXPECT_EQ(PixelOf(*g->GetTexture(), 20, 2), Argb(255, grey, grey, grey));

    // A mask image of another size is dropped: the video shows nothing rather than a stretch.
    auto small = DisplayTest::MakeTexture(16, 16, [](unsigned, unsigned) { return 0xFF000000u; });
    ASSERT_TRUE(small->Save("masks/small.png"));
    LogCapture log;
    GraphicsPtr mismatch = Load("alpha_mask='masks/small.png'");
    EXPECT_FALSE(mismatch->GetTexture());
    mismatch->Update(kFrame, false);
    EXPECT_FALSE(mismatch->GetTexture());
    EXPECT_TRUE(log.Contains("masks/small.png?dynamic", "16 x 16"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(VideoGraphics, MaskByAlphaWritesOnlyTheAlphaOfTheNamedImage) {
    auto image = DisplayTest::MakeTexture(32, 32, [](unsigned, unsigned) { return 0xFF336699u; });
    ASSERT_TRUE(image->Save("masks/picture.png"));
    GraphicsPtr g = FromXml("<graphics type='video' source='masks/picture.png' mask_graphics_by_alpha='true' "
                            "alpha='clips/ramp.ogv'/>",
                            &owner);
    g->LoadResources();
    EXPECT_EQ(Part(*g).GetMainClip(), nullptr);
    ASSERT_TRUE(g->GetTexture());
    g->UploadVideoFrame();
    // The mask value of frame 0 is its blue: the grey's own value.
    EXPECT_EQ(PixelOf(*g->GetTexture(), 7, 7), (0x336699u | uint32_t(GreyOf(0)) << 24));
    g->Update(kFrame * 2, false);
    g->UploadVideoFrame();
    EXPECT_EQ(PixelOf(*g->GetTexture(), 7, 7) >> 24, uint32_t(GreyOf(2)));
}
