/*
 * Hooks the localization set-up into the engine's start-up: Register only records Init, which runs
 * later, once the first scene is there, and hands a fresh resource storage to the manager.
 */
#include "framework/localization/InitLocalization.h"

#include <memory>

#include "engine/core/startup.h"

#include "framework/core/AwakeStatic.h"
#include "framework/localization/LocalizationManager.h"

namespace Nuvik::Localization {

void InitLocalization::Init() {
    AwakeStatic::Done<InitLocalization>();
    LocalizationManager::Initialize(std::make_shared<LocalizationResources>(), Languages::Language::None);
}

void InitLocalization::Register(engine::TypeRegistry&) {
    engine::StartupHooks::Register("Nuvik.Localization.InitLocalization.Init", engine::StartupPhase::AfterFirstScene,
                                   &InitLocalization::Init);
}

}  // namespace Nuvik::Localization
