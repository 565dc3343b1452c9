// The inventory's tooltip over a slot or an ability button (its size from the text and the
// borders, its place over the anchor) and the tooltip object a script shows at the cursor.
#include "InterfaceFixture.h"

#include "framework/TTextGraphic.h"
#include "gui/cFrame.h"
#include "gui/cStaticText.h"
#include "scene/RuntimeTestSupport.h"
#include "script/ExecuteActions.h"

using InterfaceTest::Interface;
using LocationTest::Journal;

namespace {

class Tooltips : public Interface {
protected:
    GUI::cFrame* Tooltip() { return gc().mTooltip; }
    // The label's text at scale 1, as the tooltip measures it.
    GX50::TRect LabelBounds() {
        auto* label = dynamic_cast<GUI::cStaticText*>(Tooltip()->GetChild(0));
        GX50::TRect bounds;
        if (label && label->GetTextGraphic()) label->GetTextGraphic()->GetTextBounds(&bounds);
        return bounds;
    }
    // The tooltip for the object under the mouse.
    void Hover(cObject* target) {
        gc().mMouseTarget = target;
        gc().UpdateInventoryTooltip();
        gc().mMouseTarget = nullptr;
    }
};

TEST_F(Tooltips, TheInventoryTooltipFitsItsTextAndStandsCentredOverTheSlot) {
    ASSERT_NE(Tooltip(), nullptr);
    cGraphics* key = inv().AddItem("inv_key", 1, false);
    cObject* slot = inv().GetSlotOfItem(key);
    ASSERT_NE(slot, nullptr);
    // A slot of 60 x h at (200, 100).
    const struct {
        const char* what;
        int slotHeight;
        bool onTop;
    } cases[] = {
        {"half of it above a tall slot stays clear of the slot's middle", 400, false},
        {"a low slot: it stands on top of it", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        slot->SetArea(GX50::TRect(0, 0, 60, c.slotHeight), true);
        slot->SetPosition(GX50::TVec2(200.0f, 100.0f));
        slot->InvalidateTransform();
        GX50::TRect area;
        slot->GetArea(area, true);
        ASSERT_EQ(area, GX50::TRect(200, 100, 260, 100 + c.slotHeight));
        Hover(slot);
        EXPECT_TRUE(Tooltip()->visible);
        const GX50::TRect text = LabelBounds();
        ASSERT_GT(text.Width(), 0);
        // Text plus the right (12) and left (10) borders; plus the bottom (20) and top (8) ones.
        const int width = text.Width() + 22;
        const int height = text.Height() + 28;
        ASSERT_LT(height, 400);
        EXPECT_EQ(Tooltip()->width, width);
        EXPECT_EQ(Tooltip()->height, height);
        EXPECT_EQ(Tooltip()->GetPosition(), GX50::TVec2(float(200 + (60 - width) / 2),
                                                         float(c.onTop ? 100 - height : 100 - height / 2)));
        // The background (40 x 20) covers the box but the right and bottom borders.
        cGraphics* back = Tooltip()->GetGraphics().front();
        EXPECT_FLOAT_EQ(back->GetScale().x, float(width - 12) / 40.0f);
        EXPECT_FLOAT_EQ(back->GetScale().y, float(height - 20) / 20.0f);
    }
    EXPECT_EQ(dynamic_cast<GUI::cStaticText*>(Tooltip()->GetChild(0))->GetTextGraphic()->GetText(), "inv_key");

    // Nothing under the mouse, or something that holds no item: hidden.
    Hover(nullptr);
    EXPECT_FALSE(Tooltip()->visible);
    Hover(slot);
    Hover(Gui("book"));
    EXPECT_FALSE(Tooltip()->visible);
}

// Beside an edge of the screen, centred over its slot the tooltip would stand partly off the
// screen: it is moved in by as much as it takes and stands 8 px clear of the edge, as the other
// tooltips do (words that touch the edge look cut).
TEST_F(Tooltips, TheInventoryTooltipStaysOnTheScreen) {
    cGraphics* key = inv().AddItem("inv_key", 1, false);
    cObject* slot = inv().GetSlotOfItem(key);
    ASSERT_NE(slot, nullptr);
    slot->SetArea(GX50::TRect(0, 0, 20, 20), true);
    const int screen = env.app.mVideoWidth;
    for (int at : {0, screen - 20}) {
        slot->SetPosition(GX50::TVec2(float(at), 100.0f));
        slot->InvalidateTransform();
        Hover(slot);
        ASSERT_TRUE(Tooltip()->visible);
        const int width = Tooltip()->width;
        ASSERT_GT(width, 20);
        const float x = Tooltip()->GetPosition().x;
        EXPECT_EQ(x, at == 0 ? 8.0f : float(screen - width - 8)) << at;
    }
}

TEST_F(Tooltips, AnAbilityButtonShowsTheTooltipOfItsOwnPicture) {
    cObject* lens = Gui("inv_lens");
    Hover(lens);
    EXPECT_TRUE(Tooltip()->visible);
    EXPECT_EQ(dynamic_cast<GUI::cStaticText*>(Tooltip()->GetChild(0))->GetTextGraphic()->GetText(), "inv_lens");
    // An object outside the panel with a picture is no ability.
    Hover(Gui("book"));
    EXPECT_FALSE(Tooltip()->visible);
}

TEST_F(Tooltips, AnObjectTooltipShowsFollowsTheCursorAboveItAndHides) {
    cObject* tip = Gui("tip");
    Journal().clear();
    gc().SetObjectTooltip("tip");
    EXPECT_EQ(gc().mTooltipObject, tip);
    EXPECT_TRUE(tip->visible);
    EXPECT_TRUE(Fired("tip:OnShow"));

    // Centred above the cursor, in the coordinates of its panel at (100, 50); kept on the
    // screen by its half width (20).
    const int screen = env.app.mVideoWidth;
    const struct {
        int mouseX;
        float x;
    } cases[] = {{300, 300.0f - 20.0f}, {5, 20.0f - 20.0f}, {screen + 50, float(screen - 20) - 20.0f}};
    for (const auto& c : cases) {
        input.MoveMouse(c.mouseX, 200);
        gc().UpdateObjectTooltip();
        EXPECT_EQ(tip->GetPosition(), GX50::TVec2(c.x - 100.0f, 200.0f - 20.0f - 50.0f)) << c.mouseX;
    }

    Journal().clear();
    gc().ResetObjectTooltip();
    EXPECT_FALSE(tip->visible);
    EXPECT_TRUE(Fired("tip:OnHide"));
    EXPECT_EQ(gc().mTooltipObject, nullptr);
    // Hidden, it stays where it was.
    input.MoveMouse(400, 300);
    gc().UpdateObjectTooltip();
    EXPECT_EQ(tip->GetPosition(), GX50::TVec2(float(screen - 20) - 20.0f - 100.0f, 130.0f));
}

TEST_F(Tooltips, AnObjectTooltipIsLookedUpInTheInterfaceThenInTheLocation) {
    gc().SetObjectTooltip("lamp");
    EXPECT_EQ(gc().mTooltipObject, Find("lamp"));
    // An empty name changes nothing; an unknown one forgets the tooltip and hides nothing.
    gc().SetObjectTooltip("");
    EXPECT_EQ(gc().mTooltipObject, Find("lamp"));
    gc().SetObjectTooltip("nothing");
    EXPECT_EQ(gc().mTooltipObject, nullptr);
    EXPECT_TRUE(Find("lamp")->visible);
    gc().ResetObjectTooltip();
    EXPECT_TRUE(Find("lamp")->visible);
    // The actions do the same.
    cObject* tip = Gui("tip");
    RuntimeTest::Actions show(R"(<e><action type="SetObjectTooltip" object="tip"/></e>)");
    ExecuteActions(Root(), show.list, EventType::OnMouseClick);
    EXPECT_TRUE(tip->visible);
    RuntimeTest::Actions hide(R"(<e><action type="ResetObjectTooltip"/></e>)");
    ExecuteActions(Root(), hide.list, EventType::OnMouseClick);
    EXPECT_FALSE(tip->visible);
}

} // namespace
