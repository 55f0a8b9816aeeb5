/*
 * Awake fills the shared clip list, Start takes the source from the same object, and Update
 * decides each frame whether to stop it or start another clip. The end of a clip shows as a source
 * that no longer plays. Creating a world empties the list, so the next Awake loads it again.
 */
#include "audio/SoundMusicController.h"

#include <string>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/math/random.h"

#include "audio/GameSettings.h"

namespace {
// Clips belong to one run.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("SoundMusicController", [] { SoundMusicController::list_font_music.clear(); });
}  // namespace

void SoundMusicController::Register(engine::TypeRegistry& registry) {
    registry.Register<SoundMusicController>("SoundMusicController");
}

void SoundMusicController::Awake() {
    if (!list_font_music.empty()) return;
    for (auto& clip : engine::AudioClip::LoadAll("Sounds")) {
        // The match is case-sensitive: "menu_music" is taken, "Music1" is not.
        if (clip && clip->name().find("music") != std::string::npos) list_font_music.push_back(clip);
    }
}

void SoundMusicController::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    if (audioSource != nullptr) audioSource->SetVolume(kVolume);
}

void SoundMusicController::Update() {
    if (audioSource == nullptr) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const bool enabled = GameSettings::IsMusicEnabled();
#pragma GCC diagnostic pop
    if (!enabled) {
        // Playback isn't paused, so after unmuting a newly drawn clip starts.
        audioSource->Stop();
        return;
    }
    if (audioSource->isPlaying() || list_font_music.empty()) return;
    // No earlier pick is remembered, so a clip can follow itself.
    const int index = engine::Random::Range(0, static_cast<int>(list_font_music.size()));
    audioSource->SetClip(list_font_music[static_cast<std::size_t>(index)]);
    audioSource->Play();
}
