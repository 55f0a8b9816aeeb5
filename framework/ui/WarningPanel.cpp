/*
 * Shows message panels and drives them from creation to destruction, together with the quit
 * dialogue and the rotating progress indicator. `Show` creates a panel and makes it the current
 * one in `agent`; chained setters then fill in texts, buttons and progress. Buttons, fade clicks
 * and the close timer all lead to the argument-free `HideMessage`, which plays the hide animation
 * and destroys the panel after a delay. Without a template, an invisible panel takes its place and
 * most setters return early. `disposed` makes hiding a one-time step, and `QuitMenu` uses the same
 * path for its dialogue.
 */
#include "framework/ui/WarningPanel.h"

#include <cmath>
#include <exception>

#include "engine/animation/animator.h"
#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include "framework/core/ConstSettings.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/ServiceContainer.h"
#include "framework/core/Utils.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/screen/OrderedViewsManager.h"
#include "framework/settings/Languages.h"
#include "framework/ui/KeyListener.h"
#include "framework/ui/Linker.h"
#include "framework/ui/PointerClick.h"

namespace Nuvik {

namespace {

using Language = Languages::Language;

bool IsRussian() { return Languages::GetLanguage() == Language::Russian; }

}  // namespace

// ---- static operations --------------------------------------------------------------------------

bool WarningPanel::IsShown() { return agent != nullptr; }

WarningPanel* WarningPanel::Show(bool layer_above_fade, bool isOrderedView) {
    // The current panel stays on screen; it only stops being the current one.
    agent = nullptr;
    // `agent` is tested as well as the result, because the code below works on the panel through
    // it.
    if (CheckUIAgent(kTemplatePath, !layer_above_fade) && agent != nullptr) {
        WarningPanel* shown = agent;
        // Only panels below the fade join the ordered views: `Show(true, true)` ignores the second
        // flag. `orderedView_` remembers the entry so that `OnDestroy` can remove it.
        if (isOrderedView && !layer_above_fade) {
            shown->orderedView_ = true;
            OrderedViewsManager::AddView(shown, 0);
        }
        shown->SetTrigger("Show");
        return agent;
    }
    // No template: an invisible stand-alone panel.
    auto* empty = ServiceContainer::AddComponent<WarningPanel>();
    // The flag makes setters such as `SetTitle` and `OnAccept` return the panel unchanged, so a
    // call chain runs without any UI behind it.
    if (empty != nullptr) empty->is_empty_panel = true;
    return agent != nullptr ? agent : empty;
}

WarningPanel* WarningPanel::Show(const std::string& message, bool layer_above_fade, bool isOrderedView) {
    return Show(layer_above_fade, isOrderedView)->SetMessage(message);
}

WarningPanel* WarningPanel::ShowUpdateApplication() {
    WarningPanel* shown = Show(true, true);
    if (IsRussian()) {
        shown->SetMessage("Пожалуйста обновите игру!")->SetTitle("Вышло важное обновление!");
    } else {
        shown->SetMessage("Please update!")->SetTitle("Update is available!");
    }
    // The callback holds a reference that is checked on each click, so it does nothing once the
    // panel is gone. Closing is switched off for the button because `OnAcceptUpdate` decides: on
    // Android it opens the store page and leaves the panel up, elsewhere it hides the panel.
    engine::Ref<WarningPanel> self(shown);
    shown->OnAccept(engine::Delegate<void()>(shown,
                                             [self] {
                                                 if (WarningPanel* p = self.get()) p->OnAcceptUpdate();
                                             }),
                    false);
    return shown;
}

WarningPanel* WarningPanel::ShowWarningTryLater(bool layer_above_fade, bool isOrderedView) {
    // A panel already on screen is kept with its own text, whatever it says, and both arguments
    // are then ignored.
    if (IsShown()) return agent;
    return Show(IsRussian() ? "Ой, что-то сломалось. Пожалуйста, повторите попытку позже."
                            : "Oh, something broken. Please try again later.",
                layer_above_fade, isOrderedView);
}

std::string WarningPanel::PleaseWaitText(int language) {
    // Languages without a case of their own fall through to the English text.
    switch (static_cast<Language>(language)) {
        case Language::Arabic:
            return "ارجوك انتظر";
        case Language::Chinese:
            return "请耐心等待";
        case Language::French:
            return "S'il vous plaît, attendez";
        case Language::German:
            return "Warten Sie mal";
        case Language::Italian:
            return "Attendere prego";
        case Language::Polish:
            return "Proszę czekać";
        case Language::Portuguese:
            return "Por favor aguarde";
        case Language::Russian:
            return "Пожалуйста, подождите";
        case Language::Spanish:
            return "Por favor espera";
        default:
            return "Please wait";
    }
}

WarningPanel* WarningPanel::ShowPleaseWait(bool layer_above_fade, bool externalLink) {
    // `externalLink` is handed on as the ordered-view flag. The null fade action adds no callback,
    // so a click on the fade only hides the panel.
    return Show(PleaseWaitText(static_cast<int>(Languages::GetLanguage())), layer_above_fade, externalLink)
        ->SetEndlessProgress(true)
        ->OnFadeClick(nullptr, true);
}

void WarningPanel::Hide() {
    // Reaches the current panel only; one that a later `Show` replaced has to be hidden through
    // its own pointer.
    if (agent != nullptr) agent->HideMessage();
}

// ---- setters ------------------------------------------------------------------------------------

WarningPanel* WarningPanel::SetTitle(const std::string& message) {
    // As in the other setters, a missing UI part is skipped without an error and the panel is
    // still returned, so the chain goes on.
    if (is_empty_panel) return this;
    if (engine::Text* t = tigle_text.get()) {
        t->gameObject().SetActive(true);
        t->SetText(message);
    }
    return this;
}

WarningPanel* WarningPanel::SetMessage(const std::string& message) {
    if (is_empty_panel) return this;
    if (engine::Text* t = warning_text.get()) {
        t->gameObject().SetActive(true);
        t->SetText(message);
    }
    return this;
}

WarningPanel* WarningPanel::SetToggle(const std::string& toggle_message, engine::Delegate<void(bool)> on_toggle,
                                      bool def_value) {
    if (is_empty_panel) return this;
    engine::Toggle* t = toggle.get();
    if (t == nullptr) return this;
    // An empty label means no toggle: the control is hidden and its listeners are left as they
    // were.
    if (toggle_message.empty()) {
        t->gameObject().SetActive(false);
        return this;
    }
    t->gameObject().SetActive(true);
    if (engine::Text* label = toggle_text.get()) label->SetText(toggle_message);
    // The order matters: old listeners go first, then the default is set, then the new one is
    // added, so setting `def_value` notifies neither. Each call with a label thus replaces the
    // previous handler, unlike `OnAccept`, which adds to it.
    t->onValueChanged.RemoveAllListeners();
    t->SetIsOn(def_value);
    if (on_toggle) t->onValueChanged.AddListener(std::move(on_toggle));
    return this;
}

bool WarningPanel::TryGetToggleValue(bool& value) const {
    if (is_empty_panel) return false;
    const engine::Toggle* t = toggle.get();
    // On a false return `value` is left untouched, so the caller's initial value stands.
    if (t == nullptr) return false;
    value = t->isOn();
    return true;
}

WarningPanel* WarningPanel::SetImage(std::shared_ptr<engine::Sprite> sprite) {
    if (is_empty_panel) return this;
    engine::Image* picture = image.get();
    if (picture == nullptr) return this;
    picture->gameObject().SetActive(true);
    picture->SetSprite(std::move(sprite));
    auto* handler = picture->gameObject().GetComponent<PointerClickHandler>();
    if (handler == nullptr) handler = picture->gameObject().AddComponent<PointerClickHandler>();
    // Each call adds one more callback: every delegate gets a target of its own, so the event does not
    // take it for a duplicate.
    engine::Ref<engine::Button> accept = accept_button;
    // The delegate captures `key` as well as using its address as target, which keeps the address
    // from being reused while the delegate lives.
    auto key = std::make_shared<char>();
    handler->click.Add(
        engine::Delegate<void(engine::PointerEventData&)>(key.get(), [accept, key](engine::PointerEventData&) {
            if (engine::Button* b = accept.get()) b->onClick.Invoke();
        }));
    return this;
}

WarningPanel* WarningPanel::OnAccept(engine::Action on_accept, bool close_on_accept) {
    if (is_empty_panel) return this;
    engine::Button* b = accept_button.get();
    if (b == nullptr) return this;
    b->gameObject().SetActive(true);
    // The caller's action is added before the hide, and with `close_on_accept` false the panel
    // stays until something else hides it.
    if (on_accept) b->onClick.AddListener(std::move(on_accept));
    if (close_on_accept) b->onClick.AddListener(HideAction());
    return this;
}

WarningPanel* WarningPanel::OnCancel(engine::Action on_cancel, bool cloase_on_cancel) {
    if (is_empty_panel) return this;
    engine::Button* b = cancel_button.get();
    if (b == nullptr) return this;
    b->gameObject().SetActive(true);
    if (on_cancel) b->onClick.AddListener(std::move(on_cancel));
    // `cancelHides_` keeps the hide listener to one per panel, however often this is called.
    if (cloase_on_cancel && !cancelHides_) {
        cancelHides_ = true;
        b->onClick.AddListener(HideAction());
    }
    return this;
}

WarningPanel* WarningPanel::OnFadeClick(engine::Action on_fade_click, bool close_on_click) {
    const engine::Action hide = HideAction();
    // The hide action is taken out and put back at the end, so it stays single and last. After
    // `OnFadeClick(a, true)` and `OnFadeClick(b, true)` the list goes from [a, hide] to [a, b,
    // hide]. A later call with `close_on_click` false removes it, and the fade then no longer
    // closes the panel.
    std::erase(click_on_fade, hide);
    if (on_fade_click) click_on_fade.push_back(std::move(on_fade_click));
    if (close_on_click) click_on_fade.push_back(hide);
    return this;
}

WarningPanel* WarningPanel::SetEndlessProgress(bool with_rotation) {
    // The flag prevents a second fill routine from running beside the first.
    if (is_empty_panel || endless_process_enabled) return this;
    engine::Image* indicator = process_indicator.get();
    if (indicator == nullptr) return this;
    indicator->gameObject().SetActive(true);
    if (with_rotation && indicator->gameObject().GetComponent<EndlessRotation>() == nullptr) {
        indicator->gameObject().AddComponent<EndlessRotation>();
    }
    StartEndless();
    endless_process_enabled = true;
    return this;
}

void WarningPanel::HideProgressIndicator() {
    if (is_empty_panel) return;
    engine::Image* indicator = process_indicator.get();
    if (indicator == nullptr) return;
    // Also clears `endless_process_enabled`, without which a later `SetEndlessProgress` would
    // return early.
    if (endless_process_enabled) StopEndless();
    indicator->gameObject().SetActive(false);
}

void WarningPanel::SetProgress(float percent) {
    if (is_empty_panel) return;
    try {
        // The endless routine has to stop first, or its next step would overwrite the fill amount
        // set below.
        if (endless_process_enabled) StopEndless();
        engine::Image* indicator = process_indicator.get();
        // Thrown to reach the catch below, so a missing indicator is logged like other failures
        // and the caller sees no exception.
        if (indicator == nullptr) throw engine::Exception("Object reference not set to an instance of an object");
        indicator->gameObject().SetActive(true);
        indicator->SetFillAmount(percent);
    } catch (...) {
        Utils::LogException(std::current_exception(), "Warning Panel progress");
    }
}

WarningPanel* WarningPanel::HideMessage(float delay) {
    // Only arms the timer that `Update` counts down; another call starts it again with the new
    // delay.
    close_delay = delay;
    return this;
}

void WarningPanel::HideMessage() {
    // Several routes can ask for the hide, such as a button, the fade and the timer; only the
    // first has an effect.
    if (disposed) return;
    disposed = true;
    // Given up at once, so `IsShown` is false while the hide animation still plays and a new panel
    // can take over. A panel that is no longer current leaves its successor in place.
    if (agent == this) agent = nullptr;
    if (is_empty_panel) {
        OrderedViewsManager::RemoveView(this);
        // Only the component is destroyed, because the invisible panel was added through the
        // service container; `DestroySelf` removes the whole object.
        engine::Object::Destroy(this);
        return;
    }
    SetTrigger("Hide");
    // The panel may be destroyed by other means during the delay, so the delayed call checks the
    // reference first.
    engine::Ref<WarningPanel> self(this);
    DelayedCallHandler::Invoke(this,
                               engine::Delegate<void()>(this,
                                                        [self] {
                                                            if (WarningPanel* p = self.get()) p->DestroySelf();
                                                        }),
                               kDestroyDelay, true, true);
}

void WarningPanel::OnAcceptUpdate() {
    if (engine::Application::platform() == engine::RuntimePlatform::Android) {
        engine::Application::OpenURL(ConstSettings::GetApplicationMarketURL());
    } else {
        HideMessage();
    }
}

// ---- lifecycle ----------------------------------------------------------------------------------

void WarningPanel::Update() {
    if (close_delay > kNoTimer) {
        // The test precedes the subtraction, so the hide comes one update after the time runs out.
        // With a delay of 0.02 and frames of 0.016 the value goes 0.02, 0.004, -0.012, and the
        // third update hides. Unscaled time lets the timer run during a pause.
        if (close_delay < 0.0f) HideMessage();
        close_delay -= engine::Time::unscaledDeltaTime();
    }
}

void WarningPanel::OnDestroy() {
    AgentObject<WarningPanel>::OnDestroy();
    // Covers a panel destroyed without `DestroySelf`, which clears the flag itself.
    if (orderedView_) OrderedViewsManager::RemoveView(this);
}

void WarningPanel::OnVisibilityChanged(bool param) {
    if (IsPendingDestroy()) return;
    // Read before `SetActive`, which would hide whether the panel is really coming back.
    const bool wasInactive = !gameObject().activeSelf();
    gameObject().SetActive(param);
    if (!param) return;
    // A panel already being hidden must not become the current one again.
    if (!disposed) agent = this;
    if (wasInactive) {
        SetTrigger("Show");
        // The fill routine is started directly, since `SetEndlessProgress` would return early with
        // its flag still set.
        if (endless_process_enabled) StartEndless();
    }
}

void WarningPanel::OnPointerClick(engine::PointerEventData&) {
    if (click_on_fade.empty()) return;
    // A copy is walked because a callback may call `OnFadeClick`, and changing the list would
    // invalidate the loop's iterators.
    const auto callbacks = click_on_fade;
    for (const auto& callback : callbacks) {
        if (callback) callback();
    }
}

void WarningPanel::StartEndless() { StartCoroutine(std::make_shared<EndlessIndicatorAction>(process_indicator)); }

void WarningPanel::StopEndless() {
    if (engine::Image* indicator = process_indicator.get()) {
        if (auto* rotation = indicator->gameObject().GetComponent<EndlessRotation>()) engine::Object::Destroy(rotation);
    }
    // Stops every routine of this component, so another one added to the panel would end here too.
    StopAllCoroutines();
    endless_process_enabled = false;
}

void WarningPanel::SetTrigger(const char* trigger) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(trigger);
}

