#pragma once
// The hidden-object scene on small fixtures: an application with a game controller whose
// configuration holds the "hog" block, an interface with the list panel (five text slots and
// the remaining-objects counter) and the inventory panel, a play state the scene is entered
// from, and the scene state in its table entry. Awards are recorded.
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPlatform.h"
#include "framework/TTextGraphic.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/ObjectTestSupport.h"
#include "scene/cObject.h"
#include "scenes/HoAwards.h"
#include "scenes/MatchThreeLevels.h"
#include "scenes/cHogState.h"
#include "script/EventNames.h"
#include "states/cPlayState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace HogTest {

inline std::vector<std::string>& Awards() {
    static std::vector<std::string> awards;
    return awards;
}
inline void RecordAward(const std::string& award, int amount, bool) {
    Awards().push_back(amount == 1 ? award : award + "*" + std::to_string(amount));
}

inline const char* kInterface = R"(<root><object name="gui">
  <object name="inventory"/>
  <object name="ho_list" visible="false">
    <object type="text" name="slot_0"><text width="120" height="20"/></object>
    <object type="text" name="slot_1"><transform><position x="0" y="20"/></transform><text width="120" height="20"/></object>
    <object type="text" name="slot_2"><transform><position x="0" y="40"/></transform><text width="120" height="20"/></object>
    <object type="text" name="slot_3"><transform><position x="0" y="60"/></transform><text width="120" height="20"/></object>
    <object type="text" name="slot_4"><transform><position x="0" y="80"/></transform><text width="120" height="20"/></object>
    <object name="counter">
      <object type="text" name="ho_objects_cnt" visible="false"><text width="40" height="20"/></object>
    </object>
  </object>
</object></root>)";

// A pickable object whose click picks it; attributes and inner elements may be added.
inline std::string Pickable(const std::string& name, const std::string& group = std::string(),
                            const std::string& attributes = std::string(), const std::string& inner = std::string()) {
    return "<object name=\"" + name + "\" pickable=\"true\"" +
           (group.empty() ? "" : " pickable_group=\"" + group + "\"") + attributes + ">" + inner +
           "<event type=\"OnMouseClick\"><action type=\"CallFunction\" function=\"PickObject\"/></event></object>";
}

// The platform clock at a chosen millisecond (the fixed clock of headless runs).
class DrivenClock {
public:
    DrivenClock() {
        setenv("KV_FIXED_FRAME_MS", "1", 1);
        GX50::THeadlessSettings::Reload();
    }
    ~DrivenClock() {
        unsetenv("KV_FIXED_FRAME_MS");
        GX50::THeadlessSettings::Reload();
    }
    void Set(unsigned ms) { GX50::TPlatform::BeginFrame(ms + 1); }
};

// A hidden-object scene state on a small fixture: an application whose controller reads
// config, an interface parsed from XML, a play state the scene is entered from, and the scene
// in its table entry. Awards are recorded.
template <class State>
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture(const char* interface, const char* config) : env(config) {
        Awards().clear();
        SetHoAwardSink(&RecordAward);
        ResetMatchThreeLevels();
        gc().mGuiRoot = ObjectTest::Parse(interface).release();
        gc().mGuiRoot->Activate();
        env.app.mStates[StateId::kPlay] = play;
        env.app.mStates[scene->GetId()] = scene;
        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
    }
    ~SceneFixture() override {
        env.app.DeleteStates();
        gc().mCurrentLocation = nullptr;
        gc().mLocations.clear();
        SetHoAwardSink(nullptr);
        ResetMatchThreeLevels();
    }

    cGameController& gc() { return *env.controller; }
    // The inventory's item definitions from an item file's text.
    void LoadItems(const char* xml) {
        stXmlDoc doc;
        XmlParseDocument(&doc, xml);
        gc().mInventory.LoadItemsFromDocument(&doc);
        XmlFreeDocument(&doc);
    }

    // Location name with a root of the given children becomes current and the scene is
    // entered from the current state (its history entry).
    cObject* EnterScene(const std::string& name, const std::string& children) {
        stLocationRecord& record = gc().mLocations[name];
        record.root = ObjectTest::Parse("<root><object name=\"" + name + "\">" + children + "</object></root>");
        record.root->Activate();
        gc().mCurrentLocation = &record;
        env.app.mPendingStateId = scene->GetId();
        env.app.SwitchGameState();
        return record.root.get();
    }
    cObject* Find(const std::string& name) {
        cObject* root = gc().GetCurrentLocationRoot();
        return root ? root->FindChild(name, true) : nullptr;
    }
    // A click on the object as the controller hands it on: its OnMouseClick runs.
    void Click(const std::string& name) {
        cObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        object->FireEvent(EventType::OnMouseClick, false);
    }
    void Frames(int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i) scene->Update(dt);
    }

    ObjectTest::Env env;
    cPlayState* play = new cPlayState;
    State* scene = new State;
};

class HogScene : public SceneFixture<cHogState> {
protected:
    HogScene() : SceneFixture(kInterface, "scenes/hog_config.xml") { cHogState::OnlyUniqueSent() = false; }

    GUI::cStaticText* Slot(size_t i) { return hog->GetSlot(i); }
    // The shown text of slot i ("" while hidden).
    std::string SlotText(size_t i) {
        GUI::cStaticText* slot = Slot(i);
        if (!slot || !slot->visible || !slot->GetTextGraphic()) return "";
        return slot->GetTextGraphic()->GetText();
    }

    cHogState* hog = scene;
};

} // namespace HogTest
