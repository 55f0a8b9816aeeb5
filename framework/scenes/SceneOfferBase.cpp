/*
 * Decides whether a scene change is diverted to the offer's own scene. TryShow rejects or passes
 * the special cases first, then asks for the interval and CanBeShown, and OnShow only rewrites the
 * target, so the transition already under way loads the offer's scene. The calls are tied together
 * by last_show_time: OnClose writes it when a transition leaves the offer's scene, and
 * IsDelayShowPassed reads it at later ones.
 */
#include "framework/scenes/SceneOfferBase.h"

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"

#include "framework/scenes/SceneLoaderBase.h"

namespace Nuvik::SceneManagement {

bool SceneOfferBase::IsEmpty() {
    const SceneNames* scenes = ScenesList();
    if (scenes == nullptr || scenes->empty()) return true;
    const std::optional<std::string> scene = OfferScene();
    // A missing name, an empty one and the none marker all count as no scene; they are sorted out
    // before CanLoad, so they log no error.
    if (!scene || scene->empty() || *scene == SceneLoaderBase::none_scene) return true;
    if (!engine::SceneManager::CanLoad(*scene)) {
        if (engine::Application::isDebugBuild()) {
            SceneLoaderBase::LogError(engine::ShortTypeName(typeid(*this)) + ": scene " + *scene +
                                      " in build not found and offer logic is disabled.");
        }
        return true;
    }
    return false;
}

bool SceneOfferBase::CanBeShown(const std::string& current_scene) {
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) return false;
    const SceneNames* scenes = ScenesList();
    return scenes != nullptr && scenes->contains(current_scene);
}

float SceneOfferBase::Interval(const std::string& current_scene) {
    (void)current_scene;
    return static_cast<float>(default_interval);
}

bool SceneOfferBase::IsDelayShowPassed(const std::string& current_scene) {
    // Strictly greater: with the scene left at 100 s and an interval of 120 s, a try at 220 s is
    // still refused.
    return engine::Time::time() > last_show_time + Interval(current_scene);
}

OfferReply SceneOfferBase::TryShow(const std::string& current_scene, const std::string& target_scene) {
    const std::string own = OfferScene().value_or("");
    // Tested before the leaving case, so a transition from the offer's scene to itself ends here
    // and does not reach OnClose.
    if (target_scene == own) {
        SceneLoaderBase::LogError("You can't call transition to " + own +
                                  "! You must configure offer handler in CustomSettings scripts.");
        return OfferReply::Skipped;
    }
    if (current_scene == own) return OnClose();
    if (allowOnSameScene || current_scene != target_scene) {
        if (IsDelayShowPassed(current_scene) && CanBeShown(current_scene)) return OnShow(current_scene);
    }
    return OfferReply::Skipped;
}

OfferReply SceneOfferBase::OnShow(const std::string& current_scene) {
    (void)current_scene;
    SceneLoaderBase::SetTargetScene(OfferScene().value_or(""));
    return OfferReply::ShownNoAds;
}

OfferReply SceneOfferBase::OnClose() {
    // The interval counts from leaving the scene, so time spent inside it does not use up the
    // wait.
    last_show_time = engine::Time::time();
    return OfferReply::Skipped;
}

std::string SceneOfferBase::target_scene() { return SceneLoaderBase::GetTargetSceneName(); }

}  // namespace Nuvik::SceneManagement
