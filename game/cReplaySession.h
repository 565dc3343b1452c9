#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class cGameController;
class cGameState;
class cObject;
struct stLocationRecord;

// What a scene or minigame replayed from a replay screen must leave as the game had it. The
// launcher's scripts reload the location they replay and reset the minigame state; a replay
// plays on those fresh copies while the session keeps the game's own: the roots of the
// locations reloaded (with the record's progress fields) and the saved state of every minigame
// at the launch. Coming back to the screen puts them back.
//
// Owned by the game controller. A kept root is no location of the game until it is put back:
// nothing finds, updates or saves it.
class cReplaySession {
public:
    cReplaySession();
    ~cReplaySession();
    cReplaySession(const cReplaySession&) = delete;
    cReplaySession& operator=(const cReplaySession&) = delete;

    bool IsOpen() const { return mOpen; }
    // Opens the session at a launch and writes down each minigame state's saved state. An open
    // session stays as it is: a second launch before the screen is entered again must not take
    // the first replay's copies for the game's own.
    void Open();
    // While open, takes the game's root of record id out of the record (which keeps no root)
    // together with its progress fields; false (nothing taken) when closed, without a root, or
    // when the game's root of id is kept already.
    bool Park(const std::string& id, stLocationRecord& record);
    // Puts every kept root back into its record, the replay's root destroyed, and gives the
    // replayed minigame state (null: none) the saved state it had at the launch; then closes.
    // A root whose location is the current one cannot be swapped under the player: the replay's
    // stays (logged).
    void Close(cGameController& controller, cGameState* replayed);
    // Forgets what is kept (a game started or continued) and closes.
    void Drop();

private:
    struct stParked {
        std::unique_ptr<cObject> root;
        bool started = false;
        int gameState = 0;
        std::vector<std::string> linkedLocations;
    };

    bool mOpen = false;
    std::map<std::string, stParked> mParked;
    // The stored form of each minigame state's block, by state id.
    std::map<int, std::vector<uint8_t>> mStates;
};
