#pragma once
// Shared set-up of the hint tests: the game-flow fixture with a journal of the engine signals
// the hint and the map raise ("object:$signal") and of the events they fire on markers.
#include "GameFlowFixture.h"

#include "game/cHint.h"
#include "scene/cGraphics.h"
#include "script/EventNames.h"

#include <string>
#include <vector>

namespace HintTest {

inline std::vector<std::string>& Signals() {
    static std::vector<std::string> signals;
    return signals;
}

inline bool IsWatched(const std::string& flag) {
    for (const char* prefix : {"$hint_", "$show_hint", "$hide_hint", "$lock_location", "$unlock_location", "$reset_map"})
        if (flag.rfind(prefix, 0) == 0) return true;
    return false;
}

// A message is a flag set while "OnMessage" runs: the flags set at that moment name it.
inline void Observe(const cObject* object, int type) {
    cGameController* controller = GetGameController();
    if (!controller) return;
    if (type == EventType::OnMessage) {
        for (const auto& [flag, on] : controller->mFlags)
            if (on && IsWatched(flag)) Signals().push_back(object->name + ":" + flag);
    } else if (type == EventType::OnFail || type == EventType::OnDrop || type == EventType::OnSuccess) {
        const bool here = controller->GetFlag("$you_here");
        Signals().push_back(object->name + ":" + EventNameFromType(type) + (here ? "+here" : ""));
    }
}

class Hints : public GameFlowTest::GameFlow {
protected:
    Hints() {
        Signals().clear();
        cObject::SetEventObserver(&Observe);
    }
    ~Hints() override {
        cObject::SetEventObserver(nullptr);
        *GetHintTeleportTarget() = stHintTeleportTarget();
        gc().mModalObjects.clear();
        gc().mGuiRoot = nullptr;
        gui.reset();
    }

    // A registered location that is not the current one: its root stays hidden, as the engine
    // keeps every root but the current one.
    cObject* AddLocation(const std::string& name, const std::string& objectXml, int typeState = 27, int gameState = 0) {
        stLocationRecord& record = gc().mLocations[name];
        record.root = ObjectTest::Parse("<root>" + objectXml + "</root>");
        record.root->visible = false;
        record.type_state = typeState;
        record.game_state = gameState;
        return record.root.get();
    }
    // The interface root from the "object" element text.
    cObject* SetGui(const std::string& objectXml) {
        gui = ObjectTest::Parse("<root>" + objectXml + "</root>");
        gc().mGuiRoot = gui.get();
        return gui.get();
    }
    cObject* GuiFind(const std::string& name) { return gui ? gui->FindChild(name, true) : nullptr; }

    static std::vector<std::string> SignalsOf(const std::string& object) {
        std::vector<std::string> out;
        for (const std::string& s : Signals())
            if (s.compare(0, object.size() + 1, object + ":") == 0) out.push_back(s.substr(object.size() + 1));
        return out;
    }

    std::unique_ptr<cObject> gui;
};

// A graphic of that name (no picture), owned by object.
inline cGraphics* AddNamedGraphic(cObject* object, const std::string& name, int kind = cGraphics::kImage) {
    auto* g = new cGraphics;
    g->SetName(name);
    if (kind != cGraphics::kImage) g->SetKind(kind);
    object->AddGraphics(g, true);
    return g;
}

} // namespace HintTest
