#pragma once
#include <map>
#include <vector>

class cGraphics;
class cObject;

// Plays the glints of the scene in front one after another: every period the next glint
// graphics of the front scope (the top of the modal stack, else the location's root) is
// restarted, skipping those whose object is transparent (hidden) or disabled.
//
// Glint graphics announce themselves through the graphics hooks while they load; BuildLists
// sorts them into the list of their scope (the close-up or location they belong to). Nothing
// here is owned: graphics leave through RemoveGraphics (their destructor), scopes through
// RemoveScope (the object's destructor, via the game controller).
class cGlintScheduler {
public:
    // Installs the graphics hooks.
    cGlintScheduler();
    // Removes the hooks it installed: a graphics destroyed later finds no scheduler.
    ~cGlintScheduler();
    cGlintScheduler(const cGlintScheduler&) = delete;
    cGlintScheduler& operator=(const cGlintScheduler&) = delete;

    // Points the graphics hooks at this scheduler (done by the constructor).
    void InstallHooks();

    // The gameplay update calls it only while enabled and with a period above 0.
    void Update(float dt);
    // Moves every pending graphics with an owner object to the end of its scope's list;
    // graphics without an owner are dropped.
    void BuildLists();
    // Takes the graphics out of every list and out of the pending ones.
    void RemoveGraphics(cGraphics* graphics);
    // Forgets the list of a scope object that is going away.
    void RemoveScope(const cObject* scope);
    // Sets enabled and shows or hides at once every glint of the current location's root scope.
    void SetEnabled(bool enabled);
    // A glint graphics being loaded: kept for the next BuildLists while allowed.
    void AddPending(cGraphics* graphics);
    // Forgets every list and pending graphics and returns to the defaults.
    void Reset();

    // The scope a glint graphics belongs to: its owner object when that is modal or has no
    // parent, else the owner's modal root. Null without an owner object.
    static cObject* GetScope(const cGraphics* graphics);

    const std::vector<cGraphics*>* GetList(const cObject* scope) const;
    const std::vector<cGraphics*>& GetPending() const { return mPending; }

    int mCurrentIndex = -1;   // last glint restarted in the scope's list; -1: from the start
    float mPeriod = 5.0f;     // seconds between two glints ("glints_period", difficulty)
    float mTimer = 0.0f;      // seconds since the last glint
    bool mEnabled = true;
    // Glints of a location being loaded are collected only while set (off for the
    // hidden-object scenes).
    bool mAllowed = true;

private:
    std::map<const cObject*, std::vector<cGraphics*>> mLists;
    std::vector<cGraphics*> mPending;
};

// The process-wide scheduler, created by a global initializer.
cGlintScheduler& GetGlintScheduler();
