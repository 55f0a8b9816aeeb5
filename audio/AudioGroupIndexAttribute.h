#pragma once

namespace Nuvik::Audio {

/// Marks an int field of a scene component as a sound group index for the scene editor. It has no
/// run-time behaviour.
struct AudioGroupIndexAttribute {};

}  // namespace Nuvik::Audio
