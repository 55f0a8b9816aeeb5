/*
 * Keeps sound clips in two maps keyed by lower-case name, one replaced at each language change and
 * one filled once by the constructor. Both InitLanguage forms lead to InitLanguageSounds, which
 * swaps the clips and then hands over to SetReadyLanguage. That step publishes the language, asks
 * LocalizationManager for the matching text and tells the listeners.
 */
#include "framework/localization/LocalizationStorage.h"

#include <stdexcept>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

#include "framework/core/Utils.h"
#include "framework/localization/LocalizationManager.h"

namespace Nuvik::Localization {

namespace {
// Each world is one run of the app: nobody listens for languages yet.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add(
    "Nuvik.Localization.LocalizationStorage", [] { LocalizationStorage::OnLanguageLoaded.Clear(); });

std::string Name(Languages::Language lang) { return engine::EnumNames<Languages::Language>::ToString(lang); }

// Every clip of a resource folder (written with its trailing '/') and its sub-folders.
std::vector<AudioClip> LoadClips(std::string folder) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // All trailing slashes are gone by now: "Sounds/NonLanguage/" is loaded as
    // "Sounds/NonLanguage".
    return engine::AudioClip::LoadAll(folder);
}
}  // namespace

std::string LocalizationStorage::Key(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        // Only A to Z change, whatever the locale: "Click_01" becomes "click_01", while accented
        // letters keep their bytes, so names that differ in the case of such a letter are
        // different keys.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

bool LocalizationStorage::TryGetSoundLang(const std::string& name, AudioClip& clip) {
    const auto it = language_sounds.find(Key(name));
    if (it == language_sounds.end()) return false;
    clip = it->second;
    return true;
}

bool LocalizationStorage::TryGetSoundNonLang(const std::string& name, AudioClip& clip) {
    // Having no such clips at all counts as an answer, not as a failed lookup, which spares a
    // project without them an error for each missing sound.
    if (nonlanguage_sounds.empty()) {
        clip = nullptr;
        return true;
    }
    const auto it = nonlanguage_sounds.find(Key(name));
    if (it == nonlanguage_sounds.end()) return false;
    clip = it->second;
    return true;
}

void LocalizationStorage::AddSound(const AudioClip& clip, bool multilanguage) {
    if (!clip) return;
    auto& sounds = multilanguage ? language_sounds : nonlanguage_sounds;
    const std::string key = Key(clip->name());
    // emplace never overwrites, so with "Click" and "click" in one map the first added stays and
    // the second is only logged.
    if (!sounds.emplace(key, clip).second) {
        Utils::LogException(std::invalid_argument("An item with the same key has already been added. Key: " + key),
                            std::string(log_prefix) + "Can't add sound [" + clip->name() + "]");
    }
}

void LocalizationStorage::SetReadyLanguage(Languages::Language lang, bool save) {
    // Set first so that handlers of the event below already see the new language. The text load is
    // merely started here, so those handlers may still read the previous table.
    loaded_lang = lang;
    LocalizationManager::InitLanguageText(lang);
    if (save) Languages::SaveSetting(lang);
    OnLanguageLoaded.Invoke(lang);
}

LocalizationResources::LocalizationResources() {
    for (const AudioClip& clip : LoadClips(nonlanguage_path)) AddSound(clip, false);
}

void LocalizationResources::InitLanguage() { InitLanguageSounds(Languages::DetectLanguage(true)); }

void LocalizationResources::InitLanguage(Languages::Language required_lang) {
    // Choosing the current language again reloads nothing, saves nothing and raises no event. The
    // overload without a parameter has no such check and reloads.
    if (required_lang == loaded_lang) return;
    if (Languages::IsAvailable(required_lang)) {
        InitLanguageSounds(required_lang);
        return;
    }
    engine::Debug::LogError(std::string(log_prefix) + "Language are not available for project " + Name(required_lang));
}

void LocalizationResources::InitLanguageSounds(Languages::Language required_lang) {
    // The old clips must go before the new ones are added: AddSound refuses existing keys, so a
    // clip with the same name in both languages would otherwise stay in the old one.
    language_sounds.clear();
    const auto clips = LoadClips(std::string(multilanguage_path) + Name(required_lang) + "/");
    if (engine::Application::isDebugBuild()) {
        engine::Debug::Log(std::string(log_prefix) + "Initialization localization resources for " +
                           Name(required_lang));
    }
    for (const AudioClip& clip : clips) AddSound(clip, true);
    // Reached even when the folder held no clips; the language still becomes ready and sound
    // lookups fall through to the language-independent clips.
    SetReadyLanguage(required_lang, true);
}

}  // namespace Nuvik::Localization
