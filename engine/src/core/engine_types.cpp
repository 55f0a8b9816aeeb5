#include "engine/core/type_registry.h"
#include "engine/physics/physics2d.h"
#include "engine/render/render_system.h"

namespace engine {

// Every engine module whose component types scene and template files may name registers them from
// here, so that a type only data refers to is still linked and known. Add one line per module
// (declare its function in the module's public header).
void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The core has no data-made component types of its own: transforms come with their objects.
    RegisterRenderTypes();
    RegisterPhysicsTypes();
}

}  // namespace engine
