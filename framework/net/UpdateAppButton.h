#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/routines/routine.h"
#include "engine/ui/event_data.h"

namespace engine {
class TypeRegistry;
}

namespace Nuvik {

/// A button that shows itself only while an update of the app is pending (Android only) and opens
/// the app's store page when touched.
class UpdateAppButton : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    /// Describes the type to the type registry as "Nuvik.UpdateAppButton".
    static void Register(engine::TypeRegistry& registry);

    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    /// On Android stays active while an update is available; otherwise waits for the version check
    /// (hidden). Hidden on every other platform.
    void Awake() override;
    void OnDestroy() override;

private:
    void OnVersionChecked(const std::string& version);
    bool subscribed_ = false;
};

namespace Utility {

/// Shows `plug` while there is no network, checking once a second of game time while enabled.
class NoInternetPlug : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    /// Describes the type to the type registry as "Nuvik.Utility.NoInternetPlug".
    static void Register(engine::TypeRegistry& registry);

    /// Shown while offline.
    engine::Ref<engine::GameObject> plug;
    /// Only at work while the settings' asset bundle storage is enabled.
    bool forAssetBundlesOnly = false;
    /// The running repetition, or the null handle.
    engine::RoutineHandle action;

    /// `plug` is active exactly while the network is not reachable.
    void Refresh();
    /// While offline (and checking), selects this object in the current event system.
    void OnPointerDown(engine::PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Utility

}  // namespace Nuvik
