#pragma once

#include "engine/core/core.h"

/// The character kinds.
enum class PlayerType : int {
    tibbo = 0,  ///< the guide
    bramel = 1,
    mama = 2,
    pApa = 3,
    other = 4,  ///< background characters
    nonZundaCharacter = 5,
};

/// A talking and walking character, one scene component per character.
class PlayerController : public engine::Behaviour {
public:
    /// The character's kind (scene value).
    PlayerType playerType = PlayerType::tibbo;
};
