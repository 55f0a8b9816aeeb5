#pragma once

#include <map>
#include <string>

#include "engine/audio/audio.h"

#include "framework/core/SafeEvent.h"
#include "framework/settings/Languages.h"

namespace Nuvik::Localization {

/// A sound clip as the localization hands it out (null: none).
using AudioClip = engine::AudioClipPtr;

/// The sound storage of the localization: the current language's clips and the language-independent
/// ones, by lower-case clip name, and the language that is ready.
/// @warning Main thread only.
class LocalizationStorage {
public:
    static constexpr const char* log_prefix = "LocalizationManager: ";

    /// A language was made ready (its sounds loaded, its text file asked for, the choice saved).
    static inline SafeEvent<void(Languages::Language)> OnLanguageLoaded;

    LocalizationStorage() = default;
    virtual ~LocalizationStorage() = default;
    LocalizationStorage(const LocalizationStorage&) = delete;
    LocalizationStorage& operator=(const LocalizationStorage&) = delete;

    /// The current language's clips.
    std::map<std::string, AudioClip> language_sounds;
    /// The language-independent clips.
    std::map<std::string, AudioClip> nonlanguage_sounds;
    /// None until a language is ready.
    Languages::Language loaded_lang = Languages::Language::None;

    /// Makes the detected language ready.
    virtual void InitLanguage() = 0;
    /// Switches to `required_lang`.
    virtual void InitLanguage(Languages::Language required_lang) = 0;
    virtual Languages::Language GetLoadedLang() { return loaded_lang; }
    virtual bool IsLanguageReady() { return loaded_lang != Languages::Language::None; }
    /// The current language's clip named `name` (lower-cased here).
    virtual bool TryGetSoundLang(const std::string& name, AudioClip& clip);
    /// The language-independent clip named `name`; success with null when there are no such clips at
    /// all.
    virtual bool TryGetSoundNonLang(const std::string& name, AudioClip& clip);

    /// Adds a clip under its lower-case name to the language sounds (`multilanguage`) or the others. A
    /// second clip of the same key is refused and logged ("LocalizationManager: Can't add sound [<name>]");
    /// the first stays.
    void AddSound(const AudioClip& clip, bool multilanguage);

    /// The lower-case form of a clip name (ASCII letters).
    static std::string Key(const std::string& name);

protected:
    /// Sets `loaded_lang`, asks for the language's text file, saves the choice (when `save`) and
    /// raises `OnLanguageLoaded`, in this order.
    void SetReadyLanguage(Languages::Language lang, bool save);
};

/// The storage over the resources: language-independent clips from "Sounds/NonLanguage/" (loaded by
/// the constructor) and each language's clips from "Sounds/MultiLanguage/<Language name>/".
class LocalizationResources : public LocalizationStorage {
public:
    static constexpr const char* multilanguage_path = "Sounds/MultiLanguage/";
    static constexpr const char* nonlanguage_path = "Sounds/NonLanguage/";

    LocalizationResources();

    /// `InitLanguageSounds(Languages::DetectLanguage(true))`.
    void InitLanguage() override;
    /// Nothing for the language already loaded; an available language is made ready; any other logs
    /// the error "LocalizationManager: Language are not available for project <name>".
    void InitLanguage(Languages::Language required_lang) override;

    /// Replaces the language clips with those of `required_lang`'s folder and makes it ready.
    void InitLanguageSounds(Languages::Language required_lang);
};

}  // namespace Nuvik::Localization
