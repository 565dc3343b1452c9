// The demo's panels and pop-ups, as a player meets them: the awards and collections screens say
// what they show, the announcements keep their pictures on their plates, and nothing the
// interface shows at the left edge or the top lies over what a player is about to click.
#include "DemoFixture.h"

#include "framework/TStringTable.h"
#include "scene/cCloth.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "states/cAchievementsState.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Empty(const GX50::TRect& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Inside(const GX50::TRect& inner, const GX50::TRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

std::string Text(const GX50::TRect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

// The text a text graphic shows now.
std::string Shown(cGraphics* g) { return g && g->GetTextPart() ? g->GetTextPart()->GetShownText() : std::string(); }

class DemoPanels : public DemoGameInEnglish {
protected:
    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
    cObject* Room(const std::string& location, const std::string& name) {
        cObject* root = controller->GetLocationRoot(location);
        return root ? root->FindChild(name, true) : nullptr;
    }
    void Click(int x, int y, unsigned frames) {
        unsigned f = 1;
        Replay(ReplayClick(f, x, y, 3, 0), frames);
    }
    void Click(cObject* object, unsigned frames) {
        const GX50::TRect r = ScreenRect(object);
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, frames);
    }
    // Both shown, and apart on screen.
    static void ExpectApart(cObject* a, cObject* b) {
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(a->IsVisibleInHierarchy()) << a->GetName();
        ASSERT_TRUE(b->IsVisibleInHierarchy()) << b->GetName();
        const GX50::TRect ra = ScreenRect(a), rb = ScreenRect(b);
        EXPECT_FALSE(ra.Overlaps(rb)) << a->GetName() << " " << Text(ra) << " overlaps " << b->GetName() << " " << Text(rb);
    }
};

// Each award is named on the awards screen, below its mark, whether it is reached or not.
TEST_F(DemoPanels, TheAwardsScreenNamesEachAward) {
    Click(Gui("awards_button"), 60);
    cObject* screen = cAchievementsState::Get()->GetScreen();
    ASSERT_TRUE(screen->IsVisibleInHierarchy());
    ASSERT_FALSE(cAchievementsState::Get()->GetAwards().empty());
    for (const stAwardRecord& award : cAchievementsState::Get()->GetAwards()) {
        cObject* mark = screen->FindChild(award.name, true);
        ASSERT_NE(mark, nullptr) << award.name;
        cGraphics* name = mark->FindGraphics("name");
        ASSERT_NE(name, nullptr) << award.name;
        EXPECT_TRUE(name->IsVisible()) << award.name;
        EXPECT_EQ(Shown(name), GX50::TPlatform::GetStringTable()->GetString(award.name).std_string());
        // Below the mark's picture.
        EXPECT_GE(name->GetScreenRect().top, mark->FindGraphics("locked")->GetScreenRect().bottom) << award.name;
    }
}

// Before the first flower the collections screen is no empty panel: it says what it keeps and
// shows where each flower goes.
TEST_F(DemoPanels, TheCollectionsScreenSaysWhatItKeepsBeforeTheFirstFlower) {
    Click(Gui("collections_button"), 60);
    cObject* page = Gui("garden_flowers");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsVisibleInHierarchy());
    for (const char* flower : {"flower_red", "flower_blue"}) EXPECT_FALSE(Gui(flower)->IsVisibleInHierarchy()) << flower;
    std::string words;
    for (cGraphics* g : page->GetGraphics())
        if (g->IsVisible()) words += Shown(g) + " ";
    EXPECT_NE(words.find("flower"), std::string::npos) << words;
    for (const char* place : {"place_red", "place_blue"}) {
        ASSERT_NE(page->FindGraphics(place), nullptr) << place;
        EXPECT_TRUE(page->FindGraphics(place)->IsVisible()) << place;
    }
}

