// The application frame on the demo game (demo/): replayed clicks walk through its locations, take
// the key into the inventory and open the chest with it, and come back, as a player would.
#include "DemoFixture.h"
#include "ScreenThings.h"
#include "app/StateTable.h"
#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "framework/TEventReplay.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TStringTable.h"
#include "framework/TTextEdit.h"
#include "framework/TTextGraphic.h"
#include "framework/TTexture.h"
#include "framework/TWindowManager.h"
#include "game/cGameController.h"
#include "game/cGlintScheduler.h"
#include "media/cParticleEffectInstance.h"
#include "media/cParticlesManager.h"
#include "gui/cCooldown.h"
#include "gui/cEditbox.h"
#include "gui/cFrame.h"
#include "gui/cPagerObject.h"
#include "gui/cRouteObject.h"
#include "gui/cSlider.h"
#include "gui/cStaticText.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cAlphaMask.h"
#include "scene/cCloth.h"
#include "scene/cDistortion.h"
#include "scene/cGraphics.h"
#include "scene/cObjectAnimation.h"
#include "scene/cObject.h"
#include "scene/cSurface.h"
#include "scene/cTextKindPart.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

class DemoWalk : public DemoGame {};

// Pixels of a rectangle of the texture for which test holds.
template <typename Test>
int CountPixels(GX50::TTexture& t, unsigned x0, unsigned y0, unsigned x1, unsigned y1, Test test) {
    int n = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) {
            const uint32_t p = DisplayTest::PixelOf(t, x, y);
            n += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) ? 1 : 0;
        }
    return n;
}

TEST_F(DemoWalk, DoorsLeadThroughTheLocationsAndBack) {
    const std::vector<std::string> where = Replay(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        90 move 50 550
        93 down 50 550
        95 up 50 550
        170 move 390 530
        173 down 390 530
        175 up 390 530
        260 move 220 90
        263 down 220 90
        265 up 220 90
    )", 340);
    EXPECT_EQ(where[5], "hall");
    EXPECT_EQ(where[60], "garden");    // the door
    EXPECT_EQ(where[150], "hall");     // "$prev_location"
    EXPECT_EQ(where[240], "cellar");   // the trapdoor, sliding
    EXPECT_EQ(where[339], "hall");     // up again
    EXPECT_EQ(controller->GetPrevLocationName(), "cellar");
    EXPECT_TRUE(controller->mAllowInput);
    EXPECT_EQ(controller->mTransitionObject, nullptr);
}

// The trapdoor goes down: the cellar rises into the picture from below, never sideways; the
// cellar's arrow goes up: the hall comes down into it from above.
TEST_F(DemoWalk, TheWayDownAndTheWayUpSlideVertically) {
    struct stSeen {
        bool below = false, above = false, sideways = false;
    };
    std::map<std::string, stSeen> seen;
    onFrame = [&](unsigned) {
        const std::string name = controller->GetCurrentLocationName();
        cObject* root = controller->GetLocationRoot(name);
        if (!root || controller->mTransitionDirection == 0) return;
        const GX50::TVec2 at = root->GetPosition();
        seen[name].below = seen[name].below || at.y > 1.0f;
        seen[name].above = seen[name].above || at.y < -1.0f;
        seen[name].sideways = seen[name].sideways || std::fabs(at.x) > 0.5f;
    };
    const std::vector<std::string> where = Replay(R"(
        5 move 390 530
        8 down 390 530
        10 up 390 530
        100 move 220 90
        103 down 220 90
        105 up 220 90
    )", 200);
    onFrame = nullptr;
    EXPECT_EQ(where[95], "cellar");
    EXPECT_EQ(where.back(), "hall");
    EXPECT_TRUE(seen["cellar"].below && !seen["cellar"].above && !seen["cellar"].sideways);
    EXPECT_TRUE(seen["hall"].above && !seen["hall"].below && !seen["hall"].sideways);
}

