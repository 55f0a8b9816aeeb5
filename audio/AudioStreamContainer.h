#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"

#include "audio/PlayingSound.h"
#include "framework/core/SafeEvent.h"
#include "framework/settings/AudioGroupSettings.h"

namespace engine {
class GameObject;
class AudioSource;
}  // namespace engine

namespace Nuvik::Audio {

class AudioStream;

/// One sound group: a pool of playback streams on sources of its own persistent object
/// ("[" + name + "] AudioSources"), the group volume and mute kept in the preferences
/// ("nuvikgroupvolume" / "nuvikgroupmuted" + name), the music-like and solo flags, and hooks for
/// sound players outside the pool.
/// @warning Main thread only; the group lives as long as the world's audio service.
class AudioStreamContainer {
public:
    static constexpr const char* settings_volume_pref = "nuvikgroupvolume";
    static constexpr const char* settings_muted_pref = "nuvikgroupmuted";

    /// Listeners get the clip name (null when every sound of the group was stopped) and a counter
    /// they may change; the group uses the counter's value after the call.
    using CounterCallback = engine::Delegate<void(const std::string* snd_name, int& counter)>;
    using CounterEvent = engine::Event<const std::string*, int&>;

    std::string stream_type_name;
    AudioGroupSettings group_settings;
    engine::Ref<engine::GameObject> src_parent;
    std::vector<std::shared_ptr<AudioStream>> elements;
    float volume = 1.0f;
    bool handle_time_scale = false;
    bool mute = false;
    bool solo_playing = false;
    /// Asked by `IsSoundPlaying` when no stream of the group plays the name.
    CounterEvent OnSoundPlayingRequest;
    /// Raised after the group stopped sounds (by name, all, or for solo playback).
    CounterEvent OnStopSound;
    /// Raised with the new mute state.
    std::unique_ptr<SafeEvent<void(bool)>> groupMuted;

    AudioStreamContainer(const AudioGroupSettings& group_settings, const std::string& name);
    ~AudioStreamContainer();
    AudioStreamContainer(const AudioStreamContainer&) = delete;
    AudioStreamContainer& operator=(const AudioStreamContainer&) = delete;

    /// Sets the group volume: stored with `save_prefs`, applied to every stream, then
    /// `OnGroupVolumeChanged` hears volume x multiplier; the field changes last.
    void SetVolume(float volume, bool save_prefs);
    float Volume() const { return volume; }
    void Volume(float value) { SetVolume(value, false); }
    void Mute(bool param, bool save_prefs);
    bool IsMuted() const { return mute; }
    bool IsMusicLike() const { return group_settings.isMusicLike; }
    bool Solo() const { return solo_playing; }
    bool HandleTimeScale() const { return handle_time_scale; }
    /// Sets the flag and puts every stream's source back to the stream's own pitch.
    void HandleTimeScale(bool value);
    float VolumeMultiplierForStreams() const { return volume * group_settings.volume_multiplier; }

    /// Stops every stream that plays the name anywhere in its clip list; the count.
    int StopSound(const std::string& snd_name, float fade_duration);
    /// Stops every stream of the group.
    void StopSounds(float fade_duration);
    bool IsSoundPlaying(const std::string& snd_name, bool searchInWholeSequence);
    /// A handle on the first stream that plays the name anywhere in its clip list, or none.
    PlayingSound GetPlaying(const std::string& snd_name);
    /// The solo rule, before a request takes a stream.
    void OnPrepareNewSound();
    /// An idle pool stream, made when none is idle.
    std::shared_ptr<AudioStream> GetEmpty();
    void BindStream(const std::shared_ptr<AudioStream>& stream);
    void UnbindStream(const AudioStream* stream);

    void AddOnGroupVolumeChanged(engine::Delegate<void(float)> handler) { OnGroupVolumeChanged_ += std::move(handler); }
    void RemoveOnGroupVolumeChanged(const engine::Delegate<void(float)>& handler) { OnGroupVolumeChanged_ -= handler; }

private:
    void RaiseCounter(CounterEvent& event, const std::string* name, int& counter);
    engine::Event<float> OnGroupVolumeChanged_;
};

}  // namespace Nuvik::Audio
