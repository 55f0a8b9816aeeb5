#pragma once

#include <string>

#include "engine/routines/routine.h"

namespace Nuvik::SceneManagement {

/// Switches to `scene` as soon as the loader is free after start-up: it waits past the end of the
/// current frame (when the boot scene asks for the first scene), then while a transition runs, then
/// requests the switch (`SceneLoaderBase::SwitchToScene(scene)`). For a scene named on the command
/// line. Runs on the persistent routine host; the handle stops it.
engine::RoutineHandle SwitchToSceneWhenIdle(std::string scene);

}  // namespace Nuvik::SceneManagement
