// The demo's guide (demo/gui/guide/guide.xml), played headless by replayed input: the guide
// button opens its table of contents, a line opens its chapter, the arrows turn the pages and
// the close button puts it away.
#include "DemoFixture.h"

#include "game/cGuide.h"
#include "scene/cGraphics.h"

#include <map>

namespace {

class DemoGuide : public DemoGame {};

TEST_F(DemoGuide, TheReplayOpensTheGuideAndTurnsItsPages) {
    const std::string script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_guide.txt");
    ASSERT_FALSE(script.empty());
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

} // namespace
