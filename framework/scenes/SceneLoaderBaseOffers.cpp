// The scene loader's offer registry and offer walk.

#include <algorithm>
#include <exception>

#include "engine/log/log.h"
#include "engine/scenes/scene.h"

#include "framework/core/Utils.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/TransitionHandler.h"

namespace Nuvik::SceneManagement {

namespace {
// An offer without a scene of its own gives an empty text; this is used only for log lines.
std::string OfferSceneText(ISceneOffer& offer) { return offer.OfferScene().value_or(""); }
}  // namespace

std::string SceneLoaderBase::Describe(ISceneOffer& offer) {
    // typeid on the reference yields the concrete class, so the log names the actual offer and not
    // the interface.
    return engine::ShortTypeName(typeid(offer)) + ":" + OfferSceneText(offer);
}

int SceneLoaderBase::SortByPriority(const std::shared_ptr<ISceneOffer>& a, const std::shared_ptr<ISceneOffer>& b) {
    const int pa = a->priority();
    const int pb = b->priority();
    // Compared rather than subtracted, since the difference of two extreme priorities could
    // overflow an int.
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

void SceneLoaderBase::SortOffers() {
    // Ascending priority. The walk goes from the end, so among offers of equal priority the one
    // registered first must sit nearer the end: reverse, sort stably by descending priority, reverse.
    OfferList& list = *offers_list;
    std::reverse(list.begin(), list.end());
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return SortByPriority(a, b) > 0; });
    std::reverse(list.begin(), list.end());
}

void SceneLoaderBase::EnsureOffers() {
    if (!offers_list) InitializeSceneOffers();
}

void SceneLoaderBase::InitializeSceneOffers() {
    // The registry exists before any offer is created, so an offer that calls AddOffer while being
    // built finds it and does not start this method again. Calling this method later replaces the
    // registry, including offers added by hand.
    offers_list = std::make_unique<OfferList>();
    offers_list->reserve(4);
    const std::string createPrefix = std::string(log_tag) + "create offer";
    std::vector<InitializeSceneOffer::MarkedClass> marks;
    try {
        marks = InitializeSceneOffer::MarkedClasses();
    } catch (...) {
        Utils::LogException(std::current_exception(), createPrefix);
        // If the marks cannot be read, the registry stays empty but not null, so EnsureOffers does
        // not try again until a reset.
        marks.clear();
    }
    for (const auto& mark : marks) {
        try {
            // A mark without a factory gives a null offer and falls into the same error as a class
            // of the wrong type.
            std::shared_ptr<ISceneOffer> offer = mark.create ? mark.create() : nullptr;
            if (!mark.isOffer || !offer) {
                LogError("Offer " + mark.fullName + " are not ISceneOffer");
                continue;
            }
            if (offer->IsEmpty()) continue;
            offers_list->push_back(std::move(offer));
        } catch (...) {
            // Caught per class, so one failing constructor does not cost the other offers their
            // place.
            Utils::LogException(std::current_exception(), createPrefix);
        }
    }
    if (!offers_list->empty()) SortOffers();
    LogDebug("Initialize Scene Offers count: " + std::to_string(offers_list->size()));
}

void SceneLoaderBase::AddOffer(const std::shared_ptr<ISceneOffer>& offer) {
    // Tested before EnsureOffers, so an ignored call does not create the registry.
    if (!offer || offer->IsEmpty()) return;
    EnsureOffers();
    OfferList& list = *offers_list;
    // Compares pointers: two objects of the same class count as two offers.
    if (std::find(list.begin(), list.end(), offer) != list.end()) return;
    // Insert in front of the offers of equal priority, which were registered earlier and are asked
    // first; the list stays sorted.
    const int p = offer->priority();
    // With priorities 1, 3, 3, 5, a new offer of 3 goes to index 1, giving 1, new 3, 3, 3, 5. The
    // walk from the end then reaches the new one after both older ones.
    auto at = std::find_if(list.begin(), list.end(), [p](const auto& o) { return o->priority() >= p; });
    list.insert(at, offer);
    LogDebug("Add Scene Offer: " + Describe(*offer));
}