// The cellar's up arrow names the hall: a visit to the board below the cellar does not turn it
// into a way back to the board.
TEST_F(DemoWalk, TheCellarsUpArrowLeadsToTheHallAfterTheBoard) {
    const std::vector<std::string> where = Replay(R"(
        5 move 390 530
        8 down 390 530
        10 up 390 530
        100 move 740 345
        103 down 740 345
        105 up 740 345
        200 move 65 550
        203 down 65 550
        205 up 65 550
        300 move 220 90
        303 down 220 90
        305 up 220 90
    )", 400);
    EXPECT_EQ(where[95], "cellar");
    EXPECT_EQ(where[195], "m3_cellar");
    EXPECT_EQ(where[295], "cellar");  // the board's back arrow
    EXPECT_EQ(where.back(), "hall");  // the up arrow
}

TEST_F(DemoWalk, KeyTakenFromItsSlotOpensTheChest) {
    // The key flies into the strip at the top; once it has landed, its slot (284..336, 2..54)
    // gives it back.
    Replay(R"(
        5 move 590 552
        8 down 590 552
        10 up 590 552
        52 move 310 28
        60 down 310 28
        62 up 310 28
        70 move 130 460
        80 down 130 460
        82 up 130 460
    )", 100);
    EXPECT_TRUE(controller->GetFlag("chest_opened"));
    EXPECT_EQ(controller->mHeldObject, nullptr);
    cObject* root = controller->GetLocationRoot("hall");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->FindChild("chest_open", true)->visible);
    EXPECT_FALSE(root->FindChild("key", true)->visible);
}

TEST_F(DemoWalk, TheLampAndTheChestSendNotesToThePager) {
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
    Replay("", 4);
    cObject* hall = controller->GetLocationRoot("hall");
    ASSERT_NE(hall, nullptr);
    auto* pager = dynamic_cast<cPagerObject*>(hall->FindChild("notes", false));
    ASSERT_NE(pager, nullptr);
    auto shown = [&](const char* graphics) { return pager->FindGraphics(graphics)->GetTextPart()->GetShownText(); };
    // Before the first note the paper says it has none, and shows no page count ("0/0").
    EXPECT_TRUE(pager->GetMessages().empty());
    EXPECT_EQ(shown("text"), "No notes yet.");
    EXPECT_FALSE(pager->FindGraphics("count")->IsVisible()) << shown("count");
    Replay(R"(
        5 move 505 290
        8 down 505 290
        10 up 505 290
        20 down 505 290
        22 up 505 290
        30 move 590 552
        33 down 590 552
        35 up 590 552
        76 move 310 28
        84 down 310 28
        86 up 310 28
        92 move 130 460
        100 down 130 460
        102 up 130 460
    )", 290);
    // The lamp sends its note once, however often it is clicked.
    ASSERT_EQ(pager->GetMessages().size(), 2u);
    EXPECT_TRUE(pager->FindGraphics("count")->IsVisible());
    EXPECT_EQ(shown("text"), "You opened the old chest!");
    EXPECT_EQ(shown("sender"), "from the butler");
    // The caption no longer asks for what is done, but for the quest's last step.
    cGraphics* caption = hall->FindChild("caption", false)->FindGraphics("words");
    EXPECT_EQ(caption->GetTextPart()->GetShownText(), "The chest is open. Light the cellar's lantern.");
    EXPECT_EQ(shown("count"), "2/2");
    // The left arrow turns back to the lamp's note.
    Replay("5 move 312 252\n8 down 312 252\n10 up 312 252\n", 15);
    EXPECT_EQ(shown("text"), "The lamp works again.");
    EXPECT_EQ(shown("sender"), "from the butler");
    EXPECT_EQ(shown("count"), "1/2");
}

