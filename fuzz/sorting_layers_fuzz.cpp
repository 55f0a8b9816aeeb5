// Feeds arbitrary text to the sorting layer list reader and looks the layers up every way.
#include <cstddef>
#include <cstdint>

#include "engine/render/sorting_layer.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    engine::LogCapture quiet;  // repeated names log one line each
    (void)engine::SortingLayer::LoadFromJson(fuzz::Text(data, size), "SortingLayers.json");
    for (const auto& layer : engine::SortingLayer::layers()) {
        // Every listed layer is found again under its name and id.
        if (engine::SortingLayer::NameToID(layer.name) != layer.id) __builtin_trap();
        if (engine::SortingLayer::IDToName(layer.id) != layer.name) __builtin_trap();
    }
    if (engine::SortingLayer::NameToID("Default") != 0) __builtin_trap();
    (void)engine::SortingLayer::IsValid(-1);
    return 0;
}
