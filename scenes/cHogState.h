#pragma once
#include "framework/TColor.h"
#include "framework/TVec2.h"
#include "scene/cObjectHandle.h"
#include "scenes/HoAwards.h"
#include "scenes/cFastPickLadder.h"
#include "scenes/cHoCursorTools.h"
#include "scenes/stHoGroup.h"
#include "states/cGameState.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlNode;
class cAnimator;
class cGraphics;
namespace GX50 {
class TTexture;
}
namespace GUI {
class cStaticText;
}

// The strike-through of one finished line, growing from left to right.
struct stStrokeRecord {
    std::shared_ptr<GX50::TTexture> texture;  // null: the line's wait is timed but nothing is drawn
    float time = 0.0f;                        // seconds drawn; negative while waiting
    cObjectHandle slot;
    GX50::TVec2 position;
    int width = 0;  // drawn width in pixels
    int textureWidth = 0;
    int textureHeight = 0;
};

// How a line's text looks: its colour and its shadow (off while the offset is zero).
struct stHoTextStyle {
    GX50::TColor color = GX50::TColor(0.0f, 0.0f, 0.0f, 0.0f);
    GX50::TVec2 shadowOffset;
    GX50::TColor shadowColor = GX50::TColor(0.0f, 0.0f, 0.0f, 0.0f);
};

// The classic hidden-object scene (id 1, "hog"): a list panel of the interface names the
// groups of the location's pickable objects; clicks that call "PickObject" pick them, a picked
// object may fly to its line, a finished line is struck through and gives way to a waiting
// group, tools go on the cursor and count once used, and the last pick completes the scene
// (the "complete_" flag, OnComplete on the root, the awards). Entered by a location whose
// record names "hog", or from the hidden-object replay screen, to which it returns by itself.
//
// The interface objects (the list panel, its text slots, the inventory panel) are found in the
// controller's interface and kept by weak handle across visits; a rebuilt interface is looked
// up again. Groups, tools, strokes and flights belong to one visit and go with Leave.
class cHogState : public cGameState {
public:
    cHogState();
    ~cHogState() override;

    int GetId() const override { return StateId::kHog; }
    std::string GetName() const override { return "hog"; }
    void Enter() override;
    void PreInit() override;
    void Leave() override;
    void Render() override;
    void Update(float dt) override;
    void OnClick(int kind, cObject* object) override;
    // Puts a held or returning tool back in place (its item out of the inventory); writes
    // nothing: the scene's progress lives in its objects and the game flags.
    void Save(cSaveDocument& document) override;
    void Reset() override;
    // "saving_enabled", and never while started from the replay screen.
    bool IsInGame() const override;
    // Also while started from the replay screen: the game's own rooms are saved then.
    bool SavesGameAtExit() const override;
    // Appends object when it is a tool, then its children in order.
    virtual void CollectTools(cObject* object);

    // Picks object: a tool is taken on the cursor; a listed object is marked picked and
    // hidden, its line updated, flown to or struck through; the last one completes the scene.
    void Pick(cObject* object);
    // The centre of the graphic of the returning tool whose source is object; false when none.
    bool GetListEntryCenter(cObject* object, GX50::TVec2* out);

    // For the miss-click penalty: the location roots where a penalty started.
    cHoLocationList& GetMissClickedLocations() { return mMissClickedLocations; }
    cHoLocationList& GetHintedLocations() { return mHintedLocations; }
    // Every pickable object of the location, line by line.
    std::vector<cObject*> GetListedObjects() const override;
    // For the automatic player: the groups offered to the list (waiting ones included).
    const std::vector<stHoGroup*>& GetShownGroups() const { return mShownGroups; }
    const std::vector<stHoGroup>& GetGroups() const { return mGroups; }
    const std::vector<cObjectHandle>& GetTools() const { return mTools; }
    // What the scene's hint may point at: the hint candidates of the shown groups (waiting ones
    // included), then, when only the unique line is left in its own place, of the unique group.
    std::vector<cObject*> CollectHintCandidates();
    size_t GetSlotCount() const { return mSlots.size(); }
    GUI::cStaticText* GetSlot(size_t i) const;
    cObject* GetListPanel() const { return mListPanel.Get(); }
    const std::vector<stStrokeRecord>& GetStrokes() const { return mStrokes; }
    const stCursorObject& GetHeldObject() const { return mCursorTools.GetHeld(); }
    const std::vector<stCursorObject>& GetReturningObjects() const { return mCursorTools.GetReturning(); }
    size_t GetPickFlightCount() const { return mPickFlights.size(); }
    const cAnimator* GetPickFlight(size_t i) const { return i < mPickFlights.size() ? mPickFlights[i].animator : nullptr; }
    int GetFoundCount() const { return mFoundCount; }
    int GetTotalCount() const { return mTotalCount; }
    bool IsComplete() const { return mComplete; }
    bool IsShowOnlyUnique() const { return mShowOnlyUnique; }
    const cFastPickLadder& GetFastPickLadder() const { return mFastPicks; }

