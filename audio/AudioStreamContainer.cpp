/*
 * Runs one sound group: it keeps a pool of streams, passes volume, mute and pitch changes on to
 * their sources, and stops or finds sounds by clip name. A new sound first goes through the solo
 * rule in OnPrepareNewSound, then takes a stream from GetEmpty, which reuses an idle one or
 * creates another. Streams stay in the shared list while idle, so the list size is the size of the
 * pool, not the number of audible sounds. Loops that stop streams or change their sources walk a
 * copy of that list, while plain queries walk the list itself.
 */
#include "audio/AudioStreamContainer.h"

#include <sstream>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/io/player_prefs.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioStream.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

namespace Nuvik::Audio {

namespace {
// Uses the stream's default format, so 0.5 is logged as "0.5", where std::to_string would give
// "0.500000".
std::string DefaultNumber(float value) {
    std::ostringstream os;
    os << value;
    return os.str();
}
}  // namespace

AudioStreamContainer::AudioStreamContainer(const AudioGroupSettings& settings, const std::string& name)
    : stream_type_name(name), group_settings(settings), solo_playing(settings.isSoloGroup) {
    // With nothing stored, the group starts at volume 1 and unmuted; only a stored 1 counts as
    // muted.
    volume = engine::PlayerPrefs::GetFloat(settings_volume_pref + name, 1.0f);
    mute = engine::PlayerPrefs::GetInt(settings_muted_pref + name, 0) == 1;
    engine::GameObject* parent = engine::GameObject::Create("[" + name + "] AudioSources");
    // Keeps the object that carries the sources alive across scene loads, and the pooled streams
    // with it.
    engine::Object::DontDestroyOnLoad(parent);
    src_parent = parent;
}

AudioStreamContainer::~AudioStreamContainer() = default;

// Without listeners the counter stays as the caller set it. An exception from a listener is logged
// and goes no further, and the counter keeps whatever was written to it before the throw.
void AudioStreamContainer::RaiseCounter(CounterEvent& event, const std::string* name, int& counter) {
    if (!event) return;
    try {
        event.Invoke(name, counter);
    } catch (...) {
        Utils::LogException(std::current_exception(), "Audio group " + stream_type_name);
    }
}

void AudioStreamContainer::SetVolume(float new_volume, bool save_prefs) {
    if (save_prefs) {
        engine::PlayerPrefs::SetFloat(settings_volume_pref + stream_type_name, new_volume);
        NextFrameCall::SavePrefs();
    }
    for (const auto& stream : std::vector(elements)) {
        if (engine::AudioSource* s = stream->src.get()) {
            // Three factors multiply: a multiplier of 0.5, a group volume of 0.8 and a stream
            // volume of 0.5 give the source 0.2.
            s->SetVolume(group_settings.volume_multiplier * new_volume * stream->volume_self);
        }
    }
    if (OnGroupVolumeChanged_) {
        try {
            OnGroupVolumeChanged_.Invoke(group_settings.volume_multiplier * new_volume);
        } catch (...) {
            Utils::LogException(std::current_exception(), "Audio group " + stream_type_name);
        }
    }
    // Last: a listener that reads Volume() above still sees the old value.
    volume = new_volume;
}

void AudioStreamContainer::Mute(bool param, bool save_prefs) {
    // Set before the listeners run, so one that asks IsMuted() already gets the new state, unlike
    // the volume.
    mute = param;
    if (save_prefs) {
        engine::PlayerPrefs::SetInt(settings_muted_pref + stream_type_name, param ? 1 : 0);
        NextFrameCall::SavePrefs();
    }
    for (const auto& stream : std::vector(elements)) {
        if (engine::AudioSource* s = stream->src.get()) s->SetMute(param);
    }
    if (groupMuted) groupMuted->Invoke(param);
}

void AudioStreamContainer::HandleTimeScale(bool value) {
    handle_time_scale = value;
    for (const auto& stream : std::vector(elements)) {
        // Writes the unscaled pitch; while the flag is on, WaitForEndAudio applies the time scale
        // again on its next check. Without this reset, switching the flag off would leave the last
        // scaled pitch on the source.
        if (engine::AudioSource* s = stream->src.get()) s->SetPitch(stream->pitch_self);
    }
}

int AudioStreamContainer::StopSound(const std::string& snd_name, float fade_duration) {
    if (snd_name.empty()) return 0;
    AudioControllerBase::LogMessage("StopSound " + snd_name + " with fade " + DefaultNumber(fade_duration), false);
    int count = 0;
    // A stream may leave the list as it stops: walk the streams the group held at the start.
    for (const auto& stream : std::vector(elements)) {
        if (stream->IsPlayingClip(snd_name, true)) {
            stream->Stop(fade_duration);
            ++count;
        }
    }
    // Listeners may change the count before it is returned: two streams stopped here and a
    // listener adding 1 give 3.
    RaiseCounter(OnStopSound, &snd_name, count);
    return count;
}

void AudioStreamContainer::StopSounds(float fade_duration) {
    // Taken before the loop, because stopping may change the list; idle streams are counted too.
    int count = static_cast<int>(elements.size());
    for (const auto& stream : std::vector(elements)) stream->Stop(fade_duration);
    RaiseCounter(OnStopSound, nullptr, count);
}

bool AudioStreamContainer::IsSoundPlaying(const std::string& snd_name, bool searchInWholeSequence) {
    if (snd_name.empty()) return false;
    for (const auto& stream : elements) {
        if (stream->IsPlayingClip(snd_name, searchInWholeSequence)) return true;
    }
    if (!OnSoundPlayingRequest) return false;
    int counter = 0;
    // Players outside the pool answer by raising the counter from 0; one that adds 1 makes the
    // result true.
    RaiseCounter(OnSoundPlayingRequest, &snd_name, counter);
    return counter > 0;
}

PlayingSound AudioStreamContainer::GetPlaying(const std::string& snd_name) {
    if (snd_name.empty()) return PlayingSound::Empty;
    for (const auto& stream : elements) {
        if (stream->IsPlayingClip(snd_name, true)) return PlayingSound(stream);
    }
    return PlayingSound::Empty;
}

void AudioStreamContainer::OnPrepareNewSound() {
    if (!solo_playing) return;
    int counter = static_cast<int>(elements.size());
    for (const auto& stream : std::vector(elements)) {
        // A stream with complete listeners is left running, since a plain stop would end it
        // without calling them. It is taken off the count: three streams with one kept report 2.
        if (stream->OnComplete) {
            --counter;
            AudioControllerBase::LogMessage("[" + stream_type_name + "] Sound " + stream->GetClipName() +
                                                " cannot be stopped due to SOLO playback, as it has listeners for "
                                                "OnComplete.",
                                            true);
        } else {
            stream->Stop(0.0f);
        }
    }
    RaiseCounter(OnStopSound, nullptr, counter);
}

std::shared_ptr<AudioStream> AudioStreamContainer::GetEmpty() {
    engine::GameObject* parent = src_parent.get();
    for (const auto& stream : elements) {
        // A stream on an earlier parent object is passed over even when idle. The result is not
        // marked as playing here, so a second call before playback starts can return the same
        // stream.
        if (parent != nullptr && stream->IsAttachedTo(parent) && !stream->playing) return stream;
    }
    AudioControllerBase::LogMessage("Creating new stream on group " + stream_type_name, false);
    if (parent == nullptr) {
        // The group's object went with an old world; make it again so the pool can grow.
        parent = engine::GameObject::Create("[" + stream_type_name + "] AudioSources");
        engine::Object::DontDestroyOnLoad(parent);
        src_parent = parent;
    }
    // Create binds the new stream to this group's list, so later calls can reuse it.
    return AudioStream::Create(parent->AddComponent<engine::AudioSource>(), this);
}

void AudioStreamContainer::BindStream(const std::shared_ptr<AudioStream>& stream) { elements.push_back(stream); }

// Compares addresses only and does nothing when the stream is not listed. This may release the
// last owner, so a caller that still needs the stream must hold its own shared pointer.
void AudioStreamContainer::UnbindStream(const AudioStream* stream) {
    std::erase_if(elements, [stream](const std::shared_ptr<AudioStream>& s) { return s.get() == stream; });
}

}  // namespace Nuvik::Audio
