#pragma once

#include <memory>
#include <vector>

#include "framework/screen/IOrderedView.h"

namespace Nuvik {

/// The stack of ordered views: views with an integer order, of which only those of the highest
/// order are visible. Dialogs, the message box, banners and the promotion panel join it when they
/// open and leave it when they close; while a full-screen ad is on screen the ads facade switches
/// every view off with `SetVisibility(false)`.
///
/// The stack is one circular doubly linked list of `ViewNode`s: `last` is the top (highest order),
/// `first` (= `last.next`) the lowest end; orders never decrease from `first` to `last`, and among
/// equal orders the node inserted later lies nearer the top.
///
/// What callers rely on: every view is told its visibility each time the top changes or the global
/// switch flips (possibly repeatedly with the same value); a view added below the top is told false
/// at once; removing a view that is not in the stack does nothing. Calls into the views are guarded:
/// an exception is logged with the prefix "Ordered View" and removes that view.
/// @warning Main thread only. The stack lives for the whole run.
class OrderedViewsManager {
public:
    OrderedViewsManager() = delete;

    /// One entry of the stack.
    class ViewNode {
    public:
        /// A node for a view the caller keeps alive (and removes before it ends).
        ViewNode(IOrderedView* value, int order);
        /// A node that owns its view (the link wrappers of `ExternalLinksManager`).
        ViewNode(std::shared_ptr<IOrderedView> value, int order);

        /// The order, fixed at creation.
        const int order;
        /// The view, fixed at creation.
        IOrderedView* const value;
        /// The node above (`last`'s is `first`: the list is circular); null once unlinked.
        std::shared_ptr<ViewNode> next;
        /// The node below (`first`'s is `last`).
        std::weak_ptr<ViewNode> prev;

        /// The node below, or null at `first` (walking down from the top ends there).
        std::shared_ptr<ViewNode> Previous() const;
        /// A new node just below this one; used on `first` only, so the new node becomes `first`.
        std::shared_ptr<ViewNode> InsertBefore(std::shared_ptr<ViewNode> node);
        /// A new node just above this one; when this node was `last`, the new one becomes `last`.
        std::shared_ptr<ViewNode> InsertAfter(std::shared_ptr<ViewNode> node);
        /// Tells the view; true on success. When the view throws, the exception is logged with the
        /// prefix "Ordered View", the node is deleted with refresh and the result is false.
        bool TryVisibilityChange(bool visible);
        /// Unlinks the node. A node alone in the stack empties it (no refresh, no call). When the node
        /// was `last`, the node below becomes `last` and, with `refresh`, a simple refresh follows.
        void Delete(bool refresh);

        /// Whether the node is still part of the stack.
        bool linked() const { return linked_; }
        /// False once a view that is an engine object has been destroyed.
        bool Alive() const { return !tracked_ || !life_.expired(); }

    private:
        friend class OrderedViewsManager;
        void TrackLife();

        std::shared_ptr<IOrderedView> owned_;
        std::weak_ptr<const void> life_;
        bool tracked_ = false;
        bool linked_ = false;
    };

    /// The global switch: false hides every view. True at start.
    static inline bool global_visible = true;

    /// Inserts the view, or moves it to a new order. Order 0 means one above the current top order
    /// (1 on an empty stack); order -1 means order 1 (on an empty stack it stays -1). A view that is
    /// already in the stack at that order stays where it is; one at the top order added with 0 too.
    /// A view inserted on top is shown with the views of its order; one inserted below the top is
    /// told false at once (with the message "Ordered Views: You added new View with low order and
    /// call hide. Your order: <order> < top order: <top>"). A null view logs the error
    /// "Ordered Views: You trying add is NULL" and does nothing.
    static void AddView(IOrderedView* view, int order);
    /// The same for a view the stack keeps alive until it is removed.
    static void AddView(std::shared_ptr<IOrderedView> view, int order);
    /// Removes the topmost node whose view equals `view`; when that was the top, the views of the
    /// new top order are shown. The removed view is not told anything. Nothing when it is absent.
    /// A null view logs the error "Ordered Views: You trying remove is NULL view".
    static void RemoveView(const IOrderedView* view);
    /// When `visible` differs from `global_visible`: stores it and tells every view (full refresh).
    static void SetVisibility(bool visible);
    /// Tells the views their visibility: visible = `global_visible` and the view has the top order.
    /// A full refresh tells every view; a simple one tells the top order's views and those of the
    /// next lower order and leaves the rest (with the switch off it tells every view false).
    static void Refresh(bool simple);

    /// One view of the stack, for inspection.
    struct Entry {
        int order;
        IOrderedView* view;
    };
    /// The views from the lowest to the top.
    static std::vector<Entry> Views();
    /// The top order, or 0 when the stack is empty.
    static int TopOrder();

    /// Empties the stack and switches the views on globally (tests, between worlds).
    static void ResetForNewWorld();

private:
    static std::shared_ptr<ViewNode> first();
    static std::shared_ptr<ViewNode> last() { return last_; }
    /// A view being added: the pointer, and the view itself when the stack is to keep it alive.
    struct Pending {
        IOrderedView* value;
        std::shared_ptr<IOrderedView> owned;
    };
    static std::shared_ptr<ViewNode> MakeNode(const Pending& view, int order);
    static void AddEntry(Pending view, int order);
    /// Drops nodes whose engine-object views were destroyed; true when the top was among them.
    static bool PurgeDead();
    /// Whether the node's view equals `view` (a throwing comparison counts as unequal, logged).
    static bool Matches(const IOrderedView& a, const IOrderedView& b);

    static inline std::shared_ptr<ViewNode> last_;
};

}  // namespace Nuvik
