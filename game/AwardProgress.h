#pragma once
#include <string>

// Award progress reported by the diary and video hooks. The award table belongs to the
// achievements; the reports go through this sink, and without one they advance nothing.
enum class eAwardProgress {
    Advance,   // one step; the award message shows when the award reaches its maximum
    Increase,  // one step through the achievements' own increase
};
using AwardProgressSink = void (*)(const std::string& award, eAwardProgress kind);
void SetAwardProgressSink(AwardProgressSink sink);
void ReportAwardProgress(const std::string& award, eAwardProgress kind);
