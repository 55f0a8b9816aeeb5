#pragma once

#include <string>

#include "engine/audio/audio.h"
#include "engine/events/delegate.h"

#include "framework/settings/Languages.h"

/// The game's older audio and language settings facade, kept for compatibility: every operation is
/// deprecated and names its replacement. Main thread only.
///
/// Kept as the game had it: `IsMusicEnabled` reads the FX group (like `IsSoundsEnabled`), and
/// `EnableMusic` mutes or unmutes every group (like `EnableSounds`).
class GameSettings {
public:
    using VolumeHandler = engine::Delegate<void(float)>;
    using EnabledHandler = engine::Delegate<void(bool)>;

    [[deprecated("Better use !StreamGroup.FX.Container().IsMuted() instead")]] static bool IsSoundsEnabled();
    [[deprecated("Better use !StreamGroup.MUSIC.Container().IsMuted() instead")]] static bool IsMusicEnabled();
    [[deprecated("Better use StreamGroup.FX.Container().SetMuted(bool) instead")]] static void EnableSounds(bool param);
    [[deprecated("Better use StreamGroup.FX.Container().SetMuted(bool) instead")]] static void EnableMusic(bool param);
    [[deprecated("Better use StreamGroup.MUSIC.Container().Volume instead")]] static float GetMusicVol();
    [[deprecated("Better use AudioController.GetGroup(StreamGroup.MUSIC).SetVolume() instead")]] static void
    SetMusicVol(float param);
    [[deprecated("Better use AudioController.GetGroup(StreamGroup.FX).Volume instead")]] static float GetSoundsVol();
    [[deprecated("Better use AudioController.GetGroup(StreamGroup.FX).SetVolume instead")]] static void SetSoundsVol(
        float param);
    [[deprecated("Better use Vibration.IsEnabled() instead")]] static bool IsVibroEnabled();
    [[deprecated("Better use Vibration.SetEnabled() instead")]] static void EnableVibro(bool param);
    [[deprecated("Better use Languages.GetLanguage() instead")]] static Languages::Language GetCurrentLang();
    /// Does nothing.
    [[deprecated("Logic moved to Languages.SetLanguage")]] static void SetCurrentLang(Languages::Language lang);

    /// `OnMusicVolumeChanged`: the MUSIC group's volume changes.
    static void AddOnMusicVolumeChanged(VolumeHandler handler);
    static void RemoveOnMusicVolumeChanged(const VolumeHandler& handler);
    /// `OnSoundsVolumeChanged`: the FX group's volume changes.
    static void AddOnSoundsVolumeChanged(VolumeHandler handler);
    static void RemoveOnSoundsVolumeChanged(const VolumeHandler& handler);
    /// `OnVibroEnabled`: `Vibration::OnVibroEnabled`.
    static void AddOnVibroEnabled(EnabledHandler handler);
    static void RemoveOnVibroEnabled(const EnabledHandler& handler);
    /// `OnSoundsEnabled`, `OnMusicEnabled`: adding or removing a handler does nothing.
    static void AddOnSoundsEnabled(EnabledHandler handler);
    static void RemoveOnSoundsEnabled(const EnabledHandler& handler);
    static void AddOnMusicEnabled(EnabledHandler handler);
    static void RemoveOnMusicEnabled(const EnabledHandler& handler);
};

namespace Nuvik::Audio {

/// Older group queries, kept for compatibility.
class [[deprecated("Deprecated")]] Common {
public:
    [[deprecated("Use AudioController.GetGroup().IsMusicLike() instead")]] static bool IsMusicLikeGroup(int group);
    /// The MUSIC group's mute for a music-like group, else the FX group's.
    [[deprecated("Better use AudioController.GetGroup(group).isMuted() instead")]] static bool IsGroupSettingsMuted(
        int group);
    [[deprecated("Use AudioController.GetGroup().Volume instead")]] static float GetGroupVolume(int group);
    [[deprecated("Use AudioController.GetGroup().Solo instead")]] static bool IsSoloGroup(int group);
};

/// The older clip lookup, kept for compatibility.
class LanguageAudio {
public:
    /// `LocalizationManager::GetSound(name)`; `multilanguage` is ignored.
    [[deprecated("This logic move to LocalizationManager.")]] static engine::AudioClipPtr GetSoundByName(
        const std::string& name, bool multilanguage);
};

}  // namespace Nuvik::Audio
