/*
 * Provides the engine's cMenuGameLink: a class that forwards each call to the game controller,
 * looked up again on every call, and a function that returns its one instance. Without a
 * controller the void calls do nothing, ReadSavedLocation gives an empty string and ReadSavedState
 * gives StateId::kNone.
 */
#include "states/cMenuGameLink.h"

#include "game/cGameController.h"
#include "states/StateIds.h"

namespace {

// Forwards to the application's game controller; without one nothing happens and no save
// exists.
class cControllerMenuGameLink : public cMenuGameLink {
public:
    void SaveFlags() override {
        if (cGameController* controller = GetGameController()) controller->SaveFlags();
    }
    void LoadFlags() override {
        if (cGameController* controller = GetGameController()) controller->LoadFlags();
    }
    void StartGame(bool readSaved, bool resetMain, bool resetBonus) override {
        if (cGameController* controller = GetGameController()) controller->StartGame(readSaved, resetMain, resetBonus);
    }
    void LoadSave() override {
        if (cGameController* controller = GetGameController()) controller->LoadSave();
    }
    void ContinueGame(bool bonus) override {
        if (cGameController* controller = GetGameController()) controller->ContinueGame(bonus);
    }
    std::string ReadSavedLocation(bool bonus) override {
        cGameController* controller = GetGameController();
        return controller ? controller->ReadSavedLocation(bonus) : std::string();
    }
    int ReadSavedState(bool bonus) override {
        cGameController* controller = GetGameController();
        return controller ? controller->ReadSavedState(bonus) : StateId::kNone;
    }
};

} // namespace

cMenuGameLink& EngineMenuGameLink() {
    // A function-local static, built on the first call and kept until the process ends.
    static cControllerMenuGameLink link;
    return link;
}
