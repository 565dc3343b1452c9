#pragma once
#include "framework/TTask.h"
#include "framework/TVec2.h"
#include "scene/cObjectHandle.h"
#include "states/cGameState.h"

#include <string>
#include <vector>

class TiXmlElement;
class cGraphics;
class cMenuGameLink;
namespace GUI {
class cEditbox;
}

// One animated layer of the main menu: a scene object whose position, scale, rotation and
// opacity are recomputed every frame from expressions over the cursor and the layer's resting
// values ("cursor_x", "cursor_y", "org_pos_x" ... "org_opacity").
struct stMenuLayer {
    GX50::TVec2 restPosition;
    GX50::TVec2 restScale{1.0f, 1.0f};
    float restRotation = 0.0f;
    float restOpacity = 1.0f;
    enum { kPosX, kPosY, kScaleX, kScaleY, kRotation, kOpacity, kExpressionCount };
    std::string expressions[kExpressionCount];
    bool hasPosition = false;
    bool hasScale = false;
    bool hasRotation = false;
    bool hasOpacity = false;
    cObjectHandle target;
    std::string name;
    // Expressions that failed once (logged once per layer and attribute).
    bool failed[kExpressionCount] = {};
};

// The main-menu state (id 7, "main_menu"): runs the menu location, its callbacks (the two
// tracks, quitting, the player profiles, the saved-game preview), the animated layers of its
// settings block and the idle award. Owns the profiles dialog, which binds the profile
// widgets of the menu location by name; every widget reference is a weak handle, so a reload
// of the location leaves nothing dangling. While the new-player dialog shows, Enter sends it
// the message "$create_new_player" and Escape "$cancel_new_player".
class cMainMenuState : public cGameState {
public:
    // Binds the profile widgets of the menu location and runs the saved-game preview.
    class cProfilesDlg : public GX50::TTask {
    public:
        cProfilesDlg();
        ~cProfilesDlg() override;
        cProfilesDlg(const cProfilesDlg&) = delete;
        cProfilesDlg& operator=(const cProfilesDlg&) = delete;

        // Renders the preview again while the menu location is current.
        bool OnTextureRefresh() override;

        // Finds the widgets under the current location's root, raises "$invalid_preferences"
        // or "$new_player_dlg", and fills the slots. Nothing without a current location.
        void Init();
        // Puts the profile names into the slots and marks the chosen one.
        void RefreshSlots();
        // The name of the profile the selected slot shows; empty without a selected slot.
        std::string GetSelectedName() const;
        // The selected slot's profile name, else (allowCurrent) the current profile's.
        std::string GetChosenName(bool allowCurrent) const;
        // Shows the save of that track (0 main, 1 bonus) in the preview graphics of
        // "preview_container" under caller.
        void OpenPreview(cObject* caller, int track);
        // Draws the chosen player's game (the selected slot's, else the current player's) into
        // the preview graphics: the room of the save as that player left it. A player without
        // a save of the track shows nothing (the graphics is hidden).
        void RenderPreview();
        // The typed name changed: "$invalid_player_name" for an empty one.
        void OnNameEdited();
        // The new-player dialog gets "OnMessage" after the name flags are set.
        void NotifyNewPlayerDialog();
        // Back to no widgets (the state's Reset).
        void Clear();

        cObjectHandle mSelectedSlot;
        // The preview container; its graphics "preview" is looked up when used.
        cObjectHandle mPreviewOwner;
        cGraphics* GetPreviewGraphics() const;
        int mPreviewRect[4] = {0, 0, 0, 0};
        std::string mSavedLocation;
        bool mPreviewTrack = false;
        std::vector<cObjectHandle> mSlots;
        // The profile name each slot showed at the last refresh (empty: hidden).
        std::vector<std::string> mSlotNames;
        cObjectHandle mNameEdit;
        cObjectHandle mNewPlayerDlg;
        cObjectHandle mProfilesDlg;
        std::string mRememberedText;

        GUI::cEditbox* GetNameEdit() const;
        int SlotCount() const { return int(mSlots.size()); }
    };

    static constexpr float kIdleAwardTime = 300.0f;

    cMainMenuState();
    ~cMainMenuState() override;

    int GetId() const override { return StateId::kMainMenu; }
    std::string GetName() const override { return "main_menu"; }
    void Enter() override;
    void Leave() override;
    void LoadGui() override;
    void Render() override;
    void Update(float dt) override;
    void Reset() override;
    bool IsInGame() const override { return false; }

    // Where the profile callbacks reach the current profile's game; null: the engine's.
    void SetGameLink(cMenuGameLink* link) { mGameLink = link; }
    cMenuGameLink& GameLink() const;

    float GetIdleTime() const { return mIdleTime; }
    void SetIdleTime(float seconds) { mIdleTime = seconds; }
    const std::vector<stMenuLayer>& GetLayers() const { return mLayers; }
    cObject* GetLayerContainer() const { return mLayerContainer.Get(); }
    cProfilesDlg& GetProfilesDlg() { return mProfilesDlg; }

    // Reads the layers of the settings block "root/main_menu" of the game configuration.
    void LoadLayers();
    // One frame of the layer expressions.
    void UpdateLayers();

    // The callbacks (public for the tests; scripts reach them by name).
    bool Play(int, cObject*);
    bool PlayCE(int, cObject*);
    bool SaveProfiles(int, cObject*);
    bool OpenProfilesDialog(int, cObject*);
    bool ClickOnProfileSlot(int, cObject* target);
    bool ProfileNew(int, cObject*);
    bool ProfileSelect(int, cObject*);
    bool ProfileDelete(int, cObject*);
    bool ProfileReset(int, cObject*);
    bool OpenResetDialog(int, cObject* target);
    bool OpenResetCEDialog(int, cObject* target);
    bool ValidatePlayerName(int, cObject*);

private:
    // The idle award step after 300 s in the menu.
    void UpdateIdleAward();
    void ContinueTrack(bool bonus);

    cObjectHandle mLayerContainer;
    std::vector<stMenuLayer> mLayers;
    float mIdleTime = 0.0f;
    cProfilesDlg mProfilesDlg;
    cMenuGameLink* mGameLink = nullptr;
};

// "ExitGame": restores the accessibility keys and asks the framework to end the program.
bool ExitGameCallback(int eventArgument, cObject* target);
