#include "audio/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioHandler.h"
#include "audio/AudioStreamContainer.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/Utils.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik::Audio {

namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool DebugOn() {
    const auto& settings = NuvikSettings::settings();
    return settings && settings->audio_controller_debug;
}

/// The volume fade: moves the stream's own volume towards the target at a constant rate, one step a
/// frame, then calls back in the step after the target is reached.
class SmoothChangeVolume : public engine::Enumerator {
public:
    SmoothChangeVolume(std::weak_ptr<AudioStream> stream, float duration, float target, engine::Action callback)
        : stream_(std::move(stream)), duration_(duration), target_(target), callback_(std::move(callback)) {}

    bool MoveNext() override {
        auto stream = stream_.lock();
        if (!stream) return false;
        if (first_) {
            first_ = false;
            multiplier_ = std::fabs(stream->volume_self - target_) / duration_;
        }
        if (stream->volume_self == target_) {
            done = true;
            stream->smooth_volume_change_action = {};
            if (callback_) callback_();
            return false;
        }
        engine::AudioSource* src = stream->src.get();
        const float dt = src != nullptr && src->ignoreListenerPause() ? engine::Time::unscaledDeltaTime()
                                                                      : engine::Time::deltaTime();
        const float step = dt * multiplier_;
        const float v = stream->volume_self;
        stream->SetVolume(v < target_ ? std::min(target_, v + step) : std::max(target_, v - step));
        return true;
    }

    bool done = false;

private:
    std::weak_ptr<AudioStream> stream_;
    float duration_;
    float target_;
    engine::Action callback_;
    float multiplier_ = 0;
    bool first_ = true;
};

engine::Action StreamCall(const std::shared_ptr<AudioStream>& stream, void (AudioStream::*method)()) {
    std::weak_ptr<AudioStream> weak = stream;
    return engine::Action([weak, method] {
        if (auto s = weak.lock()) ((*s).*method)();
    });
}

void StopCall(AudioStream& s) { s.Stop(); }

}  // namespace

std::shared_ptr<AudioStream> AudioStream::Create(engine::AudioSource* source, AudioStreamContainer* group) {
    std::shared_ptr<AudioStream> stream(new AudioStream());
    stream->src = source;
    stream->container = group;
    if (source != nullptr) source->SetPlayOnAwake(false);
    if (group != nullptr) group->BindStream(stream);
    return stream;
}

float AudioStream::OutputPitch() const {
    engine::AudioSource* s = src.get();
    if (container != nullptr && container->handle_time_scale && s != nullptr && !s->ignoreListenerPause()) {
        return engine::Time::timeScale() * pitch_self;
    }
    return pitch_self;
}

PlayingSound AudioStream::Play(AudioHandler& handler, bool firstOnly) {
    engine::AudioSource* s = src.get();
    if (s == nullptr) {
        AudioControllerBase::LogMessage("Play is called on null AudioSource", true);
        return PlayingSound::Empty;
    }
    // A fade that an earlier stop of this idle stream left running must not touch the new sound.
    StopFade();
    OnComplete = handler.complete_action;
    OnStop.Clear();
    s->SetIgnoreListenerPause(handler.ignore_pause);
    s->SetOutputAudioMixerGroup(handler.mixer_group);
    SetPitch(handler.pitch);
    s->SetMute(container != nullptr && container->mute);
    playing = true;
    SetVolume(handler.volume);
    if (firstOnly) {
        s->SetLoop(handler.loop);
        s->SetClip(handler.audio_clips.empty() ? nullptr : handler.audio_clips.front());
        s->SetTimeSamples(0);
        s->Play();
        if (!handler.loop) StartSoundStopMonitor();
        LogClip("Play");
    } else {
        s->SetLoop(false);
        s->SetTimeSamples(0);
        auto sequence = std::make_shared<AudioSequenceStream>(shared_from_this(), handler);
        sequence_playing = sequence;
        sequence->routine = CoroutineHandler::Start(std::shared_ptr<engine::Enumerator>(sequence), false);
        if (DebugOn()) {
            std::vector<std::string> names;
            for (const auto& c : handler.audio_clips) names.push_back(c ? c->name() : std::string("null"));
            AudioControllerBase::LogMessage("Playing sequence " + Utils::ConvertToString(names), false);
        }
    }
    return PlayingSound(shared_from_this());
}

