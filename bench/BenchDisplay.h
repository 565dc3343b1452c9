#pragma once
// The headless display every drawing benchmark runs on: 1024 x 768, brought up once. Set
// SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 to measure without a display. The
// software rasterizer draws in the benchmark's own thread (LP_NUM_THREADS=0 unless set): its
// threads per core waited for cores in turn on a busy machine, and the ratios against baselines
// drawn the same way wandered with them.
#include "framework/KorvendExec.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPlatform.h"

#include <cstdlib>

inline bool BenchDisplayUp() {
    static bool up = [] {
        ::setenv("KV_HEADLESS", "1", 0);
        ::setenv("LP_NUM_THREADS", "0", 0);
        GX50::THeadlessSettings::Reload();
        return kvGXInit() && GX50::TPlatform::SetDisplay(1024, 768, false);
    }();
    return up;
}