// The pager's arrows stand out from its paper as well while the lamp beside it is lit (as bright
// as a new game leaves the dimmer): the glow does not wash them out. An arrow's pixels are those that change when it is
// hidden; their contrast with the paper drawn there without it is looked at, the lamp dark and lit.
TEST_F(DemoWalk, ThePagersArrowsStandOutWhileTheLampIsLit) {
    Replay("", 4);
    cObject* hall = controller->GetLocationRoot("hall");
    ASSERT_NE(hall, nullptr);
    cObject* glow = hall->FindChild("glow", true);
    ASSERT_NE(glow, nullptr);
    for (const bool lit : {false, true}) {
        if (lit) Replay("5 move 505 290\n8 down 505 290\n10 up 505 290\n30 move 700 560\n", 60);
        ASSERT_EQ(glow->visible, lit);
        for (const char* name : {"notes_prev", "notes_next"}) {
            SCOPED_TRACE(std::string(name) + (lit ? ", the lamp lit" : ", the lamp dark"));
            cObject* arrow = hall->FindChild(name, true);
            ASSERT_NE(arrow, nullptr);
            const GX50::TRect r = ScreenRect(arrow);
            auto with = Shoot("hall", std::string("pager_") + name + (lit ? "_lit.png" : "_dark.png"));
            arrow->SetVisible(false, 0.0f, false);
            auto without = Shoot("hall", std::string("pager_") + name + (lit ? "_lit_bare.png" : "_dark_bare.png"));
            arrow->SetVisible(true, 0.0f, false);
            ASSERT_TRUE(with && without);
            double ink = 0.0, paper = 0.0;
            int pixels = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const uint32_t a = DisplayTest::PixelOf(*with, unsigned(x), unsigned(y));
                    const uint32_t b = DisplayTest::PixelOf(*without, unsigned(x), unsigned(y));
                    if (DisplayTest::Near(a, b, 8)) continue;
                    ink += ScreenThings::Luminance(a);
                    paper += ScreenThings::Luminance(b);
                    ++pixels;
                }
            ASSERT_GT(pixels, 100) << "the arrow is not drawn";
            const double contrast = ScreenThings::Contrast(ink / pixels, paper / pixels);
            EXPECT_GE(contrast, ScreenThings::kMinContrast) << "the arrow hardly stands out from the paper";
        }
    }
}

TEST_F(DemoWalk, TheDrawerSlidesOnlyAlongItsTrack) {
    Replay(R"(
        5 move 144 335
        8 down 144 335
        12 move 174 348
        16 move 214 368
        20 move 600 368
        24 up 600 368
    )", 30);
    cObject* drawer = controller->GetLocationRoot("hall")->FindChild("drawer", true);
    ASSERT_NE(drawer, nullptr);
    // Pulled right and down: it follows along x only, and stops at the end of its track.
    EXPECT_FLOAT_EQ(drawer->GetPosition().y, 318.0f);
    EXPECT_FLOAT_EQ(drawer->GetPosition().x, 227.0f);
}

TEST_F(DemoWalk, FindingTheThreeShellsEmptiesTheGardenStrip) {
    Replay(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        80 move 183 558
        83 down 183 558
        85 up 183 558
        100 move 493 548
        103 down 493 548
        105 up 493 548
        120 move 713 502
        123 down 713 502
        125 up 713 502
    )", 130);
    EXPECT_FALSE(controller->GetFlag("shells_found"));  // the last slot is still shrinking
    Replay("", 40);
    EXPECT_TRUE(controller->GetFlag("shells_found"));
}

TEST_F(DemoWalk, TheLeverAtTheEndOfItsTrackOpensTheCellarHatch) {
    Replay(R"(
        5 move 390 530
        8 down 390 530
        10 up 390 530
        100 move 240 250
        103 down 240 250
        106 move 340 250
        109 move 445 250
        112 move 441 320
        115 move 441 380
        118 up 441 380
    )", 120);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    EXPECT_TRUE(controller->GetFlag("hatch_opened"));
    cObject* root = controller->GetLocationRoot("cellar");
    EXPECT_TRUE(root->FindChild("hatch_open", true)->visible);
    // The gauge over the track shows how far the lever went.
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
    auto* lever = dynamic_cast<cRouteObject*>(root->FindChild("lever", true));
    ASSERT_NE(lever, nullptr);
    lever->SetRoutePosition(0.0f, true);
    EXPECT_EQ(root->FindChild("lever_gauge", true)->FindGraphics("text")->GetTextPart()->GetShownText(),
              "Lever: 100%");
}

