#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

/// Decoded sound data, loaded by resource path ("Sounds/NonLanguage/Button - Click" finds
/// content/Sounds/NonLanguage/Button - Click.ogg or .wav). Clips are shared: a source keeps the clip
/// it plays alive. Its name is the file name without ending.
///
/// A file that exists but does not decode is logged with its path and gives a silent clip
/// (`decoded()` false, length 0): playing it plays nothing and ends at once.
///
/// A clip loaded from a file keeps the encoded file and decodes it the first time it is played or
/// asked for its length, rate, channels or `decoded()`; the encoded bytes are let go then. A file that
/// is neither OGG nor WAV is logged when it is loaded; one that looks right but does not decode is
/// logged at that first use. Either plays as silence.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Length in seconds at pitch 1.
    float length() const;
    /// Length in sample frames (one frame holds one sample per channel).
    int samples() const;
    /// False while a clip loaded from a file has not been decoded yet (before its first use).
    bool samplesReady() const { return encoded_.empty(); }
    int frequency() const;
    int channels() const;
    /// False for a clip whose file did not decode (it plays as silence).
    bool decoded() const;

    /// The clip at a resource path (".ogg" then ".wav"), decoded once per world and shared; null when
    /// no such file exists (not logged: the caller says what was expected).
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    /// Load of a clip the caller needs: a missing clip is logged as the error "<who>: no sound clip at
    /// "<path>"", once per world for each path however many objects ask for it.
    static std::shared_ptr<AudioClip> LoadExpected(std::string_view resourcePath, std::string_view who);
    /// Every clip in a resource folder and its sub-folders, in sorted path order.
    static std::vector<std::shared_ptr<AudioClip>> LoadAll(std::string_view folder);
    /// A clip decoded from the bytes of a WAV or OGG Vorbis file; `origin` names it in the log when it
    /// does not decode (the result is then a silent clip).
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string_view origin);
    /// A clip made from 16-bit samples, interleaved per channel (1 or 2 channels).
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<std::int16_t> interleaved, int channels,
                                             int frequency);

    // ---- Engine internals. ----
    /// The device buffer holding the samples (made on first use), 0 for a silent clip.
    unsigned BufferId() const;

private:
    AudioClip() = default;
    /// Decodes the kept file bytes into `pcm_` (once); a failure is logged and leaves silence.
    void DecodePending() const;

    std::string name_;
    /// Where the file came from, for the log.
    std::string origin_;
    /// The encoded file while its samples are not decoded yet.
    mutable std::vector<std::uint8_t> encoded_;
    mutable std::vector<std::int16_t> pcm_;
    mutable int frames_ = 0;
    mutable int frequency_ = 44100;
    mutable int channels_ = 1;
    mutable bool decoded_ = false;
    mutable unsigned buffer_ = 0;
    mutable std::uint64_t bufferDevice_ = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

/// A named output bus that sources can be routed to; its volume scales every source on it.
class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    float volume() const { return volume_; }
    /// 0..1 (clamped); applies to the sources on the group at once.
    void SetVolume(float volume);

private:
    std::string name_;
    float volume_ = 1.0f;
};

/// Plays one clip at a time: volume, pitch, loop, mute, play, pause and stop, the play position in
/// seconds and in samples. Sources are 2D (no position or distance). A source that the listener pause
/// holds still reads as playing; one with `ignoreListenerPause` plays on through it.
///
/// With `playOnAwake` (on by default) a source that has a clip starts playing when it is enabled.
class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    /// Assigning a clip stops the source.
    void SetClip(AudioClipPtr clip);
    float volume() const { return volume_; }
    /// 0..1 (clamped).
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    /// Playback speed; 0 holds the sound where it is, negative values count as 0.
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool value);
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return mixerGroup_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    /// Starts the clip from the current position (from the start after a stop or a natural end).
    void Play();
    /// Holds the sound at its position; `UnPause` or `Play` goes on from there.
    void Pause();
    void UnPause();
    /// Stops and rewinds to the start.
    void Stop();
    /// True while the clip plays, also while the listener pause holds it.
    bool isPlaying() const;
    /// Play position in seconds / in sample frames of the clip.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class AudioListener;
    friend struct AudioSourceAccess;
    unsigned Handle();
    void ApplyGain();
    void ApplyPitch();
    void ListenerPauseChanged(bool paused);

    AudioClipPtr clip_;
    std::shared_ptr<AudioMixerGroup> mixerGroup_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool ignoreListenerPause_ = false;
    bool heldByListener_ = false;  // playing, but held (or not yet started) by the listener pause
    unsigned source_ = 0;
    std::uint64_t sourceDevice_ = 0;
};

/// The one listener: the main volume of everything that plays and the global pause.
class AudioListener {
public:
    /// 0 and above (negative counts as 0); 1 by default and again in every new world.
    static float volume();
    static void SetVolume(float volume);
    /// Holds every source that does not ignore the listener pause; they read as playing meanwhile and
    /// go on from where they were when the pause ends.
    static bool pause();
    static void SetPause(bool paused);
};

/// The output device. Headless runs and tests mix on a device without output that advances by each
/// frame's real delta, so playback follows the frames deterministically. `OpenHardware` switches to
/// the sound card for a window run; without one it logs one line and the game plays silently on the
/// frame-stepped device.
class AudioDevice {
public:
    /// Output rate of the frame-stepped device.
    static constexpr int kSampleRate = 48000;

    /// Opens the default sound card. Call before anything plays. Returns false (after one logged line)
    /// when there is none.
    static bool OpenHardware();
    /// True when sounds go to a sound card rather than the frame-stepped device.
    static bool UsingHardware();
    /// Mixes `seconds` of audio on the frame-stepped device (the world does this every frame); does
    /// nothing on a sound card.
    static void Advance(double seconds);
    /// The largest absolute sample of the last `Advance` (0 when nothing was audible).
    static float LastPeak();
    /// Sample frames mixed by the frame-stepped device since it was made.
    static std::uint64_t FramesMixed();

    /// Mixes `frames` stereo frames into `out` (2 floats a frame) on the frame-stepped device: for
    /// benchmarks and tools that want the mixed signal.
    static void Render(std::span<float> out);
};

/// Registers AudioSource with the type registry (called by RegisterEngineTypes).
void RegisterAudioTypes();

}  // namespace engine
