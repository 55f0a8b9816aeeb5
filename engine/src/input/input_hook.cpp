#include "engine/input/input_hook.h"

#include "engine/core/world.h"

namespace engine {

int AttachInput(World& world, InputBackend* backend) {
    return world.beforeFrame.Add("Input", [backend] {
        if (backend != nullptr) backend->Poll();
        Input::BeginFrame();
    });
}

}  // namespace engine
