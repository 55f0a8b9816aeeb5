/*
 * Turns a scene change into a detour through the rating scene and resumes it afterwards.
 * CanBeShown gates the prompt, OnShow listens for the close event, opens the dialogue and
 * redirects the scene loader, and OnCloseDialog stops listening and switches to the suspended
 * scene. RateMeOffer calls the hooks itself and bypasses RataMeBaseOffer's CanBeShown and OnShow,
 * so a change to those two does not reach it.
 */
#include "promo/RateMeOffer.h"

#include "engine/app/application.h"

#include "framework/scenes/SceneLoaderBase.h"
#include "promo/RateMeModule.h"

namespace RateMePlugin {

namespace SM = Nuvik::SceneManagement;

bool RataMeBaseOffer::IsEmpty() {
    if (engine::Application::platform() != engine::RuntimePlatform::Android) return true;
    return SceneOfferBase::IsEmpty();
}

bool RataMeBaseOffer::CanBeShown(const std::string& current_scene) {
    // The hooks run only after the base rule agrees, since the chain stops at the first false.
    return SceneOfferBase::CanBeShown(current_scene) && ExtraConditions(current_scene, target_scene()) &&
           IsCanBeShown(current_scene);
}

SM::OfferReply RataMeBaseOffer::OnShow(const std::string& current_scene) {
    OnShowDialog(current_scene, target_scene());
    return SceneOfferBase::OnShow(current_scene);
}

bool RataMeBaseOffer::ExtraConditions(const std::string& current_scene, const std::string& target_scene) {
    (void)current_scene;
    (void)target_scene;
    return true;
}

void RataMeBaseOffer::OnShowDialog(const std::string& current_scene, const std::string& target_scene) {
    (void)current_scene;
    (void)target_scene;
}

bool RataMeBaseOffer::IsCanBeShown(const std::string& current_scene) {
    (void)current_scene;
    return true;
}

RateMeOffer::RateMeOffer() { last_show_time = 0.0f; }

RateMeOffer::~RateMeOffer() {
    // The event keeps a delegate bound to this object, so it must be removed before the object
    // goes. The flag is set only between OnShow and OnCloseDialog.
    if (subscribed_)
        RateMeModule::OnCloseDialogue -= engine::Delegate<void(bool)>::Bind<&RateMeOffer::OnCloseDialog>(this);
}

float RateMeOffer::Interval(const std::string& current_scene) {
    (void)current_scene;
    return kInterval;
}

bool RateMeOffer::CanBeShown(const std::string& current_scene) {
    // At most two prompts a run; a network; a painting scene left; the game's hooks; the counters.
    if (rate_us_counter != 0 && rate_us_counter != 1) return false;
    if (!SceneOfferBase::CanBeShown(current_scene)) return false;
    if (!ExtraConditions(current_scene, target_scene()) || !IsCanBeShown(current_scene)) return false;
    // Asked last, so the module is consulted only when every other condition holds.
    return RateMeModule::IsValidEvaluation();
}

SM::OfferReply RateMeOffer::OnShow(const std::string& current_scene) {
    ++rate_us_counter;
    const auto handler = engine::Delegate<void(bool)>::Bind<&RateMeOffer::OnCloseDialog>(this);
    // Subscribed before the dialogue opens, so a close raised during ShowDialogue is also heard.
    RateMeModule::OnCloseDialogue += handler;
    subscribed_ = true;
    RateMeModule::ShowDialogue(true, true, true);
    OnShowDialog(current_scene, target_scene());
    SM::SceneLoaderBase::SetTargetScene(OfferScene().value_or(""));
    return SM::OfferReply::ShownNoAds;
}

SM::OfferReply RateMeOffer::OnClose() { return SceneOfferBase::OnClose(); }

void RateMeOffer::OnCloseDialog(bool positive) {
    (void)positive;
    // Binding the same method and object again yields the delegate to remove; no copy of the
    // handler is stored.
    RateMeModule::OnCloseDialogue -= engine::Delegate<void(bool)>::Bind<&RateMeOffer::OnCloseDialog>(this);
    subscribed_ = false;
    SM::SceneLoaderBase::SwitchToScene(SM::SceneLoaderBase::GetSuspendedSceneName(), -1.0f,
                                       engine::LoadSceneMode::Single);
}

}  // namespace RateMePlugin