int gBannerDragged = 0;
void CountBannerDragged(const cObject* object, int eventType) {
    gBannerDragged += eventType == EventType::OnDragged && object->name == "banner";
}

TEST_F(DemoWalk, TheGardenBannerRustlesWhenTheCursorBrushesIt) {
    gBannerDragged = 0;
    cObject::SetEventObserver(&CountBannerDragged);
    std::string script = "5 move 680 300\n8 down 680 300\n10 up 680 300\n";
    for (int step = 0; step <= 20; ++step)
        script += std::to_string(80 + step) + " move " + std::to_string(340 + step * 8) + " 250\n";
    const std::vector<std::string> where = Replay(script, 110);
    cObject::SetEventObserver(nullptr);
    EXPECT_EQ(where[75], "garden");
    cObject* root = controller->GetLocationRoot("garden");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(dynamic_cast<cCloth*>(root->FindChild("banner", false)));
    EXPECT_TRUE(dynamic_cast<cDistortion*>(root->FindChild("pond", false)));
    EXPECT_GT(gBannerDragged, 0);
}

TEST_F(DemoWalk, TheCellarShowsAFishThroughThePortholeAndAnArchedWindow) {
    Replay("5 move 390 530\n8 down 390 530\n10 up 390 530\n", 160);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    cObject* root = controller->GetLocationRoot("cellar");
    auto* porthole = dynamic_cast<cSurface*>(root->FindChild("porthole", false));
    ASSERT_NE(porthole, nullptr);
    EXPECT_TRUE(porthole->GetTexture());
    // The fish swims: "OnStart" gave it its looping move.
    cObject* fish = porthole->FindChild("fish", false);
    ASSERT_NE(fish, nullptr);
    EXPECT_GT(fish->GetPosition().x, -80.0f);
    // The view is cut to the arch: its top corners are transparent, its middle is not.
    auto* window = dynamic_cast<cAlphaMask*>(root->FindChild("window", false));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetMaskGraphic(), nullptr);
    const cGraphics* view = window->GetGraphics()[0];
    const GX50::TVec2 offset = view->GetPosition();
    auto alphaAt = [&](int x, int y) {
        return DisplayTest::PixelOf(*view->GetTexture(), unsigned(x - int(offset.x)), unsigned(y - int(offset.y))) >> 24;
    };
    EXPECT_EQ(alphaAt(2, 2), 0u);
    EXPECT_EQ(alphaAt(137, 2), 0u);
    EXPECT_EQ(alphaAt(70, 120), 255u);
}

