// Tutorial messages: placement beside the target, the queue, closing by a click, the mouse
// filter, the darkening mask and the round trip through the game save.
#include "SaveFixture.h"

#include "framework/TTexture.h"
#include "game/cTutorial.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"

#include <climits>

using LocationTest::Journal;
using SaveTest::Save;

namespace {

// Every test starts in the hall with "tutorial_enabled" set, without which no message shows; the
// destructor resets the tutorial so a message, queue or mask does not reach the next test.
class Tutorial : public Save {
protected:
    explicit Tutorial(const std::string& config = "game/tutorial/config.xml") : Save(config) {
        Enter("hall");
        gc().SetFlag("tutorial_enabled", true);
    }
    ~Tutorial() override { GetTutorial().Reset(); }

    cTutorial& tutorial() { return GetTutorial(); }
    // The panel is the object the tutorial moves beside each target; it is kept out of the
    // interface tree.
    cObject* Panel() { return tutorial().message_object; }

    // A box of the hall at (x, y) of w x h screen pixels.
    cObject* Box(const std::string& name, int x, int y, int w, int h) {
        cObject* box = new cObject;
        box->SetName(name);
        box->SetArea(GX50::TRect(x, y, x + w, y + h), false);
        Root()->AddChild(box, true);
        box->Activate();
        return box;
    }
    void Show(const std::string& target, bool highlighted = false, bool anywhere = false,
              GX50::TVec2 pos = GX50::TVec2(-1.0f, -1.0f)) {
        // Text and action names are built from the target, such as "text_vase" and "act_vase"; the
        // default position (-1, -1) leaves the placement to the tutorial, which a loaded message
        // reports as IsPlacedAutomatically.
        gc().ShowTutorialMessage("text_" + target, "act_" + target, target, highlighted, anywhere, pos, GX50::TVec2(),
                                 0.0f);
    }
    // Position minus pivot is the panel's top-left corner in screen pixels, the value the
    // placement cases give.
    GX50::TVec2 Corner() { return Panel()->GetPosition() - Panel()->GetPivot(); }
    // Reads one texel's alpha from the top byte, with pitch counted in 32-bit texels per row; -1
    // without a mask or a failed lock matches neither 0 nor 255.
    int MaskAlpha(int x, int y) {
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!tutorial().mask || !tutorial().mask->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return -1;
        const int a = int(pixels[unsigned(y) * pitch + unsigned(x)] >> 24);
        tutorial().mask->Unlock();
        return a;
    }
};

// The interface tests' game, which holds inventory items.
class TutorialInventory : public Tutorial {
protected:
    TutorialInventory() : Tutorial("game/interface/config.xml") {}
};

// "inv_inv_key" drops the prefix and names the held "inv_key"; "inv_key" names no item by its rest
// "key", so the whole name finds the slot; "inv_coin" is neither held nor, at first, any object.
TEST_F(TutorialInventory, AnInvTargetIsTheSlotOfTheItemNamedByTheRestOrElseByTheWholeName) {
    cInventory& inv = gc().mInventory;
    cGraphics* key = inv.AddItem("inv_key", 1, false);
    cObject* slot = inv.GetSlotOfItem(key);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(tutorial().FindTarget("inv_inv_key"), slot);
    EXPECT_EQ(tutorial().FindTarget("inv_key"), slot);
    // An item that is not held: the name is an object's, looked up in the location.
    EXPECT_EQ(tutorial().FindTarget("inv_coin"), nullptr);
    cObject* box = Box("inv_coin", 100, 100, 50, 50);
    EXPECT_EQ(tutorial().FindTarget("inv_coin"), box);
    // A message on the item lets its slot through the mouse filter.
    Show("inv_key");
    ASSERT_TRUE(tutorial().active);
    EXPECT_TRUE(tutorial().IsTarget(slot));
    EXPECT_FALSE(tutorial().IsTarget(box));
}

// The sizes asserted here, panel 100 x 50 and arrow 40 x 20, are the ones the placement table
// below relies on.
TEST_F(Tutorial, ThePanelComesFromTheInterfaceMeasuredAndHidden) {
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->GetParent(), nullptr);  // out of the interface tree
    EXPECT_EQ(gc().mGuiRoot->FindChild("tutorial_message", true), nullptr);
    EXPECT_EQ(gc().FindGuiObject("skip"), Panel()->FindChild("skip", false));
    EXPECT_FALSE(Panel()->visible);
    EXPECT_EQ(tutorial().message_width, 100);
    EXPECT_EQ(tutorial().message_height, 50);
    EXPECT_EQ(tutorial().arrow_width, 40);
    EXPECT_EQ(tutorial().arrow_height, 20);
    EXPECT_FLOAT_EQ(tutorial().highlight_opacity, 0.6f);
    EXPECT_TRUE(tutorial().update_pos_on_target_add);
}

