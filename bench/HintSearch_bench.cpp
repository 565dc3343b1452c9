// The hint's search through doors on square grids of 16 and 64 locations, every location with a
// two-way door to each neighbour: with no work anywhere (the whole map is walked) and with the
// only work in the corner farthest from the player's. Each search is one FindHintTarget from the
// first corner.
//
// The bar: a search on 64 locations costs at most 8 times one on 16 (linear in locations and
// doors). Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; the ratios
// of the medians are printed at the end.
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "scene/cObject.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

BenchRatios gRatios(16, 64, [](const std::string& pass, double s, double l) {
    std::fprintf(BenchReporter::Lines(),
                 "Hint search, %s: %.2f us on 16 locations, %.2f us on 64, ratio %.2f (bar 8)\n", pass.c_str(),
                 s * 1e6, l * 1e6, s > 0 ? l / s : 0.0);
});

std::string Id(int row, int column) { return "loc_" + std::to_string(row) + "_" + std::to_string(column); }

// A door to location id, 20 x 20 at (x, y).
std::string Door(const std::string& id, int x, int y) {
    return "<object name=\"" + id + "\"><area x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" w=\"20\" h=\"20\"/><event type=\"OnMouseClick\"><action type=\"GotoLocation\" location=\"" + id +
           "\"/></event></object>";
}

std::unique_ptr<cObject> ParseRoot(const std::string& objectXml) {
    auto root = std::make_unique<cObject>();
    stXmlDoc doc;
    XmlParseDocument(&doc, ("<root>" + objectXml + "</root>").c_str());
    if (TiXmlNode* node = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr) root->Load(&doc, node->ToElement());
    XmlFreeDocument(&doc);
    return root;
}

// A side x side grid; the player stands in the first corner; work waits in the last one when
// asked.
struct stGrid {
    cApplication app;
    std::unique_ptr<cGameController> controller = std::make_unique<cGameController>(std::string());

    stGrid(int side, bool farWork) {
        app.mGameController = controller.get();
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                std::string xml = "<object name=\"" + Id(r, c) + "\">";
                if (r > 0) xml += Door(Id(r - 1, c), 500, 100);
                if (c > 0) xml += Door(Id(r, c - 1), 100, 400);
                if (c + 1 < side) xml += Door(Id(r, c + 1), 900, 400);
                if (r + 1 < side) xml += Door(Id(r + 1, c), 500, 700);
                if (farWork && r == side - 1 && c == side - 1)
                    xml += "<object name=\"vase\"><area x=\"300\" y=\"300\" w=\"20\" h=\"20\"/><event type=\"OnMouseClick\">"
                           "<action type=\"ShowObject\" object=\"vase_done\"/></event></object>";
                stLocationRecord& record = controller->mLocations[Id(r, c)];
                record.type_state = 27;  // no state: searched through
                record.root = ParseRoot(xml + "</object>");
            }
        for (auto& [id, record] : controller->mLocations) record.root->visible = false;
        stLocationRecord& start = controller->mLocations[Id(0, 0)];
        start.root->visible = true;
        start.root->Activate();
        start.started = true;
        controller->mCurrentLocation = &start;
    }
    ~stGrid() {
        controller->mCurrentLocation = nullptr;
        controller->mLocations.clear();
        controller.reset();
        app.mGameController = nullptr;
    }
};

void BM_HintSearch(benchmark::State& state) {
    const int locations = int(state.range(0));
    const bool farWork = state.range(1) != 0;
    const int side = locations == 16 ? 4 : 8;
    stGrid grid(side, farWork);
    cObject* found = grid.controller->FindHintTarget();
    // With work in the far corner the hint points at the first door; without, at nothing.
    if ((found != nullptr) != farWork) state.SkipWithError("unexpected hint target");
    gRatios.Measure(state, farWork ? "work in the farthest location" : "no work", locations, 1.0, [] {},
                    [&] { benchmark::DoNotOptimize(grid.controller->FindHintTarget()); });
}

// Both sizes of a ratio one after the other, so that they see the same load.
BENCHMARK(BM_HintSearch)->Args({16, 0})->Args({64, 0})->Args({16, 1})->Args({64, 1})->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
