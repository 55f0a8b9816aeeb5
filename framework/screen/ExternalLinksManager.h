#pragma once

#include <cstddef>

#include "framework/screen/IExternalLinkView.h"
#include "framework/screen/IOrderedView.h"

namespace Nuvik {

/// Puts views that lead out of the app on the ordered view stack (`OrderedViewsManager`).
/// @warning Main thread only.
class ExternalLinksManager {
public:
    ExternalLinksManager() = delete;

    /// The ordered view that stands for one link on the stack. Two wrappers are equal when they wrap
    /// the same view object; equal wrappers have equal hashes.
    class ExternalLinkOrderedView final : public IOrderedView {
    public:
        explicit ExternalLinkOrderedView(IExternalLinkView* view_) : view(view_) {}

        /// The wrapped link.
        IExternalLinkView* const view;

        /// Shows or hides the wrapped link (`view->Show(visible)`).
        void OnVisibilityChanged(bool visible) override;
        bool Equals(const IOrderedView& other) const override;
        std::size_t GetHashCode() const override;
    };

    /// Adds the link to the stack in a new wrapper: at order -1000 when it is static, else on top.
    /// A null link logs the error "ExternalLink Views: You trying add is NULL".
    static void AddLink(IExternalLinkView* externalLink);
    /// Removes the link's wrapper from the stack. A null link logs the error
    /// "ExternalLink Views: You trying delete is NULL".
    static void DeleteLink(IExternalLinkView* externalLink);

    /// The order of static links: below every ordinary view.
    static constexpr int kStaticOrder = -1000;
};

}  // namespace Nuvik
