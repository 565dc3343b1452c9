// Everything the demo draws over its whole picture covers the picture exactly and nothing beyond
// it: the fade between locations, a location sliding in (it starts wholly outside the picture,
// the picture of the one left stays where it stood), the brightness layer, the pause screen's
// dimming, the in-game menu's dimming, the tutorial's darkening around its target, a cutscene's
// bars and a plain message's band; and objects clipped by their own box across the picture's
// edges show where box and picture meet, never in the bars. On displays whose scale is below one
// and above one, fullscreen and in a window the window system keeps at another size than asked,
// with the widescreen option on and off where it changes what is drawn; the frames are read back
// from the display.
#include "DemoFixture.h"
#include "PictureScreens.h"

#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TTextGraphic.h"
#include "game/cCutscene.h"
#include "game/cTutorial.h"
#include "gui/cMessage.h"
#include "states/cCutsceneState.h"

#include <cmath>
#include <string>
#include <tuple>

namespace {

enum class eOverlay {
    kFade,
    kSlide,
    kBrightness,
    kPauseScreen,
    kMenuDimming,
    kTutorial,
    kCutsceneBars,
    kClipByBox,
    kPlainMessage
};
const char* const kOverlayNames[] = {"Fade",         "Slide",     "Brightness", "PauseScreen", "MenuDimming",
                                     "Tutorial",     "CutsceneBars", "ClipByBox", "PlainMessage"};

// What one frame shows of an overlay: the picture's pixels it should cover and does not, the
// bars' pixels that are not black, and the first of each for the message.
struct stLook {
    int uncovered = 0;
    int lit = 0;
    std::string firstUncovered, firstLit;
};

class DemoPictureOverlays : public DemoGame,
                            public ::testing::WithParamInterface<std::tuple<stScreen, bool, eOverlay>> {
protected:
    const stScreen& Screen() const { return std::get<0>(GetParam()); }
    bool WidescreenOption() const { return std::get<1>(GetParam()); }
    eOverlay Overlay() const { return std::get<2>(GetParam()); }

    void PrepareStart() override {
        // The game's difficulty asks for the tutorial: the hall, entered first, starts it.
        if (Overlay() == eOverlay::kTutorial) controller->SetFlag("show_tutorial_request", true);
    }
    void SetUp() override {
        DemoGame::SetUp();
        OnADesktopOf(Screen().desktopWidth, Screen().desktopHeight);
        GX50::TPlatform::SimulateWindowSize(Screen().width, Screen().height);
        app.SetDisplayMode(Screen().fullscreen, WidescreenOption(), false);
        ASSERT_EQ(app.mDisplayWidth, int(Screen().width));
        ASSERT_EQ(app.mDisplayHeight, int(Screen().height));
        readBack = GX50::TRenderer::GetInstance()->AddEndDrawHook([this] {
            if (!readNext) return;
            readNext = false;
            unsigned w = 0, h = 0;
            GX50::TRenderer::GetInstance()->ReadPixels(frame, w, h);
            frameWidth = w;
            frameHeight = h;
        });
        // The interface is drawn over the location's fade on purpose; the overlays are looked
        // at alone.
        controller->mGuiRoot->SetOpacity(0.0f);
        Steps(3);
        ASSERT_EQ(controller->GetCurrentLocationName(), "hall");
    }
    void TearDown() override {
        GX50::TRenderer::GetInstance()->RemoveEndDrawHook(readBack);
        GX50::TPlatform::SimulateWindowSize(0, 0);
        GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        app.mPauseScreen.reset();
        input.SetHost(nullptr);
        DemoGame::TearDown();
    }

    // The frame drawn now, read back.
    void DrawAndRead() {
        readNext = true;
        app.Draw();
        ASSERT_EQ(frameWidth, Screen().width);
        ASSERT_EQ(frameHeight, Screen().height);
    }

    // The location shows nothing of its own: black.
    void Blacken(const std::string& location) {
        cObject* root = controller->GetLocationRoot(location);
        ASSERT_NE(root, nullptr) << location;
        for (cGraphics* g : root->GetGraphics()) g->SetVisible(false, 0.0f);
        for (cObject* child : root->GetChildren()) child->SetOpacity(0.0f);
    }
    // The location shows as a white picture of its own size alone: the white layer of the
    // brightness file (800 x 600) in place of everything of it.
    void PaintWhite(const std::string& location) {
        Blacken(location);
        cObject* root = controller->GetLocationRoot(location);
        cObject* layer = LoadObjectFile("gui/brightness.xml");
        ASSERT_NE(layer, nullptr);
        layer->FindGraphics("black")->SetVisible(false, 0.0f);
        layer->Activate();
        root->AddChild(layer, true);
    }

    // Where the picture lies on the display: its corner and its size in display pixels.
    float Scale() const { return app.mDisplayMatrix[0]; }
    float Left() const { return app.mDisplayMatrix[12]; }
    float Top() const { return app.mDisplayMatrix[13]; }
    // The picture's pixels are those whose centres it covers, as a filled rectangle covers them:
    // the first one at or after the edge v.
    static int FirstPixelFrom(float v) { return int(std::ceil(v - 0.5f)); }

    // The frame read last: every pixel of the picture for which covered (the game point of the
    // pixel's centre, the pixel) is false, and every pixel outside the picture that is not black.
    template <class Covered>
    stLook Look(Covered covered) const {
        stLook look;
        const auto at = [](int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; };
        const int x0 = FirstPixelFrom(Left()), x1 = FirstPixelFrom(Left() + 800.0f * Scale());
        const int y0 = FirstPixelFrom(Top()), y1 = FirstPixelFrom(Top() + 600.0f * Scale());
        for (int y = 0; y < int(frameHeight); ++y) {
            const uint32_t* row = frame.data() + size_t(y) * frameWidth;
            const bool pictureRow = y >= y0 && y < y1;
            const float gy = (float(y) + 0.5f - Top()) / Scale();
            for (int x = 0; x < int(frameWidth); ++x) {
                if (pictureRow && x >= x0 && x < x1) {
                    const float gx = (float(x) + 0.5f - Left()) / Scale();
                    if (!covered(gx, gy, row[x]) && look.uncovered++ == 0) look.firstUncovered = at(x, y);
                } else if (!Black(row[x]) && look.lit++ == 0) {
                    look.firstLit = at(x, y);
                }
            }
        }
        return look;
    }

    static int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFFu); }
    static bool Black(uint32_t p) { return Channel(p, 16) <= 8 && Channel(p, 8) <= 8 && Channel(p, 0) <= 8; }
    static bool White(uint32_t p) { return Channel(p, 16) >= 247 && Channel(p, 8) >= 247 && Channel(p, 0) >= 247; }
    // Clearly darker than white, and clearly lighter than black.
    static bool Darkened(uint32_t p) { return Channel(p, 16) < 230 && Channel(p, 8) < 230 && Channel(p, 0) < 230; }
    static bool Lit(uint32_t p) { return Channel(p, 16) > 40 && Channel(p, 8) > 40 && Channel(p, 0) > 40; }

    // Runs frames (not drawn) until done() holds, at most limit of them; false when it never did.
    template <class Done>
    bool UpdateUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Updates(1);
        return done();
    }

    void CheckFade();
    void CheckSlide();
    void CheckBrightness();
    void CheckPauseScreen();
    void CheckMenuDimming();
    void CheckTutorial();
    void CheckCutsceneBars();
    void CheckClipByBox();
    void CheckPlainMessage();

    int readBack = 0;
    bool readNext = false;
    std::vector<uint32_t> frame;
    unsigned frameWidth = 0, frameHeight = 0;
};