void AudioStream::SetVolume(float volume) {
    volume_self = volume;
    if (engine::AudioSource* s = src.get()) {
        const float group = container != nullptr ? container->VolumeMultiplierForStreams() : 1.0f;
        s->SetVolume(group * volume);
    }
}

void AudioStream::SetPitch(float pitch) {
    pitch_self = pitch;
    if (engine::AudioSource* s = src.get()) s->SetPitch(OutputPitch());
}

void AudioStream::SetLoops(int repetitions) {
    engine::AudioSource* s = src.get();
    if (sequence_playing) {
        if (s != nullptr) s->SetLoop(false);
        sequence_playing->repeats = repetitions;
        return;
    }
    if (repetitions >= 0) {
        if (s != nullptr) s->SetLoop(false);
        if (repetitions > 1) {
            LogClip(
                "Set repetitions not supported for started single play. Try set number of repetitions before Start "
                "playback.",
                true);
            return;
        }
        StartSoundStopMonitor();
        return;
    }
    if (s != nullptr) s->SetLoop(true);
    KillSoundStopMonitor();
}

void AudioStream::SetOutputMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (engine::AudioSource* s = src.get()) s->SetOutputAudioMixerGroup(std::move(group));
}

float AudioStream::GetTimeLeft() const {
    if (!playing) return 0.1f;
    if (sequence_playing) return sequence_playing->length;
    engine::AudioSource* s = src.get();
    const engine::AudioClip* clip = s != nullptr ? s->clip().get() : nullptr;
    const float length = clip != nullptr ? clip->length() : 0.0f;
    const float position = s != nullptr ? s->time() : 0.0f;
    // A pitch of 0 holds the sound: it never ends.
    if (pitch_self == 0.0f) return std::numeric_limits<float>::infinity();
    return length / std::fabs(pitch_self) - position;
}

bool AudioStream::IsPlayingClip(const std::string& clip_name, bool searchInWholeSequence) const {
    if (!playing) return false;
    if (searchInWholeSequence && sequence_playing) {
        for (const auto& c : sequence_playing->clips) {
            if (c && EqualsIgnoreCase(c->name(), clip_name)) return true;
        }
        return false;
    }
    return EqualsIgnoreCase(clip_name, GetClipName());
}

bool AudioStream::IsAttachedTo(const engine::GameObject* object) const {
    engine::AudioSource* s = src.get();
    return s != nullptr && object != nullptr && &s->gameObject() == object;
}

std::string AudioStream::GetClipName() const {
    engine::AudioSource* s = src.get();
    if (s == nullptr || !s->clip()) return {};
    return s->clip()->name();
}

void AudioStream::StartSoundStopMonitor() {
    if (sound_stop_monitor) return;
    sound_stop_monitor =
        CoroutineHandler::Start(engine::YieldValue(std::make_shared<WaitForEndAudio>(weak_from_this())),
                                StreamCall(shared_from_this(), &AudioStream::CompleteStream), false, false);
}

void AudioStream::KillSoundStopMonitor() {
    if (!sound_stop_monitor) return;
    CoroutineHandler::Stop(sound_stop_monitor);
    sound_stop_monitor = {};
}

void AudioStream::StopFade() {
    if (!smooth_volume_change_action) return;
    CoroutineHandler::Stop(smooth_volume_change_action);
    smooth_volume_change_action = {};
}

void AudioStream::SetSmoothVolume(float duration, float target, engine::Action callback) {
    StopFade();
    if (duration > 0) {
        auto fade = std::make_shared<SmoothChangeVolume>(weak_from_this(), duration, std::clamp(target, 0.0f, 1.0f),
                                                         std::move(callback));
        // The first step runs now and may already end the fade.
        auto handle = CoroutineHandler::Start(std::shared_ptr<engine::Enumerator>(fade), false);
        if (!fade->done) smooth_volume_change_action = handle;
        return;
    }
    SetVolume(target);
    if (callback) callback();
    smooth_volume_change_action = {};
}

