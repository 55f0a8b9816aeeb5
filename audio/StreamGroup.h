#pragma once

namespace Nuvik {

/// The game's sound groups; a value is the index of its group in the audio library's group list (so
/// it names the groups of the default settings).
enum class StreamGroup : int { FX = 0, VOICE = 1, MUSIC = 2 };

}  // namespace Nuvik
