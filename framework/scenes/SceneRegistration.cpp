#include "framework/scenes/SceneRegistration.h"

#include "engine/core/startup.h"
#include "engine/core/type_registry.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SleeplessSceneBaseOffer.h"

namespace Nuvik::SceneManagement {

namespace {
engine::Routine WaitAndSwitch(std::string scene) {
    co_await engine::WaitEndOfFrame();
    co_await engine::WaitNextFrame();
    while (SceneLoaderBase::IsLoadingLevel()) co_await engine::WaitNextFrame();
    SceneLoaderBase::SwitchToScene(scene);
}

void RegisterEachLoadingType(engine::TypeRegistry& registry) {
    LoadingIndicator::Register(registry);
    LoadingPercent::Register(registry);
    LoadingProgressRect::Register(registry);
}
}  // namespace

engine::RoutineHandle SwitchToSceneWhenIdle(std::string scene) {
    return CoroutineHandler::Start(WaitAndSwitch(std::move(scene)));
}

void RegisterSceneLoader() {
    engine::StartupHooks::Register("Nuvik.SceneManagement.SceneLoaderBase.StaticAwake",
                                   engine::StartupPhase::AfterFirstScene, &SceneLoaderBase::StaticAwake);
    InitializeSceneOffer::Mark<SleeplessSceneOffer>();

    engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachLoadingType);
}

}  // namespace Nuvik::SceneManagement
