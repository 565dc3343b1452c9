// The diaries: pages, narratives and the bestiary unlocked through the controller's hooks and
// the script actions, their awards and notifiers, saving per track, the flight of a picked
// object, the video collector's pages and count, and diaries whose objects are deleted.
#include "SaveFixture.h"

#include "game/AwardProgress.h"
#include "game/DiaryList.h"
#include "game/cBestiary.h"
#include "game/cCutscene.h"
#include "game/cDiaryMultipleNarratives.h"
#include "game/cVideoCollector.h"
#include "gui/cStaticText.h"
#include "framework/TTextGraphic.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "script/ExecuteActions.h"
#include "support/LoadTiming.h"

#include <cstdio>

using LocationTest::Journal;

namespace {

// A function-local static so the sink can reach it without a fixture pointer; the fixture's
// constructor empties it before each test.
std::vector<std::string>& Awards() {
    static std::vector<std::string> awards;
    return awards;
}

// Stores the award name with a suffix for its kind: Advance gives ":advance" and any other kind
// ":increase", e.g. "award_video_unlock:increase".
void RecordAward(const std::string& award, eAwardProgress kind) {
    Awards().push_back(award + (kind == eAwardProgress::Advance ? ":advance" : ":increase"));
}

// Each test loads the save fixture with a diary configuration and routes award progress into
// Awards(). The destructor unregisters the sink so nothing calls RecordAward after the test.
class Diaries : public SaveTest::Save {
protected:
    // Subclasses pass other configurations; the default one defines journal, story, beasts and the
    // video collector used below.
    explicit Diaries(const std::string& config = "game/diaries/config.xml") : Save(config) {
        Awards().clear();
        SetAwardProgressSink(&RecordAward);
    }
    ~Diaries() override { SetAwardProgressSink(nullptr); }

