#pragma once
#include "core/XmlHelpers.h"
#include "game/cAbilities.h"
#include "game/cInventory.h"
#include "game/cReplaySession.h"
#include "game/stLocationRecord.h"
#include "framework/TRandom.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class cAction;
class cAnimator;
class cAutoGame;
class cController;
class cDisplayInfo;
class cEvent;
class cGraphics;
class cHint;
class cMessageQueue;
class cMultiClick;
class cObject;
class cSaveDocument;
namespace GUI {
class cFrame;
}

// The custom difficulty: eleven switches, then four times in seconds.
struct stCustomModeSettings {
    bool tutorial = true;         // "custom_mode_tutorial_on"
    bool mapObjectives = true;    // "custom_mode_map_objectives_on"
    bool interestAreas = true;    // not saved
    bool plusIndicator = true;    // "custom_mode_plus_indicator_on"
    bool hoSparkles = true;       // not saved
    bool contextCursors = true;   // "custom_mode_context_cursors_on"
    bool helpMessages = true;     // not saved
    bool hopPenalty = true;       // "custom_mode_hop_penalty_on"
    bool hint = true;             // "custom_mode_hint_on"
    bool glitters = true;         // "custom_mode_glitters_on"
    bool skip = true;             // "custom_mode_skip_on"
    float skipRechargeTime = 60.0f;  // "custom_mode_skip_recharge_time"
    float hintRechargeTime = 60.0f;  // "custom_mode_hint_recharge_time"
    float hopPenaltyTime = 0.5f;     // "custom_mode_hop_penalty_time"
    float glittersTime = 5.0f;       // "custom_mode_glitters_time"
};

// Where a hint sends the player when its target lies in another location: the location the
// window names, the window, its entries (one child per location) and the object the hint would
// point at when the player declines.
struct stHintTeleportTarget {
    std::string location;
    cObject* window = nullptr;     // the hint-teleport window
    cObject* container = nullptr;  // its "loc_container" child
    cObject* target = nullptr;
};

// A call queued to run at the start of a later gameplay update: a named call that found no
// callback while a state switch was pending, or a deferred move action.
struct stDeferredCall {
    cObject* target = nullptr;
    cAction* action = nullptr;  // not owned: the record of an event or block
    int eventType = 0;
    // The event that owns action, held so that unloading its object cannot free the record.
    std::shared_ptr<cEvent> owner;
};

// The hub of the game logic: game flags and integer variables, the interface objects and the
// modal object stack, the object and item held on the cursor, the input lock, the location
// transition, the custom-difficulty settings and the configuration documents. There is one,
// owned by the application and reached through GetGameController().
//
// Pointers to scene objects are not owned unless their comment says so. Fields whose classes
// come with later parts of the game logic (inventory, abilities, hint, multi-click, message
// queue, location registry) stay null or empty until then.
class cGameController {
public:
    // Builds the controller and loads the game configuration and the advanced configuration
    // (each optional: an empty name leaves its document null; a file that does not parse
    // leaves its loaded flag false). Reads no configuration values: LoadConfig does that.
    explicit cGameController(const std::string& gameConfig = std::string(),
                             const std::string& advancedConfig = std::string());
    ~cGameController();
    cGameController(const cGameController&) = delete;
    cGameController& operator=(const cGameController&) = delete;

    // Where "$widescreen" and "$fullscreen" are answered from (not owned; may be null: false).
    void SetDisplayInfo(const cDisplayInfo* display) { mDisplay = display; }

    // Flags and integer variables of the running track: the game's own maps, or the replay
    // maps while mUseReplayVariables is set. An empty name is ignored by the setters. Names
    // beginning with "$" are engine signals and state.
    void SetFlag(const std::string& name, bool value);
    // False when absent; "$widescreen" and "$fullscreen" come from the display state.
    bool GetFlag(const std::string& name) const;
    void SetIntVar(const std::string& name, int value);
    // 0 when absent.
    int GetIntVar(const std::string& name) const;
    // As GetIntVar; found tells whether the variable exists.
    int FindIntVar(const std::string& name, bool* found) const;
    // Applies operation 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder or
    // 6 random (a random number modulo value) to the variable, creating it when missing.
    // Arithmetic wraps at 32 bits; 4, 5 and 6 leave the variable unchanged for a value they
    // cannot use. Any other operation changes nothing (a missing variable is created as 0).
    void ModifyIntVar(const std::string& name, int value, int operation);
    // A new game: every game flag not beginning with "$" becomes false, every such variable
    // 0 (entries stay). The replay maps are not touched.
    void ClearFlags();
    void ClearIntVars();

    // The id of the previous location ("$prev_location").
    std::string GetPrevLocationName() const { return mPrevLocationName; }
    // The registry key of the record whose root is the current location's root; empty while
    // there is no current location or no record holds it.
    std::string GetCurrentLocationName() const;
    // The current location's root object; null without a current location.
    cObject* GetCurrentLocationRoot() const;

