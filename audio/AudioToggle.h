#pragma once

#include "engine/data/enum_names.h"

#include "framework/ui/ToggleButton.h"

namespace engine {
class TypeRegistry;
}

namespace Nuvik::Audio {

/// A settings switch for sounds or vibration. Its on state means "switched off". A Music switch, and a
/// Vibro switch on a platform without vibration, hide themselves.
class AudioToggle : public ToggleButton {
public:
    enum class Toggles : int { Music = 0, Sounds = 1, Vibro = 2 };
    ENGINE_ENUM_NAMES_IN_CLASS(Toggles, {Toggles::Music, "Music"}, {Toggles::Sounds, "Sounds"},
                               {Toggles::Vibro, "Vibro"})

    /// Describes the type to the type registry as "Nuvik.Audio.AudioToggle".
    static void Register(engine::TypeRegistry& registry);

    Toggles ToggleType = Toggles::Sounds;
    /// False while the toggle is being set from the stored state.
    bool active = false;

protected:
    void Awake() override;
    void OnEnable() override;
    /// Vibro: vibration off while on. Sounds: the main volume 0 while on (saved).
    void OnValueChanged(bool param) override;
};

}  // namespace Nuvik::Audio
