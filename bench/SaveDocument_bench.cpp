// Storing a save document of about 1 MB of JSON (5,000 objects of a dozen values, as a large
// location's tree makes), against the floor of that work: RapidJSON's Writer and zlib's
// compress2 over a RapidJSON document of the same content, with buffers kept between runs.
// Building the documents is not timed. Then 50 save and load cycles, each with its own
// documents, with the resident memory after the first and after the last.
//
// The bars: Serialize costs at most 1.2 times the reference; the resident memory after 50
// cycles is within 2 MB of that after the first. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true; the ratio of the medians and the memory figures are
// printed at the end.
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "core/cSaveDocument.h"

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 5000;

// Key 0 is the reference, key 1 Serialize.
BenchRatios gRatios(0, 1, [](const std::string& pass, double reference, double serialize) {
    std::fprintf(BenchReporter::Lines(),
                 "Save document %s: %.3f ms, RapidJSON Writer + compress2 %.3f ms, ratio %.2f (bar 1.2)\n",
                 pass.c_str(), serialize * 1e3, reference * 1e3, reference > 0 ? serialize / reference : 0.0);
});

// The document content, as the savers put it: one object per scene object.
void Fill(cSaveDocument& document) {
    for (int i = 0; i < kObjects; ++i) {
        cSaveDocument child;
        child.PutString("name", "object_" + std::to_string(i));
        child.PutBool("visible", i % 3 != 0);
        child.PutBool("enabled", true);
        child.PutBool("pickable", i % 5 == 0);
        child.PutInt("index", i % 8);
        child.PutInt("hint_priority", 1);
        child.PutFloat("x", float(i % 16) * 64.0f + 0.5f);
        child.PutFloat("y", float(i % 12) * 64.0f + 0.25f);
        child.PutFloat("opacity", 1.0f);
        child.PutFloat("angle", 0.0f);
        child.PutString("cursor", "default");
        child.PutString("state", "idle");
        child.PutUInt("flags", 0u);
        document.PutValue("object_" + std::to_string(i), child.GetRoot());
    }
}

// The same content in a plain RapidJSON document.
void Fill(rapidjson::Document& document) {
    auto& a = document.GetAllocator();
    document.SetObject();
    rapidjson::Value top(rapidjson::kObjectType);
    for (int i = 0; i < kObjects; ++i) {
        rapidjson::Value child(rapidjson::kObjectType);
        const std::string name = "object_" + std::to_string(i);
        child.AddMember("name", rapidjson::Value(name.c_str(), a), a);
        child.AddMember("visible", i % 3 != 0, a);
        child.AddMember("enabled", true, a);
        child.AddMember("pickable", i % 5 == 0, a);
        child.AddMember("index", i % 8, a);
        child.AddMember("hint_priority", 1, a);
        child.AddMember("x", double(float(i % 16) * 64.0f + 0.5f), a);
        child.AddMember("y", double(float(i % 12) * 64.0f + 0.25f), a);
        child.AddMember("opacity", 1.0, a);
        child.AddMember("angle", 0.0, a);
        child.AddMember("cursor", "default", a);
        child.AddMember("state", "idle", a);
        child.AddMember("flags", 0u, a);
        top.AddMember(rapidjson::Value(name.c_str(), a), child, a);
    }
    document.AddMember("location", top, a);
}

void BM_Serialize(benchmark::State& state) {
    std::unique_ptr<cSaveDocument> document;
    size_t stored = 0;
    gRatios.Measure(state, "Serialize", 1, 1.0,
                    [&] {
                        document.reset();  // the last document going frees the pool, as after a save
                        document = std::make_unique<cSaveDocument>();
                        Fill(*document);
                    },
                    [&] {
                        const uint8_t* data = nullptr;
                        size_t size = 0;
                        document->Serialize("location", &data, &size);
                        stored = size;
                    });
    state.counters["stored_bytes"] = double(stored);
}

void BM_WriterCompressReference(benchmark::State& state) {
    using Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;
    rapidjson::StringBuffer text;
    std::vector<Bytef> out;
    std::unique_ptr<rapidjson::Document> document;
    size_t stored = 0;
    gRatios.Measure(state, "Serialize", 0, 1.0,
                    [&] {
                        document = std::make_unique<rapidjson::Document>();
                        Fill(*document);
                    },
                    [&] {
                        text.Clear();
                        Writer writer(text);
                        document->Accept(writer);
                        out.resize(compressBound(uLong(text.GetSize())));
                        uLongf size = uLongf(out.size());
                        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.GetString()), uLong(text.GetSize()),
                                  Z_DEFAULT_COMPRESSION);
                        stored = size;
                    });
    state.counters["text_bytes"] = double(text.GetSize());
    state.counters["stored_bytes"] = double(stored);
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One save of a fresh document and one load of what it stored, each in its own documents.
void SaveLoadCycle() {
    std::vector<uint8_t> stored;
    {
        cSaveDocument document;
        Fill(document);
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (document.Serialize("location", &data, &size)) stored.assign(data, data + size);
    }
    cSaveDocument document;
    if (document.Parse(stored.data(), stored.size(), "location")) {
        int index = 0;
        if (cSaveDocument::Value* object = document.FindValue("object_7")) {
            document.SetCurrentObject(object);
            document.GetInt("index", &index);
        }
        benchmark::DoNotOptimize(index);
    }
}

// Growth of the resident memory from the first cycle to the fiftieth, the largest seen.
struct stResidentGrowth {
    double first = 0.0, last = 0.0;
    ~stResidentGrowth() {
        if (first > 0.0)
            std::fprintf(BenchReporter::Lines(),
                         "Save and load: resident %.1f MB after the first cycle, %.1f MB after 50, growth %.2f MB "
                         "(bar 2)\n",
                         first, last, last - first);
    }
} gResident;

void BM_SaveLoadCycles(benchmark::State& state) {
    for (auto _ : state) {
        SaveLoadCycle();
        const double first = ResidentMegabytes();
        for (int i = 1; i < 50; ++i) SaveLoadCycle();
        const double last = ResidentMegabytes();
        if (gResident.first == 0.0 || last - first > gResident.last - gResident.first) {
            gResident.first = first;
            gResident.last = last;
        }
    }
}

// Both sides of the ratio one after the other, so that they see the same load.
BENCHMARK(BM_WriterCompressReference)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
