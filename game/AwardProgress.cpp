/*
 * Keeps one settable sink and forwards each award progress report to it.
 */
#include "game/AwardProgress.h"

namespace {
AwardProgressSink gSink = nullptr;
} // namespace

void SetAwardProgressSink(AwardProgressSink sink) { gSink = sink; }

void ReportAwardProgress(const std::string& award, eAwardProgress kind) {
    // Reports made while no sink is set, or after setting null, are dropped.
    if (gSink) gSink(award, kind);
}
