// The in-game guide: pages read from the guide file, the table of contents and its buttons,
// page turning through the global callbacks, screenshots narrowing the text, and bad input.
#include "game/cGuide.h"

#include "framework/DisplayFixture.h"
#include "framework/TTexture.h"
#include "scene/ObjectTestSupport.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cTextKindPart.h"
#include "states/cPlayState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Four buttons for three chapters; five screenshot slots, the text box 600 wide at x 100.
const char* kGuideObject = R"(<object name="gui">
  <object name="guide">
    <graphics name="page_number" type="text" width="100" height="20"/>
    <object name="guide_toc">
      <object name="toc_0"><graphics name="label" type="text" width="300" height="20"/></object>
      <object name="toc_1"><graphics name="label" type="text" width="300" height="20"/></object>
      <object name="toc_2"><graphics name="label" type="text" width="300" height="20"/></object>
      <object name="toc_3"><graphics name="label" type="text" width="300" height="20"/></object>
    </object>
    <object name="guide_content">
      <graphics name="title" type="text" width="300" height="20"/>
      <graphics name="text" type="text" width="600" height="300"><transform><position x="100" y="100"/></transform></graphics>
      <object name="guide_images">
        <object name="shot_0"><transform><position x="500" y="100"/></transform><graphics name="p"/></object>
        <object name="shot_1"><transform><position x="640" y="100"/><pivot x="20" y="0"/><scale x="0.5" y="0.5"/></transform><graphics name="p"/></object>
        <object name="shot_2"><graphics name="p"/></object>
        <object name="shot_3"><graphics name="p"/></object>
        <object name="shot_4"><transform><position x="700" y="100"/></transform><graphics name="p"/></object>
      </object>
    </object>
    <object name="guide_prev"/>
    <object name="guide_first"/>
    <object name="guide_next"/>
  </object>
</object>)";

class Guide : public ::testing::Test {
protected:
    Guide() {
        EXPECT_TRUE(DisplayTest::Up());
        root = ObjectTest::Parse(std::string("<root>") + kGuideObject + "</root>");
        root->Activate();
    }
    ~Guide() override { guide().Reset(); }

    cGuide& guide() { return GetGuide(); }
    cObject* Find(const std::string& name) { return root->FindChild(name, true); }
    void Load(const std::string& file) { guide().Load(Find("guide"), "game/guide/" + file); }
    static std::string Shown(cGraphics* g) { return g ? g->GetTextPart()->GetShownText() : "<none>"; }
    std::string Text() { return Shown(Find("guide_content")->FindGraphics("text")); }
    std::string Title() { return Shown(Find("guide_content")->FindGraphics("title")); }
    std::string Number() { return Shown(Find("guide")->FindGraphics("page_number")); }
    int TextWidth() { return Find("guide_content")->FindGraphics("text")->GetDrawParams().mSourceRect.right; }
    cGraphics* Picture(int slot) { return Find("shot_" + std::to_string(slot))->GetGraphics().front(); }
    bool Visible(const std::string& name) { return Find(name)->visible; }
    bool Call(const std::string& name, cObject* target = nullptr) { return state.CallGlobal(name, 0, target, nullptr); }

    ObjectTest::Env env;
    cPlayState state;
    std::unique_ptr<cObject> root;
};

