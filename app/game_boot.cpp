#include "app/game_boot.h"

#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"

#include "ads/AdsTypes.h"
#include "audio/AudioTypes.h"
#include "diagnostics/DiagnosticsTypes.h"
#include "framework/FrameworkTypes.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/ServiceFade.h"
#include "painting/TextureRotation.h"
#include "promo/PromoTypes.h"
#include "screens/ScreensTypes.h"
#include "uikit/StaticParams.h"

void RegisterGameTypes() {
    Nuvik::RegisterFrameworkTypes();
    Nuvik::RegisterAudioTypes();
    RegisterUikitTypes();
    RegisterPaintingTypes();
    RegisterScreensTypes();
    Nuvik::ADS::RegisterAdsTypes();
    RegisterPromoTypes();
    RegisterDiagnosticsTypes();
}

void GameBoot::AfterFrame() {
    if (reached_) return;
    if (engine::SceneManager::GetActiveScene().name() == requested_) {
        reached_ = true;
        return;
    }
    if (done_) return;
    // The boot scene hands over to the first scene through the loader; wait for that to finish.
    if (Nuvik::SceneManagement::SceneLoaderBase::IsLoadingLevel()) return;
    // ... and for the screen to uncover, so the next change does not cut the fade short.
    if (Nuvik::ServiceFade::fadeJob) return;
    if (engine::SceneManager::GetActiveScene().name() == kBootScene) return;
    done_ = true;
    if (!engine::SceneManager::CanLoad(requested_)) {
        engine::Debug::LogError("No scene named \"" + requested_ + "\" in the build");
        return;
    }
    Nuvik::SceneManagement::SceneLoaderBase::SwitchToScene(requested_);
}
