#include "framework/screen/ExternalLinkComponent.h"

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

}  // namespace Nuvik