void AudioStream::Stop(float fade_duration) {
    auto self = shared_from_this();
    engine::AudioSource* s = src.get();
    if (s == nullptr) {
        Stop();
        return;
    }
    if (!s->loop()) fade_duration = std::min(fade_duration, GetTimeLeft());
    std::weak_ptr<AudioStream> weak = self;
    SetSmoothVolume(fade_duration, 0.0f, engine::Action([weak] {
                        if (auto st = weak.lock()) StopCall(*st);
                    }));
}

void AudioStream::Stop() {
    if (!playing) return;
    auto self = shared_from_this();  // the group may drop the stream below
    StopFade();
    if (sequence_playing) {
        CoroutineHandler::Stop(sequence_playing->routine);
        sequence_playing = nullptr;
    }
    engine::AudioSource* s = src.get();
    if (container != nullptr && (s == nullptr || !IsAttachedTo(container->src_parent.get()))) {
        container->UnbindStream(this);
    }
    KillSoundStopMonitor();
    playing = false;
    if (s != nullptr) {
        LogClip("Stopped");
        s->Stop();
        s->SetClip(nullptr);
    } else {
        AudioControllerBase::LogMessage("Stop is called on null AudioSource", false);
    }
    OnComplete.Clear();
    OnStop.InvokeAndClear();
}

void AudioStream::CompleteStream() {
    if (!playing) return;
    auto self = shared_from_this();
    MulticastAction listeners = OnComplete;
    LogClip("Completed");
    Stop();
    try {
        listeners.Invoke();
    } catch (...) {
        Utils::LogException(std::current_exception(), "Audio On Complete");
    }
}

void AudioStream::LogClip(const std::string& msg, bool error) const {
    if (!error && !DebugOn()) return;
    engine::AudioSource* s = src.get();
    const std::string text = "Audio: " + (s != nullptr ? s->gameObject().name() : std::string("source is missing")) +
                             " [" + GetClipName() + "] " + msg;
    if (error) {
        engine::Debug::LogError(text);
    } else {
        engine::Debug::Log(text);
    }
}

// ---- sequence -----------------------------------------------------------------------------------

AudioSequenceStream::AudioSequenceStream(std::shared_ptr<AudioStream> owner, const AudioHandler& handler)
    : stream(owner),
      clips(handler.audio_clips),
      intervals(handler.intervals),
      length(handler.CalculateFullLength()),
      repeats(handler.repeats) {}

bool AudioSequenceStream::MoveNext() {
    current_ = nullptr;
    auto s = stream.lock();
    if (!s) return false;
    engine::AudioSource* src = s->src.get();
    if (delayNow && index < static_cast<int>(intervals.size())) {
        const double pause = intervals[static_cast<std::size_t>(index)];
        if (src != nullptr && src->ignoreListenerPause()) {
            current_ = engine::RealSeconds{pause};
        } else {
            current_ = engine::GameSeconds{pause};
        }
        delayNow = false;
        return true;
    }
    if (index < static_cast<int>(clips.size())) {
        const auto& clip = clips[static_cast<std::size_t>(index)];
        if (clip && src != nullptr) {
            src->SetClip(clip);
            src->Play();
            current_ = engine::YieldValue(std::make_shared<WaitForEndAudio>(stream));
        }
        delayNow = true;
        ++index;
        return true;
    }
    // Negative counts as endless: compared as unsigned, it is never below 2.
    if (static_cast<unsigned>(repeats) < 2u) {
        s->CompleteStream();
        return false;
    }
    --repeats;
    index = 0;
    delayNow = true;
    return true;
}

// ---- end wait -----------------------------------------------------------------------------------

bool WaitForEndAudio::MoveNext() {
    try {
        auto s = stream_.lock();
        if (!s) return false;
        engine::AudioSource* src = s->src.get();
        if (src == nullptr) return false;
        if (s->container != nullptr && s->container->handle_time_scale && !src->ignoreListenerPause()) {
            src->SetPitch(s->pitch_self * engine::Time::timeScale());
        }
        return src->isPlaying() || src->timeSamples() != 0;
    } catch (...) {
        return false;
    }
}

}  // namespace Nuvik::Audio
