// Feeds arbitrary text to the scene builder as a scene file of the build, loads it in a world with
// the engine's and the framework's component types, and runs a few frames.
#include <cstddef>
#include <cstdint>

#include "engine/core/type_registry.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/test_world.h"

#include "framework/FrameworkTypes.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static const auto& content = []() -> const std::filesystem::path& {
        const auto& dir = fuzz::Scratch("scene_fuzz");
        fuzz::Put(dir / "BuildScenes.json", R"(["Fuzz"])");
        engine::RegisterEngineTypes();
        Nuvik::RegisterFrameworkTypes();
        return dir;
    }();
    fuzz::Put(content / "Scenes/Fuzz.json", fuzz::Text(data, size));
    engine::TestWorldOptions options;
    options.contentDir = content;
    engine::TestWorld world(options);
    if (engine::SceneManager::LoadScene("Fuzz")) world.StepFrames(3);
    return 0;
}
