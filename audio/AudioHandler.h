#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/events/delegate.h"

#include "audio/MulticastAction.h"
#include "audio/PlayingSound.h"

namespace Nuvik::Audio {

/// A fluent play request: group, volume, loop, pitch, pauses between clips, duplicates, listener
/// pause, mixer group and complete listeners, then `Start`, which returns the sound's handle. Every
/// setter returns the request itself. Once the sound has started, the settings that only apply before
/// start are refused with an error; the others go to the playing sound.
///
/// A request is a value, usually built and started in one expression:
/// `AudioControllerBase::Play(clip).Group(1).Volume(0.5f).Start()`.
/// @warning Do not keep a reference to a request made in such an expression beyond it.
class AudioHandler {
public:
    bool loop = false;
    float volume = 1.0f;
    int stream_group_id = 0;
    bool duplicates_allowed = true;
    bool ignore_pause = false;
    int repeats = 0;
    float pitch = 1.0f;
    /// Pauses in seconds: entry i before clip i, entry n after the last of n clips. Empty: none.
    std::vector<float> intervals;
    std::shared_ptr<engine::AudioMixerGroup> mixer_group;
    MulticastAction complete_action;
    std::vector<engine::AudioClipPtr> audio_clips;
    PlayingSound playingSound;

    explicit AudioHandler(std::vector<engine::AudioClipPtr> clips);

    AudioHandler& Group(int index);
    /// A negative value becomes 1.
    AudioHandler& Volume(float volume);
    AudioHandler& AllowDuplicate(bool allowed);
    AudioHandler& Loop(bool loop);
    bool Loop() const { return loop; }
    AudioHandler& Pitch(float pitch);
    AudioHandler& OnComplete(engine::Action callback);
    AudioHandler& IgnorePause(bool ignore);
    AudioHandler& Intervals(std::vector<float> intervals);
    /// Adds the values into the existing pauses index by index (extra values dropped); without pauses
    /// the values become the pauses. Null or empty: no effect.
    AudioHandler& AddIntervals(const std::vector<float>& intervals);
    AudioHandler& MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    AudioHandler& DisableWarning() { return *this; }

    /// Starts the request (again, after a stop). Refused or empty: `PlayingSound::Empty`.
    PlayingSound Start();
    /// As `Start()`, on the caller's source when it exists.
    PlayingSound Start(engine::AudioSource* source);
    /// True while the started sound plays.
    bool isSoundStarted() const;
    /// The full length in seconds: 0.1, plus each clip's pause and length at the request's pitch and one
    /// frame; pauses before missing clips at the end count, the trailing pause does not.
    float CalculateFullLength() const;

private:
    bool Refused(const char* setting) const;
    PlayingSound StartOn(engine::AudioSource* source);
};

}  // namespace Nuvik::Audio
