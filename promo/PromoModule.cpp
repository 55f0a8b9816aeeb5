/*
 * Keeps a list of promoted apps and gets their icons ready for display. At startup the cached list
 * is read first and a new one is requested when the last update is old enough; both pass through
 * InitPromoSet, which drops unusable and installed apps and draws a weighted random order.
 * LoadIcons then works through the queue and raises OnPackageReceived, after which GetPromoItems
 * returns the items that have an icon. List, queue and settings are static and shared by all these
 * steps, so they are reset for each new world.
 */
#include "promo/PromoModule.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "engine/app/application.h"
#include "engine/core/startup.h"
#include "engine/core/world.h"
#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/net/web_request.h"

#include "framework/core/AwakeStatic.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/NativeUtils.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Texture2DUtils.h"
#include "framework/core/Utils.h"
#include "framework/settings/Languages.h"

namespace PromoPlugin {

namespace {
namespace fs = std::filesystem;

// Hooks the reset during static initialization, before a world can be created.
const bool kResetHooked = [] {
    engine::World::WorldCreated().Add("PromoPlugin.PromoModule", [] { PromoModule::ResetForNewWorld(); });
    return true;
}();

std::string Tag(const std::string& text) { return std::string(PromoModule::log_tag) + text; }

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(first, last - first + 1);
}

// Stream formatting keeps weights short: 1.5 prints as 1.5, where std::to_string would give
// 1.500000.
std::string FormatWeight(float w) {
    std::ostringstream os;
    os << w;
    return os.str();
}

// The member names double as the keys of the settings JSON.
struct SettingsRecord {
    std::string server_host;
    std::string salt;
    void Fields(engine::JsonMapper& m) { m("server_host", server_host)("salt", salt); }
};
}  // namespace

// ---- PromoItem

bool PromoItem::TryLoadIconFromCache() {
    // A sprite already held ends the call without touching the cache.
    if (icon_sprite) return true;
    // The alias is the key of the icon cache, so a malformed one is not looked up.
    if (!PromoModule::IsValidAlias(app_alias)) return false;
    std::shared_ptr<engine::Sprite> sprite;
    if (!Nuvik::Texture2DUtils::TryLoadIconFor(app_alias, sprite)) return false;
    icon_sprite = std::move(sprite);
    return true;
}

std::string PromoItem::ToString() const {
    return "PromoItem ['" + app_alias + "', '" + FormatWeight(app_weight) + "', '" + icon_url + "']";
}

// ---- ServiceUtils

std::string ServiceUtils::GetPlatform() {
    // A negative override means none is set; then iPhone counts as 1 and every other platform as
    // 0.
    if (platform_override < 0)
        return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? "1" : "0";
    return std::to_string(platform_override);
}

// Works on a copy; the caller's list stays as it is.
std::vector<PromoItem> ServiceUtils::FilterPromoSets(const std::vector<PromoItem>& input_set) {
    std::vector<PromoItem> list = input_set;
    if (list.empty()) return list;
    std::vector<std::string> aliases;
    aliases.reserve(list.size());
    for (const auto& item : list) aliases.push_back(item.app_alias);
    const std::vector<int> installed = Nuvik::Utility::NativeUtils::FilterInstalledAppsIndexes(aliases);
    // Erases from the back so that the remaining indexes stay right, which relies on them being in
    // ascending order. With four items and indexes 1 and 3, item 3 goes first and then item 1;
    // from the front, removing 1 would move item 3 to place 2.
    for (auto it = installed.rbegin(); it != installed.rend(); ++it) {
        if (*it < 0 || *it >= static_cast<int>(list.size())) {
            engine::Debug::LogError("FilterInstalledApps bundle out of range " + std::to_string(*it));
            continue;
        }
        list.erase(list.begin() + *it);
    }
    return list;
}

// ---- PromoData

std::string PromoModule::PromoData::ToString() const {
    if (!has_set) return "PromoData: [NULL]";
    return "PromoData: [" + Nuvik::Utils::ConvertToString(promo_set) + "]";
}

void PromoModule::PromoData::Fields(engine::JsonMapper& m) {
    // Tells a missing promo_set key from an empty list, which would otherwise look the same after
    // reading.
    if (m.IsReading()) has_set = m.Find("promo_set") != nullptr;
    m("promo_set", promo_set);
}

// ---- PromoModule

void PromoModule::ResetForNewWorld() {
    // Statics outlive a world, so listeners and items of the old one would otherwise still be
    // here.
    OnPackageReceived.Clear();
    debug = false;
    queue_load_icons.clear();
    promo_set.clear();
    server_host.clear();
    salt.clear();
    ServiceUtils::platform_override = -1;
}