TEST_F(Tutorial, NothingShowsWhileTheTutorialIsSwitchedOff) {
    Box("vase", 100, 100, 100, 100);
    gc().SetFlag("tutorial_enabled", false);
    Show("vase");
    EXPECT_FALSE(tutorial().active);
    EXPECT_FALSE(Panel()->visible);
}

TEST_F(Tutorial, ThePanelStandsLeftRightAboveOrBelowItsTarget) {
    struct Case {
        const char* what;
        int x, y, w, h;
        // The corner is the panel's top-left; the rotation is the arrow's, 0 with the panel on the
        // left of its target, 180 on the right, 90 above and 270 below.
        float cornerX, cornerY, rotation;
    };
    // Panel 100 x 50, arrow 40 x 20, display 800 x 600.
    const Case cases[] = {
        {"room on the left", 500, 100, 100, 100, 360.0f, 125.0f, 0.0f},
        {"at the left edge: on the right", 100, 100, 100, 100, 240.0f, 125.0f, 180.0f},
        {"no room beside: above", 0, 300, 800, 100, 350.0f, 210.0f, 90.0f},
        {"nor above: below", 0, 10, 800, 50, 350.0f, 100.0f, 270.0f},
        {"below, pushed back onto the screen", -50, 5, 60, 35, 0.0f, 80.0f, 270.0f},
    };
    // Worked cases: left of the first box is 500 - 40 - 100 = 360, y 150 - 25 = 125; the second
    // would start at 100 - 140 = -40, so it goes right at 200 + 40; above the third is 300 - 40 -
    // 50 = 210; below the fourth 60 + 40 = 100; the last, centred at -20 - 50 = -70, is moved to x
    // = 0.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "box" + std::to_string(n++);
        Box(name, c.x, c.y, c.w, c.h);
        Show(name);
        ASSERT_TRUE(Panel()->visible);
        EXPECT_FLOAT_EQ(Corner().x, c.cornerX);
        EXPECT_FLOAT_EQ(Corner().y, c.cornerY);
        EXPECT_FLOAT_EQ(tutorial().arrow->GetRotation(), c.rotation);
        EXPECT_TRUE(tutorial().arrow->IsVisible());
        // The close completes in the next update, so the tutorial is inactive only after a frame.
        tutorial().HideMessage();
        Frames(1);
        EXPECT_FALSE(tutorial().active);
    }
}

TEST_F(Tutorial, AFixedPlaceTurnsTheArrowTowardsTheTarget) {
    Box("vase", 400, 300, 100, 100);
    Show("vase", false, false, GX50::TVec2(100.0f, 320.0f));
    EXPECT_FLOAT_EQ(Corner().x, 100.0f);
    EXPECT_FLOAT_EQ(Corner().y, 320.0f);
    // From the panel's centre (150, 345) towards (450, 350): almost straight right.
    EXPECT_NEAR(tutorial().arrow->GetRotation(), 0.0f, 1.5f);
    // The expected x adds half the panel's width (50) and half the arrow's (20), placing the arrow
    // just past the side it points to.
    EXPECT_NEAR(tutorial().arrow->GetPosition().x, 50.0f + 20.0f, 0.1f);
}

