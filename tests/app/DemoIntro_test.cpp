// The demo's intro cutscene (demo/cutscenes/intro.xml, demo/replay_intro.txt): bars slide in over
// the hall, the butler's first line shows in the bottom bar with its picture and voice, Space
// turns to the second line and Escape ends it, back in the hall. And the old man's voice-over in
// the cellar (demo/cutscenes/cellar_voice.xml), paused and resumed from its grate.
#include "DemoFixture.h"

#include "framework/TPlatform.h"
#include "framework/TextLines.h"
#include "framework/TStringTable.h"
#include "game/cCutscene.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "states/cCutsceneState.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

class DemoIntro : public DemoGameInEnglish {
protected:
    void SetUp() override {
        DemoGameInEnglish::SetUp();
        // The game's own picture size: the bars and the subtitle box are laid out in it.
        app.mModeWidth = 800;
        app.mModeHeight = 600;
        app.mVideoWidth = 800;
        app.mVideoHeight = 600;
    }
    cCutscene* Cutscene() {
        auto* state = dynamic_cast<cCutsceneState*>(app.mStates[StateId::kCutscene]);
        return state ? state->GetCutscene() : nullptr;
    }
    std::string Line() {
        const stSubtitle* s = Cutscene() ? Cutscene()->GetCurrentSubtitle() : nullptr;
        return s ? s->text : "";
    }
    // The whole screen (the state's own drawing) into a texture of the window's size, or of a
    // screen of width x height that the game's picture fills through the display matrix.
    std::shared_ptr<GX50::TTexture> ShootScreen(const std::string& name, unsigned width = 800, unsigned height = 600) {
        auto shot = GX50::TTexture::Create(width, height, true, GX50::TTexture::kTypeRenderTarget);
        if (!shot) return nullptr;
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        renderer->FillRect(GX50::TURect(0, 0, width, height), GX50::TColor(0, 0, 0, 1), shot);
        if (!renderer->BeginRenderTarget(shot)) return nullptr;
        const GX50::TMat4 world = renderer->GetWorldMatrix();
        renderer->SetWorldMatrix(app.mDisplayMatrix);
        app.mCurrentState->Render();
        renderer->SetWorldMatrix(world);
        renderer->EndRenderTarget();
        shot->Save("user:" + name);
        return shot;
    }
    // The rectangle of the pixels of the line's cream letters right of column x0 and below row
    // y0 (empty when there are none).
    static GX50::TRect Letters(GX50::TTexture& shot, unsigned width, unsigned height, unsigned x0, unsigned y0) {
        GX50::TRect ink(int(width), int(height), 0, 0);
        for (unsigned y = y0; y < height; ++y)
            for (unsigned x = x0; x < width; ++x) {
                const uint32_t p = DisplayTest::PixelOf(shot, x, y);
                const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (!(r > 200 && g > 180 && b > 120 && b < 200)) continue;
                ink = GX50::TRect(std::min(ink.left, int(x)), std::min(ink.top, int(y)), std::max(ink.right, int(x) + 1),
                                  std::max(ink.bottom, int(y) + 1));
            }
        return ink;
    }
};

