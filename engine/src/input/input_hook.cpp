#include "engine/input/input_hook.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

int AttachInput(World& world, InputBackend* backend) {
    return world.beforeFrame.Add("Input", [backend] {
        if (backend != nullptr) backend->Poll();
        Input::BeginFrame();
    });
}

namespace {
// Each world is one run of the app: no key, button or touch is held from an earlier one.
[[maybe_unused]] const int kResetPerRun = World::WorldCreated().Add("engine.Input", [] { Input::Reset(); });
}  // namespace

}  // namespace engine
