#pragma once

#include <cstdint>

#include "engine/data/enum_names.h"

namespace Nuvik::SceneManagement {

/// A scene offer's answer during a transition.
enum class OfferReply : std::uint8_t {
    /// Ask the next offer.
    Skipped = 0,
    /// The offer turned the transition to its own scene; the scene asked for waits as the suspended
    /// scene.
    ShownNoAds = 1,
    /// Hold the transition until an ad closes.
    ShowWithAds = 2,
};
ENGINE_ENUM_NAMES(OfferReply, {OfferReply::Skipped, "Skipped"}, {OfferReply::ShownNoAds, "ShownNoAds"},
                  {OfferReply::ShowWithAds, "ShowWithAds"})

}  // namespace Nuvik::SceneManagement
