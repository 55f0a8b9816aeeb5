#pragma once

namespace Nuvik {

/// A view that leads out of the app (a store link, a promotion). `ExternalLinksManager` puts it on
/// the ordered view stack: static links lie below every ordinary view, the others go on top.
/// @warning The stack keeps a plain pointer to the view: delete the link before the view ends.
class IExternalLinkView {
public:
    virtual ~IExternalLinkView();

    /// Whether the link is a fixed part of its screen (order -1000) rather than a view on top.
    virtual bool IsStatic() const = 0;
    /// Shows (`true`) or hides (`false`) the link.
    virtual void Show(bool param) = 0;
};

}  // namespace Nuvik
