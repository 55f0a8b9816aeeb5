#pragma once

#include <array>
#include <string>

#include "engine/data/json.h"

namespace Nuvik::Audio {

/// One sound group's configuration in the settings asset (the entry's index is the group index).
struct AudioGroupSettings {
    /// Group indices of the default settings (`kDefaultAudioGroups`).
    static constexpr int FX = 0;
    static constexpr int VOICE = 1;
    static constexpr int MUSIC = 2;

    /// The group counts as music: music volume and mute, and it keeps playing across scene changes.
    bool isMusicLike = false;
    /// A new sound in the group stops the group's other sounds.
    bool isSoloGroup = false;
    /// The group's volume factor.
    float volume_multiplier = 1.0f;

    constexpr AudioGroupSettings() = default;
    constexpr AudioGroupSettings(bool isMusicLike_, bool isSoloGroup_, float volume_multiplier_)
        : isMusicLike(isMusicLike_), isSoloGroup(isSoloGroup_), volume_multiplier(volume_multiplier_) {}

    /// 0 "FX", 1 "VOICE", 2 "MUSIC", any other n "Id " followed by n in decimal.
    static std::string GetDefaultNameGroup(int index);

    void Fields(engine::JsonMapper& m) {
        m("isMusicLike", isMusicLike)("isSoloGroup", isSoloGroup)("volume_multiplier", volume_multiplier);
    }

    friend bool operator==(const AudioGroupSettings&, const AudioGroupSettings&) = default;
};

/// The game's sound groups, in index order: FX (effects), VOICE (voice lines and clicks) and MUSIC
/// (music-like, one tune at a time). The one list of them: `StreamGroup` names these indices, the
/// settings asset's defaults are these entries, and the shipped "ProjectSettings" is checked against
/// it by a test.
inline constexpr std::array<AudioGroupSettings, 3> kDefaultAudioGroups{
    AudioGroupSettings(false, false, 0.8f),  // FX
    AudioGroupSettings(false, false, 1.0f),  // VOICE
    AudioGroupSettings(true, true, 0.3f),    // MUSIC
};
static_assert(AudioGroupSettings::MUSIC + 1 == static_cast<int>(kDefaultAudioGroups.size()));

}  // namespace Nuvik::Audio