TEST_F(DemoWalk, TheHallShowsItsSignCaptionAndVisitsInText) {
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
    Replay("", 170);
    cObject* hall = controller->GetLocationRoot("hall");
    ASSERT_NE(hall, nullptr);
    auto* visits = dynamic_cast<GUI::cStaticText*>(hall->FindChild("visit_count", false));
    ASSERT_NE(visits, nullptr);
    EXPECT_EQ(visits->GetTextGraphic()->GetText(), "Visits to the hall: 1");
    EXPECT_TRUE(visits->HasShadow());
    // Written out by now (49 characters at 0.05 s).
    cGraphics* caption = hall->FindChild("caption", false)->FindGraphics("words");
    EXPECT_EQ(caption->GetTextPart()->GetShownText(), "Light the lamp, find the key and open the chest.");

    // A screenshot of the hall: the sign's first line in the text's cream, its second line in
    // the span's yellow, both in the bitmap font.
    auto shot = GX50::TTexture::Create(800, 600, true, GX50::TTexture::kTypeRenderTarget);
    ASSERT_TRUE(shot);
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    renderer->FillRect(GX50::TURect(0, 0, 800, 600), GX50::TColor(0, 0, 0, 1), shot);
    ASSERT_TRUE(renderer->BeginRenderTarget(shot));
    hall->Draw();
    renderer->EndRenderTarget();
    int creamTop = 0, creamBottom = 0, yellowTop = 0, yellowBottom = 0;
    for (unsigned y = 40; y < 140; ++y)
        for (unsigned x = 24; x < 264; ++x) {
            const uint32_t p = DisplayTest::PixelOf(*shot, x, y);
            const bool cream = DisplayTest::Near(p, DisplayTest::Argb(255, 240, 228, 200), 4);
            const bool yellow = DisplayTest::Near(p, DisplayTest::Argb(255, 255, 208, 96), 4);
            (y < 90 ? creamTop : creamBottom) += cream;
            (y < 90 ? yellowTop : yellowBottom) += yellow;
        }
    EXPECT_GT(creamTop, 500);
    EXPECT_EQ(creamBottom, 0);
    EXPECT_EQ(yellowTop, 0);
    EXPECT_GT(yellowBottom, 500);

    // Every entry counts and writes the caption out again.
    Replay("5 move 680 300\n8 down 680 300\n10 up 680 300\n90 move 50 550\n93 down 50 550\n95 up 50 550\n", 150);
    ASSERT_EQ(controller->GetCurrentLocationName(), "hall");
    EXPECT_EQ(visits->GetTextGraphic()->GetText(), "Visits to the hall: 2");
    EXPECT_LT(caption->GetTextPart()->shown, caption->GetTextPart()->total);
}

TEST_F(DemoWalk, TheCellarNoteTakesANameOfLettersAndDigits) {
    Replay("5 move 390 530\n8 down 390 530\n10 up 390 530\n", 120);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    auto* box = dynamic_cast<GUI::cEditbox*>(controller->GetLocationRoot("cellar")->FindChild("name_box", true));
    ASSERT_NE(box, nullptr);
    GX50::TWindowManager* windows = GX50::TWindowManager::GetInstance();
    EXPECT_EQ(windows->GetFocus(), box->GetTextEdit());
    GX50::TEvent typed;
    typed.mType = GX50::TEvent::kTextInput;
    typed.mText = "Jean-Luc 7";
    windows->HandleEvent(typed);
    Replay("", 2);
    EXPECT_EQ(box->GetText(), "JeanLuc7");
    // Back up in the hall the note's window is hidden: typing reaches nothing.
    Replay("5 move 220 90\n8 down 220 90\n10 up 220 90\n", 120);
    ASSERT_EQ(controller->GetCurrentLocationName(), "hall");
    EXPECT_EQ(windows->GetActiveTextEdit(), nullptr);
    windows->Clear();
}


TEST_F(DemoWalk, TheHallFireplacePlaysItsFireAndTheGardenFountainSprays) {
    Replay("", 30);
    cObject* fireplace = controller->GetLocationRoot("hall")->FindChild("fireplace", false);
    ASSERT_NE(fireplace, nullptr);
    cGraphics* fire = fireplace->FindGraphics("fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->IsPlaying());
    auto hall = Shoot("hall", "demo_hall_fire.png");
    ASSERT_TRUE(hall);
    // Flames: bright, red and yellow in the hearth (284..396, 304..400).
    auto flame = [](unsigned r, unsigned g, unsigned b) { return r > 200 && g > 60 && b < 120; };
    EXPECT_GT(CountPixels(*hall, 284, 304, 396, 400, flame), 1000);

    // The clip loops: long after its two seconds it still plays.
    Replay("", 200);
    EXPECT_TRUE(fire->IsPlaying());

    Replay("5 move 680 300\n8 down 680 300\n10 up 680 300\n", 120);
    ASSERT_EQ(controller->GetCurrentLocationName(), "garden");
    cGraphics* spray = controller->GetLocationRoot("garden")->FindChild("fountain", false)->FindGraphics("spray");
    ASSERT_NE(spray, nullptr);
    ASSERT_NE(spray->GetParticleInstance(), nullptr);
    EXPECT_GT(spray->GetParticleInstance()->GetLiveCount(), 60);
    auto garden = Shoot("garden", "demo_garden_fountain.png");
    ASSERT_TRUE(garden);
    // The drops brighten the sky over the spout (the fountain stands at 200, 290; its spout at
    // 260, 306): compared with the same picture without them.
    spray->SetVisible(false, 0.0f);
    auto dry = Shoot("garden", "demo_garden_dry.png");
    ASSERT_TRUE(dry);
    int brighter = 0;
    for (unsigned y = 236; y < 306; ++y)
        for (unsigned x = 220; x < 300; ++x) {
            const uint32_t wet = DisplayTest::PixelOf(*garden, x, y), plain = DisplayTest::PixelOf(*dry, x, y);
            auto sum = [](uint32_t p) { return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF); };
            brighter += sum(wet) > sum(plain) + 30;
        }
    EXPECT_GT(brighter, 40);
}

