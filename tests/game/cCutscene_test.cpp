// The cutscene player: loading (padding, alignment, ordering, trimming, boxes), the subtitle
// clock, the two skip buttons and their keys, the skip replay and its bounds, the phase factor.
#include "CutsceneFixture.h"

#include "framework/DisplayFixture.h"
#include "framework/TEvent.h"
#include "framework/TRenderer.h"
#include "framework/TTextGraphic.h"
#include "media/cSoundChannel.h"
#include "script/EventNames.h"

#include <cmath>
#include <limits>

namespace {

using CutsceneTest::Cutscenes;
using CutsceneTest::RootUpdates;

class Cutscene : public Cutscenes {};

TEST_F(Cutscene, PaddingTakesOneToFourValuesClampedToAByte) {
    struct Case {
        const char* text;
        int p[4];
    } cases[] = {
        {"7", {7, 7, 7, 7}},
        {"4,8", {4, 8, 4, 8}},
        {"1,2,3", {1, 2, 3, 2}},
        {"1,2,3,4", {1, 2, 3, 4}},
        {"1,2,3,4,5", {0, 0, 0, 0}},
        {"300,-5", {255, 0, 255, 0}},
        {"99999999999999999999", {255, 255, 255, 255}},
        {"abc,,9", {0, 0, 9, 0}},
    };
    auto cutscene = Make("<root/>");
    for (const Case& c : cases) {
        cutscene->ParsePadding(c.text);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cutscene->mPadding[i], c.p[i]) << c.text << " p" << i + 1;
    }
}

TEST_F(Cutscene, TextAlignmentAndBoxFollowTheSubtitlesElement) {
    struct Case {
        const char* root;
        const char* subtitles;
        unsigned align;
        unsigned width, height;
    } cases[] = {
        {R"(<root>)", R"(<subtitles width="300" height="40"/>)", 5, 300, 40},
        {R"(<root>)", R"(<subtitles valign="bottom" width="300" height="40"/>)", 8, 300, 40},
        {R"(<root>)", R"(<subtitles halign="right" valign="center" width="300" height="40"/>)", 6, 300, 40},
        // Bars: the panel keys are not read; the box is the game's width and the bar's height.
        {R"(<root bar_height="60">)", R"(<subtitles width="300"/>)", 5, 0, 60},
        // No bars and no width: the game's width (the display's would grow with the screen).
        {R"(<root>)", R"(<subtitles height="20"/>)", 5, 0, 20},
    };
    for (const Case& c : cases) {
        auto cutscene = Make(std::string(c.root) + c.subtitles + "</root>");
        ASSERT_NE(cutscene->GetTextRenderer(), nullptr) << c.subtitles;
        EXPECT_EQ(cutscene->GetTextRenderer()->GetFlags(), c.align) << c.subtitles;
        const unsigned width = c.width ? c.width : unsigned(env.app.mVideoWidth);
        EXPECT_EQ(cutscene->GetTextRenderer()->GetWidth(), width) << c.subtitles;
        EXPECT_EQ(cutscene->GetTextRenderer()->GetHeight(), c.height) << c.subtitles;
    }
}

