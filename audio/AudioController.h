#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioHandler.h"
#include "audio/AudioStreamContainer.h"
#include "audio/PlayingSound.h"
#include "audio/StreamGroup.h"

namespace Nuvik {

/// The game's audio facade: the library's entry with its groups addressed by `StreamGroup`.
class AudioController : public Audio::AudioControllerBase {
public:
    using Audio::AudioControllerBase::GetGroup;
    using Audio::AudioControllerBase::IsSoundPlaying;
    using Audio::AudioControllerBase::Release;
    using Audio::AudioControllerBase::StopSound;

    /// The group of that index; an index outside the group list is logged and gives null.
    static Audio::AudioStreamContainer* GetGroup(StreamGroup group);
    static float GetGroupVolume(StreamGroup group);
    static void MuteStreams(StreamGroup group, bool param, bool save_settings);
    /// Stops that clip name in the group at once.
    static void StopSound(const std::string& snd_name, StreamGroup group);
    /// Stops every sound of the group at once.
    static void Release(StreamGroup group);
    static bool IsSoundPlaying(const std::string& snd_name, StreamGroup group);
    static void SetStreamsVolume(StreamGroup group, float volume);
    static void SetStreamsVolume(float volume, StreamGroup group) { SetStreamsVolume(group, volume); }
    [[deprecated("Renamed to GetGroupVolume")]] static float GetStreamVolume(StreamGroup group);
    [[deprecated("You can use SetSoundVolume or SetMusicVolume methods instead.")]] static void SetStreamsVolume(
        float volume, bool is_music);
    [[deprecated("Is deprecated. Use MuteStreams for specific group.")]] static void EnableMusic(bool param);

    static Audio::PlayingSound PlaySound(engine::AudioClipPtr clip, StreamGroup group, float volume_override = 1.0f,
                                         bool loop = false);
    /// One clip name, looked up per language.
    static Audio::PlayingSound PlaySound(const std::string& snd_name, StreamGroup group, float volume_override = 1.0f,
                                         bool loop = false);
    static Audio::PlayingSound PlaySound(std::vector<engine::AudioClipPtr> clips, StreamGroup group,
                                         std::vector<float> intervals, float volume_override = 1.0f, bool loop = false);
    /// Clip names; with `interval` > 0 each of the first slots gets that much more pause.
    static Audio::PlayingSound PlaySound(std::vector<std::string> snd_name, StreamGroup group, float interval,
                                         float volume_override = 1.0f, bool loop = false);

    // On the caller's source, with pitch and a complete listener; the result is the sound's time left.
    [[deprecated("Better use Play() method with AudioHandler")]] static float PlaySound(
        engine::AudioClipPtr clip, StreamGroup group, float volume_override, bool loop, engine::AudioSource* custom_src,
        float pitch, engine::Action on_complete);
    [[deprecated("Better use Play() method with AudioHandler")]] static float PlaySound(
        const std::string& snd_name, StreamGroup group, float volume_override, bool loop,
        engine::AudioSource* custom_src, float pitch, engine::Action on_complete);
    [[deprecated("Better use Play() method with AudioHandler")]] static float PlaySound(
        std::vector<engine::AudioClipPtr> clips, StreamGroup group, std::vector<float> intervals, float volume_override,
        bool loop, engine::AudioSource* custom_src, float pitch, engine::Action on_complete);
    [[deprecated("Better use Play() method with AudioHandler")]] static float PlaySound(
        std::vector<std::string> snd_name, StreamGroup group, float interval, float volume_override, bool loop,
        engine::AudioSource* custom_src, float pitch, engine::Action on_complete);
};

/// Play-request helpers taking `StreamGroup` values; each returns the request it was given.
struct AudioHandlerExtensions {
    /// The library's group at that index.
    static Audio::AudioStreamContainer* Container(StreamGroup type);
    static Audio::AudioHandler& Group(Audio::AudioHandler& handler, StreamGroup group);
    static Audio::AudioHandler& Group(Audio::AudioHandler&& handler, StreamGroup group) {
        return Group(handler, group);
    }
    static Audio::AudioHandler& SetGroup(Audio::AudioHandler& handler, StreamGroup group) {
        return Group(handler, group);
    }
    static Audio::AudioHandler& SetVolume(Audio::AudioHandler& handler, float volume) { return handler.Volume(volume); }
    static Audio::AudioHandler& SetLoop(Audio::AudioHandler& handler, bool loop) { return handler.Loop(loop); }
    static Audio::AudioHandler& SetPitch(Audio::AudioHandler& handler, float pitch) { return handler.Pitch(pitch); }
    static Audio::AudioHandler& SetIgnorePause(Audio::AudioHandler& handler, bool ignore) {
        return handler.IgnorePause(ignore);
    }
    static Audio::AudioHandler& SetIntervals(Audio::AudioHandler& handler, std::vector<float> intervals) {
        return handler.Intervals(std::move(intervals));
    }
    static Audio::AudioHandler& SetMixerGroup(Audio::AudioHandler& handler,
                                              std::shared_ptr<engine::AudioMixerGroup> group) {
        return handler.MixerGroup(std::move(group));
    }
};

/// The library's group that a `StreamGroup` value names (`Container(StreamGroup::MUSIC)`).
inline Audio::AudioStreamContainer* Container(StreamGroup type) { return AudioHandlerExtensions::Container(type); }

}  // namespace Nuvik
