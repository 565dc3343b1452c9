#include "scene/cController.h"
#include "scene/cTransformation.h"

#include <benchmark/benchmark.h>

// One frame of a running controller with long key lists: the per-channel key index must
// keep a frame's walk short whatever the length of the animation.
static void BM_ControllerUpdate(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    cTransformation t;
    cController* c = cController::FromPool();
    for (int i = 0; i < keys; ++i) {
        const float time = static_cast<float>(i) * 0.1f;
        c->AddKey(cController::kPosition, time, static_cast<float>(i), static_cast<float>(i * 2));
        c->AddKey(cController::kScale, time, 100.0f + static_cast<float>(i % 7), 100.0f);
        c->AddKey(cController::kOpacity, time, static_cast<float>(i % 100), 0.0f);
    }
    c->SetSpline(state.range(1) != 0);
    c->SetLoop(true);
    t.SetController(c, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c->Update(1.0f / 60.0f));
        benchmark::DoNotOptimize(t.GetMatrix());
    }
}
BENCHMARK(BM_ControllerUpdate)->Args({10, 0})->Args({10, 1})->Args({1000, 0})->Args({1000, 1});
