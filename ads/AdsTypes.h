#pragma once

namespace Nuvik::ADS {

/// Plugs the ad layer into the framework: the ads manager's start-up hook (after the first scene),
/// the between-scenes interstitial offer, and the scene loader's interstitial request and banner
/// override. Idempotent; the app calls it at start-up, before the first scene.
void RegisterAdsTypes();

}  // namespace Nuvik::ADS
