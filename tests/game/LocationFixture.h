#pragma once
// Shared set-up of the location tests: an application with a game controller, an input manager
// fed with framework events, the fixture locations of tests/data/game/locations, the game frame
// run with a fixed step, and a journal of the events fired on the location roots and objects.
#include "app/cApplication.h"
#include "framework/TEvent.h"
#include "game/cGameController.h"
#include "game/cGlintScheduler.h"
#include "scene/ObjectTestSupport.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cPlayState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LocationTest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

inline void Record(const cObject* object, int eventType) {
    Journal().push_back(object->name + ":" + EventNameFromType(eventType));
}

class Locations : public ::testing::Test {
protected:
    explicit Locations(const std::string& config = std::string()) : env(config) {
        GetGlintScheduler().Reset();
        GetGlintScheduler().InstallHooks();
        env.app.mInputManager = &input;
        // An 800 x 600 game on a display of its size.
        env.app.mVideoWidth = 800;
        env.app.mVideoHeight = 600;
        env.app.mDisplayWidth = 800;
        env.app.mDisplayHeight = 600;
        Journal().clear();
        cObject::SetEventObserver(&Record);
        // Locations run in the play state, as in the game: the frame updates no location
        // without a state.
        env.app.mStates[StateId::kPlay] = new cPlayState;
        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
    }
    ~Locations() override {
        cObject::SetEventObserver(nullptr);
        env.controller->mCurrentLocation = nullptr;
        env.controller->mLocations.clear();
        env.app.DeleteStates();
        env.app.mInputManager = nullptr;
        GetGlintScheduler().Reset();
    }

    cGameController& gc() { return *env.controller; }

    // Takes the slot of the state's id; the state it held is deleted, and forgotten as the
    // current state and in the history.
    template <class T>
    T* Place(T* state) {
        cGameState*& slot = env.app.mStates[state->GetId()];
        if (slot == env.app.mCurrentState) env.app.mCurrentState = nullptr;
        std::erase(env.app.mStateHistory, slot);
        delete slot;
        slot = state;
        return state;
    }

    // Registers the fixture's list and enters its start location.
    void StartGame() {
        gc().LoadLocationList("game/locations/locations.xml", false);
        gc().ChangeLocation(gc().mStartLocation, 0.0f, 0.0f, 0);
        Frame();
    }

    void Frame(float dt = 0.04f) { env.app.Update(dt); }
    void Frames(int count, float dt = 0.04f) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }

    void Send(GX50::TEvent::Type type, int x = 0, int y = 0) {
        GX50::TEvent event;
        event.mType = type;
        event.mX = x;
        event.mY = y;
        input.HandleEvent(event);
    }
    void Move(int x, int y) { Send(GX50::TEvent::kMouseMove, x, y); }
    void RightClick() {
        GX50::TEvent event;
        event.mType = GX50::TEvent::kMouseButton;
        event.mButton = GX50::TEvent::kRightDown;
        input.HandleEvent(event);
        Frames(2);
        event.mButton = GX50::TEvent::kRightUp;
        input.HandleEvent(event);
        Frames(2);
    }
    // Moves there, presses and releases the left button, with frames between as a player's
    // hand gives them.
    void Click(int x, int y) {
        Move(x, y);
        Frame();
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(2);
        Send(GX50::TEvent::kMouseUp, x, y);
        Frames(2);
    }

    cObject* Root() { return gc().mCurrentLocation ? gc().mCurrentLocation->root.get() : nullptr; }
    cObject* Find(const std::string& name) {
        cObject* root = Root();
        return root ? root->FindChild(name, true) : nullptr;
    }
    std::string Current() { return gc().GetCurrentLocationName(); }

    // The journal's entries of these objects, in order.
    static std::vector<std::string> EventsOf(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const std::string& line : Journal())
            for (const std::string& name : names)
                if (line.compare(0, name.size() + 1, name + ":") == 0) out.push_back(line);
        return out;
    }

    static bool Fired(const std::string& line) {
        for (const std::string& entry : Journal())
            if (entry == line) return true;
        return false;
    }

    ObjectTest::Env env;
    RuntimeTest::StubInput input;
};

} // namespace LocationTest