#define EXPECT_COVERS_EXACTLY(look, what)                                                                           \
    do {                                                                                                            \
        const stLook& l_ = (look);                                                                                  \
        EXPECT_EQ(l_.uncovered, 0) << what << ": picture pixels left uncovered, the first at " << l_.firstUncovered; \
        EXPECT_EQ(l_.lit, 0) << what << ": pixels drawn beyond the picture, the first at " << l_.firstLit;         \
    } while (0)

// The fade to the next location, at its darkest: black over the whole picture.
void DemoPictureOverlays::CheckFade() {
    PaintWhite("hall");
    DrawAndRead();
    EXPECT_COVERS_EXACTLY(Look([](float, float, uint32_t p) { return White(p); }), "the hall, before");
    controller->ChangeLocation("garden", 0.25f, 0.25f, 0);
    ASSERT_TRUE(UpdateUntil(
        [&] { return controller->IsLocationChangePending() && controller->GetLocationFadeAlpha() >= 1.0f; }, 40));
    DrawAndRead();
    EXPECT_COVERS_EXACTLY(Look([](float, float, uint32_t p) { return Black(p); }), "the fade");
}

// A location sliding in from each side: at its start none of it is in the picture, on the way
// none of it is in the bars, at its end it covers the picture. And the picture of the location
// left stays where that location stood as the slide begins.
void DemoPictureOverlays::CheckSlide() {
    const char* const kSides[] = {"", "from below", "from above", "from the right", "from the left"};
    for (int direction = 1; direction <= 4; ++direction) {
        SCOPED_TRACE(kSides[direction]);
        // The hall left shows nothing: its picture, drawn over the slide, hides nothing of it.
        controller->GetLocationRoot("hall")->SetOpacity(0.0f);
        controller->ChangeLocation("garden", 0.0f, 0.2f, direction);
        ASSERT_TRUE(UpdateUntil([&] { return controller->GetCurrentLocationName() == "garden"; }, 10));
        if (direction == 1) PaintWhite("garden");
        DrawAndRead();
        EXPECT_COVERS_EXACTLY(Look([](float, float, uint32_t p) { return Black(p); }), "the slide's start");
        // Every third frame is drawn and looked at.
        int lit = 0, frames = 0;
        std::string firstLit;
        while (controller->mTransitionDirection != 0 && frames < 30) {
            app.Update(0.016f);
            if (++frames % 3 != 0) continue;
            DrawAndRead();
            const stLook look = Look([](float, float, uint32_t) { return true; });
            if (lit == 0) firstLit = look.firstLit;
            lit += look.lit;
        }
        EXPECT_EQ(lit, 0) << "the slide draws beyond the picture, first at " << firstLit;
        EXPECT_EQ(controller->mTransitionDirection, 0);
        DrawAndRead();
        EXPECT_COVERS_EXACTLY(Look([](float, float, uint32_t p) { return White(p); }), "the slide's end");
        controller->ChangeLocation("hall", 0.0f, 0.0f, 0);
        ASSERT_TRUE(UpdateUntil([&] { return controller->GetCurrentLocationName() == "hall"; }, 10));
        Updates(2);
    }
    // The hall shown again, white, and left by a slide: the snapshot of it, drawn over the
    // location entering, stands where the hall stood.
    SCOPED_TRACE("the hall's picture over the slide");
    controller->GetLocationRoot("hall")->SetOpacity(1.0f);
    PaintWhite("hall");
    controller->ChangeLocation("garden", 0.0f, 0.2f, 3);
    ASSERT_TRUE(UpdateUntil([&] { return controller->GetCurrentLocationName() == "garden"; }, 10));
    controller->GetLocationRoot("garden")->SetOpacity(0.0f);
    DrawAndRead();
    EXPECT_COVERS_EXACTLY(Look([](float, float, uint32_t p) { return White(p); }), "the location left's picture");
}

