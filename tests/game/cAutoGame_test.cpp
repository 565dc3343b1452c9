// The automatic player: its pace, the moves it makes in a room with a key, a chest and a door,
// the close-up it closes, the cutscene and the minigame it ends, and objects that vanish while
// it holds them.
#include "HintFixture.h"

#include "framework/TEvent.h"
#include "framework/TRenderer.h"
#include "framework/TURect.h"
#include "game/cAutoGame.h"
#include "media/cInputManager.h"
#include "scene/RuntimeTestSupport.h"

#include <cstdlib>

namespace {

using HintTest::Hints;

const char* kRoom = R"(
<object name="room">
  <object name="key"><area x="100" y="100" w="20" h="20"/>
    <event type="OnMouseClick"><action type="SetObjectOnCursor" object="key"/></event>
  </object>
  <object name="chest"><area x="300" y="100" w="40" h="40"/>
    <event type="OnUseItem">
      <if condition="key">
        <action type="ShowObject" object="key" value="false"/>
        <action type="ShowObject" object="lid"/>
        <action type="SetFlag" flag="chest_open"/>
        <action type="SetHintPriority" object="chest" hint_priority="0"/>
      </if>
    </event>
  </object>
  <object name="door"><area x="500" y="100" w="40" h="40"/>
    <event type="OnMouseClick">
      <if condition="chest_open"><action type="SetFlag" flag="door_used"/><action type="ShowObject" object="daylight"/></if>
    </event>
  </object>
  <object name="daylight" visible="false"/>
  <object name="lid" visible="false"/>
</object>)";

class AutoPlay : public Hints {
protected:
    AutoPlay() {
        // The room lies on the whole 1024 x 768 game screen, whatever display an earlier test
        // brought up: the game's screen is mapped onto its viewport.
        if (const GX50::TRenderer* renderer = GX50::TRenderer::GetInstance()) {
            const GX50::TURect viewport = renderer->GetViewport();
            env.app.mDisplayMatrix = GX50::TMat4::Scale(float(viewport.w) / 1024.0f, float(viewport.h) / 768.0f, 1.0f);
        }
        EnterLocation("room", kRoom);
        player = gc().mAutoGame;
        player->mEnabled = true;
    }
    cAutoGame* player = nullptr;
};

