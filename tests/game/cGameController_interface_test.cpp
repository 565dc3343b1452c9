// The interface's share of the frame: what runs and what is drawn while the diary or the video
// collector is open, the order of the drawing, and the item on the cursor giving way.
#include "InterfaceFixture.h"

#include "game/cHint.h"

#include <string>
#include <vector>

using InterfaceTest::Interface;

namespace {

std::vector<std::string>& Drawn() {
    static std::vector<std::string> drawn;
    return drawn;
}

void NoteDraw(cObject* object) { Drawn().push_back(object->name); }

class InterfaceFrame : public Interface {
protected:
    void UpdateInterface(int frames) {
        for (int i = 0; i < frames; ++i) gc().UpdateInterface(0.1f);
    }
};

// The pages that take the whole interface: the diary (its root and a diary in it shown) and
// the video collector's page.
const char* const kPages[] = {"diary_root", "video_collector"};

TEST_F(InterfaceFrame, AnOpenDiaryOrVideoCollectorHoldsTheRestOfTheInterfaceStill) {
    cHint& hint = *gc().mHint;
    hint.mHintTime = 10.0f;
    cGraphics* key = inv().AddItem("inv_key", 1, false);
    cGraphics* spark = Spark();
    gc().SetActiveItem(spark, false);
    for (const char* page : kPages) {
        SCOPED_TRACE(page);
        hint.mCharge = 0.0f;
        gc().StartItemFlight(key, inv().GetSlotOfItem(key), GX50::TVec2(400.0f, 300.0f));
        gc().FlyObjectToDiary(Find("lamp"), true);
        spark->SetPosition(GX50::TVec2(123.0f, 45.0f));

        Gui(page)->SetVisible(true, 0.0f, false);
        UpdateInterface(10);
        EXPECT_FLOAT_EQ(hint.mCharge, 0.0f);
        EXPECT_EQ(gc().mItemFlights.size(), 1u);
        EXPECT_EQ(gc().mNarrativeFlights.size(), 1u);
        EXPECT_EQ(spark->GetPosition(), GX50::TVec2(123.0f, 45.0f));

        Gui(page)->SetVisible(false, 0.0f, false);
        UpdateInterface(10);
        EXPECT_FLOAT_EQ(hint.mCharge, 1.0f);
        EXPECT_TRUE(gc().mItemFlights.empty());
        EXPECT_TRUE(gc().mNarrativeFlights.empty());
        EXPECT_EQ(spark->GetPosition(), gc().GetHeldItemDrawPosition());
    }
}

TEST_F(InterfaceFrame, TheTutorialPrecedesTheHintAndAnOpenPageLeavesOnlyItAndTheMenu) {
    // The hint's recharge display, the tutorial panel, a narrative flight's object and the
    // in-game menu write their names when drawn.
    auto* effect = new cObject;
    effect->name = "hint_fx";
    effect->Activate();
    effect->mDrawHook = &NoteDraw;
    gc().mHint->mEffect = effect;
    GetTutorial().message_object->mDrawHook = &NoteDraw;
    gc().SetFlag("tutorial_enabled", true);
    gc().ShowTutorialMessage("text", "act", "lamp", false, false, GX50::TVec2(-1.0f, -1.0f), GX50::TVec2(), 0.0f);
    ASSERT_TRUE(GetTutorial().active);
    cObject* key = Find("key");
    key->mDrawHook = &NoteDraw;
    gc().FlyObjectToDiary(key, false);
    ASSERT_EQ(gc().mNarrativeFlights.size(), 1u);
    gc().mIngameMenu->mDrawHook = &NoteDraw;
    gc().mIngameMenu->SetVisible(true, 0.0f, false);

    // What the state draws over its interface (a flight, a tool on the cursor) comes before the
    // menu, which covers everything of the game.
    const struct {
        const char* open;
        std::vector<std::string> drawn;
    } cases[] = {
        {"", {"tutorial_message", "hint_fx", "key", "state", "ingame_menu"}},
        {"diary_root", {"tutorial_message", "state", "ingame_menu"}},
        {"video_collector", {"tutorial_message", "state", "ingame_menu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        cObject* page = *c.open ? Gui(c.open) : nullptr;
        if (page) page->SetVisible(true, 0.0f, false);
        Drawn().clear();
        gc().DrawGui(true, [] { Drawn().push_back("state"); });
        EXPECT_EQ(Drawn(), c.drawn);
        if (page) page->SetVisible(false, 0.0f, false);
    }
    key->mDrawHook = nullptr;
}

TEST_F(InterfaceFrame, APageLeftShownInAClosedWindowHoldsNothing) {
    cHint& hint = *gc().mHint;
    hint.mHintTime = 10.0f;
    Gui("window")->SetVisible(false, 0.0f, false);
    for (const char* page : kPages) {
        SCOPED_TRACE(page);
        hint.mCharge = 0.0f;
        Gui(page)->SetVisible(true, 0.0f, false);
        UpdateInterface(10);
        EXPECT_FLOAT_EQ(hint.mCharge, 1.0f);
        Gui(page)->SetVisible(false, 0.0f, false);
    }
}

TEST_F(InterfaceFrame, AHeldParticleItemStopsWhenAnotherItemOrNoneReplacesIt) {
    cGraphics* spark = Spark();
    cGraphics* key = inv().AddItem("inv_key", 1, false);
    const struct {
        const char* what;
        cGraphics* next;
        bool flyBack;
    } cases[] = {
        {"another item", key, false},
        {"none", nullptr, false},
        {"none, flying back", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gc().SetActiveItem(nullptr, false);
        spark->Restart();
        gc().SetActiveItem(spark, false);
        ASSERT_EQ(gc().mActiveItem, spark);
        ASSERT_TRUE(spark->IsPlaying());
        gc().SetActiveItem(c.next, c.flyBack);
        EXPECT_EQ(gc().mActiveItem, c.next);
        EXPECT_FALSE(spark->IsPlaying());
    }
    // A held item of another kind is not touched.
    gc().SetActiveItem(key, false);
    gc().SetActiveItem(nullptr, false);
    EXPECT_TRUE(key->IsPlaying());
}

} // namespace