TEST_F(Cutscene, SubtitleTextTakesEachScaleOfTheDisplayMatrix) {
    ASSERT_TRUE(DisplayTest::Up());
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    struct Case {
        const char* align;
        float x, y;  // the box's top-left corner on the target
    } cases[] = {
        // The panel's corner (10, 20) through the display matrix.
        {R"(halign="left" valign="top")", 25.0f, 37.0f},
        // Centred in the 100 x 40 panel: moved by half of what the scale adds.
        {R"(halign="center" valign="center")", 75.0f, 47.0f},
    };
    for (const Case& c : cases) {
        auto cutscene = Make(std::string(R"(<root duration="5"><subtitles x="10" y="20" width="100" height="40" font_size="20" )") +
                             c.align + R"(><subtitle start_time="0" duration="5" text="hello"/></subtitles></root>)");
        cutscene->UpdateSubtitles(0.1f);
        renderer->SetWorldMatrix(GX50::TMat4::From2d(GX50::TMat3::Scale(2.0f, 1.5f) * GX50::TMat3::Translation(5.0f, 7.0f)));
        cutscene->Draw();
        renderer->SetWorldMatrix(GX50::TMat4());
        GX50::TMat3 box;
        unsigned size = 0;
        ASSERT_TRUE(cutscene->GetTextRenderer()->GetLastDraw(box, size)) << c.align;
        // The font takes the smaller scale; the box is not stretched.
        EXPECT_EQ(size, 30u) << c.align;
        EXPECT_FLOAT_EQ(box.m[0][0], 1.0f) << c.align;
        EXPECT_FLOAT_EQ(box.m[1][1], 1.0f) << c.align;
        EXPECT_FLOAT_EQ(box.m[2][0], c.x) << c.align;
        EXPECT_FLOAT_EQ(box.m[2][1], c.y) << c.align;
        // The box keeps the panel's 100 x 40 pixels on the target, its lines laid out at the
        // panel's own size: the corner above centres it in the stretched panel.
        const GX50::TTextGraphic* text = cutscene->GetTextRenderer();
        EXPECT_NEAR(float(text->GetWidth()) * box.m[0][0], 100.0f, 2.0f) << c.align;
        EXPECT_NEAR(float(text->GetHeight()) * box.m[1][1], 40.0f, 2.0f) << c.align;
    }
}

// An 800 x 600 game at scale 1.28: the line in the bottom bar keeps to the picture. Its box, the
// bar's width in game units (unscaled on the target, the font at the screen's size), starts at
// the picture's left edge or is centred on it, inside the bottom bar: on a 1024 x 768 screen,
// between bars on a wider one (the widescreen option on for a game that has a wide picture, shown
// at its normal size: the bar is the picture's 800 units), and across the whole display where the
// wide picture fills it.
TEST_F(Cutscene, TheBarsTextBoxStaysOnAScaledScreen) {
    ASSERT_TRUE(DisplayTest::Up());
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    env.app.mVideoWidth = 800;
    env.app.mVideoHeight = 600;
    const struct {
        const char* what;
        int displayWidth;
        bool widescreenOption, wideLayout;
        int boxWidth;       // game units
        float left, centre;  // on the display: the left-aligned box's left edge, the centred box's middle
    } kScreens[] = {
        {"1024 x 768", 1024, false, false, 800, 0.0f, 512.0f},
        {"1280 x 768 between bars", 1280, true, false, 800, 128.0f, 640.0f},
        {"1280 x 768 filled by the wide picture", 1280, true, true, 1000, 0.0f, 640.0f},
    };
    for (const auto& screen : kScreens) {
        env.app.mConfig.widescreenDefault = screen.widescreenOption;
        env.app.mWidescreen = screen.widescreenOption;
        env.app.mWideLayout = screen.wideLayout;
        env.app.mDisplayWidth = screen.displayWidth;
        env.app.mDisplayHeight = 768;
        env.app.mDisplayMatrix = GX50::TMat4::From2d(GX50::TMat3::Scale(1.28f, 1.28f));
        env.app.mDisplayMatrix[12] = (float(screen.displayWidth) - 800.0f * 1.28f) * 0.5f;
        for (const char* align : {"left", "center"}) {
            auto cutscene =
                Make(std::string(R"(<root duration="5" bar_height="90" appear_time="0.1"><subtitles font_size="22" halign=")") +
                     align + R"(" valign="center"><subtitle start_time="0" duration="5" text="hello"/></subtitles></root>)");
            cutscene->Update(0.5f);
            renderer->SetWorldMatrix(env.app.mDisplayMatrix);
            cutscene->Draw();
            renderer->SetWorldMatrix(GX50::TMat4());
            GX50::TMat3 box;
            unsigned size = 0;
            ASSERT_TRUE(cutscene->GetTextRenderer()->GetLastDraw(box, size)) << screen.what << " " << align;
            EXPECT_EQ(size, 28u) << screen.what << " " << align;
            const float left = box.m[2][0], right = left + float(cutscene->GetTextRenderer()->GetWidth()) * box.m[0][0];
            EXPECT_NEAR(float(cutscene->GetTextRenderer()->GetWidth()), float(screen.boxWidth), 1.0f)
                << screen.what << " " << align;
            if (align == std::string("left")) EXPECT_NEAR(left, screen.left, 1.0f) << screen.what;
            else EXPECT_NEAR((left + right) * 0.5f, screen.centre, 1.0f) << screen.what;
            // Within the bottom bar, 653 to 768 on the screen.
            EXPECT_GE(box.m[2][1], 653.0f) << screen.what << " " << align;
            EXPECT_LE(box.m[2][1] + float(cutscene->GetTextRenderer()->GetHeight()) * box.m[1][1], 768.0f + 6.0f)
                << screen.what << " " << align;
        }
    }
    env.app.mDisplayMatrix = GX50::TMat4();
    env.app.mConfig.widescreenDefault = false;
    env.app.mWidescreen = false;
    env.app.mWideLayout = false;
}

