/*
 * Stops the sounds with one Release call on the audio controller, and registers the behaviour
 * under its own name.
 */
#include "audio/SoundEffectsController.h"

#include "audio/AudioControllerBase.h"

namespace Nuvik {

void SoundEffectsController::StopAll() { Audio::AudioControllerBase::Release(true); }

void SoundEffectsController::Register(engine::TypeRegistry& registry) {
    registry.Register<SoundEffectsController>("SoundEffectsController");
}

}  // namespace Nuvik
