// Loading a location's objects from its file with PreloadLocation, on generated locations of
// 300 and 3,000 objects (pictures are named but not loaded: nothing is activated), against
// TinyXML's own Parse of the same file's text (held in memory; the document is freed within the
// time, as PreloadLocation frees its own). PreloadLocation's time includes reading the file,
// the text safety scan, the parse, building the objects, the duplicate-name check and freeing
// the document; the previous root is destroyed before the clock starts.
//
// The bar: PreloadLocation costs at most 2 times TinyXML's Parse at each size. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; the ratios of the medians
// are printed at the end.
#include "BenchAssets.h"
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "app/cApplication.h"
#include "game/cGameController.h"
#include "scene/cObject.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Seconds per object of each side at one size (key 0 TinyXML, key 1 PreloadLocation).
std::map<int, std::unique_ptr<BenchRatios>>& Ratios() {
    static std::map<int, std::unique_ptr<BenchRatios>> ratios;
    return ratios;
}

BenchRatios& RatiosFor(int objects) {
    std::unique_ptr<BenchRatios>& r = Ratios()[objects];
    if (!r)
        r = std::make_unique<BenchRatios>(0, 1, [objects](const std::string&, double parse, double preload) {
            std::fprintf(BenchReporter::Lines(),
                         "PreloadLocation, %d objects: %.3f us per object, TinyXML Parse %.3f us, ratio %.2f (bar 2)\n",
                         objects, preload * 1e6, parse * 1e6, parse > 0 ? preload / parse : 0.0);
        });
    return *r;
}

// One object as location files have them: a place, a click area, two graphics, a click event
// with actions and a condition, and some settings.
std::string ObjectXml(int i) {
    const std::string n = std::to_string(i);
    const std::string x = std::to_string(40 + i % 900), y = std::to_string(30 + (i * 7) % 700);
    return "    <object name=\"item_" + n + "\" cursor=\"hand\" hint_priority=\"" + std::to_string(1 + i % 3) +
           "\" pickable=\"true\" saving_enabled=\"true\">\n"
           "      <transform><position x=\"" + x + "\" y=\"" + y + "\"/><scale x=\"100\" y=\"100\"/></transform>\n"
           "      <area x=\"-20\" y=\"-20\" w=\"40\" h=\"40\"/>\n"
           "      <graphics name=\"picture\" source=\"items/item_" + n + ".png\"/>\n"
           "      <graphics name=\"glow\" source=\"items/item_" + n + "_glow.png\" visible=\"false\" pos_x=\"-4\" pos_y=\"-4\"/>\n"
           "      <event type=\"OnMouseClick\">\n"
           "        <action type=\"PlaySound\" sound_id=\"pick\"/>\n"
           "        <action type=\"HideObject\" object=\"item_" + n + "\" time=\"0.3\"/>\n"
           "        <if condition=\"$found_" + n + "\"><action type=\"SetFlag\" flag=\"done_" + n + "\"/></if>\n"
           "      </event>\n"
           "      <event type=\"OnMouseEnter\"><action type=\"ShowObject\" object=\"item_" + n + "\"/></event>\n"
           "    </object>\n";
}

std::string LocationXml(int objects) {
    std::string xml = "<root>\n  <object name=\"generated\">\n    <graphics name=\"background\" source=\"bg.png\"/>\n";
    for (int i = 0; i < objects; ++i) xml += ObjectXml(i);
    return xml + "  </object>\n</root>\n";
}

std::string FileName(int objects) { return "location_" + std::to_string(objects) + ".xml"; }

void BM_TinyXmlParse(benchmark::State& state) {
    const int objects = int(state.range(0));
    const std::string text = LocationXml(objects);
    RatiosFor(objects).Measure(state, "load", 0, double(objects), [] {}, [&] {
        TiXmlDocument doc;
        doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        benchmark::DoNotOptimize(doc.RootElement());
    });
}

void BM_PreloadLocation(benchmark::State& state) {
    const int objects = int(state.range(0));
    if (!PutBenchAsset(FileName(objects), LocationXml(objects))) {
        state.SkipWithError("cannot write the location file");
        return;
    }
    const BenchGameFolder folder;
    cApplication app;
    auto controller = std::make_unique<cGameController>(std::string());
    app.mGameController = controller.get();
    const std::string id = "generated_" + std::to_string(objects);
    controller->mLocations[id].source = FileName(objects);
    controller->PreloadLocation(id);
    if (!controller->mLocations[id].root || controller->mLocations[id].root->GetChildren().size() != size_t(objects)) {
        state.SkipWithError("the location did not load");
        return;
    }
    stLocationRecord& record = controller->mLocations[id];
    RatiosFor(objects).Measure(state, "load", 1, double(objects),
                               [&] { cObject::Destroy(record.root.release()); },
                               [&] { controller->PreloadLocation(id); });
    controller->mLocations.clear();
    controller.reset();
    app.mGameController = nullptr;
}

// Both sides of a ratio one after the other, so that they see the same load.
BENCHMARK(BM_TinyXmlParse)->Arg(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreloadLocation)->Arg(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyXmlParse)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreloadLocation)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