TEST_F(DemoIntro, TheButlersLinesShowOverTheBarsAndEscapeEndsThem) {
    std::string first, second;
    std::shared_ptr<GX50::TTexture> shot;
    onFrame = [&](unsigned frame) {
        if (frame == 90) {
            first = Line();
            shot = ShootScreen("demo_intro.png");
        }
        if (frame == 130) second = Line();
    };
    const std::string script = ReadDemoFile("replay_intro.txt");
    ASSERT_FALSE(script.empty());
    Replay(script, 200);
    EXPECT_EQ(first, "Welcome home, at last. The old manor has waited for you.");
    EXPECT_EQ(second, "The key to the chest lies somewhere in this hall.");
    // Escape ended it: back to play in the hall.
    ASSERT_NE(app.mCurrentState, nullptr);
    EXPECT_EQ(app.mCurrentState->GetName(), "play");
    EXPECT_EQ(controller->GetCurrentLocationName(), "hall");

    // The screenshot: black bars at the top and the bottom, the hall between them, the line's
    // cream letters over the bottom bar, right of the manor's picture.
    ASSERT_TRUE(shot);
    auto black = [&](unsigned x, unsigned y) { return DisplayTest::Near(DisplayTest::PixelOf(*shot, x, y), DisplayTest::Argb(255, 0, 0, 0), 6); };
    EXPECT_TRUE(black(400, 4));
    EXPECT_TRUE(black(790, 596));
    EXPECT_FALSE(black(400, 300));
    int letters = 0, picture = 0;
    for (unsigned y = 510; y < 600; ++y)
        for (unsigned x = 0; x < 800; ++x) {
            const uint32_t p = DisplayTest::PixelOf(*shot, x, y);
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (x >= 110 && r > 200 && g > 180 && b > 120) ++letters;
            if (x < 104 && b > 70 && r < 60) ++picture;  // the manor's night sky
        }
    EXPECT_GT(letters, 150);
    EXPECT_GT(picture, 300);
}

// Each of the butler's lines stands whole in the bottom bar, on one line as in the 800 x 600
// window, at every screen size: in a window, in fullscreen on a 1024 x 768 screen, and on wide
// screens (1280 x 720, 1920 x 1080) where the game's picture stands scaled between black bars.
TEST_F(DemoIntro, EachLineStandsWholeInTheBottomBarOnEveryScreen) {
    struct Screen {
        unsigned width, height;
        float scale;
        bool wide;  // fullscreen on a wide desktop: the widescreen option on, the picture centred
    };
    // The demo's configuration: no widescreen picture (it is pillar-boxed on wide desktops).
    app.mConfig.widescreenDefault = false;
    cCutscene* cutscene = nullptr;
    for (const Screen& screen : {Screen{800, 600, 1.0f, false}, Screen{1024, 768, 1.28f, false},
                                 Screen{1280, 720, 1.2f, true}, Screen{1920, 1080, 1.8f, true}}) {
        const float tx = (float(screen.width) - 800.0f * screen.scale) * 0.5f;
        app.mDisplayWidth = int(screen.width);
        app.mDisplayHeight = int(screen.height);
        app.mWidescreen = screen.wide;
        app.mModeWidth = screen.wide ? unsigned(600 * screen.width / screen.height) : 800;
        app.mDisplayMatrix = GX50::TMat4::From2d(GX50::TMat3::Scale(screen.scale, screen.scale) * GX50::TMat3::Translation(tx, 0.0f));
        std::shared_ptr<GX50::TTexture> shots[2];
        std::string lines[2];
        onFrame = [&](unsigned frame) {
            const int line = frame == 90 ? 0 : frame == 130 ? 1 : -1;
            if (line < 0) return;
            const std::string name = "demo_intro_" + std::to_string(screen.width) + "_" + std::to_string(line + 1) + ".png";
            shots[line] = ShootScreen(name, screen.width, screen.height);
            cutscene = Cutscene();
            if (cutscene && cutscene->GetTextRenderer()) lines[line] = TextLines::Drawn(*cutscene->GetTextRenderer());
        };
        // The sign (the replay's points are the game's), Space, then Escape.
        Replay("5 move 140 90\n8 down 140 90\n10 up 140 90\n110 keydown Space\n112 keyup Space\n"
               "150 keydown Escape\n152 keyup Escape\n",
               200);
        onFrame = nullptr;
        EXPECT_EQ(lines[0], "[Welcome home, at last. The old manor has waited for you.]") << screen.width;
        EXPECT_EQ(lines[1], "[The key to the chest lies somewhere in this hall.]") << screen.width;
        for (int line = 0; line < 2; ++line) {
            ASSERT_TRUE(shots[line]) << screen.width;
            // The cream letters in the bottom bar (510 to 600 in the game's picture), right of the
            // line's picture: clear of the bar's top and bottom edges (a line cut there would touch
            // them) and of the picture's right edge.
            const auto barTop = unsigned(std::ceil(510.0f * screen.scale));
            const GX50::TRect ink =
                Letters(*shots[line], screen.width, screen.height, unsigned(tx + 104.0f * screen.scale), barTop);
            ASSERT_FALSE(ink.IsEmpty()) << screen.width << ": line " << line + 1 << " is not drawn";
            EXPECT_GT(ink.top, int(barTop) + 2) << screen.width << ": line " << line + 1 << " leaves the bar";
            EXPECT_LT(ink.bottom, int(screen.height) - 2) << screen.width << ": line " << line + 1 << " leaves the bar";
            EXPECT_LT(ink.right, int(tx + 800.0f * screen.scale) - 2) << screen.width << ": line " << line + 1;
        }
    }
    app.mDisplayMatrix = GX50::TMat4();
}

