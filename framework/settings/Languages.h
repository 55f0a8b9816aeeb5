#pragma once

#include <string>
#include <vector>

#include "engine/data/enum_names.h"

#include "framework/core/SafeEvent.h"

/// The app's languages. The values are also stored in the preference "CurrentLanguage" and must never
/// change. A language's name (for folders, file paths and messages) is its member name.
///
/// The settings asset uses the value list; the language choice and its storage are the static
/// operations below (implemented with the localization).
class Languages {
public:
    enum class Language : int {
        None = 0,
        Arabic = 1,
        Belarusian = 3,
        Catalan = 5,
        Chinese = 6,
        Czech = 7,
        Danish = 8,
        Dutch = 9,
        English = 10,
        Finnish = 13,
        French = 14,
        German = 15,
        Greek = 16,
        Hebrew = 17,
        Indonesian = 20,
        Italian = 21,
        Japanese = 22,
        Korean = 23,
        Norwegian = 26,
        Polish = 27,
        Portuguese = 28,
        Romanian = 29,
        Russian = 30,
        Spanish = 34,
        Swedish = 35,
        Thai = 36,
        Turkish = 37,
        Ukrainian = 38,
        Vietnamese = 39,
        Hindi = 50,
    };
    ENGINE_ENUM_NAMES_IN_CLASS(
        Language, {Language::None, "None"}, {Language::Arabic, "Arabic"}, {Language::Belarusian, "Belarusian"},
        {Language::Catalan, "Catalan"}, {Language::Chinese, "Chinese"}, {Language::Czech, "Czech"},
        {Language::Danish, "Danish"}, {Language::Dutch, "Dutch"}, {Language::English, "English"},
        {Language::Finnish, "Finnish"}, {Language::French, "French"}, {Language::German, "German"},
        {Language::Greek, "Greek"}, {Language::Hebrew, "Hebrew"}, {Language::Indonesian, "Indonesian"},
        {Language::Italian, "Italian"}, {Language::Japanese, "Japanese"}, {Language::Korean, "Korean"},
        {Language::Norwegian, "Norwegian"}, {Language::Polish, "Polish"}, {Language::Portuguese, "Portuguese"},
        {Language::Romanian, "Romanian"}, {Language::Russian, "Russian"}, {Language::Spanish, "Spanish"},
        {Language::Swedish, "Swedish"}, {Language::Thai, "Thai"}, {Language::Turkish, "Turkish"},
        {Language::Ukrainian, "Ukrainian"}, {Language::Vietnamese, "Vietnamese"}, {Language::Hindi, "Hindi"})

    /// The preference holding the value of the last language made ready (0 or absent: none yet).
    static constexpr const char* settings_lang_pref = "CurrentLanguage";

    using LanguageHandler = Nuvik::SafeEvent<void(Language)>::Handler;
    /// Language changes: the same event as `LocalizationManager::OnLanguageLoaded`.
    static void AddOnLangChange(LanguageHandler handler);
    static void RemoveOnLangChange(const LanguageHandler& handler);
    static constexpr Nuvik::EventAccessor<void(Language)> OnLangChange{&AddOnLangChange, &RemoveOnLangChange};

    /// The settings' `available_languages`.
    static const std::vector<Language>& available_languages();
    /// `lang` is in `available_languages`.
    static bool IsAvailable(Language lang);
    /// The index of `lang` in the settings' `localized_local_storage`; -1 when absent or None.
    static int IndexOfLocalStorage(Language lang);
    /// `IndexOfLocalStorage(lang) >= 0`.
    static bool IsLocalStorage(Language lang);
    /// Belarusian and Ukrainian give Russian, Catalan gives Spanish, any other language itself.
    static Language GetOverrideLanguage(Language target);
    /// Stores `lang` under "CurrentLanguage" and queues one preference save.
    static void SaveSetting(Language lang);
    /// In debug builds logs "Languages: SetLanguage to <name>"; then `LocalizationManager::SetLanguage`.
    static void SetLanguage(Language lang);
    /// `SetLanguage` of the first available language whose name equals `lname` exactly; nothing when
    /// none does.
    static void SetLanguageByName(const std::string& lname);
    /// `LocalizationManager::GetLanguage()`.
    static Language GetLanguage();
    /// The name of `GetLanguage()`.
    static std::string GetLanguageName();
    /// English when `available_languages` is empty or holds English, else its first language.
    static Language GetMainLanguage();
    /// The available language after the current one (the first after the last); the current language
    /// itself when it is not in the list.
    static Language GetNextLanguage();
    /// The device language's name as the platform reports it ("Russian", "ChineseSimplified").
    static std::string GetOSLanguage();
    /// In debug builds logs "Device language is <name>"; the language of that name ignoring case,
    /// English when there is none.
    static Language GetSystemLanguage();
    /// The saved "CurrentLanguage" when set (unchecked); otherwise the device language, and with
    /// `checkAvailable` its override or the main language when it is not available.
    static Language DetectLanguage(bool checkAvailable);
    /// True when the device language is one of "Kazakh", "Albanian", "Kyrgyz", "Sinhala", "Turkish",
    /// "Indonesian", "Arabic", "Bengali".
    static bool IsMuslim();
};