    // The object that receives mouse input: the top of the modal object stack, else the current
    // location's root (null without a current location).
    cObject* GetInputReceiver(bool skipItemMaker) const;
    // True when a window (a modal object other than the scene, the interface and its inventory
    // strip, or the item maker that leaves what lies below at hand) is open on top and object is
    // not part of it: whatever is drawn for object would stand over the window.
    bool IsUnderModalWindow(const cObject* object) const;
    // Whether the multi-click penalty is in force (the mouse is blocked meanwhile).
    bool IsMultiClickPenaltyActive() const;
    // The root of that location record; null for a name not registered or not loaded.
    cObject* GetLocationRoot(const std::string& location) const;
    // Among the interface roots: a root of that name, else the first descendant of that name.
    cObject* FindGuiObject(const std::string& name) const;
    // Marks a location that an action reached into (saved with the next game); unknown names
    // are ignored.
    void FlagLocationReload(const std::string& location);
    // The record's game-state id; 27 (none) for a name not registered.
    int GetLocationStateId(const std::string& location) const;
    // The record's state type; -1 for a name not registered.
    int GetLocationStateType(const std::string& location) const;

    // --- Location transition drawing (cGameController_fade.cpp) ---
    bool IsLocationChangePending() const { return mPendingLocation != mLocations.end(); }
    // The opacity of the transition cover, 0..1: timer / fade-out time while a change is
    // pending, else 1 - timer / appear time. A time of 0 or less counts as already over.
    float GetLocationFadeAlpha() const;
    // Draws the transition over the location (the Render of the play-like states): the old
    // location's snapshot or black at GetLocationFadeAlpha, and the slide of the new root.
    void DrawLocationFade();

    // --- Modal object stack (cGameController_modal.cpp) ---
    // Puts object on top of the stack: the receiver it covers has its sounds suspended and
    // object's remembered sounds resume. Null is ignored; an object already on the stack gets
    // a second entry.
    void PushModalObject(cObject* object);
    // Erases every entry of object (nothing when it is not stacked). For each entry: with
    // retarget the new receiver's remembered sounds resume (the location's only when
    // MayLocationSoundsPlay) and object's sounds are suspended;
    // a lock with mAutoResumeInput lifts when object belongs to the location's tree; a running
    // hint stops unless object belongs to the interface tree; the item-maker panel fires
    // "OnHideModalObject" into its visible group objects.
    void RemoveModalObject(cObject* object, bool retarget);
    // Whether the current location's sounds may play again: no state of the application's
    // table is paused, no modal object covers the location and no location change is pending.
    // Worked out afresh at every question, so that a cleared stack or a deleted state cannot
    // keep the location silent.
    bool MayLocationSoundsPlay() const;
    // What plays again when a pause ends: the top of the modal stack (a close-up playing a video
    // was suspended with the location), or the location when nothing covers it. Null while
    // another state is paused or a location change is pending.
    cObject* GetReceiverAfterPause() const;
    // Moves the first stacked object of that name to the top or the bottom; no sound changes.
    void MoveModalObject(const std::string& name, bool toTop);
    // True while a hint is shown.
    bool IsHintInProgress() const;
    // The input lock. A lock (allow false) with autoUnlockTime > 0 lifts itself after that
    // many seconds of gameplay updates.
    void SetAllowInput(bool allow, bool stateSet, float autoUnlockTime);
    // Called by every object's destructor: the object leaves the modal stack and the deferred
    // queue, and no pointer of the controller (or of the services it reaches) keeps it.
    void OnObjectDestroyed(cObject* object);

    // --- Messages and deferred actions (cGameController_messages.cpp, _deferred.cpp) ---
    // Sets the flag message, fires object's "OnMessage" (into its descendants too when
    // recursive) and clears the flag. A null object does nothing.
    void SendMessage(cObject* object, const std::string& message, bool recursive);
    // Queues action to run at the start of a later gameplay update with target as the acting
    // object. The record keeps alive the event that owns action: the running deferred record's
    // event when action is that record's, else the event of eventType of context (or, without
    // context, of target) when it holds action. An action no event owns must outlive the queue.
    void QueueDeferredAction(cObject* target, int eventType, cAction* action, const cObject* context = nullptr);
    // Runs the records queued before this call, in order, each as a one-action list through
    // the action runner; records queued meanwhile wait for the next call.
    void RunDeferredActions();
    // The state switcher's hook, run before the state being left is left: a minigame state
    // that is not bound to a location becomes the current location's state.
    void OnStateSwitch();
    // Exactly one of "$random_flag_00" .. "$random_flag_03" becomes true.
    void UpdateRandomFlags();
    // A new game gets a fresh special hidden-object panel: the old one is deleted and the
    // object of its name is built again from the configured interface file, in the same
    // place among its parent's children. Nothing without the panel or its parent; without
    // the file or the element the panel is gone (logged).
    void ResetSpecialHOPanel();
    // Text graphics that replace constants show them anew (a continued game's player name and
    // variables): those of every loaded location root, in registry order, then of the
    // interface root; graphics before children, depth first.
    void RefreshTextConstants();

