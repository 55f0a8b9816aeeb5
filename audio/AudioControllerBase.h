#pragma once

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

#include "audio/AudioHandler.h"
#include "audio/PlayingSound.h"

namespace Nuvik::Audio {

class AudioStreamContainer;

/// The audio library's entry: the sound groups, play requests, the main volume and the rules that
/// follow the scene loader and the pause.
///
/// The service is made on first use: it reads the main volume ("NuvikMainVolume", default 1) into the
/// listener, follows the pause manager with the listener pause, tells the ads facade to mute ad
/// sounds when the stored main volume is below 0.01, makes one group per entry of the settings'
/// `audio_groups`, and follows the scene loader: when a scene change covers the screen every group
/// that is not music-like stops at once and new sounds are refused until the next scene's load
/// reports more than one half (or the loader no longer runs a transition).
/// @warning Main thread only. Every world starts with a fresh service.
class AudioControllerBase {
public:
    using GroupList = std::vector<std::shared_ptr<AudioStreamContainer>>;

    /// One group per `audio_groups` entry of the settings, in the same order.
    static inline GroupList groups;
    /// True while new sounds may start.
    static inline bool valid_play = true;

    /// "Audio ► ": the start of every line the library writes through `LogMessage`.
    static std::string logTag() { return "Audio ► "; }

    // ---- play requests --------------------------------------------------------------------------

    /// A request on the clips; a null or empty list logs "ArgumentNull - AudioClips can not be empty!"
    /// and gives a request without clips.
    static AudioHandler Play(std::vector<engine::AudioClipPtr> clip);
    static AudioHandler Play(engine::AudioClipPtr clip) { return Play(std::vector<engine::AudioClipPtr>{clip}); }
    /// A request on the clips found by name in the current language; names starting with "||" are
    /// pauses in seconds before the next clip.
    static AudioHandler Play(std::vector<std::string> sound);
    static AudioHandler Play(const std::string& sound) { return Play(std::vector<std::string>{sound}); }
    static AudioHandler Play(const char* sound) { return Play(std::vector<std::string>{std::string(sound)}); }
    /// Plays a named clip in MUSIC without duplicates.
    static PlayingSound PlayMusic(const std::string& name, float volume, bool loop);

    // ---- volumes and mutes ----------------------------------------------------------------------

    /// Sets the listener volume; with `save_prefs` stores "NuvikMainVolume" (without asking for a save)
    /// and tells the ads facade to mute ad sounds when `volume` < 0.01.
    static void SetVolume(float volume, bool save_prefs);
    static void Mute(bool main_mute, bool save_prefs);
    /// True when the listener volume is exactly 0.
    static bool IsMuted();
    /// Pauses (true) or resumes the audio listener.
    static void Pause(bool param);
    static void SetSoundsVolume(float volume, bool save_prefs);
    static void SetMusicVolume(float volume, bool save_prefs);
    static void MuteAllStreams(bool mute, bool save_prefs);

    // ---- stopping and queries -------------------------------------------------------------------

    static int StopSound(const std::string& snd_name);
    /// Stops the name in every group; the sum of the groups' counts.
    static int StopSound(const std::string& snd_name, float fade_duration);
    static void Release(bool leave_music);
    static void ReleaseLeaveMusic();
    /// The group at `index`, or null (logged with the prefix "Audio Groups are not initialized!").
    static AudioStreamContainer* GetGroup(int index);
    static const GroupList& GetGroups();

    /// The groups whose music-like flag equals a filter, in index order; each enumeration starts again
    /// from the first group.
    class FilterGroups {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = AudioStreamContainer*;
            using difference_type = std::ptrdiff_t;
            using pointer = AudioStreamContainer**;
            using reference = AudioStreamContainer*;
            iterator() = default;
            iterator(bool music_like, std::size_t position);
            AudioStreamContainer* operator*() const;
            iterator& operator++();
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            friend bool operator==(const iterator& a, const iterator& b) { return a.position_ == b.position_; }

        private:
            void Settle();
            bool music_like_ = false;
            std::size_t position_ = 0;
        };
        explicit FilterGroups(bool music_like) : music_like_(music_like) {}
        iterator begin() const;
        iterator end() const;
        std::vector<AudioStreamContainer*> ToList() const;

    private:
        bool music_like_;
    };
    static FilterGroups GetGroups(bool music_like);

    static bool IsSoundPlaying(const std::string& snd_name, bool searchInWholeSequence);
    /// Whether a new sound may start now.
    static bool IsValidPlay();
    /// Errors always; other lines only with the settings flag `audio_controller_debug`.
    static void LogMessage(const std::string& msg, bool error);
    /// The scene loader covered the screen.
    static void OnSceneTransitionStart();
    /// The scene loader's load progress.
    static void OnSceneLoadProgressChange(float percent);

    /// Makes the service when this world has none yet (every entry above calls it).
    static void EnsureCreated();

protected:
    AudioControllerBase() = default;

private:
    static inline bool created_ = false;
    static void Create();
    static void ResetForNewWorld();
    static const bool worldHook_;
};

}  // namespace Nuvik::Audio
