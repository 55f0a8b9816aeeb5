/*
 * Asks for a code and runs a handler when it matches. Typed text arrives through the end of
 * editing or "Enter", and both paths meet in `CheckValidPassword(content)`, which counts misses,
 * sets growing waits and raises `OnSuccses` at most once. The miss count is shared by the windows
 * of a run and starts afresh with each new world. A window from `Open` is held by a component on
 * its own canvas, so the two end together.
 */
#include "diagnostics/AccessWindow.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/core.h"
#include "engine/core/world.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "ads/AdsManager.h"

namespace {

// The wrong-code count of this run and the real time before which no try is taken.
struct Tries {
    int wrong = 0;
    double takenAgainAt = 0.0;
    // Only the latest wrong text is kept, so 1111, 2222, 1111 counts as three misses.
    std::string lastWrong;
};
Tries tries;

// Added while statics are initialised; without it a count or wait would carry over into the next
// world.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("HiddenInformation.AccessWindow", [] { tries = Tries{}; });

// Owns a window built by `Open`; it ends with the canvas it sits on.
class AccessWindowHolder final : public engine::Behaviour {
public:
    std::unique_ptr<HiddenInformation::AccessWindow> window;
};

engine::RectTransform* MakeCanvas() {
    return Nuvik::CanvasConstructor::CreateCanvas("AccessWindow", engine::RenderMode::ScreenSpaceOverlay, -500);
}

// Called from the initialiser list, because `passwordInput` is const and must get its field there.
engine::InputField* MakeField(engine::RectTransform* window) {
    engine::InputField* field = Nuvik::CanvasConstructor::AddInputField(window);
    field->SetContentType(engine::InputField::ContentType::Pin);
    field->SetCharacterValidation(engine::InputField::CharacterValidation::Integer);
    return field;
}

}  // namespace

HiddenInformation::AccessWindow::AccessWindow(std::string password, SuccessHandler onSuccses, std::string succsesArg,
                                              bool destroyWindowOnSuccses)
    : AccessWindow(MakeCanvas(), std::move(password), std::move(onSuccses), std::move(succsesArg),
                   destroyWindowOnSuccses) {}

// The base is constructed first, since `MakeField` needs its `baseTran`. Taking the canvas as a
// parameter lets `canvas_` refer to the one the public constructor made.
HiddenInformation::AccessWindow::AccessWindow(engine::RectTransform* canvasRect, std::string password,
                                              SuccessHandler onSuccses, std::string succsesArg,
                                              bool destroyWindowOnSuccses)
    : CanvasConstructor("AccessWindow", canvasRect),
      passwordInput(MakeField(baseTran.get())),
      targetValue(std::move(password)),
      destroyWindowOnSuccses(destroyWindowOnSuccses),
      succsesArg(std::move(succsesArg)),
      canvas_(&canvasRect->gameObject()) {
    OnSuccses += std::move(onSuccses);
    engine::RectTransform* rect = baseTran.get();
    rect->SetAnchorMin({0.2f, 0.2f});
    rect->SetAnchorMax({0.8f, 0.8f});
    // With a zero size delta the anchors alone set the size: on a canvas 1000 units wide the
    // window spans 200 to 800.
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    baseObject->AddComponent<engine::VerticalLayoutGroup>()->SetSpacing(10.0f);
    // The controls may outlive a window that its caller owns: they call it only while it lives.
    AddButton(rect, "Enter", engine::Action([this, alive = alive_] {
                  if (*alive) CheckValidPassword();
              }));
    AddButton(rect, "Cancel", engine::Action([this, alive = alive_] {
                  if (*alive) LoadFirstScene();
              }));
    passwordInput->onEndEdit.AddListener([this, alive = alive_](std::string text) {
        if (*alive) CheckValidPassword(text);
    });
}

HiddenInformation::AccessWindow::~AccessWindow() {
    *alive_ = false;
    // When the canvas is what ends the window, it is already pending or gone and must not be
    // destroyed again.
    if (engine::GameObject* canvas = canvas_.get(); canvas != nullptr && !canvas->IsPendingDestroy()) {
        engine::Object::Destroy(canvas);
    }
}

HiddenInformation::AccessWindow* HiddenInformation::AccessWindow::Open(std::string password, SuccessHandler onSuccses,
                                                                       std::string succsesArg,
                                                                       bool destroyWindowOnSuccses) {
    auto window = std::make_unique<AccessWindow>(std::move(password), std::move(onSuccses), std::move(succsesArg),
                                                 destroyWindowOnSuccses);
    // Taken before the move below, which leaves `window` empty.
    AccessWindow* made = window.get();
    made->canvas_->AddComponent<AccessWindowHolder>()->window = std::move(window);
    return made;
}

// Destruction is deferred, so an object can still be found while it is pending; missing and
// pending both count as going.
bool HiddenInformation::AccessWindow::Going() const {
    const engine::GameObject* canvas = canvas_.get();
    const engine::GameObject* window = baseObject.get();
    return canvas == nullptr || canvas->IsPendingDestroy() || window == nullptr || window->IsPendingDestroy();
}

double HiddenInformation::AccessWindow::WaitLeft() {
    const double left = tries.takenAgainAt - engine::Time::realtimeSinceStartupAsDouble();
    return left > 0.0 ? left : 0.0;
}

void HiddenInformation::AccessWindow::CheckValidPassword(const std::string& content) {
    // During a wait even the right code is ignored, and a wrong one is neither counted nor
    // lengthens the wait.
    if (OnSuccses.Count() == 0 || succeeded_ || Going() || content.empty() || WaitLeft() > 0.0) return;
    // An empty `targetValue` refuses every text, so a code that could not be loaded keeps the
    // window shut.
    if (targetValue.empty() || content != targetValue) {
        if (content == tries.lastWrong) return;  // the same text again: one try
        tries.lastWrong = content;
        ++tries.wrong;
        if (tries.wrong >= kFreeWrongTries) {
            // The third miss waits 2^0 = 1 s, the fourth 2 s, the fifth 4 s.
            tries.takenAgainAt =
                engine::Time::realtimeSinceStartupAsDouble() + std::ldexp(1.0, tries.wrong - kFreeWrongTries);
        }
        return;
    }
    tries = Tries{};
    // Set before the handler runs, so a later end of editing or "Enter" cannot raise it again.
    succeeded_ = true;
    // The window may end below; the handler gets its own copy of the argument.
    const std::string arg = succsesArg;
    if (destroyWindowOnSuccses) DestroyWindow();
    OnSuccses.Invoke(arg);
}

void HiddenInformation::AccessWindow::CheckValidPassword() {
    const engine::InputField* field = passwordInput.get();
    if (field != nullptr) CheckValidPassword(field->text());
}

void HiddenInformation::AccessWindow::DestroyWindow() {
    if (engine::GameObject* window = baseObject.get()) {
        // The parent is the canvas, whose end also takes the holder and this object with it;
        // without a parent only the window object goes.
        engine::Transform* parent = window->transform().parent();
        engine::Object::Destroy(parent != nullptr ? &parent->gameObject() : window);
    }
}

void HiddenInformation::AccessWindow::LoadFirstScene() {
    Nuvik::AdsManager::ResetLastInterstitialTime();
    engine::SceneManager::LoadScene(succsesArg, engine::LoadSceneMode::Single);
}
