/*
 * Holds the ads settings of the current run in one shared record, which the app and the
 * remote-settings service can both change. Accessors reach it through settings(), which loads the
 * platform's record when none is held. Setters write the record, then some tell registered
 * listeners or pass the value to the native SDK. The first use of a remote key subscribes to
 * updates and copies remote values over the record. Each new world drops the record, the listeners
 * and the subscription.
 */
#include "ads/AdsSettings.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "engine/app/remote_settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

#include "ads/AdsLog.h"
#include "ads/AdsManager.h"
#include "ads/AdsPlugins.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

namespace Nuvik::ADS {

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Calls `call` on each listener of a snapshot of `list` that is still listed when its turn comes,
// so a listener may remove itself (or another) during the walk. A listener that throws is skipped;
// its exception is logged in development builds only.
template <class L, class F>
void TellListeners(const std::list<L*>& list, F call) {
    // The walk goes over a copy because a callback that removes a listener would invalidate an
    // iterator into the live list. A listener added meanwhile first hears of the next change.
    const std::vector<L*> snapshot(list.begin(), list.end());
    for (L* listener : snapshot) {
        // Compares addresses without touching the object, so a listener removed and destroyed by
        // an earlier callback is not called.
        if (std::find(list.begin(), list.end(), listener) == list.end()) continue;
        try {
            call(*listener);
        } catch (const std::exception& e) {
            if (engine::Application::isDebugBuild()) Utils::LogException(e, AdsSettings::log_tag);
        } catch (...) {
            if (engine::Application::isDebugBuild())
                Utils::LogException(std::current_exception(), AdsSettings::log_tag);
        }
    }
}

template <class L>
void AddUnlessListed(std::list<L*>& list, L* listener) {
    if (listener == nullptr || std::find(list.begin(), list.end(), listener) != list.end()) return;
    list.push_back(listener);
}

// Seconds cut towards zero, kept inside the integer range (an interval is finite and bounded once
// read, but a caller may have set any float).
int WholeSeconds(float seconds) {
    // NaN must leave first: it would pass through trunc and clamp unchanged, and converting it to
    // int is undefined.
    if (std::isnan(seconds)) return Core::AdsSettingsData::kUnsetNumber;
    const double cut = std::trunc(static_cast<double>(seconds));
    // Doubles hold both int limits exactly; a float would round the upper one to 2147483648, which
    // does not fit. 45.9 gives 45 and 1e20 gives 2147483647.
    return static_cast<int>(std::clamp(cut, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Exists for its initializer, which hooks the reset to the creation of each world; nothing reads
// the value.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.ADS.AdsSettings", [] { AdsSettings::ResetForNewWorld(); });

}  // namespace

// Loads whenever the pointer is empty: at first use, after ResetForNewWorld and after SetSettings
// was given null. The load also turns the prepare-all mode off, which SetSettings does not. The
// result refers to the stored pointer itself, so assigning to it replaces the record.
std::shared_ptr<Core::AdsSettingsData>& AdsSettings::settings() {
    if (!settings_) {
        prepare_all_networks = false;
        settings_ = Core::AdsSettingsData::GetForPlatform(Utils::GetTargetPlatform());
    }
    return settings_;
}

void AdsSettings::UseTesterSettings() {
    std::string failure;
    auto record = Core::AdsSettingsData::LoadResource(tester_resource_path, &failure);
    if (!record) {
        AdsLog::LogError(failure + "; the testers' ads settings are not used");
        return;
    }
    SetSettings(std::move(record));
    AdsLog::LogWarning("The testers' ads settings \"" + std::string(tester_resource_path) + "\" are used");
}

void AdsSettings::SetSettings(std::shared_ptr<Core::AdsSettingsData> record) { settings_ = std::move(record); }

std::string AdsSettings::GetLocation() { return settings()->Location; }

void AdsSettings::SetConsent(bool consent) {
    // Read before the record changes, since storing 0 or 1 wipes out the awaiting state 2. From 2,
    // SetConsent(false) stores 0 and still queues the start; a second call finds 0 and queues
    // nothing.
    const bool awaited = IsWaitConsentToInitialize();
    if (auto& record = settings()) {
        record->ask_consent = consent ? 1 : 0;
    } else {
        AdsLog::Log("Set consent canceled. Ads Settings not found");
    }
    AdsLog::Log(std::string("Consent changed to ") + TrueFalse(consent));
    TellListeners(listeners, [consent](IOptionsListener& l) { l.OnConsentChanged(consent); });
    if (awaited) {
        AdsLog::Log("Initialize on set first consent state");
        NextFrameCall::Add(engine::Action(&AdsManager::ForceInitialize));
    }
}

bool AdsSettings::IsWaitConsentToInitialize() { return settings()->ask_consent == 2; }

// False both for a refusal (0) and while the answer is awaited (2); IsWaitConsentToInitialize
// tells these apart.
bool AdsSettings::GetConsent() { return settings()->ask_consent == 1; }

int AdsSettings::GetBannerRefreshDelay() { return settings()->banner_refresh; }

void AdsSettings::BannerRefreshDelay(int value) {
    // An absent key reads as the -1 passed here, and a remote 0 also counts as not set, so both
    // let the app's value through.
    if (Remote::GetRefreshBannerDelay(-1) <= 0) {
        SetBannerRefreshDelay(value);
    } else {
        AdsLog::LogWarning("Banner Refresh failed to change as defined by RemoteSettings.");
    }
}

void AdsSettings::SetBannerRefreshDelay(int value) {
    value = std::clamp(value, Core::AdsSettingsData::kMinBannerRefresh, Core::AdsSettingsData::kMaxBannerRefresh);
    // Must run before the store below: afterwards both values would be equal and the native SDK
    // would not hear of a change. The entry is tested because calling an empty std::function
    // throws.
    if (Utils::GetTargetPlatform() == engine::RuntimePlatform::Android && value != settings()->banner_refresh &&
        AdsPlugins::setNativeRefreshBannerDelay)
        AdsPlugins::setNativeRefreshBannerDelay(value);
    settings()->banner_refresh = value;
}

void AdsSettings::SetNativeDebug(bool debug) {
    AdsLog::LogWarning(std::string("Native debug mode changed to ") + TrueFalse(debug));
    if (auto& record = settings()) {
        record->debugMode = debug;
    } else {
        AdsLog::LogWarning("Set native debug mode canceled. Ads Settings not found");
    }
    TellListeners(listeners, [debug](IOptionsListener& l) { l.OnNativeDebugChanged(debug); });
}

bool AdsSettings::IsNativeDebugEnabled() { return settings()->debugMode; }

void AdsSettings::SetMutedAdSounds(bool muted) { Core::AdsInterop::SetMutedAdSounds(muted); }

bool AdsSettings::IsMutedAdSounds() { return Core::AdsInterop::IsMutedAdSounds(); }

void AdsSettings::OnMuteAdSoundsChanged(bool muted) {
    AdsLog::Log(std::string("Mute ad changed to ") + TrueFalse(muted));
    TellListeners(listeners, [muted](IOptionsListener& l) { l.OnMuteAdSoundsChanged(muted); });
}

Core::LoadingManagerMode AdsSettings::loadingMode() { return settings()->loadingMode; }

void AdsSettings::loadingMode(Core::LoadingManagerMode mode) {
    settings()->loadingMode = mode;
    if (Utils::GetTargetPlatform() == engine::RuntimePlatform::Android && AdsPlugins::setNativeLoadingMode)
        AdsPlugins::setNativeLoadingMode(mode);
}

void AdsSettings::forcePrepareAllNetworksMode(bool prepare) {
    prepare_all_networks = prepare;
    if (AdsPlugins::updateMediationManagers) AdsPlugins::updateMediationManagers();
}

void AdsSettings::SetInterstitialInterval(float seconds) {
    // Unlike for the banner refresh, a remote 0 counts as set here; only a negative answer, such
    // as the -1 of an absent key, lets the app's value in.
    if (Remote::GetInterstitialInterval(-1) >= 0) {
        AdsLog::LogWarning("Interstitial Interval failed to change as defined by RemoteSettings.");
        return;
    }
    // Stored as given, without a range check; a later Remote::Refresh with the key absent cuts it
    // to whole seconds, 45.7 becoming 45.
    settings()->interstitial_delay = seconds;
}

float AdsSettings::GetInterstitialInterval() { return settings()->interstitial_delay; }

void AdsSettings::AddOptionsListener(IOptionsListener* listener) { AddUnlessListed(listeners, listener); }

void AdsSettings::RemoveOptionsListener(IOptionsListener* listener) { listeners.remove(listener); }

// Names must match exactly, including case. SetAppIdForNetwork maps the same names to the same
// fields, so change both together.
std::string AdsSettings::FindAppIDForNetwork(const std::string& network) {
    const auto& s = *settings();
    if (network == "AdMob") return s.admob_app_id;
    if (network == "AppLovin") return s.applovin_app_id;
    if (network == "IronSource") return s.ironsource_app_id;
    if (network == "NuvikTarget") return s.target_ad_root;
    return {};
}

void AdsSettings::SetAppIdForNetwork(const std::string& network, const std::string& appId) {
    auto& s = *settings();
    if (network == "AdMob") s.admob_app_id = appId;
    if (network == "AppLovin") s.applovin_app_id = appId;
    if (network == "IronSource") s.ironsource_app_id = appId;
    if (network == "NuvikTarget") s.target_ad_root = appId;
}

std::string AdsSettings::FindDemoAppIDForNetwork(const std::string& network, engine::RuntimePlatform platform) {
    if (network == "AdMob" && platform == engine::RuntimePlatform::IPhonePlayer)
        return "ca-app-pub-3940256099942544~1458002511";
    if (network == "AdMob" && platform == engine::RuntimePlatform::Android)
        return "ca-app-pub-3940256099942544~3347511713";
    AdsLog::LogError("Not found Demo " + network + " App Id for " + Core::AdsSettingsData::GetPlatformName(platform));
    return {};
}

AdSize AdsSettings::GetDefaultBannerSize() {
    if (settings() && settings()->banner_size == Core::AdSizeName::Adaptive) return AdSize::Adaptive_banner();
    return AdSize::Standard_banner_320x50();
}

// The pointer leads into the current record's rows, so it must not be kept past a change of the
// rows or a replacement of the record.
const Mediation::MediationInfo* AdsSettings::FindMediationInfo(const std::string& identifier) {
    for (const auto& row : settings()->providers) {
        if (row.identifier() == identifier) return &row;
    }
    return nullptr;
}

// Only empties state; loading and subscribing wait for the next use. The values set here repeat
// the header's initializers, so a new default, such as another timeout than 30, belongs in both
// places.
void AdsSettings::ResetForNewWorld() {
    settings_.reset();
    prepare_all_networks = false;
    remote_request_timeout = 30;
    listeners.clear();
    Content::listeners.clear();
    Remote::ResetForNewWorld();
}

// ---- Content ------------------------------------------------------------------------------------

bool AdsSettings::Content::IsTaggedForChildren() { return settings()->children_tagged == 1; }

// The value is stored first, so a listener that asks back gets the new one. Listeners are told
// even when it did not change.
void AdsSettings::Content::SetTaggedForChildren(bool forChildren) {
    settings()->children_tagged = forChildren ? 1 : 0;
    TellListeners(listeners, [forChildren](IListener& l) { l.OnTaggedForChildrenChanged(forChildren); });
}

bool AdsSettings::Content::IsDesignedForFamilies() { return settings()->for_families == 1; }

void AdsSettings::Content::SetDesignedForFamilies(bool forFamilies) {
    settings()->for_families = forFamilies ? 1 : 0;
    TellListeners(listeners, [forFamilies](IListener& l) { l.OnDesignedForFamiliesChanged(forFamilies); });
}

ContentRating AdsSettings::Content::GetContentRating() { return settings()->ratingFilter; }

void AdsSettings::Content::SetContentRating(ContentRating rating) {
    settings()->ratingFilter = rating;
    TellListeners(listeners, [rating](IListener& l) { l.OnRatingFilterChanged(rating); });
}

void AdsSettings::Content::AddFiltersListener(IListener* listener) { AddUnlessListed(listeners, listener); }

void AdsSettings::Content::RemoveFiltersListener(IListener* listener) { listeners.remove(listener); }

// ---- Remote -------------------------------------------------------------------------------------

void AdsSettings::Remote::EnsureSubscribed() {
    if (subscribed_) return;
    // Set before Refresh is called, because Refresh comes back here while the flag is false and
    // the two would call each other without end.
    subscribed_ = true;
    engine::RemoteSettings::Updated() += engine::Action(&Remote::UpdateRemoteSettings);
    Refresh();
}

void AdsSettings::Remote::Refresh() {
    if (!subscribed_) {
        // The first use subscribes and refreshes once.
        EnsureSubscribed();
        return;
    }
    auto& s = *settings();
    s.interstitial_delay = static_cast<float>(
        engine::RemoteSettings::GetInt(remote_key_interstitial_delay, WholeSeconds(s.interstitial_delay)));
    // With the key absent the record's own value passes through the clamp, so a stored 5 is raised
    // to 10 here.
    SetBannerRefreshDelay(engine::RemoteSettings::GetInt(remote_key_refresh_banner, s.banner_refresh));
    const std::string list = engine::RemoteSettings::GetString(remote_key_blacklist_providers, "");
    if (list.empty()) {
        blacklist_networks.reset();
        return;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // A trailing comma moves start to size(), where find gives npos and the loop ends. "A,,B,"
    // gives A and B: empty pieces are dropped, spaces around a name are kept, and commas alone
    // give an empty list rather than none.
    while (start <= list.size()) {
        const auto comma = list.find(',', start);
        const auto end = comma == std::string::npos ? list.size() : comma;
        if (end > start) parts.push_back(list.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    blacklist_networks = std::move(parts);
}

void AdsSettings::Remote::UpdateRemoteSettings() {
    Refresh();
    Core::AdsInterop::RefreshAdTypesStatus();
}

// With the key absent the caller's default comes back, not the record's interval;
// SetInterstitialInterval passes -1 to detect whether a remote value exists.
int AdsSettings::Remote::GetInterstitialInterval(int defaultValue) {
    EnsureSubscribed();
    return engine::RemoteSettings::GetInt(remote_key_interstitial_delay, defaultValue);
}

int AdsSettings::Remote::GetRefreshBannerDelay(int defaultValue) {
    EnsureSubscribed();
    return engine::RemoteSettings::GetInt(remote_key_refresh_banner, defaultValue);
}

// The reference is to the list that Refresh rewrites, so copy it to keep it across an update.
const std::optional<std::vector<std::string>>& AdsSettings::Remote::networksBlacklist() {
    EnsureSubscribed();
    return blacklist_networks;
}

bool AdsSettings::Remote::IsAdTypeEnabled(AdType type, bool defaultValue) {
    EnsureSubscribed();
    switch (type) {
        case AdType::Small:
            return engine::RemoteSettings::GetBool(remote_key_banner_ad_enabled, defaultValue);
        case AdType::Interstitial:
            return engine::RemoteSettings::GetBool(remote_key_interstitial_ad_enabled, defaultValue);
        case AdType::Rewarded:
            return engine::RemoteSettings::GetBool(remote_key_rewarded_ad_enabled, defaultValue);
        default:
            return defaultValue;
    }
}

bool AdsSettings::Remote::IsCollectResponseInfo() {
    EnsureSubscribed();
    return engine::RemoteSettings::GetBool(remote_key_collect_response_info, false);
}

bool AdsSettings::Remote::IsCollectAdAllowedInfo() {
    EnsureSubscribed();
    return engine::RemoteSettings::GetBool(remote_key_collect_ad_allowed_info, false);
}

bool AdsSettings::Remote::IsAllowedAdNoNetwork() {
    EnsureSubscribed();
    return engine::RemoteSettings::GetBool(remote_key_allow_ad_no_network, false);
}

// The next use of a key then finds the flag false, subscribes again and rebuilds the black list.
void AdsSettings::Remote::ResetForNewWorld() {
    subscribed_ = false;
    blacklist_networks.reset();
}

}  // namespace Nuvik::ADS
