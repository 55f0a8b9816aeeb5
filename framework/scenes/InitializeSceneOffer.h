#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "framework/scenes/ISceneOffer.h"

namespace Nuvik::SceneManagement {

/// The mark of scene-offer classes that the scene loader creates by itself: one instance of every
/// marked class, made with its default constructor when the offer registry is first needed (the first
/// offer walk, `AddOffer` or `FindOffer`), kept when it is not empty.
///
/// The marks are a process-wide table filled at start-up, before the first scene change, by the
/// registration functions of the parts that own offer classes (the scene loader marks
/// `SleeplessSceneOffer`; the ad layer and the rating prompt mark theirs):
///
///     InitializeSceneOffer::Mark<InterstitialAdsOffer>();
///
/// Classes are enumerated in the order they were marked; marking a class again keeps its place.
/// Marking a class that is not an `ISceneOffer` is allowed and reported when the registry is built
/// ("Offer <full class name> are not ISceneOffer").
/// @warning Main thread only.
class InitializeSceneOffer {
public:
    /// One marked class.
    struct MarkedClass {
        /// The class's full name with its namespaces.
        std::string fullName;
        /// Makes an instance. For a class that is not an offer it makes one too, and yields null.
        std::function<std::shared_ptr<ISceneOffer>()> create;
        /// Whether the class is an `ISceneOffer`.
        bool isOffer = false;
    };

    InitializeSceneOffer() = delete;

    /// Marks class T (default-constructible).
    template <class T>
    static void Mark() {
        static_assert(std::is_default_constructible_v<T>, "a marked offer class needs a default constructor");
        MarkedClass mark;
        mark.fullName = FullName(typeid(T));
        if constexpr (std::is_base_of_v<ISceneOffer, T>) {
            mark.isOffer = true;
            mark.create = [] { return std::shared_ptr<ISceneOffer>(std::make_shared<T>()); };
        } else {
            mark.isOffer = false;
            mark.create = [] {
                [[maybe_unused]] auto instance = std::make_shared<T>();
                return std::shared_ptr<ISceneOffer>();
            };
        }
        Add(std::move(mark));
    }
    /// Removes the mark of class T.
    template <class T>
    static void Unmark() {
        Remove(FullName(typeid(T)));
    }

    /// The marked classes, in marking order.
    static std::vector<MarkedClass> MarkedClasses();
    /// Adds a mark (or replaces the mark of the same full name, keeping its place).
    static void Add(MarkedClass mark);
    static void Remove(const std::string& fullName);
    /// Removes every mark (tests).
    static void Clear();

private:
    static std::string FullName(const std::type_info& type);
};

}  // namespace Nuvik::SceneManagement
