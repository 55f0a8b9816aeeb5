#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/text.h"
#include "engine/routines/routine.h"
#include "engine/ui/fwd.h"

#include "framework/core/AgentObject.h"

namespace Nuvik {

/// A one-line text overlay on the service canvas (the download progress line of a scene change).
///
/// One instance, made from the resource template "ServiceMessage" as the last child of the service
/// canvas (above the fade) on the first `Show`, and kept for the whole run; the message object is
/// active while a message shows. Without the template the first `Show` logs the template warning
/// and makes a bare instance on the service object that ignores every call from then on
/// (`is_empty_prefab`).
///
/// Timed hides run on game time: they lengthen while the game is slowed and wait while it is
/// paused. `Show` cancels any pending timed hide.
/// @warning Main thread only.
class ServiceMessage : public AgentObject<ServiceMessage> {
public:
    /// Describes the type to the type registry as "Nuvik.ServiceMessage".
    static void Register(engine::TypeRegistry& registry);

    /// Resource path of the message template.
    static inline const std::string prefab_path = "ServiceMessage";

    /// The message text, set in the template.
    engine::Ref<engine::Text> message;
    /// True for the bare instance made without a template: it shows nothing.
    bool is_empty_prefab = false;

    ServiceMessage() = default;

    /// Shows `message`: activates the message object, sets the text, cancels a pending timed hide
    /// and, when `duration` > 0, hides it again after `duration` seconds of game time. Makes the
    /// service on first use (the empty fallback without a template). Does nothing on the empty
    /// instance. Returns the instance, so the fluent setters can follow.
    static ServiceMessage* Show(const std::string& message, float duration);
    /// Hides the message after `delay` seconds of game time, or at once when `delay` <= 0. Nothing
    /// when there is no instance or it is the empty one.
    static void Hide(float delay);

    /// Places the message at one of nine screen positions, numbered 0 to 8 row by row from the upper
    /// left as the text anchors are: the message rectangle's pivot and both anchors become
    /// ((anchor mod 3) × 0.5, 1 − (anchor div 3) × 0.5). Nothing on the empty instance.
    ServiceMessage* SetPosition(engine::TextAnchor anchor);
    /// Aligns the text within its rectangle. Nothing on the empty instance.
    ServiceMessage* SetAlligment(engine::TextAnchor anchor);
    /// Replaces the text. Nothing on the empty instance.
    ServiceMessage* SetMessage(const std::string& text);

    /// Calls `HideMessage` after `delay` seconds of game time (`Show` cancels it).
    void HideDelay(float delay);
    /// Deactivates the message object.
    void HideMessage();

    /// Whether a timed hide is pending.
    bool IsHidePending() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// Stops every pending timed hide.
    void CancelHide();

    std::vector<engine::RoutineHandle> pendingHides_;
};

}  // namespace Nuvik
