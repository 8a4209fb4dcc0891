// Layout loading and preloading.
//
// LayoutLoadVsRawParse is the figure a layout's load is judged by (see there).
// LayoutLoad builds the largest layout of the content pack (parse and build, pictures
// already cached after the first round) against RawJsonParse of the same bytes; the
// label names the file. Preload answers one scene's requests (its layouts, their
// pictures and skeleton data, with every cache emptied before each round) with one
// worker against two, in wall time.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/file_utils.h"
#include "engine/readers/json.h"
#include "engine/render/texture_cache.h"
#include "engine/testing/harness.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

void quiet() {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
}

// Every .json below the folder, as paths relative to the resource root.
void listJson(const std::string& root, const std::string& folder, std::vector<std::string>& out) {
    DIR* dir = opendir((root + folder).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + name;
        struct stat info {};
        if (stat((root + path).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode))
            listJson(root, path + "/", out);
        else if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
            out.push_back(path);
    }
    closedir(dir);
}

// The largest file of the pack that builds as a layout.
std::string largestLayout() {
    std::string root = engine::FileUtils::getInstance().getResourceRoot();
    std::vector<std::string> files;
    listJson(root, "", files);
    std::string best;
    long bestSize = -1;
    for (const std::string& file : files) {
        long size = static_cast<long>(engine::FileUtils::getInstance().getFileSize(file));
        if (size <= bestSize) continue;
        engine::JsonDocument document = engine::JsonDocument::parse(ZXLayerJson::readJsonFileData(file));
        if (!document.ok() || !(document.root()->get("Content") || document.root()->get("widgetTree")))
            continue;
        if (!ZXLayerJson::create(file)) continue;
        best = file;
        bestSize = size;
    }
    engine::ReleasePool::instance().drain();
    return best;
}

void LayoutLoad(benchmark::State& state) {
    quiet();
    engine::testing::Harness harness;
    harness.runEmptyScene();
    std::string path = largestLayout();
    if (path.empty()) {
        state.SkipWithError("no layout in the content pack");
        return;
    }
    for (auto _ : state) {
        ZXLayerJson* layer = ZXLayerJson::create(path);
        benchmark::DoNotOptimize(layer);
        engine::ReleasePool::instance().drain();
    }
    state.SetLabel(path);
    state.SetBytesProcessed(state.iterations() * engine::FileUtils::getInstance().getFileSize(path));
}
BENCHMARK(LayoutLoad)->Unit(benchmark::kMicrosecond);

void RawJsonParse(benchmark::State& state) {
    quiet();
    engine::testing::Harness harness;
    std::string path = largestLayout();
    std::string bytes = ZXLayerJson::readJsonFileData(path);
    for (auto _ : state) {
        engine::JsonDocument document = engine::JsonDocument::parse(bytes);
        benchmark::DoNotOptimize(document.root());
    }
    state.SetLabel(path);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(RawJsonParse)->Unit(benchmark::kMicrosecond);

// A layout with a nested layout, loaded as a scene does (read, parse, build the nodes,
// the nested file included), against rapidjson's DOM parse of the same files' bytes,
// read once beforehand. Pictures are cached after the first round, as in a game that
// opens the screen again. "vs_raw_parse" is the load time over the raw parse time.
const char* const kNestingLayout = "fixtures/layout/timeline_2x.json";
const char* const kNestedLayout = "fixtures/layout/inner_2x.json";

void LayoutLoadVsRawParse(benchmark::State& state) {
    quiet();
    engine::testing::Harness harness;
    harness.runEmptyScene();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string bytes[] = {files.getStringFromFile(kNestingLayout),
                                 files.getStringFromFile(kNestedLayout)};
    if (bytes[0].empty() || bytes[1].empty() || !ZXLayerJson::create(kNestingLayout)) {
        state.SkipWithError("the layout fixtures are missing");
        return;
    }
    engine::ReleasePool::instance().drain();
    double load = 0, raw = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ZXLayerJson* layer = ZXLayerJson::create(kNestingLayout);
        benchmark::DoNotOptimize(layer);
        auto middle = std::chrono::steady_clock::now();
        for (const std::string& text : bytes) {
            rapidjson::Document document;
            document.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(document.IsObject());
        }
        auto end = std::chrono::steady_clock::now();
        engine::ReleasePool::instance().drain();
        load += std::chrono::duration<double>(middle - start).count();
        raw += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.SetLabel(kNestingLayout);
    state.counters["vs_raw_parse"] = raw > 0 ? load / raw : 0;
}
BENCHMARK(LayoutLoadVsRawParse)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One scene: its layouts (with the ones they nest), pictures and a skeleton.
const char* const kSceneLayouts[] = {
    "fixtures/layout/preload_scene_2x.json", "fixtures/layout/kinds_2x.json",
    "fixtures/layout/widgets_2x.json",       "fixtures/layout/lists_2x.json",
    "fixtures/layout/timeline_2x.json",      "fixtures/layout/panel_1x.json",
    "fixtures/layout/widgets_1x.json",       "fixtures/layout/lists_1x.json",
};

void Preload(benchmark::State& state) {
    quiet();
    engine::testing::Harness harness;
    harness.runEmptyScene();
    ZXLayerJsonPreload::destroyInstance();
    ZXLayerJsonPreload::setWorkerCount(static_cast<int>(state.range(0)));
    ZXLayerJsonPreload* preload = ZXLayerJsonPreload::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        engine::TextureCache::getInstance().removeAllTextures();
        ZXSkeletonDataCache::getInstance()->removeAllSkeletonData();
        state.ResumeTiming();
        int answered = 0;
        int requested = 0;
        for (int round = 0; round < 4; ++round)
            for (const char* layout : kSceneLayouts) {
                preload->asyncPreload(layout, nullptr, [&](const std::string&, void*) { ++answered; });
                ++requested;
            }
        while (answered < requested || preload->getTaskCount() > 0)
            harness.step();
    }
    ZXLayerJsonPreload::destroyInstance();
}
BENCHMARK(Preload)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
