/*
 * Gathers the registrations of the screen components in one function, which goes to the registry
 * through RegisterOnce, so that calling RegisterScreenTypes again adds nothing.
 */
#include "framework/screen/ScreenTypes.h"

#include "engine/core/type_registry.h"

#include "framework/screen/ExternalLinkComponent.h"
#include "framework/screen/OrderedGameObject.h"
#include "framework/screen/ServiceFade.h"
#include "framework/screen/ServiceMessage.h"

namespace Nuvik {

namespace {
void RegisterEachScreenType(engine::TypeRegistry& registry) {
    ServiceFade::Register(registry);
    ServiceMessage::Register(registry);
    OrderedGameObject::Register(registry);
    ExternalLinkComponent::Register(registry);
}
}  // namespace

void RegisterScreenTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachScreenType); }

}  // namespace Nuvik
