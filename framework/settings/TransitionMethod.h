#pragma once

#include "engine/data/enum_names.h"

namespace Nuvik::SceneManagement {

/// How a scene transition fades: Default uses the settings' `transition_method`, Tween fades over the
/// given duration, None covers and uncovers the screen at once (duration 0).
enum class TransitionMethod : int {
    Default = 0,
    Tween = 1,
    None = 2,
};
ENGINE_ENUM_NAMES(TransitionMethod, {TransitionMethod::Default, "Default"}, {TransitionMethod::Tween, "Tween"},
                  {TransitionMethod::None, "None"})

}  // namespace Nuvik::SceneManagement

namespace Nuvik {
using SceneManagement::TransitionMethod;
}  // namespace Nuvik