// The second flower found announces its collection and the gardener's award together: the
// flower's picture stands on its own plate, and the two plates lie apart.
TEST_F(DemoPanels, TheFlowerStaysOnItsPlateAboveTheAwardsAnnouncement) {
    Enter("garden");
    Click(290, 440, 20);
    Click(390, 470, 20);
    Click(390, 470, 20);
    cObject* collection = Gui("collections_message");
    cObject* award = Gui("award_message");
    ASSERT_TRUE(collection->IsVisibleInHierarchy());
    ASSERT_TRUE(award->IsVisibleInHierarchy());
    const GX50::TRect plate = collection->FindGraphics("back")->GetScreenRect();
    for (const char* flower : {"flower_red", "flower_blue"}) {
        cGraphics* picture = collection->FindGraphics(flower);
        ASSERT_NE(picture, nullptr) << flower;
        EXPECT_TRUE(Inside(picture->GetScreenRect(), plate)) << flower << " " << Text(picture->GetScreenRect()) << " on " << Text(plate);
    }
    ExpectApart(collection, award);
}

// The buttons of the left edge (the magnifier's tab once it is found, and the menu button below
// it) stand clear of everything clickable in the rooms and boards where the interface shows
// them, and the name shown below the tab while the mouse rests there leaves the buttons free.
TEST_F(DemoPanels, TheLeftEdgesButtonsAndTheMagnifiersNameLeaveWhatIsClickedFree) {
    app.mVideoWidth = 800;  // the demo's picture, as its configuration sets it
    controller->mAbilities.Unlock("ability_lens");
    Gui("abilities_tab")->SetVisible(true, 0.0f, false);
    for (const char* location : {"hall", "garden", "cellar", "games", "wing", "workshop", "study", "shed", "pairs_room",
                                 "stones", "dstones", "rings", "ring_vault", "pawns", "planar", "staged", "jigsaw", "arms",
                                 "lock", "painting", "m3_cellar"}) {
        SCOPED_TRACE(location);
        Enter(location);
        std::vector<cObject*> walk = {controller->GetLocationRoot(location)};
        while (!walk.empty()) {
            cObject* object = walk.back();
            walk.pop_back();
            if (!object->cursor.empty() && object->IsVisibleInHierarchy() && !Empty(ScreenRect(object)))
                for (const char* button : {"abilities_tab", "menu_btn"})
                    if (Gui(button)->IsVisibleInHierarchy()) ExpectApart(Gui(button), object);
            for (cObject* child : object->GetChildren()) walk.push_back(child);
        }
    }
    Enter("hall");
    const GX50::TRect tab = ScreenRect(Gui("abilities_tab"));
    Replay(ReplayLine(1, "move", (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2), 40);
    ASSERT_TRUE(Gui("abilities_panel")->IsVisibleInHierarchy());
    for (const char* button : {"menu_btn", "guide_btn", "book"}) ExpectApart(Gui("tooltip"), Gui(button));
}

// The garden's banner, blown up by the cursor on its way to the inventory strip, never reaches
// the strip: it hangs further below the strip than it is long, with four tenths of its length
// again to spare, as far as its cloth stretches under a hard push.
TEST_F(DemoPanels, TheGardensBannerHangsTooLowToReachTheInventoryStrip) {
    Enter("garden");
    auto* banner = dynamic_cast<cCloth*>(Room("garden", "banner"));
    ASSERT_NE(banner, nullptr);
    ASSERT_EQ(banner->GetAnchorSides(), cCloth::kAnchorTop);
    // Where the banner hangs at rest: its drawn mesh.
    float top = 600.0f, bottom = 0.0f;
    for (const GX50::TVertex& v : banner->GetMesh().GetVertices()) {
        top = std::min(top, v.pos.y);
        bottom = std::max(bottom, v.pos.y);
    }
    ASSERT_GT(bottom, top);
    // The mouse at the top edge shows the strip.
    Replay(ReplayLine(1, "move", 420, 20), 30);
    ASSERT_TRUE(Gui("inv_slots")->IsVisibleInHierarchy());
    const GX50::TRect strip = Gui("inv_slots")->FindGraphics("band")->GetScreenRect();
    ASSERT_FALSE(Empty(strip));
    const float length = bottom - top;
    EXPECT_GE(top - 1.4f * length, float(strip.bottom))
        << "the banner hangs from " << top << ", " << length << " long; the strip " << Text(strip);
}

} // namespace