TEST_F(AutoPlay, OneStepEveryTwoSecondsWhateverTheFrameRate) {
    int steps = 0;
    // Frame times that add up exactly: the step comes with the frame that reaches two seconds.
    const float frames[] = {0.5f, 1.0f / 64.0f, 1.0f / 32.0f};
    for (float dt : frames) {
        EnterLocation("room", kRoom);
        float elapsed = 0.0f;
        while (elapsed + dt < 2.0f) {
            player->Update(dt);
            elapsed += dt;
        }
        EXPECT_EQ(gc().mHeldObject, nullptr) << dt;  // no step before two seconds
        player->Update(dt);
        EXPECT_EQ(gc().mHeldObject, Find("key")) << dt;  // the first step takes the key
        gc().SetHeldObject(nullptr, 0.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    player->mEnabled = false;
    for (int i = 0; i < 200; ++i) player->Update(0.1f);
    EXPECT_EQ(gc().mHeldObject, nullptr);
}

// F9 switches the automatic player only where the debug keys are asked for: a player's game
// never meets it.
TEST_F(AutoPlay, TheDebugKeyTogglesOnlyWithTheDebugKeysSetting) {
    RuntimeTest::StubInput keys;
    cInputManager* input = &keys;
    gApplication->mInputManager = input;
    const int f9 = cInputManager::GetKeyIndex(GX50::TEvent::kFnBase + 8);
    ASSERT_GT(f9, 0);
    auto press = [&](cAutoGame& game) {
        input->mKeyStates[f9] = cInputManager::kPressed;
        game.Update(0.01f);
        input->mKeyStates[f9] = cInputManager::kUp;
        game.Update(0.01f);
    };
    const struct {
        const char* setting;  // null: not given
        bool toggles;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        if (c.setting) ::setenv("KV_DEBUG_KEYS", c.setting, 1);
        else ::unsetenv("KV_DEBUG_KEYS");
        cAutoGame game(&gc());
        EXPECT_FALSE(game.mEnabled);
        press(game);
        EXPECT_EQ(game.mEnabled, c.toggles);
        press(game);
        EXPECT_FALSE(game.mEnabled);
    }
    ::unsetenv("KV_DEBUG_KEYS");
    gApplication->mInputManager = nullptr;
}

TEST_F(AutoPlay, KeyChestAndDoorInThreeSteps) {
    // 1. The key is what the hint shows: clicking it puts it on the cursor; the chest, its user,
    // is kept for the next step only.
    player->Step(5.0f);
    EXPECT_EQ(gc().mHeldObject, Find("key"));
    EXPECT_EQ(player->mTarget, Find("chest"));
    // 2. What is on the cursor goes to the chest.
    player->Step(5.0f);
    EXPECT_TRUE(gc().GetFlag("chest_open"));
    EXPECT_EQ(gc().mHeldObject, nullptr);
    EXPECT_EQ(player->mTarget, nullptr);
    // 3. The door's block makes progress now.
    player->Step(5.0f);
    EXPECT_TRUE(gc().GetFlag("door_used"));
    EXPECT_FALSE(gc().GetFlag("key"));
    EXPECT_EQ(player->mTarget, nullptr);
    EXPECT_EQ(player->mUsedItemTarget, nullptr);
}

TEST_F(AutoPlay, NothingLeftInAnOpenCloseUpClosesIt) {
    cObject* root = EnterLocation("room", R"(<object name="room">
  <object name="closeup" modal="true" visible="false">
    <object name="close_btn" type="button"><event type="OnMouseClick"><action type="ShowObject" object="closeup" value="false"/></event></object>
  </object>
</object>)");
    cObject* closeup = root->FindChild("closeup", false);
    closeup->SetCloseButton(closeup->FindChild("close_btn", false));
    closeup->SetVisible(true, 0.0f, false);
    ASSERT_EQ(gc().mModalObjects.size(), 1u);
    EXPECT_TRUE(player->Step(5.0f));
    EXPECT_FALSE(closeup->visible);
    EXPECT_TRUE(gc().mModalObjects.empty());
    // A step of less than one does nothing.
    EXPECT_FALSE(player->Step(0.5f));
}

TEST_F(AutoPlay, CutscenesAndMinigamesAreEndedWithThePlayStateRequested) {
    struct Case {
        int state;
        int pending;
        int expected;
    };
    const Case cases[] = {{StateId::kCutscene, StateId::kNone, StateId::kPlay},
                          {StateId::kCutscene, StateId::kCutscene, StateId::kCutscene},
                          {StateId::kFirstMinigame, StateId::kNone, StateId::kPlay},
                          {StateId::kCustomMinigame, StateId::kFirstMinigame + 2, StateId::kFirstMinigame + 2}};
    for (const Case& c : cases) {
        env.app.mCurrentState = nullptr;
        env.app.mCurrentState = AddState(c.state, "state");
        env.app.mPendingStateId = c.pending;
        EXPECT_FALSE(player->Step(5.0f));
        EXPECT_EQ(env.app.mPendingStateId, c.expected) << c.state;
        EXPECT_EQ(gc().mHeldObject, nullptr);  // nothing of the room was touched
    }
    env.app.mCurrentState = nullptr;
}

TEST_F(AutoPlay, AHintedObjectDeletedMidStepIsForgotten) {
    player->Step(5.0f);
    ASSERT_EQ(player->mTarget, Find("chest"));
    gc().SetHeldObject(nullptr, 0.0f);
    cObject* chest = Find("chest");
    player->mUsedItemTarget = chest;
    cObject::Destroy(chest->GetParent()->RemoveChild(chest));
    EXPECT_EQ(player->mTarget, nullptr);
    EXPECT_EQ(player->mUsedItemTarget, nullptr);
    player->Step(5.0f);  // goes on from the hint's choice, without the deleted chest
}

TEST_F(AutoPlay, PrepareUseFollowsAClickToWhereItsGiftIsUsed) {
    player->mTarget = Find("key");
    EXPECT_TRUE(player->PrepareUse(false));
    EXPECT_EQ(player->mTarget, Find("chest"));
    EXPECT_EQ(player->mItemName, "key");
    player->mTarget = Find("door");
    EXPECT_FALSE(player->PrepareUse(false));
    EXPECT_EQ(player->mTarget, Find("door"));
    EXPECT_TRUE(IsMinigameStateId(4));
    EXPECT_TRUE(IsMinigameStateId(26));
    EXPECT_FALSE(IsMinigameStateId(16));
    EXPECT_FALSE(IsMinigameStateId(27));
}

} // namespace

namespace {

// A form scene as the automatic player sees it: its listed objects, nothing more.
class cFormScene : public cGameState {
public:
    int GetId() const override { return StateId::kHogByForm; }
    std::string GetName() const override { return "hog_by_form"; }
    std::vector<cObject*> GetListedObjects() const override { return listed; }
    std::vector<cObject*> listed;
};

std::string Form(const std::string& name, const std::string& attributes = std::string()) {
    return "<object name=\"" + name + "\"" + attributes + "><event type=\"OnMouseClick\"><action type=\"SetFlag\" flag=\"" + name +
           "_taken\"/></event></object>";
}

} // namespace

TEST_F(AutoPlay, AFormScenesFirstPickableFormIsTakenAndWhatTheHintShowsIsUsedAtOnce) {
    std::string room = kRoom;
    room.insert(room.rfind("</object>"), Form("low", " hint_priority=\"0\"") + "<object name=\"drawer\" visible=\"false\">" +
                                            Form("inside") + "</object>" + Form("gear"));
    EnterLocation("room", room);
    auto* scene = new cFormScene;
    delete env.app.mStates[StateId::kHogByForm];
    env.app.mStates[StateId::kHogByForm] = scene;
    for (const char* name : {"low", "inside", "gear"}) scene->listed.push_back(Find(name));
    env.app.mCurrentState = scene;

    EXPECT_TRUE(player->Step(5.0f));
    EXPECT_TRUE(gc().GetFlag("gear_taken"));
    EXPECT_FALSE(gc().GetFlag("low_taken"));
    EXPECT_FALSE(gc().GetFlag("inside_taken"));
    // The hint's target, the key, was followed to the chest and used there; the key is gone.
    EXPECT_TRUE(gc().GetFlag("chest_open"));
    EXPECT_FALSE(gc().GetFlag("key"));
    EXPECT_FALSE(Find("key")->visible);
    EXPECT_EQ(player->mTarget, nullptr);
    env.app.mCurrentState = nullptr;
}