    // Searches the whole GUI tree, not just the GUI root's direct children.
    cObject* Gui(const std::string& name) { return gc().mGuiRoot->FindChild(name, true); }
    // False both when the object is missing below the diary root and when it is hidden.
    // FindDiary's result is dereferenced, so the diary must exist.
    bool Shown(const std::string& diary, const std::string& name) {
        cObject* object = FindDiary(diary)->GetRoot()->FindChild(name, true);
        return object && object->visible;
    }
    std::string Counter(const std::string& diary) {
        auto* counter = FindDiary(diary)->GetPageCounter();
        // "(none)" marks a diary without a counter, so it is not confused with a counter showing
        // an empty string after a clear.
        return counter ? counter->GetTextGraphic()->GetText() : "(none)";
    }
    void Run(cObject* context, const std::string& actions) {
        RuntimeTest::Actions list("<e>" + actions + "</e>");
        // Unlike the cutscene helper, the result is not checked, because several cases here are
        // meant to do nothing.
        ExecuteActions(context, list.list, EventType::OnMouseClick);
    }
    cVideoCollector& collector() { return cVideoCollector::Instance(); }
};

TEST_F(Diaries, TheListIsBuiltFromTheConfigurationBelowTheDiaryRoot) {
    EXPECT_EQ(GetDiaryCount(), 3u);  // "missing" has no object
    EXPECT_NE(dynamic_cast<cDiaryMultipleNarratives*>(FindDiary("story")), nullptr);
    EXPECT_NE(dynamic_cast<cBestiary*>(FindDiary("beasts")), nullptr);
    EXPECT_EQ(FindDiary("missing"), nullptr);
    EXPECT_EQ(GetDiaryNotifierName("beasts"), "bestiary_notifier");
    // An unknown diary name falls back to the default notifier name.
    EXPECT_EQ(GetDiaryNotifierName("nobody"), "diary_notifier");
    EXPECT_FALSE(Shown("journal", "diary_next"));  // hidden at once by Init
}

TEST_F(Diaries, APageUnlocksOnceAndOnlyANewUnlockAsksForAwardProgress) {
    gc().UnlockDiaryPage("journal", "j1", nullptr);
    EXPECT_EQ(Awards(), (std::vector<std::string>{"award_diary_page_unlock:advance"}));
    EXPECT_TRUE(Gui("diary_notifier")->visible);
    EXPECT_TRUE(Shown("journal", "j1"));
    // The counter reads current page over unlocked pages, both counted from 1.
    EXPECT_EQ(Counter("journal"), "1 / 1");
    gc().UnlockDiaryPage("journal", "j2", nullptr);
    // Unlocking turns to the new page, and only the current page is shown.
    EXPECT_FALSE(Shown("journal", "j1"));
    EXPECT_TRUE(Shown("journal", "j2"));
    EXPECT_TRUE(Shown("journal", "diary_prev"));
    EXPECT_FALSE(Shown("journal", "diary_next"));
    EXPECT_EQ(Counter("journal"), "2 / 2");
    // Hidden by hand so the repeat unlock below can be seen to show it again.
    Gui("diary_notifier")->SetVisible(false, 0.0f, false);
    gc().UnlockDiaryPage("journal", "j1", nullptr);  // again: no progress, but the notifier
    gc().UnlockDiaryPage("journal", "nothing", nullptr);
    gc().UnlockDiaryPage("nobody", "j1", nullptr);
    // Neither the repeat, the unknown page nor the unknown diary adds progress.
    EXPECT_EQ(Awards().size(), 2u);  // j1 and j2
    EXPECT_TRUE(Gui("diary_notifier")->visible);
    // Pages are listed in the order they were unlocked.
    EXPECT_EQ(FindDiary("journal")->GetUnlockedPages(), (std::vector<std::string>{"j1", "j2"}));
    gc().UnlockDiaryPage("journal", "last_page", nullptr);
    EXPECT_EQ(Counter("journal"), "last_page_id");  // not in the string table: the id
}

TEST_F(Diaries, PagesTurnWithinBoundsThroughTheActions) {
    for (const char* page : {"j1", "j2", "last_page"}) gc().UnlockDiaryPage("journal", page, nullptr);
    cObject* context = Gui("book");
    // needed_page counts from 1 and defaults to 1, so 3 turns to index 2. The values 0, the
    // smallest int and 4 lie outside 1..3 and leave the page where it was.
    struct Case {
        const char* action;
        int page;
    } cases[] = {
        {R"(<action type="NextDiaryPage" diary="journal"/>)", 2},  // on the last page: stays
        {R"(<action type="PrevDiaryPage" diary="journal"/>)", 1},
        {R"(<action type="TurnDiaryPage" diary="journal"/>)", 0},  // "needed_page" 1: the first
        {R"(<action type="PrevDiaryPage" diary="journal"/>)", 0},
        {R"(<action type="TurnDiaryPage" diary="journal" needed_page="3"/>)", 2},
        {R"(<action type="TurnDiaryPage" diary="journal" needed_page="0"/>)", 2},
        {R"(<action type="TurnDiaryPage" diary="journal" needed_page="-2147483648"/>)", 2},
        {R"(<action type="TurnDiaryPage" diary="journal" needed_page="4"/>)", 2},
        {R"(<action type="NextDiaryPage" diary="nobody"/>)", 2},
    };
    // The cases run in order, each starting from the page the previous one left; the action text
    // is printed on failure.
    for (const Case& c : cases) {
        Run(context, c.action);
        EXPECT_EQ(FindDiary("journal")->GetCurrentPage(), c.page) << c.action;
    }
}

TEST_F(Diaries, ClearRaisesClearOnTheRootAndEmptiesTheCounter) {
    gc().UnlockDiaryPage("journal", "j1", nullptr);
    Run(Gui("book"), R"(<action type="ClearDiary"/>)");
    // The variable set to 1 is the test's evidence that the clear event ran on the diary root.
    EXPECT_EQ(gc().GetIntVar("journal_cleared"), 1);
    EXPECT_FALSE(Shown("journal", "j1"));
    EXPECT_EQ(Counter("journal"), "");
    // After a clear no page is current, so the index is -1.
    EXPECT_EQ(FindDiary("journal")->GetCurrentPage(), -1);
    EXPECT_TRUE(FindDiary("journal")->GetUnlockedPages().empty());
}

TEST_F(Diaries, NarrativesStayVisibleAndRefuseASecondUnlock) {
    auto* story = static_cast<cDiaryMultipleNarratives*>(FindDiary("story"));
    // drop_sender="false" keeps the clicked GUI object, so only the unlock itself is tested.
    Run(Gui("book"), R"(<action type="UnlockDiaryNarrative" diary="story" narrative="n1" drop_sender="false"/>)");
    EXPECT_TRUE(Shown("story", "n1"));
    // A narrative unlock asks for no award, yet it still shows the notifier.
    EXPECT_TRUE(Awards().empty());
    EXPECT_TRUE(Gui("diary_notifier")->visible);
    EXPECT_FALSE(story->UnlockNarrative("n1"));
    EXPECT_FALSE(story->UnlockNarrative("nothing"));
    // A diary that is not a narrative diary refuses by name.
    EXPECT_FALSE(UnlockDiaryNarrativeByName("journal", "j1"));  // not a narrative diary
    gc().UnlockDiaryPage("story", "p1", nullptr);
    gc().UnlockDiaryPage("story", "p2", nullptr);
    // Turning pages does not hide an unlocked narrative.
    EXPECT_TRUE(Shown("story", "n1"));
    story->UnlockNarrative("n2");

    cSaveDocument doc;
    story->Save(doc);
    // Before each Load in this file, the document's current object is set back to its root.
    doc.SetCurrentObject(doc.GetRoot());
    story->Clear();
    EXPECT_FALSE(Shown("story", "n1"));
    EXPECT_FALSE(Shown("story", "p2"));
    story->Load(doc);
    EXPECT_EQ(story->GetUnlockedPages(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(story->GetUnlockedNarratives(), (std::vector<std::string>{"n1", "n2"}));
    // The current page comes back as the last unlocked one, index 1 of two.
    EXPECT_EQ(story->GetCurrentPage(), 1);
    EXPECT_TRUE(Shown("story", "n1") && Shown("story", "n2") && Shown("story", "p2"));
}

TEST_F(Diaries, StoredCountsAreBoundedByTheDocument) {
    auto* story = static_cast<cDiaryMultipleNarratives*>(FindDiary("story"));
    cSaveDocument doc;
    // 4,000,000,000 fits an unsigned 32-bit value, but the document holds only p0 and n0. The load
    // is expected to stop at what is actually present.
    doc.PutUInt("unlocked_pages_size", 4000000000u);
    doc.PutUInt("unlocked_narratives_size", 4000000000u);
    doc.PutString("p0", "p2");
    doc.PutString("n0", "n2");
    doc.SetCurrentObject(doc.GetRoot());
    story->Load(doc);  // returns at once, not after four billion turns
    EXPECT_EQ(story->GetUnlockedPages(), (std::vector<std::string>{"p2"}));
    EXPECT_EQ(story->GetUnlockedNarratives(), (std::vector<std::string>{"n2"}));
}

// A damaged save of n numbered entries: first and last name real pages, the rest unknown
// names, empty names and the first page again.
void FillEntries(cSaveDocument& doc, size_t n, const std::string& prefix, const std::string& first,
                 const std::string& last) {
    for (size_t i = 0; i < n; ++i) {
        // For n = 5 the names are first, "", first, "x3", last. A load keeps only first and last,
        // dropping empty names, repeats and names that are not pages. Unknown names repeat with
        // period 97.
        const std::string name = i == 0 ? first : i + 1 == n ? last : i % 3 == 0 ? "x" + std::to_string(i % 97)
                                                                  : i % 3 == 1 ? ""
                                                                               : first;
        doc.PutString(prefix + std::to_string(i), name);
    }
}

// Loads of saves of 100,000 numbered entries searched every member per entry: minutes per
// continue. Each entry is now found without a search, so a load grows with what it reads.
TEST_F(Diaries, LoadsOfDamagedSavesGrowLinearlyWithTheirEntries) {
    auto* story = static_cast<cDiaryMultipleNarratives*>(FindDiary("story"));
    cDiary* journal = FindDiary("journal");
    // Ratio runs the loader at two sizes; the printed line labels them 100,000 and 10,000 entries.
    // Linear growth gives about 10.
    const double journalRatio = LoadTiming::Ratio([&](size_t n) {
        cSaveDocument doc;
        FillEntries(doc, n, "", "j1", "j2");
        doc.SetCurrentObject(doc.GetRoot());
        return LoadTiming::Seconds([&] { journal->Load(doc); });
    });
    // Out of the n entries only the two real pages survive, and the last one is current.
    EXPECT_EQ(journal->GetUnlockedPages(), (std::vector<std::string>{"j1", "j2"}));
    EXPECT_EQ(journal->GetCurrentPage(), 1);

    const double storyRatio = LoadTiming::Ratio([&](size_t n) {
        cSaveDocument doc;
        // Declared sizes of 1,000,000 exceed the entries written, so the entries present bound the
        // work, as in the previous test.
        doc.PutUInt("unlocked_pages_size", 1000000u);
        doc.PutUInt("unlocked_narratives_size", 1000000u);
        FillEntries(doc, n, "p", "p1", "p2");
        // First and last are swapped for narratives to show that the order follows the document,
        // giving n2 before n1.
        FillEntries(doc, n, "n", "n2", "n1");
        doc.SetCurrentObject(doc.GetRoot());
        return LoadTiming::Seconds([&] { story->Load(doc); });
    });
    EXPECT_EQ(story->GetUnlockedPages(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(story->GetUnlockedNarratives(), (std::vector<std::string>{"n2", "n1"}));

    const double videoRatio = LoadTiming::Ratio([&](size_t n) {
        cSaveDocument doc;
        // The collector reads unprefixed numbered keys like the journal.
        FillEntries(doc, n, "", "v1", "v3");
        doc.SetCurrentObject(doc.GetRoot());
        return LoadTiming::Seconds([&] { collector().Load(doc); });
    });
    EXPECT_EQ(collector().GetUnlockedPages(), (std::vector<std::string>{"v1", "v3"}));

    // Linear is about 10; a search per entry made it 100.
    EXPECT_LE(journalRatio, 20.0);
    EXPECT_LE(storyRatio, 20.0);
    EXPECT_LE(videoRatio, 20.0);
    // Informational output only; no assertion rests on it.
    std::printf("load time, 100,000 / 10,000 entries: diary %.1f, narratives %.1f, videos %.1f\n", journalRatio,
                storyRatio, videoRatio);
}

TEST_F(Diaries, TheBestiaryLocksEveryPageAtResetAndFindsEachOnce) {
    auto* beasts = static_cast<cBestiary*>(FindDiary("beasts"));
    // A bestiary lists all four pages as unlocked from the start; finding a page is tracked
    // separately.
    EXPECT_EQ(beasts->GetUnlockedPages(), (std::vector<std::string>{"wolf", "bear", "owl", "fox"}));
    // Each page's "_locked" variable has been set once by the reset during setup.
    for (const char* b : {"wolf", "bear", "owl", "fox"}) EXPECT_EQ(gc().GetIntVar(std::string(b) + "_locked"), 1) << b;
    EXPECT_EQ(Counter("beasts"), "1 / 4");
    EXPECT_TRUE(Shown("beasts", "wolf"));
    gc().UnlockDiaryPage("beasts", "owl", nullptr);
    // Unlocking turns to the found page: owl is index 2 in the order wolf, bear, owl, fox.
    EXPECT_EQ(beasts->GetCurrentPage(), 2);
    EXPECT_TRUE(Shown("beasts", "owl"));
    EXPECT_EQ(gc().GetIntVar("owl_found"), 1);
    // Only the found page sets its "_found" variable.
    EXPECT_EQ(gc().GetIntVar("wolf_found"), 0);
    EXPECT_TRUE(Gui("bestiary_notifier")->visible);
    EXPECT_FALSE(beasts->UnlockPage("owl"));
    // The page container is below the root but no page: refused, the page stays.
    EXPECT_FALSE(beasts->UnlockPage("pages"));
    EXPECT_FALSE(beasts->UnlockPage("page_counter"));
    EXPECT_EQ(beasts->GetCurrentPage(), 2);
    // The found list holds page indices, not names.
    EXPECT_EQ(beasts->GetFound(), (std::vector<int>{2}));

    cSaveDocument doc;
    // Found count 4 with indices 3, 1, 99 and -1. The last two lie outside 0..3 and are dropped,
    // leaving {3, 1}. The current page then is 1, the last valid index read.
    doc.PutInt("found", 4);
    doc.PutInt("0", 3);
    doc.PutInt("1", 1);
    doc.PutInt("2", 99);
    doc.PutInt("3", -1);
    doc.SetCurrentObject(doc.GetRoot());
    beasts->Load(doc);
    EXPECT_EQ(beasts->GetFound(), (std::vector<int>{3, 1}));
    EXPECT_EQ(beasts->GetCurrentPage(), 1);
    // The value counts resets: 1 after setup and 2 after this load, so the variable is incremented
    // rather than assigned.
    EXPECT_EQ(gc().GetIntVar("wolf_locked"), 2);  // locked again by the load's reset
}

TEST_F(Diaries, DiariesSurviveASaveAndARestartPerTrack) {
    gc().UnlockDiaryPage("journal", "j2", nullptr);
    // Unlocked in reverse of config order, so the reload below shows that order is kept.
    gc().UnlockDiaryPage("journal", "j1", nullptr);
    gc().UnlockDiaryPage("beasts", "fox", nullptr);
    gc().UnlockVideo("v3");
    gc().Save();
    cSaveDocument stored;
    // The journal is saved under its own key, and the video collector under another.
    EXPECT_TRUE(Stored("journal_se", stored));
    EXPECT_TRUE(Stored("game_video_collector", stored));

    // A restart leaves the diaries empty until the save is loaded.
    Restart();
    EXPECT_TRUE(FindDiary("journal")->GetUnlockedPages().empty());
    gc().LoadSave();
    EXPECT_EQ(FindDiary("journal")->GetUnlockedPages(), (std::vector<std::string>{"j2", "j1"}));
    // Index 1 is j1, the last page unlocked before the save.
    EXPECT_EQ(FindDiary("journal")->GetCurrentPage(), 1);
    EXPECT_TRUE(Shown("journal", "j1"));
    // fox is found as index 3.
    EXPECT_EQ(static_cast<cBestiary*>(FindDiary("beasts"))->GetFound(), (std::vector<int>{3}));
    EXPECT_EQ(collector().GetUnlockedPages(), (std::vector<std::string>{"v3"}));

    // The bonus game keeps its own diary documents.
    gc().ClearDiary();
    // The bonus flag selects a separate set of diary documents. Saving with it set leaves the main
    // game's j2, j1 untouched, as the next load shows.
    gc().mBonusGame = true;
    gc().UnlockDiaryPage("journal", "j1", nullptr);
    gc().Save();
    gc().mBonusGame = false;
    gc().LoadSave();
    EXPECT_EQ(FindDiary("journal")->GetUnlockedPages(), (std::vector<std::string>{"j2", "j1"}));
    gc().mBonusGame = true;
    gc().LoadSave();
    EXPECT_EQ(FindDiary("journal")->GetUnlockedPages(), (std::vector<std::string>{"j1"}));
    gc().mBonusGame = false;
}

TEST_F(Diaries, APickedObjectFliesIntoTheDiaryOnceAndIsGoneAfterwards) {
    Enter("hall");
    cObject* key = Record("hall").root->FindChild("key", true);
    ASSERT_NE(key, nullptr);
    Run(key, R"(<action type="UnlockDiaryPage" diary="journal" page="j1"/>
                <action type="UnlockDiaryPage" diary="journal" page="j2"/>)");
    // Two unlock actions from the same sender queue it only once.
    EXPECT_EQ(gc().mPendingNarratives, (std::vector<cObject*>{key}));
    // The scene update turns the pending object into a flight and takes it out of the location
    // tree.
    gc().UpdateScene(0.1f);
    EXPECT_TRUE(gc().mPendingNarratives.empty());
    ASSERT_EQ(gc().mNarrativeFlights.size(), 1u);
    EXPECT_EQ(Record("hall").root->FindChild("key", true), nullptr);  // carried by the flight
    // 20 × 0.1 s = 2 s of interface time, by which the flight has finished and been removed.
    for (int i = 0; i < 20; ++i) gc().UpdateInterface(0.1f);
    EXPECT_TRUE(gc().mNarrativeFlights.empty());
}

TEST_F(Diaries, APickedObjectDeletedBeforeItsFlightIsForgotten) {
    Enter("hall");
    cObject* key = Record("hall").root->FindChild("key", true);
    Run(key, R"(<action type="UnlockDiaryPage" diary="journal" page="j1"/>)");
    // RemoveChild hands the key back so it can be deleted; the pending entry is gone at once,
    // before any scene update.
    delete Record("hall").root->RemoveChild(key);
    EXPECT_TRUE(gc().mPendingNarratives.empty());
    gc().UpdateScene(0.1f);
    EXPECT_TRUE(gc().mNarrativeFlights.empty());
}

TEST_F(Diaries, ACollectedObjectsPictureFliesIntoTheDiaryUnlessTheActionKeepsIt) {
    Enter("hall");
    cObject* key = Record("hall").root->FindChild("key", true);
    ASSERT_NE(key, nullptr);
    // drop_sender="false" keeps both the object and its picture in place.
    Run(key, R"(<action type="IncCollectionValue" collection="keys" drop_sender="false"/>)");
    EXPECT_TRUE(gc().mNarrativeFlights.empty());
    Run(key, R"(<action type="IncCollectionValue" collection="keys"/>)");
    ASSERT_EQ(gc().mNarrativeFlights.size(), 1u);
    // Only its picture flies: the object stays where it is.
    EXPECT_EQ(Record("hall").root->FindChild("key", true), key);
    for (int i = 0; i < 20; ++i) gc().UpdateInterface(0.1f);
    EXPECT_TRUE(gc().mNarrativeFlights.empty());
}

TEST_F(Diaries, TheVideoCollectorFillsGridPagesAndCountsFoundAgainstTheTotal) {
    EXPECT_EQ(collector().GetGridWidth(), 3);
    cObject* root = collector().GetRoot();
    ASSERT_NE(root, nullptr);
    auto count = [root]() { return root->FindGraphics("count")->GetTextPart()->GetShownText(); };
    // Six videos still fit page 0, while the seventh opens page 1, so a page holds six.
    for (int i = 1; i <= 6; ++i) gc().UnlockVideo("v" + std::to_string(i));
    EXPECT_EQ(collector().GetCurrentPage(), 0);
    EXPECT_EQ(collector().GetPageCount(), 1);
    // Found over the total number of videos configured.
    EXPECT_EQ(count(), "6 / 10");
    EXPECT_EQ(root->FindChild("v5", true)->GetPosition(), GX50::TVec2(100.0f, 80.0f));
    gc().UnlockVideo("v7");
    // Unlocking the seventh turns to page 1, where it lies, and hides page 0's videos.
    EXPECT_EQ(collector().GetCurrentPage(), 1);
    EXPECT_EQ(collector().GetPageCount(), 2);
    EXPECT_TRUE(root->FindChild("v7", true)->visible);
    EXPECT_FALSE(root->FindChild("v1", true)->visible);
    EXPECT_TRUE(root->FindChild("diary_prev", true)->visible);
    EXPECT_EQ(count(), "7 / 10");
    // One award per newly unlocked video.
    EXPECT_EQ(Awards().size(), 7u);
    gc().UnlockVideo("v7");
    gc().UnlockVideo("nothing");
    EXPECT_EQ(Awards().size(), 7u);
    // Video awards are of the Increase kind.
    EXPECT_EQ(Awards().back(), "award_video_unlock:increase");
    // The grid does not turn by page actions.
    gc().TurnDiaryPage(0, "");
    gc().PrevDiaryPage("");
    EXPECT_EQ(collector().GetCurrentPage(), 1);
    gc().ClearDiary();
    // Clearing returns the grid to page 0 and hides the videos.
    EXPECT_EQ(collector().GetCurrentPage(), 0);
    EXPECT_FALSE(root->FindChild("v7", true)->visible);
    collector().Layout();
    // Laid out again after the clear: one empty page and a count of 0.
    EXPECT_EQ(collector().GetPageCount(), 1);
    EXPECT_EQ(count(), "0 / 10");
}

TEST_F(Diaries, TheCurrentSubtitleIsMirroredInTheCollector) {
    TestEnv::WriteFile(TestEnv::UserDir() + "/mirror.xml", R"(<root duration="5"><subtitles>
        <subtitle start_time="0" duration="5" text="hello"/></subtitles></root>)");
    // The "user:" prefix reads the file written to the user directory above.
    cCutscene cutscene("user:mirror.xml");
    // 0.1 s lies inside the 5 s subtitle, so it is current.
    cutscene.UpdateSubtitles(0.1f);
    EXPECT_EQ(collector().GetSubtitleObject()->FindGraphics("text")->GetTextPart()->GetShownText(), "hello");
}

// A collector whose videos take the places of the slots of a ring.
class RoundCollector : public Diaries {
protected:
    // The round configuration makes IsRound true and places videos on ring slots.
    RoundCollector() : Diaries("game/diaries/round_config.xml") {}
    cObject* Video(int i) { return collector().GetRoot()->FindChild("v" + std::to_string(i), true); }
    // The numbers of the videos shown.
    std::vector<int> ShownVideos() {
        // Only videos v1 to v5 exist in this configuration.
        std::vector<int> shown;
        for (int i = 1; i <= 5; ++i)
            if (Video(i)->visible) shown.push_back(i);
        return shown;
    }
    cObject* Button(const char* name) { return collector().GetRoot()->FindChild(name, true); }
};

TEST_F(RoundCollector, VideosTakeTheSlotsInTurnAndThePageButtonsAreEnabledByThePages) {
    ASSERT_TRUE(collector().IsRound());
    // Cleared so Fired sees only events raised from here on.
    Journal().clear();
    gc().UnlockVideo("v1");
    EXPECT_EQ(collector().GetCurrentPage(), 0);
    EXPECT_EQ(collector().GetPageCount(), 1);
    EXPECT_EQ(ShownVideos(), (std::vector<int>{1}));
    EXPECT_TRUE(Video(1)->enabled);
    EXPECT_TRUE(Fired("v1:OnEnabled"));
    // Both buttons show, neither leads anywhere.
    for (const char* name : {"diary_next", "diary_prev"}) {
        EXPECT_TRUE(Button(name)->visible) << name;
        EXPECT_FALSE(Button(name)->enabled) << name;
        EXPECT_TRUE(Fired(std::string(name) + ":OnDisabled")) << name;
    }

    for (const char* video : {"v2", "v3", "v4", "v5"}) gc().UnlockVideo(video);
    // Five videos on three pages means two per page.
    EXPECT_EQ(collector().GetCurrentPage(), 0);  // an unlock keeps the page
    EXPECT_EQ(collector().GetPageCount(), 3);
    EXPECT_EQ(ShownVideos(), (std::vector<int>{1, 2}));
    // Video i on slot i mod 3, shown or not, and enabled.
    const struct {
        int video;
        GX50::TVec2 position;
        float rotation;
    } places[] = {{1, {100.0f, 0.0f}, 0.0f},   {2, {0.0f, 100.0f}, 120.0f}, {3, {-100.0f, 0.0f}, 240.0f},
                  {4, {100.0f, 0.0f}, 0.0f},   {5, {0.0f, 100.0f}, 120.0f}};
    for (const auto& p : places) {
        EXPECT_EQ(Video(p.video)->GetPosition(), p.position) << p.video;
        EXPECT_FLOAT_EQ(Video(p.video)->GetRotation(), p.rotation) << p.video;
        EXPECT_TRUE(Video(p.video)->enabled) << p.video;
    }
    // From page 0 only "next" leads somewhere.
    EXPECT_TRUE(Button("diary_next")->enabled);
    EXPECT_FALSE(Button("diary_prev")->enabled);

    // The page actions turn it one page at a time within the pages.
    const struct {
        const char* action;
        int page;
        std::vector<int> shown;
        bool next, prev;
    } turns[] = {
        {R"(<action type="NextDiaryPage"/>)", 1, {3, 4}, true, true},
        {R"(<action type="TurnDiaryPage" needed_page="9"/>)", 2, {5}, false, true},
        {R"(<action type="NextDiaryPage"/>)", 2, {5}, false, true},
        {R"(<action type="PrevDiaryPage"/>)", 1, {3, 4}, true, true},
        {R"(<action type="PrevDiaryPage"/>)", 0, {1, 2}, true, false},
        {R"(<action type="PrevDiaryPage"/>)", 0, {1, 2}, true, false},
    };
    // Each turn starts where the last one left it. From page 1, needed_page 9 reaches only page 2,
    // the last, and further turns at either end change nothing.
    for (const auto& t : turns) {
        SCOPED_TRACE(t.action);
        // Run on the collector's GUI object with no diary attribute, so the actions reach the
        // collector.
        Run(Gui("video_collector"), t.action);
        EXPECT_EQ(collector().GetCurrentPage(), t.page);
        EXPECT_EQ(ShownVideos(), t.shown);
        EXPECT_EQ(Button("diary_next")->enabled, t.next);
        EXPECT_EQ(Button("diary_prev")->enabled, t.prev);
    }
}

// The diaries in location "diary", which is reloaded under them.
class DiaryLocation : public Diaries {
protected:
    DiaryLocation() : Diaries("game/diaries/location_config.xml") {}
};

TEST_F(DiaryLocation, DiariesOfAReloadedLocationAreForgottenNotUsed) {
    ASSERT_NE(FindDiary("journal"), nullptr);
    // The configured 0 and -3 come out as a 1 × 1 grid.
    EXPECT_EQ(collector().GetGridWidth(), 1);  // 0 and -3 in the configuration
    EXPECT_EQ(collector().GetGridHeight(), 1);
    gc().UnlockDiaryPage("journal", "j1", nullptr);
    gc().UnlockVideo("v1");
    gc().UnlockVideo("v2");
    // With one video per page, two videos make two pages.
    EXPECT_EQ(collector().GetPageCount(), 2);
    gc().ReloadLocation("diary");
    Frames(1);
    // The reload leaves no diary root, so lookups by name find nothing.
    EXPECT_EQ(GetDiaryRoot(), nullptr);
    EXPECT_EQ(FindDiary("journal"), nullptr);  // its root is gone: the name is "#none"
    // These calls run with the diaries gone; the test expects only that they and the following
    // frames complete.
    gc().UnlockDiaryPage("journal", "j2", nullptr);
    gc().UnlockVideo("v1");
    gc().ClearDiary();
    gc().NextDiaryPage("");
    Frames(2);
}

} // namespace
