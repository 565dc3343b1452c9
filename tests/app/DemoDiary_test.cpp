// The demo's diary (demo/replay_diary.txt): the garden's note writes two pages and a narrative
// into the journal and flies to the book button; the book opens the diary, whose arrows turn
// between its spreads, the hearth's clip opens from its thumbnail, and its cross closes it.
#include "DemoFixture.h"

#include "framework/TTextGraphic.h"
#include "game/DiaryList.h"
#include "game/cDiary.h"
#include "game/cDiaryMultipleNarratives.h"
#include "game/cVideoCollector.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace {

class DemoDiary : public DemoGame {
protected:
    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
};

TEST_F(DemoDiary, TheNoteWritesItsPagesAndTheBookShowsThem) {
    struct Seen {
        bool diaryShown = false, notifier = false, noteInGarden = false;
        bool thumb = false, player = false;
        bool notePage = false, doorPage = false, narrative = false, prev = false, next = false;
        size_t flights = 0, pages = 0;
    };
    std::map<unsigned, Seen> seen;
    onFrame = [&](unsigned frame) {
        Seen s;
        s.diaryShown = Gui("diary")->visible;
        s.notifier = Gui("diary_notifier")->visible;
        cObject* garden = controller->GetLocationRoot("garden");
        s.noteInGarden = garden && garden->FindChild("diary_note", true);
        s.notePage = Gui("page_note")->visible;
        s.doorPage = Gui("page_door")->visible;
        s.narrative = Gui("narrative_note")->visible;
        s.prev = Gui("diary_prev")->visible;
        s.next = Gui("diary_next")->visible;
        s.thumb = Gui("v_fire")->visible;
        s.player = Gui("video_player")->visible;
        s.flights = controller->mNarrativeFlights.size();
        cDiary* journal = FindDiary("journal");
        s.pages = journal ? journal->GetUnlockedPages().size() : 0;
        seen[frame] = s;
    };
    const std::string script = ReadDemoFile("replay_diary.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 300);

    auto* journal = dynamic_cast<cDiaryMultipleNarratives*>(FindDiary("journal"));
    ASSERT_NE(journal, nullptr);
    // Nothing is written before the note is read.
    EXPECT_EQ(where[79], "garden");
    EXPECT_EQ(seen[80].pages, 0u);
    EXPECT_TRUE(seen[80].noteInGarden);
    EXPECT_FALSE(seen[80].notifier);
    // Read: the note leaves the garden and flies to the book; the mark shows.
    EXPECT_EQ(seen[90].pages, 2u);
    EXPECT_EQ(seen[90].flights, 1u);
    EXPECT_FALSE(seen[90].noteInGarden);
    EXPECT_TRUE(seen[90].notifier);
    EXPECT_EQ(seen[125].flights, 0u);
    EXPECT_EQ(journal->GetUnlockedPages(), (std::vector<std::string>{"page_note", "page_door"}));
    EXPECT_EQ(journal->GetUnlockedNarratives(), (std::vector<std::string>{"narrative_note"}));
    // The book opens the diary on the newest spread; the narrative is written.
    EXPECT_FALSE(seen[130].diaryShown);
    EXPECT_TRUE(seen[150].diaryShown);
    EXPECT_FALSE(seen[150].notifier);
    EXPECT_TRUE(seen[150].doorPage);
    EXPECT_FALSE(seen[150].notePage);
    EXPECT_TRUE(seen[150].narrative);
    EXPECT_TRUE(seen[150].prev);
    EXPECT_FALSE(seen[150].next);
    // Back to the note's spread: its narrative and its clip's thumbnail beside it.
    EXPECT_TRUE(seen[180].notePage);
    EXPECT_FALSE(seen[180].doorPage);
    EXPECT_FALSE(seen[180].prev);
    EXPECT_TRUE(seen[180].next);
    EXPECT_EQ(cVideoCollector::Instance().GetUnlockedPages(), (std::vector<std::string>{"v_fire"}));
    EXPECT_TRUE(seen[180].thumb);
    EXPECT_FALSE(seen[180].player);
    // The clip: clicked, its thumbnail opens the player; a click on the player closes it.
    EXPECT_TRUE(seen[215].player);
    EXPECT_FALSE(seen[245].player);
    EXPECT_TRUE(seen[245].diaryShown);
    // Forward again to the door's spread.
    EXPECT_TRUE(seen[270].doorPage);
    EXPECT_FALSE(seen[270].notePage);
    EXPECT_TRUE(seen[270].narrative);
    // The cross closes the diary.
    EXPECT_FALSE(seen[300].diaryShown);
    EXPECT_EQ(where[299], "garden");
}

// What the open diary draws on a transparent 800 x 600 target, row by row (empty on failure).
std::vector<uint32_t> DrawDiary(cObject* diary) {
    std::vector<uint32_t> out;
    auto shot = GX50::TTexture::Create(800, 600, true, GX50::TTexture::kTypeRenderTarget);
    if (!shot) return out;
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    renderer->FillRect(GX50::TURect(0, 0, 800, 600), GX50::TColor(0, 0, 0, 0), shot);
    if (!renderer->BeginRenderTarget(shot)) return out;
    diary->Draw();
    renderer->EndRenderTarget();
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!shot->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return out;
    out.resize(800 * 600);
    for (unsigned y = 0; y < 600; ++y)
        for (unsigned x = 0; x < 800; ++x) out[y * 800 + x] = pixels[size_t(y) * pitch + x];
    shot->Unlock();
    return out;
}

class DemoDiaryInEnglish : public DemoGameInEnglish {
protected:
    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
    void Click(int x, int y) {
        unsigned f = 1;
        const std::string script = ReplayClick(f, x, y, 3, 30);
        Replay(script, f);
    }
};

// The journal's pages carry the note's words, written whole inside the ruled part of each
// page; the bestiary's tab shows only the bestiary, with nothing of the journal (its narrative,
// its clip) on the right-hand page, and the journal's tab brings them back.
TEST_F(DemoDiaryInEnglish, EachPageShowsItsWordsAndEachTabOnlyItsOwnPages) {
    // The note read in the garden, the book opened on the newest page.
    const std::string script = ReadDemoFile("replay_diary.txt");
    ASSERT_FALSE(script.empty());
    Replay(script.substr(0, script.find("\n160 ") + 1), 155);
    cObject* diary = Gui("diary");
    ASSERT_TRUE(diary->IsVisibleInHierarchy());

    const struct {
        const char* page;
        const char* word;  // what the garden's note tells on it
        int prevX, prevY;  // the arrow that turns to the next case's page, or 0
    } pages[] = {{"page_door", "study", 198, 456}, {"page_note", "flower", 0, 0}, {"narrative_note", "hearth", 0, 0}};
    for (const auto& c : pages) {
        SCOPED_TRACE(c.page);
        cObject* page = Gui(c.page);
        ASSERT_TRUE(page->IsVisibleInHierarchy());
        cGraphics* words = page->FindGraphics("text");
        ASSERT_NE(words, nullptr);
        ASSERT_TRUE(words->IsVisible());
        const std::string text = words->GetTextPart()->GetShownText();
        EXPECT_NE(text.find(c.word), std::string::npos) << text;
        // The whole text fits its box, and the box lies on the page's paper.
        GX50::TTextGraphic* graphic = words->GetTextPart()->GetFrameworkText();
        ASSERT_NE(graphic, nullptr);
        GX50::TRect block;
        graphic->GetTextBounds(&block);
        EXPECT_LE(block.bottom, int(graphic->GetHeight())) << text;
        const GX50::TRect box = words->GetScreenRect(), paper = page->FindGraphics("picture")->GetScreenRect();
        EXPECT_TRUE(box.left >= paper.left && box.top >= paper.top && box.right <= paper.right && box.bottom <= paper.bottom);
        // The words are drawn: the page looks different without them.
        const std::vector<uint32_t> with = DrawDiary(diary);
        words->SetVisible(false, 0.0f);
        const std::vector<uint32_t> without = DrawDiary(diary);
        words->SetVisible(true, 0.0f);
        ASSERT_EQ(with.size(), without.size());
        size_t inked = 0;
        for (size_t i = 0; i < with.size(); ++i)
            if (!DisplayTest::Near(with[i], without[i], 24)) ++inked;
        EXPECT_GT(inked, 400u);
        if (c.prevX) Click(c.prevX, c.prevY);
    }

    // The clip opened from its thumbnail, then the bestiary's tab.
    Click(458, 274);
    ASSERT_TRUE(Gui("video_player")->IsVisibleInHierarchy());
    Click(330, 126);
    ASSERT_TRUE(Gui("bestiary")->IsVisibleInHierarchy());
    for (const char* name : {"journal", "narrative_note", "v_fire", "video_player", "video_collector"})
        EXPECT_FALSE(Gui(name)->IsVisibleInHierarchy()) << name;
    // Its right-hand page is bare paper below the book's close button.
    const std::vector<uint32_t> pixels = DrawDiary(diary);
    ASSERT_FALSE(pixels.empty());
    const uint32_t paper = DisplayTest::Argb(255, 238, 226, 196);
    size_t marked = 0;
    for (int y = 100 + 40; y < 100 + 386; ++y)
        for (int x = 140 + 266; x < 140 + 506; ++x)
            if (!DisplayTest::Near(pixels[size_t(y) * 800 + size_t(x)], paper, 6)) ++marked;
    EXPECT_EQ(marked, 0u);

    // The journal's tab: its page, narrative and clip are back.
    Click(214, 126);
    for (const char* name : {"page_note", "narrative_note", "v_fire"}) EXPECT_TRUE(Gui(name)->IsVisibleInHierarchy()) << name;
    EXPECT_FALSE(Gui("bestiary")->IsVisibleInHierarchy());
}

// The journal is a book: both its pages turn together. Each arrow shows another spread, a left
// and a right page different from the spread before, and the other arrow brings the first back.
TEST_F(DemoDiaryInEnglish, EachArrowTurnsBothPagesOfTheSpread) {
    // The note read in the garden, the book opened on the newest spread.
    const std::string script = ReadDemoFile("replay_diary.txt");
    ASSERT_FALSE(script.empty());
    Replay(script.substr(0, script.find("\n160 ") + 1), 155);
    cObject* diary = Gui("diary");
    ASSERT_TRUE(diary->IsVisibleInHierarchy());
    // The two pages' paper below the tabs and above the arrows (the book stands at 140, 100).
    struct Half {
        int left, right;
    };
    const Half halves[] = {{140 + 12, 140 + 256}, {140 + 264, 140 + 508}};
    const int top = 100 + 40, bottom = 100 + 336;
    auto differing = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Half& half) {
        size_t n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = half.left; x < half.right; ++x)
                if (!DisplayTest::Near(a[size_t(y) * 800 + size_t(x)], b[size_t(y) * 800 + size_t(x)], 24)) ++n;
        return n;
    };
    auto clickOn = [&](const char* name) {
        cObject* arrow = Gui(name);
        ASSERT_TRUE(arrow->IsVisibleInHierarchy()) << name;
        const GX50::TRect r = ScreenRect(arrow);
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };

    const std::vector<uint32_t> newest = DrawDiary(diary);
    ASSERT_FALSE(newest.empty());
    clickOn("diary_prev");
    const std::vector<uint32_t> first = DrawDiary(diary);
    ASSERT_FALSE(first.empty());
    EXPECT_GT(differing(newest, first, halves[0]), 400u) << "the left page";
    EXPECT_GT(differing(newest, first, halves[1]), 400u) << "the right page";
    // The narrative and the clip go with the note's spread, not over every spread.
    for (const char* name : {"page_note", "narrative_note", "v_fire"}) EXPECT_TRUE(Gui(name)->IsVisibleInHierarchy()) << name;
    EXPECT_FALSE(Gui("page_door")->IsVisibleInHierarchy());

    clickOn("diary_next");
    const std::vector<uint32_t> again = DrawDiary(diary);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(differing(newest, again, halves[0]), 0u) << "the left page";
    EXPECT_EQ(differing(newest, again, halves[1]), 0u) << "the right page";
    for (const char* name : {"page_note", "narrative_note", "v_fire"}) EXPECT_FALSE(Gui(name)->IsVisibleInHierarchy()) << name;
}

