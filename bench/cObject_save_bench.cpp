// Restoring a saved object tree: a location root with 300 and with 3,000 children, saved,
// stored and read back once; each iteration restores the whole tree from the document (the
// parse is not timed). Each child finds its block by name among its siblings' blocks, which
// a search per child made quadratic.
//
// The bar: the cost per object at 3,000 objects at most 1.5 times that at 300. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; the ratio of the medians
// is printed at the end.
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "core/cSaveDocument.h"
#include "scene/cObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCounts[2] = {300, 3000};

BenchRatios gRatios(0, 1, [](const std::string& pass, double s, double l) {
    std::fprintf(BenchReporter::Lines(),
                 "Object tree %s: %.3f us per object at 300 objects, %.3f us at 3,000, ratio %.2f (bar 1.5)\n",
                 pass.c_str(), s * 1e6, l * 1e6, s > 0 ? l / s : 0.0);
});

std::unique_ptr<cObject> MakeTree(int children) {
    auto root = std::make_unique<cObject>();
    root->name = "location";
    for (int i = 0; i < children; ++i) {
        auto* child = new cObject();
        child->name = "object_" + std::to_string(i);
        child->id = i;
        root->AddChild(child, true);
    }
    return root;
}

void BM_RestoreObjectTree(benchmark::State& state) {
    const int count = kCounts[state.range(0)];
    std::vector<uint8_t> stored;
    {
        auto saved = MakeTree(count);
        cSaveDocument doc;
        saved->SaveState(doc);
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!doc.Serialize("objects", &data, &size)) {
            state.SkipWithError("the tree could not be saved");
            return;
        }
        stored.assign(data, data + size);
    }
    cSaveDocument document;
    if (!document.Parse(stored.data(), stored.size(), "objects")) {
        state.SkipWithError("the tree could not be read back");
        return;
    }
    auto loaded = MakeTree(count);
    for (cObject* child : loaded->GetChildren()) child->id = -1;
    gRatios.Measure(state, "restore", int(state.range(0)), double(count + 1), [] {},
                    [&] { loaded->LoadState(document); });
    if (loaded->GetChildren().back()->id != count - 1) state.SkipWithError("the last object was not restored");
}

} // namespace

BENCHMARK(BM_RestoreObjectTree)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
