#pragma once

#include <optional>
#include <set>
#include <string>

#include "framework/scenes/OfferReply.h"

namespace Nuvik::SceneManagement {

/// A set of scene names.
using SceneNames = std::set<std::string>;

/// Something that may happen between two scenes (a rating prompt in a scene of its own, an
/// interstitial ad, a change of the screen's sleep time-out, a loadable that some scenes need).
/// Once a transition has covered the screen the scene loader asks the registered offers from the
/// highest priority down (`SceneLoaderBase::CheckAllOffers`).
/// @warning Main thread only.
class ISceneOffer {
public:
    virtual ~ISceneOffer() = default;

    /// The offer has nothing to offer at all and is never registered.
    virtual bool IsEmpty() = 0;
    /// The offer still applies; an invalid offer is removed from the registry for good at the next
    /// offer walk.
    virtual bool IsValid() = 0;
    /// Higher is asked first.
    virtual int priority() = 0;
    /// Asked during a transition from `current_scene` to `target_scene`.
    virtual OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) = 0;
    /// Scene names whose meaning the offer gives; null for none.
    virtual const SceneNames* ScenesList() = 0;
    /// The offer's own scene, or none.
    virtual std::optional<std::string> OfferScene() = 0;
};

}  // namespace Nuvik::SceneManagement
