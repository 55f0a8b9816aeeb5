/*
 * Gathers the text constants that name ad networks, so that code can register or compare a network
 * without spelling its name again.
 */
#pragma once

namespace Nuvik::ADS {

/// The network names that waterfall rows carry in `net`.
struct AdNetwork {
    // The struct is only a scope for static constants, so nothing needs an object of it.
    AdNetwork() = delete;

    static constexpr const char* Facebook = "Facebook";
    static constexpr const char* Applovin = "AppLovin";
    static constexpr const char* MyTarget = "myTarget";
    static constexpr const char* InMobi = "InMobi";
    static constexpr const char* MobFox = "MobFox";
    static constexpr const char* Chartboost = "Chartboost";
    static constexpr const char* Vungle = "Vungle";
    static constexpr const char* Kidoz = "Kidoz";
    static constexpr const char* StartApp = "StartApp";
    static constexpr const char* AppBrain = "AppBrain";
    // The text is shorter than the constant's name, and the text is what counts in a comparison.
    static constexpr const char* KelvoAds = "Kelvo";
    static constexpr const char* SuperAwesome = "SuperAwesome";
    static constexpr const char* AdColony = "AdColony";
    static constexpr const char* Admob = "AdMob";
    static constexpr const char* IronSource = "IronSource";
    static constexpr const char* Yandex = "Yandex";
    static constexpr const char* NuvikTarget = "NuvikTarget";
    // DummyProvider registers under this name and adds "Dummy1" to "Dummy3" as plain literals.
    static constexpr const char* Dummy = "Dummy";
};

}  // namespace Nuvik::ADS