// The shown texts under the journal's tab while the book is open.
std::vector<cGraphics*> ShownJournalWords(cObject* journal) {
    std::vector<cGraphics*> words;
    std::function<void(cObject*)> walk = [&](cObject* object) {
        if (!object->IsVisibleInHierarchy()) return;
        for (cGraphics* g : object->GetGraphics())
            if (g->IsVisible() && g->GetTextPart() && !g->GetTextPart()->GetShownText().empty()) words.push_back(g);
        for (cObject* child : object->GetChildren()) walk(child);
    };
    walk(journal);
    return words;
}

// Opened before anything is written, the journal says so, and stops saying so once the note is
// read. The tab of the part of the book that is open stands out from the other: a click on the
// other tab changes how both tabs look.
TEST_F(DemoDiaryInEnglish, AnEmptyJournalSaysSoAndTheOpenTabIsMarked) {
    const GX50::TRect book = ScreenRect(Gui("book"));
    Click((book.left + book.right) / 2, (book.top + book.bottom) / 2);
    cObject* diary = Gui("diary");
    ASSERT_TRUE(diary->IsVisibleInHierarchy());
    const std::vector<cGraphics*> empty = ShownJournalWords(Gui("journal"));
    ASSERT_EQ(empty.size(), 1u);
    // Written whole in its box.
    const std::string told = empty.front()->GetTextPart()->GetShownText();
    GX50::TTextGraphic* graphic = empty.front()->GetTextPart()->GetFrameworkText();
    ASSERT_NE(graphic, nullptr);
    GX50::TRect block;
    graphic->GetTextBounds(&block);
    EXPECT_LE(block.bottom, int(graphic->GetHeight())) << told;

    // The tabs: drawn with the journal open, then with the bestiary open, then the journal again.
    auto tabDiffers = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const char* tab) {
        const GX50::TRect r = ScreenRect(Gui(tab));
        size_t n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (!DisplayTest::Near(a[size_t(y) * 800 + size_t(x)], b[size_t(y) * 800 + size_t(x)], 24)) ++n;
        return n;
    };
    auto clickOn = [&](const char* name) {
        const GX50::TRect r = ScreenRect(Gui(name));
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const std::vector<uint32_t> journalOpen = DrawDiary(diary);
    clickOn("bestiary_tab");
    ASSERT_TRUE(Gui("bestiary")->IsVisibleInHierarchy());
    const std::vector<uint32_t> bestiaryOpen = DrawDiary(diary);
    ASSERT_FALSE(journalOpen.empty() || bestiaryOpen.empty());
    for (const char* tab : {"journal_tab", "bestiary_tab"}) EXPECT_GT(tabDiffers(journalOpen, bestiaryOpen, tab), 200u) << tab;
    clickOn("journal_tab");
    ASSERT_TRUE(Gui("journal")->IsVisibleInHierarchy());
    const std::vector<uint32_t> journalAgain = DrawDiary(diary);
    for (const char* tab : {"journal_tab", "bestiary_tab"}) EXPECT_EQ(tabDiffers(journalOpen, journalAgain, tab), 0u) << tab;
    clickOn("diary_close");
    ASSERT_FALSE(diary->IsVisibleInHierarchy());

    // The garden's note written into the journal: its words replace the empty journal's.
    const std::string script = ReadDemoFile("replay_diary.txt");
    Replay(script.substr(0, script.find("\n160 ") + 1), 155);
    ASSERT_TRUE(diary->IsVisibleInHierarchy());
    const std::vector<cGraphics*> written = ShownJournalWords(Gui("journal"));
    EXPECT_FALSE(written.empty());
    for (cGraphics* words : written) EXPECT_NE(words->GetTextPart()->GetShownText(), told);
}

} // namespace
