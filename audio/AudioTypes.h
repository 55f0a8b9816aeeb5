#pragma once

namespace Nuvik {

/// Registers the audio library's scene components with the type registry (once).
void RegisterAudioTypes();

}  // namespace Nuvik
