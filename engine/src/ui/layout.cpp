/*
 * Arranges UI children by computing sizes from layout elements and writing them into
 * RectTransforms. LayoutUtility reduces the components on one object to a min, preferred or
 * flexible size, and the groups sum those per axis into totals that their parents and their own
 * placement step can use. Order matters: CalculateLayoutInputHorizontal refills the shared
 * rectChildren_ list that the later steps walk, and an axis needs its totals before the linear
 * groups place children on it. The vertical step of a grid reads the width already given to its
 * rect. ContentSizeFitter goes the other way and resizes its own rect to the computed size.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/type_registry.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

// A Behaviour also has its own enabled state, so it is asked directly; other components count as
// usable whenever their object is active in the hierarchy. Components awaiting destruction are
// dropped first, so they stop influencing layout at once.
bool UsableElement(Component* c) {
    if (c->IsPendingDestroy()) return false;
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject().activeInHierarchy();
}

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

/// The highest-priority opinion of the object's layout elements about one property (default 0).
template <class Get>
float LayoutProperty(const RectTransform& rect, Get get, float defaultValue) {
    float best = defaultValue;
    // Starting at the lowest int lets the first valid opinion replace the default, even when that
    // opinion is smaller than the default or has a negative priority.
    int bestPriority = std::numeric_limits<int>::min();
    for (Component* c : rect.gameObject().GetAllComponents()) {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (e == nullptr || !UsableElement(c)) continue;
        const float v = get(*e);
        // A negative value means the element has no opinion, so it must be skipped before its
        // priority is looked at; otherwise it would hide a real value of lower priority.
        if (v < 0.0f) continue;
        const int priority = e->layoutPriority();
        // Priority wins over size, and size only breaks ties. With 50 at priority 0, 30 at
        // priority 1 and 40 at priority 1, the result is 40.
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (priority == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// LayoutUtility

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

// Preferred size is raised to the minimum, since the two may come from different components: a
// minimum of 80 and a preferred size of 50 give 80. Callers rely on preferred not being below min
// when they clamp or interpolate between them.
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float pref = axis == 0 ? LayoutProperty(
                                       rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                                 : LayoutProperty(
                                       rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    return std::max(GetMinSize(rect, axis), pref);
}

// Flexible size is a relative weight for sharing surplus space, not a length. Zero, the default,
// means the child takes no share.
float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

// ------------------------------------------------------------------------------------------------
// LayoutRebuilder

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    // Runs the layout for this subtree before returning, so sizes can be read straight after the
    // call. A null root is ignored.
    if (layoutRoot != nullptr) UIPass::LayoutSubtree(*layoutRoot);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform*) {
    // Every UI pass lays out every canvas, so there is nothing to remember.
}

// ------------------------------------------------------------------------------------------------
// LayoutGroup

RectTransform& LayoutGroup::rectTransform() const {
    // Adds a RectTransform when the object has none, so even this const accessor can change the
    // object.
    RectTransform* r = gameObject().rectTransform();
    if (r == nullptr) r = gameObject().AddComponent<RectTransform>();
    return *r;
}

// Rebuilds the list from scratch in sibling order, which becomes the order of arrangement. The
// entries are plain pointers into the hierarchy, valid only as long as those children exist, so
// the list has to be refreshed at the start of each layout.
void LayoutGroup::CollectChildren() {
    rectChildren_.clear();
    const Transform& t = gameObject().transform();
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* child = t.GetChild(i);
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy() || go.IsPendingDestroy()) continue;
        RectTransform* rect = go.rectTransform();
        if (rect == nullptr) continue;
        bool ignore = false;
        for (Component* c : go.GetAllComponents()) {
            // One usable component asking to be ignored is enough to leave the child out; a
            // disabled one has no say.
            auto* ig = dynamic_cast<ILayoutIgnorer*>(c);
            if (ig != nullptr && UsableElement(c) && ig->ignoreLayout()) ignore = true;
        }
        if (!ignore) rectChildren_.push_back(rect);
    }
}

// Derived groups call this base version before reading rectChildren_. The vertical calculation and
// both placement steps reuse the list without collecting again.
void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(); }

// Reads the alignment value as a cell of a 3 by 3 grid stored row by row, giving 0, 0.5 or 1 per
// axis. Value 5 is column 2, row 1, so it yields 1.0 horizontally and 0.5 vertically. Reordering
// the enum would break this.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Returns the distance from the left or top edge at which the content begins. With a width of 200,
// padding of 10 on each side and content of 100, the surplus is 80; centred, the start is 10 + 40
// = 50. When content is too large the surplus is negative, so centred or end-aligned content
// starts before the padding edge.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float requiredSpace =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float availableSpace = Axis(rectTransform().rect().size(), axis);
    const float surplusSpace = availableSpace - requiredSpace;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplusSpace * alignmentOnAxis;
}

// Index 0 holds the horizontal totals and 1 the vertical ones. The min and preferred totals passed
// in already include padding, which is why placement subtracts it again before calling
// GetStartOffset.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMinSize_[axis] = totalMin;
    totalPreferredSize_[axis] = totalPreferred;
    totalFlexibleSize_[axis] = totalFlexible;
}

// Places the child at pos from the parent's left or top edge with the given size. Both anchors go
// to the top-left corner, so sizeDelta is the actual size and anchoredPosition is measured from
// that corner. Only the chosen axis of size and position is written, leaving the other for its own
// pass.
void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size) {
    rect.SetAnchorMin({0.0f, 1.0f});
    rect.SetAnchorMax({0.0f, 1.0f});
    Vector2 sd = rect.sizeDelta();
    SetAxis(sd, axis, size);
    rect.SetSizeDelta(sd);
    Vector2 ap = rect.anchoredPosition();
    const float pivot = Axis(rect.pivot(), axis);
    // The anchored position locates the pivot, not the edge, and y grows upwards while pos grows
    // downwards. For pos 10, size 40 and pivot 0.25, x becomes 10 + 10 = 20 and y becomes -10 - 30
    // = -40.
    SetAxis(ap, axis, axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot));
    rect.SetAnchoredPosition(ap);
}

// Variant for children whose size the group does not control: it moves the child and uses its
// current sizeDelta to find the pivot position.
void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos) {
    rect.SetAnchorMin({0.0f, 1.0f});
    rect.SetAnchorMax({0.0f, 1.0f});
    const float size = Axis(rect.sizeDelta(), axis);
    Vector2 ap = rect.anchoredPosition();
    const float pivot = Axis(rect.pivot(), axis);
    SetAxis(ap, axis, axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot));
    rect.SetAnchoredPosition(ap);
}

// ------------------------------------------------------------------------------------------------
// HorizontalOrVerticalLayoutGroup

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize,
                                                    bool childForceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // An uncontrolled child has a fixed size, so min and preferred are both its current size and
    // it neither shrinks nor grows.
    if (!controlSize) {
        min = Axis(child.sizeDelta(), axis);
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand gives each child a weight of at least 1, even an uncontrolled one; that child
    // keeps its size but receives a larger cell to be aligned in.
    if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
    const bool childForceExpandSize = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;

    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;

    // True when this axis runs across the stacking direction: the vertical axis of a horizontal
    // group, or the horizontal axis of a vertical one. Across it the largest child decides the
    // total; along it the children add up.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(*child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
        // The totals are in the group's space, so a scaled child counts with its visible size. The
        // weight is scaled too, because placement multiplies the child's grown size by the same
        // factor when it advances.
        if (useScale) {
            const Vector3 s = child->localScale();
            const float scaleFactor = axis == 0 ? s.x : s.y;
            min *= scaleFactor;
            preferred *= scaleFactor;
            flexible *= scaleFactor;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop adds one spacing per child, but there is one gap fewer than children. Three
    // children of 50 with spacing 10 and padding 20 give 20 + 180 - 10 = 190. An empty group has
    // no gap to remove and reports its padding alone.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // Keeps the range from min to preferred non-negative, as the interpolation in
    // SetChildrenAlongAxis divides by it.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Positions the children on one axis, using the totals that CalcAlongAxis stored for that axis.
// Child sizes are queried again here, so they should not change between the two calls.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Axis(rectTransform().rect().size(), axis);
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
    const bool childForceExpandSize = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int count = static_cast<int>(rectChildren_.size());
    const auto scaleOf = [&](const RectTransform& child) {
        if (!useScale) return 1.0f;
        const Vector3 s = child.localScale();
        return axis == 0 ? s.x : s.y;
    };

    if (alongOtherAxis) {
        const float innerSize = size - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
        for (RectTransform* child : rectChildren_) {
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(*child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
            const float scaleFactor = scaleOf(*child);
            // Across the stacking direction each child is fitted on its own. With a size of 200,
            // an inner size of 180, min 20 and preferred 50, an inflexible child gets 50 and a
            // flexible one gets 180. A min above the inner size wins, and the child overflows.
            const float requiredSpace = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            const float startOffset = GetStartOffset(axis, requiredSpace * scaleFactor);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, startOffset, requiredSpace);
            } else {
                // The child keeps its size, so the leftover of its cell is split by the alignment:
                // a child of 40 in a cell of 100 shifts by 30 when centred.
                const float offsetInCell = (requiredSpace - Axis(child->sizeDelta(), axis)) * alignmentOnAxis;
                SetChildAlongAxis(*child, axis, startOffset + offsetInCell * scaleFactor);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float itemFlexibleMultiplier = 0.0f;
    // Spare space goes either to alignment or to growth. Without flexible children the whole block
    // is shifted; otherwise each unit of weight receives an equal part, so a surplus of 110 over a
    // total weight of 2 adds 55 per unit.
    const float surplusSpace = size - GetTotalPreferredSize(axis);
    if (surplusSpace > 0.0f) {
        if (GetTotalFlexibleSize(axis) == 0.0f) {
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical()));
        } else if (GetTotalFlexibleSize(axis) > 0.0f) {
            itemFlexibleMultiplier = surplusSpace / GetTotalFlexibleSize(axis);
        }
    }
    // Tells how far all children sit between min and preferred size. With totals of 60 and 140 and
    // a size of 100 it is 0.5. Below the total min it stays 0 and the children overflow; above the
    // total preferred it is 1, so flexible growth starts from the preferred sizes. Equal totals
    // skip the division by zero.
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        minMaxLerp =
            Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    }
    for (int i = 0; i < count; ++i) {
        // Reversing changes which child comes next, not the direction of travel: pos still
        // advances from the left or top edge.
        const int index = reverseArrangement_ ? count - 1 - i : i;
        RectTransform& child = *rectChildren_[static_cast<std::size_t>(index)];
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
        const float scaleFactor = scaleOf(child);
        float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp);
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - Axis(child.sizeDelta(), axis)) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell * scaleFactor);
        }
        // Advances by the space the child visibly takes, matching the scaled sums in
        // CalcAlongAxis; childSize itself is unscaled because the child's own scale is applied on
        // top.
        pos += childSize * scaleFactor + spacing_;
    }
}

// The base call must come first, since CalcAlongAxis sums over the list it collects. The second
// argument is false for a horizontal group and selects which axis is the stacking one.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

// Same sequence as the horizontal group, but with isVertical set, so widths take the largest child
// here and heights add up in the vertical pass.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ------------------------------------------------------------------------------------------------
// GridLayoutGroup

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren_.size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounds up to enough columns for all children: 7 children in 3 rows need 3. The small
        // subtraction stops float error from turning an exact quotient such as 6 / 3 into an extra
        // column.
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f));
    } else {
        // With no constraint a single column is the least that works, and the preferred shape is
        // roughly square: 7 children ask for 3 columns, the square root 2.65 rounded up.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float h = static_cast<float>(padding_.horizontal());
    // Each column brings one spacing, and the last is taken off: 3 columns of 100 with spacing 10
    // need 320 plus padding. The flexible total of -1 is negative, the kind of value
    // LayoutProperty skips as no opinion.
    SetLayoutInputForAxis(h + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                          h + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren_.size());
    int minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows =
            static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f));
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // The row count depends on how many columns fit the actual width, so the horizontal pass
        // must have sized this rect already; a stale width gives a wrong height.
        const float width = rectTransform().rect().width;
        // One spacing is added to the width because n cells have n - 1 gaps: a width of 320 with
        // cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps an exact fit
        // from being rounded down, and at least one column is used.
        const int cellCountX = std::max(
            1, static_cast<int>(std::floor((width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                           (cellSize_.x + spacing_.x))));
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
    }
    const float minSpace =
        static_cast<float>(padding_.vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

// Does all positioning, on both axes, in the vertical call; the horizontal call sets sizes and
// anchors. Running the vertical call alone still sizes the cells, because SetChildAlongAxis writes
// size as well.
void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Sizes first (positions follow in the vertical pass, when both sizes are known).
        for (RectTransform* child : rectChildren_) {
            child->SetAnchorMin({0.0f, 1.0f});
            child->SetAnchorMax({0.0f, 1.0f});
            child->SetSizeDelta(cellSize_);
        }
        return;
    }
    const Rect r = rectTransform().rect();
    const float width = r.width;
    const float height = r.height;
    int cellCountX = 1;
    int cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        // Integer division rounded up: 7 children in 3 columns give 2 full rows plus 1. If the
        // children fit in one row, the count stays at 1.
        if (count > cellCountX) {
            cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
        }
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (count > cellCountY) {
            cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
        }
    } else {
        // A cell step of zero or less would make the division meaningless, so the count is treated
        // as unlimited and all children can share one line. The same rule applies to rows below.
        cellCountX = cellSize_.x + spacing_.x <= 0.0f
                         ? std::numeric_limits<int>::max()
                         : std::max(1, static_cast<int>(std::floor(
                                           (width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                           (cellSize_.x + spacing_.x))));
        cellCountY = cellSize_.y + spacing_.y <= 0.0f
                         ? std::numeric_limits<int>::max()
                         : std::max(1, static_cast<int>(std::floor(
                                           (height - static_cast<float>(padding_.vertical()) + spacing_.y + 0.001f) /
                                           (cellSize_.y + spacing_.y))));
    }
    // Splits the corner value into two flags: odd values start from the right, and values 2 and 3
    // start from the bottom. The numeric order of the enum matters here.
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis = 1;
    int actualCellCountX = 1;
    int actualCellCountY = 1;
    const int safeCount = std::max(count, 1);
    if (startAxis_ == Axis::Horizontal) {
        // cellsPerMainAxis is the capacity at which a line wraps, while the actual counts are
        // limited by the number of children. Where 5 columns fit but there are 3 children, lines
        // wrap at 5 yet the block is 3 wide, so alignment and mirroring work on occupied columns
        // rather than empty ones.
        cellsPerMainAxis = std::max(cellCountX, 1);
        actualCellCountX = std::clamp(cellCountX, 1, safeCount);
        actualCellCountY =
            std::clamp(cellCountY, 1,
                       static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = std::max(cellCountY, 1);
        actualCellCountY = std::clamp(cellCountY, 1, safeCount);
        actualCellCountX =
            std::clamp(cellCountX, 1,
                       static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    const Vector2 requiredSpace{
        static_cast<float>(actualCellCountX) * cellSize_.x + static_cast<float>(actualCellCountX - 1) * spacing_.x,
        static_cast<float>(actualCellCountY) * cellSize_.y + static_cast<float>(actualCellCountY - 1) * spacing_.y};
    const Vector2 startOffset{GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y)};
    for (int i = 0; i < count; ++i) {
        int posX = 0;
        int posY = 0;
        // The start axis decides which coordinate runs fastest. With 3 cells per line, child 5
        // lands in column 2, row 1 when filling horizontally, and in column 1, row 2 when filling
        // vertically.
        if (startAxis_ == Axis::Horizontal) {
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Offsets are measured from the top-left, so starting at another corner means mirroring
        // the index: with 3 columns, column 0 becomes 2.
        if (cornerX == 1) posX = actualCellCountX - 1 - posX;
        if (cornerY == 1) posY = actualCellCountY - 1 - posY;
        RectTransform& child = *rectChildren_[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, startOffset.x + (cellSize_.x + spacing_.x) * static_cast<float>(posX), cellSize_.x);
        SetChildAlongAxis(child, 1, startOffset.y + (cellSize_.y + spacing_.y) * static_cast<float>(posY), cellSize_.y);
    }
}

// ------------------------------------------------------------------------------------------------
// ContentSizeFitter

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
    if (fit == FitMode::Unconstrained) return;
    RectTransform* rect = gameObject().rectTransform();
    if (rect == nullptr) return;
    const float size =
        fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis) : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { HandleSelfFittingAlongAxis(0); }
void ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

// Shared by the derived groups, which pass their own builder viewed as this base; it then
// continues to Behaviour so inherited fields are registered too.
void LayoutGroup::RegisterFields(TypeBuilder<LayoutGroup> type) {
    type.Field("padding", &LayoutGroup::padding_).EnumField("childAlignment", &LayoutGroup::childAlignment_);
    Behaviour::RegisterFields(type.Base<Behaviour>());
}

void HorizontalOrVerticalLayoutGroup::RegisterFields(TypeBuilder<HorizontalOrVerticalLayoutGroup> type) {
    LayoutGroup::RegisterFields(type.Base<LayoutGroup>());
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth_)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight_)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth_)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight_)
        .Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth_)
        .Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight_)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement_);
}

// Only the concrete type is registered by name; its builder is then passed up the chain of bases,
// each adding its own fields.
void HorizontalLayoutGroup::Register(TypeRegistry& registry) {
    HorizontalOrVerticalLayoutGroup::RegisterFields(
        registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>());
}

void VerticalLayoutGroup::Register(TypeRegistry& registry) {
    HorizontalOrVerticalLayoutGroup::RegisterFields(
        registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>());
}

void GridLayoutGroup::Register(TypeRegistry& registry) {
    auto t = registry.Register<GridLayoutGroup>("GridLayoutGroup");
    LayoutGroup::RegisterFields(t.Base<LayoutGroup>());
    t.Field("cellSize", &GridLayoutGroup::cellSize_)
        .Field("spacing", &GridLayoutGroup::spacing_)
        .EnumField("startCorner", &GridLayoutGroup::startCorner_)
        .EnumField("startAxis", &GridLayoutGroup::startAxis_)
        .EnumField("constraint", &GridLayoutGroup::constraint_)
        .Property<int>(
            "constraintCount", [](const GridLayoutGroup& g) { return g.constraintCount(); },
            [](GridLayoutGroup& g, int v) { g.SetConstraintCount(v); });
}

void LayoutElement::Register(TypeRegistry& registry) {
    auto t = registry.Register<LayoutElement>("LayoutElement");
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout_)
        .Field("minWidth", &LayoutElement::minWidth_)
        .Field("minHeight", &LayoutElement::minHeight_)
        .Field("preferredWidth", &LayoutElement::preferredWidth_)
        .Field("preferredHeight", &LayoutElement::preferredHeight_)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth_)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight_)
        .Field("layoutPriority", &LayoutElement::layoutPriority_);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

void ContentSizeFitter::Register(TypeRegistry& registry) {
    auto t = registry.Register<ContentSizeFitter>("ContentSizeFitter");
    t.EnumField("horizontalFit", &ContentSizeFitter::horizontalFit_)
        .EnumField("verticalFit", &ContentSizeFitter::verticalFit_);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

}  // namespace engine
