#pragma once
#include "states/cGameState.h"

#include <string>

class cCutscene;
struct stXmlDoc;

// The state in which a cutscene plays (id 8, "cutscene"): it owns the running cutscene, locks
// the player's input and the glints while it runs, draws the location behind it, saves the
// game once when a cutscene begins and returns to the state it was started from. A cutscene
// started from "OnCutsceneEnd" of the one ending plays on in the same state with the first
// return target. Saved with the game: a reload resumes the cutscene where it began.
class cCutsceneState : public cGameState {
public:
    cCutsceneState() = default;
    ~cCutsceneState() override;

    int GetId() const override { return StateId::kCutscene; }
    std::string GetName() const override { return "cutscene"; }
    void Enter() override;
    void Leave() override;
    // Reads the "template" file of the "cutscene" settings block once.
    void LoadGui() override;
    void Render() override;
    void Update(float dt) override;
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    // Drops the running cutscene and the return target and ends a pause. The template is
    // configuration and stays for the cutscenes of the next game.
    void Reset() override;
    // Only between a cutscene's start and the save its first update makes.
    bool IsInGame() const override { return mSavePending; }

    // Builds the cutscene of source (over the template) and requests this state.
    void StartCutscene(const std::string& source);

    cCutscene* GetCutscene() const { return mCutscene; }
    int GetPrevStateId() const { return mPrevStateId; }
    bool IsNestedStart() const { return mNestedStart; }
    stXmlDoc* GetTemplate() const { return mTemplate; }

    // The unlock after a cutscene: input, glints (unless a mode forbids them), music and
    // ambience, "OnCutsceneEnd" on the location.
    static void RestoreGameAfterCutscene();

private:
    void EndCutscene();
    // Deletes the running cutscene now, or after the update that runs it (a script of its
    // replay may start another cutscene).
    void DropCutscene();
    static void LockInput(bool lock);

    cCutscene* mCutscene = nullptr;
    stXmlDoc* mTemplate = nullptr;
    int mPrevStateId = StateId::kNone;
    bool mRenderGui = false;
    bool mNestedStart = false;
    bool mSavePending = false;
    bool mGuiLoaded = false;
    bool mUpdating = false;
    cCutscene* mRetired = nullptr;
};
