/*
 * Passes language, text and sound requests on to one installed storage and one installed text
 * table, both static and shared by all callers. Initialize has to run first; until then these
 * calls fall back or log an error. A language change goes down into the storage, which loads the
 * sounds and then calls back into InitLanguageText here. That starts a text load whose outcome
 * arrives later in ResultLoadTextHandler, so sounds and texts can be in different languages for a
 * while.
 */
#include "framework/localization/LocalizationManager.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/log/log.h"

#include "framework/localization/LoadableLangText.h"
#include "framework/scenes/LoadResources.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik {

namespace {
using Localization::AudioClip;
using Localization::LocalizationText;

// Each world is one run of the app: no storage, no table.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.LocalizationManager", [] { LocalizationManager::ResetForNewWorld(); });

std::string Name(Languages::Language lang) { return engine::EnumNames<Languages::Language>::ToString(lang); }
std::string Prefix() { return LocalizationManager::log_prefix; }
}  // namespace

// May differ from GetLanguage: while a new text file is loading, or after the fallback to the main
// language, this still names the language of the table that answers lookups.
Languages::Language LocalizationManager::loaded_text_lang() {
    return localization_text ? localization_text->loaded_lang() : Languages::Language::None;
}

void LocalizationManager::AddOnLanguageLoaded(Languages::LanguageHandler handler) {
    Localization::LocalizationStorage::OnLanguageLoaded += std::move(handler);
}
void LocalizationManager::RemoveOnLanguageLoaded(const Languages::LanguageHandler& handler) {
    Localization::LocalizationStorage::OnLanguageLoaded -= handler;
}

void LocalizationManager::Initialize(std::shared_ptr<Localization::LocalizationStorage> storage_handler,
                                     Languages::Language target) {
    // Installed before any language is initialised, because InitLanguage raises OnLanguageLoaded
    // and handlers may call straight back into GetLanguage or GetSound.
    storage = std::move(storage_handler);
    // The loader's download message speaks the current language from now on.
    SceneManagement::SceneLoaderBase::LoadResources::currentLanguage = [] { return GetLanguage(); };
    if (!storage) return;
    if (target != Languages::Language::None) {
        storage->InitLanguage(target);
    } else {
        storage->InitLanguage();
    }
}

void LocalizationManager::SetLanguage(Languages::Language lang) {
    if (!storage) {
        engine::Debug::LogError(Prefix() + "You try to set the language [" + Name(lang) + "] early. " +
                                earlyTryMessage);
        return;
    }
    storage->InitLanguage(lang);
}

Languages::Language LocalizationManager::GetLanguage() {
    // Once a storage is installed its answer is used as it is, even None while no language is
    // ready; detection serves only the time before.
    return storage ? storage->GetLoadedLang() : Languages::DetectLanguage(false);
}

void LocalizationManager::InitLanguageText(Languages::Language lang) {
    const auto& settings = NuvikSettings::settings();
    if (settings->locale_text_format == TextFormat::none) return;
    // Compares with the installed table, not with the current language, so going back to a
    // language whose table is still in place starts no second load.
    if (localization_text && localization_text->loaded_lang() == lang) return;
    auto loadable = std::make_shared<Localization::LoadableLangText>(
        settings->localized_text_path, settings->locale_text_format,
        Localization::LoadableLangText::LoadResult(&LocalizationManager::ResultLoadTextHandler), lang);
    loadable->LoadOnZeroScene();
}

void LocalizationManager::ResultLoadTextHandler(std::shared_ptr<LocalizationText> result, bool successfully,
                                                Languages::Language lang) {
    if (successfully && result) {
        // The parser leaves the language unset, so it is stamped here, before the move empties
        // result. InitLanguageText relies on this stamp to skip needless loads.
        result->SetLoadedLang(lang);
        localization_text = std::move(result);
        return;
    }
    // The check ends the fallback chain. If French fails and the main language is English, English
    // is requested once; if that fails too, lang equals the main language and nothing more is
    // started. The table installed before stays in use throughout.
    if (lang != Languages::GetMainLanguage()) InitLanguageText(Languages::GetMainLanguage());
    engine::Debug::LogWarning(Prefix() + "Text file for " + Name(lang) + " not found !");
}

std::string LocalizationManager::GetString(const std::string& key, const std::string& defValue) {
    if (localization_text) {
        // A found entry wins even when its text is empty; defValue only stands in for a missing
        // key.
        if (const auto* entry = localization_text->Find(key)) return entry->text;
        if (!defValue.empty()) return defValue;
        engine::Debug::LogError(Prefix() + "Text with key '" + key + "'  does not exist .");
        return LocalizationText::empty;
    }
    if (NuvikSettings::settings()->locale_text_format != TextFormat::none) {
        engine::Debug::LogError(Prefix() + "You try to get the string [" + key + "] early. " + earlyTryMessage);
    }
    return defValue;
}

// The placeholder is not empty, so a key missing from the table returns it through the default
// branch, without the error that an empty default would log.
std::string LocalizationManager::GetString(const std::string& key) { return GetString(key, LocalizationText::empty); }

std::string LocalizationManager::FileExtension(TextFormat format) {
    switch (format) {
        case TextFormat::JsonSingleRoot:
        case TextFormat::JsonSeveralRoot:
            return ".json";
        case TextFormat::XmlSingleRoot:
        case TextFormat::XmlSeveralRoot:
            return ".xml";
        default:
            return "";
    }
}

void LocalizationManager::AddSound(const AudioClip& clip, bool multilanguage) {
    // Has to come before the storage check, whose message reads the clip's name.
    if (!clip) {
        engine::Debug::LogError(Prefix() + "You try to add the NULL AudioClip");
        return;
    }
    if (!storage) {
        engine::Debug::LogError(Prefix() + "You try to add the AudioClip [" + clip->name() + "] early. " +
                                earlyTryMessage);
        return;
    }
    storage->AddSound(clip, multilanguage);
}

AudioClip LocalizationManager::GetSound(const std::string& name) {
    if (!storage) {
        engine::Debug::LogError(Prefix() + "You try to get the AudioClip [" + name + "] early. " + earlyTryMessage);
        return nullptr;
    }
    AudioClip clip;
    if (storage->TryGetSoundLang(name, clip)) return clip;
    // A storage with no language-independent clips reports success with a null clip, so in that
    // case null is returned without the error below.
    if (storage->TryGetSoundNonLang(name, clip)) return clip;
    engine::Debug::LogError(Prefix() + "Sound [" + name + "] not found!");
    return nullptr;
}

void LocalizationManager::ResetForNewWorld() {
    storage.reset();
    localization_text.reset();
    SceneManagement::SceneLoaderBase::LoadResources::currentLanguage = nullptr;
}

}  // namespace Nuvik