    stLocationRecord* mCurrentLocation = nullptr;  // points into mLocations
    // The location registry, by location id.
    std::map<std::string, stLocationRecord> mLocations;
    // The entry a location change goes to; end while no change is pending.
    std::map<std::string, stLocationRecord>::iterator mPendingLocation = mLocations.end();
    std::map<std::string, bool> mFlags;
    std::map<std::string, int> mIntVars;
    std::map<std::string, bool> mReplayFlags;
    std::map<std::string, int> mReplayIntVars;
    bool mUseReplayVariables = false;
    // The game's own locations and minigame states while a replay screen's replay plays on
    // copies of them; ReloadLocation hands it the roots it would delete.
    cReplaySession mReplaySession;
    // A game started, loaded or continued ends any replay first: what the session keeps goes
    // back, and the flags and variables are the game's own again (the replay maps emptied).
    void EndReplay();
    // The replay ends as the player comes back from it, to its screen or to a place of the game
    // (not one the replay loaded afresh): the state left, when the replay played it, reset and
    // given back what it had at the launch; the game's own rooms, hint, flags and variables back.
    void EndReplayBackFrom(cGameState* left);
    // Set when a location entry leaves a replay for a place of the game; the replay ends once
    // that place's state has been entered (the state switcher calls AfterStateSwitch).
    bool mReplayLeft = false;
    void AfterStateSwitch();
    // Set while the game save is written or the states' blocks are read back.
    bool mSaveLoadBusy = false;

    // The game's own chance (match-three boards draw from it), seeded at start-up with the
    // application's seed.
    GX50::TRandom mRandom;
    cInventory mInventory;                     // emptied by a game start or restore
    cAbilities mAbilities;                     // "abilities"
    cGraphics* mActiveItem = nullptr;          // inventory item taken on the cursor
    cObject* mActiveItemObject = nullptr;
    cGraphics* mDeferredActiveItem = nullptr;  // made active again after the input dispatch
    std::string mToolCursor;                   // "tool_cursor"
    std::string mHandCursor;                   // "hand_cursor"
    bool mKeepItemOnCursor = false;
    bool mShowItemOnCursor = true;
    // False while input is locked: no mouse event is dispatched.
    bool mAllowInput = true;
    float mAutoUnlockFullTime = 0.0f;     // a lock longer than this unlocks itself (0: never)
    float mAutoUnlockCurrentTime = 0.0f;
    bool mInputStateSet = true;           // false while a location change holds input locked
    bool mAutoResumeInput = false;
    float mTutorialHighlightOpacity = 1.0f;  // "tutorial_highlight_opacity"
    // "default_fade_time", seconds.
    float mDefaultFadeTime = 0.0f;
    float mDropObjectTime = 0.0f;            // "drop_object_time"
    // x: "default_location_fade_time", y: "default_location_appear_time".
    GX50::TVec2 mDefaultLocationTimes = GX50::TVec2(0.3f, 0.3f);
    // "player_idle_time"; without the key the idle signal does not come in practice (2^31 s).
    float mPlayerIdleTime = 2147483648.0f;
    bool mBonusGame = false;
    std::string mDropEffectFile;             // "droped_effect_filename" of "drop_effect"
    std::vector<cAnimator*> mItemFlights;    // owned
    // Parallel to mItemFlights: the slot or object each flight lands on (the animator owns what
    // it carries); null for a flight that lost its target.
    std::vector<cObject*> mItemFlightObjects;
    std::vector<cAnimator*> mFinishedFlights;  // owned, kept for reuse
    // The auto-hiding panel is held out while items fly.
    bool mMainPanelKeptShown = false;
    cObject* mMouseTarget = nullptr;
    cObject* mHoverObject = nullptr;
    cObject* mPressedObject = nullptr;
    std::vector<cObject*> mModalObjects;     // top last
    float mIdleTimer = 0.0f;
    bool mPlayerIdle = false;
    std::vector<stDeferredCall> mDeferredCalls;
    cObject* mGuiRoot = nullptr;             // owned
    cObject* mMainPanel = nullptr;
    cObject* mIngameMenu = nullptr;          // owned
    cObject* mAbilitiesPanel = nullptr;
    GUI::cFrame* mTooltip = nullptr;
    cObject* mLocationTooltip = nullptr;
    cObject* mCutsceneObject = nullptr;
    cObject* mInventoryObjects = nullptr;
    cObject* mSpecialPanelsHos = nullptr;
    cMessageQueue* mMessageQueue = nullptr;  // owned
    bool mNotifyMsgShown = false;
    cHint* mHint = nullptr;                  // owned
    cAutoGame* mAutoGame = nullptr;          // owned
    std::vector<cAnimator*> mNarrativeFlights;  // owned
    std::string mDiaryPickFilename;          // "diary_pick_filename"
    std::vector<cObject*> mPendingNarratives;  // each once; flown by the scene update
    std::string mDiaryDropObject;            // "diary_drop_object"
    cMultiClick* mMultiClick = nullptr;      // owned
    cObject* mHeldObject = nullptr;
    cObject* mHeldObjectCompanion = nullptr;
    cObject* mHeldObjectReturnTarget = nullptr;
    float mHeldObjectCompanionFactor = 1.0f;
    GX50::TVec2 mHeldObjectPosition;  // where a release goes (taken, or redirected) without a return target
    float mHeldObjectFollowTime = 0.0f;
    cObject* mHeldObjectClip = nullptr;
    bool mHeldObjectDropOnClick = false;
    bool mHeldObjectDropOnRightClick = true;
    cObject* mTooltipObject = nullptr;
    // The parsed configuration documents (owned; null when not named).
    stXmlDoc* mGameConfig = nullptr;
    stXmlDoc* mAdvancedConfig = nullptr;
    stCustomModeSettings mCustomMode;
    std::string mCurrentLocationName;   // saved as "current_location"
    std::string mLocationsFileBonus;    // "locations_ce"
    int mPendingStateId = 27;           // state to request after the next entry; 27 none
    bool mAllowInputAfterEntry = true;
    std::string mStartLocation;         // "start_location"
    std::string mStartLocationBonus;    // "start_location_ce"
    // Put before bare file names by ResolveResourcePath; loaders save, replace and restore it
    // around the files of another folder.
    std::string mLoadFolder;
    float mLocationFadeInTime = 0.0f;
    float mLocationFadeOutTime = 0.0f;
    float mLocationFadeTimer = 0.0f;
    cObject* mTransitionObject = nullptr;  // null: a plain black fade
    std::string mPrevLocationName;
    cController* mAutoZoomController = nullptr;  // one reference held
    int mTransitionDirection = 0;          // 0 none, 1 to 4: see GetTransitionOffset
    std::vector<stLocationRecord*> mRecentLocations;
    bool mKeepRecentLocations = false;
    // "locations": the main game's list; RegisterLocationFromList reads it again.
    std::string mLocationsFile;