void WarningPanel::DestroySelf() {
    OrderedViewsManager::RemoveView(this);
    // Keeps `OnDestroy` from removing the view a second time.
    orderedView_ = false;
    engine::Object::Destroy(&gameObject());
}

engine::Action WarningPanel::HideAction() {
    // The cast picks the overload without arguments over the one taking a delay. Actions bound to
    // the same panel and method compare equal, which `OnFadeClick` relies on to find the earlier
    // one.
    return engine::Action::Bind<static_cast<void (WarningPanel::*)()>(&WarningPanel::HideMessage)>(this);
}

bool WarningPanel::EndlessIndicatorAction::MoveNext() {
    engine::Image* fill = fillImage.get();
    // Without an image the routine idles and does not end.
    if (fill == nullptr) return true;
    const float t = std::fmod(engine::Time::unscaledTime(), 2.0f);
    // A sweep up and back over two seconds: time 3.5 gives t = 1.5 and a fill of 0.5. Unscaled
    // time keeps it moving during a pause.
    const float value = t <= 1.0f ? t : 2.0f - t;
    fill->SetFillAmount(value);
    // Near empty or full the image is mirrored horizontally; y and z scale are set to 1 whatever
    // they were.
    if (value < 0.01f || value > 0.99f) {
        const engine::Vector3 scale = fill->transform().localScale();
        fill->transform().SetLocalScale({-scale.x, 1, 1});
    }
    return true;
}

