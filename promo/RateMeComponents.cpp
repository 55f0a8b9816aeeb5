/*
 * Turns touches on the rating prompt into three static events and shows their effect on screen. A
 * pressed star raises `OnStarClicked`, which relights the enabled stars, unlocks the rate button
 * and reaches `RateMeModule`; the rate and close buttons raise their own events for the same
 * module. Because the events are static and outlive the components, stars and rate buttons attach
 * on enable and detach on disable. The panel itself only fades, joins the view stack and starts
 * the voice.
 */
#include "promo/RateMeComponents.h"

#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/time/time.h"

#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/OrderedViewsManager.h"
#include "promo/RateMeModule.h"

namespace RateMePlugin {

namespace {
void SetAlpha(engine::Image* img, float alpha) {
    if (img == nullptr) return;
    engine::Color c = img->color();
    c.a = alpha;
    img->SetColor(c);
}
}  // namespace

// ---- PanelScript

void PanelScript::Awake() {
    // An image already assigned to the field wins; the object's own image is only the fallback.
    if (!img) img = GetComponent<engine::Image>();
}

void PanelScript::OnEnable() {
    SetAlpha(img.get(), 0.0f);
    animate = true;
    Nuvik::OrderedViewsManager::AddView(this, order);
    // Started here rather than in `ShowDialogue`, so the voice plays whether the panel came from
    // the template or from a scene.
    RateMeModule::PlaySound(true);
}

void PanelScript::OnDisable() { Nuvik::OrderedViewsManager::RemoveView(this); }

void PanelScript::Update() {
    if (!animate || !img) return;
    const float alpha = img->color().a;
    // Unscaled time keeps the fade running while the game is paused with a time scale of 0.
    const float step = engine::Time::unscaledDeltaTime();
    // Moves towards the target from either side without passing it. With a target of about 0.392
    // and a step of 0.02, an alpha of 0.38 becomes 0.392 and not 0.40. The clamp yields
    // `target_alpha` itself, so the exact comparison below can end the fade.
    const float next =
        alpha < target_alpha ? std::min(target_alpha, alpha + step) : std::max(target_alpha, alpha - step);
    SetAlpha(img.get(), next);
    if (next == target_alpha) animate = false;
}

void PanelScript::OnVisibilityChanged(bool visible) {
    const float s = visible ? 1.0f : 0.0f;
    // Scaling keeps the object enabled. Deactivating it would run `OnDisable` and take the panel
    // out of the view stack.
    transform().SetLocalScale({s, s, s});
}

void PanelScript::Register(engine::TypeRegistry& registry) {
    registry.Register<PanelScript>("RateMePlugin.PanelScript")
        .Field("img", &PanelScript::img)
        .Field("order", &PanelScript::order);
}

// ---- StarScript

void StarScript::Awake() {
    if (!img) img = GetComponent<engine::Image>();
}

void StarScript::OnEnable() {
    SetAlpha(img.get(), PanelScript::target_alpha);
    OnStarClicked += Nuvik::SafeEvent<void(bool, float)>::Handler::Bind<&StarScript::StarClicked>(this);
}

void StarScript::OnDisable() {
    OnStarClicked -= Nuvik::SafeEvent<void(bool, float)>::Handler::Bind<&StarScript::StarClicked>(this);
}

void StarScript::OnPointerDown(engine::PointerEventData& eventData) {
    (void)eventData;
    // The pressed star gets its own event too and lights through the same rule as the others. With
    // stars at x 1, 2 and 3, a press on the second lights the first two and dims the third.
    OnStarClicked.Invoke(positive, transform().position().x);
}

void StarScript::StarClicked(bool _positive, float x) {
    (void)_positive;
    SetAlpha(img.get(), transform().position().x <= x ? 1.0f : PanelScript::target_alpha);
}

void StarScript::Register(engine::TypeRegistry& registry) {
    registry.Register<StarScript>("RateMePlugin.StarScript")
        .Field("positive", &StarScript::positive)
        .Field("img", &StarScript::img);
}

// ---- RateButtonScript

void RateButtonScript::Awake() {
    if (!btn) btn = GetComponent<engine::Button>();
    if (!animator) animator = GetComponent<engine::Animator>();
    // Attached once in `Awake`, so switching the panel off and on does not add a second click
    // listener.
    if (btn) btn->onClick.AddListener(engine::Delegate<void()>::Bind<&RateButtonScript::Clicked>(this));
}

void RateButtonScript::OnEnable() {
    if (ignoreStars) return;
    if (btn) btn->SetInteractable(false);
    if (animator) animator->SetEnabled(false);
    StarScript::OnStarClicked +=
        Nuvik::SafeEvent<void(bool, float)>::Handler::Bind<&RateButtonScript::StarClicked>(this);
}

void RateButtonScript::OnDisable() {
    StarScript::OnStarClicked -=
        Nuvik::SafeEvent<void(bool, float)>::Handler::Bind<&RateButtonScript::StarClicked>(this);
}

void RateButtonScript::StarClicked(bool _positive, float x) {
    (void)_positive;
    (void)x;
    if (btn) btn->SetInteractable(true);
    if (animator) animator->SetEnabled(true);
}

void RateButtonScript::Clicked() {
    // Must be set before the event is raised, because `RateMeModule::OnRateClicked` reads the flag
    // to choose between a positive and a negative rating.
    if (ignoreStars) RateMeModule::positive = true;
    if (btn && btn->interactable()) OnRateClicked.Invoke();
}

void RateButtonScript::Register(engine::TypeRegistry& registry) {
    registry.Register<RateButtonScript>("RateMePlugin.RateButtonScript")
        .Field("ignoreStars", &RateButtonScript::ignoreStars)
        .Field("animator", &RateButtonScript::animator)
        .Field("btn", &RateButtonScript::btn);
}

// ---- CloseButton

void CloseButton::Awake() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.AddListener(engine::Delegate<void()>::Bind<&CloseButton::Clicked>(this));
}

void CloseButton::Clicked() {
    // `RateMeModule` listens once it is initialised, so the scene switch below is the way out only
    // when nobody handles the close.
    if (OnClose.Count() > 0) {
        OnClose.Invoke();
        return;
    }
    Nuvik::SceneManagement::SceneLoaderBase::SwitchToScene(Nuvik::SceneManagement::SceneLoaderBase::first_scene());
}

void CloseButton::Register(engine::TypeRegistry& registry) {
    registry.Register<CloseButton>("RateMePlugin.CloseButton");
}

// ---- TextScript

void TextScript::Awake() {
    if (!txt) txt = GetComponent<engine::Text>();
}

void TextScript::OnEnable() {
    // Fetched on each enable, so a language changed in between shows the next time the prompt
    // opens.
    if (txt) txt->SetText(RateMeModule::GetLocalisedText());
}

void TextScript::Register(engine::TypeRegistry& registry) {
    registry.Register<TextScript>("RateMePlugin.TextScript").Field("txt", &TextScript::txt);
}

}  // namespace RateMePlugin