// The brightness option at its brightest: the white layer over a black picture.
void DemoPictureOverlays::CheckBrightness() {
    controller->GetLocationRoot("hall")->SetOpacity(0.0f);
    app.mPrefs.SetBrightnessVolume(100);
    Steps(1);
    DrawAndRead();
    EXPECT_COVERS_EXACTLY(Look([](float, float, uint32_t p) { return Lit(p); }), "the brightness layer");
    // The option is saved with a game: the rows after this one start at the middle again.
    app.mPrefs.SetBrightnessVolume(50);
}

// The pause screen shown while the window is in the background, faded in, without its panel.
void DemoPictureOverlays::CheckPauseScreen() {
    if (Screen().fullscreen) GTEST_SKIP() << "the pause screen is shown in a window only";
    PaintWhite("hall");
    stXmlDoc doc;
    XmlLoadDocument(&doc, "assets/gui/pause_screen.xml");
    TiXmlNode* node = XmlFindPath(doc.document, "root/paused");
    ASSERT_TRUE(node && node->ToElement());
    app.mPauseScreen = std::make_shared<cObject>();
    app.mPauseScreen->Load(&doc, node->ToElement());
    XmlFreeDocument(&doc);
    app.mPauseScreen->FindChild("panel", true)->SetOpacity(0.0f);
    // As after start-up: the first frame hides it; the window going to the background shows it.
    Steps(1);
    for (int i = 0; i < 8; ++i) app.FadeInPauseScreen();
    DrawAndRead();
    EXPECT_COVERS_EXACTLY(Look([](float, float, uint32_t p) { return Darkened(p); }), "the pause screen");
}

