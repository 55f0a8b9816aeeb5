/*
 * Produces ads settings records and forces their values into range. GetForPlatform derives a
 * resource path from the platform and hands it to LoadResource, which fills a fresh record from
 * JSON by the keys in Fields and then runs CheckRanges. If no record comes back, a built-in one is
 * made instead. For a record that is to be merged with local values, special markers stand for
 * "not given", and CheckRanges lets them pass when keepUnset is set.
 */
#include "ads/AdsSettingsData.h"

#include <cmath>
#include <sstream>

#include "engine/io/resources.h"
#include "engine/log/log.h"

#include "ads/AdsSettings.h"
#include "framework/core/Utils.h"

namespace Nuvik::ADS::Core {

namespace {

// Stream formatting drops trailing zeros, so 30 is logged as "30" where std::to_string would give
// "30.000000".
std::string Number(double value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

template <class E>
bool IsMember(E value) {
    return engine::EnumNames<E>::IsDefined(value);
}

}  // namespace

// After JSON is read over this state, a field still holding its marker was not given. These are
// the fields whose markers CheckRanges accepts with keepUnset, so a field added here needs its
// exception there.
void AdsSettingsData::SetEmptyForOverwrite() {
    children_tagged = kUnsetByte;
    for_families = kUnsetByte;
    ask_consent = kUnsetByte;
    interstitial_delay = static_cast<float>(kUnsetNumber);
    banner_refresh = kUnsetNumber;
    loadingMode = static_cast<LoadingManagerMode>(kUnsetLoadingMode);
}

// GetForPlatform appends this name to the resource path: iPhone reads "AdsSettingsIOS", and a
// platform without a name reads plain "AdsSettings". Renaming one therefore means renaming its
// resource.
std::string AdsSettingsData::GetPlatformName(engine::RuntimePlatform platform) {
    switch (platform) {
        case engine::RuntimePlatform::OSXPlayer:
            return "OSX";
        case engine::RuntimePlatform::WindowsPlayer:
            return "Windows";
        case engine::RuntimePlatform::IPhonePlayer:
            return "IOS";
        case engine::RuntimePlatform::Android:
            return "Android";
        default:
            return "";
    }
}

std::shared_ptr<AdsSettingsData> AdsSettingsData::LoadResource(const std::string& path, std::string* failure) {
    auto fail = [&](std::string why) -> std::shared_ptr<AdsSettingsData> {
        if (failure != nullptr) *failure = std::move(why);
        return nullptr;
    };
    const std::vector<std::string> endings{".json"};
    const auto file = engine::Resources::Resolve(path, endings);
    if (!file) return fail("No ads settings \"" + path + "\"");
    const auto text = engine::Resources::LoadText(path, endings);
    if (!text) return fail("The ads settings " + file->string() + " cannot be read");
    // Starts from a record with default values, so a key the JSON leaves out keeps its default.
    auto record = Utils::CreateScriptableAsset<AdsSettingsData>(path, false);
    engine::JsonReadOptions options;
    // Errors are collected instead of logged by the reader, so that each is reported once: in the
    // failure text or by the loop below.
    options.logErrors = false;
    const auto result =
        engine::JsonUtility::FromJsonOverwrite(std::string_view(*text), *record, file->string(), options);
    if (!result.parsed)
        return fail("The ads settings " + file->string() + " are unreadable (" +
                    (result.errors.empty() ? std::string("not a JSON object") : result.errors.front()) + ")");
    // Fields of the wrong type keep their defaults, each named in its own line.
    for (const auto& error : result.errors) engine::Debug::LogError(error);
    // Runs last, since the waterfall check needs the final number of provider rows.
    record->CheckRanges(file->string());
    return record;
}

std::shared_ptr<AdsSettingsData> AdsSettingsData::GetForPlatform(engine::RuntimePlatform platform) {
    const std::string path = std::string(AdsSettings::resources_main_path) + GetPlatformName(platform);
    std::string failure;
    if (auto record = LoadResource(path, &failure)) return record;
    // A missing asset is a choice of the build; one that is there and unreadable is broken content.
    const std::string line = std::string(AdsSettings::log_tag) + failure + "; the built-in ads settings are used";
    // LoadResource gives null for a missing and for an unreadable resource alike, so the path is
    // resolved again to choose the log level.
    if (engine::Resources::Resolve(path, {".json"})) {
        engine::Debug::LogError(line);
    } else {
        engine::Debug::LogWarning(line);
    }
    auto record = Utils::CreateScriptableAsset<AdsSettingsData>(path, false);
    if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer) {
        record->SetDemoSettings(platform);
    } else {
        // Without rows and orders the waterfalls are empty, so these platforms get no demo ads.
        record->providers.clear();
        record->Banner.clear();
        record->Interstitial.clear();
        record->Rewarded.clear();
    }
    return record;
}

void AdsSettingsData::SetDemoSettings(engine::RuntimePlatform platform) {
    providers = {
        Mediation::MediationInfo("AdMob", Mediation::MediationInfo::demo_id, Mediation::MediationInfo::demo_id)};
    // Index 0 is the single row set above, so it must stay valid if that list changes.
    Banner = {0};
    Interstitial = Banner;
    Rewarded = Banner;
    admob_app_id = AdsSettings::FindDemoAppIDForNetwork("AdMob", platform);
}

void AdsSettingsData::CheckRanges(const std::string& source, bool keepUnset) {
    // Fallbacks come from a newly built record, so they follow the member initializers.
    const AdsSettingsData defaults;
    auto refuse = [&](const std::string& field, const std::string& what, const std::string& fallback) {
        engine::Debug::LogError(source + ": field '" + field + "' " + what + "; the default " + fallback + " is used");
    };
    // A downloaded record's refused value falls back to its unset marker: the local value serves.
    auto refuseToLocal = [&](const std::string& field, const std::string& what) {
        engine::Debug::LogError(source + ": field '" + field + "' " + what + "; the local value is used");
    };
    auto byteSwitch = [&](const char* field, std::uint8_t& value, std::uint8_t fallback, int highest) {
        // The marker passes only with keepUnset. With a highest of 2, ask_consent 3 is logged as
        // "holds 3, outside 0..2" and becomes the default, or the marker when keepUnset is set.
        if (value <= highest || (keepUnset && value == kUnsetByte)) return;
        const std::string what = "holds " + std::to_string(value) + ", outside 0.." + std::to_string(highest);
        if (keepUnset) {
            refuseToLocal(field, what);
            value = kUnsetByte;
            return;
        }
        refuse(field, what, std::to_string(fallback));
        value = fallback;
    };
    byteSwitch("children_tagged", children_tagged, defaults.children_tagged, 1);
    byteSwitch("for_families", for_families, defaults.for_families, 1);
    byteSwitch("ask_consent", ask_consent, defaults.ask_consent, 2);
    // This field has no marker, so a bad value becomes the default even with keepUnset;
    // banner_size below works the same way.
    if (!IsMember(ratingFilter)) {
        refuse("ratingFilter", "holds " + std::to_string(static_cast<int>(ratingFilter)) + ", not a rating", "None");
        ratingFilter = defaults.ratingFilter;
    }
    if (!IsMember(loadingMode) && !(keepUnset && static_cast<int>(loadingMode) == kUnsetLoadingMode)) {
        const std::string what = "holds " + std::to_string(static_cast<int>(loadingMode)) + ", not a loading mode";
        if (keepUnset) {
            refuseToLocal("loadingMode", what);
            loadingMode = static_cast<LoadingManagerMode>(kUnsetLoadingMode);
        } else {
            refuse("loadingMode", what, "Optimal");
            loadingMode = defaults.loadingMode;
        }
    }
    if (!IsMember(banner_size)) {
        refuse("banner_size", "holds " + std::to_string(static_cast<int>(banner_size)) + ", not a banner size",
               "Standard");
        banner_size = defaults.banner_size;
    }
    // The isfinite test is needed for NaN, which would slip through both comparisons because they
    // are false for it. The lower bound is the marker itself, so -1 is accepted in either mode
    // while -2 is refused.
    if (!std::isfinite(interstitial_delay) || interstitial_delay < static_cast<float>(kUnsetNumber) ||
        interstitial_delay > kMaxInterstitialDelay) {
        const std::string what =
            "holds " + Number(interstitial_delay) + " s, outside -1..." + Number(kMaxInterstitialDelay) + " s";
        if (keepUnset) {
            refuseToLocal("interstitial_delay", what);
            interstitial_delay = static_cast<float>(kUnsetNumber);
        } else {
            refuse("interstitial_delay", what, Number(defaults.interstitial_delay) + " s");
            interstitial_delay = defaults.interstitial_delay;
        }
    }
    // Only the marker and the upper limit are checked. A value such as 5 passes here and is raised
    // to the minimum later, when AdsSettings::SetBannerRefreshDelay clamps it.
    if (banner_refresh < kUnsetNumber || banner_refresh > kMaxBannerRefresh) {
        const std::string what =
            "holds " + std::to_string(banner_refresh) + " s, outside -1.." + std::to_string(kMaxBannerRefresh) + " s";
        if (keepUnset) {
            refuseToLocal("banner_refresh", what);
            banner_refresh = kUnsetNumber;
        } else {
            refuse("banner_refresh", what, std::to_string(defaults.banner_refresh) + " s");
            banner_refresh = defaults.banner_refresh;
        }
    }
    for (std::size_t i = 0; i < providers.size(); ++i) {
        auto& row = providers[i];
        if (IsMember(row.load_mode)) continue;
        refuse("providers[" + std::to_string(i) + "].load_mode",
               "holds " + std::to_string(static_cast<int>(row.load_mode)) + ", not a loading mode", "Unknown");
        // The row stays in place, because removing it would shift the indices that the waterfalls
        // hold.
        row.load_mode = Mediation::LoadingNetMode::Unknown;
    }
    auto waterfall = [&](const char* field, std::vector<std::int32_t>& order) {
        // One bad index empties the whole order: with 2 rows, {1, 0, 2} fails at 2 and nothing of
        // it is kept. The return after clear() is required, as the loop's iterators are no longer
        // valid.
        for (const std::int32_t index : order) {
            if (index >= 0 && static_cast<std::size_t>(index) < providers.size()) continue;
            refuse(field,
                   "names the row " + std::to_string(index) + " of " + std::to_string(providers.size()) + " rows",
                   "empty waterfall");
            order.clear();
            return;
        }
    };
    waterfall("Banner", Banner);
    waterfall("Interstitial", Interstitial);
    waterfall("Rewarded", Rewarded);
}

// The keys are the contract with the stored JSON: after a rename, values under the old key are no
// longer read and the member keeps what it held. A new member needs an entry here to be loaded.
void AdsSettingsData::Fields(engine::JsonMapper& m) {
    m("Banner", Banner)("Interstitial", Interstitial)("Rewarded", Rewarded)("providers", providers)(
        "Location", Location)("admob_app_id", admob_app_id)("applovin_app_id", applovin_app_id)(
        "ironsource_app_id", ironsource_app_id)("target_ad_root", target_ad_root)("allow_endless", allow_endless)(
        "children_tagged", children_tagged)("for_families", for_families)("ratingFilter", ratingFilter)(
        "ask_consent", ask_consent)("analyticsCollection", analyticsCollection)("debugMode", debugMode)(
        "interstitial_delay", interstitial_delay)("banner_refresh", banner_refresh)("loadingMode", loadingMode)(
        "banner_size", banner_size);
}

}  // namespace Nuvik::ADS::Core
