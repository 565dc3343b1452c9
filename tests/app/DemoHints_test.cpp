// The demo's hint, map and teleport window, replayed as a player would use them, and the
// automatic player finishing the demo on its own.
#include "DemoNewGameFixture.h"

#include "framework/TFile.h"
#include "framework/TTexture.h"
#include "game/cAutoGame.h"
#include "game/cHint.h"
#include "scene/cGraphics.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class DemoHints : public DemoNewGame {
protected:
    // Takes script as the events to replay, counting frames from 1 again.
    void Load(const std::string& script) {
        replay = std::make_unique<GX50::TEventReplay>();
        replay->Parse(script, "hints");
        frame = 0;
    }
    // Runs the frames up to last, each frame's events first.
    void RunTo(unsigned last) {
        while (frame < last) {
            std::vector<GX50::TEvent> events;
            replay->TakeEvents(++frame, events);
            for (const GX50::TEvent& e : events) input.HandleEvent(e);
            Frame();
        }
    }
    cObject* InHall(const std::string& name) { return controller->GetLocationRoot("hall")->FindChild(name, true); }
    // The hint asked in the hall once its work is done and the cellar has been visited, through
    // the garden's gate, which stands open; the teleport window it opens.
    cObject* HintForTheVisitedCellar() {
        Frame();
        controller->mLocations["cellar"].started = true;
        controller->GetLocationRoot("garden")->FindChild("cellar", false)->SetEnabled(true, false);
        controller->SetFlag("chest_opened", true);
        for (const char* name : {"lamp", "key", "cabinet"}) InHall(name)->hint_priority = 0;
        Load("5 move 764 564\n8 down 764 564\n10 up 764 564\n");
        RunTo(20);
        return Gui("hint_teleport_window");
    }

    // True when the hint's ring and beam, drawn alone over transparent black, leave every pixel
    // untouched.
    bool EffectDrawsNothing() {
        auto shot = GX50::TTexture::Create(800, 600, true, GX50::TTexture::kTypeRenderTarget);
        if (!shot) return false;
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        renderer->FillRect(GX50::TURect(0, 0, 800, 600), GX50::TColor(0, 0, 0, 0), shot);
        if (!renderer->BeginRenderTarget(shot)) return false;
        controller->mHint->mEffect->Draw();
        renderer->EndRenderTarget();
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!shot->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return false;
        bool blank = true;
        for (unsigned y = 0; y < 600 && blank; ++y)
            for (unsigned x = 0; x < 800 && blank; ++x) blank = pixels[size_t(y) * pitch + x] == 0;
        shot->Unlock();
        return blank;
    }

    std::unique_ptr<GX50::TEventReplay> replay;
    unsigned frame = 0;
};

TEST_F(DemoHints, HintPointsAtTheKeyAndTheMapShowsWhereThePlayerIs) {
    std::string script;
    ASSERT_TRUE(GX50::TFile::ReadAll("replay_hints.txt", script));
    Load(script);
    cHint* hint = controller->mHint;
    ASSERT_NE(Gui("hint"), nullptr);
    EXPECT_FLOAT_EQ(hint->mHintTime, 8.0f);
    EXPECT_TRUE(hint->IsReady());

    // The hint button: the trail flies to the key, whose beam leads to the chest.
    RunTo(12);
    ASSERT_TRUE(hint->IsShown());
    EXPECT_EQ(hint->mItemObject, nullptr);  // still flying
    EXPECT_FALSE(hint->mParticles.empty());
    EXPECT_LT(hint->mCharge, 0.1f);  // used up, recharging
    RunTo(39);
    EXPECT_EQ(hint->mRevealer, InHall("key"));

    // The key goes to the chest; a use on the hinted place ends the hint.
    RunTo(120);
    EXPECT_TRUE(controller->GetFlag("chest_opened"));

    // The map: "you are here" on the hall; its close button hides it again.
    RunTo(150);
    cObject* map = Gui("map");
    ASSERT_TRUE(map->visible);
    EXPECT_TRUE(map->FindChild("hall_here", true)->visible);
    EXPECT_FALSE(map->FindChild("garden_here", true)->visible);
    RunTo(190);
    EXPECT_FALSE(map->visible);
}