    // --- Location registry (cGameController_locations.cpp) ---
    // Registers every "location" of the list file (the first declaration of an id wins), the
    // "cheats" hotkeys and the two start ids. A file that does not load, or has no "root",
    // registers nothing and leaves the start ids as they were (logged).
    void LoadLocationList(const std::string& path, bool bonus);
    // One "location" element: skipped without "id" or "source", with "need_load" false, or for
    // an id already registered.
    void RegisterLocationElement(TiXmlElement* element);
    // One "hotkey" element of "cheats"; unknown locations are ignored.
    void RegisterLocationHotkey(TiXmlElement* element);
    // Registers id from the location list of the track in play ("locations" or "locations_ce";
    // "locations.xml" when the track names none).
    void RegisterLocationFromList(const std::string& id);
    // Loads the record's root from its source with the record's folder for bare file names;
    // the root is named id, hidden and marked as a location root. A file that does not load
    // leaves root null (the rest of the set-up is skipped; the load folder is still reset).
    void LoadLocationRoot(stLocationRecord& record, const std::string& id);
    // LoadLocationRoot for a registered id (loaded again even when it has a root); unknown ids
    // do nothing.
    void PreloadLocation(const std::string& id);
    // A second root of a registered location, loaded from its source apart from the game: no
    // record holds it, no link or glint of it is kept, and the location's own root is left
    // alone. Named id and hidden; the caller owns it (cObject::Destroy). Null for an unknown
    // id or a file that does not load.
    cObject* LoadLocationCopy(const std::string& id);
    // Resets a location to its initial state: not started, its listed state, no links, its
    // root deleted (at the end of the running scripts when they belong to it) so that the next
    // entry loads it afresh. A location without a loaded root is registered from the list.
    void ReloadLocation(const std::string& id);
    // Loads missing roots and, with readSaved, each location's saved state, one location per
    // call unless all; the share of the registry handled, 1.0 at the end.
    float RestoreLocationStates(bool readSaved, bool all);
    // Adds location to the links of the location whose file is loading, else of the current
    // one, unless it is there.
    void AddLinkedLocation(const std::string& location);
    // The record of a root (null when no record holds it).
    stLocationRecord* FindLocationRecord(const cObject* root);

    // --- Location change (cGameController_change.cpp) ---
    // Requests a change to id ("$prev_location": the previous location): the leave phase
    // starts and input locks. Unknown ids and the current location are ignored; while a
    // change is pending they leave that change standing.
    void ChangeLocation(const std::string& id, float fadeOut, float fadeIn, int slideDirection);
    // Zooms the current root into object's centre with the auto-zoom controller; the pending
    // change waits for the controller to end.
    void StartLocationZoom(cObject* object);
    // Advances the transition clock; true when the pending change may be entered now.
    bool UpdateLocationFade(float dt);
    // Leaves the current location and enters the pending one. A pending location whose file
    // does not load is refused (logged): the player stays, input unlocks and the left
    // location's sounds play again.
    void EnterPendingLocation();
    // Message widgets of the interface root (and of the current root) back to their start.
    void ResetMessageWidgets(bool alsoLocation);

