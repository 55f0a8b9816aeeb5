/*
 * Two components that write localized text into the UI text on their own object, one by a free key
 * with a fallback, the other by the name of an enum value. Both refresh when enabled and then
 * listen for loaded languages until disabled.
 */
#include "framework/localization/LanguageTextKey.h"

#include "engine/ui/text.h"

#include "framework/localization/LocalizationManager.h"

namespace Nuvik::Localization {

namespace {
using Handler = Languages::LanguageHandler;
}  // namespace

void LanguageTextKey::Refresh() {
    auto* ui = gameObject().GetComponent<engine::Text>();
    if (ui == nullptr) return;
    // Taken before the first overwrite and kept while not empty; reading it later would make an
    // already translated text the fallback.
    if (defaultValue.empty()) defaultValue = ui->text();
    ui->SetText(LocalizationManager::GetString(text_key, defaultValue));
}

void LanguageTextKey::OnEnable() {
    // Catches up on a language loaded while the component was disabled and not listening.
    Refresh();
    LocalizationManager::OnLanguageLoaded += Handler::Bind<&LanguageTextKey::OnLanguage>(this);
}

void LanguageTextKey::OnDisable() {
    // The handler must be bound to the same method and object as in OnEnable, or the removal would
    // not match it.
    LocalizationManager::OnLanguageLoaded -= Handler::Bind<&LanguageTextKey::OnLanguage>(this);
}

void LanguageTextKey::OnLanguage(Languages::Language) { Refresh(); }

void LanguageText::Refresh() {
    auto* ui = gameObject().GetComponent<engine::Text>();
    if (ui == nullptr) return;
    ui->SetText(LocalizationManager::GetString(engine::EnumNames<AliasNames>::ToString(alias)));
}

void LanguageText::OnEnable() {
    Refresh();
    LocalizationManager::OnLanguageLoaded += Handler::Bind<&LanguageText::OnLanguage>(this);
}

void LanguageText::OnDisable() {
    LocalizationManager::OnLanguageLoaded -= Handler::Bind<&LanguageText::OnLanguage>(this);
}

void LanguageText::OnLanguage(Languages::Language) { Refresh(); }

void LanguageTextKey::Register(engine::TypeRegistry& registry) {
    registry.Register<LanguageTextKey>("Nuvik.Localization.LanguageTextKey")
        .Field("text_key", &LanguageTextKey::text_key)
        .Field("defaultValue", &LanguageTextKey::defaultValue);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The derived class adds no fields, so the base class's member pointers serve for both names.
    registry.Register<Linker::LanguageTextKey>("Nuvik.Linker.LanguageTextKey")
        .Field("text_key", &LanguageTextKey::text_key)
        .Field("defaultValue", &LanguageTextKey::defaultValue);
#pragma GCC diagnostic pop
}

void LanguageText::Register(engine::TypeRegistry& registry) {
    registry.Register<LanguageText>("Nuvik.Localization.LanguageText").EnumField("alias", &LanguageText::alias);
}

}  // namespace Nuvik::Localization
