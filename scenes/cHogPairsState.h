#pragma once
#include "scene/cObjectHandle.h"
#include "scenes/HoAwards.h"
#include "scenes/cFastPickLadder.h"
#include "scenes/stHoGroup.h"
#include "states/cGameState.h"

#include <string>
#include <vector>

class cAnimator;

// The hidden-object scene played in sets (id 3, "hog_pairs"): the player clicks the objects of
// one group one after another; once as many are chosen as the list panel shows silhouettes,
// the choice is judged: all of one group of exactly that size is a found set, anything else a
// miss. A group of another size could never be found: it is logged on Enter and left out of the
// sets, its objects out of the game. A text "info" tells the sets left; when every set is found the unique group is found
// last through the final panel "ho_list_final" and its "final_slot". Completion, awards, the
// replay-screen return and the panel switching are those of the classic scene.
//
// Interface objects are found in the controller's interface and kept by weak handle.
class cHogPairsState : public cGameState {
public:
    // A judged choice: a group index (a found set), or one of these.
    static constexpr int kMiss = -1;
    static constexpr int kUndecided = -2;
    // Judged with this many silhouettes when the list panel has none.
    static constexpr int kDefaultSilhouettes = 2;

    struct stChosen {
        int group = 0;
        int object = 0;
        bool disabledByChoice = false;  // choosing disabled it: a miss enables it again
    };

    cHogPairsState();
    ~cHogPairsState() override;

    int GetId() const override { return StateId::kHogPairs; }
    std::string GetName() const override { return "hog_pairs"; }
    void Enter() override;
    void PreInit() override;
    void Leave() override;
    void Render() override;
    void Update(float dt) override;
    // Settles the choice under judgement (a miss, unless it is a found set) so that no object
    // is saved half chosen; writes nothing.
    void Save(cSaveDocument& document) override;
    void Reset() override;
    // Never while started from the replay screen.
    bool IsInGame() const override;
    // Always: started from the replay screen, the game's own rooms are saved.
    bool SavesGameAtExit() const override { return true; }

    // A click on object: it joins the choice (or, in the unique phase, the unique object is
    // found), and a full choice is judged.
    void Choose(cObject* object);
    // The verdict on the choice as it stands: a group index, kMiss or kUndecided.
    int Judge() const;
    // Applies a verdict; with finish the objects hear OnSuccess or OnFail and the choice ends.
    void ResolveChoice(int verdict, bool finish);

    // For the multi-click penalty: the location roots where a penalty started.
    cHoLocationList& GetMissClickedLocations() { return mMissClickedLocations; }
    void AddMissClickedLocation(cObject* root) override { mMissClickedLocations.Add(root); }
    cHoLocationList& GetHintedLocations() { return mHintedLocations; }
    const std::vector<stHoGroup>& GetGroups() const { return mGroups; }
    const std::vector<stChosen>& GetChosen() const { return mChosen; }
    int GetFoundSets() const { return mFoundSets; }
    int GetTotalSets() const { return mTotalSets; }
    bool IsComplete() const { return mComplete; }
    float GetJudgeTimer() const { return mJudgeTimer; }
    size_t GetFlightCount() const { return mFlights.size(); }
    // All sets found and the unique group still to find.
    bool IsUniquePhase() const;
    const cFastPickLadder& GetFastPickLadder() const { return mFastPicks; }

    // The callbacks; they act on the pairs scene of the state table.
    static bool PickObject(int eventArgument, cObject* target);
    static bool ShowHint(int eventArgument, cObject* target);
    // The music is paused while a pairs scene runs (its block's "stop_playing_music").
    static bool& StopPlayingMusic();

private:
    void FindInterfaceObjects();
    void CollectGroups(cObject* root);
    // The silhouettes judging counts: the graphics of "silhouets", else the default.
    int SilhouetteCount() const;
    void RefreshList();
    void SwitchPanels();
    void PrepareFinalSlot();
    // A flight of object's first graphic loaded from file, from the object to target (null:
    // it stays where the effect takes it).
    void StartFlight(cObject* object, const std::string& file, cObject* target);
    void UpdateFlights(float dt);
    void DeleteFlights();
    void FinishCompletion();
    cObject* ChosenObject(const stChosen& chosen) const;
    stHoGroup* UniqueGroup();
    const stHoGroup* UniqueGroup() const;

    bool mComplete = false;
    bool mCompletionRan = false;  // completion runs once per visit
    cObjectHandle mListPanel;
    cObjectHandle mFinalPanel;
    cObjectHandle mInventoryPanel;
    cObjectHandle mSilhouettes;
    cObjectHandle mInfo;
    std::vector<stHoGroup> mGroups;
    std::vector<stChosen> mChosen;
    int mFoundSets = 0;
    int mTotalSets = 0;
    bool mRecountPending = true;
    std::string mPickEffectFile;
    std::string mPairEffectFile;
    std::vector<cAnimator*> mFlights;  // owned
    float mJudgeTimer = 0.0f;
    std::string mInfoText;  // the string id the info text was given last
    cFastPickLadder mFastPicks;
    cHoLocationList mHintedLocations;
    cHoLocationList mMissClickedLocations;
    // Enter ran and Leave has not yet. A reset while the state runs clears the active flag but
    // not this, so the switch's Leave still undoes what Enter did to the interface.
    bool mLeaveOwed = false;
};
