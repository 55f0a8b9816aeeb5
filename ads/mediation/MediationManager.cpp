/*
 * Collects the provider classes that can serve ad networks and turns every settings load into one
 * wrapper per named network plus a banner, an interstitial and a rewarded manager. A load walks
 * the settings rows in order, reuses or creates the wrapper of each network, swaps the finished
 * map in and then builds the managers from the same rows. A network that cannot be used still gets
 * a wrapper, which carries the reason. Calls for an ad type go through `GetManager` and give false
 * or an empty result while no manager exists. Provider classes must be registered before the load
 * that looks for their factories.
 */
#include "ads/mediation/MediationManager.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

#include "ads/AdsManager.h"
#include "ads/AdsPlugins.h"
#include "ads/AdsSettings.h"
#include "ads/mediation/AdBaseManager.h"
#include "ads/mediation/BannerManager.h"
#include "ads/mediation/DummyProvider.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/Utils.h"

namespace Nuvik::ADS {

namespace Mediation {

namespace {
// The list lives inside the function so that it is built on first use; registrations made during
// static initialisation therefore work in whatever order the source files are initialised.
std::vector<AdsProviderRegistry::Entry>& Registry() {
    static std::vector<AdsProviderRegistry::Entry> entries;
    return entries;
}
}  // namespace

// A replaced entry keeps its place in the list. The place matters, because `FindNetworkTypes` lets
// later entries override earlier ones for the same network.
void AdsProviderRegistry::Add(Entry entry) {
    auto& all = Registry();
    for (Entry& e : all) {
        if (e.className == entry.className) {
            e = std::move(entry);
            return;
        }
    }
    all.push_back(std::move(entry));
}

const std::vector<AdsProviderRegistry::Entry>& AdsProviderRegistry::entries() { return Registry(); }

void AdsProviderRegistry::Clear() { Registry().clear(); }

// Walks classes, then their marks, then the rows, so one class fills every row of its network.
// With rows A, B, A and a single class marked A, `result` becomes factory, empty, factory. If two
// classes serve A, the one later in the list wins, as its write comes last.
void AdsProviderRegistry::FindNetworkTypes(const std::vector<std::shared_ptr<IMediationInfo>>& filter,
                                           std::vector<Factory>& result, std::vector<bool>& singleton) {
    if (filter.empty()) {
        AdsManager::LogWarning("Find Providers skiped with empty arguments");
        return;
    }
    // Both vectors get one slot per row before the search, which makes the writes by row index
    // below valid and clears whatever the caller passed in.
    result.assign(filter.size(), Factory());
    singleton.assign(filter.size(), false);
    try {
        const auto& all = entries();
        for (std::size_t c = 0; c < all.size(); ++c) {
            // The inner try confines a failure to one class: it is logged with the class's index
            // and the search goes on with the next, keeping the slots already filled.
            try {
                for (const AdsProviderNetAttribute& mark : all[c].marks) {
                    for (std::size_t r = 0; r < filter.size(); ++r) {
                        if (!filter[r] || filter[r]->network() != mark.network) continue;
                        result[r] = all[c].create;
                        singleton[r] = mark.singleton;
                    }
                }
            } catch (...) {
                Utils::LogException(std::current_exception(),
                                    std::string(AdsSettings::log_tag) + "index = " + std::to_string(c));
            }
        }
    } catch (...) {
        Utils::LogException(std::current_exception(), AdsSettings::log_tag);
    }
}

}  // namespace Mediation

namespace Core {

using Mediation::MediationInfo;

namespace {

[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.MediationManager", [] { MediationManager::ResetForNewWorld(); });
// Also while the ending world is still current: the managers' agents let go of their test ads'
// objects and of the facade's and the orientation monitor's events before those go.
[[maybe_unused]] const int kResetAtEnd =
    engine::World::WorldDestroying().Add("Nuvik.MediationManager", [] { MediationManager::ResetForNewWorld(); });

// The wrapper made here has no provider and starts as `InitFailed`, so its `Init` returns before
// it could touch the null provider.
std::shared_ptr<NetworkWrapper> Failed(const MediationInfo& row, const std::string& message) {
    return std::make_shared<NetworkWrapper>(row, message);
}

}  // namespace

// Runs at both ends of a world, so it must stand being called twice; resetting null pointers does
// nothing. With `networks` null, the next load creates every provider anew instead of reusing one.
void MediationManager::ResetForNewWorld() {
    banner_manager.reset();
    interstitial_manager.reset();
    rewarded_manager.reset();
    networks.reset();
}

void MediationManager::LoadProvidersInfo() {
    // The settings may answer twice (the local record or the cache first, a download later); each
    // answer rebuilds the providers.
    AdsSettings::Load([](const std::shared_ptr<AdsSettingsData>& settings) {
        // An exception, including the one for null settings, is logged here and does not travel
        // back into the settings loader that made the call.
        try {
            CreateOrUpdateProviders(settings);
        } catch (...) {
            Utils::LogException(std::current_exception(), AdsSettings::log_tag);
        }
    });
}

// The new map is filled beside the old one and swapped in at the end, so an exception before the
// swap leaves the previous networks and managers installed.
void MediationManager::CreateOrUpdateProviders(const std::shared_ptr<AdsSettingsData>& settings) {
    if (!settings)
        throw engine::ArgumentException(std::string(AdsSettings::log_tag) + "initialization canceled!", "Settings");
    // Compares the pointers, not the contents: an equal record in another object is set again.
    if (AdsSettings::settings() != settings) AdsSettings::SetSettings(settings);

    auto fresh = std::make_unique<std::map<std::string, std::shared_ptr<NetworkWrapper>>>();
    // The registry is searched at most once per load, and only when a row needs a new provider; a
    // reload whose networks are all known skips it.
    bool looked = false;
    std::vector<Mediation::AdsProviderRegistry::Factory> factories;
    std::vector<bool> singletons;
    const std::vector<MediationInfo>& rows = settings->providers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MediationInfo& row = rows[i];
        const std::string id = row.identifier();
        // The network name is the map key, so a row without one cannot have a wrapper. The log
        // gives its index as there is no name to show.
        if (row.net.empty()) {
            AdsManager::LogWarning("Create [index " + std::to_string(i) + "] are empty info");
            continue;
        }
        // The first row of a network decides its wrapper; further rows only hand their settings to
        // its provider. Rows A, B, A give two wrappers, and "skipped" in the log means that no
        // second one was made for A. The provider is null when the first row failed or was
        // blocked.
        if (auto have = fresh->find(row.net); have != fresh->end()) {
            if (have->second->provider) {
                try {
                    have->second->provider->PrepareSettings(row);
                } catch (...) {
                    Utils::LogException(std::current_exception(),
                                        std::string(AdsSettings::log_tag) + "Create [" + id + "] canceled");
                }
            }
            AdsManager::LogError("Create [" + id + "] skipped");
            continue;
        }
        // Tested before the reuse below, so a network that this load blocks loses the working
        // wrapper it had from an earlier load.
        if (row.IsBlocked()) {
            AdsManager::Log("Create [" + id + "] in black list Remote Setting");
            (*fresh)[row.net] = Failed(row, "in black list Remote Setting");
            continue;
        }
        if (networks) {
            // The old wrapper is carried over with its provider and state, so a network already
            // initialised is not initialised again. Only non-empty settings replace those in its
            // `info`; the rest stays as the row that made it had it.
            if (auto old = networks->find(row.net); old != networks->end()) {
                if (!row.settings.empty()) old->second->info.settings = row.settings;
                (*fresh)[row.net] = old->second;
                AdsManager::Log("Create [" + id + "] already");
                continue;
            }
        }
        if (!looked) {
            looked = true;
            std::vector<std::shared_ptr<IMediationInfo>> filter;
            filter.reserve(rows.size());
            // Every row is copied, also the empty and reused ones, so that `factories[i]` belongs
            // to `rows[i]`.
            for (const MediationInfo& r : rows) filter.push_back(std::make_shared<MediationInfo>(r));
            Mediation::AdsProviderRegistry::FindNetworkTypes(filter, factories, singletons);
        }
        if (i < factories.size() && factories[i]) {
            try {
                std::shared_ptr<Mediation::IAdProvider> provider = factories[i]();
                if (provider) {
                    // The settings go in before the wrapper exists: if the provider rejects them
                    // by throwing, the network gets a failed wrapper with the exception's message.
                    provider->PrepareSettings(row);
                    (*fresh)[row.net] = std::make_shared<NetworkWrapper>(std::move(provider), row);
                } else {
                    AdsManager::LogWarning("Create [" + id + "] returned null");
                    (*fresh)[row.net] = Failed(row, "Create instance returned NULL");
                }
            } catch (...) {
                const std::exception_ptr e = std::current_exception();
                Utils::LogException(e, std::string(AdsSettings::log_tag) + "Create [" + id + "] canceled");
                (*fresh)[row.net] = Failed(row, engine::ExceptionInfo::From(e).message);
            }
            continue;
        }
        AdsManager::Log("Create [" + row.net + "] provider class or method Create() are not found");
        (*fresh)[row.net] = Failed(row, "mediation SDK not found");
    }
    // Wrappers carried over survive because both maps share them; the old map's hold on the
    // networks no longer named ends here. The managers are built afterwards, so a `FindProvider`
    // call made from there on sees the new networks.
    networks = std::move(fresh);