TEST_F(DemoWalk, OpeningTheChestSetsOffSparklesOnItsPicture) {
    Replay("5 move 590 552\n8 down 590 552\n10 up 590 552\n52 move 310 28\n60 down 310 28\n62 up 310 28\n"
           "70 move 130 460\n80 down 130 460\n82 up 130 460\n",
           90);
    ASSERT_TRUE(controller->GetFlag("chest_opened"));
    cObject* open = controller->GetLocationRoot("hall")->FindChild("chest_open", true);
    cGraphics* sparkles = open->FindGraphics("sparkles");
    ASSERT_NE(sparkles, nullptr);
    cParticleEffectInstance* effect = sparkles->GetParticleInstance();
    ASSERT_NE(effect, nullptr);
    EXPECT_GT(effect->GetLiveCount(), 100);
    // Born on the opened chest's picture (60, 370 to 200, 470 on the screen), and soon gone.
    Replay("", 120);
    EXPECT_EQ(effect->GetLiveCount(), 0);
}

TEST_F(DemoWalk, TheGardenBirdFlapsWhenClicked) {
    Replay("5 move 680 300\n8 down 680 300\n10 up 680 300\n80 move 118 172\n83 down 118 172\n85 up 118 172\n", 100);
    ASSERT_EQ(controller->GetCurrentLocationName(), "garden");
    cObject* bird = controller->GetLocationRoot("garden")->FindChild("bird", false);
    ASSERT_NE(bird, nullptr);
    cObjectAnimation* flap = bird->GetAnimationSet();
    ASSERT_NE(flap, nullptr);
    EXPECT_GT(flap->GetTime(), 0.0f);
    cGraphics* wing = bird->FindGraphics("wing");
    EXPECT_EQ(wing->GetExternalMatrix(), &flap->FindNode("wing")->world);
    // Mid-flap the wing is turned; at the end it rests where garden.xml puts it.
    const GX50::TVec2 tip = wing->GetMatrix().Transform(GX50::TVec2(38.0f, 0.0f));
    Replay("", 90);
    EXPECT_FLOAT_EQ(flap->GetTime(), flap->GetDuration());
    const GX50::TVec2 rest = wing->GetMatrix().Transform(GX50::TVec2(38.0f, 0.0f));
    EXPECT_GT(std::abs(tip.y - rest.y) + std::abs(tip.x - rest.x), 2.0f);
    // 90 + 26 - 4 + 38: the bird's place, the wing's position less its pivot, the tip.
    EXPECT_NEAR(rest.x, 150.0f, 0.01f);
    EXPECT_NEAR(rest.y, 150.0f + 18.0f - 16.0f, 0.01f);
}

TEST_F(DemoWalk, TurningTheGardenWheelToItsMarkOpensTheGate) {
    // The wheel's centre is (490, 360): grabbed 30 pixels above it and turned half a round.
    const std::vector<std::string> where = Replay(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        80 move 620 360
        83 down 620 360
        85 up 620 360
        90 move 490 330
        93 down 490 330
        96 move 511 339
        99 move 520 360
        102 move 511 381
        105 move 490 390
        108 up 490 390
        150 move 620 360
        153 down 620 360
        155 up 620 360
    )", 240);
    EXPECT_EQ(where[88], "garden");  // the bars held the gate shut
    EXPECT_TRUE(controller->GetFlag("gate_opened"));
    cObject* garden = controller->GetLocationRoot("garden");
    ASSERT_NE(garden, nullptr);
    EXPECT_FALSE(garden->FindChild("gate_bars", false)->visible);
    EXPECT_EQ(where[239], "cellar");
}

