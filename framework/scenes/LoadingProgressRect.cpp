/*
 * Stretches a UI rectangle with load progress by moving its maximum anchor, driven by a
 * subscription held between OnEnable and OnDisable.
 */
#include "framework/scenes/LoadingProgressRect.h"

#include "engine/core/type_registry.h"

#include "framework/scenes/SceneLoaderBase.h"

using Nuvik::SceneManagement::SceneLoaderBase;

void LoadingProgressRect::Awake() { transform = gameObject().rectTransform(); }

void LoadingProgressRect::OnEnable() {
    // Collapses the bar before subscribing, so a width left from an earlier load does not show
    // until the first report.
    if (engine::RectTransform* rect = transform.get()) rect->SetAnchorMax({0.0f, 1.0f});
    SceneLoaderBase::OnLoadProgressChange +=
        engine::Delegate<void(float)>::Bind<&LoadingProgressRect::OnProgress>(this);
}

void LoadingProgressRect::OnDisable() {
    SceneLoaderBase::OnLoadProgressChange -=
        engine::Delegate<void(float)>::Bind<&LoadingProgressRect::OnProgress>(this);
}

void LoadingProgressRect::OnProgress(float progress) {
    // Only x follows progress; y stays at 1, so a report of 0.25 gives (0.25, 1).
    if (engine::RectTransform* rect = transform.get()) rect->SetAnchorMax({progress, 1.0f});
}

void LoadingProgressRect::Register(engine::TypeRegistry& registry) {
    registry.Register<LoadingProgressRect>("LoadingProgressRect").Field("transform", &LoadingProgressRect::transform);
}