void SceneLoaderBase::RemoveOffer(const std::shared_ptr<ISceneOffer>& offer) {
    // Does not create the registry, so calling this before first use has no effect on offers that
    // are later built from marks.
    if (!offer || !offers_list) return;
    LogDebug("Remove Scene Offer: " + Describe(*offer));
    OfferList& list = *offers_list;
    auto it = std::find(list.begin(), list.end(), offer);
    if (it != list.end()) list.erase(it);
}

void SceneLoaderBase::RemoveOfferAt(std::size_t index) {
    OfferList& list = *offers_list;
    // The copy keeps the offer alive until the method returns. The index must be within the list;
    // RemoveOffers checks that and goes from the end, so erasing does not shift the entries still
    // to be visited.
    std::shared_ptr<ISceneOffer> offer = list[index];
    LogDebug("Remove Scene Offer: " + Describe(*offer));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// Going from Menu through an offer's scene to Level, leaving Menu records "Menu" and leaving the
// offer's scene returns false, so the previous scene is still Menu. Without a registry the name is
// recorded unchecked.
bool SceneLoaderBase::TrySetPreviousSceneName(const std::string& scene) {
    if (offers_list) {
        for (const auto& offer : *offers_list) {
            const auto own = offer->OfferScene();
            if (own && *own == scene) return false;
        }
    }
    previous_scene_ = scene;
    return true;
}

// The walk ends in one of two ways: it continues the load itself, or, for an offer with ads, it
// returns and leaves that to the ad-closed event. A change here must keep exactly one of them, or
// the transition stalls or is continued twice.
OfferReply SceneLoaderBase::CheckAllOffers(const std::string& current, const std::string& target) {
    // Copies: the arguments may name the transition's own fields, which a redirecting offer changes.
    const std::string current_scene = current;
    const std::string target_scene = target;
    EnsureOffers();
    if (offers_list->empty()) {
        LogDebug("Check Scene Offers skipped, offers not found");
        suspended_scene_.clear();
        ContinueLaodSceneAfterOffers();
        return OfferReply::Skipped;
    }
    LogDebug("Check Scene Offers found: " + std::to_string(offers_list->size()));
    const std::string offerPrefix = std::string(log_tag) + "offer";
    for (auto index = offers_list->size(); index-- > 0;) {
        // An offer may change the registry while it is asked.
        if (index >= offers_list->size()) {
            if (offers_list->empty()) break;
            // If offers were removed while one was asked, the walk resumes at the new last entry:
            // with index 3 and two offers left it goes to 1.
            index = offers_list->size() - 1;
        }
        // The copy keeps the offer alive even if it removes itself from the registry during
        // TryShow.
        std::shared_ptr<ISceneOffer> offer = (*offers_list)[index];
        if (!offer->IsValid()) {
            LogDebug("Check Scene Offers removed invalid: " + Describe(*offer));
            // Looked up again by pointer, because the position is not relied on after calls into
            // the offer.
            auto it = std::find(offers_list->begin(), offers_list->end(), offer);
            if (it != offers_list->end()) offers_list->erase(it);
            continue;
        }
        OfferReply reply = OfferReply::Skipped;
        try {
            reply = offer->TryShow(current_scene, target_scene);
        } catch (...) {
            Utils::LogException(std::current_exception(), offerPrefix);
            // An offer that throws counts as having passed: it stays registered and the next one
            // is asked.
            continue;
        }
        if (reply == OfferReply::ShownNoAds) {
            LogDebug("Scene Offer redirect to " + GetTargetSceneName() + ": " + Describe(*offer));
            // Stores the copied original target, while the log line above reads the transition's
            // present one. It is set before the load continues, so code run by ContinueLoad can
            // already read it.
            suspended_scene_ = target_scene;
            ContinueLaodSceneAfterOffers();
            return OfferReply::ShownNoAds;
        }
        if (reply == OfferReply::ShowWithAds) {
            suspended_scene_.clear();
            LogDebug("Scene Offer Shown with Ads: " + Describe(*offer));
            // The load is not continued here; the subscription made in StaticAwake does that when
            // the ad closes.
            return OfferReply::ShowWithAds;
        }
    }
    // Reached when no offer claimed the transition, or when the registry became empty during the
    // walk; the load goes on to the current target.
    suspended_scene_.clear();
    ContinueLaodSceneAfterOffers();
    return OfferReply::Skipped;
}

}  // namespace Nuvik::SceneManagement
