#pragma once
// A match-three state over the fixture settings of tests/data/scenes/matchthree: the controller
// with its configuration, the interface with five goal slots, board locations loaded from
// board_room.xml under the name of each level, and the state entered through the switcher.
#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cTextKindPart.h"
#include "scenes/cMatchThreeState.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace MatchThreeTest {

// The messages the board sends, recorded as "object:message" while they are raised.
inline std::vector<std::string> gMessages;
inline const char* const kMessages[] = {"$match3_there_is_a_match", "$match3_tile_defrosted", "$match3_tile_sweeped",
                                        "$match3_reset", "$match3_mouse_click", "$match3_swap_tiles",
                                        "$match3_btn_show_from_m3", "$match3_btn_hide", "ice_defrosts", "ice_remove",
                                        "$dirt_sweep", "$dirt_remove"};
inline void NoteMessage(const cObject* object, int eventType) {
    cGameController* controller = GetGameController();
    if (eventType != EventType::OnMessage || !controller) return;
    for (const char* m : kMessages)
        if (controller->GetFlag(m)) gMessages.push_back(object->name + ":" + m);
}

class Board : public ::testing::Test {
protected:
    explicit Board(const std::string& config = "scenes/matchthree/config.xml") {
        EXPECT_TRUE(DisplayTest::Up());
        controller = std::make_unique<cGameController>(config);
        app.mGameController = controller.get();
        controller->mRandom.Seed(5);
        controller->mDefaultLocationTimes = GX50::TVec2(0.0f, 0.0f);
        controller->mGuiRoot = LoadObjectFile("scenes/matchthree/interface.xml");
        if (controller->mGuiRoot) controller->mGuiRoot->Activate();
        state = new cMatchThreeState;
        app.mStates[StateId::kMatchThree] = state;
        state->LoadGui();
        gMessages.clear();
        cObject::SetEventObserver(&NoteMessage);
    }
    ~Board() override {
        cObject::SetEventObserver(nullptr);
        app.mCurrentState = nullptr;
        app.DeleteStates();
        controller->mCurrentLocation = nullptr;
        controller->mLocations.clear();
        controller.reset();
        app.mGameController = nullptr;
    }

    // A board location of that name, made current; the state (re-)entered through the switcher.
    void EnterRoom(const std::string& name) {
        if (app.mCurrentState == state) {
            app.mCurrentState = nullptr;
            state->Leave();
        }
        stLocationRecord& record = controller->mLocations[name];
        if (!record.root) {
            record.root.reset(LoadObjectFile("scenes/matchthree/board_room.xml"));
            record.root->name = name;
            record.root->Activate();
        }
        controller->mCurrentLocation = &record;
        app.mPendingStateId = StateId::kMatchThree;
        app.SwitchGameState();
    }
    void LeaveRoom() {
        app.mCurrentState = nullptr;
        state->Leave();
    }
    cObject* Room(const std::string& name) { return controller->mLocations[name].root.get(); }

    int At(int x, int y) const { return state->GetBoard().Index(x, y); }
    int KindAt(int x, int y) const { return state->GetBoard().Kind(At(x, y)); }
    // Sets every cell's piece from rows of digits ('.' empty, 'a' the item, '-' keeps it).
    void Arrange(const std::vector<std::string>& rows) {
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) {
                const char c = rows[y][x];
                if (c == '-') continue;
                const int kind = c == '.' ? cMatchThreeBoard::kNoChip : c == 'a' ? state->GetChipKindCount() : c - '0';
                state->SetPiece(At(int(x), int(y)), kind);
            }
    }
    // Frames of the state with a fixed step; the chips' animations advance with the
    // location's update, which the state runs.
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) state->Update(dt);
    }
    static std::string TextOf(cObject* object, const char* graphics) {
        cGraphics* g = object ? object->FindGraphics(graphics) : nullptr;
        cTextKindPart* text = g ? g->GetTextPart() : nullptr;
        return text ? text->GetShownText() : std::string("(none)");
    }
    bool Sent(const std::string& entry) const {
        return std::find(gMessages.begin(), gMessages.end(), entry) != gMessages.end();
    }

    cApplication app;
    std::unique_ptr<cGameController> controller;
    cMatchThreeState* state = nullptr;
};

} // namespace MatchThreeTest
