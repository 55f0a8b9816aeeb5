/*
 * Adapts link views to the ordered view stack by wrapping each in an ordered view that forwards
 * visibility changes. The wrapper holds a plain pointer and does not own the link, so a link must
 * be deleted from the stack before it is destroyed.
 */
#include "framework/screen/ExternalLinksManager.h"

#include <functional>
#include <memory>

#include "engine/log/log.h"

#include "framework/screen/OrderedViewsManager.h"

namespace Nuvik {

void ExternalLinksManager::ExternalLinkOrderedView::OnVisibilityChanged(bool visible) {
    if (view != nullptr) view->Show(visible);
}

bool ExternalLinksManager::ExternalLinkOrderedView::Equals(const IOrderedView& other) const {
    // An ordered view of another type gives a null cast and so compares unequal.
    const auto* wrapper = dynamic_cast<const ExternalLinkOrderedView*>(&other);
    return wrapper != nullptr && wrapper->view == view;
}

std::size_t ExternalLinksManager::ExternalLinkOrderedView::GetHashCode() const {
    return std::hash<const IExternalLinkView*>{}(view);
}

void ExternalLinksManager::AddLink(IExternalLinkView* externalLink) {
    if (externalLink == nullptr) {
        engine::Debug::LogError("ExternalLink Views: You trying add is NULL");
        return;
    }
    const int order = externalLink->IsStatic() ? kStaticOrder : 0;
    OrderedViewsManager::AddView(std::make_shared<ExternalLinkOrderedView>(externalLink), order);
}

void ExternalLinksManager::DeleteLink(IExternalLinkView* externalLink) {
    if (externalLink == nullptr) {
        engine::Debug::LogError("ExternalLink Views: You trying delete is NULL");
        return;
    }
    // A temporary wrapper is enough for removal, since it equals the stored one by wrapping the
    // same link; the caller need not keep the wrapper made in AddLink.
    const ExternalLinkOrderedView probe(externalLink);
    OrderedViewsManager::RemoveView(&probe);
}

}  // namespace Nuvik
