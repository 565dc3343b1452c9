// The demo's diary (demo/replay_diary.txt): the garden's note writes two pages and a narrative
// into the journal and flies to the book button; the book opens the diary, whose arrows turn
// between the pages, the hearth's clip opens from its thumbnail, and its cross closes it.
#include "DemoFixture.h"

#include "game/DiaryList.h"
#include "game/cDiary.h"
#include "game/cDiaryMultipleNarratives.h"
#include "game/cVideoCollector.h"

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
    // The book opens the diary on the newest page, with the narrative beside it.
    EXPECT_FALSE(seen[130].diaryShown);
    EXPECT_TRUE(seen[150].diaryShown);
    EXPECT_FALSE(seen[150].notifier);
    EXPECT_TRUE(seen[150].doorPage);
    EXPECT_FALSE(seen[150].notePage);
    EXPECT_TRUE(seen[150].narrative);
    EXPECT_TRUE(seen[150].prev);
    EXPECT_FALSE(seen[150].next);
    // Back to the note's page, forward again.
    EXPECT_TRUE(seen[180].notePage);
    EXPECT_FALSE(seen[180].doorPage);
    EXPECT_FALSE(seen[180].prev);
    EXPECT_TRUE(seen[180].next);
    EXPECT_TRUE(seen[210].doorPage);
    EXPECT_FALSE(seen[210].notePage);
    EXPECT_TRUE(seen[210].narrative);
    // The clip: its thumbnail shows, clicked it opens the player, a click on the player closes it.
    EXPECT_EQ(cVideoCollector::Instance().GetUnlockedPages(), (std::vector<std::string>{"v_fire"}));
    EXPECT_TRUE(seen[210].thumb);
    EXPECT_FALSE(seen[210].player);
    EXPECT_TRUE(seen[245].player);
    EXPECT_FALSE(seen[275].player);
    EXPECT_TRUE(seen[275].diaryShown);
    // The cross closes the diary.
    EXPECT_FALSE(seen[300].diaryShown);
    EXPECT_EQ(where[299], "garden");
}

} // namespace
