/*
 * Passes each call on a handle to the stream it is linked to. The link sits in one state object
 * shared by all copies, so a detach through one copy is seen by the others. The constructor makes
 * the link and adds a Detach listener to the stream's OnStop; that listener or Dispose clears it
 * again. From then on setters change nothing and, if the handle was once live, write a debug line.
 */
#include "audio/PlayingSound.h"

#include <functional>

#include "audio/AudioControllerBase.h"
#include "audio/AudioStream.h"
#include "framework/core/NextFrameCall.h"

namespace Nuvik::Audio {

namespace {

constexpr const char* kCompleted = "Can not access the stream because it is already completed!";

/// The step object behind `PlayingSound::AsWait`.
class PlayingSoundWait : public engine::Enumerator {
public:
    explicit PlayingSoundWait(PlayingSound sound) : sound_(std::move(sound)) {}
    bool MoveNext() override { return sound_.MoveNext(); }
    void Reset() override {}

private:
    // A copy shares the state, so the wait sees the detach even when the caller's own handle is
    // gone.
    PlayingSound sound_;
};

}  // namespace

const PlayingSound PlayingSound::Empty{};

PlayingSound::PlayingSound() : state_(std::make_shared<State>()) {}

PlayingSound::PlayingSound(const std::shared_ptr<AudioStream>& stream) : state_(std::make_shared<State>()) {
    // A null or idle stream leaves allowWarnings false, so later calls on this handle are ignored
    // without a debug line.
    if (!stream || !stream->playing) return;
    state_->stream = stream;
    state_->allowWarnings = true;
    // The listener holds the state weakly, so the subscription does not keep the state alive after
    // the last handle is dropped.
    stream->OnStop += engine::Action(state_.get(), Detach{state_});
}

std::shared_ptr<AudioStream> PlayingSound::stream() const { return state_ ? state_->stream : nullptr; }

bool PlayingSound::allowWarnings() const { return state_ && state_->allowWarnings; }

void PlayingSound::WarnCompleted() const {
    if (allowWarnings()) AudioControllerBase::LogMessage(kCompleted, false);
}

PlayingSound& PlayingSound::OnComplete(engine::Action callback) {
    if (Live()) {
        state_->stream->OnComplete += std::move(callback);
        return *this;
    }
    WarnCompleted();
    if (callback) NextFrameCall::Add(std::move(callback));
    return *this;
}

PlayingSound& PlayingSound::OnStop(engine::Action callback) {
    if (Live()) {
        state_->stream->OnStop += std::move(callback);
        return *this;
    }
    WarnCompleted();
    if (callback) NextFrameCall::Add(std::move(callback));
    return *this;
}

PlayingSound& PlayingSound::Volume(float volume) {
    if (Live()) {
        state_->stream->SetVolume(volume < 0 ? 1.0f : volume);
    } else {
        WarnCompleted();
    }
    return *this;
}

PlayingSound& PlayingSound::Pitch(float pitch) {
    if (Live()) {
        state_->stream->SetPitch(pitch);
    } else {
        WarnCompleted();
    }
    return *this;
}

PlayingSound& PlayingSound::MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (Live()) {
        state_->stream->SetOutputMixerGroup(std::move(group));
    } else {
        WarnCompleted();
    }
    return *this;
}

PlayingSound& PlayingSound::Loops(int repetitions) {
    if (Live()) {
        state_->stream->SetLoops(repetitions);
    } else {
        WarnCompleted();
    }
    return *this;
}

PlayingSound& PlayingSound::Loop(bool loop) {
    if (Live()) {
        // The same pair that Loops() reports for a single sound: -1 repeats without end, 0 does
        // not repeat.
        state_->stream->SetLoops(loop ? -1 : 0);
    } else {
        WarnCompleted();
    }
    return *this;
}

int PlayingSound::Loops() const {
    if (!Live()) return 0;
    const auto& s = state_->stream;
    // A sequence keeps its own count, so the source's loop flag is read for single sounds only.
    if (s->sequence_playing) return s->sequence_playing->repeats;
    engine::AudioSource* src = s->src.get();
    return src != nullptr && src->loop() ? -1 : 0;
}

float PlayingSound::TimeLeft() const {
    if (!Live()) {
        WarnCompleted();
        return 0.1f;
    }
    return state_->stream->GetTimeLeft();
}

bool PlayingSound::IsSequence() const { return Live() && state_->stream->IsSequence(); }

bool PlayingSound::IsPlaying() const { return Live() && state_->stream->playing; }

void PlayingSound::Stop() {
    if (!Live()) return;
    // The local copy keeps the stream alive, since the Detach listener clears state_->stream while
    // Stop is still running.
    auto stream = state_->stream;
    stream->Stop();
}

void PlayingSound::Dispose() {
    if (!Live()) return;
    auto stream = state_->stream;
    // Equal to the subscribed one: same callable type on the same target.
    stream->OnStop -= engine::Action(state_.get(), Detach{state_});
    // The sound is not stopped here. allowWarnings stays set, so later setters still write the
    // debug line.
    state_->stream = nullptr;
}

bool operator==(const PlayingSound& a, const PlayingSound& b) {
    // Two handles without a sound are equal here, while Equals returns false for the same pair.
    if (!a.Live() || !b.Live()) return !a.Live() && !b.Live();
    return a.state_->stream == b.state_->stream;
}

bool PlayingSound::Equals(const PlayingSound& other) const {
    return Live() && other.Live() && state_->stream == other.state_->stream;
}

// The hash follows the stream, so it changes when the sound stops; a handle used as a key in a
// hashed container can't be found reliably after that.
std::size_t PlayingSound::GetHashCode() const { return std::hash<const void*>()(stream().get()); }

bool PlayingSound::MoveNext() const {
    if (Live()) return true;
    return !AudioControllerBase::IsValidPlay();
}

std::shared_ptr<engine::Enumerator> PlayingSound::AsWait() const { return std::make_shared<PlayingSoundWait>(*this); }

}  // namespace Nuvik::Audio
