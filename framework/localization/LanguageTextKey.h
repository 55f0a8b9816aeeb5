#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/data/enum_names.h"

#include "framework/settings/Languages.h"

namespace Nuvik::Localization {

/// Marks a text field that holds a localized text key, for the editor. No behaviour in the app.
struct LocalizedTextKeyAttribute {};

/// Shows the localized text of `text_key` in the UI text on the same object: when enabled and on
/// every language change. The text set in the scene serves as the fallback (`defaultValue`, taken
/// from the UI text when empty).
class LanguageTextKey : public engine::Behaviour {
public:
    /// The text key.  // LocalizedTextKeyAttribute
    std::string text_key;
    std::string defaultValue;

    /// Sets the UI text (see the class comment); nothing without a UI text.
    void Refresh();

    /// Registers "Nuvik.Localization.LanguageTextKey" and the obsolete "Nuvik.Linker.LanguageTextKey".
    static void Register(engine::TypeRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLanguage(Languages::Language lang);
};

/// The game's text component: shows the text whose key is its alias's name ("####" when missing).
class LanguageText : public engine::Behaviour {
public:
    enum class AliasNames : int { play_btn = 0 };
    ENGINE_ENUM_NAMES_IN_CLASS(AliasNames, {AliasNames::play_btn, "play_btn"})

    AliasNames alias = AliasNames::play_btn;

    void Refresh();

    /// Registers "Nuvik.Localization.LanguageText" with its field `alias`.
    static void Register(engine::TypeRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLanguage(Languages::Language lang);
};

}  // namespace Nuvik::Localization

namespace Nuvik::Linker {
/// Deprecated: use `Nuvik::Localization::LanguageTextKey`. The same behaviour.
class [[deprecated("Deprecated")]] LanguageTextKey : public Localization::LanguageTextKey{};
}  // namespace Nuvik::Linker
