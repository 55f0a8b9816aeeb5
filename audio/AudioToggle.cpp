/*
 * Links a toggle button to the stored mute or vibration state: enabling the object loads the state
 * into the toggle, and a later change by the user writes it back.
 */
#include "audio/AudioToggle.h"

#include "engine/app/application.h"
#include "engine/core/type_registry.h"

#include "audio/AudioControllerBase.h"
#include "audio/Vibration.h"

namespace Nuvik::Audio {

void AudioToggle::Register(engine::TypeRegistry& registry) {
    registry.Register<AudioToggle>("Nuvik.Audio.AudioToggle")
        .Field("center_pivot", &AudioToggle::center_pivot)
        .EnumField("ToggleType", &AudioToggle::ToggleType);
}

void AudioToggle::Awake() {
    if (ToggleType == Toggles::Music ||
        (ToggleType == Toggles::Vibro && !Vibration::IsAllowPlatform(engine::Application::platform()))) {
        // Leaves before the base Awake, so a hidden switch skips the button's own setup.
        gameObject().SetActive(false);
        return;
    }
    ToggleButton::Awake();
}

void AudioToggle::OnEnable() {
    // Blocks OnValueChanged while the toggle is being set, so that loading the state does not save
    // it again.
    active = false;
    if (ToggleType == Toggles::Vibro) {
        SetToggle(!Vibration::IsEnabled());
    } else if (ToggleType == Toggles::Sounds) {
        SetToggle(AudioControllerBase::IsMuted());
    }
    active = true;
}

void AudioToggle::OnValueChanged(bool param) {
    if (!active) return;
    if (ToggleType == Toggles::Vibro) {
        Vibration::SetEnabled(!param, true);
    } else if (ToggleType == Toggles::Sounds) {
        AudioControllerBase::Mute(param, true);
    }
}

}  // namespace Nuvik::Audio
