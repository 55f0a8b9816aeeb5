#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/IMediationInfo.h"

namespace Nuvik::ADS::Mediation {

class AdAgent;

/// What a network plug-in reports to its network wrapper, from any thread.
class IAdProviderListener {
public:
    virtual ~IAdProviderListener() = default;
    virtual void OnInitialized(bool success, const std::string& message) = 0;
    /// `OnInitialized(true, "")`.
    virtual void OnInitializeDone() = 0;
    virtual void Log(const std::string& message) = 0;
    virtual void Warning(const std::string& message) = 0;
};

/// The plug-in of one ad network in the managed waterfall: it initialises the network once and
/// makes one agent per waterfall row.
class IAdProvider {
public:
    virtual ~IAdProvider() = default;
    /// Takes the settings of one row of this network (each row of the network in the settings load
    /// that made the provider).
    virtual void PrepareSettings(const IMediationInfo& info) = 0;
    /// Initialises the network and reports through `listener`, now or later.
    /// @warning `listener` outlives the provider's use of it only while its wrapper lives.
    virtual void InitMain(IAdProviderListener* listener) = 0;
    /// The banner agent of a row (normally an `AdBannerAgent`), or null.
    virtual std::shared_ptr<AdAgent> InitBanner(const IMediationInfo& info) = 0;
    virtual std::shared_ptr<AdAgent> InitInterstitial(const IMediationInfo& info) = 0;
    virtual std::shared_ptr<AdAgent> InitRewarded(const IMediationInfo& info) = 0;
};

/// A registration mark of a provider class: the network name it serves and whether it is meant as
/// a singleton (recorded, changes nothing: one provider is made per network name).
struct AdsProviderNetAttribute {
    /// The name of the class's public static factory, which takes nothing and returns a new provider.
    static constexpr const char* method = "Create";

    std::string network;
    bool singleton = false;

    explicit AdsProviderNetAttribute(std::string network_, bool singleton_ = false)
        : network(std::move(network_)), singleton(singleton_) {}
};

/// The same kind of mark for a provider's settings class; nothing reads it.
struct AdsProviderSettingsAttribute {
    std::string network;
    explicit AdsProviderSettingsAttribute(std::string network_) : network(std::move(network_)) {}
};

/// The registered provider classes with their marks and factories.
/// Process-wide (it names code, not state of a run).
/// @warning Main thread only; register before the first settings load.
class AdsProviderRegistry {
public:
    using Factory = std::function<std::shared_ptr<IAdProvider>()>;

    struct Entry {
        /// The class's full name (for logs).
        std::string className;
        std::vector<AdsProviderNetAttribute> marks;
        /// Empty when the class has no public static `Create()` giving a provider.
        Factory create;
    };

    /// Registers class T under its marks; its factory is `T::Create` when T has one. Registering the
    /// same class name again replaces its entry.
    template <class T>
    static void Register(std::string className, std::vector<AdsProviderNetAttribute> marks) {
        Factory create;
        if constexpr (requires {
                          { T::Create() } -> std::convertible_to<std::shared_ptr<IAdProvider>>;
                      }) {
            create = [] { return std::shared_ptr<IAdProvider>(T::Create()); };
        }
        Add(Entry{std::move(className), std::move(marks), std::move(create)});
    }
    static void Add(Entry entry);
    static const std::vector<Entry>& entries();
    /// Forgets every class (tests).
    static void Clear();

    /// Fills `result` and `singleton`, index by index with `filter`, with the factory and the mark's
    /// flag of the class registered for each row's network (an empty factory where none is). Empty
    /// arguments log the warning "Find Providers skiped with empty arguments" and find nothing.
    static void FindNetworkTypes(const std::vector<std::shared_ptr<IMediationInfo>>& filter,
                                 std::vector<Factory>& result, std::vector<bool>& singleton);
};

}  // namespace Nuvik::ADS::Mediation
