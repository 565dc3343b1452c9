// The multi-click penalty: counting quick clicks on bare scenery, the penalty blocking the
// mouse for its duration, and what never counts.
#include "game/LocationFixture.h"

#include "game/cMultiClick.h"
#include "media/cInputManager.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"

#include <memory>

using LocationTest::Journal;
using LocationTest::Locations;

namespace {

// A state of the hidden-object id that keeps the roots the penalty reports.
class cMissClickState : public cPlayState {
public:
    int GetId() const override { return StateId::kHog; }
    void AddMissClickedLocation(cObject* root) override { roots.push_back(root); }
    std::vector<cObject*> roots;
};

class MultiClick : public Locations {
protected:
    MultiClick() {
        StartGame();
        penalty().mEnabled = true;
        penalty().mClickDelay = 0.5f;
        penalty().mMaxClicks = 3;
        penalty().mEffectDuration = 1.0f;
        penalty().mPenaltyTime = 1.0f;
        penalty().mElapsed = 10.0f;  // long after any click
    }
    cMultiClick& penalty() { return *gc().mMultiClick; }

    // Clicks at (x, y) count times, gap seconds from one release to the next (a click takes
    // 0.2 s of frames by itself); true when the penalty started at the last click and not
    // before.
    bool ClicksStartPenalty(int x, int y, int count, float gap) {
        for (int i = 0; i < count; ++i) {
            if (i > 0 && gap > 0.2f) Frames(int((gap - 0.2f) / 0.04f + 0.5f));
            if (penalty().mActive) return false;
            Click(x, y);
        }
        return penalty().mActive;
    }
};

TEST_F(MultiClick, FourthQuickClickOnBareSceneryStartsThePenalty) {
    struct Case {
        const char* what;
        int x, y, clicks;
        float gap;
        bool starts;
    };
    const Case cases[] = {
        {"three quick clicks only open the series", 10, 10, 3, 0.2f, false},
        {"the fourth 0.2 s apart starts it", 10, 10, 4, 0.2f, true},
        {"an object without click events is scenery", 150, 150, 4, 0.2f, true},
        {"0.6 s apart the series restarts every time", 10, 10, 8, 0.6f, false},
        {"an object with a click event never counts", 150, 150, 6, 0.2f, false},
        {"nor one with a use-item event", 150, 150, 6, 0.2f, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        penalty().mClickCount = 0;
        penalty().mElapsed = 10.0f;
        // The lamp gets an empty event of the kind the case names.
        if (index == 4) Find("lamp")->SetEventSlot(EventType::OnMouseClick, std::make_shared<cEvent>());
        if (index == 5) {
            Find("lamp")->SetEventSlot(EventType::OnMouseClick, nullptr);
            Find("lamp")->SetEventSlot(EventType::OnUseItem, std::make_shared<cEvent>());
        }
        ++index;
        EXPECT_EQ(ClicksStartPenalty(c.x, c.y, c.clicks, c.gap), c.starts);
        if (penalty().mActive) penalty().StopPenalty();
        Frames(15);
    }
}

TEST_F(MultiClick, RunningPenaltyBlocksTheMouseHidesTheCursorAndEnds) {
    cObject* effect = ObjectTest::Parse("<root><object name=\"fx\"><object name=\"spark\" visible=\"false\"/></object></root>").release();
    effect->Activate();
    effect->SetVisible(false, 0.0f, false);
    penalty().mEffectObject = effect;
    input.mCustomCursors = true;

    ASSERT_TRUE(ClicksStartPenalty(420, 330, 4, 0.2f));
    EXPECT_TRUE(effect->visible);
    EXPECT_TRUE(effect->GetChild(0)->visible);  // drawn at the cursor with custom cursors
    EXPECT_FLOAT_EQ(effect->GetChild(0)->GetPosition().x, 420.0f);
    EXPECT_FALSE(input.mCursorVisible);

    // No object takes the mouse while it runs, and clicks are not counted.
    gc().SetMouseTarget(Find("lamp"));
    EXPECT_EQ(gc().mMouseTarget, nullptr);
    Journal().clear();
    Click(350, 150);
    EXPECT_EQ(Current(), "hall");
    EXPECT_FALSE(Fired("door_garden:OnMouseClick"));

    Frames(25);  // past the one-second duration
    EXPECT_FALSE(penalty().mActive);
    EXPECT_FALSE(penalty().IsRunning());
    EXPECT_TRUE(input.mCursorVisible);
    EXPECT_FALSE(effect->visible);
    gc().SetMouseTarget(Find("lamp"));
    EXPECT_EQ(gc().mMouseTarget, Find("lamp"));
}

TEST_F(MultiClick, NothingCountsWhenSwitchedOffPausedOrWithoutDelay) {
    penalty().mEnabled = false;
    EXPECT_FALSE(ClicksStartPenalty(10, 10, 6, 0.2f));
    penalty().mEnabled = true;
    penalty().mClickDelay = 0.0f;
    EXPECT_FALSE(ClicksStartPenalty(10, 10, 6, 0.2f));
    penalty().mClickDelay = 0.5f;
    env.app.mCurrentState->PauseGame(true);
    EXPECT_FALSE(ClicksStartPenalty(10, 10, 6, 0.2f));
    env.app.mCurrentState->PauseGame(false);
    EXPECT_EQ(penalty().mClickCount, 0);
}

TEST_F(MultiClick, ClicksOnTheInterfaceNeverCount) {
    cObject* gui = ObjectTest::Parse("<root><object name=\"gui\"><object name=\"button\"/></object></root>").release();
    gc().mGuiRoot = gui;
    for (int i = 0; i < 6; ++i) {
        Frames(5);
        // The button is under the cursor at the release.
        gc().mMouseTarget = gui->GetChild(0);
        input.mMouseButtonStates[0] = cInputManager::kReleased;
        penalty().Update(0.0f);
    }
    EXPECT_FALSE(penalty().mActive);
}

TEST_F(MultiClick, PenaltyInAHiddenObjectSceneRecordsTheLocation) {
    auto* state = new cMissClickState;
    delete env.app.mStates[StateId::kHog];
    env.app.mStates[StateId::kHog] = state;
    env.app.mPendingStateId = StateId::kHog;
    env.app.SwitchGameState();
    ASSERT_EQ(env.app.mCurrentState, state);
    ASSERT_TRUE(ClicksStartPenalty(10, 10, 4, 0.2f));
    EXPECT_EQ(state->roots, (std::vector<cObject*>{Root()}));
}

TEST_F(MultiClick, LoadReadsItsKeysAndEndsIdle) {
    stXmlDoc doc;
    XmlParseDocument(&doc, R"(<root><a click_delay="0.7" max_clicks_number="5" effect_duration="2"/><b effect_duration="3"/></root>)");
    penalty().MulticlickLoad(XmlFindPath(doc.document, "root/a"));
    EXPECT_FLOAT_EQ(penalty().mClickDelay, 0.7f);
    EXPECT_EQ(penalty().mMaxClicks, 5);
    EXPECT_FLOAT_EQ(penalty().mEffectDuration, 2.0f);
    EXPECT_FALSE(penalty().IsRunning());
    penalty().MulticlickLoad(XmlFindPath(doc.document, "root/b"));
    EXPECT_FLOAT_EQ(penalty().mClickDelay, 0.7f);  // missing keys keep their values
    EXPECT_FLOAT_EQ(penalty().mPenaltyTime, 3.0f);
    XmlFreeDocument(&doc);
}

} // namespace
