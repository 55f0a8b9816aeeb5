#pragma once

#include "engine/core/object.h"
#include "engine/ui/event_data.h"

namespace engine {
class TypeRegistry;
}

namespace Nuvik {

/// Plays the click sound and vibrates briefly on every pointer click on its object.
class ButtonClickSound : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    /// Describes the type to the type registry as "Nuvik.ButtonClickSound".
    static void Register(engine::TypeRegistry& registry);

    /// Milliseconds of vibration per click.
    static constexpr int kVibrationMilliseconds = 20;

    /// Plays the settings' `click_btn_sound` in the FX group, also while paused, then vibrates 20 ms.
    static void Play();

    void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace Nuvik
