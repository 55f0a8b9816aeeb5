/*
 * Drives the album cover's open and close animation and switches its button colliders along with
 * it. Awake claims the scene instance and finds the animator and the four buttons that the later
 * calls use. MenuController opens and closes the cover, and pairs SetLowestLayer with
 * SetHighestLayer to move it behind the pages and back in front. Both directions fire the same
 * trigger, so TurnForvard and TurnBack have to alternate.
 */
#include "screens/menu/MenuAlbum.h"

#include <string_view>

#include "engine/log/log.h"
#include "engine/physics/physics2d.h"

#include "screens/menu/MenuController.h"
#include "uikit/StaticParams.h"

namespace {

constexpr int kLayerStep = 20;

}  // namespace

void MenuAlbum::Awake() {
    instance.Claim(this);
    anim = GetComponent<engine::Animator>();
    // The buttons among the active descendants, each by its object name.
    const struct {
        std::string_view name;
        engine::Ref<engine::GameObject> MenuAlbum::*field;
    } buttons[] = {{"ButtonFreeCreate", &MenuAlbum::ButtonFreeCreate},
                   {"ButtonStoryMode", &MenuAlbum::ButtonStoryMode},
                   {"ButtonFun", &MenuAlbum::ButtonFun},
                   {"ButtonGallery", &MenuAlbum::ButtonGallery}};
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(false)) {
        for (const auto& b : buttons) {
            // Names are compared exactly and the first match in the child order wins; a later
            // object with the same name, or a field already filled, is left alone.
            if (t->gameObject().name() == b.name && !(this->*b.field)) this->*b.field = &t->gameObject();
        }
    }
    for (const auto& b : buttons) {
        if (!(this->*b.field)) engine::Debug::LogWarning("MenuAlbum: the cover has no \"" + std::string(b.name) + "\"");
    }
}

void MenuAlbum::OnDestroy() { instance.Release(this); }

void MenuAlbum::SetButtonColliders(bool enabled) {
    for (const engine::Ref<engine::GameObject>& button :
         {ButtonFreeCreate, ButtonStoryMode, ButtonFun, ButtonGallery}) {
        engine::GameObject* go = button.get();
        if (go == nullptr) continue;
        if (auto* box = go->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(enabled);
    }
}

void MenuAlbum::FireTrigger() {
    if (engine::Animator* a = anim.get()) a->SetTrigger("Trigger");
}

void MenuAlbum::TurnForvard() {
    SetButtonColliders(false);
    FireTrigger();
}

void MenuAlbum::TurnBack() {
    SetButtonColliders(true);
    FireTrigger();
}

void MenuAlbum::SetLowestLayer() {
    const MenuController* menu = MenuController::instance;
    const int counter = menu != nullptr ? menu->totalLayerCounter : 0;
    // With three pages the counter is 4, so the shift is -80 and cancels the +80 the cover got
    // when the album was built. Without a controller the counter is 0 and so is the shift.
    StaticParams::SetOrderInLayer(&transform(), -kLayerStep * counter);
}

void MenuAlbum::SetHighestLayer(int layerCounter) {
    StaticParams::SetOrderInLayer(&transform(), kLayerStep * layerCounter);
}

void MenuAlbum::Register(engine::TypeRegistry& registry) {
    registry.Register<MenuAlbum>("MenuAlbum")
        .Method("TurnForvard", &MenuAlbum::TurnForvard)
        .Method("TurnBack", &MenuAlbum::TurnBack)
        .Method("SetLowestLayer", &MenuAlbum::SetLowestLayer)
        .Method("SetHighestLayer", &MenuAlbum::SetHighestLayer);
}