    // The callbacks; they act on the scene of the state table, whatever state runs the script.
    static bool PickObject(int eventArgument, cObject* target);
    static bool ShowOnlyUnique(int eventArgument, cObject* target);
    static bool ShowHint(int eventArgument, cObject* target);

    // Whether "$only_unique" was sent in this run (it is sent once per run).
    static bool& OnlyUniqueSent();
    // The music is paused while a scene runs ("stop_playing_music" of the state's block).
    static bool& StopPlayingMusic();

private:
    // --- Settings and interface (cHogState.cpp) ---
    void ReadSettings(TiXmlNode* hogBlock, TiXmlNode* locationBlock);
    void FindInterfaceObjects(TiXmlNode* hogBlock);
    void CollectSlots();
    // The miss-click penalty follows the scene: on while it is not complete (and custom mode
    // allows it); off (a running penalty stopped) with off or once the scene is complete.
    void UpdatePenaltySwitch(bool off = false);
    // Records the root for the completion awards.
    void AddMissClickedLocation(cObject* root) override { mMissClickedLocations.Add(root); }

    // --- The list (cHogState_list.cpp) ---
    void RebuildShownGroups();
    void RebuildShownGroups(size_t slot);
    void RefreshList(bool textUpdate);
    void LayoutSlot(size_t i, bool textUpdate);
    stHoGroup* GroupOfSlot(size_t i);
    void ApplyStyle(GUI::cStaticText* slot, const stHoTextStyle& style);
    void StartStroke(GUI::cStaticText* slot, bool drawnAtOnce, float delay);
    void RemoveStroke(GUI::cStaticText* slot);
    void UpdateStrokes(float dt);

    // --- Tools and flights (cHogState_tools.cpp) ---
    // Starts the flight of object's first graphic to slot; false when it has none.
    bool StartPickFlight(GUI::cStaticText* slot, cObject* object, float* totalTime);
    void UpdatePickFlights(float dt);
    void DeletePickFlights();
    static void DrawPanelOverlay(cObject* panel);

    // --- Frame (cHogState_update.cpp) ---
    void FinishCompletion();

    bool mComplete = false;
    cObjectHandle mListPanel;
    cObjectHandle mInventoryPanel;
    std::vector<cObjectHandle> mSlots;  // GUI::cStaticText children of the list panel
    std::vector<std::string> mSlotTexts;  // the string id each slot was given last
    std::vector<stHoGroup> mGroups;
    std::vector<cObjectHandle> mTools;
    std::vector<stHoGroup*> mShownGroups;
    int mFoundCount = 0;
    int mTotalCount = 0;
    bool mShowOnlyUnique = false;
    bool mSavingEnabled = true;
    bool mAwardsEnabled = true;
    stHoTextStyle mPickedToolStyle;
    stHoTextStyle mVisibleStyle;
    stHoTextStyle mInvisibleStyle;
    stHoTextStyle mPickedStyle;
    bool mUseUniqueTextPlace = false;
    std::vector<std::shared_ptr<GX50::TTexture>> mStrokeTextures;
    float mStrokeDuration = 0.0f;
    std::vector<stStrokeRecord> mStrokes;
    std::string mPickEffectFile;
    bool mEffectFly = true;
    std::string mPanelName = "ho_list";
    struct stPickFlight {
        cAnimator* animator = nullptr;  // owned
        cGraphics* highlight = nullptr;  // one reference; the slot's first graphic
        cObjectHandle slotOwner;         // the highlight's owner, gone with it
    };
    std::vector<stPickFlight> mPickFlights;
    cHoCursorTools mCursorTools;
    cFastPickLadder mFastPicks;
    cHoLocationList mHintedLocations;
    cHoLocationList mMissClickedLocations;
    // Enter ran and Leave has not yet. A reset while the state runs clears the active flag but
    // not this, so the switch's Leave still undoes what Enter did to the interface.
    bool mLeaveOwed = false;
};
