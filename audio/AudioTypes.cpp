/*
 * Hands the registration of the audio components to the type registry as one batch, which
 * RegisterOnce keeps from running twice.
 */
#include "audio/AudioTypes.h"

#include "engine/core/type_registry.h"

#include "audio/AudioToggle.h"
#include "audio/ButtonClickSound.h"
#include "audio/SoundEffectsController.h"
#include "audio/SoundMusicController.h"

namespace Nuvik {

namespace {
void RegisterEachAudioType(engine::TypeRegistry& registry) {
    // The controller after this one lives in the global namespace, hence its leading "::".
    SoundEffectsController::Register(registry);
    ::SoundMusicController::Register(registry);
    Audio::AudioToggle::Register(registry);
    ButtonClickSound::Register(registry);
}
}  // namespace

void RegisterAudioTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachAudioType); }

}  // namespace Nuvik
