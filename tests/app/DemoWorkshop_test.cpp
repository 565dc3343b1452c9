// The demo's workshop (demo/locations/workshop) and bestiary, played headless by replayed input:
// the inventory's tooltip names an item, a part's slot opens the item maker, which makes the
// spyglass of its parts; an ability taken from its panel is used and stays; the creatures
// caught fill the bestiary's pages, which can be leafed through in the book.
#include "DemoFixture.h"

#include "framework/TTextGraphic.h"
#include "game/DiaryList.h"
#include "game/cBestiary.h"
#include "gui/cStaticText.h"

#include <map>

namespace {

class DemoWorkshop : public DemoGame {
protected:
    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
    cObject* Workshop(const std::string& name) {
        cObject* root = controller->GetLocationRoot("workshop");
        return root ? root->FindChild(name, true) : nullptr;
    }
    static std::string TextOf(cObject* object) {
        auto* text = dynamic_cast<GUI::cStaticText*>(object);
        return text && text->GetTextGraphic() ? text->GetTextGraphic()->GetText() : "";
    }
    int Count(const std::string& item) {
        const stItemDef* def = controller->mInventory.FindItemDef(item);
        return def ? def->count : 0;
    }
};

TEST_F(DemoWorkshop, TheMakerMakesTheSpyglassTheAbilityReadsAndTheBestiaryFills) {
    struct Seen {
        bool tooltip = false, maker = false, page = false, tab = false, abilities = false, glassSlot = false,
             tubeSlot = false;
        std::string tooltipText, held;
        int glass = 0, tube = 0, spyglass = 0;
        float tooltipTop = 0.0f;
    };
    std::map<unsigned, Seen> seen;
    onFrame = [&](unsigned frame) {
        Seen s;
        cObject* tooltip = Gui("tooltip");
        s.tooltip = tooltip && tooltip->visible;
        s.tooltipText = TextOf(Gui("tooltip_text"));
        if (tooltip) s.tooltipTop = tooltip->GetBoundingRect(true).top;
        cObject* maker = Gui("item_maker");
        s.maker = maker && maker->visible;
        cObject* page = Gui("spyglass");
        s.page = page && page->visible;
        cObject* glassSlot = Gui("maker_glass");
        s.glassSlot = glassSlot && glassSlot->visible;
        cObject* tubeSlot = Gui("maker_tube");
        s.tubeSlot = tubeSlot && tubeSlot->visible;
        cObject* tab = Gui("abilities_tab");
        s.tab = tab && tab->visible;
        cObject* abilities = Gui("abilities_panel");
        s.abilities = abilities && abilities->visible;
        s.glass = Count("inv_glass");
        s.tube = Count("inv_tube");
        s.spyglass = Count("inv_spyglass");
        s.held = controller->mActiveItem ? controller->mActiveItem->GetName() : "";
        seen[frame] = s;
    };
    const std::string script = ReadDemoFile("replay_workshop.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 780);
    EXPECT_EQ(where[60], "wing");
    EXPECT_EQ(where[200], "workshop");
    // Both parts taken; the tooltip names the lens below its slot (the strip is at the top).
    EXPECT_EQ(seen[300].glass, 1);
    EXPECT_EQ(seen[300].tube, 1);
    EXPECT_TRUE(seen[300].tooltip);
    EXPECT_EQ(seen[300].tooltipText, "Lens");
    EXPECT_GE(seen[300].tooltipTop, 40.0f);  // below the slot's middle, not above the screen
    // The lens's slot opens the maker on the spyglass page instead of taking the lens.
    EXPECT_TRUE(seen[340].maker);
    EXPECT_TRUE(seen[340].page);
    EXPECT_EQ(seen[340].held, "");
    EXPECT_TRUE(controller->GetFlag("$inv_glass"));
    // The page shows both parts held, the first time it opens.
    EXPECT_TRUE(seen[340].glassSlot);
    EXPECT_TRUE(seen[340].tubeSlot);
    // Make: the parts are gone, the spyglass is held in the inventory; Ok closes the maker.
    EXPECT_EQ(seen[380].glass, 0);
    EXPECT_EQ(seen[380].tube, 0);
    EXPECT_EQ(seen[380].spyglass, 1);
    EXPECT_FALSE(seen[420].maker);
    // The spyglass from its slot shows the star through the window.
    EXPECT_EQ(seen[465].held, "inv_spyglass");
    EXPECT_TRUE(controller->GetFlag("star_seen"));
    EXPECT_TRUE(Workshop("star")->visible);
    // The magnifier: an ability; its tab opens the panel while the mouse rests on it, and the
    // panel closes as the ability is taken: the open panel would hide the hint and whatever the
    // cursor carries.
    EXPECT_FALSE(seen[500].tab);
    EXPECT_TRUE(seen[550].tab);
    EXPECT_FALSE(seen[550].abilities);
    EXPECT_TRUE(seen[562].abilities);
    EXPECT_FALSE(seen[570].abilities);
    // Taken, used, and still there.
    EXPECT_TRUE(Gui("ability_lens")->enabled);
    EXPECT_EQ(seen[585].held, "ability_lens");
    EXPECT_TRUE(controller->GetFlag("inscription_read"));
    EXPECT_EQ(seen[620].held, "");
    EXPECT_TRUE(Gui("ability_lens")->enabled);
    // The bestiary: both creatures found, the bat's page shown first, then the moth's.
    auto* bestiary = dynamic_cast<cBestiary*>(FindDiary("bestiary"));
    ASSERT_NE(bestiary, nullptr);
    EXPECT_EQ(bestiary->GetFound(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(Gui("diary")->visible);
    EXPECT_FALSE(Gui("journal")->visible);
    EXPECT_TRUE(Gui("bestiary")->visible);
    EXPECT_TRUE(Gui("beast_moth")->visible);
    EXPECT_FALSE(Gui("beast_bat")->visible);
    cObject* bestiaryRoot = Gui("bestiary");
    EXPECT_EQ(TextOf(bestiaryRoot->FindChild("page_counter", true)), "1 / 2");
    // The moth's page is in its found look with its caption.
    cObject* moth = Gui("beast_moth");
    EXPECT_TRUE(moth->GetGraphics()[0]->IsVisible());
    EXPECT_FALSE(moth->GetGraphics()[1]->IsVisible());
}

// Read through the magnifier, the inscription's words show beside it for a few seconds, then go,
// and they are not back on a later visit: they do not stay on the screen for good, under the
// item maker's board or anything else.
TEST_F(DemoWorkshop, TheWordsOfTheInscriptionGoAfterAWhile) {
    bool shown = false;
    onFrame = [&](unsigned frame) {
        if (frame == 600) shown = Workshop("workshop_caption")->IsVisibleInHierarchy();
    };
    Replay(ReadDemoFile("replay_workshop.txt"), 610);
    onFrame = nullptr;
    ASSERT_TRUE(controller->GetFlag("inscription_read"));
    EXPECT_TRUE(shown);
    Replay("", 400);
    EXPECT_FALSE(Workshop("workshop_caption")->IsVisibleInHierarchy());
    Enter("wing");
    Enter("workshop");
    EXPECT_FALSE(Workshop("workshop_caption")->IsVisibleInHierarchy());
}

// The interface is not saved with a game: a game continued with the magnifier found starts with
// its tab hidden, and the first location entered shows it again.
TEST_F(DemoWorkshop, TheAbilitiesTabComesBackWithTheFoundMagnifier) {
    Replay("", 5);
    cObject* tab = Gui("abilities_tab");
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(tab->visible);
    controller->mAbilities.Unlock("ability_lens");
    Enter("garden");
    EXPECT_TRUE(tab->visible);
    EXPECT_FALSE(Gui("abilities_panel")->visible);
}

} // namespace
