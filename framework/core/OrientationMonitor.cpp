/*
 * Watches for the screen turning between portrait and landscape and calls the handlers held in
 * changed. Awake records the first state, and Update compares it with the current one. Adding a
 * handler enables the component and removing the last one disables it, while the static changed is
 * emptied whenever a world is created.
 */
#include "framework/core/OrientationMonitor.h"

#include <utility>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Nuvik {

void OrientationMonitor::AddOnOrientationChanged(Handler handler) {
    using engine::Screen;
    const bool toLandscape = Screen::autorotateToLandscapeLeft() || Screen::autorotateToLandscapeRight();
    const bool toPortrait = Screen::autorotateToPortrait() || Screen::autorotateToPortraitUpsideDown();
    // When autorotation allows just one of the two kinds, the handler is not kept and no agent is
    // asked for.
    if (!toLandscape || !toPortrait) return;
    CheckAgent();
    if (agent != nullptr) agent->SetEnabled(true);
    changed += std::move(handler);
}

void OrientationMonitor::RemoveOnOrientationChanged(const Handler& handler) {
    if (!changed) return;
    changed -= handler;
    if (changed->Count() == 0 && agent != nullptr) agent->SetEnabled(false);
}

bool OrientationMonitor::IsLandscape() {
    CheckAgent();
    return agent != nullptr && agent->landscape;
}

bool OrientationMonitor::CheckLandscapeOrientation() {
    const engine::ScreenOrientation o = engine::Screen::orientation();
    return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

void OrientationMonitor::Awake() {
    if (!ClaimAgent()) return;
    landscape = CheckLandscapeOrientation();
}

void OrientationMonitor::Update() {
    if (!IsSet(changed)) return;
    if (CheckLandscapeOrientation() == landscape) return;
    // Stored before the handlers run, so one that calls IsLandscape gets the new state.
    landscape = !landscape;
    engine::Debug::LogError("Changed");
    changed->Invoke();
}

namespace {
// Each world is one run of the app: nobody listens for orientation changes yet.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.OrientationMonitor", [] { OrientationMonitor::changed.reset(); });
}  // namespace

}  // namespace Nuvik
