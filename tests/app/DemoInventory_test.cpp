// The demo's inventory (demo/replay_inventory.txt): coins and the key fly into the strip at the
// top, the strip shows while the mouse is over it, the key is the wrong item for the lamp and the
// right one for the chest, the door's tooltip names the garden, the fountain takes the coins used
// on it and says what it wants when clicked with an empty hand.
#include "DemoFixture.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTextGraphic.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

class DemoInventory : public DemoGame {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
    }
    cInventory& inv() { return controller->mInventory; }
    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
    // The counter of the slot holding item: its text, "hidden", or "none" without a slot.
    std::string Counter(const std::string& item) {
        cObject* slot = inv().GetSlotOfItem(inv().FindHeldItemByName(item));
        if (!slot) return "none";
        cGraphics* count = slot->FindGraphics("count");
        if (!count || !count->IsVisible()) return "hidden";
        return count->GetTextPart()->GetShownText();
    }
};

TEST_F(DemoInventory, TheReplayTakesUsesAndSpendsItems) {
    struct Seen {
        std::string counter, fountainWords;
        bool stripShown = false, keyHeld = false, keyActive = false, tooltip = false, splash = false;
        size_t flights = 0;
    };
    std::map<unsigned, Seen> seen;
    std::string message, tooltipText;
    onFrame = [&](unsigned frame) {
        Seen s;
        s.counter = Counter("inv_coin");
        s.stripShown = Gui("inv_slots")->visible;
        s.keyHeld = inv().FindHeldItemByName("inv_key") != nullptr;
        s.keyActive = controller->mActiveItem && controller->mActiveItem->GetName() == "inv_key";
        s.tooltip = Gui("location_tooltip")->visible;
        s.flights = controller->mItemFlights.size();
        if (cObject* garden = controller->GetLocationRoot("garden")) {
            cObject* words = garden->FindChild("fountain_words", true);
            cObject* splash = garden->FindChild("fountain_splash", true);
            if (words && words->visible) s.fountainWords = words->FindGraphics("text")->GetTextPart()->GetShownText();
            s.splash = splash && splash->visible;
        }
        seen[frame] = s;
        if (frame == 140) {
            cObject* panel = Gui("inv_message_panel");
            auto* text = dynamic_cast<GUI::cStaticText*>(panel->FindChild("text", true));
            if (panel->visible && text) message = text->GetTextGraphic()->GetText();
        }
        if (frame == 250) {
            auto* label = dynamic_cast<GUI::cStaticText*>(Gui("location_label"));
            if (label) tooltipText = label->GetTextGraphic()->GetText();
        }
    };
    const std::string script = ReadDemoFile("replay_inventory.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 440);

    // The purse and the key: two flights, then both in the strip, the coins as one stack.
    EXPECT_EQ(seen[30].flights, 2u);
    EXPECT_EQ(seen[80].flights, 0u);
    EXPECT_EQ(seen[80].counter, "3/3");
    EXPECT_TRUE(seen[80].keyHeld);
    EXPECT_FALSE(controller->GetLocationRoot("hall")->FindChild("key", true)->visible);
    // The strip shows only while the mouse is over its band.
    EXPECT_FALSE(seen[85].stripShown);
    EXPECT_TRUE(seen[104].stripShown);
    EXPECT_FALSE(seen[145].stripShown);
    // Taken from its slot; the lamp wants another item: the key goes back to its slot.
    EXPECT_TRUE(seen[115].keyActive);
    EXPECT_FALSE(seen[140].keyActive);
    EXPECT_TRUE(seen[140].keyHeld);
    EXPECT_FALSE(controller->GetFlag("lamp_note"));
    EXPECT_EQ(message, "That is of no use here.");
    // Taken again, the chest takes it.
    EXPECT_TRUE(seen[190].keyActive);
    EXPECT_TRUE(controller->GetFlag("chest_opened"));
    EXPECT_FALSE(seen[215].keyHeld);
    EXPECT_FALSE(seen[215].keyActive);
    // The door names where it leads.
    EXPECT_FALSE(seen[238].tooltip);
    EXPECT_TRUE(seen[250].tooltip);
    EXPECT_EQ(tooltipText, "To the garden");
    // The fountain's cursor shows that it takes something; clicked with an empty hand, it says
    // what it wants and takes nothing.
    EXPECT_EQ(where[320], "garden");
    EXPECT_EQ(controller->GetLocationRoot("garden")->FindChild("fountain", true)->cursor, "hand");
    EXPECT_EQ(seen[330].counter, "3/3");
    EXPECT_EQ(seen[345].counter, "3/3");
    EXPECT_EQ(seen[345].fountainWords, "It wants a coin: take one from the strip at the top.");
    EXPECT_FALSE(seen[345].splash);
    // A coin used on it is paid, with a splash and a word: 3, 2, 1, none.
    EXPECT_EQ(seen[370].counter, "3/3");
    EXPECT_EQ(seen[386].counter, "2/2");
    EXPECT_TRUE(seen[386].splash);
    EXPECT_EQ(seen[386].fountainWords, "Splash! The coin sinks to the bottom.");
    EXPECT_EQ(seen[400].counter, "hidden");
    EXPECT_EQ(seen[416].counter, "none");
    EXPECT_TRUE(seen[416].splash);
    EXPECT_TRUE(inv().mHeldItems.empty());
}



// The lamp lit, its glow takes no click: the key used on the lamp is still the wrong item.
TEST_F(DemoInventory, TheKeyIsOfNoUseOnTheLitLampEither) {
    std::string message;
    bool keyActiveAt115 = false;
    onFrame = [&](unsigned frame) {
        if (frame == 115) keyActiveAt115 = controller->mActiveItem && controller->mActiveItem->GetName() == "inv_key";
        if (frame == 140) {
            cObject* panel = Gui("inv_message_panel");
            auto* text = dynamic_cast<GUI::cStaticText*>(panel->FindChild("text", true));
            if (panel->visible && text) message = text->GetTextGraphic()->GetText();
        }
    };
    Replay(R"(
        5 move 590 552
        8 down 590 552
        10 up 590 552
        40 move 505 290
        43 down 505 290
        45 up 505 290
        90 move 400 30
        100 move 310 28
        105 down 310 28
        107 up 310 28
        120 move 505 330
        125 down 505 330
        127 up 505 330
    )", 150);
    EXPECT_TRUE(controller->GetLocationRoot("hall")->FindChild("glow", true)->visible);
    EXPECT_TRUE(keyActiveAt115);
    EXPECT_EQ(message, "That is of no use here.");
    EXPECT_NE(inv().FindHeldItemByName("inv_key"), nullptr);
}

} // namespace
