/*
 * Shows, changes and hides the one-line message held by a single shared instance, which the static
 * calls reach through LiveAgent. Show creates the instance on demand and marks it empty when there
 * is no usable text, after which the other calls return early. Timed hides run as routines whose
 * handles collect in pendingHides_, and Show and OnDestroy stop them so that an old timer cannot
 * hide a newer message.
 */
#include "framework/screen/ServiceMessage.h"

#include <utility>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/core/ServiceContainer.h"

namespace Nuvik {

namespace {
ServiceMessage* LiveAgent() {
    return ServiceMessage::IsPresent(ServiceMessage::agent) ? ServiceMessage::agent : nullptr;
}
}  // namespace

void ServiceMessage::Awake() {
    if (!ClaimAgent()) return;
    // A template that does not name its text gets the first one on its object. The bare instance
    // on the service object takes none: the texts below it belong to other overlays.
    if (!message && &gameObject() != ServiceContainer::container.get()) {
        message = GetComponentInChildren<engine::Text>(true);
    }
}

void ServiceMessage::OnDestroy() {
    CancelHide();
    AgentObject<ServiceMessage>::OnDestroy();
}

// The result is null when no live instance exists even after the creation attempt.
ServiceMessage* ServiceMessage::Show(const std::string& text, float duration) {
    engine::TypeRegistry::Instance().RegisterOnce(&ServiceMessage::Register);
    if (CheckUIAgent(prefab_path, false)) {
        ServiceMessage* service = LiveAgent();
        if (service == nullptr || service->is_empty_prefab) return service;
        if (!service->message) {
            engine::Debug::LogError("ServiceMessage \xE2\x96\xBA The template \"" + prefab_path +
                                    "\" has no message text (field message); messages are not shown.");
            // Setting the flag means the error is logged once; later calls leave at the
            // is_empty_prefab test above.
            service->is_empty_prefab = true;
            return service;
        }
        service->message->gameObject().SetActive(true);
        service->message->SetText(text);
        // Old timers are stopped before the new one is added, since CancelHide would stop that one
        // too. With a duration of 0 or less the message stays until something hides it.
        service->CancelHide();
        if (duration > 0.0f) service->HideDelay(duration);
        return service;
    }
    CheckAgent();
    ServiceMessage* service = LiveAgent();
    if (service != nullptr) service->is_empty_prefab = true;
    return service;
}

void ServiceMessage::Hide(float delay) {
    ServiceMessage* service = LiveAgent();
    if (service == nullptr || service->is_empty_prefab) return;
    if (delay > 0.0f) {
        service->HideDelay(delay);
    } else {
        service->HideMessage();
    }
}

ServiceMessage* ServiceMessage::SetPosition(engine::TextAnchor anchor) {
    if (is_empty_prefab || !message) return this;
    // Pivot and both anchors share one point, which pins the rectangle by its matching corner,
    // edge or centre: anchor 5 gives (1, 0.5), the middle of the right edge.
    const engine::Vector2 point = engine::TextAnchorFraction(anchor);
    engine::RectTransform& rect = message->rectTransform();
    rect.SetPivot(point);
    rect.SetAnchorMin(point);
    rect.SetAnchorMax(point);
    return this;
}

ServiceMessage* ServiceMessage::SetAlligment(engine::TextAnchor anchor) {
    if (is_empty_prefab || !message) return this;
    message->SetAlignment(anchor);
    return this;
}

// Pending timed hides are left running, so the new text disappears when the earlier timer ends.
ServiceMessage* ServiceMessage::SetMessage(const std::string& text) {
    if (is_empty_prefab || !message) return this;
    message->SetText(text);
    return this;
}

// Hides add up instead of replacing each other: calls with 5 and then 2 seconds hide the message
// after 2, and again after 5 unless Show cancels them.
void ServiceMessage::HideDelay(float delay) {
    if (is_empty_prefab) return;
    // On the persistent host, so a hide can be pending while the message object is inactive; the
    // callback is bound to this component and does nothing once it is gone.
    if (engine::RoutineRunner* runner = engine::RoutineRunner::Current()) {
        // Handles of finished routines are dropped here, which keeps the list from growing with
        // each timed hide.
        std::erase_if(pendingHides_, [runner](const engine::RoutineHandle& h) { return !runner->IsRunning(h); });
    }
    const engine::Action hide(this, [this]() { HideMessage(); });
    pendingHides_.push_back(CoroutineHandler::Start(engine::GameSeconds{delay}, hide, false, false));
}

void ServiceMessage::HideMessage() {
    if (is_empty_prefab || !message) return;
    message->gameObject().SetActive(false);
}

bool ServiceMessage::IsHidePending() const {
    engine::RoutineRunner* runner = engine::RoutineRunner::Current();
    if (runner == nullptr) return false;
    for (const engine::RoutineHandle& h : pendingHides_) {
        if (runner->IsRunning(h)) return true;
    }
    return false;
}

void ServiceMessage::CancelHide() {
    for (const engine::RoutineHandle& h : pendingHides_) CoroutineHandler::Stop(h);
    pendingHides_.clear();
}

void ServiceMessage::Register(engine::TypeRegistry& registry) {
    registry.Register<ServiceMessage>("Nuvik.ServiceMessage")
        .Field("message", &ServiceMessage::message)
        .Field("is_empty_prefab", &ServiceMessage::is_empty_prefab)
        .Method("HideMessage", &ServiceMessage::HideMessage)
        .Method("HideDelay", &ServiceMessage::HideDelay);
}

}  // namespace Nuvik
