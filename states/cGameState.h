#pragma once
#include "states/StateIds.h"
#include "states/cLocalCallback.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class cGameController;
class cObject;
class cSaveDocument;

// The base of every screen of the program (the splash screens, menus, play, scenes,
// minigames, overlays). The application's state table owns one object per state id and the
// switcher enters and leaves them; exactly one is current.
//
// Scripts call engine code by name ("CallFunction"): a state answers first from its global
// callbacks (plain functions every state gets from this constructor; a derived constructor
// may replace one under the same name) and then from its local callbacks (member functions
// bound with _memberBinder, owned by the state). A missing name is not an error here: the
// caller decides what it means.
class cGameState {
public:
    using GlobalCallback = bool (*)(int eventArgument, cObject* target);

    cGameState();
    virtual ~cGameState();
    cGameState(const cGameState&) = delete;
    cGameState& operator=(const cGameState&) = delete;

    // The state id (an index of the state table, or kNone for a base that is no state).
    virtual int GetId() const = 0;
    // The state name; also the name of its settings block below "root/".
    virtual std::string GetName() const = 0;
    // Marks the state active and takes the application's game controller.
    virtual void Enter();
    // Run by "SetGameState" on the state before its id is requested.
    virtual void PreInit() {}
    // Run by "SetGameState" after PreInit when the state is not the current one: it is about to
    // be entered by a script rather than by its own opener. (PreInit alone also runs on a
    // current state, and on the state below an overlay at the overlay's request.)
    virtual void PrepareScriptEntry() {}
    virtual void OnLocationChanged() {}
    // False for states that run outside the location they were started from; the switch
    // hook of the controller asks it of the state being left.
    virtual bool IsLocationBound() const { return true; }
    virtual void Leave();
    // Loads the state's interface objects (when the controller loads its configuration).
    virtual void LoadGui() {}
    virtual void Render() {}
    virtual void Update(float dt) { (void)dt; }
    // Click hook of the controller: kind 0 left button, 1 right button.
    virtual void OnClick(int kind, cObject* object) { (void)kind, (void)object; }
    virtual void Save(cSaveDocument& document) { (void)document; }
    virtual void Load(cSaveDocument& document) { (void)document; }
    // Back to the never-entered condition (a restarted game): not entered, not active, not
    // paused.
    virtual void Reset();
    // Whether the state belongs to a game in play (its block saved with the game).
    virtual bool IsInGame() const { return true; }
    // Whether the game's end, with this state current once the screens over it are closed, saves
    // the game as the in-game menu's Quit does: a game in play, but also a room or board
    // replayed from a replay screen and the replay screens themselves, whose purchases and
    // other gains belong to the game (the save writes the game's own rooms, not the replay's).
    // False leaves only the preferences to save.
    virtual bool SavesGameAtExit() const { return IsInGame(); }
    // Whether a location played in this state is a board, which lays its pieces out where it
    // holds them when it is entered: a move the save caught under way there does not go on
    // after a load (the controller ends it as the location is read back).
    virtual bool IsBoard() const { return false; }
    virtual bool UpdatesWhenInactive() const { return false; }
    virtual bool IsOverlayState() const { return false; }
    virtual bool NeedsReturnOnExit() const { return false; }
    // A puzzle that was started and is not complete (the hint and the map look for it).
    virtual bool HasOpenTask() const { return false; }
    // The objects a hidden-object scene lists, in the order of its list (the automatic player
    // clicks them); none for other states.
    virtual std::vector<cObject*> GetListedObjects() const { return {}; }
    virtual void ReturnOnExit() {}
    // The hidden-object scenes keep the location roots where the multi-click penalty struck.
    virtual void AddMissClickedLocation(cObject* root) { (void)root; }
    // Run the global / local callback of that name. False when the name is not registered;
    // true otherwise, whatever the callback returned. A non-null arguments text is readable
    // through GetCallArguments while the callback runs.
    virtual bool CallGlobal(const std::string& name, int eventArgument, cObject* target,
                            const std::string* arguments);
    virtual bool CallLocal(const std::string& name, int eventArgument, cObject* target,
                           const std::string* arguments);

    // "PauseGame": pause raises the pause counter, resume lowers it. The sounds of the current
    // location are suspended when the counter leaves 0; when it returns to 0 the top close-up,
    // or the location when none covers it, plays again unless another state's pause or a
    // location change still holds them (cGameController::GetReceiverAfterPause). A resume while
    // the counter is 0 does nothing, so an unmatched resume never leaves the state unable to
    // pause.
    void PauseGame(bool pause);
    int GetPauseCounter() const { return mPauseCounter; }
    bool IsPaused() const { return mPauseCounter > 0; }

    bool IsActive() const { return mActive; }
    bool HasBeenEntered() const { return mEnteredOnce; }
    // Set by the switcher after the state's Enter.
    void SetEnteredOnce() { mEnteredOnce = true; }
    cGameController* GetController() const { return mGameController; }

    // The "arguments" text of the call in progress; empty outside a call.
    const std::string& GetCallArguments() const { return mCallArguments; }
    // The state whose callback is running (the innermost one when calls nest); null
    // outside a call. Global callbacks are plain functions and find their state here.
    static cGameState* GetCallingState();

    bool HasGlobalCallback(const std::string& name) const { return mGlobalCallbacks.count(name) != 0; }
    bool HasLocalCallback(const std::string& name) const { return mLocalCallbacks.count(name) != 0; }

protected:
    // Registers a plain function under name, replacing one registered before.
    void RegisterGlobalCallback(const std::string& name, GlobalCallback function);
    // Empties both callback maps.
    void ClearCallbacks();
    // Both callback maps become copies of source's. The local copies call source's callbacks
    // and do not own them: source must outlive them (clear them first).
    void CopyCallbacksFrom(const cGameState& source);
    // Ends every pause at once, as a reset does: the counter goes to 0 and the location's
    // sounds come back unless something else holds them. A state that overrides Reset without
    // calling the base's ends its pause with this.
    void EndPause();
    // Binds a member function of this state under name, replacing one registered before.
    template <class T>
    void RegisterLocalCallback(const std::string& name, bool (T::*method)(int, cObject*)) {
        mLocalCallbacks[name] = std::make_unique<_memberBinder<T>>(static_cast<T*>(this), method);
    }

    bool mActive = false;
    int mPauseCounter = 0;
    bool mEnteredOnce = false;
    cGameController* mGameController = nullptr;

private:
    // The global callbacks every state starts with (cGameState_callbacks.cpp).
    void RegisterGlobalCallbacks();
    // Those of the options dialog (cGameState_options.cpp).
    void RegisterOptionsCallbacks();
    // Those of the difficulty page's sliders and refresh and of the hint teleport window
    // (cGameState_difficulty.cpp).
    void RegisterDifficultyCallbacks();
    // Those that open the overlay screens and advance their announcements
    // (cGameState_overlays.cpp).
    void RegisterOverlayCallbacks();

    std::map<std::string, GlobalCallback> mGlobalCallbacks;
    std::string mCallArguments;
    std::map<std::string, std::unique_ptr<cLocalCallback>> mLocalCallbacks;
};
