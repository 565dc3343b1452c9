/*
 * Tests how cApplication switches game states, a step at a time. A request is written into
 * mPendingStateId and is carried out only when SwitchGameState runs. The switch leaves the current
 * state, may record it in mStateHistory, drops the new state's entries from the history, enters
 * the new state, and clears both mPendingStateId and mBackFromStateId. PopGameState only sets up a
 * request from the newest history entry, and the next switch does the popping. The fixture puts
 * recording states straight into app.mStates, and each one appends "enter name" or "leave name" to
 * a shared journal, so a test can compare the order of the calls.
 */
#include "app/cApplication.h"

#include "RecordingState.h"
#include "app/StateTable.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Each test gets a fresh application and an empty journal, so no test sees the states or history
// of another.
class StateSwitch : public ::testing::Test {
protected:
    // The returned pointer is only for the test's checks. DeleteStates frees these states, as the
    // last test counts.
    cRecordingState* Add(int id, const char* name) {
        auto* state = new cRecordingState(id, name, &journal);
        app.mStates[id] = state;  // owned by the application from here
        return state;
    }
    // Stands in for a frame passing: the request is made and carried out at once.
    void SwitchTo(int id) {
        app.mPendingStateId = id;
        app.SwitchGameState();
    }
    // Oldest entry first and newest last, as the pop tests show: after play, hog, minigame it
    // reads {"play", "hog"}.
    std::vector<std::string> History() const {
        std::vector<std::string> names;
        for (cGameState* state : app.mStateHistory) names.push_back(state->GetName());
        return names;
    }
    std::string Current() const { return app.mCurrentState ? app.mCurrentState->GetName() : "<none>"; }

    cApplication app;
    Journal journal;
};

