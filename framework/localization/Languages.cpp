/*
 * Decides which language the game uses and answers questions about the offered ones. The offered
 * and locally stored lists come from the settings, the current language from LocalizationManager,
 * and the player's choice from a preference. DetectLanguage ties these together: a valid saved
 * choice wins, then the device language, then a related language, then the main one. Changing the
 * language and listening for changes are passed on to LocalizationManager.
 */
#include "framework/settings/Languages.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/app/application.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/NuvikSettings.h"

namespace {
using Language = Languages::Language;
std::string Name(Language lang) { return engine::EnumNames<Language>::ToString(lang); }
}  // namespace

void Languages::AddOnLangChange(LanguageHandler handler) { Nuvik::LocalizationManager::OnLanguageLoaded += handler; }
void Languages::RemoveOnLangChange(const LanguageHandler& handler) {
    Nuvik::LocalizationManager::OnLanguageLoaded -= handler;
}

const std::vector<Language>& Languages::available_languages() {
    return Nuvik::NuvikSettings::settings()->available_languages;
}

bool Languages::IsAvailable(Language lang) {
    const auto& list = available_languages();
    return std::find(list.begin(), list.end(), lang) != list.end();
}

// The position in the settings' list of locally stored languages. None gives -1 even if the list
// holds it, so IsLocalStorage is false for it.
int Languages::IndexOfLocalStorage(Language lang) {
    if (lang == Language::None) return -1;
    const auto& list = Nuvik::NuvikSettings::settings()->localized_local_storage;
    const auto it = std::find(list.begin(), list.end(), lang);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool Languages::IsLocalStorage(Language lang) { return IndexOfLocalStorage(lang) >= 0; }

Language Languages::GetOverrideLanguage(Language target) {
    switch (target) {
        case Language::Belarusian:
        case Language::Ukrainian:
            return Language::Russian;
        case Language::Catalan:
            return Language::Spanish;
        default:
            return target;
    }
}

void Languages::SaveSetting(Language lang) {
    // Stored as the enum's number, which DetectLanguage casts back, so renumbering Language would
    // change the meaning of saved choices.
    engine::PlayerPrefs::SetInt(settings_lang_pref, static_cast<int>(lang));
    Nuvik::NextFrameCall::SavePrefs();
}

void Languages::SetLanguage(Language lang) {
    if (engine::Application::isDebugBuild()) engine::Debug::Log("Languages: SetLanguage to " + Name(lang));
    Nuvik::LocalizationManager::SetLanguage(lang);
}

// The name must equal the enum name exactly, including case. A name that is unknown or not offered
// leaves the language as it is.
void Languages::SetLanguageByName(const std::string& lname) {
    for (Language lang : available_languages()) {
        if (Name(lang) == lname) {
            SetLanguage(lang);
            return;
        }
    }
}

Language Languages::GetLanguage() { return Nuvik::LocalizationManager::GetLanguage(); }

std::string Languages::GetLanguageName() { return Name(GetLanguage()); }

// English also stands for an empty list, so the result is not necessarily an offered language and
// list.front() is never called on an empty list.
Language Languages::GetMainLanguage() {
    const auto& list = available_languages();
    if (list.empty() || IsAvailable(Language::English)) return Language::English;
    return list.front();
}

// Steps through the offered languages and wraps around: with English, Russian, Spanish, the one
// after Spanish is English. A current language outside the list is returned unchanged, which also
// covers an empty list.
Language Languages::GetNextLanguage() {
    const Language current = GetLanguage();
    const auto& list = available_languages();
    const auto it = std::find(list.begin(), list.end(), current);
    if (it == list.end()) return current;
    const auto next = std::next(it);
    return next == list.end() ? list.front() : *next;
}

std::string Languages::GetOSLanguage() {
    return engine::EnumNames<engine::SystemLanguage>::ToString(engine::Application::systemLanguage());
}

Language Languages::GetSystemLanguage() {
    const std::string name = GetOSLanguage();
    if (engine::Application::isDebugBuild()) engine::Debug::Log("Device language is " + name);
    // Matches the engine's language name to ours by spelling, with English as the fallback.
    return Nuvik::Utils::ToEnum<Language>(name, Language::English);
}

Language Languages::DetectLanguage(bool checkAvailable) {
    // 0 means that nothing was saved. Other numbers must be both defined and offered before they
    // count.
    const int saved = engine::PlayerPrefs::GetInt(settings_lang_pref, 0);
    if (saved != 0) {
        const auto lang = static_cast<Language>(saved);
        if (!engine::EnumNames<Language>::IsDefined(lang)) {
            engine::Debug::LogWarning(std::string("Languages: the saved ") + settings_lang_pref + " " +
                                      std::to_string(saved) + " is no language; detecting the language again");
        } else if (!IsAvailable(lang)) {
            // A language the game no longer offers has no voice lines: it would stay silent for good.
            // Said by the start-up's detection; the early look-ups before it detect silently.
            if (checkAvailable)
                engine::Debug::LogWarning(std::string("Languages: the saved ") + settings_lang_pref + " " +
                                          engine::EnumNames<Language>::ToString(lang) +
                                          " is not offered; detecting the language again");
        } else {
            return lang;
        }
    }
    Language lang = GetSystemLanguage();
    // Example: a Ukrainian device in a game offering English and Russian gets Russian; offering
    // only English and Spanish, it gets English. Without checkAvailable the device language is
    // returned even if it is not offered, though a saved choice is still checked above.
    if (checkAvailable && !IsAvailable(lang)) {
        lang = GetOverrideLanguage(lang);
        if (!IsAvailable(lang)) lang = GetMainLanguage();
    }
    return lang;
}

// Goes by the device language alone, so the language chosen in the game does not change the
// answer. The names must be spelled as in engine::SystemLanguage.
bool Languages::IsMuslim() {
    static constexpr std::array<std::string_view, 8> names{"Kazakh",  "Albanian",   "Kyrgyz", "Sinhala",
                                                           "Turkish", "Indonesian", "Arabic", "Bengali"};
    const std::string os = GetOSLanguage();
    return std::find(names.begin(), names.end(), os) != names.end();
}
