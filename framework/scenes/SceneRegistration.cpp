/*
 * Delays a scene switch until no transition is running, with a routine that asks the loader once a
 * frame.
 */
#include "framework/scenes/SceneRegistration.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/scenes/SceneLoaderBase.h"

namespace Nuvik::SceneManagement {

namespace {
// Takes the name by value, because the routine outlives the call that started it and a reference
// could dangle after the first wait.
engine::Routine WaitAndSwitch(std::string scene) {
    co_await engine::WaitEndOfFrame();
    co_await engine::WaitNextFrame();
    while (SceneLoaderBase::IsLoadingLevel()) co_await engine::WaitNextFrame();
    SceneLoaderBase::SwitchToScene(scene);
}
}  // namespace

engine::RoutineHandle SwitchToSceneWhenIdle(std::string scene) {
    return CoroutineHandler::Start(WaitAndSwitch(std::move(scene)));
}

}  // namespace Nuvik::SceneManagement
