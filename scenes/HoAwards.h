#pragma once
#include "scene/cObjectHandle.h"

#include <string>
#include <vector>

class cObject;

// Awards of the hidden-object scenes, raised by one each with the announcement shown when an
// award reaches its maximum. Every raise goes through the award sink; without one (no awards
// screen in this program) nothing is raised.
using HoAwardSink = void (*)(const std::string& award, int amount, bool showMessage);
void SetHoAwardSink(HoAwardSink sink);
HoAwardSink GetHoAwardSink();
void RaiseHoAward(const std::string& award);

// A list of location roots (the hinted and the miss-clicked ones). Roots are held weakly: a
// reloaded location is a new root and is not in the list.
class cHoLocationList {
public:
    cHoLocationList() { mRoots.reserve(32); }
    void Add(cObject* root);
    bool Contains(const cObject* root) const;
    void Clear() { mRoots.clear(); }
    size_t Size() const { return mRoots.size(); }

private:
    std::vector<cObjectHandle> mRoots;
};

// The completion awards of a scene: "award_ho_without_hint_1" .. "_5" unless the root was
// hinted; in advanced or expert mode "award_ho_without_missclick" .. "_4" unless the root
// was miss-clicked. Nothing unless awards are enabled, the state history is not empty and its
// newest state is not the hidden-object replay screen.
void RaiseHoCompletionAwards(cObject* root, bool awardsEnabled, const cHoLocationList& hinted,
                             const cHoLocationList& missClicked);

// True when the newest state of the history is the hidden-object replay screen: the scene was
// started from it and goes back to it.
bool IsHoReplayRun();
