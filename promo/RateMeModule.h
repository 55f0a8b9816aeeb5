#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/routines/routine.h"

#include "audio/PlayingSound.h"
#include "framework/core/SafeEvent.h"
#include "framework/settings/Languages.h"

namespace RateMePlugin {

/// The rating prompt's state: the three stored counters that decide whether the prompt may appear at
/// all, the localized text and voice clip per language, and the handling of stars, the rate button and
/// the close button. The prompt exists on Android only: elsewhere `ShowDialogue` refuses.
///
/// The state is built the first time one of the operations is used (not by reading a field); every new
/// world forgets it.
/// @warning Main thread only.
class RateMeModule {
public:
    /// How the prompt is shown.
    enum class DialogState : int {
        Hided = 0,
        /// Shown by loading "RateMeScene".
        ShowOnScene = 1,
        /// Shown as an instance of the resource template.
        ShowPrefab = 2,
    };

    /// Text and voice clip of one language.
    struct LocalisedData {
        /// May be missing.
        engine::AudioClipPtr audio;
        std::string txt;
        /// "[audio = <clip name or null>], [txt = <text>]".
        std::string ToString() const;
    };

    static constexpr const char* closed_var = "RateMeModule:closed";
    static constexpr const char* negative_var = "RateMeModule:negative";
    static constexpr const char* positive_var = "RateMeModule:positive";
    static constexpr int negative_limit = 2;
    static constexpr int closed_limit = 3;
    static constexpr const char* clip_prefix = "rateme";
    /// The resources: the text file, the clip folder and the template of template mode.
    static constexpr const char* text_resource = "RateMeModuleRes/RateMeText";
    static constexpr const char* clip_folder = "RateMeModuleRes/";
    static constexpr const char* panel_template = "RateMeModuleRes/RateMeCanvas";
    static constexpr const char* log_tag = "RateMeDialogue: ";

    /// Stored counters: closes without a rating, ratings with a non-positive star, positive ratings.
    static inline int closed_val = 0;
    static inline int negative_val = 0;
    static inline int positive_val = 0;

    /// Minimum pause (seconds) between two unforced showings.
    static inline float time_interval = 60.0f;
    /// Earliest game time of the next unforced showing.
    static inline float last_time = 0.0f;
    static inline DialogState is_shown = DialogState::Hided;
    /// The flag of the last star tapped in the current showing.
    static inline bool positive = false;
    /// Raised with the positive flag when the prompt closes.
    static inline Nuvik::SafeEvent<void(bool)> OnCloseDialogue;
    /// The voice clip now playing.
    static inline Nuvik::Audio::PlayingSound playing_sound;
    static inline std::map<Languages::Language, LocalisedData> localised_data;
    /// The prompt made from the resource template (template mode only), kept across scene loads.
    static inline engine::Ref<engine::GameObject> rate_me_panel;
    /// The pending automatic rating.
    static inline engine::RoutineHandle d_rate;

    /// What the ads layer does when the prompt shows in template mode: restart the interstitial
    /// interval (`AdsManager::ResetLastInterstitialTime`). `RegisterPromoTypes` points it at the
    /// framework's ads hook, which the ads layer's registration fills; empty before that.
    static inline std::function<void()> reset_interstitial_time;

    /// Shows (`show`) or hides the prompt; `forse` skips the `CanShow` check, `load_scene` says the
    /// prompt is a scene of its own rather than the template. False on every platform but Android and
    /// when an unforced showing is not allowed now.
    static bool ShowDialogue(bool show, bool forse, bool load_scene);
    /// No positive rating yet, fewer than 2 negative ones and fewer than 3 plain closes.
    static bool IsValidEvaluation();
    /// A network is reachable, `last_time` < `t` and `IsValidEvaluation()`.
    static bool CanShow(float t);
    static bool IsVisible();
    static bool IsOnline();

    /// A star was pressed: remembers its flag; a positive one (re)starts the automatic rating 1 s later.
    static void OnStarClicked(bool _positive, float x);
    /// Counts the rating (a positive one opens the store page), hides and raises `OnCloseDialogue`.
    static void OnRateClicked();
    /// After a positive star a rating; else counts a plain close, hides and raises `OnCloseDialogue`.
    static void OnClosed();
    /// Opens this app's store page.
    static void RateApplication();
    /// Starts (true) or stops (false) the voice clip.
    static void PlaySound(bool play);

    /// The current language, else Russian for Ukrainian and Belarusian, else English.
    static Languages::Language GetLang();
    static bool IsLangAvailable(Languages::Language lang);
    static std::string GetLocalisedText();
    /// The chosen language's clip, else the English one (null when neither exists).
    static engine::AudioClipPtr GetLocalisedAudio();

    static void SetInterval(float delay);
    static void SetIntervalNotScene(float delay);

    /// Attach or detach the three handlers to the components' events.
    static void Subscribe();
    static void Unsubscribe();

    /// Reads the text file's lines ("<Language>:<text>") into `data`; lines without a colon, with the
    /// colon first or with an unknown language are skipped; a later line of a language wins.
    static void ParseText(const std::string& text, std::map<Languages::Language, LocalisedData>& data);

    /// Forgets the whole state (each new world does).
    static void ResetForNewWorld();

private:
    static void EnsureInit();
    static void SetVal(const char* key, int value);
    static void ActivatePanel(bool show);
    static void CancelAutoRate();
    static inline bool initialised_ = false;
};

}  // namespace RateMePlugin
