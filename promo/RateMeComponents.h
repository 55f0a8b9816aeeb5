#pragma once

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "framework/core/SafeEvent.h"
#include "framework/screen/IOrderedView.h"

namespace RateMePlugin {

/// The prompt's panel with its darkened backdrop (its own image): on enable the backdrop starts
/// transparent and fades in to `target_alpha` at 1 alpha unit per real second, the panel joins the
/// ordered view stack with `order` (shown at scale 1, hidden at scale 0) and the voice clip starts;
/// on disable it leaves the stack.
class PanelScript : public engine::Behaviour, public Nuvik::IOrderedView {
public:
    static constexpr float target_alpha = 100.0f / 255.0f;
    /// The backdrop fade is running.
    bool animate = false;
    engine::Ref<engine::Image> img;
    /// Order in the ordered view stack.
    int order = 0;

    void OnVisibilityChanged(bool visible) override;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

/// One star: dim until a star is pressed, then lit when it lies at or left of the pressed star.
class StarScript : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    /// Whether this star counts as a positive rating.
    bool positive = false;
    engine::Ref<engine::Image> img;

    /// Raised by a pressed star with its flag and its world x position.
    static inline Nuvik::SafeEvent<void(bool, float)> OnStarClicked;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    /// Lights when this star's world x is at most `x`, else dims.
    void StarClicked(bool _positive, float x);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

/// The rate button: unless `ignoreStars` it waits, not interactable and with its animator off, for
/// the first star press. A click raises `OnRateClicked`.
class RateButtonScript : public engine::Behaviour {
public:
    /// Usable at once, and every rating counts as positive.
    bool ignoreStars = false;
    /// May be missing.
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> btn;

    static inline Nuvik::SafeEvent<void()> OnRateClicked;

    /// The button's click.
    void Clicked();
    void StarClicked(bool _positive, float x);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

/// The close button: a click raises `OnClose`; with no listener it goes to the settings' first scene.
class CloseButton : public engine::Behaviour {
public:
    static inline Nuvik::SafeEvent<void()> OnClose;

    void Clicked();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};

/// The prompt's text: shows the localized text when enabled.
class TextScript : public engine::Behaviour {
public:
    engine::Ref<engine::Text> txt;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace RateMePlugin
