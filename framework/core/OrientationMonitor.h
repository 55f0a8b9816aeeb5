#pragma once

#include <memory>

#include "framework/core/AgentObject.h"
#include "framework/core/SafeEvent.h"

namespace Nuvik {

/// Landscape/portrait flips of the screen as a safe event.
///
/// The monitor remembers whether the screen was landscape (left or right) when it was created. Every
/// frame while its check is on and `changed` has a handler, it compares that with the screen: on a
/// flip it updates the flag, logs the error line "Changed" and invokes `changed`. Without listeners
/// the flag keeps the orientation seen at creation.
/// @warning Main thread only.
class OrientationMonitor : public AgentObject<OrientationMonitor> {
public:
    using Handler = SafeEvent<void()>::Handler;

    OrientationMonitor() = default;

    static inline std::unique_ptr<SafeEvent<void()>> changed;

    /// Ignored unless the screen may auto-rotate to a landscape side (left or right) and to a portrait
    /// one (normal or upside down). Otherwise ensures the monitor, switches its check on and subscribes.
    static void AddOnOrientationChanged(Handler handler);
    /// Nothing when the event was never made. Otherwise unsubscribes; with no handler left the
    /// monitor's check goes off.
    static void RemoveOnOrientationChanged(const Handler& handler);
    /// Orientation flips: `+=` and `-=` as the two operations above.
    static constexpr EventAccessor<void()> OnOrientationChanged{&AddOnOrientationChanged, &RemoveOnOrientationChanged};

    /// Ensures the monitor and gives its `landscape` flag.
    static bool IsLandscape();
    /// Whether the screen's orientation is landscape left or right, read now.
    static bool CheckLandscapeOrientation();

    /// Whether the screen was landscape at the last check (or at creation).
    bool landscape = false;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Nuvik
