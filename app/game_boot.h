#pragma once

#include <string>
#include <utility>

#include "ads/AdsTypes.h"
#include "audio/AudioTypes.h"
#include "diagnostics/DiagnosticsTypes.h"
#include "framework/FrameworkTypes.h"
#include "painting/PaintingTypes.h"
#include "promo/PromoTypes.h"
#include "screens/ScreensTypes.h"
#include "uikit/UikitTypes.h"

/// Registers every component type of the game's own libraries with the engine's type registry, so
/// scenes and templates can name them. Idempotent. Inline, so the test programs that link every
/// library boot the same game as the executable.
inline void RegisterGameTypes() {
    Nuvik::RegisterFrameworkTypes();
    Nuvik::RegisterAudioTypes();
    RegisterUikitTypes();
    RegisterPaintingTypes();
    RegisterScreensTypes();
    Nuvik::ADS::RegisterAdsTypes();
    RegisterPromoTypes();
    RegisterDiagnosticsTypes();
}

/// The start of a run: the boot scene, and the scene asked for on the command line once the game
/// has reached its first scene.
class GameBoot {
public:
    static constexpr const char* kBootScene = "InitScene";

    explicit GameBoot(std::string requestedScene)
        : requested_(std::move(requestedScene)), reached_(requested_.empty()) {}
    /// Called after every frame: asks for the requested scene once the boot sequence has left the
    /// boot scene and no scene change is running, and notes when it has become the active scene.
    void AfterFrame();

    /// Whether the requested scene has been the active scene (true when none was requested).
    bool reached() const { return reached_; }
    const std::string& requested() const { return requested_; }

private:
    std::string requested_;
    bool done_ = false;
    bool reached_ = false;
};
