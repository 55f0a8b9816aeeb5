/*
 * Drives button scaling and tick selection across three cooperating behaviours. Press calls set
 * two flags, and Update turns those into scale changes frame by frame, so the routine behind
 * Animate merely waits and watches the scale. A press with tick handling goes from the button to
 * its parent panel, which re-reads its buttons and shows one tick; the two-argument ScaleDown
 * first has MainPanelCheckmark clear its list and afterwards ticks the root buttons. Awake must
 * run first, since it records the original scale and finds the tick.
 */
#include "uikit/ButtonAnimation.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include "audio/AudioController.h"
#include "audio/StreamGroup.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

constexpr float kGrowth = 1.3f;
constexpr float kSpeed = 10.0f;
constexpr float kPulseTop = 0.9f;
const char* const kClickPath = "Sounds/NonLanguage/Button - Click";

}  // namespace

// ---- ButtonAnimation ----------------------------------------------------------------------------

void ButtonAnimation::Awake() {
    originalScale = transform().localScale();
    // Both scales are fixed here, not taken from the current scale at press time, so repeated
    // presses do not compound: an x of 2 grows toward 2.6 each time.
    targetScale = originalScale * kGrowth;
    // Every button loads the same clip: a missing clip is said once a run, not once a button.
    buttonSound = engine::AudioClip::LoadExpected(kClickPath, "ButtonAnimation");
    for (engine::Transform* t : gameObject().GetComponentsInChildren<engine::Transform>(false)) {
        if (t->name() == "imgOK") {
            checkmark = &t->gameObject();
            t->gameObject().SetActive(false);
            break;
        }
    }
    buttonPanel = gameObject().GetComponentInParent<ButtonPanel>(true);
}

void ButtonAnimation::Update() {
    // Lerp covers a share of the remaining distance, so the motion slows near its goal; at 0.02 s
    // a frame the share is 0.2.
    const float t = kSpeed * engine::Time::deltaTime();
    if (scaleUp) transform().SetLocalScale(Vector3::Lerp(transform().localScale(), targetScale, t));
    if (scaleDown) transform().SetLocalScale(Vector3::Lerp(transform().localScale(), originalScale, t));
}

void ButtonAnimation::ScaleUp() {
    scaleUp = true;
    scaleDown = false;
}

ButtonPanel* ButtonAnimation::Panel() {
    // Retries the lookup when no panel was found before, for instance because the button was put
    // under one later.
    if (!buttonPanel) buttonPanel = gameObject().GetComponentInParent<ButtonPanel>(true);
    return buttonPanel.get();
}

void ButtonAnimation::PlayClick() {
    Nuvik::AudioHandlerExtensions::Group(Nuvik::AudioController::Play(buttonSound), Nuvik::StreamGroup::VOICE)
        .Volume(0.5f)
        .Start();
}

void ButtonAnimation::ScaleDown(bool scaleOnly, bool withSound) {
    scaleUp = false;
    scaleDown = true;
    if (withSound) PlayClick();
    if (!useCheckmark || scaleOnly) return;
    // Clearing comes first: a button that is also in the main list would otherwise lose the tick
    // the next steps give it.
    if (MainPanelCheckmark::instance != nullptr) MainPanelCheckmark::instance->Deselect();
    if (ButtonPanel* panel = Panel()) panel->Select(this);
    for (const Ref<ButtonAnimation>& root : list_RootMain) {
        if (root) root->Select(true);
    }
}

void ButtonAnimation::ScaleDown(bool scaleOnly) {
    scaleUp = false;
    scaleDown = true;
    PlayClick();
    if (!useCheckmark || scaleOnly) return;
    if (ButtonPanel* panel = Panel()) panel->Select(this);
}

void ButtonAnimation::Animate() { StartCoroutine(Pulse(), "ButtonAnimation.Pulse"); }

// The wait precedes the test so that Update can grow the button first. Lerp only approaches its
// goal, hence the 0.9 threshold: from x 1 toward 1.3 the wait ends at 1.17, about five frames at
// 60 a second. The flags are then set directly, because ScaleDown would also play the click.
engine::Routine ButtonAnimation::Pulse() {
    ScaleUp();
    do {
        co_await engine::WaitEndOfFrame();
    } while (transform().localScale().x < kPulseTop * targetScale.x);
    scaleUp = false;
    scaleDown = true;
}

void ButtonAnimation::Select(bool state) {
    if (checkmark) checkmark->SetActive(state);
}

void ButtonAnimation::Register(engine::TypeRegistry& registry) {
    registry.Register<ButtonAnimation>("ButtonAnimation")
        .Field("useCheckmark", &ButtonAnimation::useCheckmark)
        .Field("list_RootMain", &ButtonAnimation::list_RootMain)
        .Method("ScaleUp", &ButtonAnimation::ScaleUp)
        .Method("Animate", &ButtonAnimation::Animate)
        .Method("Select", &ButtonAnimation::Select);
}

// ---- ButtonPanel --------------------------------------------------------------------------------

void ButtonPanel::Select(ButtonAnimation* ba) {
    // Rebuilt on each call to account for buttons added or removed since; a `ba` that is null or
    // not among them leaves every listed tick hidden.
    buttonAnimationList.clear();
    for (ButtonAnimation* b : gameObject().GetComponentsInChildren<ButtonAnimation>(false))
        buttonAnimationList.emplace_back(b);
    for (const Ref<ButtonAnimation>& b : buttonAnimationList) {
        if (b) b->Select(b.get() == ba);
    }
}

void ButtonPanel::DeselectAll() {
    // Works on the list from the latest Select, so buttons added since then are not reached.
    for (const Ref<ButtonAnimation>& b : buttonAnimationList) {
        if (b) b->Select(false);
    }
}

void ButtonPanel::Register(engine::TypeRegistry& registry) {
    registry.Register<ButtonPanel>("ButtonPanel").Method("DeselectAll", &ButtonPanel::DeselectAll);
}

// ---- MainPanelCheckmark -------------------------------------------------------------------------

MainPanelCheckmark::~MainPanelCheckmark() { instance.Release(this); }

void MainPanelCheckmark::Awake() {
    instance.Claim(this);
    // The same button can sit below this object and below a listed panel; comparing pointers keeps
    // it in the list once.
    auto add = [this](ButtonAnimation* b) {
        const bool known = std::any_of(list_AllButtons.begin(), list_AllButtons.end(),
                                       [b](const Ref<ButtonAnimation>& r) { return r.get() == b; });
        if (!known) list_AllButtons.emplace_back(b);
    };
    for (ButtonAnimation* b : gameObject().GetComponentsInChildren<ButtonAnimation>(false)) add(b);
    for (const Ref<engine::Transform>& panel : list_AllObjs) {
        if (!panel) continue;
        for (ButtonAnimation* b : panel->gameObject().GetComponentsInChildren<ButtonAnimation>(true)) add(b);
    }
}

void MainPanelCheckmark::Deselect() {
    for (const Ref<ButtonAnimation>& b : list_AllButtons) {
        if (b) b->Select(false);
    }
}

void MainPanelCheckmark::Register(engine::TypeRegistry& registry) {
    registry.Register<MainPanelCheckmark>("MainPanelCheckmark")
        .Field("list_AllObjs", &MainPanelCheckmark::list_AllObjs)
        .Method("Deselect", &MainPanelCheckmark::Deselect);
}