TEST_F(Cutscene, SubtitlesAreOrderedTrimmedAndLastAnHourWithoutADuration) {
    auto cutscene = Make(R"(<root duration="20"><subtitles>
        <subtitle start_time="3" duration="3" text="b"/>
        <subtitle start_time="0" duration="5" text="a"/>
        <subtitle start_time="3" duration="0" text="c"/>
        <subtitle start_time="9" duration="-1" text="d"/>
      </subtitles></root>)");
    const auto& s = cutscene->GetSubtitles();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].text, "a");
    EXPECT_FLOAT_EQ(s[0].duration, 3.0f);  // cut at the next start
    EXPECT_EQ(s[1].text, "b");             // equal starts keep their file order
    EXPECT_FLOAT_EQ(s[1].duration, 0.0f);
    EXPECT_EQ(s[2].text, "c");
    EXPECT_FLOAT_EQ(s[2].duration, 6.0f);  // an hour, cut at "d"
    EXPECT_FLOAT_EQ(s[3].duration, 3600.0f);
}

TEST_F(Cutscene, TheLastClickSubtitleLastsToTheEndEvenOverABaseDocument) {
    // The base sets a disappear time: the file's last subtitle must still reach the end.
    stXmlDoc base;
    XmlParseDocument(&base, R"(<root duration="10" disappear_time="2"/>)");
    cCutscene cutscene(Write("clicks.xml", R"(<root><subtitles need_click="true">
        <subtitle start_time="2" duration="1" text="x"/></subtitles></root>)"),
                       &base);
    XmlFreeDocument(&base);
    ASSERT_EQ(cutscene.GetSubtitles().size(), 1u);
    EXPECT_FLOAT_EQ(cutscene.GetSubtitles()[0].duration, 8.0f);
    EXPECT_FLOAT_EQ(cutscene.mDisappearStart, 8.0f);
    EXPECT_EQ(cutscene.mBarColor, 0xFF000000u);
}

TEST_F(Cutscene, TheCandidateIsTheLastSubtitleCoveringTheComingTime) {
    auto cutscene = Make(R"(<root duration="20"><subtitles>
        <subtitle start_time="1" duration="10" text="long"/>
        <subtitle start_time="1" duration="10" text="later"/>
        <subtitle start_time="12" duration="1" text="end"/>
      </subtitles></root>)");
    cutscene->Update(0.5f);
    EXPECT_EQ(cutscene->GetCurrentSubtitle(), nullptr);
    cutscene->Update(0.5f);  // time 0.5 + 0.5 reaches the start
    ASSERT_NE(cutscene->GetCurrentSubtitle(), nullptr);
    EXPECT_EQ(cutscene->GetCurrentSubtitle()->text, "later");
}