// The hint pressed at frame 10 in the hall: its trail arrives on the key about 2.8 s later and
// the hint ends 4 s after the press.
TEST_F(DemoHints, TheKeyTheRingSettlesOnIsTakenWhileTheHintRuns) {
    Load("5 move 764 564\n8 down 764 564\n10 up 764 564\n"
         "190 move 590 552\n200 down 590 552\n202 up 590 552\n");
    cHint* hint = controller->mHint;
    RunTo(4);
    EXPECT_TRUE(EffectDrawsNothing()) << "before any hint";
    RunTo(199);
    ASSERT_TRUE(hint->IsShown());
    EXPECT_EQ(hint->mRevealer, InHall("key"));
    EXPECT_TRUE(hint->mEffect->FindChild("target", true)->visible) << "the ring has arrived";
    EXPECT_FALSE(EffectDrawsNothing());
    // A click on what the hint points at takes it and ends the hint.
    RunTo(206);
    EXPECT_NE(controller->mInventory.FindItem("inv_key"), nullptr);
    EXPECT_FALSE(InHall("key")->visible);
    EXPECT_FALSE(hint->IsShown());
    RunTo(240);
    EXPECT_TRUE(EffectDrawsNothing()) << "after the hint";
}

TEST_F(DemoHints, TheKeyIsTakenAfterTheHintHasEndedAndNothingOfItStays) {
    Load("5 move 764 564\n8 down 764 564\n10 up 764 564\n"
         "330 move 590 552\n340 down 590 552\n342 up 590 552\n");
    cHint* hint = controller->mHint;
    RunTo(335);
    EXPECT_FALSE(hint->IsShown());
    EXPECT_TRUE(EffectDrawsNothing());
    RunTo(346);
    EXPECT_NE(controller->mInventory.FindItem("inv_key"), nullptr);
    EXPECT_FALSE(InHall("key")->visible);
}

// The map's markers take the player to their locations; a location locked on the map stays
// where it is.
TEST_F(DemoHints, AMarkerOfTheMapTakesThePlayerToItsLocation) {
    const std::string openMapThenGarden = "5 move 692 564\n8 down 692 564\n10 up 692 564\n"
                                          "40 move 510 230\n43 down 510 230\n45 up 510 230\n";
    controller->LockLocationOnMap("garden", true);
    Load(openMapThenGarden);
    RunTo(120);
    EXPECT_EQ(controller->GetCurrentLocationName(), "hall");
    Gui("map")->SetVisible(false, 0.0f, false);
    controller->LockLocationOnMap("garden", false);
    Load(openMapThenGarden);
    RunTo(120);
    EXPECT_FALSE(Gui("map")->visible);
    EXPECT_EQ(controller->GetCurrentLocationName(), "garden");
}

TEST_F(DemoHints, WorkInAVisitedLocationTwoDoorsAwayIsOfferedByTheTeleportWindow) {
    cObject* window = HintForTheVisitedCellar();
    ASSERT_TRUE(window->visible);
    EXPECT_EQ(GetHintTeleportTarget()->location, "cellar");
    EXPECT_TRUE(window->FindChild("cellar", true)->visible);
    EXPECT_FALSE(window->FindChild("garden", true)->visible);
    // Its confirm button takes the player there.
    Load("5 move 322 394\n8 down 322 394\n10 up 322 394\n");
    RunTo(80);
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(controller->GetCurrentLocationName(), "cellar");
}

// The window's two buttons wear the map button's picture: each shows its label under it ("Go
// there", "Stay"), as it rests and while the mouse is over it.
TEST_F(DemoHints, TheTeleportWindowsTwoButtonsShowTheirLabels) {
    cObject* window = HintForTheVisitedCellar();
    ASSERT_TRUE(window->visible);
    const struct {
        const char* button;
        int x, y;
    } buttons[] = {{"ok_btn", 312, 394}, {"stay_btn", 492, 394}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        cObject* button = window->FindChild(b.button, true);
        ASSERT_NE(button, nullptr);
        cGraphics* label = button->FindGraphics("label");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->IsVisible());
        Load("1 move " + std::to_string(b.x) + " " + std::to_string(b.y) + "\n");
        RunTo(20);
        EXPECT_EQ(controller->mHoverObject, button);
        EXPECT_TRUE(label->IsVisible());
    }
}

TEST_F(DemoHints, TheAutomaticPlayerFinishesTheDemo) {
    controller->mAutoGame->mEnabled = true;
    int frames = 0;
    // Seven moves two seconds apart, and the walks between the locations.
    while (!controller->GetFlag("demo_finished") && frames < 1500) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(controller->GetFlag("demo_finished")) << "in " << controller->GetCurrentLocationName();
    EXPECT_TRUE(controller->GetFlag("chest_opened"));
    EXPECT_EQ(controller->GetCurrentLocationName(), "cellar");
    EXPECT_LT(frames, 1500);
}

} // namespace
