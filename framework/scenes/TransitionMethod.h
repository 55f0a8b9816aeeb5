#pragma once

// How a scene transition fades: Default (the settings' `transition_method`), Tween (over the given
// duration), None (no fade). The type lives with the settings asset, which stores it.
#include "framework/settings/TransitionMethod.h"