TEST_F(Cutscene, NeedClickHoldsTheClockUntilTheNextButtonOrSpace) {
    auto cutscene = Make(R"(<root duration="10" appear_time="0.5"><subtitles need_click="true">
        <subtitle start_time="0" duration="1" text="one"/>
        <subtitle start_time="2" duration="1" text="two"/>
      </subtitles><skip/></root>)");
    ASSERT_NE(cutscene->GetNextButton(), nullptr);
    for (int i = 0; i < 30; ++i) cutscene->Update(0.1f);
    // "one" ended at 1 s; the clock waits there for the player.
    EXPECT_TRUE(cutscene->mWaiting);
    EXPECT_NEAR(cutscene->mTime, 1.0f, 0.11f);
    EXPECT_EQ(cutscene->GetCurrentSubtitle()->text, "one");
    Key(' ', cInputManager::kPressed);
    cutscene->Update(0.1f);
    ClearInput();
    cutscene->Update(0.1f);
    EXPECT_FALSE(cutscene->mWaiting);
    for (int i = 0; i < 15; ++i) cutscene->Update(0.1f);
    ASSERT_NE(cutscene->GetCurrentSubtitle(), nullptr);
    EXPECT_EQ(cutscene->GetCurrentSubtitle()->text, "two");
    // The last one holds the clock as soon as it is current; it lasts to the end.
    EXPECT_TRUE(cutscene->mWaiting);
    EXPECT_FLOAT_EQ(cutscene->GetSubtitles()[1].duration, 8.0f);
}

TEST_F(Cutscene, VoiceOverStartsOnlyWhenTimeMoves) {
    auto cutscene = Make(R"(<root duration="10"><subtitles>
        <subtitle start_time="0" duration="2" text="a" vo="voice"/>
        <subtitle start_time="2" duration="2" text="b" vo="voice2"/>
        <subtitle start_time="4" duration="2" text="c" vo="missing"/>
      </subtitles></root>)");
    EXPECT_TRUE(cutscene->HasVoiceOver());
    cutscene->UpdateSubtitles(0.0f);  // current, but no time passes: silent
    ASSERT_NE(cutscene->GetCurrentSubtitle(), nullptr);
    EXPECT_TRUE(cutscene->GetVoiceOverChannels().empty());
    cutscene->mTime = 1.9f;
    cutscene->UpdateSubtitles(0.2f);
    ASSERT_EQ(cutscene->GetVoiceOverChannels().size(), 1u);
    EXPECT_EQ(cutscene->GetVoiceOverChannels()[0]->GetId(), "voice2");
    cutscene->mTime = 3.9f;
    cutscene->UpdateSubtitles(0.2f);  // an unknown id records no channel
    EXPECT_EQ(cutscene->GetVoiceOverChannels().size(), 1u);
}

TEST_F(Cutscene, ButtonsFireOnlyAfterTheAppearTimeAndOnlyWhenTheyExist) {
    const std::string withButtons = R"(<root duration="10" appear_time="1"><subtitles need_click="true">
        <subtitle start_time="0" duration="4" text="a"/><subtitle start_time="5" duration="1" text="b"/>
      </subtitles><skip/><skip_all/></root>)";
    const std::string without = R"(<root duration="10" appear_time="1"><subtitles need_click="true">
        <subtitle start_time="0" duration="4" text="a"/><subtitle start_time="5" duration="1" text="b"/>
      </subtitles></root>)";
    struct Case {
        const std::string* xml;
        int key;
        float at;
        float expectedAfter;  // time after one frame of 0.1 s (the key pressed in it)
    } cases[] = {
        {&withButtons, ' ', 0.5f, 0.6f},                    // appear phase: nothing
        {&withButtons, ' ', 2.0f, 4.0f},                    // next: to the end of "a"
        {&withButtons, GX50::TEvent::kEscape, 0.5f, 0.6f},  // appear phase: nothing
        {&withButtons, GX50::TEvent::kEscape, 2.0f, 10.0f}, // skip-all: to the disappear start
        {&without, ' ', 2.0f, 2.1f},
        {&without, GX50::TEvent::kEscape, 2.0f, 2.1f},
    };
    for (const Case& c : cases) {
        auto cutscene = Make(*c.xml);
        cutscene->mTime = c.at;
        ClearInput();
        Key(c.key, cInputManager::kPressed);
        cutscene->Update(0.1f);
        ClearInput();
        EXPECT_NEAR(cutscene->mTime, c.expectedAfter, 1e-4f) << c.key << " at " << c.at << " " << (c.xml == &without);
    }
}

