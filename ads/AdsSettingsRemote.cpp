// The ads settings downloaded from the maker's server: the request, the merge with the local record,
// the cache and the retries.

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/app/application.h"
#include "engine/data/enum_names.h"
#include "engine/data/json.h"
#include "engine/io/file.h"
#include "engine/net/web_request.h"
#include "engine/routines/routine.h"

#include "ads/AdsLog.h"
#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/AdsSettingsData.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik::ADS {

namespace {

using Core::AdsSettingsData;

constexpr const char* kTargetNetwork = "NuvikTarget";
constexpr const char* kEndlessLabel = "Endless";
// The refusal text in RequestRefusal spells this length out as "13", so the two have to change
// together.
constexpr std::size_t kSaltLength = 13;

// Cuts white space at both ends. The character is taken as unsigned char because std::isspace is
// undefined for negative values. For text that is all blank, `first` is the end and `last` the
// beginning, so the comparison fails and the result is empty.
std::string Trimmed(const std::string& text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

/// A downloaded record before any text is read: the fields the local record fills hold their
/// unset markers.
std::shared_ptr<AdsSettingsData> FreshRemoteRecord() {
    auto record = std::make_shared<AdsSettingsData>();
    // The markers must be in place before any text is read. Otherwise a default such as the 30 s
    // interval would look like a value sent by the server, and OverwriteAdditional would not take
    // the local one.
    record->SetEmptyForOverwrite();
    return record;
}

/// Why the request cannot be sent with the project settings; empty when it can. The salt itself is
/// never named.
std::string RequestRefusal() {
    const auto& project = *NuvikSettings::settings();
    if (project.ads_settings_salt.empty()) return "no signing salt is set in the project settings";
    // The test for c < 128 keeps out letters that isalpha might accept in some locales beyond
    // ASCII.
    const bool letters = std::all_of(project.ads_settings_salt.begin(), project.ads_settings_salt.end(),
                                     [](unsigned char c) { return c < 128 && std::isalpha(c) != 0; });
    if (project.ads_settings_salt.size() != kSaltLength || !letters)
        return "the signing salt in the project settings is not 13 ASCII letters";
    // Checked with the same path that BuildRemoteUrl appends, so the host is judged as part of the
    // address that is really requested.
    if (!engine::IsWellFormedHttpsUrl(project.ads_settings_host + "/Scr/ovra.php"))
        return "the ads settings host \"" + project.ads_settings_host + "\" is not an https address";
    return {};
}

/// How strictly a consent value holds back ads: consent given, no consent, wait for the consent.
int ConsentStrictness(std::uint8_t value) {
    // The stored numbers are not in order of strictness: 1 (given) is the loosest although it lies
    // between 0 and 2. With a local 0, a remote 1 ranks 0 against 1 and counts as looser; with a
    // local 1, a remote 2 ranks 2 against 0 and may stand.
    switch (value) {
        case 1:
            return 0;
        case 0:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

// ---- the record ---------------------------------------------------------------------------------

namespace Core {

std::string AdsSettingsData::BuildRemoteUrl(const std::string& location, engine::RuntimePlatform platform) {
    std::string digit;
    switch (platform) {
        case engine::RuntimePlatform::IPhonePlayer:
            digit = "1";
            break;
        case engine::RuntimePlatform::Android:
            digit = "0";
            break;
        default:
            engine::Debug::LogError("Not supported platform for Nuvik mediation " +
                                    engine::EnumNames<engine::RuntimePlatform>::ToString(platform));
            digit = "9";
            break;
    }
    const std::string alias = ConstSettings::GetApplicationAlias(platform);
    // LoadRemoteAction catches this, logs it and goes on with the local record.
    if (alias.empty()) throw std::out_of_range("Alias");
    const std::string language =
        engine::EnumNames<engine::SystemLanguage>::ToString(engine::Application::systemLanguage());
    const auto& project = *NuvikSettings::settings();
    // The hash is taken over the identifier as it is, while the query carries it escaped. For
    // "com.a.b" on Android the hashed text is "com.a.b0" followed by the salt. Language and
    // country are not part of the hash.
    std::string url =
        project.ads_settings_host + "/Scr/ovra.php?platform=" + digit + "&bundle=" + engine::EscapeURL(alias) +
        "&hash=" + Utils::Md5Sum(alias + digit + project.ads_settings_salt) + "&lang=" + engine::EscapeURL(language);
    if (!location.empty()) url += "&country=" + engine::EscapeURL(location);
    return url;
}

bool AdsSettingsData::Overwrite(const std::string& jsonData) {
    if (jsonData.empty()) return false;
    const std::string source = "the remote ads settings";
    engine::JsonReadResult parse;
    const auto json = engine::JsonUtility::Parse(jsonData, source, &parse, false);
    if (!json || !json->is_object()) {
        AdsLog::LogError("The remote ads settings are not a JSON object" +
                         (parse.errors.empty() ? std::string() : " (" + parse.errors.front() + ")"));
        return false;
    }
    // Rows from an earlier read are dropped before the new ones are read. If "providers" then
    // turns out not to be an array, the record is left without rows and the check at the end
    // returns false.
    if (!providers.empty() && jsonData.find("providers", 1) != std::string::npos) providers.clear();
    engine::JsonReadOptions options;
    options.logErrors = false;
    const auto result = engine::JsonUtility::FromJsonOverwrite(*json, *this, source, options);
    // A field of the wrong type keeps what the record held: its unset marker or default.
    for (const auto& error : result.errors) AdsLog::LogError(error);
    // Called with keepUnset, so that 5, -1 and 255 survive as markers for OverwriteAdditional
    // instead of being turned into defaults.
    CheckRanges(std::string(AdsSettings::log_tag) + source, true);
    const auto rows = json->find("providers");
    // An empty "providers" array also counts as a table. Both loads in this file then merge with
    // overwriteOrderIfEmpty false, so such an answer leaves the record without rows rather than
    // bringing back the local ones.
    if ((rows != json->end() && rows->is_array()) || !providers.empty()) return true;
    AdsLog::LogError("The remote ads settings hold no waterfall table (\"providers\")");
    return false;
}

void AdsSettingsData::Overwrite(const AdsSettingsData& data, bool overwriteOrderIfEmpty) {
    if (!providers.empty() && !data.providers.empty()) {
        for (auto& row : providers) {
            // Arguments sent by the server win; only a row without any is filled. The inner loop
            // does not stop at a match, so when several local rows equal this one, the last of
            // them counts.
            if (!row.settings.empty()) continue;
            for (const auto& local : data.providers)
                if (local.Equals(row)) row.settings = local.settings;
        }
        const auto endless = Mediation::MediationInfo::CreateNuvikTargetLow();
        const bool hasEndless =
            std::any_of(providers.begin(), providers.end(), [&](const auto& row) { return row.Equals(endless); });
        // A waterfall that is empty locally stays off whatever the server sends. This is done
        // before AddTargetAdToEnd, which reads the three lists to decide which of them get the
        // endless row.
        if (data.Banner.empty()) Banner.clear();
        if (data.Interstitial.empty()) Interstitial.clear();
        if (data.Rewarded.empty()) Rewarded.clear();
        if (!hasEndless) AddTargetAdToEnd();
    } else if (!providers.empty()) {
        // Without local rows there is nothing to compare with, so the downloaded waterfalls stand
        // even where the local lists are empty.
        AddTargetAdToEnd();
    } else if (overwriteOrderIfEmpty) {
        // Rows and lists are taken together, because the lists are indices into `providers` and
        // mean nothing beside other rows.
        providers = data.providers;
        Banner = data.Banner;
        Interstitial = data.Interstitial;
        Rewarded = data.Rewarded;
        AddTargetAdToEnd();
    }
    OverwriteAdditional(data);
}

void AdsSettingsData::OverwriteAdditional(const AdsSettingsData& data) {
    if (admob_app_id.empty()) admob_app_id = data.admob_app_id;
    if (applovin_app_id.empty()) applovin_app_id = data.applovin_app_id;
    if (ironsource_app_id.empty()) ironsource_app_id = data.ironsource_app_id;
    // The server may hold ads back more strictly than the app does, never less.
    auto tighten = [](const char* field, std::uint8_t& value, std::uint8_t local, auto strictness) {
        // The marker has to be tested first. As a plain number 5 would rank above a local 1, and
        // as a consent value it would rank as the strictest, so it would stay in the record as if
        // the server had chosen it.
        if (value == kUnsetByte) {
            value = local;
        } else if (strictness(value) < strictness(local)) {
            AdsLog::LogWarning("The remote ads settings' " + std::string(field) + " " + std::to_string(value) +
                               " would loosen the local " + std::to_string(local) + "; the local value is kept");
            value = local;
        }
    };
    auto plain = [](std::uint8_t v) { return static_cast<int>(v); };
    // For these two switches the number itself is the strictness. Local 1 and remote 0 keeps 1 and
    // logs a line; local 0 and remote 1 ends as 1.
    tighten("children_tagged", children_tagged, data.children_tagged, plain);
    tighten("for_families", for_families, data.for_families, plain);
    tighten("ask_consent", ask_consent, data.ask_consent, ConsentStrictness);
    debugMode = data.debugMode;
    // Zero is a real value, meaning no interval, and is kept; only a negative number gives way to
    // the local one.
    if (interstitial_delay < 0) interstitial_delay = data.interstitial_delay;
    if (banner_refresh < 0) banner_refresh = data.banner_refresh;
    if (static_cast<int>(loadingMode) == kUnsetLoadingMode) loadingMode = data.loadingMode;
}

// First finds which waterfalls use a row of the maker's network, then adds one endless row that
// they share. With three rows, row 2 being such a row, Banner {0, 2} and Interstitial {1}, the new
// row gets index 3, Banner becomes {0, 2, 3} and Interstitial stays as it was.
void AdsSettingsData::AddTargetAdToEnd() {
    std::array<std::vector<std::int32_t>*, 3> orders{&Banner, &Interstitial, &Rewarded};
    std::array<bool, 3> uses{};
    for (std::size_t i = 0; i < providers.size(); ++i) {
        const auto& row = providers[i];
        if (row.net != kTargetNetwork) continue;
        // Leaves before anything is changed, even when earlier rows have already marked a
        // waterfall.
        if (row.label_ == kEndlessLabel) return;
        for (std::size_t k = 0; k < orders.size(); ++k) {
            const auto& order = *orders[k];
            if (std::find(order.begin(), order.end(), static_cast<std::int32_t>(i)) != order.end()) uses[k] = true;
        }
    }
    // Without this, a row that no waterfall names would be added.
    if (std::none_of(uses.begin(), uses.end(), [](bool u) { return u; })) return;
    providers.push_back(Mediation::MediationInfo::CreateNuvikTargetLow());
    const auto index = static_cast<std::int32_t>(providers.size() - 1);
    for (std::size_t k = 0; k < orders.size(); ++k)
        if (uses[k]) orders[k]->push_back(index);
}

}  // namespace Core

// ---- the load -----------------------------------------------------------------------------------

std::string AdsSettings::RemoteCachePath() {
    return (std::filesystem::path(engine::Application::temporaryCachePath()) / settings_local_cache_file_name).string();
}

// Ends a load with the current record. That record is completed in place, not in a copy, so other
// holders of it see the added row too.
void AdsSettings::CompleteWithLocal(const LoadHandler& complete) {
    settings()->AddTargetAdToEnd();
    if (complete) complete(settings());
}

void AdsSettings::Load(LoadHandler complete) {
    // Serves the cache attempt only. A refused cache file can leave values behind in it, so the
    // download below starts from another fresh record.
    auto result = FreshRemoteRecord();
    const auto platform = Utils::GetTargetPlatform();
    if (platform != engine::RuntimePlatform::IPhonePlayer && platform != engine::RuntimePlatform::Android) {
        if (complete) complete(settings());
        return;
    }
    const std::string cache = RemoteCachePath();
    std::error_code ec;
    // The order counts: LoadFromChache calls `complete` itself when it succeeds, so it comes last,
    // once the file is known to exist and to be recent enough. With the error code, a failing
    // exists gives false instead of throwing, and the download starts.
    if (std::filesystem::exists(cache, ec) &&
        !Utils::HasTimePassed(time_stamp_remote_update_prefs, engine::TimeSpan::FromHours(kRemoteCacheHours), true) &&
        LoadFromChache(cache, result, complete))
        return;
    (void)CoroutineHandler::Start(LoadRemoteAction(std::move(complete), FreshRemoteRecord()));
}

// The cache holds the server's text, not a merged record, so it is read and merged with the
// current local record just as a fresh answer is. False means that nothing was set and `complete`
// was not called.
bool AdsSettings::LoadFromChache(const std::string& local_path, std::shared_ptr<Core::AdsSettingsData> result,
                                 const LoadHandler& complete) {
    engine::FileReadStatus status = engine::FileReadStatus::Ok;
    std::string error;
    // The size limit is the one the download uses, so an answer that was accepted can be read
    // back.
    const auto text =
        engine::ReadRegularFile(local_path, static_cast<std::uintmax_t>(kMaxRemoteAnswerBytes), &status, &error);
    if (status == engine::FileReadStatus::Refused) AdsLog::LogError(error);
    // A file that could not be read becomes empty text, which Overwrite turns down without a log
    // line.
    if (!result->Overwrite(text.value_or(std::string()))) return false;
    AdsManager::Log("AdsRemoteSettings loaded from cache");
    result->Overwrite(*settings(), false);
    SetSettings(result);
    if (complete) complete(result);
    return true;
}

void AdsSettings::SaveRemoteToCache(const std::string& json_data) {
    try {
        std::string error;
        // A failed write is thrown so that it ends in the same log line as an exception from
        // building the path. Nothing leaves this function, since the cache is only a convenience
        // for the next load.
        if (!engine::WriteFileAtomic(RemoteCachePath(), json_data, &error)) throw std::runtime_error(error);
    } catch (const std::exception& e) {
        Utils::LogException(e, log_tag);
    }
}

// The parameters are taken by value because the routine outlives the call that starts it. It
// repeats until an answer is accepted or the cache serves, so `complete` can run twice: with the
// local record after the first failure, and again when a later attempt succeeds.
engine::Routine AdsSettings::LoadRemoteAction(LoadHandler complete, std::shared_ptr<Core::AdsSettingsData> result) {
    std::string url;
    try {
        url = Core::AdsSettingsData::BuildRemoteUrl("", Utils::GetTargetPlatform());
    } catch (const std::exception& e) {
        Utils::LogException(e, "Load remote skipped");
        CompleteWithLocal(complete);
        co_return;
    }
    if (const std::string refusal = RequestRefusal(); !refusal.empty()) {
        AdsLog::LogWarning("The remote ads settings are not requested: " + refusal);
        CompleteWithLocal(complete);
        co_return;
    }
    AdsManager::Log("LoadRemote:" + url);
    bool firstAttempt = true;
    for (;;) {
        // Waits without a limit while there is no network; `complete` is not called during that
        // time.
        while (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
            co_await engine::WaitNextFrame();
        auto request = engine::WebRequest::Get(url);
        request->timeout = remote_request_timeout;
        request->maxResponseBytes = kMaxRemoteAnswerBytes;
        request->SendWebRequest();
        while (!request->isDone()) co_await engine::WaitNextFrame();
        std::string text;
        const bool received = request->result() == engine::WebRequestResult::Success;
        if (!received) {
            AdsLog::LogError("AdsRemoteSettings load failed with error: " + request->error() +
                             " |Core:" + std::to_string(request->responseCode()));
        } else {
            text = Trimmed(request->text());
        }
        request->Dispose();
        // Overwrite gives no message for empty text, so this case is logged here. For any other
        // refusal Overwrite has already logged the reason.
        if (received && text.empty()) {
            AdsLog::LogError("AdsRemoteSettings downloaded empty data");
        } else if (received && result->Overwrite(text)) {
            // The text is captured by value, because the write runs in the next frame, when this
            // routine has already ended.
            NextFrameCall::Add(engine::Action([text] { SaveRemoteToCache(text); }));
            Utils::SetCurrentTimeToPref(time_stamp_remote_update_prefs);
            result->Overwrite(*settings(), false);
            SetSettings(result);
            AdsManager::Log("AdsRemoteSettings loaded new version");
            if (complete) complete(result);
            co_return;
        }
        // Nothing of a refused answer is kept for the next attempt.
        result = FreshRemoteRecord();
        // After the first failure the cache is tried whatever its age, unlike in Load. If it
        // serves, the routine ends without further attempts; if not, the caller gets the local
        // record and the attempts go on.
        if (firstAttempt) {
            firstAttempt = false;
            std::error_code ec;
            if (std::filesystem::exists(RemoteCachePath(), ec) &&
                LoadFromChache(RemoteCachePath(), FreshRemoteRecord(), complete))
                co_return;
            CompleteWithLocal(complete);
        }
        co_await engine::WaitSeconds(kRemoteRetrySeconds);
    }
}

}  // namespace Nuvik::ADS