// The in-game menu's dimming, without its panel.
void DemoPictureOverlays::CheckMenuDimming() {
    PaintWhite("hall");
    controller->mIngameMenu->FindChild("ingame_panel", true)->SetOpacity(0.0f);
    controller->mIngameMenu->SetVisible(true, 0.0f, false);
    DrawAndRead();
    EXPECT_COVERS_EXACTLY(Look([](float, float, uint32_t p) { return Darkened(p); }), "the menu's dimming");
}

// The tutorial's first message darkens the hall around the lamp: everywhere but the ring the
// lamp is seen through (its card's pictures and words hidden).
void DemoPictureOverlays::CheckTutorial() {
    PaintWhite("hall");
    cTutorial& tutorial = GetTutorial();
    ASSERT_TRUE(tutorial.active);
    ASSERT_NE(tutorial.message_object, nullptr);
    Updates(60);  // the card faded in
    for (cGraphics* g : tutorial.message_object->GetGraphics())
        if (g->GetName() != "highlight") g->SetVisible(false, 0.0f);
    ASSERT_NE(tutorial.highlight, nullptr);
    DrawAndRead();
    const GX50::TRect ring = tutorial.highlight->GetScreenRect();
    ASSERT_FALSE(ring.IsEmpty());
    EXPECT_COVERS_EXACTLY(Look([&](float x, float y, uint32_t p) {
                              return ring.Contains(int(std::floor(x)), int(std::floor(y))) || Darkened(p);
                          }),
                          "the tutorial's darkening");
}

// The intro's bars fully in, before its first line (its pictures and buttons hidden): black
// across the whole picture, 90 game pixels high at its top and its bottom.
void DemoPictureOverlays::CheckCutsceneBars() {
    PaintWhite("hall");
    auto* state = dynamic_cast<cCutsceneState*>(app.mStates[StateId::kCutscene]);
    ASSERT_NE(state, nullptr);
    state->StartCutscene("cutscenes/intro.xml");
    ASSERT_TRUE(UpdateUntil([&] { return state->GetCutscene() && state->GetCutscene()->mTime >= 0.52f; }, 60));
    cCutscene* cutscene = state->GetCutscene();
    ASSERT_EQ(cutscene->GetPhaseFactor(), 1.0f);
    ASSERT_EQ(cutscene->GetCurrentSubtitle(), nullptr);
    for (cObject* o : {cutscene->GetPanelObject(), cutscene->GetNextButton(), cutscene->GetSkipAllButton()})
        if (o) o->Deactivate();
    DrawAndRead();
    EXPECT_COVERS_EXACTLY(Look([](float, float y, uint32_t p) { return (y >= 90.0f && y < 510.0f) || Black(p); }),
                          "the cutscene's bars");
}

// Objects read from XML text, children of the location's root: a test's own fixture.
cObject* AddObjects(cObject* root, const std::string& xml) {
    stXmlDoc doc;
    XmlParseDocument(&doc, ("<root><object name=\"fixture\">" + xml + "</object></root>").c_str());
    cObject* object = CreateObjectFromDocument(&doc);
    XmlFreeDocument(&doc);
    if (!object) return nullptr;
    object->Activate();
    root->AddChild(object, true);
    return object;
}