// A button hidden comes back when the mouse is over a bar: the mouse and the bars are both in
// game units, the bars at the picture's top and bottom, at every display scale.
TEST_F(Cutscene, AHiddenButtonComesBackOverEitherBarAtEveryScale) {
    struct Screen {
        const char* what;
        int width, height;
        float scale, tx, ty;
    };
    const Screen screens[] = {
        {"a window kept at 640 x 480", 640, 480, 0.8f, 0, 0},
        {"a 1920 x 1080 desktop", 1920, 1080, 1.8f, 240, 0},
        {"a 768 x 1024 desktop", 768, 1024, 0.96f, 0, 224},
    };
    struct Case {
        int y;  // the mouse, in game units of the 800 x 600 picture with bars 90 high
        bool shown;
    };
    const Case cases[] = {{45, true}, {300, false}, {450, false}, {505, false}, {515, true}, {555, true}};
    env.app.mVideoWidth = 800;
    env.app.mVideoHeight = 600;
    for (const Screen& screen : screens) {
        env.app.mDisplayWidth = screen.width;
        env.app.mDisplayHeight = screen.height;
        env.app.mDisplayMatrix = GX50::TMat4::From2d(GX50::TMat3::Scale(screen.scale, screen.scale) *
                                                     GX50::TMat3::Translation(screen.tx, screen.ty));
        for (const Case& c : cases) {
            auto cutscene = Make(R"(<root duration="10" bar_height="90" appear_time="0"><skip/><skip_all/></root>)");
            cutscene->mDisplayWidth = uint32_t(screen.width);
            cutscene->mDisplayHeight = uint32_t(screen.height);
            cutscene->mTime = 1.0f;
            cObject* button = cutscene->GetSkipAllButton();
            ASSERT_NE(button, nullptr);
            button->SetVisible(false, 0.0f, false);
            input.MoveMouse(400, c.y);
            cutscene->Update(0.01f);
            EXPECT_EQ(button->visible, c.shown) << screen.what << ", the mouse at y " << c.y;
        }
    }
    env.app.mDisplayMatrix = GX50::TMat4();
}

TEST_F(Cutscene, AClickOffTheSkipAllButtonSkipsTheLine) {
    auto cutscene = Make(R"(<root duration="10" appear_time="0"><subtitles need_click="true">
        <subtitle start_time="0" duration="4" text="a"/><subtitle start_time="5" duration="1" text="b"/>
      </subtitles><skip/><skip_all><graphics type="image" width="40" height="20"/></skip_all></root>)");
    cutscene->mTime = 1.0f;
    input.MoveMouse(500, 500);  // off the button
    input.mMouseButtonStates[0] = cInputManager::kReleased;
    cutscene->Update(0.1f);
    EXPECT_NEAR(cutscene->mTime, 4.0f, 1e-4f);
    EXPECT_FALSE(gc().GetFlag("cutscene_has_been_skipped"));
}

TEST_F(Cutscene, SkipReplaysTheSceneInFifthsOfASecond) {
    auto cutscene = Make(R"(<root duration="10" disappear_time="1"><subtitles>
        <subtitle start_time="0" duration="2" text="a"/><subtitle start_time="3" duration="2" text="b"/>
      </subtitles></root>)");
    cutscene->mTime = 0.5f;
    cutscene->Skip(false);  // without need click: the start of the next subtitle
    EXPECT_FLOAT_EQ(cutscene->mTime, 3.0f);
    // 2.5 s in steps of 0.2, the last one short (float sums may add one short step).
    EXPECT_NEAR(RootUpdates(), 13, 1);
    RootUpdates() = 0;
    cutscene->Skip(true);
    EXPECT_FLOAT_EQ(cutscene->mTime, 9.0f);
    EXPECT_NEAR(RootUpdates(), 30, 1);
    EXPECT_TRUE(gSoundEnabled);  // switched off only during the replay
}

