#include "framework/localization/InitLocalization.h"

#include <memory>

#include "engine/core/startup.h"
#include "engine/core/type_registry.h"

#include "framework/core/AwakeStatic.h"
#include "framework/localization/LanguageTextKey.h"
#include "framework/localization/LocalizationManager.h"

namespace Nuvik::Localization {

void InitLocalization::Init() {
    AwakeStatic::Done<InitLocalization>();
    LocalizationManager::Initialize(std::make_shared<LocalizationResources>(), Languages::Language::None);
}

void RegisterLocalization() {
    engine::StartupHooks::Register("Nuvik.Localization.InitLocalization.Init", engine::StartupPhase::AfterFirstScene,
                                   &InitLocalization::Init);
    LanguageTextKey::Register(engine::TypeRegistry::Instance());
    LanguageText::Register(engine::TypeRegistry::Instance());
}

}  // namespace Nuvik::Localization
