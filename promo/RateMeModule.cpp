/*
 * Decides when the rating prompt may appear, shows or hides it, and records how the player
 * answered. All state is static: `EnsureInit` builds it on first use from the text file, the voice
 * clips and the stored counters, and each new world resets it. `ShowDialogue` opens the prompt;
 * the components' events then arrive through three handlers. An answer updates its counter, hides
 * the prompt and raises `OnCloseDialogue` last.
 */
#include "promo/RateMeModule.h"

#include <utility>

#include "engine/app/application.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/scenes/template.h"
#include "engine/time/time.h"

#include "audio/AudioController.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/NextFrameCall.h"
#include "promo/RateMeComponents.h"

namespace RateMePlugin {

namespace {

bool IsAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

// A positive star becomes a rating a second later unless a rate or close came first.
engine::Routine AutoRate() {
    co_await engine::WaitSeconds(1.0);
    // Dropped first because `OnRateClicked` calls `CancelAutoRate`, which would otherwise stop the
    // routine that is running right now.
    RateMeModule::d_rate = {};
    RateMeModule::OnRateClicked();
}

void RateHandler() { RateMeModule::OnRateClicked(); }
void CloseHandler() { RateMeModule::OnClosed(); }
void StarHandler(bool positive, float x) { RateMeModule::OnStarClicked(positive, x); }

// The constant exists for its initialiser, which hooks the reset during static initialisation,
// independent of whether the module has been used.
const bool kResetHooked = [] {
    engine::World::WorldCreated().Add("RateMePlugin.RateMeModule", [] { RateMeModule::ResetForNewWorld(); });
    return true;
}();

}  // namespace

std::string RateMeModule::LocalisedData::ToString() const {
    return "[audio = " + (audio ? audio->name() : std::string("null")) + "], [txt = " + txt + "]";
}

void RateMeModule::ParseText(const std::string& text, std::map<Languages::Language, LocalisedData>& data) {
    std::size_t pos = 0;
    // Takes one line per pass. For "A:1\r\nB:2" (8 characters) the first line ends at 3 and the
    // next starts at 5; the second ends at 8, `pos` becomes 9 and the loop stops. An empty line
    // has no colon and is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        // CR LF counts as one line end.
        pos = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
        // Only the first colon separates, so the text may contain more: "English:Rate: now" gives
        // "Rate: now".
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        const auto lang = engine::EnumNames<Languages::Language>::Parse(line.substr(0, colon), false);
        if (!lang) {
            engine::Debug::LogWarning(std::string(log_tag) + "unknown language \"" + line.substr(0, colon) + "\" in " +
                                      text_resource);
            continue;
        }
        data[*lang].txt = line.substr(colon + 1);
    }
}

void RateMeModule::EnsureInit() {
    if (initialised_) return;
    // Set before the work below, because `Subscribe` calls `EnsureInit` again and would recurse
    // without end.
    initialised_ = true;
    time_interval = 60.0f;
    last_time = 0.0f;
    positive = false;
    playing_sound = {};
    d_rate = {};
    localised_data.clear();
    if (auto text = engine::Resources::LoadText(text_resource)) {
        ParseText(*text, localised_data);
    } else {
        engine::Debug::LogWarning(std::string(log_tag) + "no text file " + text_resource);
    }
    for (const auto& clip : engine::AudioClip::LoadAll(clip_folder)) {
        if (!clip) continue;
        const std::string& name = clip->name();
        const std::size_t first = name.find('_');
        if (first == std::string::npos || name.substr(0, first) != clip_prefix) continue;
        const std::size_t second = name.find('_', first + 1);
        // The language is the part between the first and second underscore, or up to the end
        // without a second one. In "rateme_English_2" the underscores are at 6 and 14, which gives
        // 7 characters, "English".
        const std::string part =
            name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        const auto lang = engine::EnumNames<Languages::Language>::Parse(part, false);
        if (!lang) {
            engine::Debug::LogWarning(std::string(log_tag) + "clip " + name + " names no language");
            continue;
        }
        // Of several clips for one language the last one loaded wins. A language without a text
        // line gets an entry here with empty text.
        localised_data[*lang].audio = clip;
    }
    closed_val = engine::PlayerPrefs::GetInt(closed_var, 0);
    negative_val = engine::PlayerPrefs::GetInt(negative_var, 0);
    positive_val = engine::PlayerPrefs::GetInt(positive_var, 0);
    // Runs once per world thanks to the guard at the top, so one click is not counted twice.
    Subscribe();
}