    // --- Configuration (cGameController_config.cpp) ---
    // Reads "root/game_controller" of the game configuration into the controller's settings
    // and interface objects, registers the location list, lets every state load its interface
    // and reads the locations' ambient sets. False (nothing done) when the configuration did
    // not load.
    bool LoadConfig();

    // --- The game save (cGameController_save.cpp, _load.cpp, _start.cpp) ---
    // Stores every document of the game into the current profile in memory, sets the marker
    // "save" ("save_ce" in the bonus game) and writes the preferences file once. A failed write
    // is logged and leaves the previous file whole. Nothing without a preferences database.
    void Save();
    // "game_flags" (true flags without "$" and "inv_" names, and without the flags of the
    // things that can be in hand: IsInHandFlag) and "game_int_vars" (variables other than 0,
    // without "$" names), both written even when empty. In memory only: the next file write of
    // the preferences takes them.
    void SaveFlags();
    // A name of the items file or of the abilities file: its flag says only that the thing is
    // on the cursor now, which no save carries over (nothing is in hand at a load).
    bool IsInHandFlag(const std::string& name) const;
    // The block of every in-game state entered at least once, under its name (+ "_ce"); the
    // match-three state's too, which keeps the counts collected on each board.
    void SaveStates();
    // One location document under the location id, the root's keys at its top level; nothing
    // for the main menu, a record without a root, a root whose saving is disabled or a record
    // not in the registry. A location a running replay has set aside is not written from the
    // replay's copy.
    void SaveLocationState(stLocationRecord& record);
    void SaveLocationState(const std::string& id, stLocationRecord& record);
    // Before a save writes the location on screen: what the hand holds goes back where it was
    // taken, the object on the cursor (its "OnDrop" fires) and a piece dragged with the button
    // down, so that the saved positions are those from before it was taken.
    void PutBackHeldObject();
    // What belongs to the profile as a whole: custom difficulty, interface visibility, flags,
    // variables, the special panel, goals and tasks. Reads nothing when neither track has a
    // save. Always true.
    bool LoadSave();
    // Reads "game_flags" (boolean members) and "game_int_vars" (integer members); members of
    // another type are ignored and nothing is cleared first, except the flags of the things that
    // can be in hand: a member naming one is skipped (logged), and such a flag left set is
    // cleared unless its thing is on the cursor.
    void LoadFlags();
    // Each state's saved block (the main menu's never; the cutscene's only when the saved state
    // is the cutscene). Always true.
    bool LoadStates();
    // Continues the track (bonus: the bonus game): the rest of its save, when it has one (the
    // abilities included), and the walk into the saved location (the start location without a
    // save, or, logged, when the game no longer has the saved one).
    void ContinueGame(bool bonus);
    // "current_location" / "current_state" of the track's save; "" / 27 without its marker or
    // document.
    std::string ReadSavedLocation(bool bonus);
    int ReadSavedState(bool bonus);
    // Brings the controller from the main menu (or from no state) into a fresh game: clears
    // the game state, resets the visited locations of the tracks being reset, rebuilds the
    // interface and binds its objects again, and loads every location (readSaved: with its
    // saved state). A new game (readSaved false) forgets the saved locations of the tracks being
    // reset and their markers. Does nothing while any other state is current.
    void StartGame(bool readSaved, bool resetMain, bool resetBonus);
    // The task board object's name ("task_board" of the configuration).
    std::string mTaskBoardName = "tasks_board";

    // --- Per-frame gameplay and mouse dispatch (cGameController_gameplay.cpp) ---
    // The input side of a frame: deferred calls, input lock, modal shortcuts, mouse dispatch,
    // glints, random flags.
    void UpdateGameplay(float dt);
    // The scene side of a frame: idle signals, the held object, the location's update.
    void UpdateScene(float dt);
    // Set by the play-like states while UpdateScene runs.
    bool mSceneUpdate = false;
    // Set by a minigame around UpdateScene while objects are to be picked by their bounding box.
    bool mPickObjectsByBBox = false;

    // --- The interface (cGameController_interface.cpp) ---
    // The interface's frame after the scene's: the in-game menu (alone while it is shown),
    // else the GUI root or the interface's modal window on top of the stack.
    void UpdateInterface(float dt);
    // Draws the interface over the scene: the GUI root, then what the state draws over its
    // interface (overInterface: flights, a held tool; may be empty), then the in-game menu when
    // shown, so that nothing of the game stands over the open menu.
    void DrawGui(bool drawActiveItem, const std::function<void()>& overInterface = {});
    void DispatchInput();
    // Uses the active item or the held object on target (null: nothing).
    void UseOnObject(cObject* target);
    // A click with an inventory item or ability on the cursor (the dispatch's click branch).
    void UseActiveItemOn(cObject* target);
    void UpdateModalCloseClick();
    // The hit tests' candidate for this frame's mouse target, filtered by the open modal
    // object (objects of a tree behind it are dropped).
    void SetMouseTarget(cObject* object);

