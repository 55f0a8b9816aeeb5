#pragma once

#include <cstddef>

namespace Nuvik {

/// A view that takes part in the ordered view stack (`OrderedViewsManager`): only the views of the
/// highest order are visible, and none while the global switch is off.
///
/// The stack tells a view its visibility each time the stack's top changes or the global switch
/// flips, possibly several times in a row with the same value. An exception thrown from
/// `OnVisibilityChanged` is logged and removes the view from the stack.
/// @warning The stack keeps a plain pointer to a view added by pointer: remove it before it ends.
/// A view that is also an engine object (a component) is dropped by the stack once it is destroyed.
class IOrderedView {
public:
    virtual ~IOrderedView();

    /// The stack shows (`true`) or hides (`false`) the view.
    virtual void OnVisibilityChanged(bool visible) = 0;

    /// Equality used to find the view in the stack: the same object by default.
    virtual bool Equals(const IOrderedView& other) const { return this == &other; }
    /// A hash consistent with `Equals`: from the object's address by default.
    virtual std::size_t GetHashCode() const;
};

}  // namespace Nuvik
