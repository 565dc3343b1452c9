#pragma once
#include "scene/cObjectHandle.h"
#include "states/cGameState.h"

#include <string>
#include <vector>

// One award: a named counter with a target. Unlocked when its value is above 0 and not below
// its target.
struct stAwardRecord {
    std::string name;  // also the name of its objects and graphics and its string-table id
    int value = 0;
    int target = 0;    // XML "value"

    bool IsUnlocked() const { return value > 0 && value >= target; }
};

// The achievements overlay (id 5, "achievements"): keeps the award table of the settings block
// "root/achievements", raises awards for the scenes, minigames, menus and scripts, announces a
// reached award through the interface's "award_message" panel (one at a time, the rest queued),
// and shows the achievements screen above the state it was opened from. The screen is either
// loaded from its own file ("object", owned here) or a descendant of the interface root
// ("gui_child", drawn with the interface by the state below).
//
// There is one, in the state table's entry 5; Get finds it. The award table lives from LoadGui
// to Reset and travels in the game save as "game_awards".
class cAchievementsState : public cGameState {
public:
    cAchievementsState();
    ~cAchievementsState() override;

    // The achievements state of the application's table; null without one.
    static cAchievementsState* Get();

    int GetId() const override { return StateId::kAchievements; }
    std::string GetName() const override { return "achievements"; }
    void Enter() override;
    // Entered by a script's "SetGameState": no remembered state below (one kept from an earlier
    // opening would be stale).
    void PrepareScriptEntry() override { mPreviousStateId = StateId::kNone; }
    void Leave() override;
    // Reads the settings block once until Reset: the screen, its tooltip and the award table.
    void LoadGui() override;
    void Render() override;
    void Update(float dt) override;
    // One int member per award, named after it.
    void Save(cSaveDocument& document) override;
    // Awards whose member is missing or not an int keep their value.
    void Load(cSaveDocument& document) override;
    void Reset() override;
    bool IsInGame() const override { return false; }
    // Over a game in play, or over what returns to one at the game's end (IsOverGameInPlay), the
    // game's end closes the screen as its close button does, so that the game is saved at exit.
    bool NeedsReturnOnExit() const override;
    void ReturnOnExit() override;

    // Raises the award by amount while it is below its target; on reaching the target the
    // value stops there and, with showMessage, the award is announced. A reached award never
    // changes again. A name without a record is ignored.
    void IncAwardValue(const std::string& name, int amount, bool showMessage);
    // The first record of that name; null when none.
    stAwardRecord* FindAward(const std::string& name);
    // Announces the award on the interface's "award_message" panel, or queues it while the
    // panel shows (or still fades). Nothing without the panel.
    void ShowAwardMessage(const stAwardRecord* award);
    // Shows the next queued announcement, when there is one.
    void ShowNextAwardMessage();
    // For every award, the descendant of root named after it shows its "unlocked" graphics and
    // child object when the award is unlocked and hides them otherwise.
    void RefreshAwardObjects(cObject* root);

    // Global callbacks: "ShowAchievements" opens the screen over the current state,
    // "HideAwardMessage" shows the next queued announcement.
    static bool ShowAchievements(int eventArgument, cObject* target);
    static bool HideAwardMessage(int eventArgument, cObject* target);

    const std::vector<stAwardRecord>& GetAwards() const { return mAwards; }
    size_t GetQueuedMessageCount() const { return mMessageQueue.size(); }
    int GetPreviousStateId() const { return mPreviousStateId; }
    cObject* GetScreen() const { return mScreen.Get(); }
    bool OwnsScreen() const { return mOwnsScreen; }

private:
    static bool ShowAwardTooltip(int eventArgument, cObject* target);
    static bool HideAwardTooltip(int eventArgument, cObject* target);
    bool SendPreInitToPrevState(int eventArgument, cObject* target);

    // Opens the screen (the work of "ShowAchievements").
    void Open();
    // Back to the state below: the one remembered when the screen opened, else the history's.
    void ReturnToPreviousState();
    void DeleteOwnedScreen();

    cObjectHandle mScreen;
    cObjectHandle mTooltip;
    int mPreviousStateId = StateId::kNone;
    bool mOwnsScreen = true;
    bool mGuiLoaded = false;
    std::vector<stAwardRecord> mAwards;
    // Names of the awards waiting for the panel, oldest first (names stay valid across a
    // reload of the table, where pointers would not).
    std::vector<std::string> mMessageQueue;
};
