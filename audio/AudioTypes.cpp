#include "audio/AudioTypes.h"

#include "engine/core/type_registry.h"

#include "audio/AudioToggle.h"
#include "audio/ButtonClickSound.h"
#include "audio/SoundEffectsController.h"
#include "audio/SoundMusicController.h"

namespace Nuvik {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = engine::TypeRegistry::Instance();
    SoundEffectsController::Register(registry);
    ::SoundMusicController::Register(registry);
    Audio::AudioToggle::Register(registry);
    ButtonClickSound::Register(registry);
}

}  // namespace Nuvik
