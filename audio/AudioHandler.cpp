#include "audio/AudioHandler.h"

#include <cmath>
#include <cstdlib>

#include "engine/time/time.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioStream.h"
#include "audio/AudioStreamContainer.h"
#include "audio/ClipLookup.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

namespace Nuvik::Audio {

namespace {

/// The seconds of a pause entry's rest ("1.5"); nullopt when it is not a whole decimal number.
std::optional<float> ParsePause(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* begin = text.c_str();
    char* end = nullptr;
    const float v = std::strtof(begin, &end);
    if (end == begin || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

AudioHandler::AudioHandler(std::vector<engine::AudioClipPtr> clips) : audio_clips(std::move(clips)) {}

// ---- factories ----------------------------------------------------------------------------------

AudioHandler AudioControllerBase::Play(std::vector<engine::AudioClipPtr> clip) {
    if (clip.empty()) {
        LogMessage("ArgumentNull - AudioClips can not be empty!", true);
        return AudioHandler({});
    }
    return AudioHandler(std::move(clip));
}

AudioHandler AudioControllerBase::Play(std::vector<std::string> sound) {
    if (sound.empty()) {
        LogMessage("ArgumentNull - Audio clip names can not be empty!", true);
        return AudioHandler({});
    }
    if (sound.size() == 1) {
        engine::AudioClipPtr clip = ClipLookup::GetSound(sound.front());
        if (!clip) return AudioHandler({});
        return AudioHandler({clip});
    }
    std::vector<engine::AudioClipPtr> clips;
    std::vector<float> pauses;
    float pending = 0;
    for (const std::string& name : sound) {
        if (name.rfind("||", 0) == 0) {
            if (auto p = ParsePause(name.substr(2))) pending += *p;
            continue;
        }
        engine::AudioClipPtr clip = ClipLookup::GetSound(name);
        if (!clip) continue;
        pauses.push_back(pending);
        clips.push_back(std::move(clip));
        pending = 0;
    }
    if (clips.empty()) {
        LogMessage("No sound was found for a queue! Sound Names: " + Utils::ConvertToString(sound), true);
        return AudioHandler({});
    }
    if (pending > 0) pauses.push_back(pending);
    AudioHandler handler(std::move(clips));
    handler.Intervals(std::move(pauses));
    return handler;
}

// ---- settings -----------------------------------------------------------------------------------

bool AudioHandler::isSoundStarted() const { return playingSound.IsPlaying(); }

bool AudioHandler::Refused(const char* setting) const {
    if (!isSoundStarted()) return false;
    AudioControllerBase::LogMessage(std::string("Can't be changed ") + setting + " after start", true);
    return true;
}

AudioHandler& AudioHandler::Group(int index) {
    if (!Refused("Group")) stream_group_id = index;
    return *this;
}

AudioHandler& AudioHandler::Volume(float value) {
    if (isSoundStarted()) {
        playingSound.Volume(value);
        return *this;
    }
    volume = value < 0 ? 1.0f : value;
    return *this;
}

AudioHandler& AudioHandler::AllowDuplicate(bool allowed) {
    if (!Refused("AllowDuplicate")) duplicates_allowed = allowed;
    return *this;
}

AudioHandler& AudioHandler::Loop(bool value) {
    if (isSoundStarted()) {
        playingSound.Loop(value);
        return *this;
    }
    loop = value;
    repeats = value ? -1 : 0;
    return *this;
}

AudioHandler& AudioHandler::Pitch(float value) {
    if (isSoundStarted()) {
        playingSound.Pitch(value);
        return *this;
    }
    pitch = value;
    return *this;
}

AudioHandler& AudioHandler::OnComplete(engine::Action callback) {
    if (isSoundStarted()) {
        playingSound.OnComplete(std::move(callback));
        return *this;
    }
    complete_action += std::move(callback);
    return *this;
}

AudioHandler& AudioHandler::IgnorePause(bool ignore) {
    if (!Refused("Ignore Pause")) ignore_pause = ignore;
    return *this;
}

AudioHandler& AudioHandler::Intervals(std::vector<float> values) {
    if (!Refused("Intervals")) intervals = std::move(values);
    return *this;
}

AudioHandler& AudioHandler::AddIntervals(const std::vector<float>& values) {
    if (values.empty()) return *this;
    if (Refused("Intervals")) return *this;
    if (!intervals.empty()) {
        const std::size_t n = std::min(intervals.size(), values.size());
        for (std::size_t i = 0; i < n; ++i) intervals[i] += values[i];
    } else {
        intervals = values;
    }
    return *this;
}

AudioHandler& AudioHandler::MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (isSoundStarted()) {
        playingSound.MixerGroup(std::move(group));
        return *this;
    }
    mixer_group = std::move(group);
    return *this;
}

// ---- starting -----------------------------------------------------------------------------------

PlayingSound AudioHandler::Start() { return StartOn(nullptr); }

PlayingSound AudioHandler::Start(engine::AudioSource* source) { return StartOn(source); }

PlayingSound AudioHandler::StartOn(engine::AudioSource* source) {
    if (audio_clips.empty()) {
        if (complete_action) {
            const MulticastAction listeners = complete_action;
            NextFrameCall::Add(engine::Action([listeners] { listeners.Invoke(); }));
        }
        playingSound = PlayingSound::Empty;
        return PlayingSound::Empty;
    }
    if (!AudioControllerBase::IsValidPlay()) {
        playingSound = PlayingSound::Empty;
        return PlayingSound::Empty;
    }
    AudioStreamContainer* group = AudioControllerBase::GetGroup(stream_group_id);
    if (group == nullptr) return PlayingSound::Empty;
    const engine::AudioClipPtr& first = audio_clips.front();
    if (!duplicates_allowed && first) {
        PlayingSound playing = group->GetPlaying(first->name());
        if (playing != nullptr) {
            const MulticastAction listeners = std::exchange(complete_action, {});
            if (auto stream = playing.stream()) stream->OnComplete += listeners;
            playing.Volume(volume).Pitch(pitch).MixerGroup(mixer_group);
            if (playing.IsSequence()) {
                playing.Loops(repeats);
            } else {
                playing.Loop(loop);
            }
            playingSound = playing;
            return playing;
        }
    }
    group->OnPrepareNewSound();
    std::shared_ptr<AudioStream> stream = source != nullptr ? AudioStream::Create(source, group) : group->GetEmpty();
    const bool single = audio_clips.size() <= 1 && repeats <= 1 && intervals.empty();
    PlayingSound handle = stream->Play(*this, single);
    playingSound = handle;
    complete_action.Clear();
    return handle;
}

float AudioHandler::CalculateFullLength() const {
    float total = 0.1f;
    float pending = 0;
    for (std::size_t i = 0; i < audio_clips.size(); ++i) {
        if (i < intervals.size()) pending += intervals[i];
        if (const auto& clip = audio_clips[i]) {
            // A pitch of 0 never ends: infinity, never a division by zero.
            const float length =
                pitch == 0.0f ? std::numeric_limits<float>::infinity() : clip->length() / std::fabs(pitch);
            total += pending + length + engine::Time::deltaTime();
            pending = 0;
        }
    }
    return total + pending;
}

}  // namespace Nuvik::Audio
