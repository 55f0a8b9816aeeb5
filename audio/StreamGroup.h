#pragma once

#include "framework/settings/AudioGroupSettings.h"

namespace Nuvik {

/// The game's sound groups; a value is the index of its group in the audio library's group list (so
/// it names the groups of the default settings).
enum class StreamGroup : int {
    FX = Audio::AudioGroupSettings::FX,
    VOICE = Audio::AudioGroupSettings::VOICE,
    MUSIC = Audio::AudioGroupSettings::MUSIC,
};

}  // namespace Nuvik