    // --- Object held on the cursor (cGameController_held.cpp) ---
    // Releases the held object (OnDrop with fireDrop; back to where it was taken, at once or
    // over time) and takes object (null: only the release). The object already held: nothing.
    void SetHeldObject(cObject* object, float time, bool dropOnClick = false, cObject* clip = nullptr,
                       bool fireDrop = true, bool dropOnRightClick = true, cObject* returnTarget = nullptr);
    // Where the held object goes back to when let go of, in place of where it was taken (a board
    // exchanging pieces sends the piece taken in exchange where the one put down came from); also
    // from its OnDrop, before it is moved. A release over time still goes to the take's return
    // target when it has one. Nothing happens when nothing is held; the next take forgets it.
    void SetHeldObjectReturn(const GX50::TVec2& position);
    // The held object glides to the cursor, then follows it; a hidden one is released.
    void UpdateHeldObject(float dt);
    // The companion moves with the held object at factor; ignored when nothing is held.
    void SyncCursorObjectWithTarget(cObject* companion, float factor);
    // Where the active inventory item is drawn at the cursor.
    GX50::TVec2 GetHeldItemDrawPosition() const;
    // 0.5 while input is locked outside a location change, else 1.0 (always 1.0 in cutscenes).
    float GetCursorScale() const;

    // --- The inventory's side (cGameController_inventory.cpp) ---
    // Takes item on the cursor (null: releases the one held, flying back to its slot with
    // flyBack). Taking the item already held puts it back at once.
    void SetActiveItem(cGraphics* item, bool flyBack);
    // A flight of item from start (screen point of its top-left corner) into target.
    // startScale: the picture's scale at the start (a message panel's icon may be smaller).
    void StartItemFlight(cGraphics* item, cObject* target, const GX50::TVec2& start, float startScale = 1.0f);
    // The flights of item that lost their target (or aim at another slot) land in slot.
    void RetargetItemFlight(cGraphics* item, cObject* slot);
    // Deletes every flight of item (or of a graphic of its name); flights aimed at target lose
    // their target. Either may be null.
    void CancelItemFlights(cGraphics* item, cObject* target);
    // The flights' share of the interface frame: landing items, the held-out panel.
    void UpdateItemFlights(float dt);
    void DrawItemFlights();
    // "AddToInventory" of an item (abilities are unlocked by the action itself).
    void AddInventoryItem(const std::string& name, int count, const std::string& notifyText, bool autoTake,
                          bool notifyOption, cObject* source);
    // "RemoveFromInventory": the item on the cursor comes back after the click when keepActive
    // and pieces remain.
    void RemoveInventoryItem(const std::string& name, bool keepActive);
    // "DropAbility": the ability on the cursor is released without a flight back.
    void DropAbility();
    // A click on an inventory slot: an item of an item-maker group opens its page, any other
    // item goes on the cursor.
    void TakeItemFromSlot(cObject* slot);
    // The message widget panelName (kind 4) of the interface root (and, with alsoLocation, of
    // the current root) shows text for time seconds.
    void ShowMessage(const std::string& text, float time, const std::string& panelName, bool alsoLocation);
    // True while the first message widget matching name shows a message.
    bool IsMessageDone(const std::string& name, bool alsoLocation) const;
    void ShowCantUseAbility();

    // --- Message panels and the guide (cGameController_notify.cpp) ---
    // A notice without picture in the goal panel (the task board's completed tasks).
    void ShowNotifyMessage(const std::string& text);
    // The interface's "add_to_inventory" and "goal_completed" become the message panels (the
    // queue is made for the first one found) and "guide" gets the configured guide file.
    void BindMessagePanels(TiXmlNode* config);
    // Entering a location: a notice still pending shows its panel again, or ends.
    void ReshowNotifyMessage();
    // The pending item notice's keys of the controller document, written and read back.
    void PutNotifyMessage(cSaveDocument& document) const;
    void RestoreNotifyMessage(cSaveDocument& document);

    // --- The tutorial's side (cGameController_tutorial.cpp) ---
    // "ShowTutorialMessage": shown (or queued) only while "tutorial_enabled" is set.
    void ShowTutorialMessage(const std::string& text, const std::string& actionText, const std::string& target,
                             bool highlighted, bool clickAnywhere, const GX50::TVec2& pos, const GX50::TVec2& arrowPos,
                             float arrowAngle);
    // The saved message comes back once per run ("$tutorial_restored"), never in the advanced
    // difficulty.
    void RestoreTutorialMessage();
    // The interface's "tutorial_message" goes to the tutorial; the tutorial's document.
    void BindTutorial();
    void SaveTutorial();
    void LoadTutorial();

