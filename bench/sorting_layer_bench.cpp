// Loading the sorting layers from their JSON list, from a few names to 200,000 (every tenth repeated,
// which is logged and skipped). The complexity fit must come out linear: "SortingLayerLoad_BigO" ~ N.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/log/log.h"
#include "engine/render/sorting_layer.h"

namespace {

std::string LayerList(int count) {
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) json += ',';
        // Every tenth name repeats an earlier one; "Default" sits in the middle.
        const int id = i % 10 == 9 ? i / 2 : i;
        json += i == count / 2 ? std::string("\"Default\"") : "\"Layer " + std::to_string(id) + "\"";
    }
    return json + "]";
}

void SortingLayerLoad(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::LogCapture quiet;
    const std::string json = LayerList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quiet.Clear();
        benchmark::DoNotOptimize(engine::SortingLayer::LoadFromJson(json, "bench"));
    }
    state.SetComplexityN(state.range(0));
    benchmark::DoNotOptimize(engine::SortingLayer::NameToID("Layer 7"));
    engine::SortingLayer::UseContentFolder();
}
BENCHMARK(SortingLayerLoad)
    ->RangeMultiplier(4)
    ->Range(1 << 8, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
