// The JSON reader on a generated layout-like document of about 5 MB (JsonReader) and
// on a layout of the content pack (JsonReaderLayout), against rapidjson's own DOM
// parse of the same bytes. Their "vs_rapidjson_dom" counter is our time divided by
// rapidjson's, both measured in the same run; the median over the repetitions counts.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/file_utils.h"
#include "engine/readers/json.h"
#include "engine/testing/harness.h"

namespace {

// Nodes as the layout editor writes them: a name, a tag, geometry, colour, a file
// reference, an escaped text and children, nested a few levels deep.
void appendNode(std::string& out, engine::Random& random, int depth, int& counter) {
    int id = counter++;
    out += "{\"ctype\":\"SpriteObjectData\",\"Name\":\"node_" + std::to_string(id) +
           "\",\"Tag\":" + std::to_string(id) +
           ",\"ActionTag\":" + std::to_string(-random.nextInt(1, 99999999)) +
           ",\"Position\":{\"X\":" + std::to_string(random.range(0, 768)) +
           ",\"Y\":" + std::to_string(random.range(0, 1663)) +
           "},\"Scale\":{\"ScaleX\":1.0,\"ScaleY\":" + std::to_string(random.range(0.5f, 2)) +
           "},\"AnchorPoint\":{\"ScaleX\":0.5,\"ScaleY\":0.5}," +
           "\"CColor\":{\"R\":255,\"G\":" + std::to_string(random.nextInt(0, 255)) +
           ",\"B\":255,\"A\":255},\"Size\":{\"X\":" + std::to_string(random.nextInt(1, 512)) +
           ",\"Y\":" + std::to_string(random.nextInt(1, 512)) +
           "},\"VisibleForFrame\":true,\"FlipX\":false,\"FileData\":{\"Type\":\"Normal\",\"Path\":\"ui/" +
           "button_" + std::to_string(id % 97) +
           ".png\",\"Plist\":\"\"},\"LabelText\":\"Prom \\\"night\\\" " +
           "\\u00e9t\\u00e9 \\n line\",\"Children\":[";
    int children = depth < 5 ? random.nextInt(2, 4) : 0;
    for (int i = 0; i < children; ++i) {
        if (i) out += ',';
        appendNode(out, random, depth + 1, counter);
    }
    out += "]}";
}

const std::string& layoutDocument() {
    static const std::string text = [] {
        std::string out =
            "{\"ID\":\"generated\",\"Version\":\"3.10.0.0\",\"Content\":{\"Content\":{\"Animation\":"
            "{\"Duration\":0,\"Speed\":1.0},\"ObjectData\":{\"Name\":\"Scene\",\"Children\":[";
        engine::Random random(2024);
        int counter = 0;
        for (bool first = true; out.size() < 5 * 1024 * 1024; first = false) {
            if (!first) out += ',';
            appendNode(out, random, 0, counter);
        }
        out += "]}}}}";
        return out;
    }();
    return text;
}

const char* const kLayout = "fixtures/layout/timeline_2x.json";

double secondsOf(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Our parse and rapidjson's DOM parse of the same bytes, alternating, each timed apart;
// the reported time is ours, "vs_rapidjson_dom" ours over theirs.
void compareWithRapidjson(benchmark::State& state, const std::string& text) {
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::JsonDocument document = engine::JsonDocument::parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.root());
        auto middle = std::chrono::steady_clock::now();
        rapidjson::Document reference;
        reference.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(reference.IsObject());
        auto end = std::chrono::steady_clock::now();
        if (!document.ok() || reference.HasParseError()) state.SkipWithError("the document did not parse");
        ours += secondsOf(middle - start);
        theirs += secondsOf(end - middle);
        state.SetIterationTime(secondsOf(middle - start));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["document_kb"] = static_cast<double>(text.size()) / 1024.0;
    state.counters["vs_rapidjson_dom"] = theirs > 0 ? ours / theirs : 0;
}

void JsonReader(benchmark::State& state) {
    compareWithRapidjson(state, layoutDocument());
}
BENCHMARK(JsonReader)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A layout of the content pack as the game ships them, a few kilobytes.
void JsonReaderLayout(benchmark::State& state) {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    engine::testing::Harness harness;
    std::string text = engine::FileUtils::getInstance().getStringFromFile(kLayout);
    if (text.empty()) {
        state.SkipWithError("the layout fixture is missing");
        return;
    }
    state.SetLabel(kLayout);
    compareWithRapidjson(state, text);
}
BENCHMARK(JsonReaderLayout)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void RapidjsonDom(benchmark::State& state) {
    const std::string& text = layoutDocument();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RapidjsonDom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
