#include "framework/screen/ScreenTypes.h"

#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

#include "framework/screen/ExternalLinkComponent.h"
#include "framework/screen/OrderedGameObject.h"
#include "framework/screen/ServiceFade.h"
#include "framework/screen/ServiceMessage.h"

namespace Nuvik {

void RegisterScreenTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<ServiceFade>("Nuvik.ServiceFade")
        .Field("fade_group", &ServiceFade::fade_group)
        .Field("children", &ServiceFade::children)
        .Field("background", &ServiceFade::background)
        .Field("default_color", &ServiceFade::default_color);
    registry.Register<ServiceMessage>("Nuvik.ServiceMessage")
        .Field("message", &ServiceMessage::message)
        .Field("is_empty_prefab", &ServiceMessage::is_empty_prefab)
        .Method("HideMessage", &ServiceMessage::HideMessage)
        .Method("HideDelay", &ServiceMessage::HideDelay);
    registry.Register<OrderedGameObject>("Nuvik.OrderedGameObject")
        .Field("OnShown", &OrderedGameObject::OnShown)
        .Field("OnHide", &OrderedGameObject::OnHide)
        .Method("OnVisibilityChanged", &OrderedGameObject::OnVisibilityChanged);
    registry.Register<ExternalLinkComponent>("Nuvik.ExternalLinkComponent")
        .Field("is_static", &ExternalLinkComponent::is_static)
        .Field("OnExternalLinkHide", &ExternalLinkComponent::OnExternalLinkHide)
        .Field("OnExternalLinkShow", &ExternalLinkComponent::OnExternalLinkShow)
        .Method("CreateLink", &ExternalLinkComponent::CreateLink)
        .Method("DestroyLink", &ExternalLinkComponent::DestroyLink)
        .Method("Show", &ExternalLinkComponent::Show);
}

}  // namespace Nuvik
