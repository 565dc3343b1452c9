#pragma once
// Shared set-up of the object-kind tests: an application with a game controller, an input
// manager whose mouse the test moves frame by frame, a current location made from XML text,
// and a journal of every event fired ("object:EventName").
#include "app/cApplication.h"
#include "game/LocationFixture.h"
#include "game/cGameController.h"
#include "scene/ObjectTestSupport.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace KindsTest {

// The journal of the location tests: "object:EventName" per event.
using LocationTest::Journal;
using LocationTest::Record;

class Kinds : public ::testing::Test {
protected:
    Kinds() {
        env.app.mInputManager = &input;
        Journal().clear();
        cObject::SetEventObserver(&Record);
    }
    ~Kinds() override {
        cObject::SetEventObserver(nullptr);
        env.controller->mHeldObject = nullptr;
        env.controller->mMouseTarget = nullptr;
        env.controller->mCurrentLocation = nullptr;
        env.controller->mLocations.clear();
        env.app.mInputManager = nullptr;
    }

    cGameController& gc() { return *env.controller; }

    // Registers a location whose root is made from the "object" element text, makes it the
    // current location and activates it.
    cObject* EnterLocation(const std::string& objectXml, const std::string& name = "test_location") {
        stLocationRecord& record = gc().mLocations[name];
        record.root = ObjectTest::Parse("<root>" + objectXml + "</root>");
        gc().mCurrentLocation = &record;
        record.root->Activate();
        return record.root.get();
    }

    cObject* Root() { return gc().mCurrentLocation ? gc().mCurrentLocation->root.get() : nullptr; }

    template <class T = cObject>
    T* Find(const std::string& name) {
        cObject* root = Root();
        cObject* found = !root ? nullptr : root->name == name ? root : root->FindChild(name, true);
        return dynamic_cast<T*>(found);
    }

    // The mouse goes to (x, y); the previous position is where it was, as the application
    // copies it at the start of a frame.
    void MoveMouse(int x, int y) {
        input.mPrevMouseX = input.mMouseX;
        input.mPrevMouseY = input.mMouseY;
        input.MoveMouse(x, y);
    }
    void PlaceMouse(int x, int y) {
        input.MoveMouse(x, y);
        input.mPrevMouseX = x;
        input.mPrevMouseY = y;
    }

    // One update of the location's tree.
    void Frame(float dt = 0.02f) {
        if (cObject* root = Root()) root->Update(dt);
    }

    // The journal's entries of one object, in order ("EventName" each).
    std::vector<std::string> EventsOf(const std::string& object) const {
        std::vector<std::string> out;
        const std::string prefix = object + ":";
        for (const std::string& e : Journal())
            if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e.substr(prefix.size()));
        return out;
    }
    int CountOf(const std::string& entry) const {
        return int(std::count(Journal().begin(), Journal().end(), entry));
    }

    ObjectTest::Env env;
    RuntimeTest::StubInput input;
};

} // namespace KindsTest
