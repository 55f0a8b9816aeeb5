/*
 * Connects the ads layer to the Java ads SDK on Android. Requests for an ad type become calls on
 * one Java bridge object, while options go to a static Java settings class that is started on
 * first use with the stored settings. Answers come back on the SDK's threads and are queued with
 * `NextFrameCall` before they reach the ads manager or the facade; status and order lists arrive
 * as JSON text. `RegisterOvraBridge` plugs all this into the ads layer, and the settings must be
 * started before the Java bridge is created.
 */
#include "ads/native/OvraBridge.h"

#include <stdexcept>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

#include "ads/AdsManager.h"
#include "ads/AdsPlugins.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/SafeEvent.h"
#include "framework/core/Utils.h"

namespace Nuvik::ADS::Android {

namespace {

using Core::AdsInterop;

// Each world is one run: the settings holder starts again in it.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.ADS.Android.OvraSettings", [] { OvraSettings::ResetForNewWorld(); });

// Java receives the plain number, so the values of `AdType` are part of the agreement with the
// Java side and cannot be reordered here alone.
int TypeValue(AdType type) { return static_cast<int>(type); }

/// The facade's banner-refresh event, made when nobody has made it yet.
SafeEvent<void(AdPosition, AdSize)>& RefreshEvent() {
    if (!AdsInterop::OnRefreshBannerAd)
        AdsInterop::OnRefreshBannerAd = std::make_unique<SafeEvent<void(AdPosition, AdSize)>>();
    return *AdsInterop::OnRefreshBannerAd;
}

// Empty text gives no list and no log entry; text that does not parse gives no list and one error.
// The reader's own logging is off so that the error is not reported twice.
template <class T>
std::optional<T> ReadList(const std::string& text, const char* what) {
    if (text.empty()) return std::nullopt;
    engine::JsonReadOptions options;
    options.logErrors = false;
    engine::JsonReadResult result;
    T list = engine::JsonUtility::FromJson<T>(text, what, &result, options);
    // Looks at `parsed` only, so other errors noted in `result` do not discard the whole list. The
    // single status record in `onAdStatusChanged` is held to the stricter `Ok()`.
    if (!result.parsed) {
        AdsManager::LogError(std::string("The SDK's ") + what + " cannot be read: " +
                             (result.errors.empty() ? std::string("not an object") : result.errors.front()));
        return std::nullopt;
    }
    return list;
}

}  // namespace

// ---- records ------------------------------------------------------------------------------------

void AdStatusHandler::ToggleIgnoreMode() {
    // A record fresh from JSON has no bridge until the code that read it sets one; without it, or
    // with an empty Java handle, the call does nothing.
    if (bridge && *bridge) bridge->Call("toggleIgnoreModeFor", static_cast<int>(type), name);
}

// `bridge` is not among the mapped fields, which is why both places that read a record attach it
// afterwards.
void AdStatusHandler::Fields(engine::JsonMapper& m) {
    m("type", type)("name", name)("state", state)("ready", ready)("error", error)("version", version);
}

void MediationInfo::SetLoadingModeDefault(Mediation::LoadingNetMode) {
    throw std::logic_error("MediationInfo.SetLoadingModeDefault is not implemented");
}

void MediationInfo::ParseArgs() { throw std::logic_error("MediationInfo.ParseArgs is not implemented"); }

// The name is all that is read from an order entry; the other members keep their defaults.
void MediationInfo::Fields(engine::JsonMapper& m) { m("name", name); }

void AdStatusArray::Fields(engine::JsonMapper& m) { m("infos", infos); }

void MediationInfoArray::Fields(engine::JsonMapper& m) { m("infos", infos); }

// ---- callbacks (on the SDK's threads) -----------------------------------------------------------

AdCallback::AdCallback() : engine::AndroidJavaProxy(AndroidClasses::adCallback) {
    // The strings must match the method names of the Java interface. Each handler runs when Java
    // calls, long after this constructor, so the override of the derived callback class is the one
    // reached. Each returns a Java null, as there is no result to give.
    Register("onClicked", [this](const engine::JavaArgs&) {
        onClicked();
        return engine::JavaValue::Null();
    });
    Register("onClosed", [this](const engine::JavaArgs&) {
        onClosed();
        return engine::JavaValue::Null();
    });
    Register("onComplete", [this](const engine::JavaArgs&) {
        onComplete();
        return engine::JavaValue::Null();
    });
    Register("onShowFailed", [this](const engine::JavaArgs& args) {
        // `Get` gives null when the argument is not a string; a missing or unsuitable message thus
        // becomes an empty one.
        const std::string* message = args.empty() ? nullptr : args[0].Get<std::string>();
        onShowFailed(message != nullptr ? *message : std::string());
        return engine::JavaValue::Null();
    });
    Register("onShown", [this](const engine::JavaArgs& args) {
        onShown(args.empty() ? engine::JavaValue::Null() : args[0]);
        return engine::JavaValue::Null();
    });
}

// `interstitial_shown()` is read at once, on the calling thread, before the queued
// `InterstitialClosed` can run. The time of the last interstitial is reset only if one was really
// on show.
void InterstitialAdCallback::onClosed() {
    if (AdsInterop::interstitial_shown()) NextFrameCall::Add(engine::Action(&AdsManager::ResetLastInterstitialTime));
    NextFrameCall::Add(engine::Action(&AdsInterop::InterstitialClosed));
}

// Ends in the same `InterstitialClosed` as a normal close, but leaves the time of the last
// interstitial alone.
void InterstitialAdCallback::onShowFailed(const std::string& message) {
    AdsManager::LogError("Interstitial show failed: " + message);
    NextFrameCall::Add(engine::Action(&AdsInterop::InterstitialClosed));
}

// Reports the completion only; the closing calls are queued by `onClosed`, which the SDK calls
// separately.
void RewardedAdCallback::onComplete() {
    NextFrameCall::Add(engine::Action(&AdsManager::RewardedComplete));
    NextFrameCall::Add(engine::Action(&AdsInterop::RewardedCompleted));
}

void RewardedAdCallback::onClosed() {
    NextFrameCall::Add(engine::Action(&AdsManager::RewardedClosed));
    NextFrameCall::Add(engine::Action(&AdsInterop::RewardedClosed));
}

// Queues the closing calls without the completion ones, so an ad that could not be shown never
// counts as watched.
void RewardedAdCallback::onShowFailed(const std::string& message) {
    AdsManager::LogError("Rewarded show failed: " + message);
    NextFrameCall::Add(engine::Action(&AdsManager::RewardedClosed));
    NextFrameCall::Add(engine::Action(&AdsInterop::RewardedClosed));
}

// `wanted` is an atomic flag shared with the bridge. Joint ownership lets an SDK thread read it
// even after the bridge object is gone.
AdStatusListener::AdStatusListener(std::shared_ptr<engine::AndroidJavaObject> bridge_,
                                   std::shared_ptr<std::atomic<bool>> wanted)
    : engine::AndroidJavaProxy(AndroidClasses::adStatusListener),
      bridge(std::move(bridge_)),
      wanted_(std::move(wanted)) {
    Register("onAdStatusChanged", [this](const engine::JavaArgs& args) {
        const std::string* data = args.empty() ? nullptr : args[0].Get<std::string>();
        onAdStatusChanged(data != nullptr ? *data : std::string());
        return engine::JavaValue::Null();
    });
}

void AdStatusListener::onAdStatusChanged(const std::string& statusData) {
    // Removing the listener does not stop a call already on its way; the flag drops it here.
    if (!wanted_->load() || statusData.empty()) return;
    try {
        engine::JsonReadOptions options;
        options.logErrors = false;
        engine::JsonReadResult result;
        auto status = std::make_shared<AdStatusHandler>(
            engine::JsonUtility::FromJson<AdStatusHandler>(statusData, "the SDK's status record", &result, options));
        if (!result.Ok())
            throw std::runtime_error(result.errors.empty() ? "the status record is not an object"
                                                           : result.errors.front());
        // Attached before the record is queued, so that its receiver can use `ToggleIgnoreMode`.
        status->bridge = bridge;
        // The lambda holds the record by shared pointer, which keeps it alive until the next
        // frame.
        NextFrameCall::Add(engine::Action([status] { AdsManager::ChangeAdStatus(status); }));
    } catch (const std::exception& e) {
        // Logged here so that a bad record costs one status change and the exception does not run
        // on into the Java call.
        Utils::LogException(e, "");
    }
}

// ---- settings -----------------------------------------------------------------------------------

OvraSettings::OvraSettings() { EnsureStarted(); }

// Sends the stored settings to the SDK once per run. After the first pass `obj` is set and every
// further call returns at once.
void OvraSettings::EnsureStarted() {
    // The listener made further down is itself an `OvraSettings`, whose constructor calls this
    // function again; the check stops that recursion.
    if (obj || starting_) return;
    starting_ = true;
    obj = std::make_shared<engine::AndroidJavaClass>(AndroidClasses::ovraSettings);
    const auto& record = *AdsSettings::settings();
    obj->CallStatic("setAnalyticsCollectionEnabled", record.analyticsCollection);
    obj->CallStatic("setLoadingMode", static_cast<int>(record.loadingMode));
    obj->CallStatic("setNativeDebug", record.debugMode);
    // Only the value 1 counts as tagged; 0 or any other number is sent as false.
    obj->CallStatic("setTaggedForChildren", record.children_tagged == 1);
    obj->CallStatic("setRefreshBannerDelay", static_cast<int>(record.banner_refresh));
    // When initialisation waits for consent, nothing is sent from here and the value arrives
    // through `OnConsentChanged`. Otherwise it is sent after 2 seconds.
    if (!AdsSettings::IsWaitConsentToInitialize())
        (void)DelayedCallHandler::DelayedCall(engine::Action(&OvraSettings::RefreshConsent), 2.0f, true);
    // The ads settings get raw pointers to this object, so `listener_` has to own it for as long
    // as it is registered.
    listener_ = std::make_unique<OvraSettings>();
    AdsSettings::AddOptionsListener(listener_.get());
    AdsSettings::Content::AddFiltersListener(listener_.get());
    starting_ = false;
}

// Every setter and getter goes through here, so the stored settings always reach the SDK before a
// single new value does.
const engine::AndroidJavaClass& OvraSettings::Settings() {
    EnsureStarted();
    return *obj;
}

// The settings record calls these on a change, and each passes the new value to the static setter.
// `OnDesignedForFamiliesChanged` is empty: that option is not sent to the SDK.
void OvraSettings::OnConsentChanged(bool consent) { SetConsent(consent); }
void OvraSettings::OnNativeDebugChanged(bool debug) { SetNativeDebug(debug); }
void OvraSettings::OnMuteAdSoundsChanged(bool muted) { SetMutedAdSounds(muted); }
void OvraSettings::OnTaggedForChildrenChanged(bool forChildren) { SetTaggedForChildren(forChildren); }
void OvraSettings::OnDesignedForFamiliesChanged(bool) {}
void OvraSettings::OnRatingFilterChanged(ContentRating rating) { SetContentRating(rating); }

void OvraSettings::SetLoadingMode(Core::LoadingManagerMode mode) {
    Settings().CallStatic("setLoadingMode", static_cast<int>(mode));
}
void OvraSettings::SetNativeDebug(bool debug) { Settings().CallStatic("setNativeDebug", debug); }
void OvraSettings::SetTaggedForChildren(bool forChildren) {
    Settings().CallStatic("setTaggedForChildren", forChildren);
}
void OvraSettings::SetRefreshBannerDelay(int delay) { Settings().CallStatic("setRefreshBannerDelay", delay); }
void OvraSettings::SetConsent(bool consent) { Settings().CallStatic("setConsent", consent); }
void OvraSettings::SetMutedAdSounds(bool muted) { Settings().CallStatic("setMutedAdSounds", muted); }
void OvraSettings::SetContentRating(ContentRating rating) {
    Settings().CallStatic("setContentRating", static_cast<int>(rating));
}
bool OvraSettings::GetConsent() { return Settings().CallStatic<bool>("getConsent"); }
bool OvraSettings::GetNativeDebug() { return Settings().CallStatic<bool>("getNativeDebug"); }
bool OvraSettings::GetMutedAdSounds() { return Settings().CallStatic<bool>("getMutedAdSounds"); }
bool OvraSettings::GetTaggedForChildren() { return Settings().CallStatic<bool>("getTaggedForChildren"); }
// Java returns an enum object, and `ordinal` is its position in the Java declaration. The number
// matches `LoadingManagerMode` only while both enums keep the same order; the content rating below
// works the same way.
int OvraSettings::GetLoadingMode() {
    return Settings().CallStatic<engine::AndroidJavaObject>("getLoadingMode").Call<int>("ordinal");
}
int OvraSettings::GetContentRating() {
    return Settings().CallStatic<engine::AndroidJavaObject>("getContentRating").Call<int>("ordinal");
}
// Reads the consent when it runs, not when it was scheduled, so a choice made during the 2 second
// delay is the one sent.
void OvraSettings::RefreshConsent() { SetConsent(AdsSettings::GetConsent()); }

// With `obj` empty, the next use in the new world starts the settings again and sends the stored
// record anew.
void OvraSettings::ResetForNewWorld() {
    // The listener lists of the ads settings start empty in a new run as well.
    listener_.reset();
    obj.reset();
    starting_ = false;
}

// ---- the bridge ---------------------------------------------------------------------------------

OvraBridge::OvraBridge(const std::string& appID, Core::AdTypeFlags adTypes) {
    // One callback object of each kind serves every later show. The short-lived `OvraSettings`
    // that follows exists for its constructor alone, which sends the stored settings before the
    // Java bridge is made.
    interstitialCallback = std::make_shared<InterstitialAdCallback>();
    rewardedCallback = std::make_shared<RewardedAdCallback>();
    { OvraSettings started; }
    {
        // The handles end with this block, also when a call throws.
        engine::AndroidJavaClass player(AndroidClasses::player);
        engine::AndroidJavaObject activity = player.GetStatic<engine::AndroidJavaObject>("currentActivity");
        const int rows = static_cast<int>(AdsSettings::settings()->providers.size());
        obj = std::make_shared<engine::AndroidJavaObject>(AndroidClasses::ovraBridge, activity, appID,
                                                          static_cast<int>(adTypes), "Kelvo",
                                                          engine::Application::engineVersion(), rows);
    }
    // The subscription lasts for the run; a bridge that ends before it is no longer called.
    RefreshEvent() += [self = std::weak_ptr<OvraBridge*>(self_)](AdPosition pos, AdSize size) {
        // `self_` belongs to the bridge and ends with it, after which `lock` gives null.
        if (const auto bridge = self.lock()) (*bridge)->onRefreshPosition(pos, size);
    };
    // The event reports later changes only, so the position and size in force now are applied by
    // hand.
    onRefreshPosition(AdsManager::GetAdPos(), AdsManager::GetAdSize());
    // Needs `obj`, hence made last. It is not added to the SDK until
    // `EnableStatusChangedListener`.
    statusListener = std::make_shared<AdStatusListener>(obj, statusWanted_);
}

OvraBridge::~OvraBridge() = default;

// The network name is ignored, as the SDK chooses the network itself. True means that the request
// was passed on, not that an ad appeared; for interstitial and rewarded ads the outcome comes
// through the callback. A banner gets none.
bool OvraBridge::ShowAd(AdType type, const std::string&) {
    switch (type) {
        case AdType::Small:
            obj->Call("show", 0, nullptr);
            return true;
        case AdType::Interstitial:
            obj->Call("show", 1, interstitialCallback);
            return true;
        case AdType::Rewarded:
            obj->Call("show", 2, rewardedCallback);
            return true;
        default:
            return false;
    }
}

// Only the banner can be taken down from here; the full-screen types answer false without a Java
// call.
bool OvraBridge::HideAd(AdType type) {
    if (type != AdType::Small) return false;
    obj->Call("hideBanner");
    return true;
}

// `None` is answered without asking Java, here and in `IsEnabled`.
bool OvraBridge::IsAdLoaded(AdType type) {
    return type != AdType::None && obj->Call<bool>("isAdReady", TypeValue(type));
}

bool OvraBridge::IsEnabled(AdType type) {
    return type != AdType::None && obj->Call<bool>("isEnabled", TypeValue(type));
}

void OvraBridge::SetEnabled(AdType type, bool enabled) { obj->Call("enableAd", TypeValue(type), enabled); }

std::string OvraBridge::GetInfoLastActiveAd(AdType type) {
    if (type == AdType::None) return {};
    return obj->Call<std::string>("getLastActiveMediation", TypeValue(type));
}

// Java returns the list as JSON text, from which one record per entry is copied and given the
// bridge, so that its `ToggleIgnoreMode` works. `None`, empty text and unreadable text all give an
// empty list.
std::vector<std::shared_ptr<IAdStatus>> OvraBridge::GetAdMediationStatus(AdType type) {
    std::vector<std::shared_ptr<IAdStatus>> out;
    if (type == AdType::None) return out;
    const auto list =
        ReadList<AdStatusArray>(obj->Call<std::string>("getMediationStatus", TypeValue(type)), "status list");
    if (!list) return out;
    for (const auto& info : list->infos) {
        auto status = std::make_shared<AdStatusHandler>(info);
        status->bridge = obj;
        out.push_back(std::move(status));
    }
    return out;
}

std::vector<std::shared_ptr<IMediationInfo>> OvraBridge::GetAdMediationOrder(AdType type) {
    std::vector<std::shared_ptr<IMediationInfo>> out;
    if (type == AdType::None) return out;
    const auto list =
        ReadList<MediationInfoArray>(obj->Call<std::string>("getMediationOrder", TypeValue(type)), "order list");
    if (!list) return out;
    for (const auto& info : list->infos) out.push_back(std::make_shared<MediationInfo>(info));
    return out;
}

// Both flags change only after the Java call returned, so if it throws, the listener still counts
// as disabled and enabling can be tried again.
void OvraBridge::EnableStatusChangedListener() {
    if (statusListenerEnabled) return;
    obj->Call("addStatusChangedListener", statusListener);
    statusListenerEnabled = true;
    statusWanted_->store(true);
}

// `wanted` is cleared first, so events that arrive during the removal are dropped. The other flag
// changes last: if the removal throws, a further call tries it again.
void OvraBridge::DisableStatusChangedListener() {
    if (!statusListenerEnabled) return;
    statusWanted_->store(false);
    obj->Call("removeStatusChangedListener", statusListener);
    statusListenerEnabled = false;
}

// A size of 0 by 0 stands for no size of its own, and only the position is sent. With 320 by 50,
// position, 320 and 50 go out together in one call.
void OvraBridge::onRefreshPosition(AdPosition pos, AdSize size) {
    if (size == AdSize(0, 0)) {
        obj->Call("setBannerPositionId", static_cast<int>(pos));
    } else {
        obj->Call("refreshBannerView", static_cast<int>(pos), static_cast<int>(size.w), static_cast<int>(size.h));
    }
}

// Java returns the enabled types as one integer, whose bits are taken over unchanged as
// `AdTypeFlags`.
Core::AdTypeFlags OvraBridge::GetActiveAdFlags() {
    return static_cast<Core::AdTypeFlags>(obj->Call<int>("getEnabledAdTypes"));
}

void OvraBridge::SetBannerSize(AdSize size) {
    obj->Call("setBannerSize", static_cast<int>(size.w), static_cast<int>(size.h));
}

AdSize OvraBridge::GetBannerSize() {
    const int height = obj->Call<int>("getBannerHeight");
    const int width = obj->Call<int>("getBannerWidth");
    return AdSize(width, height);
}

void OvraBridge::SetBannerPosition(AdPosition pos) { obj->Call("setBannerPositionId", static_cast<int>(pos)); }

AdPosition OvraBridge::GetBannerPosition() { return static_cast<AdPosition>(obj->Call<int>("getBannerPositionId")); }

// ---- registration -------------------------------------------------------------------------------

void RegisterOvraBridge() {
    AdsPlugins::createNativeBridge = [](Core::AdTypeFlags mask) -> std::shared_ptr<Core::IAdsInternalManager> {
        return std::make_shared<OvraBridge>(std::string(), mask);
    };
    AdsPlugins::setNativeStatusListener = [](Core::IAdsInternalManager& manager, bool enabled) {
        // The installed manager may be of another class, for example the managed waterfall; the
        // cast then gives null and the request is ignored.
        auto* bridge = dynamic_cast<OvraBridge*>(&manager);
        if (bridge == nullptr) return;
        if (enabled) {
            bridge->EnableStatusChangedListener();
        } else {
            bridge->DisableStatusChangedListener();
        }
    };
    // These two go to the static settings, so they work without a bridge object and start the
    // settings if needed.
    AdsPlugins::setNativeRefreshBannerDelay = [](int seconds) { OvraSettings::SetRefreshBannerDelay(seconds); };
    AdsPlugins::setNativeLoadingMode = [](Core::LoadingManagerMode mode) { OvraSettings::SetLoadingMode(mode); };
    AdsPlugins::adaptiveBannerSize = []() -> AdSize {
        // Asks the SDK only when the facade's current manager is this bridge; with another manager
        // or none, the standard 320 by 50 banner size is the answer.
        auto* bridge = dynamic_cast<OvraBridge*>(AdsInterop::manager.get());
        return bridge != nullptr ? bridge->GetBannerSize() : AdSize::Standard_banner_320x50();
    };
}

}  // namespace Nuvik::ADS::Android
