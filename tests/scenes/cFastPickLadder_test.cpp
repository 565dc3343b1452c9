// The fast-picking awards: a streak of picks more than 100 ms and less than a window apart.
#include "HogFixture.h"

#include "scenes/cFastPickLadder.h"

using namespace HogTest;

TEST(FastPickLadder, StreaksRaiseTheirAwardsAndGapsOutsideTheWindowEndThem) {
    struct Case {
        const char* name;
        std::vector<unsigned> gaps;  // before each pick after the first
        unsigned window;
        std::vector<std::string> awards;
    };
    const std::vector<std::string> allFive = {"award_ho_fast_picking", "award_ho_fast_picking_2",
                                              "award_ho_fast_picking_3", "award_ho_fast_picking_4",
                                              "award_ho_fast_picking_5"};
    const Case cases[] = {
        // The streak counts quick gaps: the third pick of a run raises the first award.
        {"eleven quick picks", std::vector<unsigned>(10, 150), 2000, allFive},
        {"two quick picks", {150}, 2000, {}},
        {"just inside both ends", {101, 1999, 101}, 2000, {"award_ho_fast_picking", "award_ho_fast_picking_2"}},
        {"too fast restarts", {150, 150, 100, 150, 150}, 2000, {"award_ho_fast_picking", "award_ho_fast_picking"}},
        {"too slow restarts", {150, 150, 2000, 150, 150}, 2000, {"award_ho_fast_picking", "award_ho_fast_picking"}},
        {"the unique window", {900, 900, 1000, 900, 900}, 1000, {"award_ho_fast_picking", "award_ho_fast_picking"}},
        {"a single pick", {}, 2000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cFastPickLadder ladder;
        std::vector<std::string> raised;
        // The first pick comes long after the start.
        unsigned now = 50000;
        if (const char* award = ladder.OnPick(now, c.window)) raised.push_back(award);
        for (unsigned gap : c.gaps) {
            now += gap;
            if (const char* award = ladder.OnPick(now, c.window)) raised.push_back(award);
        }
        EXPECT_EQ(raised, c.awards);
    }
}

TEST(FastPickLadder, AWrappedClockMeasuresTheRightGap) {
    cFastPickLadder ladder;
    ladder.OnPick(0xFFFFFF00u, 2000);
    EXPECT_EQ(ladder.OnPick(0xFFFFFF00u + 150u, 2000), nullptr);
    EXPECT_EQ(ladder.GetStreak(), 1);
    EXPECT_STREQ(ladder.OnPick(0xFFFFFF00u + 300u, 2000), "award_ho_fast_picking");
}


TEST_F(HogScene, PicksOfTheSceneClimbTheLadderOnThePlatformClock) {
    DrivenClock clock;
    EnterScene("quiet", Pickable("a") + Pickable("b") + Pickable("c") + Pickable("d") + Pickable("e") +
                            Pickable("ring", "unique_ring"));
    clock.Set(10000);
    Click("a");
    clock.Set(10150);
    Click("b");
    clock.Set(10300);
    Click("c");
    EXPECT_EQ(Awards(), std::vector<std::string>{"award_ho_fast_picking"});
    // The unique group has the shorter window: 1500 ms ends the streak there.
    clock.Set(11800);
    Click("ring");
    EXPECT_EQ(hog->GetFastPickLadder().GetStreak(), 0);
    clock.Set(11950);
    Click("d");
    clock.Set(12100);
    Click("e");
    EXPECT_EQ(Awards(), (std::vector<std::string>{"award_ho_fast_picking", "award_ho_fast_picking"}));
    // "quiet" turns the completion awards off, not these.
}
