/*
 * Counts quick taps and, when enough come in a row, swaps the current scene for a diagnostics
 * scene guarded by a code window. Pointer clicks and mouse presses both feed `Tap`, which defers
 * `ShowAccessWindow` to the end of the frame. That builds the new scene under a full cover and
 * gives the access window `ShowWindow` as its success handler, with the name of the scene to
 * return to. The code comes from a settings resource, read on first use and kept for the run.
 */
#include "diagnostics/HiddenInformation.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scenes/scene_manager.h"

#include "ads/AdsManager.h"
#include "diagnostics/AccessWindow.h"
#include "diagnostics/HiddenWindow.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/screen/ServiceFade.h"

namespace {

// The configured access code of this run; loaded on first use.
std::optional<std::string> configuredCode;

// The code stays text, so leading zeros count: "0042" passes, while "42" and "12a4" fail.
bool FourDigits(const std::string& text) {
    if (text.size() != 4) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Reads "passValue" of the settings resource; empty (logged, never with the value) when unusable.
std::string ReadCode() {
    const std::string file = std::string(HiddenInformation::kSettingsResource) + ".json";
    const std::vector<std::string> endings{".json"};
    const std::optional<std::string> text = engine::Resources::LoadText(HiddenInformation::kSettingsResource, endings);
    if (!text) {
        engine::Debug::LogError(file + " is missing: no access code is configured, so the diagnostics stay closed.");
        return {};
    }
    const std::optional<nlohmann::json> doc = engine::JsonUtility::Parse(*text, file);
    if (!doc) return {};  // the parse error is logged
    // A document that is not an object, such as an array, yields `end()` and so fails the same
    // check as a missing key.
    const auto it = doc->is_object() ? doc->find("passValue") : doc->end();
    // The order matters: `get<std::string>()` throws on a value that is not a string, so an
    // unquoted 1234 must be refused by `is_string()` first.
    if (it == doc->end() || !it->is_string() || !FourDigits(it->get<std::string>())) {
        engine::Debug::LogError(file +
                                ": \"passValue\" must be a text of four decimal digits; the diagnostics stay closed.");
        return {};
    }
    return it->get<std::string>();
}

// Makes the next world read the resource again instead of keeping the earlier code.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("HiddenInformation.passValue", [] { configuredCode.reset(); });

}  // namespace

const std::string& HiddenInformation::passValue() {
    // A failed read is cached too, as an empty string, so its error is logged once per run and not
    // at every opening.
    if (!configuredCode) configuredCode = ReadCode();
    return *configuredCode;
}

void HiddenInformation::Tap() {
    if (!active) return;
    // The first tap of a row starts the clearing timer and later taps do not restart it, so the
    // whole row must fit into `kClickWindowSeconds`.
    if (clicksInRow == 0) {
        clearCall_ = Nuvik::DelayedCallHandler::Invoke(
            this, engine::Action::Bind<&HiddenInformation::ClearCountClicks>(this), kClickWindowSeconds);
    }
    ++clicksInRow;
    // The entrance opens on the tap after `required_clicks`: if that were 5, the sixth tap would
    // open it.
    if (clicksInRow <= required_clicks) return;
    // A timer left running would clear the count in the middle of the next row.
    Nuvik::CoroutineHandler::Stop(clearCall_);
    clearCall_ = {};
    clicksInRow = 0;
    // The entrance unloads this component's scene at once: never under this component's own call.
    if (engine::World* world = engine::World::Current()) world->RunAtEndOfFrame([] { ShowAccessWindow(); });
}

void HiddenInformation::ClearCountClicks() {
    clicksInRow = 0;
    clearCall_ = {};
}

void HiddenInformation::OnPointerClick(engine::PointerEventData&) { Tap(); }

void HiddenInformation::OnMouseDown() { Tap(); }

// The pending call is bound to `this`, so it must not outlive the component.
void HiddenInformation::OnDestroy() { Nuvik::CoroutineHandler::Stop(clearCall_); }

void HiddenInformation::ShowAccessWindow() {
    using namespace Nuvik;
    // Taps on several components can each queue an opening; the scene's existence stops a second
    // one.
    if (engine::SceneManager::GetSceneByName(sceneName).IsValid()) {
        engine::Debug::LogError("HiddenInformation: the scene '" + sceneName + "' is open already.");
        return;
    }
    // 1. The empty diagnostics scene beside the loaded ones.
    const engine::Scene hidden = engine::SceneManager::CreateScene(sceneName);
    if (!hidden.IsValid()) return;  // logged
    // 2. Covered at once.
    ServiceFade::FadeScreen(1.0f, 0.0f, nullptr);
    ServiceFade::ShowLoadingUI();
    // 3. The scene left ends now; everything made from here on belongs to the diagnostics scene.
    const engine::Scene left = engine::SceneManager::GetActiveScene();
    // Copied before the unload, because both "Cancel" and the success handler need the name
    // afterwards.
    const std::string backTo = left.name();
    // The diagnostics scene already exists here, so unloading the old one does not leave the app
    // without a scene.
    if (left != hidden) engine::SceneManager::UnloadScene(left);
    engine::SceneManager::SetActiveScene(hidden);
    // 4. A camera that clears to the diagnostics' red. (The engine's audio listener is global.)
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(140.0f / 255.0f, 57.0f / 255.0f, 57.0f / 255.0f, 1.0f);
    // 5. The access window.
    AccessWindow::Open(passValue(), AccessWindow::SuccessHandler(&HiddenInformation::ShowWindow), backTo, true);
    // 6. The banner stays hidden when the screen clears.
    if (const auto& banner = AdsManager::smallBannerLifecycle()) {
        banner->OverrideSettings(false, ADS::AdPosition::Undefined, ADS::AdSize(0, 0));
    }
    // 7. Uncovered.
    ServiceFade::HideLoadingUI();
    ServiceFade::FadeScreen(0.0f, 0.5f);
}

// Runs as the `OnSuccses` handler, after the access window's canvas has been marked for
// destruction. `backToSceneName` is the name `ShowAccessWindow` saved from the scene it unloaded.
void HiddenInformation::ShowWindow(const std::string& backToSceneName) {
    using namespace Nuvik;
    HiddenWindow::Show(backToSceneName);
    if (const auto& banner = AdsManager::smallBannerLifecycle()) {
        // Passes no value where `ShowAccessWindow` passed false; the position and size arguments
        // are the same.
        banner->OverrideSettings(std::nullopt, ADS::AdPosition::Undefined, ADS::AdSize(0, 0));
    }
    ServiceFade::FadeScreen(0.0f, 0.5f);
}

void HiddenInformation::Register(engine::TypeRegistry& registry) {
    registry.Register<HiddenInformation>("HiddenInformation")
        .Field("active", &HiddenInformation::active)
        .Field("clicksInRow", &HiddenInformation::clicksInRow)
        .Method("ClearCountClicks", &HiddenInformation::ClearCountClicks);
}