// Objects clipped by their own box, a box across each edge of the picture, each holding a white
// picture wider and taller than its box: white shows where a box and the picture meet, and
// nowhere else (a box's clip narrows the picture's, it does not replace it).
void DemoPictureOverlays::CheckClipByBox() {
    Blacken("hall");
    struct stBox {
        int x, y, w, h;
    };
    const stBox boxes[] = {{-60, 100, 120, 100}, {740, 300, 120, 100}, {300, -60, 100, 120}, {460, 540, 100, 120}};
    std::string xml;
    for (const stBox& b : boxes) {
        const auto number = [](int v) { return std::to_string(v); };
        xml += "<object clip_by_bbox=\"true\"><area x=\"" + number(b.x) + "\" y=\"" + number(b.y) + "\" w=\"" +
               number(b.w) + "\" h=\"" + number(b.h) +
               "\"/><object><transform><position x=\"" + number(b.x - 40) + "\" y=\"" + number(b.y - 40) +
               "\"/></transform><graphics source=\"gui/brightness_white.png\"><transform><scale x=\"20\" "
               "y=\"20\"/></transform></graphics></object></object>";
    }
    ASSERT_NE(AddObjects(controller->GetLocationRoot("hall"), xml), nullptr);
    Steps(1);
    DrawAndRead();
    // A box's edge falls inside a pixel at most scales: a game unit either side of it is not
    // looked at.
    const auto inside = [&](float x, float y, float margin) {
        for (const stBox& b : boxes)
            if (x >= float(b.x) + margin && x < float(b.x + b.w) - margin && y >= float(b.y) + margin &&
                y < float(b.y + b.h) - margin)
                return true;
        return false;
    };
    EXPECT_COVERS_EXACTLY(Look([&](float x, float y, uint32_t p) {
                              if (inside(x, y, 1.0f)) return White(p);
                              return inside(x, y, -1.0f) || Black(p);
                          }),
                          "the boxes");
}

// A plain message: its band runs across the whole picture and no further, its text box as wide
// as the picture.
void DemoPictureOverlays::CheckPlainMessage() {
    Blacken("hall");
    cObject* fixture = AddObjects(controller->GetLocationRoot("hall"), R"(<object type="message" name="plain" font_size="16">
        <transform><position x="0" y="300"/></transform>
        <font_color r="255" g="255" b="255"/><back_color r="255" g="255" b="255" a="255"/></object>)");
    ASSERT_NE(fixture, nullptr);
    auto* message = dynamic_cast<GUI::cMessage*>(fixture->FindChild("plain", false));
    ASSERT_NE(message, nullptr);
    message->ShowText("Nothing else happens here", 10.0f);
    Steps(1);
    ASSERT_NE(message->GetTextGraphic(), nullptr);
    EXPECT_EQ(message->GetTextGraphic()->GetWidth(), 800u);
    GX50::TRect bounds;
    message->GetTextGraphic()->GetTextBounds(&bounds);
    ASSERT_GT(bounds.Height(), 4);
    DrawAndRead();
    const float top = 300.0f + float(bounds.top), bottom = 300.0f + float(bounds.bottom);
    EXPECT_COVERS_EXACTLY(Look([&](float, float y, uint32_t p) {
                              if (y >= top + 1.0f && y < bottom - 1.0f) return White(p);
                              return (y >= top - 1.0f && y < bottom + 1.0f) || Black(p);
                          }),
                          "the message's band");
}

TEST_P(DemoPictureOverlays, CoversThePictureExactly) {
    switch (Overlay()) {
    case eOverlay::kFade: CheckFade(); break;
    case eOverlay::kSlide: CheckSlide(); break;
    case eOverlay::kBrightness: CheckBrightness(); break;
    case eOverlay::kPauseScreen: CheckPauseScreen(); break;
    case eOverlay::kMenuDimming: CheckMenuDimming(); break;
    case eOverlay::kTutorial: CheckTutorial(); break;
    case eOverlay::kCutsceneBars: CheckCutsceneBars(); break;
    case eOverlay::kClipByBox: CheckClipByBox(); break;
    case eOverlay::kPlainMessage: CheckPlainMessage(); break;
    }
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<stScreen, bool, eOverlay>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WideOption" : "NarrowOption") +
           kOverlayNames[int(std::get<2>(info.param))];
}

// The widescreen option changes what the slide's picture of the location left and the cutscene's
// bars were drawn from (the render targets' size, the game resolution); the other overlays read
// nothing it changes.
INSTANTIATE_TEST_SUITE_P(Screens, DemoPictureOverlays,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::Values(false),
                                            ::testing::Values(eOverlay::kFade, eOverlay::kBrightness,
                                                              eOverlay::kPauseScreen, eOverlay::kMenuDimming,
                                                              eOverlay::kTutorial, eOverlay::kClipByBox,
                                                              eOverlay::kPlainMessage)),
                         RowName);
INSTANTIATE_TEST_SUITE_P(ScreensAndOption, DemoPictureOverlays,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::Bool(),
                                            ::testing::Values(eOverlay::kSlide, eOverlay::kCutsceneBars)),
                         RowName);

} // namespace
