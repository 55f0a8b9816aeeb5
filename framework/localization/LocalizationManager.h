#pragma once

#include <memory>
#include <string>

#include "framework/localization/LocalizationStorage.h"
#include "framework/localization/LocalizationText.h"
#include "framework/settings/Languages.h"
#include "framework/settings/TextFormat.h"

namespace Nuvik {

/// The localization's facade: the installed sound storage and text table, the current language, text
/// lookups by key and sound clips by name.
///
/// Before `Initialize` there is no storage: `GetLanguage` falls back to detection, sound lookups and
/// additions refuse with their "early" errors, and `GetString` returns the caller's default. The text
/// table follows the language asynchronously (a loadable the scene loader finishes); until it has
/// loaded the previous table answers.
///
/// Each engine world is one run: the facade starts afresh with it (no storage, no table).
/// @warning Main thread only.
class LocalizationManager {
public:
    LocalizationManager() = delete;

    static constexpr const char* log_prefix = "LocalizationManager: ";
    static constexpr const char* earlyTryMessage =
        "Resources are still being analyzed. Everything should be ready during the transition from the "
        "initialization scene.";

    /// The installed storage (null until `Initialize`).
    static inline std::shared_ptr<Localization::LocalizationStorage> storage;
    /// The installed text table (null until a text file has loaded).
    static inline std::shared_ptr<Localization::LocalizationText> localization_text;
    /// The installed table's language, None without a table.
    static Languages::Language loaded_text_lang();

    /// Subscribes to `LocalizationStorage::OnLanguageLoaded`.
    static void AddOnLanguageLoaded(Languages::LanguageHandler handler);
    static void RemoveOnLanguageLoaded(const Languages::LanguageHandler& handler);
    static constexpr EventAccessor<void(Languages::Language)> OnLanguageLoaded{&AddOnLanguageLoaded,
                                                                               &RemoveOnLanguageLoaded};

    /// Installs the storage and makes `target` ready (None: the detected language).
    static void Initialize(std::shared_ptr<Localization::LocalizationStorage> storage_handler,
                           Languages::Language target);
    /// `storage->InitLanguage(lang)`; an error without a storage.
    static void SetLanguage(Languages::Language lang);
    /// The storage's loaded language, or without a storage `Languages::DetectLanguage(false)`.
    static Languages::Language GetLanguage();
    /// Starts loading `lang`'s text file, unless texts are off (format none) or that language's table
    /// is installed.
    static void InitLanguageText(Languages::Language lang);
    /// The text loadable's callback: installs a loaded table; otherwise starts the main language's
    /// text (unless `lang` is the main language) and warns "LocalizationManager: Text file for <name>
    /// not found !".
    static void ResultLoadTextHandler(std::shared_ptr<Localization::LocalizationText> result, bool successfully,
                                      Languages::Language lang);
    /// The text for `key`: the installed table's first entry with that key; without one `defValue`
    /// when it is not empty, else the error "... does not exist ." and "####". Without a table:
    /// `defValue` (with an error when texts are switched on).
    static std::string GetString(const std::string& key, const std::string& defValue);
    /// `GetString(key, "####")`.
    static std::string GetString(const std::string& key);
    /// ".json" for the JSON formats, ".xml" for the XML formats, "" otherwise.
    static std::string FileExtension(TextFormat format);
    /// Adds a clip to the storage's language sounds (`multilanguage`) or the others.
    static void AddSound(const Localization::AudioClip& clip, bool multilanguage);
    /// The clip named `name` (any letter case) of the current language, else the language-independent
    /// one; null (never throwing) when there is none.
    static Localization::AudioClip GetSound(const std::string& name);

    /// Back to the start of a run (done for every new engine world).
    static void ResetForNewWorld();
};

}  // namespace Nuvik
