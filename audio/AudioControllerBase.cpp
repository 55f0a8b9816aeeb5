#include "audio/AudioControllerBase.h"

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

#include "audio/AudioStreamContainer.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/Utils.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/settings/NuvikSettings.h"
#include "framework/ui/PauseManager.h"

namespace Nuvik::Audio {

namespace {
constexpr const char* kMainVolumePref = "NuvikMainVolume";
using Loader = SceneManagement::SceneLoaderBase;
}  // namespace

// Each world starts without the service; the next use makes it again.
const bool AudioControllerBase::worldHook_ = [] {
    engine::World::WorldCreated().Add("Nuvik.Audio.AudioControllerBase", [] { ResetForNewWorld(); });
    return true;
}();

void AudioControllerBase::ResetForNewWorld() {
    Loader::OnScreenObscured -= &AudioControllerBase::OnSceneTransitionStart;
    Loader::OnLoadProgressChange -= &AudioControllerBase::OnSceneLoadProgressChange;
    PauseManager::OnPause -= &AudioControllerBase::Pause;
    groups.clear();
    valid_play = true;
    created_ = false;
}

void AudioControllerBase::EnsureCreated() {
    if (created_) return;
    created_ = true;
    Create();
}

void AudioControllerBase::Create() {
    (void)worldHook_;
    valid_play = true;
    const float stored = engine::PlayerPrefs::GetFloat(kMainVolumePref, 1.0f);
    engine::AudioListener::SetVolume(stored);
    PauseManager::OnPause += &AudioControllerBase::Pause;
    engine::AudioListener::SetPause(false);
    ADS::Core::AdsInterop::SetMutedAdSounds(stored < 0.01f);
    groups.clear();
    const auto& settings = NuvikSettings::settings();
    if (settings) {
        const auto& entries = settings->audio_groups;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            groups.push_back(std::make_shared<AudioStreamContainer>(
                entries[i], AudioGroupSettings::GetDefaultNameGroup(static_cast<int>(i))));
        }
    }
    Loader::OnScreenObscured += &AudioControllerBase::OnSceneTransitionStart;
    Loader::OnLoadProgressChange += &AudioControllerBase::OnSceneLoadProgressChange;
}

PlayingSound AudioControllerBase::PlayMusic(const std::string& name, float volume, bool loop) {
    return Play(name).Group(2).Volume(volume).AllowDuplicate(false).Loop(loop).Start();
}

void AudioControllerBase::SetVolume(float volume, bool save_prefs) {
    EnsureCreated();
    engine::AudioListener::SetVolume(volume);
    if (save_prefs) {
        // Stored with the next save someone asks for, or at quit.
        engine::PlayerPrefs::SetFloat(kMainVolumePref, volume);
        ADS::Core::AdsInterop::SetMutedAdSounds(volume < 0.01f);
    }
}

void AudioControllerBase::Mute(bool main_mute, bool save_prefs) { SetVolume(main_mute ? 0.0f : 1.0f, save_prefs); }

bool AudioControllerBase::IsMuted() {
    EnsureCreated();
    return engine::AudioListener::volume() == 0.0f;
}

void AudioControllerBase::Pause(bool param) {
    EnsureCreated();
    engine::AudioListener::SetPause(param);
}

void AudioControllerBase::SetSoundsVolume(float volume, bool save_prefs) {
    for (AudioStreamContainer* g : GetGroups(false)) g->SetVolume(volume, save_prefs);
}

void AudioControllerBase::SetMusicVolume(float volume, bool save_prefs) {
    for (AudioStreamContainer* g : GetGroups(true)) g->SetVolume(volume, save_prefs);
}

void AudioControllerBase::MuteAllStreams(bool mute, bool save_prefs) {
    for (const auto& g : GetGroups()) g->Mute(mute, save_prefs);
}

int AudioControllerBase::StopSound(const std::string& snd_name) { return StopSound(snd_name, 0.0f); }

int AudioControllerBase::StopSound(const std::string& snd_name, float fade_duration) {
    int count = 0;
    for (const auto& g : GetGroups()) count += g->StopSound(snd_name, fade_duration);
    return count;
}

void AudioControllerBase::Release(bool leave_music) {
    if (leave_music) {
        ReleaseLeaveMusic();
        return;
    }
    for (const auto& g : GetGroups()) g->StopSounds(0.0f);
}

void AudioControllerBase::ReleaseLeaveMusic() {
    for (AudioStreamContainer* g : GetGroups(false)) g->StopSounds(0.0f);
}

AudioStreamContainer* AudioControllerBase::GetGroup(int index) {
    EnsureCreated();
    try {
        if (index < 0 || static_cast<std::size_t>(index) >= groups.size()) {
            throw std::out_of_range("Index was outside the bounds of the array (group " + std::to_string(index) +
                                    " of " + std::to_string(groups.size()) + ")");
        }
        return groups[static_cast<std::size_t>(index)].get();
    } catch (const std::exception& e) {
        Utils::LogException(e, "Audio Groups are not initialized!");
        return nullptr;
    }
}

const AudioControllerBase::GroupList& AudioControllerBase::GetGroups() {
    EnsureCreated();
    return groups;
}

AudioControllerBase::FilterGroups AudioControllerBase::GetGroups(bool music_like) {
    EnsureCreated();
    return FilterGroups(music_like);
}

AudioControllerBase::FilterGroups::iterator::iterator(bool music_like, std::size_t position)
    : music_like_(music_like), position_(position) {
    Settle();
}

void AudioControllerBase::FilterGroups::iterator::Settle() {
    while (position_ < groups.size() && groups[position_]->IsMusicLike() != music_like_) ++position_;
}

AudioStreamContainer* AudioControllerBase::FilterGroups::iterator::operator*() const {
    return position_ < groups.size() ? groups[position_].get() : nullptr;
}

AudioControllerBase::FilterGroups::iterator& AudioControllerBase::FilterGroups::iterator::operator++() {
    if (position_ < groups.size()) ++position_;
    Settle();
    return *this;
}

AudioControllerBase::FilterGroups::iterator AudioControllerBase::FilterGroups::begin() const {
    return iterator(music_like_, 0);
}

AudioControllerBase::FilterGroups::iterator AudioControllerBase::FilterGroups::end() const {
    return iterator(music_like_, groups.size());
}

std::vector<AudioStreamContainer*> AudioControllerBase::FilterGroups::ToList() const {
    std::vector<AudioStreamContainer*> out;
    for (AudioStreamContainer* g : *this) out.push_back(g);
    return out;
}

bool AudioControllerBase::IsSoundPlaying(const std::string& snd_name, bool searchInWholeSequence) {
    for (const auto& g : GetGroups()) {
        if (g->IsSoundPlaying(snd_name, searchInWholeSequence)) return true;
    }
    return false;
}

bool AudioControllerBase::IsValidPlay() {
    EnsureCreated();
    if (!valid_play && !Loader::IsLoadingLevel()) valid_play = true;
    return valid_play;
}

void AudioControllerBase::LogMessage(const std::string& msg, bool error) {
    if (error) {
        engine::Debug::LogError(logTag() + msg);
        return;
    }
    const auto& settings = NuvikSettings::settings();
    if (settings && settings->audio_controller_debug) engine::Debug::Log(logTag() + msg);
}

void AudioControllerBase::OnSceneTransitionStart() {
    ReleaseLeaveMusic();
    valid_play = false;
}

void AudioControllerBase::OnSceneLoadProgressChange(float percent) { valid_play = percent > 0.5f; }

}  // namespace Nuvik::Audio