void RateMeModule::ResetForNewWorld() {
    initialised_ = false;
    // Clears only the copies in memory; the stored counters stay and `EnsureInit` reads them
    // again.
    closed_val = negative_val = positive_val = 0;
    time_interval = 60.0f;
    last_time = 0.0f;
    is_shown = DialogState::Hided;
    positive = false;
    OnCloseDialogue.Clear();
    playing_sound = {};
    localised_data.clear();
    rate_me_panel = nullptr;
    d_rate = {};
    // Clearing the events also removes this module's handlers. The next `EnsureInit` attaches them
    // again, which would double them if the old ones were still there.
    StarScript::OnStarClicked.Clear();
    RateButtonScript::OnRateClicked.Clear();
    CloseButton::OnClose.Clear();
}

void RateMeModule::SetVal(const char* key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
    Nuvik::NextFrameCall::SavePrefs();
}

bool RateMeModule::IsValidEvaluation() {
    EnsureInit();
    // One positive rating, two negative ones or three plain closes end the unforced showings for
    // good, since the counters are stored and only grow.
    return positive_val < 1 && negative_val < negative_limit && closed_val < closed_limit;
}

bool RateMeModule::IsOnline() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool RateMeModule::CanShow(float t) {
    EnsureInit();
    return IsOnline() && last_time < t && IsValidEvaluation();
}

bool RateMeModule::IsVisible() {
    EnsureInit();
    return is_shown != DialogState::Hided;
}

bool RateMeModule::ShowDialogue(bool show, bool forse, bool load_scene) {
    if (!IsAndroid()) return false;
    EnsureInit();
    const float now = engine::Time::time();
    if (show && !forse && !CanShow(now)) return false;
    if (show) positive = false;
    // Tests the state before it changes, so the pause counts from the moment a visible prompt is
    // hidden or shown again. Hidden at 100 s with an interval of 60, it may return unforced only
    // after 160 s.
    if (IsVisible()) last_time = now + time_interval;
    if (show) {
        is_shown = load_scene ? DialogState::ShowOnScene : DialogState::ShowPrefab;
        // Only the state is recorded in scene mode; this method loads no scene.
        if (load_scene) return true;
        ActivatePanel(true);
        return true;
    }
    const DialogState old = is_shown;
    is_shown = DialogState::Hided;
    // The previous state decides, not `load_scene`, which matters only if nothing was recorded as
    // shown. That is why the rate and close handlers can pass true in both modes: a template
    // prompt still reaches `ActivatePanel(false)`.
    if (old == DialogState::ShowOnScene || (old == DialogState::Hided && load_scene)) {
        PlaySound(false);
        return true;
    }
    ActivatePanel(false);
    PlaySound(false);
    return true;
}

void RateMeModule::ActivatePanel(bool show) {
    if (show && reset_interstitial_time) reset_interstitial_time();
    // The panel is created at the first showing and then only switched on and off. Hiding before
    // that has nothing to do.
    if (!rate_me_panel) {
        if (!show) return;
        auto templ = engine::Template::Load(panel_template);
        if (!templ) {
            engine::Debug::LogError("RateMeModuleRes contains no RateMeCanvas prefab");
            return;
        }
        engine::GameObject* panel = engine::Object::Instantiate(*templ);
        engine::Object::DontDestroyOnLoad(panel);
        rate_me_panel = panel;
    }
    // Switching the object runs `OnEnable` or `OnDisable` of its components, which is how the
    // panel enters and leaves the view stack.
    rate_me_panel->SetActive(show);
}

void RateMeModule::CancelAutoRate() {
    if (!d_rate) return;
    Nuvik::CoroutineHandler::Stop(d_rate);
    d_rate = {};
}

void RateMeModule::OnStarClicked(bool _positive, float x) {
    (void)x;
    EnsureInit();
    positive = _positive;
    // A non-positive star starts no timer: the player still has to press the rate button, and
    // closing instead counts as a plain close.
    if (!_positive) return;
    // A second positive star restarts the wait. Stars at 0 s and 0.6 s lead to one rating at 1.6
    // s, not two.
    CancelAutoRate();
    d_rate = Nuvik::CoroutineHandler::Start(AutoRate());
}

