#pragma once
#include "framework/TVec2.h"
#include "scene/cObjectHandle.h"
#include "scenes/HoAwards.h"
#include "scenes/cFastPickLadder.h"
#include "scenes/cHoCursorTools.h"
#include "states/cGameState.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class cAnimator;
class cGraphics;
namespace GX50 {
class TTexture;
}

// The hidden-object scene played by forms (id 2, "hog_by_form"): no list of words but a row of
// forms on the list object "ho_list", one slot per kind of object still to find, showing its
// outline (the graphic of the same name in the location's "container", else the object's own
// image as a flat silhouette). Objects of one "pickable_group" share a form with a counter
// "x %d". A picked object flies to its form; when the last object of a form is gone and its
// flight has ended, the form leaves the row and the others slide together. Tools go on the
// cursor as in the classic scene. The scene completes when no form is left.
class cHogByFormState : public cGameState {
public:
    // One form of the row.
    struct stPickableObject {
        virtual ~stPickableObject();
        std::vector<cObjectHandle> objects;
        cAnimator* pickEffect = nullptr;    // owned: the flight of the last pick to the slot
        cAnimator* objectEffect = nullptr;  // owned: played at the picked object
        float appear = 0.0f;                // grows to 1 while the form comes in
        cGraphics* formGraphic = nullptr;   // the container's graphic of the same name
        GX50::TVec2 position;               // where the form is drawn now
        std::string name;                   // the group key

        // The objects not picked yet.
        int Remaining() const;
        // A form in the row: something to find, something enabled.
        bool IsShown() const;
    };

    // The horizontal shift that centres counted forms in a row of visible slots of size s
    // and gap g (0 when they fill it).
    static float RowShift(float size, float gap, int visible, int counted);

    cHogByFormState();
    ~cHogByFormState() override;

    int GetId() const override { return StateId::kHogByForm; }
    std::string GetName() const override { return "hog_by_form"; }
    void Enter() override;
    void Leave() override;
    void Render() override;
    void Update(float dt) override;
    void OnClick(int kind, cObject* object) override;
    // Puts the held and returning tools back in place; writes nothing.
    void Save(cSaveDocument& document) override;
    void Reset() override;
    // "saving_enabled", and never while started from the replay screen.
    bool IsInGame() const override;
    // Also while started from the replay screen: the game's own rooms are saved then.
    bool SavesGameAtExit() const override;

    virtual void CollectPickables(cObject* object);
    virtual void CollectTools(cObject* object);
    virtual void DrawFormPanel();
    // Hook at the start of Enter.
    virtual void OnEnterHook() {}
    // Hook with the "form" element after it is read.
    virtual void OnFormSettings(TiXmlElement* form) { (void)form; }
    // The effect's position points: from, via, (-100, to.y) and to.
    virtual void BuildFlyPath(cAnimator* animator, const GX50::TVec2& from, const GX50::TVec2& via, const GX50::TVec2& to);
    virtual void InstallPanelDrawHook(cObject* object);
    // True when the object is not a tool.
    virtual bool CanPick(cObject* object);
    virtual GX50::TVec2 GetPanelOrigin() { return GX50::TVec2(); }
    // Hook at the end of each update.
    virtual void OnUpdateEnd(float dt) { (void)dt; }
    virtual void UpdateForms(float dt);

    // The pick rules: a tool is taken on the cursor, a listed object is picked and flies to
    // its form.
    void Pick(cObject* object);

    // For the multi-click penalty: the location roots where a penalty started.
    cHoLocationList& GetMissClickedLocations() { return mMissClickedLocations; }
    void AddMissClickedLocation(cObject* root) override { mMissClickedLocations.Add(root); }
    cHoLocationList& GetHintedLocations() { return mHintedLocations; }
    // For the automatic player: the forms still in play, with their objects.
    const std::vector<std::unique_ptr<stPickableObject>>& GetRecords() const { return mRecords; }
    const std::vector<cObjectHandle>& GetTools() const { return mTools; }
    const cHoCursorTools& GetCursorTools() const { return mCursorTools; }
    const cFastPickLadder& GetFastPickLadder() const { return mFastPicks; }
    int GetVisibleNumber() const { return mVisibleNumber; }
    float GetFormSize() const { return mFormSize; }
    // The records the row shows now (at most the visible number).
    std::vector<stPickableObject*> ShownRecords() const;
    // The slot centre of the k-th shown record in the list object's coordinates, with shift.
    GX50::TVec2 SlotCentre(int k, float shift) const;
    // The shift of the row now; extra counts one more record.
    float CurrentShift(int extra) const;

    // What the last row drawing put beside each shown form: "x %d", or "" for no counter.
    const std::vector<std::string>& GetDrawnCounters() const { return mDrawnCounters; }

    // The callbacks; they act on the scene of the state table.
    static bool PickObject(int eventArgument, cObject* target);
    static bool ShowHint(int eventArgument, cObject* target);

private:
    void ReadSettings();
    void PrepareCounters();
    void ShowObjectsCounter(int count);
    void StartPickEffect(stPickableObject& record, cObject* object);
    void StartObjectEffect(stPickableObject& record, cObject* object);
    // The graphic an effect carries: the "_on_cursor" twin's first graphic, else the object's.
    cGraphics* EffectGraphic(cObject* object);
    void DeleteRecords();
    static void DrawPanelHook(cObject* panel);

    cObjectHandle mListObject;
    cObjectHandle mInventoryObject;
    float mFrameTime = 0.0f;
    cObjectHandle mFormCounters;
    std::vector<std::string> mCounterTexts;   // the text each counter copy shows
    std::vector<std::string> mDrawnCounters;  // per shown form: the counter drawn last, or ""
    GX50::TVec2 mCounterOffset;
    bool mSavingEnabled = true;
    std::vector<std::unique_ptr<stPickableObject>> mRecords;
    std::vector<cObjectHandle> mTools;
    cObjectHandle mContainer;
    std::string mPickEffectFile;
    std::string mObjectEffectFile = "false";
    std::string mFinalEffectFile;
    bool mEffectFly = true;
    float mFormSize = 64.0f;
    GX50::TVec2 mFormOffset;
    std::shared_ptr<GX50::TTexture> mFrameTexture;
    float mAppearSpeed = 1.0f;
    int mVisibleNumber = 0;
    float mShiftSpeed = 5.0f;
    bool mFillWithColor = true;
    cHoCursorTools mCursorTools;
    cFastPickLadder mFastPicks;
    cHoLocationList mHintedLocations;
    cHoLocationList mMissClickedLocations;
    bool mRecountPending = true;
    bool mAwardsEnabled = true;
    bool mCompletionRan = false;  // completion runs once per visit
    // Enter ran and Leave has not yet. A reset while the state runs clears the active flag but
    // not this, so the switch's Leave still undoes what Enter did to the interface.
    bool mLeaveOwed = false;
};
