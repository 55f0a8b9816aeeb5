/*
 * Uses the calls made on an offer as hooks to set the screen's sleep time-out and shows nothing.
 * IsEmpty and IsValid can change the time-out too, so they are not plain queries.
 */
#include "framework/scenes/SleeplessSceneBaseOffer.h"

#include "engine/app/application.h"

namespace Nuvik::SceneManagement {

bool SleeplessSceneBaseOffer::IsEmpty() {
    if (IsNeverSleepScreen()) {
        // Set here because an empty offer is not registered, so TryShow would not get the chance.
        SetSleepTimeout(true);
        return true;
    }
    return false;
}

bool SleeplessSceneBaseOffer::IsValid() {
    const SceneNames* scenes = ScenesList();
    if (scenes != nullptr && !scenes->empty()) return true;
    SetSleepTimeout(false);
    return false;
}

OfferReply SleeplessSceneBaseOffer::TryShow(const std::string& current_scene, const std::string& target_scene) {
    if (current_scene != target_scene) SetSleepTimeout(IsNotSleep(target_scene));
    return OfferReply::Skipped;
}

bool SleeplessSceneBaseOffer::IsNotSleep(const std::string& target_scene) {
    const SceneNames* scenes = ScenesList();
    return scenes != nullptr && scenes->contains(target_scene);
}

void SleeplessSceneBaseOffer::SetSleepTimeout(bool neverSleep) {
    engine::Screen::SetSleepTimeout(neverSleep ? engine::SleepTimeout::NeverSleep : 60);
}

}  // namespace Nuvik::SceneManagement
