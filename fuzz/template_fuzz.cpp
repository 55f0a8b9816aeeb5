// Feeds arbitrary text to the template reader and builds whatever it accepts in a world.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scenes/template.h"
#include "engine/testing/test_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    // With the last argument false, bad JSON gives a discarded value instead of an exception.
    auto parsed = nlohmann::json::parse(data, data + size, nullptr, false);
    if (parsed.is_discarded()) return 0;
    engine::TestWorld world;
    // Hands over the parsed JSON, which must not be read afterwards.
    auto tmpl = engine::Template::FromJson(std::move(parsed), "fuzz.json");
    if (tmpl) {
        engine::GameObject* go = engine::Object::Instantiate(*tmpl);
        world.StepFrames(2);
        // Destroyed before the last step, so the world also runs a frame after the request and
        // before it goes out of scope.
        if (go != nullptr) engine::Object::Destroy(go);
        world.StepFrames(1);
    }
    return 0;
}
