#pragma once

#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
}

/// The background-music player: plays the game's music clips (every clip under "Sounds/" whose name
/// contains "music") one after another in random order on its own audio source, at volume 0.4, while
/// the FX group is not muted. It does not go through the sound groups: the MUSIC group's volume and
/// mute do not affect it. Needs an audio source on its object.
class SoundMusicController : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "SoundMusicController".
    static void Register(engine::TypeRegistry& registry);

    /// The music clips, shared by every player and filled once per run.
    static inline std::vector<engine::AudioClipPtr> list_font_music;
    /// The player's own source.
    engine::AudioSource* audioSource = nullptr;

    /// The volume of the player's source.
    static constexpr float kVolume = 0.4f;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