TEST_F(StateSwitch, ARequestIsCarriedOutAtTheNextSwitchOnly) {
    cRecordingState* play = Add(StateId::kPlay, "play");
    cRecordingState* hog = Add(StateId::kHog, "hog");
    SwitchTo(StateId::kPlay);
    // Clears the entries from setting up, so the journal holds only the switch under test.
    journal.clear();

    // A request on its own calls neither Leave nor Enter, and the current state stays play.
    app.mPendingStateId = StateId::kHog;
    EXPECT_EQ(app.mCurrentState, play);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(hog->HasBeenEntered());

    app.SwitchGameState();
    EXPECT_EQ(app.mCurrentState, hog);
    // Leave of the old state comes before Enter of the new one.
    EXPECT_EQ(journal, (Journal{"leave play", "enter hog"}));
    EXPECT_TRUE(hog->IsActive());
    EXPECT_TRUE(hog->HasBeenEntered());
    EXPECT_FALSE(play->IsActive());
    EXPECT_EQ(History(), (std::vector<std::string>{"play"}));
    EXPECT_EQ(app.mPendingStateId, StateId::kNone);
    EXPECT_EQ(app.mBackFromStateId, StateId::kNone);

    // Nothing pending: nothing happens.
    app.SwitchGameState();
    // With kNone pending, the second call adds no entry, so the journal stays at its two entries.
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(StateSwitch, TheFirstSwitchEntersWithoutHistory) {
    Add(StateId::kSplashScreen, "splash_screen");
    // With no current state there is nothing to leave and nothing to record.
    SwitchTo(StateId::kSplashScreen);
    EXPECT_EQ(journal, (Journal{"enter splash_screen"}));
    EXPECT_TRUE(app.mStateHistory.empty());
}

TEST_F(StateSwitch, RequestingTheCurrentStateOnlyClearsTheRequest) {
    Add(StateId::kPlay, "play");
    SwitchTo(StateId::kPlay);
    journal.clear();
    // A back-from id is set here to show that a request for the state already current still clears
    // it.
    app.mBackFromStateId = StateId::kHog;
    SwitchTo(StateId::kPlay);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(app.mStateHistory.empty());
    EXPECT_EQ(app.mPendingStateId, StateId::kNone);
    EXPECT_EQ(app.mBackFromStateId, StateId::kNone);
}

TEST_F(StateSwitch, TwoRequestsInOneFrameSwitchOnceToTheLater) {
    Add(StateId::kPlay, "play");
    Add(StateId::kHog, "hog");
    Add(StateId::kShop, "shop");
    SwitchTo(StateId::kPlay);
    journal.clear();
    app.mPendingStateId = StateId::kHog;
    // The later write replaces the earlier one, so hog is never entered.
    app.mPendingStateId = StateId::kShop;
    app.SwitchGameState();
    // The first switch cleared the request, so this call does nothing.
    app.SwitchGameState();
    EXPECT_EQ(journal, (Journal{"leave play", "enter shop"}));
}

TEST_F(StateSwitch, PopReturnsToTheNewestEarlierStateWithoutRecordingTheOneLeft) {
    Add(StateId::kPlay, "play");
    Add(StateId::kHog, "hog");
    Add(StateId::kFirstMinigame, "minigame_stones");
    SwitchTo(StateId::kPlay);
    SwitchTo(StateId::kHog);
    SwitchTo(StateId::kFirstMinigame);
    EXPECT_EQ(History(), (std::vector<std::string>{"play", "hog"}));
    journal.clear();

    // Pop reads the newest entry, hog, without removing it, and records the state being left as
    // the back-from id.
    app.PopGameState();
    EXPECT_EQ(app.mPendingStateId, StateId::kHog);
    EXPECT_EQ(app.mBackFromStateId, StateId::kFirstMinigame);
    EXPECT_EQ(History(), (std::vector<std::string>{"play", "hog"}));  // removed by the switch

    // Entering hog removes hog's entry. Because this is a return, minigame_stones is not pushed,
    // which leaves {"play"}.
    app.SwitchGameState();
    EXPECT_EQ(journal, (Journal{"leave minigame_stones", "enter hog"}));
    EXPECT_EQ(History(), (std::vector<std::string>{"play"}));

    // The second pop targets play, the last entry, so the history ends empty.
    app.PopGameState();
    app.SwitchGameState();
    EXPECT_EQ(Current(), "play");
    EXPECT_TRUE(app.mStateHistory.empty());
}

TEST_F(StateSwitch, PopWithAnEmptyHistoryFallsBackToPlay) {
    Add(StateId::kPlay, "play");
    Add(StateId::kMainMenu, "main_menu");
    SwitchTo(StateId::kMainMenu);
    ASSERT_TRUE(app.mStateHistory.empty());
    app.PopGameState();
    EXPECT_EQ(app.mPendingStateId, StateId::kPlay);
    app.SwitchGameState();
    EXPECT_EQ(Current(), "play");
    // Here the menu that was left is recorded, unlike the return to a history entry above.
    EXPECT_EQ(History(), (std::vector<std::string>{"main_menu"}));
}

TEST_F(StateSwitch, EnteringAStateRemovesEveryOneOfItsHistoryEntries) {
    cRecordingState* play = Add(StateId::kPlay, "play");
    cRecordingState* hog = Add(StateId::kHog, "hog");
    Add(StateId::kShop, "shop");
    // Trace: play→hog gives [play]; hog→play pushes hog and drops play, giving [hog]; play→hog
    // pushes play and drops hog, giving [play].
    for (int id : {StateId::kPlay, StateId::kHog, StateId::kPlay, StateId::kHog}) SwitchTo(id);
    EXPECT_EQ(History(), (std::vector<std::string>{"play"}));

    SwitchTo(StateId::kShop);
    // Duplicate entries are set by hand. Switching from shop to hog pushes shop and drops both hog
    // entries, giving [play, play, shop].
    app.mStateHistory = {play, hog, play, hog};
    SwitchTo(StateId::kHog);
    EXPECT_EQ(History(), (std::vector<std::string>{"play", "play", "shop"}));
}

TEST_F(StateSwitch, AMenuThatRemovesItselfLeavesTheGameInTheHistory) {
    Add(StateId::kPlay, "play");
    // A state with mRemoveSelfOnLeave is not recorded when it is left. So menu→play leaves play's
    // entry removed and the history empty.
    Add(StateId::kMainMenu, "main_menu")->mRemoveSelfOnLeave = true;
    SwitchTo(StateId::kPlay);
    SwitchTo(StateId::kMainMenu);
    EXPECT_EQ(History(), (std::vector<std::string>{"play"}));
    SwitchTo(StateId::kPlay);
    EXPECT_TRUE(app.mStateHistory.empty());
    SwitchTo(StateId::kMainMenu);
    SwitchTo(StateId::kPlay);
    app.PopGameState();  // back never returns to the menu
    EXPECT_EQ(app.mPendingStateId, StateId::kPlay);
}

// The overlay removes itself on leave. So closing it returns to hog without recording the overlay,
// and hog's own entry is dropped.
TEST_F(StateSwitch, AnOverlayReturnsToTheStateItCovers) {
    Add(StateId::kPlay, "play");
    Add(StateId::kHog, "hog");
    Add(StateId::kAchievements, "achievements")->mRemoveSelfOnLeave = true;
    SwitchTo(StateId::kPlay);
    SwitchTo(StateId::kHog);

    // Opening: the opener remembers the state being covered and requests the overlay.
    const int covered = app.mCurrentState->GetId();
    SwitchTo(StateId::kAchievements);
    EXPECT_EQ(GetPreviousGameState(), app.mStates[StateId::kHog]);  // drawn below the overlay
    journal.clear();

    // Closing: the overlay requests the remembered state.
    SwitchTo(covered);
    EXPECT_EQ(journal, (Journal{"leave achievements", "enter hog"}));
    // hog was pushed when the overlay opened, giving [play, hog], and entering hog again removed
    // it.
    EXPECT_EQ(History(), (std::vector<std::string>{"play"}));
}

// Each rejected id gives exactly one log line naming SwitchGameState and the id. It keeps hog
// current and the history as it was, and clears both requests.
TEST_F(StateSwitch, OutOfRangeRequestsAreDroppedWithALogLine) {
    Add(StateId::kPlay, "play");
    Add(StateId::kHog, "hog");
    SwitchTo(StateId::kPlay);
    SwitchTo(StateId::kHog);
    journal.clear();
    for (int id : {-1, 28, 100, INT_MIN, INT_MAX}) {
        LogCapture log;
        app.mBackFromStateId = StateId::kPlay;
        SwitchTo(id);
        EXPECT_TRUE(log.Contains("SwitchGameState", std::to_string(id))) << id;
        EXPECT_EQ(log.Lines().size(), 1u) << id;
        EXPECT_EQ(Current(), "hog") << id;
        EXPECT_EQ(History(), (std::vector<std::string>{"play"})) << id;
        EXPECT_EQ(app.mPendingStateId, StateId::kNone) << id;
        EXPECT_EQ(app.mBackFromStateId, StateId::kNone) << id;
    }
    EXPECT_TRUE(journal.empty());
}

// The slot holds no state, so play is left and recorded but nothing is entered.
TEST_F(StateSwitch, AnEmptySlotLeavesNoCurrentStateUntilTheNextRequest) {
    Add(StateId::kPlay, "play");
    Add(StateId::kHog, "hog");
    SwitchTo(StateId::kPlay);
    journal.clear();

    SwitchTo(StateId::kHogPairs);  // no state in that slot
    EXPECT_EQ(journal, (Journal{"leave play"}));
    EXPECT_EQ(app.mCurrentState, nullptr);
    EXPECT_EQ(History(), (std::vector<std::string>{"play"}));
    EXPECT_EQ(app.mPendingStateId, StateId::kNone);

    // With no current state, PopGameState has nothing to record as back-from.
    app.PopGameState();  // from no state: nothing to come back from
    EXPECT_EQ(app.mBackFromStateId, StateId::kNone);
    app.mPendingStateId = StateId::kHog;
    // No state was current, so nothing is left or pushed, and the history stays [play].
    app.SwitchGameState();
    EXPECT_EQ(Current(), "hog");
    EXPECT_EQ(History(), (std::vector<std::string>{"play"}));
}

// Every entry of the id goes, not only the newest. An id that is not in the history changes
// nothing.
TEST_F(StateSwitch, RemoveFromHistoryErasesEveryEntryOfTheId) {
    cRecordingState* play = Add(StateId::kPlay, "play");
    cRecordingState* hog = Add(StateId::kHog, "hog");
    app.mStateHistory = {play, hog, play, hog};
    app.RemoveFromHistory(StateId::kPlay);
    EXPECT_EQ(History(), (std::vector<std::string>{"hog", "hog"}));
    app.RemoveFromHistory(StateId::kCredits);
    EXPECT_EQ(History(), (std::vector<std::string>{"hog", "hog"}));
}

// Each state's destructor counts into deleted. The journal keeps its three entries (enter play,
// leave play, enter loading) because deletion calls no Leave.
TEST_F(StateSwitch, DeleteStatesFreesEveryStateAndForgetsThem) {
    int deleted = 0;
    Add(StateId::kPlay, "play")->mDeleted = &deleted;
    Add(StateId::kLoading, "loading")->mDeleted = &deleted;
    SwitchTo(StateId::kPlay);
    SwitchTo(StateId::kLoading);
    app.mPendingStateId = StateId::kPlay;
    app.DeleteStates();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(journal.size(), 3u);  // no Leave at deletion
    EXPECT_EQ(app.mCurrentState, nullptr);
    EXPECT_TRUE(app.mStateHistory.empty());
    EXPECT_EQ(app.mPendingStateId, StateId::kNone);
    for (cGameState* state : app.mStates) EXPECT_EQ(state, nullptr);
    app.SwitchGameState();  // nothing left to switch to, nothing to crash on
}

} // namespace