    banner_manager = BannerManager::Create(&settings->Banner, &rows, banner_manager);
    interstitial_manager = InterstitialManager::Create(&settings->Interstitial, &rows, interstitial_manager);
    rewarded_manager = RewardedManager::Create(&settings->Rewarded, &rows, rewarded_manager);

    AdsManager::Log("Initializing permitting status");
    AdsInterop::RefreshAdTypesStatus();
}

// Null before the first load, after a reset and for every type other than the three listed.
// Callers hold the returned pointer while they use the manager, which keeps it alive even if a
// reload replaces it meanwhile.
std::shared_ptr<AdBaseManager> MediationManager::GetManager(AdType type) {
    switch (type) {
        case AdType::Small:
            return banner_manager;
        case AdType::Interstitial:
            return interstitial_manager;
        case AdType::Rewarded:
            return rewarded_manager;
        default:
            return nullptr;
    }
}

std::shared_ptr<NetworkWrapper> MediationManager::FindProvider(const std::string& network) {
    if (!networks) return nullptr;
    auto it = networks->find(network);
    return it != networks->end() ? it->second : nullptr;
}

void MediationManager::CallUpdateManagers() {
    // Copies: an update may replace nothing, but keeps each manager alive while it runs.
    if (auto m = std::shared_ptr<AdBaseManager>(banner_manager)) m->UpdateStack();
    if (auto m = std::shared_ptr<AdBaseManager>(interstitial_manager)) m->UpdateStack();
    if (auto m = std::shared_ptr<AdBaseManager>(rewarded_manager)) m->UpdateStack();
}

bool MediationManager::ShowAd(AdType type, const std::string& network) {
    auto m = GetManager(type);
    return m && m->Show(network);
}

bool MediationManager::HideAd(AdType type) {
    auto m = GetManager(type);
    return m && m->Hide();
}

bool MediationManager::IsAdLoaded(AdType type) {
    auto m = GetManager(type);
    return m && m->IsReady();
}

bool MediationManager::IsEnabled(AdType type) {
    auto m = GetManager(type);
    return m && m->IsEnabled();
}

// Switching off always goes through, with an empty reason. Switching on is subject to the remote
// settings: when they forbid the type, the request ends in `OnDisable` with a message instead.
// Without a manager the request is dropped, not remembered for a later one.
void MediationManager::SetEnabled(AdType type, bool enabled) {
    auto m = GetManager(type);
    if (!m) return;
    if (!enabled) {
        m->OnDisable(std::string());
    } else if (AdsSettings::Remote::IsAdTypeEnabled(type, true)) {
        m->OnEnable();
    } else {
        m->OnDisable("Ad type disabled by RemoteSettings");
    }
}

// Reads the stored preference rather than a manager, so it also answers before any settings are
// loaded; the result is empty when nothing was stored.
std::string MediationManager::GetInfoLastActiveAd(AdType type) {
    return engine::PlayerPrefs::GetString(AdsSettings::last_info_prefs + engine::EnumNames<AdType>::ToString(type), "");
}

// Returns a new list, so a later change to the manager's own list does not disturb a caller
// walking this one.
std::vector<std::shared_ptr<IAdStatus>> MediationManager::GetAdMediationStatus(AdType type) {
    std::vector<std::shared_ptr<IAdStatus>> out;
    if (auto m = GetManager(type)) out.assign(m->status.begin(), m->status.end());
    return out;
}

std::vector<std::shared_ptr<IMediationInfo>> MediationManager::GetAdMediationOrder(AdType type) {
    std::vector<std::shared_ptr<IMediationInfo>> out;
    if (auto m = GetManager(type)) out.assign(m->mediationInfos.begin(), m->mediationInfos.end());
    return out;
}

// Must run before the ads layer uses these plug-in points. Every call of the factory may return a
// new `MediationManager`, since the instances share the static state.
void RegisterMediation() {
    AdsPlugins::createMediationManager = []() -> std::shared_ptr<IAdsInternalManager> {
        return std::make_shared<MediationManager>();
    };
    AdsPlugins::loadProvidersInfo = &MediationManager::LoadProvidersInfo;
    AdsPlugins::updateMediationManagers = &MediationManager::CallUpdateManagers;
    Mediation::DummyProvider::Register();
}

}  // namespace Core

}  // namespace Nuvik::ADS
