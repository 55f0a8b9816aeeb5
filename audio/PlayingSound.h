#pragma once

#include <cstddef>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/events/delegate.h"
#include "engine/routines/routine.h"

namespace Nuvik::Audio {

class AudioStream;

/// The handle of a playing sound. Copies are the same handle. A handle is live while its sound plays;
/// when the sound stops it detaches itself for good, so the stream can serve other sounds. A handle
/// without a sound (`Empty`, a refused start, a stopped sound) compares equal to null and ignores
/// changes; listeners given to it run in the next frame.
class PlayingSound {
public:
    /// The one shared handle without a sound.
    static const PlayingSound Empty;

    /// A handle without a sound.
    PlayingSound();
    PlayingSound(std::nullptr_t) : PlayingSound() {}  // NOLINT: a null handle
    /// A handle on the stream: live when the stream plays, subscribed to its stop listeners.
    explicit PlayingSound(const std::shared_ptr<AudioStream>& stream);

    PlayingSound& OnComplete(engine::Action callback);
    PlayingSound& OnStop(engine::Action callback);
    /// Negative becomes 1.
    PlayingSound& Volume(float volume);
    PlayingSound& Pitch(float pitch);
    PlayingSound& MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    PlayingSound& Loops(int repetitions);
    PlayingSound& Loop(bool loop);
    /// Sequence: its remaining repetitions; single: -1 when the source loops, else 0.
    int Loops() const;
    /// Seconds left (0.1 without a sound).
    float TimeLeft() const;
    bool IsSequence() const;
    bool IsPlaying() const;
    /// Stops the sound at once.
    void Stop();
    /// Detaches the handle from its sound.
    void Dispose();
    explicit operator float() const { return TimeLeft(); }
    /// The stream while live, else null.
    std::shared_ptr<AudioStream> stream() const;
    bool allowWarnings() const;

    /// Both without a sound (null counts as without), or both live on the same stream.
    friend bool operator==(const PlayingSound& a, const PlayingSound& b);
    friend bool operator==(const PlayingSound& a, std::nullptr_t) { return !a.Live(); }
    /// True only for a live handle on the same stream as this one.
    bool Equals(const PlayingSound& other) const;
    std::size_t GetHashCode() const;

    /// The routine-wait protocol: goes on while live; without a sound, goes on while plays are refused.
    bool MoveNext() const;
    /// A step object for `co_await` that waits as `MoveNext` says.
    std::shared_ptr<engine::Enumerator> AsWait() const;

private:
    struct State {
        std::shared_ptr<AudioStream> stream;
        bool allowWarnings = false;
    };
    /// The stop listener that detaches a handle (one callable type, so it can be found again).
    struct Detach {
        std::weak_ptr<State> state;
        void operator()() const {
            if (auto s = state.lock()) s->stream = nullptr;
        }
    };
    bool Live() const { return state_ && state_->stream != nullptr; }
    /// Writes the completed-stream debug line for a handle that was live once.
    void WarnCompleted() const;
    std::shared_ptr<State> state_;
};

}  // namespace Nuvik::Audio

template <>
struct std::hash<Nuvik::Audio::PlayingSound> {
    std::size_t operator()(const Nuvik::Audio::PlayingSound& s) const { return s.GetHashCode(); }
};
