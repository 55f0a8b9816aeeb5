#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/json.h"
#include "engine/routines/routine.h"
#include "engine/textures/sprite.h"

#include "framework/core/SafeEvent.h"

namespace PromoPlugin {

/// One promoted app, as the promotion server lists it.
class PromoItem {
public:
    /// The app's store identifier (Android package name): key of its store link and icon file.
    std::string app_alias;
    /// Weight in the random order; 1 when the answer leaves it out.
    float app_weight = 1.0f;
    std::string icon_url;
    /// The loaded icon (not stored); empty until loaded.
    std::shared_ptr<engine::Sprite> icon_sprite;

    /// True when the icon is loaded, or loads now from the icon cache.
    bool TryLoadIconFromCache();
    /// "PromoItem ['<alias>', '<weight>', '<url>']".
    std::string ToString() const;

    void Fields(engine::JsonMapper& m) { m("app_alias", app_alias)("app_weight", app_weight)("icon_url", icon_url); }
};

/// The module's platform code and installed-app filter.
class ServiceUtils {
public:
    static inline int platform_override = -1;
    /// "1" on iOS, "0" elsewhere, unless overridden (then the override as decimal text).
    static std::string GetPlatform();
    static void OverridePlatform(int target) { platform_override = target; }
    /// A new list without the apps installed on the device (nothing is filtered off Android). The
    /// native query's exception reaches the caller.
    static std::vector<PromoItem> FilterPromoSets(const std::vector<PromoItem>& input_set);
};

/// The list of the maker's other apps that the promotion panel advertises: loaded from the cache at
/// start, refreshed from the promotion server at most every 3 days, filtered against the installed
/// apps, put into a weighted random order, and with icons from the icon cache or downloaded until 10
/// are ready. One state for the whole run, on the persistent routine host.
///
/// The server's host and the request's salt are settings (the text resource "PromoModuleSettings",
/// keys "server_host" and "salt"); while either is empty no request is sent.
/// @warning Main thread only.
class PromoModule {
public:
    /// The server answer.
    struct PromoData {
        std::vector<PromoItem> promo_set;
        /// Whether the answer held the key "promo_set".
        bool has_set = false;
        /// "PromoData: [<items>]", or "NULL" without the key.
        std::string ToString() const;
        void Fields(engine::JsonMapper& m);
    };

    static constexpr int promo_version = 17;
    static constexpr const char* promo_version_key = "PromoVersion";
    static constexpr const char* last_promo_upd = "LastPromoUpd";
    static constexpr const char* promo_data_file = "promo_data.json";
    static constexpr const char* log_tag = "PromoModule ► ";
    static constexpr int promo_set_update_interval = 3;
    static constexpr int max_retry_efforts = 5;
    static constexpr int max_buttons_to_show = 10;
    static constexpr const char* settings_resource = "PromoModuleSettings";
    /// Size limits of the downloads.
    static constexpr std::int64_t max_list_bytes = 256 * 1024;
    static constexpr std::int64_t max_icon_bytes = 1024 * 1024;

    /// Raised each time the icon loader has finished a pass.
    static inline Nuvik::SafeEvent<void()> OnPackageReceived;
    static inline bool debug = false;
    /// Items the icon loader still has to walk; non-empty exactly while a pass runs.
    static inline std::vector<PromoItem> queue_load_icons;
    /// The current list in promotion order.
    static inline std::vector<PromoItem> promo_set;

    /// The server's host (and port) and the request's salt, from the settings.
    static inline std::string server_host;
    static inline std::string salt;

    /// The start-up hook: cache folder, version check, then the initial load at the next frame.
    static void StaticAwake();
    /// At most 10 items in order whose icon is loaded or loads from the cache now.
    static std::vector<PromoItem> GetPromoItems();
    /// The download routine; `b` and `p` replace the alias and the platform code when not empty.
    [[nodiscard]] static engine::Routine ReceivePromoSet(std::string b, std::string p);
    /// Applies a list: filter, weighted order, icon loading.
    static void InitPromoSet(const std::vector<PromoItem>& set);
    /// An index with a positive weight drawn by weight, or -1 when there is none.
    static int SelectRandomWeight(const std::vector<float>& weights, float totalWeight);
    /// The same for a given draw `v` in [0, 1].
    static int SelectRandomWeight(const std::vector<float>& weights, float totalWeight, float v);

    static std::optional<PromoData> ParsePromoData(const std::string& raw_set);
    static void SavePromoData(const std::string& data);
    static void LoadLocalResources();
    static void LoadAtInitialization();
    static void CheckVersion();
    static void ClearLocalData();
    /// The cache folder: persistent data folder + "/NuvikPromo/".
    static std::string GetExternalPath();
    /// Reads the server host and salt from the settings resource.
    static void LoadSettings();
    /// Letters, digits and "_" in "."-separated non-empty segments.
    static bool IsValidAlias(const std::string& alias);

    /// Forgets the run's state (each new world does).
    static void ResetForNewWorld();

private:
    [[nodiscard]] static engine::Routine LoadIcons();
};

}  // namespace PromoPlugin
