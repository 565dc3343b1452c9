// The demo's replay screens (demo/locations/ho_screen and mg_screen), played headless by replayed
// input: a card stays grey until its room or minigame is solved, then starts it afresh, and the
// solved replay leads back to the screen.
#include "DemoFixture.h"

#include "minigames/cMinigameCoatOfArms.h"
#include "scenes/cHogPairsState.h"

#include <map>

namespace {

class DemoReplayScreens : public DemoGame {
protected:
    void TearDown() override {
        app.DeleteStates();
        DemoGame::TearDown();
    }
    cObject* Card(const std::string& screen, const std::string& name) {
        cObject* root = controller->GetLocationRoot(screen);
        return root ? root->FindChild(name, true) : nullptr;
    }
    cMinigameCoatOfArms* Arms() { return dynamic_cast<cMinigameCoatOfArms*>(app.mStates[18]); }
    // The name of the shield recorded in each frame of the wall, left to right.
    std::vector<std::string> Hanging() {
        std::vector<std::string> names;
        if (!Arms()) return names;
        for (const auto& couple : Arms()->GetCouples()) {
            const cObject* current = couple->current.Get();
            names.push_back(current ? current->name : std::string("-"));
        }
        return names;
    }
    // The replay script up to (not including) the line of frame.
    static std::string Until(const std::string& script, unsigned frame) {
        const size_t at = script.find("\n" + std::to_string(frame) + " ");
        return at == std::string::npos ? script : script.substr(0, at + 1);
    }
};

TEST_F(DemoReplayScreens, TheSolvedPairsRoomIsPlayedAgainFromItsCard) {
    std::map<unsigned, int> sets;
    std::map<unsigned, bool> replaying;
    bool cardEnabled = false, cardLocked = true;
    onFrame = [&](unsigned frame) {
        if (auto* pairs = dynamic_cast<cHogPairsState*>(app.mStates[StateId::kHogPairs])) sets[frame] = pairs->GetFoundSets();
        replaying[frame] = controller->mUseReplayVariables;
        if (frame == 780) {
            cObject* card = Card("ho_screen", "complete_pairs_room");
            cardEnabled = card && card->enabled;
            cardLocked = card && card->GetGraphics().size() > 1 && card->GetGraphics()[1]->IsVisible();
        }
    };
    const std::string script = ReadDemoFile("replay_ho_screen.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 1450);
    // First through the wing into the room, solved, and back to the wing.
    EXPECT_EQ(where[160], "pairs_room");
    EXPECT_EQ(where[690], "wing");
    EXPECT_TRUE(controller->GetFlag("complete_pairs_room"));
    // The screen's card is enabled by the room's flag and shows its picture.
    EXPECT_EQ(where[780], "ho_screen");
    EXPECT_TRUE(cardEnabled);
    EXPECT_FALSE(cardLocked);
    // The card starts the room again with nothing found, played on the replay's own flags.
    EXPECT_EQ(where[900], "pairs_room");
    EXPECT_EQ(sets[900], 0);
    EXPECT_TRUE(replaying[900]);
    EXPECT_EQ(sets[1150], 3);
    // Solved again, it leads back to the screen, where the game's own flags count again.
    EXPECT_EQ(where.back(), "ho_screen");
    EXPECT_FALSE(controller->mUseReplayVariables);
    EXPECT_FALSE(controller->GetFlag("pairs_room_replay"));
}

TEST_F(DemoReplayScreens, TheSolvedWallIsPlayedAgainFromItsCard) {
    std::vector<std::string> hangingAtReplay, hangingSolved;
    bool cardEnabled = false;
    auto hanging = [&] {
        std::vector<std::string> names;
        auto* arms = dynamic_cast<cMinigameCoatOfArms*>(app.mStates[18]);
        if (!arms) return names;
        for (const auto& couple : arms->GetCouples()) {
            const cObject* current = couple->current.Get();
            names.push_back(current ? current->name : std::string("-"));
        }
        return names;
    };
    onFrame = [&](unsigned frame) {
        if (frame == 580) {
            cObject* card = Card("mg_screen", "minigame_coat_of_arms_complete");
            cardEnabled = card && card->enabled;
        }
        if (frame == 670) hangingAtReplay = hanging();
        if (frame == 790) hangingSolved = hanging();
    };
    const std::string script = ReadDemoFile("replay_mg_screen.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 1000);
    EXPECT_EQ(where[60], "arms");
    EXPECT_EQ(where[400], "hall");
    EXPECT_EQ(where[570], "mg_screen");
    EXPECT_TRUE(cardEnabled);
    // The wall starts again with its shields in the wrong frames.
    EXPECT_EQ(where[670], "arms");
    EXPECT_EQ(hangingAtReplay, (std::vector<std::string>{"shield_blue", "shield_green", "shield_red", "crest_board"}));
    EXPECT_EQ(hangingSolved, (std::vector<std::string>{"shield_red", "shield_blue", "shield_green", "crest_board"}));
    // Solved again, it leads back to the screen, which sets the wall up afresh for the next time.
    EXPECT_EQ(where.back(), "mg_screen");
    EXPECT_TRUE(hanging().empty());
    EXPECT_FALSE(controller->GetFlag("arms_replay"));
}

// The wall solved, then replayed from its card, played to its end or left by its arrow: back in
// the hall, the real wall is still solved, with its shields where the player hung them and no
// skip charging.
TEST_F(DemoReplayScreens, AReplayOfTheWallLeavesTheRealWallSolved) {
    const std::string full = ReadDemoFile("replay_mg_screen.txt");
    ASSERT_FALSE(full.empty());
    const std::vector<std::string> solved{"shield_red", "shield_blue", "shield_green", "crest_board"};
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "the replay played to its end" : "the replay left by its arrow");
        TearDown();
        SetUp();
        unsigned f = 0;
        std::string script;
        if (finished) {
            script = full;
            f = 1010;
        } else {
            // Into the replay, then out by the wall's arrow.
            script = Until(full, 685);
            f = 700;
            script += ReplayClick(f, 65, 550, 3, 110);
        }
        script += ReplayClick(f, 65, 550, 3, 100);   // the screen's arrow: the wing
        script += ReplayClick(f, 65, 550, 3, 100);   // the wing's arrow: the hall
        script += ReplayClick(f, 774, 328, 3, 150);  // the red shield: the wall
        const std::vector<std::string> where = Replay(script, f);
        ASSERT_EQ(where.back(), "arms");
        ASSERT_NE(Arms(), nullptr);
        EXPECT_TRUE(Arms()->IsComplete());
        EXPECT_EQ(Hanging(), solved);
        EXPECT_EQ(Arms()->GetSkipCharge(), 0.0f);
        cObject* root = controller->GetLocationRoot("arms");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->FindChild("shield_green", true)->GetPosition(), GX50::TVec2(580, 260));
        EXPECT_FALSE(controller->GetFlag("arms_replay"));
    }
}

