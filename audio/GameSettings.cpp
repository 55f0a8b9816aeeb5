/*
 * Offers game code static access to volume, mute, vibration and language, and answers questions
 * about single audio groups. It holds no state of its own: volumes live in the audio groups, the
 * vibration switch in Vibration and the language in LocalizationManager. Most calls look the group
 * up first and fall back to a neutral answer when there is none.
 */
#include "audio/GameSettings.h"

#include "audio/AudioController.h"
#include "audio/AudioStreamContainer.h"
#include "audio/Vibration.h"
#include "framework/localization/LocalizationManager.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using Nuvik::AudioController;
using Nuvik::StreamGroup;

namespace {
// A group that is missing (the library not set up) reads as unmuted with volume 1 and ignores changes;
// GetGroup has logged it.
bool Muted(StreamGroup g) {
    auto* c = AudioController::GetGroup(g);
    return c != nullptr && c->IsMuted();
}
float VolumeOf(StreamGroup g) {
    auto* c = AudioController::GetGroup(g);
    return c != nullptr ? c->Volume() : 1.0f;
}
void SetVolumeOf(StreamGroup g, float v) {
    // The true also stores the volume in the preferences, so it is back when the group is next
    // created.
    if (auto* c = AudioController::GetGroup(g)) c->SetVolume(v, true);
}
}  // namespace

bool GameSettings::IsSoundsEnabled() { return !Muted(StreamGroup::FX); }
bool GameSettings::IsMusicEnabled() { return !Muted(StreamGroup::FX); }
void GameSettings::EnableSounds(bool param) { AudioController::MuteAllStreams(!param, true); }
void GameSettings::EnableMusic(bool param) { AudioController::MuteAllStreams(!param, true); }
float GameSettings::GetMusicVol() { return VolumeOf(StreamGroup::MUSIC); }
void GameSettings::SetMusicVol(float param) { SetVolumeOf(StreamGroup::MUSIC, param); }
float GameSettings::GetSoundsVol() { return VolumeOf(StreamGroup::FX); }
void GameSettings::SetSoundsVol(float param) { SetVolumeOf(StreamGroup::FX, param); }
bool GameSettings::IsVibroEnabled() { return Nuvik::Vibration::IsEnabled(); }
void GameSettings::EnableVibro(bool param) { Nuvik::Vibration::SetEnabled(param, true); }
Languages::Language GameSettings::GetCurrentLang() { return Nuvik::LocalizationManager::GetLanguage(); }
void GameSettings::SetCurrentLang(Languages::Language) {}

// The handler receives the volume times the group's multiplier, while GetMusicVol returns the bare
// volume: at volume 0.5 and multiplier 0.8 they give 0.4 and 0.5. During the call the getter still
// returns the previous volume.
void GameSettings::AddOnMusicVolumeChanged(VolumeHandler handler) {
    if (auto* c = AudioController::GetGroup(StreamGroup::MUSIC)) c->AddOnGroupVolumeChanged(std::move(handler));
}
void GameSettings::RemoveOnMusicVolumeChanged(const VolumeHandler& handler) {
    if (auto* c = AudioController::GetGroup(StreamGroup::MUSIC)) c->RemoveOnGroupVolumeChanged(handler);
}
void GameSettings::AddOnSoundsVolumeChanged(VolumeHandler handler) {
    if (auto* c = AudioController::GetGroup(StreamGroup::FX)) c->AddOnGroupVolumeChanged(std::move(handler));
}
void GameSettings::RemoveOnSoundsVolumeChanged(const VolumeHandler& handler) {
    if (auto* c = AudioController::GetGroup(StreamGroup::FX)) c->RemoveOnGroupVolumeChanged(handler);
}
// This event belongs to Vibration and not to a group, so no lookup or null check is needed.
void GameSettings::AddOnVibroEnabled(EnabledHandler handler) { Nuvik::Vibration::OnVibroEnabled += std::move(handler); }
void GameSettings::RemoveOnVibroEnabled(const EnabledHandler& handler) { Nuvik::Vibration::OnVibroEnabled -= handler; }
void GameSettings::AddOnSoundsEnabled(EnabledHandler) {}
void GameSettings::RemoveOnSoundsEnabled(const EnabledHandler&) {}
void GameSettings::AddOnMusicEnabled(EnabledHandler) {}
void GameSettings::RemoveOnMusicEnabled(const EnabledHandler&) {}

namespace Nuvik::Audio {

// A missing group counts as not music-like, which makes IsGroupSettingsMuted fall back to FX.
bool Common::IsMusicLikeGroup(int group) {
    auto* c = AudioControllerBase::GetGroup(group);
    return c != nullptr && c->IsMusicLike();
}
bool Common::IsGroupSettingsMuted(int group) {
    // The answer comes from the MUSIC or FX group, not from the group asked about: a music-like
    // group with its own mute set still reads as unmuted while MUSIC is unmuted.
    return Muted(IsMusicLikeGroup(group) ? StreamGroup::MUSIC : StreamGroup::FX);
}
float Common::GetGroupVolume(int group) {
    auto* c = AudioControllerBase::GetGroup(group);
    return c != nullptr ? c->Volume() : 1.0f;
}
bool Common::IsSoloGroup(int group) {
    auto* c = AudioControllerBase::GetGroup(group);
    return c != nullptr && c->Solo();
}

// Asks the localization directly, so a lookup installed with ClipLookup::SetResolver has no effect
// here. The flag does not change the result.
engine::AudioClipPtr LanguageAudio::GetSoundByName(const std::string& name, bool) {
    return LocalizationManager::GetSound(name);
}

}  // namespace Nuvik::Audio
