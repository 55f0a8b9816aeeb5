#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/events/guarded_event.h"
#include "engine/ui/event_data.h"
#include "engine/ui/selectable.h"

#include "framework/core/SafeEvent.h"
#include "framework/scenes/Scenes.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Nuvik {

/// A touch on a UI element, ignored while the element's selectable is not interactable.
class PointerClickBase : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    /// The UI selectable on the same object (a button, a toggle), or none.
    engine::Selectable* selectable = nullptr;

    /// Calls `Click` when there is no selectable or it is interactable.
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void Awake() override;
    virtual void Click(engine::PointerEventData& eventData) = 0;
};

/// A click component that raises `click`.
class PointerClickHandler : public PointerClickBase {
public:
    /// Describes the type to the type registry as "Nuvik.PointerClickHandler" (and its older name).
    static void Register(engine::TypeRegistry& registry);

    using ClickHandler = engine::GuardedEvent<engine::PointerEventData&>::Handler;

    /// A plain event: the same callback added twice is called twice.
    engine::GuardedEvent<engine::PointerEventData&> click;

    /// Adds `callback` to `click` (several calls add several callbacks); returns this component.
    PointerClickHandler& OnClick(ClickHandler callback);

protected:
    void Click(engine::PointerEventData& eventData) override;
};

/// Opens `URL` on click.
class OpenURL : public PointerClickBase {
public:
    /// Describes the type to the type registry as "Nuvik.OpenURL".
    static void Register(engine::TypeRegistry& registry);

    /// The maker's web site unless the scene sets another address.
    static constexpr const char* kDefaultURL = "https://zeruduruzeve.com";
    std::string URL = kDefaultURL;

protected:
    void Click(engine::PointerEventData& eventData) override;
};

namespace SceneManagement {

/// Switches scenes on click: to `safeTarget` when not empty, else to the scene named by `target`.
class GoToSceneButton : public PointerClickBase {
public:
    /// Describes the type to the type registry as "Nuvik.SceneManagement.GoToSceneButton".
    static void Register(engine::TypeRegistry& registry);

    std::string safeTarget;
    /// Resets the analytics game mode to 0 before switching.
    bool resetGameMode = false;
    Scenes target = Scenes::None;

protected:
    void Click(engine::PointerEventData& eventData) override;
};

}  // namespace SceneManagement

/// Announces a blocking overlay: enabled / disabled raise `OnCanvasLocked(true/false)`, a touch
/// raises `OnClick`.
class CanvasBlocker : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    /// Describes the type to the type registry as "Nuvik.CanvasBlocker" (and its older name).
    static void Register(engine::TypeRegistry& registry);

    /// Plain events: each subscription is one call, repeated ones included.
    static inline engine::GuardedEvent<bool> OnCanvasLocked;
    static inline engine::GuardedEvent<> OnClick;

    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Pivot centring of UI rectangles.
class RectTransformUtils {
public:
    /// Moves the pivot to (0.5, 0.5) without moving the rectangle on screen.
    static void CenterPivot(engine::RectTransform& rt);
    /// The component-wise product of the vectors, starting from (1, 1).
    static engine::Vector2 MultiplyV2(const std::vector<engine::Vector2>* items);
};

/// Reacts to a click of the UI button on the same object.
class ButtonClickHandler : public engine::Behaviour {
public:
    bool center_pivot = true;
    engine::Button* button = nullptr;
    engine::RectTransform* rectTransform = nullptr;

protected:
    /// Takes the rectangle and the button, subscribes `OnButtonClick` to the button's click, makes an
    /// animator on the object update in unscaled time, and centres the pivot when asked.
    void Awake() override;
    virtual void OnButtonClick() = 0;
};

/// Sets the game pause to `pause` on click.
class PauseButton : public ButtonClickHandler {
public:
    /// Describes the type to the type registry as "Nuvik.PauseButton".
    static void Register(engine::TypeRegistry& registry);

    bool pause = false;

protected:
    void OnButtonClick() override;
};

/// Toggles the game pause on click.
class PauseToggleButton : public ButtonClickHandler {
public:
    /// Describes the type to the type registry as "Nuvik.PauseToggleButton".
    static void Register(engine::TypeRegistry& registry);

protected:
    void OnButtonClick() override;
};

}  // namespace Nuvik
