/*
 * Two components that follow network-related state by switching objects on and off. The update
 * button decides once in Awake and, if no update is known on Android, stays hidden until the
 * version check raises its event. The offline plug polls instead, and its repetition handle also
 * tells the pointer handler whether polling is on.
 */
#include "framework/net/UpdateAppButton.h"

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"

#include "framework/core/ConstSettings.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/net/CheckVersionModule.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik {

void UpdateAppButton::Register(engine::TypeRegistry& registry) {
    registry.Register<UpdateAppButton>("Nuvik.UpdateAppButton");
}

void UpdateAppButton::Awake() {
    if (engine::Application::platform() == engine::RuntimePlatform::Android) {
        // The stored result of an earlier check is enough, so the button stays visible and needs
        // no subscription.
        if (CheckVersionModule::IsAvailableUpdateApp()) return;
        CheckVersionModule::OnVersionChecked +=
            CheckVersionModule::VersionHandler(this, [this](const std::string& v) { OnVersionChecked(v); });
        subscribed_ = true;
    }
    gameObject().SetActive(false);
}

void UpdateAppButton::OnVersionChecked(const std::string&) {
    // The text passed in is ignored: the stored result decides, so an event for a version that is
    // not newer leaves the button hidden.
    if (CheckVersionModule::IsAvailableUpdateApp()) gameObject().SetActive(true);
}

void UpdateAppButton::OnDestroy() {
    // Awake subscribes on one path only; the flag keeps the removal paired with it.
    if (!subscribed_) return;
    CheckVersionModule::OnVersionChecked -=
        CheckVersionModule::VersionHandler(this, [this](const std::string& v) { OnVersionChecked(v); });
    subscribed_ = false;
}

void UpdateAppButton::OnPointerClick(engine::PointerEventData&) {
    engine::Application::OpenURL(ConstSettings::GetApplicationMarketURL());
}

namespace Utility {

void NoInternetPlug::Register(engine::TypeRegistry& registry) {
    registry.Register<NoInternetPlug>("Nuvik.Utility.NoInternetPlug")
        .Field("plug", &NoInternetPlug::plug)
        .Field("forAssetBundlesOnly", &NoInternetPlug::forAssetBundlesOnly)
        .Method("Refresh", &NoInternetPlug::Refresh);
}

void NoInternetPlug::OnEnable() {
    // Returning here leaves plug as it was and action null, which also turns OnPointerDown off.
    if (forAssetBundlesOnly && !NuvikSettings::settings()->asset_bundle_storage_enabled) return;
    // Sets the plug at once, so it does not depend on when the repetition first fires.
    Refresh();
    action = DelayedCallHandler::InvokeRepeating(this, engine::Action(this, [this] { Refresh(); }), 1.0f);
}

void NoInternetPlug::OnDisable() {
    if (action) CoroutineHandler::Stop(action);
    // Cleared because OnPointerDown takes a set handle as the sign that checking is running.
    action = {};
}

void NoInternetPlug::Refresh() {
    if (auto* p = plug.get()) {
        p->SetActive(engine::Application::internetReachability() == engine::NetworkReachability::NotReachable);
    }
}

void NoInternetPlug::OnPointerDown(engine::PointerEventData&) {
    if (!action) return;
    if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) return;
    if (auto* system = engine::EventSystem::current()) system->SetSelectedGameObject(&gameObject());
}

}  // namespace Utility

}  // namespace Nuvik
