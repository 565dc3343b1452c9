/*
 * Holds the award sink and raises hidden-object awards through it, one point at a time with the
 * message flag set. cHoLocationList keeps location roots by handle and compares them by identity.
 * RaiseHoCompletionAwards uses the hinted and miss-clicked lists, together with the state history,
 * to choose which award groups to raise.
 */
#include "scenes/HoAwards.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "game/cGameController.h"
#include "states/cGameState.h"

#include <algorithm>

namespace {
HoAwardSink gSink = nullptr;
} // namespace

void SetHoAwardSink(HoAwardSink sink) { gSink = sink; }
HoAwardSink GetHoAwardSink() { return gSink; }

void RaiseHoAward(const std::string& award) {
    if (gSink) gSink(award, 1, true);
}

void cHoLocationList::Add(cObject* root) {
    if (root) mRoots.emplace_back(root);
}

bool cHoLocationList::Contains(const cObject* root) const {
    if (!root) return false;
    return std::any_of(mRoots.begin(), mRoots.end(), [root](const cObjectHandle& h) { return h.Get() == root; });
}

bool IsHoReplayRun() {
    const cGameState* newest = GetPreviousGameState();
    return newest && newest->GetId() == StateId::kHogCollector;
}

void RaiseHoCompletionAwards(cObject* root, bool awardsEnabled, const cHoLocationList& hinted,
                             const cHoLocationList& missClicked) {
    if (!awardsEnabled || !GetPreviousGameState() || IsHoReplayRun()) return;
    // Every award in a group is raised, one point each; for example, a root that was never hinted
    // or miss-clicked in expert mode raises nine awards.
    if (!hinted.Contains(root))
        for (const char* award : {"award_ho_without_hint_1", "award_ho_without_hint_2", "award_ho_without_hint_3",
                                  "award_ho_without_hint_4", "award_ho_without_hint_5"})
            RaiseHoAward(award);
    const cGameController* controller = GetGameController();
    if ((IsAdvancedMode(controller) || IsExpertMode(controller)) && !missClicked.Contains(root))
        for (const char* award : {"award_ho_without_missclick", "award_ho_without_missclick_2",
                                  "award_ho_without_missclick_3", "award_ho_without_missclick_4"})
            RaiseHoAward(award);
}
