/*
 * Turns clicks on UI elements into actions: raising events, opening an address, switching scenes
 * or changing the pause. There are two routes. Components based on `PointerClickBase` receive the
 * pointer event themselves and pass it to `Click` after the interactable check, while those based
 * on `ButtonClickHandler` listen to a UI button found in `Awake`. `CanvasBlocker` stands apart and
 * reports through static events, which are cleared for each new world. The `Register` methods tie
 * the types and their fields to the names used in scene data.
 */
#include "framework/ui/PointerClick.h"

#include "engine/animation/animator.h"
#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/enum_names.h"
#include "engine/scenes/scene_manager.h"

#include "framework/analytics/AnalyticsManager.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/ui/Linker.h"
#include "framework/ui/PauseManager.h"

namespace Nuvik {

// Looked up once, so a selectable added to the object later does not gate the clicks.
void PointerClickBase::Awake() { selectable = GetComponent<engine::Selectable>(); }

void PointerClickBase::OnPointerClick(engine::PointerEventData& eventData) {
    if (selectable == nullptr || selectable->IsInteractable()) Click(eventData);
}

PointerClickHandler& PointerClickHandler::OnClick(ClickHandler callback) {
    click += std::move(callback);
    return *this;
}

void PointerClickHandler::Click(engine::PointerEventData& eventData) { click.Invoke(eventData); }

void OpenURL::Click(engine::PointerEventData&) { engine::Application::OpenURL(URL); }

namespace SceneManagement {

void GoToSceneButton::Click(engine::PointerEventData&) {
    if (resetGameMode) AnalyticsManager::game_mode = 0;
    // The free-form name wins: with `safeTarget` "Menu" the value of `target` is not looked at;
    // with an empty one the enumerator's name serves as the scene name.
    const std::string name = !safeTarget.empty() ? safeTarget : engine::EnumNames<Scenes>::ToString(target);
    SceneLoaderBase::SwitchToScene(name, -1.0f, engine::LoadSceneMode::Single);
}

}  // namespace SceneManagement

namespace {
// Each world is one run of the app: nobody listens to the blockers yet.
[[maybe_unused]] const int kBlockerResetPerRun = engine::World::WorldCreated().Add("Nuvik.CanvasBlocker", [] {
    CanvasBlocker::OnCanvasLocked.Clear();
    CanvasBlocker::OnClick.Clear();
});
}  // namespace

// Raised per component: two blockers enabled together raise true twice, and each raises its own
// false when disabled.
void CanvasBlocker::OnEnable() { OnCanvasLocked.Invoke(true); }
void CanvasBlocker::OnDisable() { OnCanvasLocked.Invoke(false); }
void CanvasBlocker::OnPointerClick(engine::PointerEventData&) { OnClick.Invoke(); }

void RectTransformUtils::CenterPivot(engine::RectTransform& rt) {
    // Read before `SetPivot`, because the shift is measured from the old pivot; read afterwards it
    // would be zero.
    const engine::Vector2 old = rt.pivot();
    const engine::Vector2 delta{0.5f - old.x, 0.5f - old.y};
    rt.SetPivot({0.5f, 0.5f});
    const engine::Vector2 size = rt.sizeDelta();
    const engine::Vector3 scale = rt.localScale();
    const engine::Vector2 pos = rt.anchoredPosition();
    // The position follows the pivot by the same share of the scaled size. For example, pivot (0,
    // 0), size 200 x 100, scale 1 and position (10, 20) give a shift of (0.5, 0.5) and a new
    // position of (110, 70).
    rt.SetAnchoredPosition({pos.x + delta.x * size.x * scale.x, pos.y + delta.y * size.y * scale.y});
}

engine::Vector2 RectTransformUtils::MultiplyV2(const std::vector<engine::Vector2>* items) {
    engine::Vector2 product{1, 1};
    // A null list gives the same (1, 1) as an empty one.
    if (items == nullptr) return product;
    for (const engine::Vector2& v : *items) {
        product.x *= v.x;
        product.y *= v.y;
    }
    return product;
}

void ButtonClickHandler::Awake() {
    rectTransform = gameObject().rectTransform();
    button = GetComponent<engine::Button>();
    if (button != nullptr) {
        // The lambda calls the virtual method, so the derived button's reaction runs. Without a
        // button on the object nothing is subscribed, but the animator and pivot steps below still
        // apply.
        button->onClick.AddListener(engine::Delegate<void()>(this, [this] { OnButtonClick(); }));
    }
    // Buttons keep animating while the game is paused.
    if (auto* animator = GetComponent<engine::Animator>())
        animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    if (center_pivot && rectTransform != nullptr) RectTransformUtils::CenterPivot(*rectTransform);
}

// The one-argument overload records this as the player's pause, so closing an ad or returning from
// the background does not undo it.
void PauseButton::OnButtonClick() { PauseManager::SetPause(pause); }

void PauseToggleButton::OnButtonClick() { PauseManager::TogglePause(); }

// ---- registration (the older names stay loadable from scene data) ----------------------------------

void PointerClickHandler::Register(engine::TypeRegistry& registry) {
    registry.Register<PointerClickHandler>("Nuvik.PointerClickHandler");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The older type is marked deprecated, and this deliberate use would otherwise warn.
    registry.Register<Linker::PointerClickHandler>("Nuvik.Linker.PointerClickHandler");
#pragma GCC diagnostic pop
}

void OpenURL::Register(engine::TypeRegistry& registry) {
    registry.Register<OpenURL>("Nuvik.OpenURL").Field("URL", &OpenURL::URL);
}

void SceneManagement::GoToSceneButton::Register(engine::TypeRegistry& registry) {
    registry.Register<GoToSceneButton>("Nuvik.SceneManagement.GoToSceneButton")
        .Field("safeTarget", &GoToSceneButton::safeTarget)
        .Field("resetGameMode", &GoToSceneButton::resetGameMode)
        .EnumField("target", &GoToSceneButton::target);
}

void CanvasBlocker::Register(engine::TypeRegistry& registry) {
    registry.Register<CanvasBlocker>("Nuvik.CanvasBlocker");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    registry.Register<Linker::CanvasBlocker>("Nuvik.Linker.CanvasBlocker");
#pragma GCC diagnostic pop
}

void PauseButton::Register(engine::TypeRegistry& registry) {
    // `center_pivot` is inherited, but each concrete button lists it itself, as the base class
    // registers nothing.
    registry.Register<PauseButton>("Nuvik.PauseButton")
        .Field("center_pivot", &PauseButton::center_pivot)
        .Field("pause", &PauseButton::pause);
}

void PauseToggleButton::Register(engine::TypeRegistry& registry) {
    registry.Register<PauseToggleButton>("Nuvik.PauseToggleButton")
        .Field("center_pivot", &PauseToggleButton::center_pivot);
}

}  // namespace Nuvik