    // --- Tooltips (cGameController_tooltips.cpp) ---
    void SetObjectTooltip(const std::string& name);
    void ResetObjectTooltip();
    void UpdateInventoryTooltip();
    void UpdateLocationTooltip();
    void UpdateObjectTooltip();
    // "AddToHOPanel": the panel resolved in the interface root, else in the current location.
    void AddToHOPanel(const std::string& panel, const std::string& slot, const std::string& targetObject,
                      const std::string& targetGraphic, const std::string& dropSource);
    // --- Hint target choice (cGameController_hint.cpp) ---
    // The object a hint should point at now (see the source for the order of the search); null
    // when there is none or when the hint-teleport window was shown instead.
    cObject* FindHintTarget();
    // Ranks candidates, then the last whose hint point is on screen, else the last one's
    // scroller (clip: null for the input receiver); null when neither.
    cObject* PickHintTarget(std::vector<cObject*>& candidates, cObject* clip);
    // The object itself when its hint point is on screen, else the scroller that brings it in.
    cObject* GetReachableHintTarget(cObject* object);
    // Whether the object's hint point lies inside the screen and inside every clipping ancestor
    // (left and top inclusive, right and bottom exclusive).
    bool IsHintPointOnScreen(cObject* object, cObject* clip);
    // The enabled scroller of root (its "hint_scroller_*" names) on the side where the object's
    // hint point leaves the screen, tried up, down, right, left; null when none.
    cObject* FindScrollerFor(cObject* object, cObject* root);
    cObject* FindHintTargetInTree(cObject* root);
    // Searches root and, through its doors, the locations behind it (never excluded); path gets
    // the roots from root to the location with work. False when none has work.
    bool FindHintTargetInLocation(cObject* root, std::vector<cObject*>& path, cObject* excluded);
    cObject* FindInventoryItemTarget();
    cObject* FindInventorySlotTarget();
    // Starts the hint on target; second is the place a piece belongs, shown at arrival. With no
    // target nothing happens while the hint-teleport window is shown.
    void StartHint(cObject* target, cObject* second);

    // --- Map and difficulty (cGameController_map.cpp) ---
    // Refreshes every marker of the interface's "map": task sign, "you are here".
    void ShowMap();
    void SetLocationUnlockedOnMap(const std::string& location, bool unlock);
    void LockLocationOnMap(const std::string& location, bool lock) { SetLocationUnlockedOnMap(location, !lock); }
    void SaveMapData(cSaveDocument& document);
    void LoadMapData(cSaveDocument& document);
    // "$reset_map" to "map", then to "map_btn".
    void ResetMap();
    bool LocationHasTask(const stLocationRecord& record);
    void ApplyDifficulty();
    // The minigame skip time of the settings element at path (custom difficulty: its own).
    float GetSkipTime(const std::string& path) const;

    // --- Diaries, narratives and videos (cGameController_diary.cpp) ---
    // A page newly unlocked advances "award_diary_page_unlock". Whatever the diary answered, its
    // notifier shows and a picked object is queued (once) for its flight into the diary when a
    // flight file is configured. Unknown diaries unlock nothing.
    void UnlockDiaryPage(const std::string& diary, const std::string& page, cObject* picked);
    // The same for a narrative, without an award.
    void UnlockDiaryNarrative(const std::string& diary, const std::string& narrative, cObject* picked);
    // A named diary turns by one page; an empty name turns the video collector (round layout).
    void NextDiaryPage(const std::string& diary);
    void PrevDiaryPage(const std::string& diary);
    // A named diary shows page index (a negative index does nothing); an empty name steps the
    // video collector towards it.
    void TurnDiaryPage(int index, const std::string& diary);
    // Every diary and the video collector.
    void ClearDiary();
    // A video newly unlocked increases "award_video_unlock"; "diary_notifier" shows either way.
    void UnlockVideo(const std::string& video);
    // Flies object (fromAction: only its first picture) to the diary's drop object, else to
    // "narratives_fly_position" of the first location whose id begins with "diary". Nothing
    // without a target.
    void FlyObjectToDiary(cObject* object, bool fromAction);
    // Finds the diary root ("diary_root" of the interface, else of location "diary", loaded for
    // it), builds the diary list anew and binds the video collector.
    void BindDiaries();
    // The diaries' documents and "game_video_collector", first of a save / read with the
    // profile's documents.
    void SaveDiaryDocuments();
    void LoadDiaryDocuments();
    // The scene update's last step: every queued object flies into the diary.
    void FlyPendingNarratives();
    void UpdateNarrativeFlights(float dt);
    void DrawNarrativeFlights();
    // The flights, the diary list and the video collector's binding go with the controller.
    void ReleaseDiaries();

private:
    // The location document of root under id, with the record's fields given.
    void StoreLocationDocument(const std::string& id, cObject* root, bool started, int gameState);
    void ShowDiaryNotifier(const std::string& diary);
    void QueueNarrativeFlight(cObject* picked);
    std::map<std::string, bool>& Flags() { return mUseReplayVariables ? mReplayFlags : mFlags; }
    const std::map<std::string, bool>& Flags() const { return mUseReplayVariables ? mReplayFlags : mFlags; }
    std::map<std::string, int>& IntVars() { return mUseReplayVariables ? mReplayIntVars : mIntVars; }
    const std::map<std::string, int>& IntVars() const { return mUseReplayVariables ? mReplayIntVars : mIntVars; }

