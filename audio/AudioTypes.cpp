#include "audio/AudioTypes.h"

#include "engine/core/type_registry.h"

#include "audio/SoundEffectsController.h"

namespace Nuvik {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    SoundEffectsController::Register(engine::TypeRegistry::Instance());
}

}  // namespace Nuvik
