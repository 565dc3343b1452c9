#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class cGameController;
class cGameState;
class cObject;
class cSaveDocument;
struct stLocationRecord;

// What a scene or minigame replayed from a replay screen must leave as the game had it. The
// launcher's scripts reload the location they replay and reset the minigame state; a replay
// plays on those fresh copies while the session keeps the game's own: the roots of the
// locations reloaded (with the record's progress fields and the location's interface panel),
// the saved state of every minigame, the hint's charge and the music at the launch. Coming back
// to the screen, or leaving the replay for a place of the game, puts them back. A game saved
// meanwhile is the game's own, continued at the screen (the save asks the session for what it
// keeps).
//
// Owned by the game controller. A kept root is no location of the game until it is put back:
// nothing finds, updates or draws it. A replayed location still on screen when the session
// closes (a hidden-object scene solved hands the game back to the screen before the player
// walks out of it) stays kept until the player leaves it.
//
// What the launcher's own scripts change in the game's flags and variables (a minigame replay
// plays on the game's own, and its card marks it as replayed) is the replay's too: a save
// meanwhile writes the values the game had, and the replay's end puts them back.
class cReplaySession {
public:
    cReplaySession();
    ~cReplaySession();
    cReplaySession(const cReplaySession&) = delete;
    cReplaySession& operator=(const cReplaySession&) = delete;

    // The states a replay may play: the custom minigame, the match-three board and the
    // minigames.
    static bool KeepsState(int stateId);

    bool IsOpen() const { return mOpen; }
    // Opens the session at a launch from the replay screen at location screenLocation and
    // writes down each kept state's saved state, the hint's charge and the music. An open
    // session stays as it is: a second launch before the screen is entered again must not take
    // the first replay's copies for the game's own.
    void Open(cGameController& controller, const std::string& screenLocation);
    // Around the launcher's scripts of a launch (while open): the game's flags and variables
    // before them, then each one they changed, with the value it had (false or 0 when absent).
    // A second launch keeps the values the first one found.
    void BeginLaunch(const cGameController& controller);
    void EndLaunch(const cGameController& controller);
    // The launches' changes undone in the game's flags and variables, and forgotten.
    void GiveBackLaunchMarks(cGameController& controller);
    // What a save writes for a flag or variable a launch changed; false (value untouched) for
    // any other.
    bool GetKeptFlag(const std::string& name, bool& value) const;
    bool GetKeptIntVar(const std::string& name, int& value) const;

    // While open, takes the game's root of record id out of the record (which keeps no root)
    // together with its progress fields; false (nothing taken) when closed, without a root, or
    // when the game's root of id is kept already.
    bool Park(const std::string& id, stLocationRecord& record);
    // Keeps the game's interface panel of location id, detached by the caller, beside its root;
    // false (the caller still owns panel) unless the root of id was parked and no panel is kept.
    bool KeepPanel(const std::string& id, cObject* panel);
    // Puts every kept root and panel back, the replay's destroyed, gives the replayed minigame
    // state (null: none) the saved state it had at the launch, the hint its charge and the
    // game's flags and variables what the launches changed; then closes. A root whose location
    // is the current one cannot be swapped under the player: it stays kept, still written by a
    // save in place of the replay's copy, until PutBackLeft.
    void Close(cGameController& controller, cGameState* replayed);
    // The location id has just been left: a root kept past the close goes back into its record
    // now, with the record's fields (not the state the replay ran the location in).
    void PutBackLeft(cGameController& controller, const std::string& id);
    // Forgets what is kept and closes.
    void Drop();

    // What a save writes instead of the replay's copies, while open or while a root is kept.
    const std::string& GetScreenLocation() const { return mScreenLocation; }
    bool IsParked(const std::string& id) const { return mParked.count(id) != 0; }
    // Each kept root with the record's fields it had when it was taken.
    void ForEachParked(const std::function<void(const std::string& id, cObject* root, bool started, int gameState)>& visit) const;
    // False when nothing of stateId is kept. Else entered tells whether the state had been
    // entered at the launch, and only then document receives its saved state.
    bool GetKeptState(int stateId, cSaveDocument& document, bool& entered) const;
    // False (charge untouched) unless open with a hint at the launch.
    bool GetKeptHintCharge(float& charge) const;
    // While open: document (a fresh one) receives what the music manager saved at the launch.
    // False when there was none or it does not read back.
    bool GetKeptMusic(cSaveDocument& document) const;

private:
    struct stParked {
        std::unique_ptr<cObject> root;
        std::unique_ptr<cObject> panel;
        bool started = false;
        int gameState = 0;
        std::vector<std::string> linkedLocations;
    };
    struct stKeptState {
        std::vector<uint8_t> block;  // the stored form of the state's document
        bool entered = false;
    };

    void PutBack(cGameController& controller);
    static void PutBack(cGameController& controller, const std::string& id, stParked& parked);
    bool LoadKept(cGameState* state) const;
    // Forgets what was written down at the launch and closes; kept roots stay.
    void ForgetLaunch();

    bool mOpen = false;
    std::string mScreenLocation;
    // Between BeginLaunch and EndLaunch: the game's values; then what the launches changed.
    std::map<std::string, bool> mFlagsBefore;
    std::map<std::string, int> mIntVarsBefore;
    std::map<std::string, bool> mFlagMarks;
    std::map<std::string, int> mIntVarMarks;
    std::map<std::string, stParked> mParked;
    std::map<int, stKeptState> mStates;
    bool mHasHintCharge = false;
    float mHintCharge = 0.0f;
    std::vector<uint8_t> mMusic;  // the stored form of the music manager's document; empty: none
};