    const cDisplayInfo* mDisplay = nullptr;

    // The inventory's item-maker panel; null until the inventory exists.
    cObject* GetItemMakerPanel() const;
    // The batch RunDeferredActions is running (OnObjectDestroyed purges it too) and the
    // position of the record being run; kNotRunning outside a pass.
    static constexpr size_t kNotRunning = size_t(-1);
    std::vector<stDeferredCall> mDeferredBatch;
    size_t mDeferredRunning = kNotRunning;

    // The record whose root is loading (links recorded by the action loader go to it).
    stLocationRecord* mLoadingLocation = nullptr;

    // Stores document under key in the current profile (in memory).
    void StoreDocument(const std::string& key, cSaveDocument& document);
    // Reads key of the current profile into document; false when it is not stored or bad.
    bool ReadDocument(const std::string& key, cSaveDocument& document);
    // The controller document of a track, when the track's marker is set.
    bool ReadTrackControllerDocument(bool bonus, cSaveDocument& document);
    // The custom-difficulty keys of the controller document; a missing key keeps its field.
    static void PutCustomMode(const stCustomModeSettings& settings, cSaveDocument& document);
    static void GetCustomMode(cSaveDocument& document, stCustomModeSettings* settings);
    // "_ce" in the bonus game, else "".
    std::string SaveSuffix() const { return mBonusGame ? "_ce" : ""; }
    // The documents of the save, in the order written.
    void SaveControllerDocument();
    void SaveInventoryDocuments();
    void SaveGoalsDocuments();
    // The blocks of the awards, collections and shop (kOverlayDocuments); the same names in
    // both games.
    void SaveOverlayDocuments();
    void SaveSpecialPanel();
    void SaveLocations();
    void SaveMap();
    void SaveMusic();
    // The interface objects the configuration names, found in the interface root.
    void BindInterfaceObjects(TiXmlNode* config);
    // The goals panel and the task board: from the interface root, else (goalsFromDiary for the
    // goals) from the root of the location "diary"; loadDiary loads that root for this when it
    // is registered but not loaded, else an unloaded diary location is not searched.
    void BindGoalsAndTaskBoard(bool goalsFromDiary, bool loadDiary = true);
    // Every "object" child of the interface file's "root/object" replaces the interface
    // root's child of its name (appended when there is none).
    void RebuildInterface();
    // A location back to its start: its listed state, not started nor visited, no links,
    // its root deleted (when the running scripts end).
    void ResetLocationRecord(stLocationRecord& record);
};

// The documents of the game save that belong to a state of the table rather than to the
// controller: written through the state's Save and read back through its Load.
struct stOverlayDocument {
    int stateId;
    const char* key;
};
inline constexpr stOverlayDocument kOverlayDocuments[] = {
    {5, "game_awards"},        // achievements
    {6, "game_collections"},   // collections
    {13, "game_shop"},         // shop
};

// The application's game controller; null before the application creates it.
cGameController* GetGameController();

// The game flags of the difficulty modes (false when absent or without a controller).
bool IsAdvancedMode(const cGameController* controller);
bool IsExpertMode(const cGameController* controller);
bool IsCustomMode(const cGameController* controller);
bool IsTutorialEnabled(const cGameController* controller);

// The process-wide default custom-difficulty settings (all switches on, 60, 60, 0.5, 5) and
// the working copy that the options dialog edits.
stCustomModeSettings& DefaultCustomModeSettings();
stCustomModeSettings& EditedCustomModeSettings();
void GetDefaultCustomModeSettings(stCustomModeSettings* out);
void CopyCustomModeSettings(const stCustomModeSettings& source, stCustomModeSettings* destination);

// The process-wide hint-teleport record.
stHintTeleportTarget* GetHintTeleportTarget();

// The slide of a location transition in direction 1 down (y = the picture's height in game
// units), 2 up, 3 right (x = the picture's width; with the widescreen layout at least the
// layout's) or 4 left: a location placed there lies wholly outside the picture. Other directions
// leave x and y unchanged.
void GetTransitionOffset(float* x, float* y, int direction);

// While the controller's load folder is set, lower-cases path (ASCII) and, when it then holds
// neither "/" nor "\", puts the folder before it. Otherwise path is left unchanged.
void ResolveResourcePath(const cGameController* controller, std::string& path);

// Whether a display mode of that size is wider than 4:3 (exactly 4:3 is not); a height of 0
// is not wide.
bool IsWideDisplayMode(unsigned width, unsigned height);

// "root/object" of the file as a new plain object (the caller owns it); null, logged, when the
// file does not load or has no such element.
cObject* LoadObjectFile(const std::string& path);
// The same from a loaded document; null when it did not load or has no "root/object".
cObject* CreateObjectFromDocument(stXmlDoc* doc);
