#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/app/application.h"
#include "engine/data/json.h"

namespace Nuvik {

/// The app's store identity: its store alias, store links with referral tags, its version as a number
/// and the cache path of a promoted app's icon.
class ConstSettings {
public:
    /// Configuration of the iOS links (not used on Android): the store's public web host, and the
    /// maker's dynamic-link host, formed as prefix + alias + domain.
    static inline std::string ios_store_host = "apps.apple.com";
    static inline std::string dynamic_link_prefix = "nuvik";
    static inline std::string dynamic_link_domain = ".page.link";

    /// `GetApplicationAlias(running platform)`.
    static std::string GetApplicationAlias();
    /// On every platform but iOS the application identifier (the Android package name); on iOS the
    /// `id` of the IdentifierIOS record when its `bundle` is the application identifier, else "".
    static std::string GetApplicationAlias(engine::RuntimePlatform platform);

    /// The store page of an app: "" (and the error "ConstSettings: GetMarketURL( app_alias ) is empty")
    /// for an alias shorter than 2 characters; "" on the macOS and Windows desktop players;
    /// "https://" + store host + "/us/app/my-app/id" + alias on iOS; "market://details?id=" + alias
    /// elsewhere.
    static std::string GetMarketURL(const std::string& app_alias);

    /// The store link with referral tags (empty texts count as absent). On Android the referrer is one
    /// query value with percent-encoded inner separators: M + "&referrer=utm_source%3D" + source
    /// [+ "%26utm_medium%3D" + medium] [+ "%26utm_campaign%3D" + campaign]. On iOS a dynamic link. The
    /// plain store page when it is empty or `utm_source` is empty, and on other platforms.
    static std::string GetUTMLink(const std::string& app_alias, const std::string& utm_source,
                                  const std::string& utm_medium = "", const std::string& utm_campaign = "",
                                  const std::string& bundleName = "");

    /// This app's own store link: source "OpenSelf", medium "nuvik_referral", no campaign.
    static std::string GetApplicationMarketURL();

    /// `GetVersionNumber(the app's version text)`.
    static std::uint32_t GetVersionNumber();
    /// All decimal digits of the text in order, read as one unsigned 32-bit number ("1.2.10" gives
    /// 1210); 1 for an empty text, a text without digits, or digits that do not fit.
    static std::uint32_t GetVersionNumber(const std::string& version_str);

    /// The cache file of a promoted app's icon: persistent data folder + "/NuvikPromo/" + the alias up
    /// to its first "/" + ".png". Null for an empty alias, or when the folder cannot be created (logged
    /// with the prefix "Create storage icon").
    static std::optional<std::string> GetStorageIconPath(const std::string& alias);
};

/// The iOS store identity, read from the text resource "IdentifierIOS" (a JSON object with the keys
/// "bundle" and "id") on first use and cached. A missing or unreadable resource gives an empty record
/// (an unreadable one is logged with the prefix "IdentifierIOS").
class IdentifierIOS {
public:
    struct Data {
        std::string bundle;
        std::string id;

        Data() = default;
        Data(std::string bundle_, std::string id_) : bundle(std::move(bundle_)), id(std::move(id_)) {}
        /// `bundle` + ":" + `id`.
        std::string ToString() const { return bundle + ":" + id; }
        void Fields(engine::JsonMapper& m) { m("bundle", bundle)("id", id); }
    };

    static constexpr const char* kResourcePath = "IdentifierIOS";

    /// The cached record, loaded on first use.
    static const Data& data();
    /// Forgets the cached record (tests; also at the start of each run).
    static void ResetForNewWorld();

private:
    static inline std::optional<Data> data_;
};

}  // namespace Nuvik