// Accepts segments of letters, digits and underscores joined by single dots: "com.app_1" and "app"
// pass, while ".a", "a..b", "a." and "a-b" fail.
bool PromoModule::IsValidAlias(const std::string& alias) {
    if (alias.empty()) return false;
    bool segmentEmpty = true;
    for (char c : alias) {
        if (c == '.') {
            if (segmentEmpty) return false;
            // The next segment starts empty and needs at least one character before another dot or
            // the end.
            segmentEmpty = true;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    // Still true after a final dot, which is how "a." is refused.
    return !segmentEmpty;
}

std::string PromoModule::GetExternalPath() { return engine::Paths::PersistentDataPath() + "/NuvikPromo/"; }

void PromoModule::LoadSettings() {
    const auto text = engine::Resources::LoadText(settings_resource);
    // Without the resource both settings stay empty, and ReceivePromoSet then makes no request.
    if (!text) return;
    const auto record = engine::JsonUtility::FromJson<SettingsRecord>(*text, settings_resource);
    server_host = record.server_host;
    salt = record.salt;
}

void PromoModule::StaticAwake() {
    Nuvik::AwakeStatic::Done<PromoModule>();
    LoadSettings();
    try {
        fs::create_directories(GetExternalPath());
    } catch (const std::exception& e) {
        // A folder that cannot be made is logged and startup goes on; SavePromoData tries again.
        Nuvik::Utils::LogException(e, log_tag);
    }
    // Must come before the queued load, which would otherwise read a cache of an older version.
    CheckVersion();
    Nuvik::NextFrameCall::Add(engine::Action(&PromoModule::LoadAtInitialization));
}

void PromoModule::CheckVersion() {
    // A missing key reads as -1. If promo_version were 3, a stored 3 would return here and a
    // stored 2 would clear the cache.
    if (engine::PlayerPrefs::GetInt(promo_version_key, -1) > promo_version - 1) return;
    ClearLocalData();
    // The file is gone, so the time of its last update is forgotten with it.
    engine::PlayerPrefs::SetString(last_promo_upd, "");
    engine::PlayerPrefs::SetInt(promo_version_key, promo_version);
    Nuvik::NextFrameCall::SavePrefs();
}

void PromoModule::ClearLocalData() {
    try {
        // Removing a file that does not exist is no error and does not throw.
        fs::remove(fs::path(GetExternalPath()) / promo_data_file);
    } catch (const std::exception& e) {
        Nuvik::Utils::LogException(e, "PromoModule Remove File");
    }
}

void PromoModule::LoadAtInitialization() {
    // Comes first so that a list is available before, or without, an answer from the server.
    LoadLocalResources();
    // Empty arguments stand for this app's own alias and platform.
    if (Nuvik::Utils::HasTimePassed(last_promo_upd, promo_set_update_interval, true))
        Nuvik::CoroutineHandler::Start(ReceivePromoSet({}, {}), false);
}

void PromoModule::LoadLocalResources() {
    try {
        const fs::path file = fs::path(GetExternalPath()) / promo_data_file;
        // No cache yet is the normal first run, so it passes silently.
        if (!fs::exists(file)) return;
        const auto text = engine::ReadRegularFile(file, static_cast<std::uintmax_t>(max_list_bytes));
        // Thrown so that the handler below logs it along with the other read errors.
        if (!text) throw std::runtime_error("cannot read " + file.string());
        if (auto data = ParsePromoData(*text)) InitPromoSet(data->promo_set);
    } catch (...) {
        Nuvik::Utils::LogException(std::current_exception(), Tag("Read data error:"));
    }
}

// Serves both the cache file and the server's answer. It is all or nothing: a single field error
// rejects the whole list, so callers don't see a partly filled one. Blank text gives no value and
// no warning.
std::optional<PromoModule::PromoData> PromoModule::ParsePromoData(const std::string& raw_set) {
    const std::string text = Trim(raw_set);
    if (text.empty()) return std::nullopt;
    engine::JsonReadResult result;
    PromoData data;
    result = engine::JsonUtility::FromJsonOverwrite(text, data, promo_data_file, engine::JsonReadOptions{false});
    if (!result.parsed) {
        engine::Debug::LogWarning(Tag("ParsePromoSet failed: the answer is no JSON object"));
        return std::nullopt;
    }
    if (!result.errors.empty()) {
        engine::Debug::LogWarning(Tag("ParsePromoSet failed: " + result.errors.front()));
        return std::nullopt;
    }
    return data;
}

void PromoModule::SavePromoData(const std::string& data) {
    if (data.empty()) return;
    try {
        // Repeated here because the folder may be missing since startup.
        fs::create_directories(GetExternalPath());
        std::string error;
        // An atomic write leaves either the old file or the complete new one, so an interrupted
        // save cannot leave half a list.
        if (!engine::WriteFileAtomic(fs::path(GetExternalPath()) / promo_data_file, data, &error))
            throw std::runtime_error(error);
        // Reached after a successful write; a failed one throws past it and leaves the update time
        // alone.
        Nuvik::Utils::SetCurrentTimeToPref(last_promo_upd);
    } catch (const std::exception& e) {
        Nuvik::Utils::LogException(e, Tag("write data error:"));
    }
}

// The parameters are taken by value because a coroutine keeps its own copies; references could
// dangle after the first wait.
engine::Routine PromoModule::ReceivePromoSet(std::string b, std::string p) {
    if (server_host.empty() || salt.empty()) {
        engine::Debug::Log(Tag("no promotion server or salt is set; the list is not requested"));
        co_return;
    }
    const std::string alias = !b.empty() ? b : Nuvik::ConstSettings::GetApplicationAlias();
    const std::string platform = !p.empty() ? p : ServiceUtils::GetPlatform();
    const std::string locale = engine::EnumNames<Languages::Language>::ToString(Languages::GetLanguage());
    // Hashes the plain values in this fixed order, while the address carries them escaped where
    // needed. The salt goes into the hash and is not sent itself.
    const std::string hash = Nuvik::Utils::Md5Sum(alias + platform + locale + salt);
    const std::string url = "https://" + server_host + "/Scr/getpromosetjson.php?bundle=" + engine::EscapeURL(alias) +
                            "&platform=" + platform + "&locale=" + engine::EscapeURL(locale) + "&hash=" + hash;
    // Catches a host setting that would break the address before any request is made.
    if (!engine::IsWellFormedHttpsUrl(url)) {
        engine::Debug::LogError(Tag("the promotion server setting \"" + server_host + "\" makes no https address"));
        co_return;
    }
    if (debug) engine::Debug::Log(Tag("ReceivePromoSet " + url));
    int attempts = 0;
    while (true) {
        auto request = engine::WebRequest::Get(url);
        request->timeout = 20;
        request->maxResponseBytes = max_list_bytes;
        request->SendWebRequest();
        co_await request;
        if (request->result() == engine::WebRequestResult::Success) {
            // Copied out first, since the request is disposed on the next line.
            const std::string text = request->text();
            request->Dispose();
            if (debug) engine::Debug::Log(Tag("Received PromoSet:\n" + text));
            const auto data = ParsePromoData(text);
            // Only an answer with items replaces the cache; anything else leaves a working cache alone.
            if (!data || data->promo_set.empty()) {
                engine::Debug::LogWarning(Tag("the answer holds no promoted app; the cached list stays"));
                co_return;
            }
            // The unfiltered answer is stored. Installed apps are filtered on each load, so one
            // that is removed later can show up again.
            SavePromoData(text);
            InitPromoSet(data->promo_set);
            co_return;
        }
        if (debug) engine::Debug::LogWarning(Tag("Receive PromoSet from Nuvik server failed: " + request->error()));
        request->Dispose();
        co_await engine::WaitSeconds(30.0);
        // The limit counts requests, not repeats: with a limit of 3, failures 1 and 2 loop again
        // and the third ends the routine, each after the 30 second wait.
        if (++attempts > max_retry_efforts - 1) co_return;
    }
}

void PromoModule::InitPromoSet(const std::vector<PromoItem>& set) {
    std::vector<PromoItem> usable;
    for (const auto& item : set) {
        if (IsValidAlias(item.app_alias)) {
            usable.push_back(item);
        } else {
            engine::Debug::LogWarning(
                Tag("dropped an item whose alias is no package name: \"" + item.app_alias + "\""));
        }
    }
    std::vector<PromoItem> list = ServiceUtils::FilterPromoSets(usable);
    // With nothing left to promote, the earlier list and queue stay in place.
    if (list.empty()) return;
    std::vector<float> weights;
    float total = 0.0f;
    for (const auto& item : list) {
        weights.push_back(item.app_weight);
        total += item.app_weight;
    }
    std::vector<PromoItem> order;
    // Draws without putting back. With weights 6, 3, 1 and a total of 10, a value of 0.65 passes
    // 0.6 and picks the second item; its weight becomes 0 and the total 7, so the next draw is
    // between 6/7 and 1/7.
    for (std::size_t n = 0; n < list.size(); ++n) {
        const int index = SelectRandomWeight(weights, total);
        // Happens once no positive weight is left, so items with a weight of zero do not enter the
        // order.
        if (index < 0) break;
        order.push_back(list[static_cast<std::size_t>(index)]);
        total -= weights[static_cast<std::size_t>(index)];
        weights[static_cast<std::size_t>(index)] = 0.0f;
    }
    promo_set = order;
    // A queue with entries means LoadIcons is still running. It checks the size on each pass and
    // will reach the added items, so a second routine is not started.
    if (!queue_load_icons.empty()) {
        queue_load_icons.insert(queue_load_icons.end(), order.begin(), order.end());
        return;
    }
    queue_load_icons = order;
    Nuvik::CoroutineHandler::Start(LoadIcons(), false);
}

int PromoModule::SelectRandomWeight(const std::vector<float>& weights, float totalWeight) {
    // Tested here too, so that no random number is drawn when there is nothing to choose.
    if (!(totalWeight > 0.0f) || weights.empty()) return -1;
    return SelectRandomWeight(weights, totalWeight, engine::Random::value());
}

// Takes the random value as an argument, which makes the choice repeatable. For weights 2, 0, 6
// with a total of 8, a value of 0.2 gives index 0 and 0.25 gives index 2, because the comparison
// is strict.
int PromoModule::SelectRandomWeight(const std::vector<float>& weights, float totalWeight, float v) {
    if (!(totalWeight > 0.0f) || weights.empty()) return -1;
    float sum = 0.0f;
    int lastPositive = -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Skips zero, negative and NaN weights, so their index cannot be returned.
        if (!(weights[i] > 0.0f)) continue;
        lastPositive = static_cast<int>(i);
        sum += weights[i] / totalWeight;
        if (v < sum) return lastPositive;
    }
    // A value of 1, or a sum that rounding left just below 1, falls through to the last usable
    // item; -1 if there was none.
    return lastPositive;
}

engine::Routine PromoModule::LoadIcons() {
    int ready = 0;
    // Goes by index and rereads the size, because InitPromoSet may append during a wait and move
    // the vector's storage. It stops once enough icons are ready.
    for (std::size_t i = 0; i < queue_load_icons.size() && ready != max_buttons_to_show; ++i) {
        // Valid until the next co_await; after one, the storage may have moved and this reference
        // must not be used.
        PromoItem& queued = queue_load_icons[i];
        if (queued.TryLoadIconFromCache()) {
            ++ready;
            // Spreads cached icons over frames, one per frame.
            co_await engine::WaitNextFrame();
            continue;
        }
        if (queued.icon_url.empty()) continue;
        if (!engine::IsWellFormedHttpsUrl(queued.icon_url)) {
            engine::Debug::LogWarning(Tag("icon address is no https address: " + queued.icon_url));
            continue;
        }
        // Copied because it is needed after the download, when the reference may be stale.
        const std::string alias = queued.app_alias;
        auto request = engine::WebRequest::Get(queued.icon_url);
        request->timeout = 20;
        request->maxResponseBytes = max_icon_bytes;
        request->SendWebRequest();
        co_await request;
        if (request->result() == engine::WebRequestResult::Success) {
            try {
                bool decoded = false;
                auto texture = Nuvik::Texture2DUtils::Create(request->data(), engine::TextureFormat::RGBA32, &decoded);
                // Thrown to the handler below, which logs it; the loop then goes on with the next
                // item.
                if (!decoded) throw std::runtime_error("the answer for " + alias + " is no image");
                auto sprite = engine::Sprite::Create(
                    texture,
                    engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                    {0.5f, 0.5f});
                // Stored under the alias so that TryLoadIconFromCache finds it without a download.
                Nuvik::Texture2DUtils::CacheLikeIconFor(alias, *texture);
                // The queue may have grown meanwhile: find the item again by position.
                if (i < queue_load_icons.size()) queue_load_icons[i].icon_sprite = sprite;
                // The shown list holds separate copies of the queued items and may have been
                // replaced during the wait, so it is matched by alias and not by position.
                for (auto& item : promo_set) {
                    if (item.app_alias == alias && !item.icon_sprite) item.icon_sprite = sprite;
                }
                ++ready;
            } catch (const std::exception& e) {
                Nuvik::Utils::LogException(e, Tag("load icon"));
            }
        } else if (engine::Application::isDebugBuild()) {
            engine::Debug::LogError(Tag("Icon load failed: " + request->error()));
        }
        request->Dispose();
    }
    // Cleared before the event: an empty queue tells InitPromoSet that no loader is running, so a
    // list set from a listener starts a new one.
    queue_load_icons.clear();
    // Raised even when no icon could be loaded.
    OnPackageReceived.Invoke();
}

std::vector<PromoItem> PromoModule::GetPromoItems() {
    std::vector<PromoItem> out;
    // Iterates by reference so that a sprite loaded from the cache stays with the shared item; the
    // caller gets copies. Items without an icon are passed over, and the weighted order is kept.
    for (auto& item : promo_set) {
        if (static_cast<int>(out.size()) == max_buttons_to_show) break;
        if (item.TryLoadIconFromCache()) out.push_back(item);
    }
    return out;
}

}  // namespace PromoPlugin