void RateMeModule::OnRateClicked() {
    EnsureInit();
    // A rating by hand within the second after a positive star replaces the automatic one.
    CancelAutoRate();
    const bool was_positive = positive;
    if (was_positive) {
        // The counter in memory and the stored one change together, so `IsValidEvaluation` need
        // not read the preferences again.
        SetVal(positive_var, ++positive_val);
        RateApplication();
    } else {
        SetVal(negative_var, ++negative_val);
    }
    ShowDialogue(false, false, true);
    // Raised last, so a listener already finds the prompt hidden and the counters updated.
    OnCloseDialogue.Invoke(was_positive);
}

void RateMeModule::OnClosed() {
    EnsureInit();
    // Closing before the automatic rating fires still counts as that rating. `OnRateClicked`
    // cancels the timer, hides the prompt and raises the event, hence the return.
    if (positive) {
        OnRateClicked();
        return;
    }
    CancelAutoRate();
    SetVal(closed_var, ++closed_val);
    ShowDialogue(false, false, true);
    OnCloseDialogue.Invoke(false);
}

void RateMeModule::RateApplication() {
    const std::string url = Nuvik::ConstSettings::GetApplicationMarketURL();
    if (url.size() < 2) {
        engine::Debug::LogError(std::string(log_tag) + "package_name is empty");
        return;
    }
    engine::Debug::Log(std::string(log_tag) + "open URL=" + url);
    engine::Application::OpenURL(url);
}

void RateMeModule::PlaySound(bool play) {
    EnsureInit();
    // The old clip stops first, so two voices do not overlap when the prompt is shown again.
    if (playing_sound.IsPlaying()) playing_sound.Stop();
    playing_sound = {};
    if (!play) return;
    engine::AudioClipPtr clip = GetLocalisedAudio();
    if (!clip) {
        engine::Debug::LogWarning(std::string(log_tag) + "no voice clip for " +
                                  engine::EnumNames<Languages::Language>::ToString(GetLang()));
        return;
    }
    playing_sound = Nuvik::AudioController::PlaySound(clip, Nuvik::StreamGroup::VOICE);
}

Languages::Language RateMeModule::GetLang() {
    EnsureInit();
    Languages::Language lang = Languages::GetLanguage();
    // An entry of its own always wins. Belarusian without one becomes Russian, and if that is
    // absent too, English. English is returned even when it has no entry, so callers must still
    // check.
    if (!localised_data.contains(lang) &&
        (lang == Languages::Language::Ukrainian || lang == Languages::Language::Belarusian))
        lang = Languages::Language::Russian;
    if (!localised_data.contains(lang)) lang = Languages::Language::English;
    return lang;
}

bool RateMeModule::IsLangAvailable(Languages::Language lang) {
    EnsureInit();
    return localised_data.contains(lang);
}

std::string RateMeModule::GetLocalisedText() {
    // Uses `find` because indexing would insert an empty entry, and `GetLang` would then take that
    // language as available.
    const auto it = localised_data.find(GetLang());
    return it != localised_data.end() ? it->second.txt : std::string();
}

engine::AudioClipPtr RateMeModule::GetLocalisedAudio() {
    const auto it = localised_data.find(GetLang());
    // A language that has text but no clip keeps its text and borrows the English voice.
    if (it != localised_data.end() && it->second.audio) return it->second.audio;
    const auto en = localised_data.find(Languages::Language::English);
    return en != localised_data.end() ? en->second.audio : nullptr;
}

void RateMeModule::SetInterval(float delay) {
    // Initialising first matters: otherwise the next call to `EnsureInit` would put the interval
    // back to 60.
    EnsureInit();
    time_interval = delay;
}

void RateMeModule::SetIntervalNotScene(float delay) {
    EnsureInit();
    time_interval = delay;
}

void RateMeModule::Subscribe() {
    EnsureInit();
    RateButtonScript::OnRateClicked += &RateHandler;
    CloseButton::OnClose += &CloseHandler;
    StarScript::OnStarClicked += &StarHandler;
}

void RateMeModule::Unsubscribe() {
    // The module stays initialised, so `EnsureInit` does not attach the handlers again in this
    // world; that takes a call to `Subscribe`.
    RateButtonScript::OnRateClicked -= &RateHandler;
    CloseButton::OnClose -= &CloseHandler;
    StarScript::OnStarClicked -= &StarHandler;
}

}  // namespace RateMePlugin
