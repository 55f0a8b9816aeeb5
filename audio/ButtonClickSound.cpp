/*
 * Answers a pointer click with a sound and a short vibration, through a static Play that other
 * code can call without a component.
 */
#include "audio/ButtonClickSound.h"

#include "engine/core/type_registry.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioHandler.h"
#include "audio/Vibration.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik {

void ButtonClickSound::Register(engine::TypeRegistry& registry) {
    registry.Register<ButtonClickSound>("Nuvik.ButtonClickSound");
}

// The clip name is read from the settings on each call.
void ButtonClickSound::Play() {
    (void)Audio::AudioControllerBase::Play(std::vector<std::string>{NuvikSettings::settings()->click_btn_sound})
        .IgnorePause(true)
        .Start();
    Vibration::Vibrate(kVibrationMilliseconds);
}

void ButtonClickSound::OnPointerClick(engine::PointerEventData&) { Play(); }

}  // namespace Nuvik
