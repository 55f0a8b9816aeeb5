#include "engine/core/type_registry.h"

namespace engine {

// The modules' registration functions (declared in their public headers, which are not all
// meant to be included together).
void RegisterRenderTypes();
void RegisterPhysicsTypes();
void RegisterUiTypes();
void RegisterAudioTypes();
void RegisterAnimationTypes();

// Every engine module whose component types scene and template files may name registers them from
// here, so that a type only data refers to is still linked and known. Add one line per module
// (the function is declared in the module's public header).
// Each module's function is itself guarded by TypeRegistry::RegisterOnce, so calling this again is
// harmless. The core has no data-made component types of its own: transforms come with their objects.
void RegisterEngineTypes() {
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
    RegisterAnimationTypes();
}

}  // namespace engine
