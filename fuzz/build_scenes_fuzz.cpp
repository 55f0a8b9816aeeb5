// Feeds arbitrary bytes to the build's scene list reader as "BuildScenes.json" and asks for scenes
// by name and index.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scenes/scene_manager.h"
#include "engine/testing/test_world.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const auto& content = fuzz::Scratch("build_scenes_fuzz");
    fuzz::Put(content / "BuildScenes.json", fuzz::Text(data, size));
    engine::TestWorldOptions options;
    options.contentDir = content;
    engine::TestWorld world(options);
    const auto names = engine::SceneManager::BuildSceneNames();
    for (const std::string& name : names) (void)engine::SceneManager::BuildIndexOf(name);
    (void)engine::SceneManager::CanLoad("InitScene");
    (void)engine::SceneManager::sceneCountInBuildSettings();
    (void)engine::SceneManager::LoadScene(static_cast<int>(names.size()));  // one past the end
    return 0;
}