TEST_F(Tutorial, WaitingMessagesAreShownAfterTheCloseOnlyWhenTheirTargetIsThere) {
    Box("a", 500, 100, 50, 50);
    cObject* hidden = Box("b", 500, 300, 50, 50);
    hidden->SetVisible(false, 0.0f, false);
    Box("c", 500, 400, 50, 50);
    Show("a");
    Show("b");
    Show("c");
    // The first message becomes the current one; the next two wait in the queue in their order.
    ASSERT_EQ(tutorial().queue.size(), 2u);
    EXPECT_EQ(tutorial().current.target, "a");

    Journal().clear();
    tutorial().HideMessage();
    EXPECT_FALSE(Fired("a:OnTutorialMessageClose"));  // the next update fires it
    Frames(1);
    EXPECT_TRUE(Fired("a:OnTutorialMessageClose"));
    // "b" was not visible: dropped. "c" follows in the next update.
    EXPECT_EQ(tutorial().queue.size(), 1u);
    // The message for "c" is taken from the queue only in the update after the one that dropped
    // "b".
    Frames(1);
    EXPECT_TRUE(tutorial().active);
    EXPECT_EQ(tutorial().current.target, "c");
    EXPECT_TRUE(Panel()->visible);
    EXPECT_TRUE(tutorial().queue.empty());
}

// AddTarget goes to the current message while nothing waits; once messages wait it goes to the
// last of them, so "x" lands on the queued "a" and the current "b" keeps its own target.
TEST_F(Tutorial, FurtherTargetsGoToTheLastWaitingMessage) {
    Box("a", 500, 100, 50, 50);
    Box("b", 500, 300, 50, 50);
    Show("a");
    tutorial().AddTarget("b", GX50::TVec2(1.0f, 2.0f), 30.0f);
    ASSERT_EQ(tutorial().current.targets.size(), 1u);
    Show("b");
    Show("a");
    tutorial().AddTarget("x", GX50::TVec2(), 0.0f);
    EXPECT_EQ(tutorial().current.targets.size(), 1u);
    EXPECT_TRUE(tutorial().queue[0].targets.empty());
    ASSERT_EQ(tutorial().queue[1].targets.size(), 1u);
    EXPECT_EQ(tutorial().queue[1].targets[0].name, "x");
}

TEST_F(Tutorial, AClickOnTheTargetClosesAndOnEmptySpaceFails) {
    Box("vase", 500, 100, 100, 100);
    Box("chair", 100, 400, 100, 100);
    Show("vase");
    Journal().clear();
    // A click on empty space fires the panel's OnFail and keeps the message.
    Click(10, 550);  // nothing there
    EXPECT_TRUE(Fired("tutorial_message:OnFail"));
    EXPECT_TRUE(Panel()->visible);
    Journal().clear();
    Click(150, 450);  // another object: it does not take the mouse
    EXPECT_FALSE(Fired("chair:OnMouseDown"));
    EXPECT_TRUE(Panel()->visible);

    Journal().clear();
    // A click on the target closes the message and still reaches the target as a click.
    Click(550, 150);
    EXPECT_FALSE(Panel()->visible);
    EXPECT_FALSE(tutorial().active);
    EXPECT_TRUE(Fired("vase:OnTutorialMessageClose"));
    EXPECT_TRUE(Fired("vase:OnMouseClick"));

    // Anywhere closes a message that says so.
    Show("vase", false, true);
    Click(10, 550);
    EXPECT_FALSE(Panel()->visible);
}

// While a message is shown, SetMouseTarget accepts the target, its children, added targets and the
// panel's children; anything else leaves no mouse target.
TEST_F(Tutorial, WhileShownOnlyTargetsAndThePanelTakeTheMouse) {
    cObject* vase = Box("vase", 500, 100, 100, 100);
    cObject* handle = new cObject;
    vase->AddChild(handle, true);
    cObject* other = Box("other", 100, 100, 50, 50);
    Box("cup", 100, 300, 50, 50);
    Show("vase");
    tutorial().AddTarget("cup", GX50::TVec2(), 0.0f);
    for (cObject* accepted : {vase, handle, Find("cup"), Panel()->FindChild("skip", false)}) {
        gc().SetMouseTarget(accepted);
        EXPECT_EQ(gc().mMouseTarget, accepted) << accepted->name;
    }
    gc().SetMouseTarget(other);
    EXPECT_EQ(gc().mMouseTarget, nullptr);
    // A message whose target is gone is closed by a click on empty space.
    Show("gone");
    tutorial().current.target = "gone";
    // With the current target missing from the location, null counts as a target, so a click on
    // empty space closes the message, while an unrelated object still does not.
    EXPECT_TRUE(tutorial().IsTarget(nullptr));
    EXPECT_FALSE(tutorial().IsTarget(other));
}

