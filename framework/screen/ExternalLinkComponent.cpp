/*
 * Ties a link's place on the view stack to the component's enabled state and turns the stack's
 * calls into UI events. Enabling and CreateLink take the same path into ExternalLinksManager, as
 * do disabling and DestroyLink. Calls come back through Show, which raises one of the two events.
 */
#include "framework/screen/ExternalLinkComponent.h"

#include "engine/core/type_registry.h"

#include "framework/screen/ExternalLinksManager.h"

namespace Nuvik {

void ExternalLinkComponent::OnEnable() { ExternalLinksManager::AddLink(this); }

void ExternalLinkComponent::OnDisable() { ExternalLinksManager::DeleteLink(this); }

void ExternalLinkComponent::CreateLink() { ExternalLinksManager::AddLink(this); }

void ExternalLinkComponent::DestroyLink() { ExternalLinksManager::DeleteLink(this); }

void ExternalLinkComponent::Show(bool param) {
    if (param) {
        OnExternalLinkShow.Invoke();
    } else {
        OnExternalLinkHide.Invoke();
    }
}

// Names are registered as strings, so renaming a member leaves its registered name unchanged until
// the string is edited too.
void ExternalLinkComponent::Register(engine::TypeRegistry& registry) {
    registry.Register<ExternalLinkComponent>("Nuvik.ExternalLinkComponent")
        .Field("is_static", &ExternalLinkComponent::is_static)
        .Field("OnExternalLinkHide", &ExternalLinkComponent::OnExternalLinkHide)
        .Field("OnExternalLinkShow", &ExternalLinkComponent::OnExternalLinkShow)
        .Method("CreateLink", &ExternalLinkComponent::CreateLink)
        .Method("DestroyLink", &ExternalLinkComponent::DestroyLink)
        .Method("Show", &ExternalLinkComponent::Show);
}

}  // namespace Nuvik
