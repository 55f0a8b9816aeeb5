#pragma once

#include "engine/input/input.h"

namespace engine {

class World;

/// Adds the frame-start input step to the world's beforeFrame hooks: `backend->Poll()` (when a
/// backend is given), then Input::BeginFrame(). Add it before anything that reads input in
/// beforeFrame (AttachColliderMouseEvents). Returns the hook id (World::beforeFrame.Remove).
/// @warning The backend must outlive the hook.
int AttachInput(World& world, InputBackend* backend = nullptr);

}  // namespace engine
