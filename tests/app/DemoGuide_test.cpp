// The demo's guide (demo/gui/guide/guide.xml) and its notice panel, played headless by replayed
// input (demo/replay_guide.txt): the guide button opens its table of contents, a line opens its
// chapter, the arrows turn the pages and the close button puts it away; the hall's letter shows
// a notice that a click closes before the letter flies into the inventory.
#include "DemoFixture.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGuide.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <map>

namespace {

class DemoGuide : public DemoGame {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
        script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_guide.txt");
        ASSERT_FALSE(script.empty());
    }
    std::string script;
};

TEST_F(DemoGuide, TheReplayOpensTheGuideAndTurnsItsPages) {
    cGuide& guide = GetGuide();
    struct Seen {
        bool shown = false;
        int page = -1;
    };
    std::map<unsigned, Seen> seen;
    int pictures = 0;
    onFrame = [&](unsigned frame) {
        cObject* book = guide.GetRoot();
        seen[frame] = {book && book->visible, guide.current_page};
        // The first chapter's page, while the guide is open: both screenshots show.
        if (frame == 160 && book) {
            for (const char* slot : {"shot_0", "shot_1"})
                if (book->FindChild(slot, true)->GetGraphics().front()->GetTexture()) ++pictures;
        }
    };
    Replay(script, 200);
    ASSERT_NE(guide.GetRoot(), nullptr);
    EXPECT_EQ(guide.GetPageCount(), 4);
    EXPECT_FALSE(seen[20].shown);
    EXPECT_TRUE(seen[40].shown);
    EXPECT_EQ(seen[40].page, 0);   // the contents
    EXPECT_EQ(seen[70].page, 3);   // "Things you find"
    EXPECT_EQ(seen[100].page, 2);  // back one page
    EXPECT_EQ(seen[130].page, 0);  // to the first page
    EXPECT_EQ(seen[160].page, 1);  // on to the first chapter
    EXPECT_FALSE(seen[200].shown);  // closed
    // The first chapter's page showed its two screenshots; the text ends left of them.
    EXPECT_EQ(pictures, 2);
    cObject* content = guide.GetRoot()->FindChild("guide_content", true);
    EXPECT_EQ(content->FindGraphics("text")->GetDrawParams().mSourceRect.right, 340 - 5 - 40);
}

TEST_F(DemoGuide, TheLettersNoticeShowsBeforeTheLetterFliesToTheInventory) {
    struct Seen {
        bool panel = false, held = false;
        size_t flights = 0;
        std::string message, name;
    };
    std::map<unsigned, Seen> seen;
    onFrame = [&](unsigned frame) {
        cObject* panel = controller->FindGuiObject("add_to_inventory");
        Seen s;
        s.panel = panel && panel->visible;
        s.held = controller->mInventory.FindHeldItemByName("inv_letter") != nullptr;
        s.flights = controller->mItemFlights.size();
        if (s.panel) {
            s.message = panel->FindGraphics("message")->GetTextPart()->GetShownText();
            s.name = panel->FindGraphics("item_name")->GetTextPart()->GetShownText();
        }
        seen[frame] = s;
    };
    Replay(script, 330);
    EXPECT_FALSE(seen[200].panel);
    // Taken: the notice shows the letter's text and name; the letter waits in the panel.
    EXPECT_TRUE(seen[230].panel);
    EXPECT_EQ(seen[230].message, "You found a letter.");
    EXPECT_EQ(seen[230].name, "Letter");
    EXPECT_TRUE(seen[230].held);
    EXPECT_EQ(seen[230].flights, 0u);
    EXPECT_TRUE(seen[260].panel);
    // The click closes it and the letter flies into its slot.
    EXPECT_FALSE(seen[275].panel);
    EXPECT_EQ(seen[275].flights, 1u);
    EXPECT_EQ(seen[330].flights, 0u);
    EXPECT_FALSE(controller->mNotifyMsgShown);
    EXPECT_FALSE(controller->GetLocationRoot("hall")->FindChild("letter", true)->visible);
}

} // namespace
