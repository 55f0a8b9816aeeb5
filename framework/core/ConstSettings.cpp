/*
 * Works out the app's store alias, store links, version number and icon cache path. The link
 * functions build on each other: GetApplicationMarketURL passes the alias from GetApplicationAlias
 * to GetUTMLink, which adds referral tags to a page that GetMarketURL could provide. On iOS the
 * alias comes from IdentifierIOS, which reads its JSON resource once and keeps the record until a
 * new engine world is created.
 */
#include "framework/core/ConstSettings.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"

#include "framework/core/Utils.h"

namespace Nuvik {

namespace {
using engine::RuntimePlatform;

constexpr const char* kAndroidMarket = "market://details?id=";
}  // namespace

std::string ConstSettings::GetApplicationAlias() { return GetApplicationAlias(Utils::GetTargetPlatform()); }

std::string ConstSettings::GetApplicationAlias(RuntimePlatform platform) {
    if (platform != RuntimePlatform::IPhonePlayer) return engine::Application::identifier();
    const IdentifierIOS::Data& record = IdentifierIOS::data();
    // A record made for another bundle is ignored, so its id cannot lead links to a different app.
    // The empty alias returned instead makes GetMarketURL log its error and return an empty link.
    if (record.bundle == engine::Application::identifier() && !record.id.empty()) return record.id;
    return "";
}

std::string ConstSettings::GetMarketURL(const std::string& app_alias) {
    if (app_alias.size() < 2) {
        engine::Debug::LogError("ConstSettings: GetMarketURL( app_alias ) is empty");
        return "";
    }
    switch (Utils::GetTargetPlatform()) {
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::WindowsPlayer:
            return "";
        case RuntimePlatform::IPhonePlayer:
            return "https://" + ios_store_host + "/us/app/my-app/id" + app_alias;
        default:
            return kAndroidMarket + app_alias;
    }
}

std::string ConstSettings::GetUTMLink(const std::string& app_alias, const std::string& utm_source,
                                      const std::string& utm_medium, const std::string& utm_campaign,
                                      const std::string& bundleName) {
    const std::string market = GetMarketURL(app_alias);
    // Without a source the medium and campaign are dropped too, and the plain page is returned.
    if (market.empty() || utm_source.empty()) return market;
    switch (Utils::GetTargetPlatform()) {
        case RuntimePlatform::Android: {
            // With source "S" and medium "m" the link ends in
            // "&referrer=utm_source%3DS%26utm_medium%3Dm", so the store link sees a single
            // referrer parameter.
            std::string link = market + "&referrer=utm_source%3D" + utm_source;
            if (!utm_medium.empty()) link += "%26utm_medium%3D" + utm_medium;
            if (!utm_campaign.empty()) link += "%26utm_campaign%3D" + utm_campaign;
            return link;
        }
        case RuntimePlatform::IPhonePlayer: {
            // Here the page held in market has served only for the check above; the dynamic link
            // wraps a store address built anew with a different path.
            std::string link = "https://" + dynamic_link_prefix + app_alias + dynamic_link_domain +
                               "/?link=" + "https://" + ios_store_host + "/app/apple-store/id" + app_alias;
            // The alias is sent a second time as isi, and only together with a bundle name.
            if (!bundleName.empty()) link += "&ibi=" + bundleName + "&isi=" + app_alias;
            link += "&utm_source=" + utm_source;
            if (!utm_medium.empty()) link += "&utm_medium=" + utm_medium;
            if (!utm_campaign.empty()) link += "&utm_campaign=" + utm_campaign;
            link += "&efr=1";
            return link;
        }
        default:
            return market;
    }
}

std::string ConstSettings::GetApplicationMarketURL() {
    return GetUTMLink(GetApplicationAlias(), "OpenSelf", "nuvik_referral", "", engine::Application::identifier());
}

std::uint32_t ConstSettings::GetVersionNumber() { return GetVersionNumber(engine::Application::version()); }

std::uint32_t ConstSettings::GetVersionNumber(const std::string& version_str) {
    if (version_str.empty()) return 1;
    std::uint64_t value = 0;
    // Tells "0.0", which gives 0, from a text without digits, which gives 1.
    bool anyDigit = false;
    for (char c : version_str) {
        // Separators are skipped without a trace, so "1.2.10" and "12.10" both give 1210.
        if (c < '0' || c > '9') continue;
        anyDigit = true;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps the 64-bit value from wrapping, however long the text
        // is. "4294967295" still fits, while "4294967296" gives 1.
        if (value > std::numeric_limits<std::uint32_t>::max()) return 1;
    }
    return anyDigit ? static_cast<std::uint32_t>(value) : 1;
}

std::optional<std::string> ConstSettings::GetStorageIconPath(const std::string& alias) {
    if (alias.empty()) return std::nullopt;
    const std::string folder = engine::Application::persistentDataPath() + "/NuvikPromo/";
    try {
        std::error_code ec;
        // A failed query does not throw here but counts as a missing folder; create_directories
        // then makes it or throws into the handler below.
        if (!std::filesystem::is_directory(folder, ec)) {
            std::filesystem::create_directories(folder);
        }
    } catch (const std::exception& e) {
        Utils::LogException(e, "Create storage icon");
        return std::nullopt;
    }
    const auto slash = alias.find('/');
    // Without a slash, find gives npos and substr takes the whole alias; "shop/item" becomes
    // "shop.png".
    return folder + alias.substr(0, slash) + ".png";
}

// ---- IdentifierIOS ------------------------------------------------------------------------------

const IdentifierIOS::Data& IdentifierIOS::data() {
    if (data_) return *data_;
    // The empty record is stored before loading, so a missing or unreadable resource is not tried
    // again on each call.
    data_.emplace();
    if (auto text = engine::Resources::LoadText(kResourcePath)) {
        engine::JsonReadOptions options;
        options.logErrors = false;
        // Parsing into a separate object keeps a failed parse from leaving the cached record half
        // filled.
        Data parsed;
        const auto result =
            engine::JsonUtility::FromJsonOverwrite(std::string_view(*text), parsed, kResourcePath, options);
        if (result.Ok()) {
            *data_ = std::move(parsed);
        } else {
            std::string reason = result.errors.empty() ? "not a JSON object" : result.errors.front();
            Utils::LogException(engine::Exception(reason), "IdentifierIOS");
        }
    }
    return *data_;
}

void IdentifierIOS::ResetForNewWorld() { data_.reset(); }

namespace {
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.IdentifierIOS", [] { IdentifierIOS::ResetForNewWorld(); });
}  // namespace

}  // namespace Nuvik