// The pairs room replayed from its card and left early by its arrow: the card stays open and
// starts the room again; the real room stays solved.
TEST_F(DemoReplayScreens, APairsReplayLeftEarlyLeavesItsCardOpen) {
    const std::string full = ReadDemoFile("replay_ho_screen.txt");
    ASSERT_FALSE(full.empty());
    // Into the replay (the first pair found), then out by the room's arrow.
    std::string script = Until(full, 1040);
    unsigned f = 1040;
    script += ReplayClick(f, 50, 470, 3, 120);
    bool cardOpen = false;
    unsigned back = f;
    script += ReplayClick(f, 400, 260, 3, 150);  // the card again
    onFrame = [&](unsigned frame) {
        if (frame == back) {
            cObject* card = Card("ho_screen", "complete_pairs_room");
            cardOpen = card && card->enabled && !card->GetGraphics()[1]->IsVisible();
        }
    };
    const std::vector<std::string> where = Replay(script, f);
    EXPECT_EQ(where[back - 1], "ho_screen");
    EXPECT_TRUE(cardOpen);
    // The card starts the room afresh, on the replay's own flags.
    EXPECT_EQ(where.back(), "pairs_room");
    EXPECT_TRUE(controller->mUseReplayVariables);
    auto* pairs = dynamic_cast<cHogPairsState*>(app.mStates[StateId::kHogPairs]);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->GetFoundSets(), 0);
}

} // namespace