// ---- EndlessRotation ----------------------------------------------------------------------------

void EndlessRotation::SetSpeed(engine::Vector3 value) {
    current_speed = value;
    // The rotation is computed once and reused by each `Update`, so the angles are degrees per
    // frame. Writing `current_speed` alone changes nothing after `Awake`; use this method.
    rotate_per_frame = engine::Quaternion::Euler(value.x, value.y, value.z);
}

void EndlessRotation::Awake() { SetSpeed(current_speed); }

void EndlessRotation::Update() { transform().SetLocalRotation(transform().localRotation() * rotate_per_frame); }

// ---- QuitMenu -----------------------------------------------------------------------------------

void QuitMenu::OnEnable() {
    KeyListener::AddKey(engine::KeyCode::Escape, KeyListener::Handler::Bind<&QuitMenu::OnKey>(this));
}

// Binds the same method and object as `OnEnable`, so the handler matches the one added there.
void QuitMenu::OnDisable() { KeyListener::RemoveOnKeyPressed(KeyListener::Handler::Bind<&QuitMenu::OnKey>(this)); }

void QuitMenu::OnKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) ShowQuitDialogue();
}

void QuitMenu::ShowQuitDialogue() {
    // Escape works as a switch: a second press closes the dialogue. Until the panel is destroyed
    // the reference stays valid, and further presses meet the `disposed` check.
    if (WarningPanel* open = panel.get()) {
        open->HideMessage();
        return;
    }
    WarningPanel* shown =
        WarningPanel::Show(LocalizationManager::GetString(localizationKey, defaultMessage), false, true);
    // Accepting quits the application, so no hide is asked for; cancel and fade have no action of
    // their own and only close.
    shown->OnAccept([] { engine::Application::Quit(); }, false)->OnCancel(nullptr, true)->OnFadeClick(nullptr, true);
    panel = shown;
}

