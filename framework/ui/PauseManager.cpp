/*
 * Keeps one effective pause state and mirrors it into the engine's time scale. Pause buttons, ad
 * callbacks and the application's pause event end in the two-argument `SetPause`, which drops
 * repeats, so listeners hear of changes only. `game_paused` is the guard by which the ad and
 * background callbacks give way to the player. The subscriptions are made in `StaticAwake`, once
 * per start-up hook call, and `ResetForNewWorld` returns the static state to its starting values.
 */
#include "framework/ui/PauseManager.h"

#include <memory>

#include "engine/core/startup.h"
#include "engine/core/world.h"
#include "engine/time/time.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/ApplicationEventAgent.h"
#include "framework/core/AwakeStatic.h"
#include "framework/core/CoroutineHandler.h"

namespace Nuvik {

namespace {
using ADS::Core::AdsInterop;

// Each world is one run of the app: the pause starts afresh.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.PauseManager", [] { PauseManager::ResetForNewWorld(); });
}  // namespace

void PauseManager::SetPause(bool pause, bool save_state) {
    if (pause == paused) return;
    // Set before the routine starts: its first step reads `paused` at once and would end if it
    // still saw false.
    paused = pause;
    if (save_state) game_paused = pause;
    engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
    if (pause) (void)CoroutineHandler::Start(std::make_shared<UpdateTimeScale>());
    // Raised last, so handlers already see the new flags and time scale.
    pauseEvent.Invoke(pause);
}

void PauseManager::AdShown() {
    if (!game_paused) SetPause(true, false);
}

void PauseManager::AdClosed() {
    if (!game_paused) SetPause(false, false);
}

void PauseManager::OnApplicationPause(bool pause) {
    if (game_paused || AdsInterop::interstitial_shown() || AdsInterop::rewarded_shown()) return;
    SetPause(pause, false);
}

void PauseManager::StaticAwake() {
    AwakeStatic::Done<PauseManager>();
    AdsInterop::OnInterstitialShown += engine::Action(&PauseManager::AdShown);
    AdsInterop::OnRewardedShown += engine::Action(&PauseManager::AdShown);
    AdsInterop::OnInterstitialClosed += engine::Action(&PauseManager::AdClosed);
    AdsInterop::OnRewardedClosed += engine::Action(&PauseManager::AdClosed);
    ApplicationEventAgent::OnPause += ApplicationEventAgent::BoolHandler(&PauseManager::OnApplicationPause);
}

bool PauseManager::UpdateTimeScale::MoveNext() {
    if (!paused) return false;
    engine::Time::SetTimeScale(0.0f);
    return true;
}

void PauseManager::ResetForNewWorld() {
    // The flags are written directly, so the reset raises no pause event.
    pauseEvent.Clear();
    game_paused = false;
    paused = false;
}

void PauseManager::Register(engine::TypeRegistry&) {
    engine::StartupHooks::Register("Nuvik.PauseManager.StaticAwake", engine::StartupPhase::AfterFirstScene,
                                   &PauseManager::StaticAwake);
}

}  // namespace Nuvik