// Down the trapdoor, a click on the grate, then one that hushes it and one that lets it go on.
const char kToTheGrateHushedOnce[] = R"(
        5 move 390 530
        8 down 390 530
        10 up 390 530
        120 move 110 330
        123 down 110 330
        125 up 110 330
        200 down 110 330
        202 up 110 330
        400 down 110 330
        402 up 110 330
)";

TEST_F(DemoIntro, TheOldMansVoiceInTheCellarPausesAndGoesOn) {
    cObject* grate = nullptr;
    std::map<unsigned, std::string> lines;
    std::map<unsigned, bool> speaking;
    onFrame = [&](unsigned frame) {
        if (!grate) {
            if (cObject* cellar = controller->GetLocationRoot("cellar")) grate = cellar->FindChild("grate", true);
        }
        auto* voice = grate ? dynamic_cast<cCutscene*>(grate->GetVoiceOver()) : nullptr;
        speaking[frame] = voice != nullptr;
        const stSubtitle* s = voice ? voice->GetCurrentSubtitle() : nullptr;
        lines[frame] = s ? s->text : "";
    };
    // Down the trapdoor; the grate speaks, is hushed for three seconds and goes on to the end.
    Replay(kToTheGrateHushedOnce, 720);
    ASSERT_NE(grate, nullptr);
    EXPECT_FALSE(speaking[110]);
    EXPECT_TRUE(speaking[130]);
    EXPECT_EQ(lines[150], "Who goes there? Mind the steps.");
    // Hushed after a little more than a second: still the first line three seconds later.
    EXPECT_EQ(lines[390], "Who goes there? Mind the steps.");
    // Going on, the second line follows, and the voice is over by the end.
    EXPECT_EQ(lines[560], "The lantern wants a light, and so do I.");
    EXPECT_FALSE(speaking[719]);
}

// The old man's lines show on screen beside the grate as he speaks them, sound or none: the words
// go while he is hushed, come back when he goes on and leave with his last line. Heard to the
// end, the grate lets him speak again.
TEST_F(DemoIntro, TheOldMansWordsShowBesideTheGrateWhileHeSpeaks) {
    std::map<unsigned, std::string> words;
    onFrame = [&](unsigned frame) {
        cObject* cellar = controller->GetLocationRoot("cellar");
        cObject* shown = cellar ? cellar->FindChild("grate_words", true) : nullptr;
        cGraphics* text = shown ? shown->FindGraphics("text") : nullptr;
        const bool seen = shown && shown->visible && shown->IsVisibleInHierarchy() && shown->GetOpacity() > 0.5f;
        words[frame] = seen && text && text->GetTextPart() ? text->GetTextPart()->GetShownText() : "";
    };
    Replay(std::string(kToTheGrateHushedOnce) + R"(
        800 down 110 330
        802 up 110 330
    )", 860);
    const std::string first = "Who goes there? Mind the steps.", second = "The lantern wants a light, and so do I.";
    EXPECT_EQ(words[110], "");
    EXPECT_EQ(words[150], first);
    // Hushed: no words; going on: the line he is in.
    EXPECT_EQ(words[300], "");
    EXPECT_EQ(words[420], first);
    EXPECT_EQ(words[560], second);
    // Over: the words are gone, and a click lets him speak again.
    EXPECT_EQ(words[780], "");
    EXPECT_EQ(words[850], first);
}

} // namespace