TEST_F(Cutscene, SkipAllWithoutRewindJumpsPastTheEndAndSetsTheSkippedFlag) {
    auto cutscene = Make(R"(<root duration="10" rewind_scene="false"><skip_all/></root>)");
    cutscene->mTime = 1.0f;
    Key(GX50::TEvent::kEscape, cInputManager::kPressed);
    cutscene->Update(0.1f);
    EXPECT_FLOAT_EQ(cutscene->mTime, 11.0f);
    EXPECT_EQ(RootUpdates(), 0);
    EXPECT_TRUE(gc().GetFlag("cutscene_has_been_skipped"));
}

TEST_F(Cutscene, SkipAllInTheMainMenuSetsNoFlag) {
    EnterLocation("main_menu", R"(<object name="main_menu"/>)");
    auto cutscene = Make(R"(<root duration="10" rewind_scene="false"><skip_all/></root>)");
    cutscene->mTime = 1.0f;
    Key(GX50::TEvent::kEscape, cInputManager::kPressed);
    cutscene->Update(0.1f);
    EXPECT_FALSE(gc().GetFlag("cutscene_has_been_skipped"));
    EXPECT_TRUE(cutscene->mSkipAllRequested);
}

TEST_F(Cutscene, ALongOrBrokenReplayEndsAtTheTarget) {
    struct Case {
        float time, duration;
    } cases[] = {
        {100000000.0f, 100000008.0f},  // the step no longer moves the clock
        {0.0f, 1.0e9f},                // capped replay
    };
    for (const Case& c : cases) {
        RootUpdates() = 0;
        auto cutscene = Make("<root/>");
        cutscene->mDuration = c.duration;
        cutscene->mDisappearStart = c.duration;
        cutscene->mTime = c.time;
        cutscene->Skip(true);
        EXPECT_EQ(cutscene->mTime, c.duration);
        EXPECT_LE(RootUpdates(), 18000);
    }
    RootUpdates() = 0;
    auto broken = Make("<root/>");
    broken->mDuration = broken->mDisappearStart = std::numeric_limits<float>::quiet_NaN();
    broken->Skip(true);  // returns
    EXPECT_EQ(RootUpdates(), 0);
}

TEST_F(Cutscene, TheDrivenObjectIsClickedWhenOneLineIsSkipped) {
    int clicks = 0;
    static int* counter = nullptr;
    counter = &clicks;
    cObject::SetEventObserver([](const cObject* o, int type) {
        if (o->name == "door" && type == EventType::OnMouseClick) ++*counter;
    });
    auto cutscene = Make(R"(<root duration="10" driven_object="door"><subtitles>
        <subtitle start_time="0" duration="2" text="a"/><subtitle start_time="3" duration="2" text="b"/></subtitles></root>)");
    cutscene->Skip(false);
    cutscene->Skip(true);
    cObject::SetEventObserver(nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Cutscene, ThePhaseFactorStaysFiniteForPhasesOfNoLength) {
    auto cutscene = Make(R"(<root duration="4" appear_time="1" disappear_time="2"/>)");
    struct Case {
        float time, k;
    } cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {3.0f, 0.5f}, {4.0f, 0.0f}};
    for (const Case& c : cases) {
        cutscene->mTime = c.time;
        EXPECT_FLOAT_EQ(cutscene->GetPhaseFactor(), c.k) << c.time;
    }
    auto abrupt = Make(R"(<root duration="4"/>)");
    abrupt->mTime = 4.5f;
    EXPECT_EQ(abrupt->GetPhaseFactor(), 0.0f);
    abrupt->mTime = -1.0f;
    EXPECT_EQ(abrupt->GetPhaseFactor(), 0.0f);
}

TEST_F(Cutscene, AMissingFileKeepsTheDefaults) {
    cCutscene cutscene("no/such/cutscene.xml");
    EXPECT_EQ(cutscene.mDuration, 0.0f);
    EXPECT_TRUE(cutscene.mRewindScene);
    EXPECT_TRUE(cutscene.GetSubtitles().empty());
    cutscene.Update(0.1f);
    EXPECT_GT(cutscene.mTime, cutscene.mDuration);
}

} // namespace