TEST_F(Tutorial, AnObjectWithNothingToMeasureStandsAtItsPosition) {
    // The save hall's key has neither area nor graphics: an empty rectangle.
    const cTutorial::stRect64 r = cTutorial::TargetRect(Find("key"));
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.top, 400);
    EXPECT_EQ(r.bottom, 400);
    Show("key", true);
    ASSERT_TRUE(Panel()->visible);
    // Left of the point, centred on it.
    EXPECT_FLOAT_EQ(Corner().y, 375.0f);
    // A zero-size target must still leave the highlight with a finite scale.
    EXPECT_TRUE(std::isfinite(tutorial().highlight->GetScale().x));
}

TEST_F(Tutorial, AHighlightWithoutAnImageKeepsItsScale) {
    LogCapture log;
    // The panel's highlight names an image file that does not load, so the highlight has no image
    // size to scale by.
    tutorial().Init(ObjectTest::Parse(R"(<root><object name="tutorial_message"><area x="0" y="0" w="100" h="50"/>
        <graphics name="highlight" source="game/tutorial/missing.png"/></object></root>)").release());
    cGraphics* ring = tutorial().highlight;
    ASSERT_NE(ring, nullptr);
    ring->SetScale(GX50::TVec2(1.0f, 1.0f));
    Box("vase", 500, 100, 100, 100);
    Show("vase", true);
    EXPECT_FLOAT_EQ(ring->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(ring->GetScale().y, 1.0f);
}

TEST_F(Tutorial, FurtherTargetsCutHolesIntoTheMaskClippedToIt) {
    // 800 x 600 onto 512 x 256: x * 0.64, y * 0.4267.
    Box("vase", 400, 300, 50, 60);
    Box("edge", -40, 100, 80, 40);   // half off the screen
    Box("past", 2000, 2000, 500, 500);  // wholly off it
    Show("vase", true);
    // A single highlighted target needs no mask; the first added target creates it.
    EXPECT_EQ(tutorial().mask, nullptr);
    tutorial().AddTarget("edge", GX50::TVec2(), 0.0f);
    ASSERT_NE(tutorial().mask, nullptr);
    tutorial().AddTarget("past", GX50::TVec2(), 0.0f);
    EXPECT_FLOAT_EQ(tutorial().highlight->GetScale().x, 0.0f);
    // The ring laid over the vase (twice its size around its centre (425, 330)): clear inside.
    EXPECT_EQ(MaskAlpha(int(425 * 0.64), int(330 * 256 / 600)), 0);
    // The edge box spans screen x -40 to 40, clipped to 0 to 40; screen (10, 120) maps to texel
    // (6, 51), inside its hole.
    EXPECT_EQ(MaskAlpha(int(0.64 * 10), int(120 * 256 / 600)), 0);  // the edge's hole
    // These are texel coordinates: (500, 250) is near the 512 x 256 mask's bottom-right corner,
    // about screen (781, 586), far from every hole.
    EXPECT_EQ(MaskAlpha(500, 250), 255);
    // Screen (700, 100) maps to texel (448, 42), right of the edge box and above the vase, so it
    // stays dark.
    EXPECT_EQ(MaskAlpha(int(700 * 0.64), int(100 * 256 / 600)), 255);

    // Hiding releases it.
    tutorial().HideMessage();
    EXPECT_EQ(tutorial().mask, nullptr);
}

TEST_F(Tutorial, AShownMessageAndItsQueueSurviveSaveAndRestart) {
    Box("vase", 500, 100, 100, 100);  // not saved with the hall: the message points at the lamp
    Show("lamp", true);
    // Added while nothing waits, the chest target with its offset and angle goes to the shown lamp
    // message.
    tutorial().AddTarget("chest", GX50::TVec2(3.0f, 0.0f), 45.0f);
    Show("chest", false, true, GX50::TVec2(10.0f, 20.0f));
    Show("key");
    cSaveDocument written;
    tutorial().Save(&written);
    written.SetCurrentObject(written.GetRoot());
    int count = 0;
    // The count covers the shown message and both waiting ones: 1 + 2 = 3.
    EXPECT_TRUE(written.GetInt("msg_cnt", &count));
    EXPECT_EQ(count, 3);
    gc().Save();

    Restart();
    // The game is started again and the save loaded and continued; the twenty frames give the hall
    // and the restored message time to appear.
    gc().StartGame(true, true, true);
    EXPECT_TRUE(gc().LoadSave());
    gc().ContinueGame(false);
    Frames(20);
    ASSERT_EQ(Current(), "hall");
    EXPECT_TRUE(tutorial().active);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->visible);
    EXPECT_EQ(tutorial().current.target, "lamp");
    EXPECT_EQ(tutorial().current.text, "text_lamp");
    EXPECT_TRUE(tutorial().current.highlighted);
    ASSERT_EQ(tutorial().current.targets.size(), 1u);
    EXPECT_EQ(tutorial().current.targets[0].name, "chest");
    EXPECT_FLOAT_EQ(tutorial().current.targets[0].arrow_pos.x, 3.0f);
    EXPECT_FLOAT_EQ(tutorial().current.targets[0].arrow_angle, 45.0f);
    ASSERT_EQ(tutorial().queue.size(), 2u);
    EXPECT_EQ(tutorial().queue[0].target, "chest");
    EXPECT_TRUE(tutorial().queue[0].click_anywhere);
    EXPECT_FLOAT_EQ(tutorial().queue[0].pos.x, 10.0f);
    EXPECT_FLOAT_EQ(tutorial().queue[0].pos.y, 20.0f);
    EXPECT_TRUE(tutorial().queue[1].IsPlacedAutomatically());
}

TEST_F(Tutorial, TheCountIsAFullIntCappedByTheMessagesPresent) {
    Box("vase", 500, 100, 100, 100);
    Show("vase");
    // The shown message plus 300 waiting ones gives 301, more than one byte holds; loading back
    // puts the first as the shown message, so the queue again holds 300.
    for (int i = 0; i < 300; ++i) Show("vase");
    cSaveDocument doc;
    tutorial().Save(&doc);
    doc.SetCurrentObject(doc.GetRoot());
    int count = 0;
    doc.GetInt("msg_cnt", &count);
    EXPECT_EQ(count, 301);
    tutorial().queue.clear();
    tutorial().Load(&doc);
    EXPECT_EQ(tutorial().queue.size(), 300u);

    // A count far beyond what the document holds reads what is there and stops.
    cSaveDocument forged;
    forged.PutInt("msg_cnt", INT_MAX);
    forged.PutString("location", "hall");
    forged.PutBool("curr_message", false);
    forged.PutBool("msg_00_highlighted", true);
    forged.PutString("msg_00_target", "vase");
    forged.PutInt("msg_00_at_count", INT_MAX);
    forged.SetCurrentObject(forged.GetRoot());
    // The count claims INT_MAX messages and msg_00 claims INT_MAX targets, but Load reads only the
    // one message present and none of its missing targets.
    tutorial().Load(&forged);
    ASSERT_EQ(tutorial().queue.size(), 1u);
    EXPECT_TRUE(tutorial().queue[0].targets.empty());

    // Nothing active: only the count, 0.
    tutorial().queue.clear();
    tutorial().HideMessage();
    Frames(1);
    cSaveDocument idle;
    tutorial().Save(&idle);
    idle.SetCurrentObject(idle.GetRoot());
    EXPECT_TRUE(idle.GetInt("msg_cnt", &count));
    EXPECT_EQ(count, 0);
    std::string location;
    // With nothing active, no location is written either.
    EXPECT_FALSE(idle.GetString("location", &location));
}

} // namespace
