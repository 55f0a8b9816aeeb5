/*
 * Plays clips through OpenAL sources and applies mixer-group volume and the listener's volume and
 * pause to them. An AudioSource keeps its settings in its own fields; Handle() makes the OpenAL
 * source when first needed, or again after a device change, and copies the settings over. Methods
 * that adjust or query an existing sound check its generation first and do nothing when it is out
 * of date. Group volume and listener pause reach the sources through a shared list that each one
 * joins in its constructor and leaves in its destructor.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <AL/al.h>
#include <AL/alext.h>

#include "engine/audio/audio.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

#include "audio_backend.h"

#ifndef AL_SOURCE_SPATIALIZE_SOFT
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#endif

namespace engine {
namespace {

struct ListenerState {
    float volume = 1.0f;
    bool paused = false;
};

ListenerState& Listener() {
    static ListenerState state;
    return state;
}

[[maybe_unused]] const int kListenerReset = [] {
    // Resets the stored values only; the gain inside OpenAL is reset by the device code's hook.
    World::WorldCreated().Add("engine.audio.listener", [] { Listener() = {}; });
    return 0;
}();

// NaN is caught first because std::clamp would pass it through: its comparisons with NaN are all
// false.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

ALint State(ALuint source) {
    ALint state = AL_INITIAL;
    if (source != 0) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

// Lets the mixer group and the listener reach these two methods of a source.
struct AudioSourceAccess {
    static void PauseChanged(AudioSource& s, bool paused) { s.ListenerPauseChanged(paused); }
    static void Regain(AudioSource& s) { s.ApplyGain(); }
};

// ---- mixer group --------------------------------------------------------------------------------

void AudioMixerGroup::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    // Sources do not watch their group, so a new group volume has to be pushed to each one that
    // uses it.
    for (AudioSource* s : audio_detail::Sources()) {
        if (s->outputAudioMixerGroup().get() == this) AudioSourceAccess::Regain(*s);
    }
}

// ---- source -------------------------------------------------------------------------------------

AudioSource::AudioSource() { audio_detail::Sources().push_back(this); }

AudioSource::~AudioSource() {
    std::erase(audio_detail::Sources(), this);
    if (source_ != 0 && audio_detail::Alive() && sourceDevice_ == audio_detail::Generation()) {
        alSourceStop(source_);
        // OpenAL will not delete a buffer that is attached to a source. clip_ is released after
        // this body, and if that was the last reference, its destructor must find the buffer free.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }
    source_ = 0;
}

// Returns 0 when there is no mixer or it has no source left, and callers must check for that. A
// source remade after a device change has its settings but is not started: what played on the old
// device does not go on by itself.
unsigned AudioSource::Handle() {
    if (!audio_detail::Ready()) return 0;
    if (source_ != 0 && sourceDevice_ == audio_detail::Generation()) return source_;
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        Debug::LogError("Audio: no more sound sources can be made; \"" + gameObject().name() + "\" stays silent");
        return 0;
    }
    source_ = id;
    sourceDevice_ = audio_detail::Generation();
    // 2D: the sound plays as it is, at the listener.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    alSourcei(id, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
    // An OpenAL without the spatialize extension raises an error above; it is harmless and must
    // not be blamed on a later call.
    alGetError();
    alSourcei(id, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    ApplyGain();
    ApplyPitch();
    // May decode and upload the clip here, if nothing has needed its samples before.
    if (clip_) alSourcei(id, AL_BUFFER, static_cast<ALint>(clip_->BufferId()));
    return source_;
}

void AudioSource::ApplyGain() {
    if (source_ == 0 || sourceDevice_ != audio_detail::Generation() || !audio_detail::Ready()) return;
    const float bus = mixerGroup_ ? mixerGroup_->volume() : 1.0f;
    // Volume 0.5 in a group at 0.4 plays at 0.2. Muting leaves volume_ alone, so unmuting brings
    // the old loudness back.
    alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_ * bus);
}

void AudioSource::ApplyPitch() {
    if (source_ == 0 || sourceDevice_ != audio_detail::Generation() || !audio_detail::Ready()) return;
    // The mixer's own range; 0 holds the sound still.
    const float p = std::isnan(pitch_) ? 0.0f : std::clamp(pitch_, 0.0f, 255.0f);
    alSourcef(source_, AL_PITCH, p);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    // Setting the same clip again leaves its sound running.
    if (clip == clip_) return;
    // OpenAL refuses a new buffer on a source that is playing or paused.
    Stop();
    clip_ = std::move(clip);
    if (const unsigned s = Handle()) alSourcei(s, AL_BUFFER, clip_ ? static_cast<ALint>(clip_->BufferId()) : 0);
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
    // Stored as given and limited only on its way to the mixer: -1 stays in pitch_ but plays as 0.
    pitch_ = pitch;
    ApplyPitch();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (source_ != 0 && sourceDevice_ == audio_detail::Generation() && audio_detail::Ready()) {
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyGain();
}

void AudioSource::SetIgnoreListenerPause(bool value) {
    if (ignoreListenerPause_ == value) return;
    // Must be set before the calls below, as ListenerPauseChanged tests it: with the old value, a
    // source that stops ignoring the pause would not be paused.
    ignoreListenerPause_ = value;
    if (!Listener().paused) return;
    // Follow the pause as if it had just begun (or ended) for this source.
    if (value) {
        ListenerPauseChanged(false);
    } else {
        ListenerPauseChanged(true);
    }
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    mixerGroup_ = std::move(group);
    ApplyGain();
}

void AudioSource::Play() {
    const unsigned s = Handle();
    if (s == 0 || !clip_) return;
    const unsigned buffer = clip_->BufferId();
    if (buffer == 0) {
        // Nothing to hear: a silent clip ends as soon as it starts.
        Stop();
        return;
    }
    ALint current = 0;
    alGetSourcei(s, AL_BUFFER, &current);
    // The attached buffer can differ from the clip's, for instance when an earlier upload failed
    // and this one worked. The rewind is needed because the buffer cannot be changed on a playing
    // or paused source.
    if (static_cast<unsigned>(current) != buffer) {
        alSourceRewind(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    }
    if (Listener().paused && !ignoreListenerPause_) {
        if (State(s) == AL_PLAYING) alSourcePause(s);
        // Remembers the request instead of playing; ListenerPauseChanged starts the sound when the
        // pause ends.
        heldByListener_ = true;
        return;
    }
    heldByListener_ = false;
    // Goes on from where a paused sound stood, but starts a playing one again from the beginning.
    alSourcePlay(s);
}

void AudioSource::Pause() {
    // Makes this pause the caller's own: the end of a listener pause will no longer start the
    // sound.
    heldByListener_ = false;
    if (source_ != 0 && sourceDevice_ == audio_detail::Generation() && audio_detail::Ready()) {
        if (State(source_) == AL_PLAYING) alSourcePause(source_);
    }
}

void AudioSource::UnPause() {
    if (source_ == 0 || sourceDevice_ != audio_detail::Generation() || !audio_detail::Ready()) return;
    // Goes through Play() so that unpausing during a listener pause holds the sound until that
    // pause ends.
    if (State(source_) == AL_PAUSED) Play();
}

void AudioSource::Stop() {
    heldByListener_ = false;
    if (source_ != 0 && sourceDevice_ == audio_detail::Generation() && audio_detail::Ready()) {
        alSourceStop(source_);
        alSourceRewind(source_);
    }
}

bool AudioSource::isPlaying() const {
    // A sound held by the listener counts as playing, so code waiting for its end does not take
    // the pause for it.
    if (heldByListener_) return true;
    if (source_ == 0 || sourceDevice_ != audio_detail::Generation() || !audio_detail::Ready()) return false;
    return State(source_) == AL_PLAYING;
}

float AudioSource::time() const {
    if (source_ == 0 || sourceDevice_ != audio_detail::Generation() || !audio_detail::Ready()) return 0;
    ALfloat t = 0;
    alGetSourcef(source_, AL_SEC_OFFSET, &t);
    return t;
}

void AudioSource::SetTime(float seconds) {
    if (!clip_ || clip_->frequency() <= 0) return;
    // 1.5 seconds at 44100 Hz become sample 66150. Negative times and NaN become 0, as std::max
    // keeps its first argument when the comparison is false.
    SetTimeSamples(static_cast<int>(std::lround(std::max(0.0f, seconds) * static_cast<float>(clip_->frequency()))));
}

int AudioSource::timeSamples() const {
    if (source_ == 0 || sourceDevice_ != audio_detail::Generation() || !audio_detail::Ready()) return 0;
    ALint n = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &n);
    return n;
}

void AudioSource::SetTimeSamples(int samples) {
    const unsigned s = Handle();
    if (s == 0 || !clip_ || clip_->samples() == 0) return;
    // The last valid offset is one below the length: 999 for 1000 samples. The check for 0 samples
    // above keeps the upper bound from falling to -1.
    alSourcei(s, AL_SAMPLE_OFFSET, std::clamp(samples, 0, clip_->samples() - 1));
    alGetError();
}

void AudioSource::ListenerPauseChanged(bool paused) {
    // Only the start of a pause is ignored. The end must pass, because
    // SetIgnoreListenerPause(true) uses it to release a source that is already held.
    if (ignoreListenerPause_ && paused) return;
    if (source_ == 0 || sourceDevice_ != audio_detail::Generation() || !audio_detail::Ready()) return;
    if (paused) {
        // Marks only sounds that were playing, so one stopped by Pause() stays paused when the
        // listener goes on.
        if (State(source_) == AL_PLAYING) {
            alSourcePause(source_);
            heldByListener_ = true;
        }
    } else if (heldByListener_) {
        heldByListener_ = false;
        alSourcePlay(source_);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDestroy() { Stop(); }

// ---- listener -----------------------------------------------------------------------------------

float AudioListener::volume() { return Listener().volume; }

void AudioListener::SetVolume(float volume) {
    // No upper limit, unlike source and group volumes: 1.5 makes everything louder.
    Listener().volume = std::isnan(volume) ? 0.0f : std::max(0.0f, volume);
    if (audio_detail::Ready()) alListenerf(AL_GAIN, Listener().volume);
}

bool AudioListener::pause() { return Listener().paused; }

void AudioListener::SetPause(bool paused) {
    // Sources are told of real changes only.
    if (Listener().paused == paused) return;
    Listener().paused = paused;
    // Walks a copy, so a source joining or leaving the shared list meanwhile cannot upset the
    // loop.
    const std::vector<AudioSource*> sources = audio_detail::Sources();
    for (AudioSource* s : sources) AudioSourceAccess::PauseChanged(*s, paused);
}

// ---- registration -------------------------------------------------------------------------------

namespace {
void RegisterEachAudioType(TypeRegistry& registry) {
    registry.Register<AudioSource>("AudioSource")
        .Property<std::string>(
            "clip", [](const AudioSource& s) { return s.clip() ? s.clip()->name() : std::string(); },
            [](AudioSource& s, std::string path) {
                if (path.empty()) return s.SetClip(nullptr);
                AudioClipPtr clip = AudioClip::LoadExpected(path, "Audio");
                // For a missing file the clip is null, so the source falls silent instead of
                // keeping its former clip.
                s.SetClip(std::move(clip));
            })
        .Property<float>(
            "volume", [](const AudioSource& s) { return s.volume(); }, [](AudioSource& s, float v) { s.SetVolume(v); })
        .Property<float>(
            "pitch", [](const AudioSource& s) { return s.pitch(); }, [](AudioSource& s, float v) { s.SetPitch(v); })
        .Property<bool>(
            "loop", [](const AudioSource& s) { return s.loop(); }, [](AudioSource& s, bool v) { s.SetLoop(v); })
        .Property<bool>(
            "mute", [](const AudioSource& s) { return s.mute(); }, [](AudioSource& s, bool v) { s.SetMute(v); })
        .Property<bool>(
            "playOnAwake", [](const AudioSource& s) { return s.playOnAwake(); },
            [](AudioSource& s, bool v) { s.SetPlayOnAwake(v); })
        .Property<bool>(
            "ignoreListenerPause", [](const AudioSource& s) { return s.ignoreListenerPause(); },
            [](AudioSource& s, bool v) { s.SetIgnoreListenerPause(v); });
}
}  // namespace

void RegisterAudioTypes() { TypeRegistry::Instance().RegisterOnce(&RegisterEachAudioType); }

}  // namespace engine
