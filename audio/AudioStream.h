#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/ref.h"
#include "engine/routines/routine.h"

#include "audio/MulticastAction.h"
#include "audio/PlayingSound.h"
#include "framework/core/SafeEvent.h"

namespace engine {
class GameObject;
}

namespace Nuvik::Audio {

class AudioHandler;
class AudioStreamContainer;
class AudioSequenceStream;

/// One sound on one audio source of a group: a single clip or a clip sequence with pauses and
/// repetitions, the group volume and mute with the stream's own volume and pitch, volume fades, the
/// end monitor, and the complete and stop listeners. Callers outside the library reach it only
/// through its `PlayingSound` handle.
/// @warning Main thread only. A stream belongs to its group (`container`), which outlives it.
class AudioStream : public std::enable_shared_from_this<AudioStream> {
public:
    /// A stream on `src`, bound to the group's list; turns the source's play-on-creation off.
    static std::shared_ptr<AudioStream> Create(engine::AudioSource* src, AudioStreamContainer* container);

    engine::Ref<engine::AudioSource> src;
    AudioStreamContainer* container = nullptr;
    bool playing = false;
    float volume_self = 1.0f;
    float pitch_self = 1.0f;
    /// Called once when the sound ends by itself.
    MulticastAction OnComplete;
    /// Called once whenever the sound stops.
    SafeEvent<void()> OnStop;
    std::shared_ptr<AudioSequenceStream> sequence_playing;
    engine::RoutineHandle sound_stop_monitor;
    engine::RoutineHandle smooth_volume_change_action;

    /// Starts the request: one clip when `firstOnly`, else a sequence.
    PlayingSound Play(AudioHandler& handler, bool firstOnly);
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetLoops(int repetitions);
    void SetOutputMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    /// Not playing: 0.1; a sequence: its full length; a single clip: what is left of it at its pitch.
    /// A pitch of 0 gives infinity.
    float GetTimeLeft() const;
    bool IsSequence() const { return sequence_playing != nullptr; }
    bool IsPlayingClip(const std::string& clip_name, bool searchInWholeSequence) const;
    bool IsAttachedTo(const engine::GameObject* object) const;
    std::string GetClipName() const;
    void StartSoundStopMonitor();
    void KillSoundStopMonitor();
    void SetSmoothVolume(float duration, float target, engine::Action callback);
    /// Fades to silence over `fade_duration` (no longer than what is left of a clip that does not
    /// loop), then stops.
    void Stop(float fade_duration);
    /// Stops at once: ends the sequence, the monitor and the fade, clears the clip and raises the stop
    /// listeners.
    void Stop();
    /// The natural end: stops, then calls the complete listeners.
    void CompleteStream();
    void LogClip(const std::string& msg, bool error = false) const;
    /// True while the source exists.
    explicit operator bool() const { return static_cast<bool>(src); }

    /// The source's pitch for the stream's own pitch: multiplied by the time scale when the group
    /// follows it and the source does not ignore the listener pause.
    float OutputPitch() const;

private:
    AudioStream() = default;
    void StopFade();
};

/// The routine that plays a sequence: each clip after its pause, the trailing pause, then again while
/// repetitions are left, then the natural end.
class AudioSequenceStream : public engine::Enumerator {
public:
    AudioSequenceStream(std::shared_ptr<AudioStream> stream, const AudioHandler& handler);
    bool MoveNext() override;
    engine::YieldValue Current() const override { return current_; }
    /// Back to the first pause.
    void Reset() override {
        delayNow = true;
        index = 0;
    }

    std::weak_ptr<AudioStream> stream;
    std::vector<engine::AudioClipPtr> clips;
    std::vector<float> intervals;
    float length = 0;
    int repeats = 0;
    int index = 0;
    bool delayNow = true;
    engine::RoutineHandle routine;

private:
    engine::YieldValue current_;
};

/// Holds while the stream's source is still playing (or paused in the middle); applies the time
/// scale to the pitch on each check when the group follows it.
class WaitForEndAudio : public engine::Enumerator {
public:
    explicit WaitForEndAudio(std::weak_ptr<AudioStream> stream) : stream_(std::move(stream)) {}
    bool MoveNext() override;
    engine::YieldValue Current() const override { return nullptr; }
    void Reset() override {}

private:
    std::weak_ptr<AudioStream> stream_;
};

}  // namespace Nuvik::Audio
