/*
 * Keeps views in a ring of ordered nodes and tells them when they become visible or hidden. Adding
 * and removing first drop destroyed views, then walk from the top down; a new top is announced
 * through Refresh, which calls the views. Those calls may change the stack again, so Refresh
 * fetches the next node before each call and checks that a node is still linked before using it.
 * Each node owns the one above it, so the ring keeps itself alive until Delete unlinks its nodes.
 */
#include "framework/screen/OrderedViewsManager.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/world.h"
#include "engine/events/delegate.h"
#include "engine/log/log.h"

#include "framework/core/Utils.h"
#include "framework/screen/ExternalLinksManager.h"

namespace Nuvik {

namespace {
constexpr const char* kViewPrefix = "Ordered View";
}  // namespace

// ---- ViewNode ----------------------------------------------------------------------------------

OrderedViewsManager::ViewNode::ViewNode(IOrderedView* value_, int order_) : order(order_), value(value_) {
    TrackLife();
}

OrderedViewsManager::ViewNode::ViewNode(std::shared_ptr<IOrderedView> value_, int order_)
    : order(order_), value(value_.get()), owned_(std::move(value_)) {
    TrackLife();
}

// Stores a weak token rather than asking the view later, because after its destruction the pointer
// in `value` can no longer be used. Views that are not engine objects stay untracked and count as
// alive until they are removed.
void OrderedViewsManager::ViewNode::TrackLife() {
    // A view that is an engine object (or a link wrapper around one) reads dead once it is destroyed.
    const engine::LifeTracked* tracked = dynamic_cast<const engine::LifeTracked*>(value);
    // The wrapper itself is no engine object, so the life that matters is that of the view it
    // wraps.
    if (const auto* link = dynamic_cast<const ExternalLinksManager::ExternalLinkOrderedView*>(value)) {
        tracked = dynamic_cast<const engine::LifeTracked*>(link->view);
    }
    if (tracked != nullptr) {
        life_ = tracked->LifeToken();
        tracked_ = true;
    }
}

std::shared_ptr<OrderedViewsManager::ViewNode> OrderedViewsManager::ViewNode::Previous() const {
    if (!linked_) return nullptr;
    // In the ring the node below `first` is `last`; without this test a downward walk would never
    // end. A lone node is both, so it has no previous node either.
    if (last_ != nullptr && this == last_->next.get()) return nullptr;  // this is `first`
    return prev.lock();
}

std::shared_ptr<OrderedViewsManager::ViewNode> OrderedViewsManager::ViewNode::InsertBefore(
    std::shared_ptr<ViewNode> node) {
    // On `first`, `below` is `last`, so setting its `next` is what makes the new node `first`;
    // `last_` stays as it is. The caller must keep the orders sorted, as nothing is checked here.
    std::shared_ptr<ViewNode> below = prev.lock();
    std::shared_ptr<ViewNode> self = below->next;  // below.next is this node
    node->next = self;
    node->prev = below;
    node->linked_ = true;
    below->next = node;
    prev = node;
    return node;
}

std::shared_ptr<OrderedViewsManager::ViewNode> OrderedViewsManager::ViewNode::InsertAfter(
    std::shared_ptr<ViewNode> node) {
    std::shared_ptr<ViewNode> above = next;
    // Taken before `above->prev` is overwritten. With a single node, `above` and `self` are the
    // same node, and the steps still give a correct ring of two.
    std::shared_ptr<ViewNode> self = above->prev.lock();  // above.prev is this node
    node->prev = self;
    node->next = above;
    node->linked_ = true;
    above->prev = node;
    next = node;
    if (last_ == self) last_ = node;
    return node;
}

bool OrderedViewsManager::ViewNode::TryVisibilityChange(bool visible) {
    if (!Alive()) {
        Delete(true);
        return false;
    }
    try {
        value->OnVisibilityChanged(visible);
        return true;
    } catch (...) {
        Utils::LogException(std::current_exception(), kViewPrefix);
        // The view may have removed itself before it threw; then the node is already unlinked and
        // there is nothing left to delete.
        if (linked_) Delete(true);
        return false;
    }
}

void OrderedViewsManager::ViewNode::Delete(bool refresh) {
    if (!linked_) return;
    if (next.get() == this) {
        // Alone in the stack. `self` keeps the node alive until the end of this call.
        const std::shared_ptr<ViewNode> self = next;
        linked_ = false;
        next.reset();
        prev.reset();
        last_.reset();
        return;
    }
    // Both neighbours are read before the links are cleared. Joining them drops the ring's
    // reference to this node, which is why `self` is taken first.
    std::shared_ptr<ViewNode> below = prev.lock();
    std::shared_ptr<ViewNode> above = next;
    const bool wasLast = last_.get() == this;
    // Keep this node alive until it is fully unlinked (the list may hold its only reference).
    std::shared_ptr<ViewNode> self = below->next;
    below->next = above;
    above->prev = below;
    next.reset();
    prev.reset();
    linked_ = false;
    // Only the loss of the top changes who is visible, so removing a lower node tells nobody.
    // `last_` must move before Refresh, which reads the top order from it.
    if (wasLast) {
        last_ = below;
        if (refresh) Refresh(true);
    }
}

// ---- the stack ---------------------------------------------------------------------------------

std::shared_ptr<OrderedViewsManager::ViewNode> OrderedViewsManager::first() {
    return last_ != nullptr ? last_->next : nullptr;
}

bool OrderedViewsManager::Matches(const IOrderedView& a, const IOrderedView& b) {
    try {
        return a.Equals(b);
    } catch (...) {
        Utils::LogException(std::current_exception(), kViewPrefix);
        return false;
    }
}

// Deletes without refresh because Refresh calls this method itself. A true result asks the caller
// to refresh; it is false when no view is left, as there is nobody to tell.
bool OrderedViewsManager::PurgeDead() {
    bool topRemoved = false;
    for (std::shared_ptr<ViewNode> node = last_; node != nullptr;) {
        // Read first, since Delete clears the links this walk follows.
        std::shared_ptr<ViewNode> below = node->Previous();
        if (!node->Alive()) {
            // Delete moves `last_` down, so several dead nodes in a row at the top are each seen
            // as the top here.
            if (node == last_) topRemoved = true;
            node->Delete(false);
        }
        node = std::move(below);
    }
    return topRemoved && last_ != nullptr;
}

void OrderedViewsManager::AddView(IOrderedView* view, int order) {
    if (view == nullptr) {
        engine::Debug::LogError("Ordered Views: You trying add is NULL");
        return;
    }
    AddEntry(Pending{view, nullptr}, order);
}

void OrderedViewsManager::AddView(std::shared_ptr<IOrderedView> view, int order) {
    if (view == nullptr) {
        engine::Debug::LogError("Ordered Views: You trying add is NULL");
        return;
    }
    IOrderedView* raw = view.get();
    AddEntry(Pending{raw, std::move(view)}, order);
}

std::shared_ptr<OrderedViewsManager::ViewNode> OrderedViewsManager::MakeNode(const Pending& view, int order) {
    if (view.owned != nullptr) return std::make_shared<ViewNode>(view.owned, order);
    return std::make_shared<ViewNode>(view.value, order);
}

void OrderedViewsManager::AddEntry(Pending view, int order) {
    // Runs before any comparison, so that Equals is not called on a destroyed view.
    if (PurgeDead()) Refresh(true);

    if (last_ == nullptr) {
        std::shared_ptr<ViewNode> node = MakeNode(view, order == 0 ? 1 : order);
        node->next = node;
        node->prev = node;
        node->linked_ = true;
        last_ = node;
        Refresh(false);
        return;
    }

    // With a top order of 5, order 0 becomes 6, order -1 becomes 1 and order 3 stays 3.
    const int effective = order == -1 ? 1 : (order == 0 ? last_->order + 1 : order);
    std::shared_ptr<ViewNode> insertion;
    for (std::shared_ptr<ViewNode> node = last_; node != nullptr; node = node->Previous()) {
        if (Matches(*node->value, *view.value)) {
            // Already at that order (or, asked for the top, already at the top order): nothing to do.
            if (node->order == effective || (order == 0 && node->order + 1 == effective)) return;
            node->Delete(true);
            // Starts over with the requested order, not the effective one, because the deletion
            // and the calls it makes may have changed the top or emptied the stack.
            AddEntry(std::move(view), order);
            return;
        }
        // The first node met from the top that is not above the new order. With orders 1, 3, 3, 5
        // and a new 3, this is the upper 3, so the new view lands between it and 5. The walk still
        // goes on, to find an equal view further down.
        if (insertion == nullptr && node->order <= effective) insertion = node;
    }

    std::shared_ptr<ViewNode> made = MakeNode(view, effective);
    if (insertion != nullptr) {
        insertion->InsertAfter(made);
    } else {
        // Every order in the stack is higher, as for a static link at -1000, so the view goes to
        // the bottom.
        first()->InsertBefore(made);
    }
    if (made == last_) {
        // A simple refresh is enough: the former top order is now the next lower one and is told
        // to hide, and the orders below it were hidden before.
        Refresh(true);
    } else {
        engine::Debug::Log("Ordered Views: You added new View with low order and call hide. Your order: " +
                           std::to_string(made->order) + " < top order: " + std::to_string(last_->order));
        made->TryVisibilityChange(false);
    }
}

void OrderedViewsManager::RemoveView(const IOrderedView* view) {
    if (view == nullptr) {
        engine::Debug::LogError("Ordered Views: You trying remove is NULL view");
        return;
    }
    if (PurgeDead()) Refresh(true);
    for (std::shared_ptr<ViewNode> node = last_; node != nullptr; node = node->Previous()) {
        if (Matches(*view, *node->value)) {
            // The first match from the top ends the search, so an equal view further down would
            // stay.
            node->Delete(true);
            return;
        }
    }
}

void OrderedViewsManager::SetVisibility(bool visible) {
    if (visible == global_visible) return;
    // Set before the refresh, which reads it to decide what each view is told.
    global_visible = visible;
    Refresh(false);
}

void OrderedViewsManager::Refresh(bool simple) {
    PurgeDead();
    if (last_ == nullptr) return;
    const int top = last_->order;
    bool haveLower = false;
    int lower = 0;
    for (std::shared_ptr<ViewNode> node = last_; node != nullptr;) {
        // A node taken off the stack by a view told earlier in this walk ends the walk: the change
        // that removed it ran its own refresh.
        if (!node->linked()) break;
        const bool visible = global_visible && node->order == top;
        // For orders 1, 2, 4, 4, 5 a simple walk tells 5 true and both 4s false, then stops at 2.
        // With the switch off this block is skipped and the walk reaches the bottom.
        if (simple && !visible && global_visible) {
            if (!haveLower) {
                haveLower = true;
                lower = node->order;
            } else if (node->order != lower) {
                break;
            }
        }
        std::shared_ptr<ViewNode> below = node->Previous();
        if (!node->TryVisibilityChange(visible)) break;
        node = std::move(below);
    }
}

std::vector<OrderedViewsManager::Entry> OrderedViewsManager::Views() {
    std::vector<Entry> out;
    if (last_ == nullptr) return out;
    for (std::shared_ptr<ViewNode> node = last_; node != nullptr; node = node->Previous()) {
        // The walk runs from the top down, so each entry goes in front to give the lowest first.
        out.insert(out.begin(), Entry{node->order, node->value});
    }
    return out;
}

int OrderedViewsManager::TopOrder() { return last_ != nullptr ? last_->order : 0; }

void OrderedViewsManager::ResetForNewWorld() {
    // Break the ring so every node is freed.
    while (last_ != nullptr) last_->Delete(false);
    global_visible = true;
}

namespace {
// Each world is one run of the app: the stack of ordered views starts empty and visible, and a world
// that goes takes its views with it before its objects are torn down (no view is told anything then).
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.OrderedViewsManager", [] { OrderedViewsManager::ResetForNewWorld(); });
// The constants matter only for their initialisers, which add the handlers during static
// initialisation.
[[maybe_unused]] const int kResetAtEnd =
    engine::World::WorldDestroying().Add("Nuvik.OrderedViewsManager", [] { OrderedViewsManager::ResetForNewWorld(); });
}  // namespace

}  // namespace Nuvik