TEST_F(DemoWalk, TheCellarCalendarOpensTheChestOnItsDateAndTheBarCountsTheSteps) {
    std::string script = "5 move 390 530\n8 down 390 530\n10 up 390 530\n";
    // Two months on, then four days: the fifth of March.
    const int clicks[6][2] = {{511, 340}, {511, 340}, {669, 340}, {669, 340}, {669, 340}, {669, 340}};
    for (int i = 0; i < 6; ++i) {
        const int f = 120 + i * 12;
        const std::string at = " " + std::to_string(clicks[i][0]) + " " + std::to_string(clicks[i][1]) + "\n";
        script += std::to_string(f) + " move" + at + std::to_string(f + 3) + " down" + at + std::to_string(f + 5) + " up" + at;
    }
    Replay(script, 200);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    cObject* cellar = controller->GetLocationRoot("cellar");
    EXPECT_EQ(controller->GetIntVar("calendar_steps"), 6);
    EXPECT_TRUE(controller->GetFlag("cellar_chest_opened"));
    EXPECT_TRUE(cellar->FindChild("cellar_chest_open", true)->visible);
    auto* bar = dynamic_cast<GUI::cCooldown*>(cellar->FindChild("steps_bar", false));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsBarMode());
    EXPECT_FLOAT_EQ(bar->GetBarFraction(), 1.0f);
}

// Before any step the bar would read its maximum: it shows from the first step on, reading 1,
// with its name under it.
TEST_F(DemoWalk, TheCellarsStepBarShowsFromTheFirstStepWithItsName) {
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
    Replay("5 move 390 530\n8 down 390 530\n10 up 390 530\n", 110);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    cObject* bar = controller->GetLocationRoot("cellar")->FindChild("steps_bar", false);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisibleInHierarchy());
    Replay("5 move 669 340\n8 down 669 340\n10 up 669 340\n", 40);
    ASSERT_TRUE(bar->visible && bar->IsVisibleInHierarchy());
    auto shown = [&](const char* name) {
        cGraphics* g = bar->FindGraphics(name);
        return g && g->IsVisible() && g->GetTextPart() ? g->GetTextPart()->GetShownText() : std::string();
    };
    EXPECT_EQ(shown("back_text"), "1");
    EXPECT_EQ(shown("label"), "Turns of the calendar");
}

TEST_F(DemoWalk, TheHallDimmerDimsTheLampAndTheNoteOpensInAFrameAndCloses) {
    const std::vector<std::string> where = Replay(R"(
        5 move 257 450
        8 down 257 450
        12 move 300 450
        16 move 360 450
        20 move 420 450
        24 up 420 450
        30 move 450 450
        33 down 450 450
        35 up 450 450
    )", 60);
    cObject* hall = controller->GetLocationRoot("hall");
    ASSERT_NE(hall, nullptr);
    auto* dimmer = dynamic_cast<GUI::cSlider*>(hall->FindChild("dimmer", false));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->GetValue(), 100);
    EXPECT_NEAR(hall->FindChild("halo", true)->GetOpacity(), 0.2f, 1e-3f);
    auto* note = dynamic_cast<GUI::cFrame*>(hall->FindChild("note_panel", false));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->visible);
    ASSERT_NE(note->GetCloseButtonObject(), nullptr);
    EXPECT_EQ(note->GetCloseButton(), note->GetCloseButtonObject());
    // The close button sits over the frame's top-right corner.
    Replay("5 move 548 196\n8 down 548 196\n10 up 548 196\n", 40);
    EXPECT_FALSE(note->visible);
}

} // namespace
