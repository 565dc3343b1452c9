#include "states/cMenuGameLink.h"

#include "game/cGameController.h"
#include "states/StateIds.h"

namespace {

// Until the controller keeps saved games, a profile has none: continuing a game walks into
// the track's start location.
class cControllerMenuGameLink : public cMenuGameLink {
public:
    void SaveFlags() override {}
    void LoadFlags() override {}
    void StartGame(bool, bool, bool) override {}
    void LoadSave() override {}
    void ContinueGame(bool bonus) override {
        cGameController* controller = GetGameController();
        if (!controller) return;
        controller->mBonusGame = bonus;
        const std::string& start = bonus ? controller->mStartLocationBonus : controller->mStartLocation;
        controller->ChangeLocation(start, controller->mDefaultLocationTimes.x, controller->mDefaultLocationTimes.y, 0);
    }
    std::string ReadSavedLocation(bool) override { return std::string(); }
    int ReadSavedState(bool) override { return StateId::kNone; }
};

} // namespace

cMenuGameLink& EngineMenuGameLink() {
    static cControllerMenuGameLink link;
    return link;
}
