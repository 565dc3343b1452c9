#pragma once
#include "states/cGameState.h"

#include <map>
#include <memory>
#include <string>

class cMinigameState;

// The state that hosts minigames created by scripts (id 4, "custom_mg_state"): the action
// "CreateMinigame" makes, or picks again, a minigame of a given kind under a given name and
// switches here. The state owns every minigame it made, embeds one of them at a time and
// forwards the state operations to it, so that for the rest of the engine the embedded
// minigame behaves as the current state; its callback maps are copies of the embedded
// minigame's (borrowed, cleared before that minigame goes).
//
// Each minigame's progress is saved in a document of its own, stored in the profile under
// DocumentKey (a fixed prefix keeps script-chosen names away from the profile's own keys).
class cCustomMGState : public cGameState {
public:
    cCustomMGState();
    ~cCustomMGState() override;

    int GetId() const override { return StateId::kCustomMinigame; }
    // The embedded minigame's name; "custom_mg_state" without one and while the game controller
    // saves or loads the game.
    std::string GetName() const override;
    void Enter() override;
    void Leave() override;
    void Render() override;
    void Update(float dt) override;
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    // Deletes every minigame (the embedded one is reset first).
    void Reset() override;
    bool IsInGame() const override;
    // The minigames it hosts are boards.
    bool IsBoard() const override { return true; }
    bool SavesGameAtExit() const override;
    bool NeedsReturnOnExit() const override;
    // The hosted minigame's answer.
    bool HasOpenTask() const override;
    // The embedded minigame's callbacks first, then the state's own maps.
    bool CallGlobal(const std::string& name, int eventArgument, cObject* target,
                    const std::string* arguments) override;
    bool CallLocal(const std::string& name, int eventArgument, cObject* target,
                   const std::string* arguments) override;

    // Selects the minigame called name, creating it of the kind of the state named typeName
    // (a plain minigame when no minigame state has that name) when it does not exist yet.
    // With enter, the minigame replaced is left and the selected one gets PreInit and Enter.
    // Without enter (a lookup by name) only an existing minigame is selected: nothing is
    // created and nothing is entered; while this state is current a lookup changes nothing at
    // all (the running minigame and any request stay; AnswersToName).
    void CreateMinigame(const std::string& name, const std::string& typeName, bool enter);
    // True when a lookup of name finds this state: the embedded minigame's name or, while this
    // state is current, the name of any minigame it hosts.
    bool AnswersToName(const std::string& name) const;
    // "SetGameState" by name while this state is current: a hosted minigame other than the
    // running one is requested for the next switch here; the running one's name drops an
    // earlier request. Nothing while the state is not current (the lookup selected it).
    void RequestMinigame(const std::string& name);
    // The switch to this state while it is current: the requested minigame, when there is one
    // and it is not the running one, replaces the running one (Leave, then Enter). The request
    // is dropped either way.
    void SwitchToRequestedMinigame();
    // The hosted minigame of that name; null when there is none.
    cMinigameState* FindMinigame(const std::string& name) const;
    // The state whose callbacks a script call naming name runs, once a lookup of name found
    // this state: while this state is current, a hosted minigame of that name other than the
    // running one; this state otherwise.
    cGameState* CallTarget(const std::string& name);
    const std::string& GetRequestedMinigame() const { return mRequestedMinigame; }

    cMinigameState* GetCurrentMinigame() const { return mCurrentMinigame; }
    const std::map<std::string, std::unique_ptr<cMinigameState>>& GetMinigames() const { return mMinigames; }

    // A new minigame of that type id: 17..26 through the minigame factory list, anything else
    // a plain minigame. Null only when a factory of the list makes no minigame.
    static cMinigameState* CreateMinigameOfType(int typeId);
    // The id of the fixed minigame state (17-26) named typeName; kNone for none.
    static int FindKindId(const std::string& typeName);
    // The profile key of a hosted minigame's document: "custom_mg/" + name, "_ce" added in the
    // bonus game.
    static std::string DocumentKey(const std::string& name, bool bonus);
    // Saved lists longer than this are cut (a corrupt count must not run for ever).
    static constexpr int kMaxSavedMinigames = 4096;

private:
    // The state's callback maps become copies of the embedded minigame's.
    void CopyCallbacks();
    // Makes minigame the embedded one (with CopyCallbacks); with leaveReplaced, the minigame it
    // replaces is left first.
    void Embed(cMinigameState* minigame, bool leaveReplaced);
    bool IsCurrentState() const;
    // Forgets the embedded minigame, empties the maps and deletes every minigame.
    void DeleteMinigames();

    std::map<std::string, std::unique_ptr<cMinigameState>> mMinigames;
    cMinigameState* mCurrentMinigame = nullptr;  // one of mMinigames, or null
    // A hosted minigame asked for by "SetGameState" while this state was current; empty otherwise.
    std::string mRequestedMinigame;
};