void QuitMenu::HideDialogue() {
    if (WarningPanel* open = panel.get()) {
        open->HideMessage();
        // Dropped at once, so the next request opens a new dialogue without waiting for the old
        // one to be destroyed.
        panel = nullptr;
    }
}

// ---- registration -------------------------------------------------------------------------------

namespace {
// One template serves the current and the older type, so both names accept the same fields and
// methods.
template <class T>
void RegisterWarningPanel(engine::TypeRegistry& registry, const char* name) {
    registry.Register<T>(name)
        .Field("animator", &T::animator)
        .Field("panel", &T::panel)
        .Field("tigle_text", &T::tigle_text)
        .Field("warning_text", &T::warning_text)
        .Field("toggle", &T::toggle)
        .Field("toggle_text", &T::toggle_text)
        .Field("image", &T::image)
        .Field("process_indicator", &T::process_indicator)
        .Field("accept_button", &T::accept_button)
        .Field("cancel_button", &T::cancel_button)
        .Method("HideMessage", static_cast<void (T::*)()>(&T::HideMessage))
        .Method("OnAcceptUpdate", &T::OnAcceptUpdate);
}
template <class T>
void RegisterQuitMenu(engine::TypeRegistry& registry, const char* name) {
    registry.Register<T>(name)
        .Field("localizationKey", &T::localizationKey)
        .Field("defaultMessage", &T::defaultMessage)
        .Method("ShowQuitDialogue", &T::ShowQuitDialogue)
        .Method("HideDialogue", &T::HideDialogue);
}
}  // namespace

void WarningPanel::Register(engine::TypeRegistry& registry) {
    RegisterWarningPanel<WarningPanel>(registry, "Nuvik.WarningPanel");
    RegisterQuitMenu<QuitMenu>(registry, "Nuvik.QuitMenu");
    registry.Register<EndlessRotation>("EndlessRotation").Field("current_speed", &EndlessRotation::current_speed);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    RegisterWarningPanel<Linker::WarningPanel>(registry, "Nuvik.Linker.WarningPanel");
    RegisterQuitMenu<Linker::QuitMenu>(registry, "Nuvik.Linker.QuitMenu");
#pragma GCC diagnostic pop
}

}  // namespace Nuvik
