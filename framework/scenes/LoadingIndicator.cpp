/*
 * Mirrors load progress in an image's fill amount while the component is enabled. Awake finds the
 * image, and OnEnable and OnDisable add and remove the subscription through which OnProgress gets
 * its values.
 */
#include "framework/scenes/LoadingIndicator.h"

#include "engine/core/type_registry.h"

#include "framework/scenes/SceneLoaderBase.h"

using Nuvik::SceneManagement::SceneLoaderBase;

void LoadingIndicator::Awake() { indicator = gameObject().GetComponent<engine::Image>(); }

void LoadingIndicator::OnEnable() {
    if (engine::Image* image = indicator.get()) image->SetFillAmount(0.0f);
    SceneLoaderBase::OnLoadProgressChange += engine::Delegate<void(float)>::Bind<&LoadingIndicator::OnProgress>(this);
}

void LoadingIndicator::OnDisable() {
    // Binds the same method and object as OnEnable, which is how the event finds the subscription
    // to remove.
    SceneLoaderBase::OnLoadProgressChange -= engine::Delegate<void(float)>::Bind<&LoadingIndicator::OnProgress>(this);
}

void LoadingIndicator::OnProgress(float progress) {
    if (engine::Image* image = indicator.get()) image->SetFillAmount(progress);
}

void LoadingIndicator::Register(engine::TypeRegistry& registry) {
    registry.Register<LoadingIndicator>("LoadingIndicator").Field("indicator", &LoadingIndicator::indicator);
}