TEST_F(Guide, ReadsTheContentsAndChaptersIntoPages) {
    Load("with_toc.xml");
    ASSERT_EQ(guide().GetPageCount(), 7);
    EXPECT_EQ(guide().chapter_titles, (std::vector<std::string>{"Contents", "Getting around", "Items", "Hints"}));
    EXPECT_EQ(guide().chapter_first_page, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(guide().pages[1].text, "- Click a door<br\\>- Arrows lead back");
    EXPECT_EQ(guide().pages[1].images[0], "shot.png");
    EXPECT_EQ(guide().pages[3].images[1], "shot.png");

    // Page 0: the contents, its lines on the buttons, each clickable only on its text.
    EXPECT_EQ(guide().current_page, 0);
    EXPECT_EQ(Number(), "1 / 7");
    EXPECT_EQ(Title(), "Contents");
    EXPECT_TRUE(Visible("guide_toc"));
    EXPECT_TRUE(Find("guide_toc")->enabled);
    EXPECT_FALSE(Visible("guide_images"));
    EXPECT_FALSE(Find("guide_images")->enabled);
    EXPECT_FALSE(Find("guide_content")->FindGraphics("text")->IsVisible());
    EXPECT_EQ(Shown(Find("toc_1")->GetGraphics().front()), "Items");
    EXPECT_EQ(Shown(Find("toc_3")->GetGraphics().front()), "");  // no fourth chapter
    GX50::TRect bounds;
    Find("toc_1")->GetGraphics().front()->GetTextBounds(&bounds);
    EXPECT_EQ(Find("toc_1")->GetRawArea(), bounds);
    EXPECT_FALSE(bounds.IsEmpty());
    EXPECT_TRUE(Find("toc_1")->IsAreaRelative());
    EXPECT_FALSE(Visible("guide_prev"));
    EXPECT_FALSE(Visible("guide_first"));
    EXPECT_TRUE(Visible("guide_next"));

    // The first chapter page: its title, its lines, the text box shows.
    ASSERT_TRUE(guide().ShowPage(1));
    EXPECT_EQ(Number(), "2 / 7");
    EXPECT_EQ(Title(), "Getting around");
    EXPECT_EQ(Text(), "- Click a door<br\\>- Arrows lead back");
    EXPECT_FALSE(Visible("guide_toc"));
    EXPECT_TRUE(Visible("guide_images"));
    EXPECT_TRUE(Find("guide_content")->FindGraphics("text")->IsVisible());
    EXPECT_TRUE(Visible("guide_prev"));
    EXPECT_TRUE(Visible("guide_first"));
    guide().ShowPage(6);
    EXPECT_EQ(Title(), "Hints");
    EXPECT_FALSE(Visible("guide_next"));
}

TEST_F(Guide, PageButtonsStopAtTheEnds) {
    Load("with_toc.xml");
    EXPECT_TRUE(Call("GuidePrevPage"));
    EXPECT_TRUE(Call("GuideFirstPage"));
    EXPECT_EQ(guide().current_page, 0);
    for (int i = 0; i < 9; ++i) Call("GuideNextPage");
    EXPECT_EQ(guide().current_page, 6);  // the last page stays
    Call("GuidePrevPage");
    EXPECT_EQ(guide().current_page, 5);
    Call("GuideFirstPage");
    EXPECT_EQ(guide().current_page, 0);
}

TEST_F(Guide, ContentsButtonsOpenTheirChapters) {
    Load("with_toc.xml");
    EXPECT_TRUE(Call("GuideToggleChapter", Find("toc_2")));
    EXPECT_EQ(guide().current_page, 5);  // the third chapter's first page
    EXPECT_EQ(Title(), "Hints");
    Call("GuideToggleChapter", Find("toc_0"));
    EXPECT_EQ(guide().current_page, 1);
    EXPECT_EQ(Title(), "Getting around");
    // A button beyond the chapters opens the contents; an object of no button changes nothing.
    EXPECT_TRUE(guide().OpenChapter(Find("toc_3")));
    EXPECT_EQ(guide().current_page, 0);
    guide().ShowPage(4);
    EXPECT_FALSE(guide().OpenChapter(Find("guide_next")));
    EXPECT_FALSE(guide().OpenChapter(nullptr));
    EXPECT_EQ(guide().current_page, 4);
}

// Chapter titles and chapter starts are counted apart: with a contents page the title of the
// n-th chapter is title n + 1, its first page is entry n; without one both are n.
TEST_F(Guide, ChapterTitlesAndFirstPagesMatchWithAndWithoutContents) {
    struct Case {
        const char* file;
        int pages;
        std::vector<int> firstPages;
        std::vector<std::pair<int, std::string>> titles;  // page -> title shown
    };
    const Case cases[] = {
        {"with_toc.xml", 7, {1, 3, 5}, {{0, "Contents"}, {2, "Getting around"}, {3, "Items"}, {6, "Hints"}}},
        {"no_toc.xml", 3, {0, 1}, {{0, "First"}, {1, "Second"}, {2, "Second"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Load(c.file);
        ASSERT_EQ(guide().GetPageCount(), c.pages);
        EXPECT_EQ(guide().chapter_first_page, c.firstPages);
        for (const auto& [page, title] : c.titles) {
            ASSERT_TRUE(guide().ShowPage(page));
            EXPECT_EQ(Title(), title) << "page " << page;
        }
        // Each contents button with a chapter opens a page whose title is that chapter's.
        for (size_t i = 0; i < c.firstPages.size(); ++i) {
            guide().OpenChapter(Find("toc_" + std::to_string(i)));
            EXPECT_EQ(guide().current_page, c.firstPages[i]);
        }
    }
    // Without a contents page, page 0 is a chapter page and shows its text.
    Load("no_toc.xml");
    EXPECT_TRUE(Find("guide_content")->FindGraphics("text")->IsVisible());
    EXPECT_EQ(Text(), "- one");
}

TEST_F(Guide, ScreenshotsNarrowTheTextAndPagesWithoutThemWiden) {
    Load("with_toc.xml");
    guide().ShowPage(1);  // a screenshot in slot 0 at x 500
    ASSERT_NE(Picture(0)->GetTexture(), nullptr);
    EXPECT_EQ(Picture(0)->GetSource(), "gui/guide/screens/shot.png");
    EXPECT_EQ(Picture(1)->GetTexture(), nullptr);
    EXPECT_EQ(TextWidth(), 500 - 5 - 100);
    guide().ShowPage(3);  // slot 1 only: 640 - 20 x 0.5 - 5
    EXPECT_EQ(Picture(0)->GetTexture(), nullptr);
    EXPECT_EQ(Picture(0)->GetSource(), "");
    EXPECT_EQ(TextWidth(), 625 - 100);
    guide().ShowPage(2);  // none: the whole box again
    EXPECT_EQ(Picture(1)->GetTexture(), nullptr);
    EXPECT_EQ(TextWidth(), 600);
}

TEST_F(Guide, BadInputIsRefused) {
    LogCapture log;
    Load("bad.xml");
    // The chapter without a title goes with its page; slots outside 0..4 and the slot-less
    // image are dropped, slot 4 stays.
    ASSERT_EQ(guide().GetPageCount(), 3);
    EXPECT_EQ(guide().chapter_titles, (std::vector<std::string>{"Contents", "Only"}));
    EXPECT_EQ(guide().chapter_first_page, (std::vector<int>{1}));
    EXPECT_EQ(guide().pages[1].images, (std::array<std::string, 5>{"", "", "", "", "shot.png"}));
    EXPECT_TRUE(log.Contains("bad.xml", "without \"h2\""));
    EXPECT_TRUE(log.Contains("bad.xml", "position -1"));
    EXPECT_TRUE(log.Contains("bad.xml", "position 5"));
    // A missing screenshot leaves its slot empty.
    guide().ShowPage(1);
    EXPECT_NE(Picture(4)->GetTexture(), nullptr);
    guide().ShowPage(2);
    EXPECT_EQ(Picture(0)->GetTexture(), nullptr);
    EXPECT_EQ(Picture(4)->GetTexture(), nullptr);

    // Pages that do not exist, negative ones included, change nothing.
    guide().ShowPage(1);
    for (int index : {-1, -1000, 3, 1 << 30}) {
        EXPECT_FALSE(guide().ShowPage(index)) << index;
        EXPECT_EQ(guide().current_page, 1);
        EXPECT_EQ(Number(), "2 / 3");
    }

    // A file that does not load: no pages, and the callbacks do nothing.
    log.Clear();
    Load("nothing_here.xml");
    EXPECT_EQ(guide().GetPageCount(), 0);
    EXPECT_TRUE(log.Contains("nothing_here.xml", "no pages"));
    EXPECT_TRUE(Call("GuideNextPage"));
    EXPECT_FALSE(guide().ShowPage(0));
}

TEST_F(Guide, AGuideWhoseObjectIsGoneShowsNothing) {
    Load("with_toc.xml");
    root.reset();
    EXPECT_FALSE(guide().ShowPage(2));
    EXPECT_TRUE(Call("GuideNextPage"));
    EXPECT_FALSE(guide().OpenChapter(nullptr));
}

TEST_F(Guide, PreviewsAreShownAgainOnTopOfTheirSiblings) {
    cObject* images = Find("guide_images");
    cObject* shot = Find("shot_1");
    shot->SetVisible(false, 0.0f, false);
    EXPECT_TRUE(Call("GuideShowPreview", shot));
    EXPECT_EQ(images->GetChildren().back(), shot);
    EXPECT_TRUE(shot->visible);
    EXPECT_EQ(shot->GetOpacity(), 1.0f);

    cObject* first = Find("shot_0");
    EXPECT_TRUE(Call("GuideHidePreview", first));
    EXPECT_EQ(images->GetChildren().front(), first);  // not moved
    EXPECT_TRUE(first->visible);
    EXPECT_TRUE(Call("GuideShowPreview", nullptr));
    EXPECT_TRUE(Call("GuideHidePreview", nullptr));
}

} // namespace
