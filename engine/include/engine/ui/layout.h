#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/ui/ui_types.h"

namespace engine {

/// Something that tells layout groups how big it wants to be. Sizes are in canvas units; a value
/// below 0 means "no opinion" (another element on the object, or the default 0, decides).
/// Layout calls CalculateLayoutInputHorizontal (children before parents), sets the widths (parents
/// before children), then the same for the vertical axis.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    /// Among the elements of one object, the highest priority with an opinion wins.
    virtual int layoutPriority() const = 0;
};

/// Something that sets the rectangles of its children (layout groups) or of itself (fitters).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
/// A controller of its children's rectangles.
class ILayoutGroup : public ILayoutController {};
/// A controller of its own rectangle.
class ILayoutSelfController : public ILayoutController {};
/// An object that layout groups skip when `ignoreLayout` is true.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

/// Sizes of a layout child, read from its ILayoutElements (see ILayoutElement).
class LayoutUtility {
public:
    /// axis 0: width, 1: height.
    static float GetMinSize(const RectTransform& rect, int axis);
    /// max(min, preferred).
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }
};

/// Runs layout on demand. The UI pass lays out every canvas each frame before input and drawing;
/// call this when code needs the laid-out rectangles earlier (in the same frame it built them).
class LayoutRebuilder {
public:
    /// Lays out the subtree at `layoutRoot` now (controllers, then children, both axes).
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    /// The UI pass rebuilds everything each frame, so this is only a request for that pass.
    static void MarkLayoutForRebuild(RectTransform* rect);
};

/// Base of the layout groups: arranges its active children that have RectTransforms and do not
/// ignore layout, inside its rectangle less `padding`, placing them by `childAlignment`.
///
/// A child it places is anchored at the group's upper-left corner (anchors (0, 1)); its anchored
/// position puts the child's edge at the computed offset from the group's left and top edges.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(RectOffset padding) { padding_ = padding; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { childAlignment_ = a; }

    // ILayoutElement: the totals computed by the last CalculateLayoutInput*.
    float minWidth() const override { return totalMinSize_[0]; }
    float preferredWidth() const override { return totalPreferredSize_[0]; }
    float flexibleWidth() const override { return totalFlexibleSize_[0]; }
    float minHeight() const override { return totalMinSize_[1]; }
    float preferredHeight() const override { return totalPreferredSize_[1]; }
    float flexibleHeight() const override { return totalFlexibleSize_[1]; }
    int layoutPriority() const override { return 0; }
    void CalculateLayoutInputHorizontal() override;

    /// The children it arranges, in sibling order (as of the last CalculateLayoutInputHorizontal).
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    RectTransform& rectTransform() const;

protected:
    /// Adds the fields and methods every registered type derived from this class shares.
    static void RegisterFields(TypeBuilder<LayoutGroup> type);

    LayoutGroup() = default;

    /// Collects the children to arrange (active, with RectTransform, not ignoring layout).
    void CollectChildren();
    /// The start of the content on `axis` for content of `requiredSpaceWithoutPadding`:
    /// padding start + (available - required - padding) * alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    /// 0, 0.5 or 1 along the axis from `childAlignment` (axis 1 counts from the top).
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMinSize_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferredSize_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexibleSize_[axis]; }
    /// Places `rect` at `pos` from the group's left (axis 0) or top (axis 1) edge, with `size`.
    static void SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size);
    /// Places `rect` at `pos`, keeping its size.
    static void SetChildAlongAxis(RectTransform& rect, int axis, float pos);

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;

private:
    float totalMinSize_[2]{};
    float totalPreferredSize_[2]{};
    float totalFlexibleSize_[2]{};
};

/// Places children in a row (horizontal) or column (vertical), `spacing` apart.
///
/// Along the layout axis each child gets a size between its min and preferred sizes (lerped by how
/// much of the preferred total fits), plus a share of the surplus in proportion to its flexible size;
/// with no flexible child the whole row is positioned by `childAlignment`. Across the axis each child
/// gets the inner size clamped to [min, flexible > 0 ? group size : preferred] and is aligned.
/// - childControlWidth/Height: the group sets the child's size from its layout sizes; when false the
///   child's own size (sizeDelta) is its min and preferred size and the group only positions it.
/// - childForceExpandWidth/Height: every child counts as flexible (at least 1) on that axis.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float s) { spacing_ = s; }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool v) { childForceExpandWidth_ = v; }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool v) { childForceExpandHeight_ = v; }
    bool childControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool v) { childControlWidth_ = v; }
    bool childControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool v) { childControlHeight_ = v; }
    bool childScaleWidth() const { return childScaleWidth_; }
    void SetChildScaleWidth(bool v) { childScaleWidth_ = v; }
    bool childScaleHeight() const { return childScaleHeight_; }
    void SetChildScaleHeight(bool v) { childScaleHeight_ = v; }
    bool reverseArrangement() const { return reverseArrangement_; }
    void SetReverseArrangement(bool v) { reverseArrangement_ = v; }

protected:
    /// Adds the fields and methods every registered type derived from this class shares.
    static void RegisterFields(TypeBuilder<HorizontalOrVerticalLayoutGroup> type);

    HorizontalOrVerticalLayoutGroup() = default;
    /// Computes the totals on `axis` for a group laid out vertically or not.
    void CalcAlongAxis(int axis, bool isVertical);
    /// Sets the children's rectangles on `axis`.
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float spacing_ = 0.0f;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool childScaleWidth_ = false;
    bool childScaleHeight_ = false;
    bool reverseArrangement_ = false;

private:
    void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool childForceExpand, float& min,
                       float& preferred, float& flexible) const;
};

/// Children in a row, left to right.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    /// Describes the type to the type registry as "HorizontalLayoutGroup" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    HorizontalLayoutGroup() = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

/// Children in a column, top to bottom.
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    /// Describes the type to the type registry as "VerticalLayoutGroup" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    VerticalLayoutGroup() = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

/// Children in a grid of fixed cells, `spacing` apart, filled from `startCorner` along `startAxis`.
class GridLayoutGroup final : public LayoutGroup {
public:
    /// Describes the type to the type registry as "GridLayoutGroup" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    ENGINE_ENUM_NAMES_IN_CLASS(Corner, {Corner::UpperLeft, "UpperLeft"}, {Corner::UpperRight, "UpperRight"},
                               {Corner::LowerLeft, "LowerLeft"}, {Corner::LowerRight, "LowerRight"})
    enum class Axis { Horizontal = 0, Vertical = 1 };
    ENGINE_ENUM_NAMES_IN_CLASS(Axis, {Axis::Horizontal, "Horizontal"}, {Axis::Vertical, "Vertical"})
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    ENGINE_ENUM_NAMES_IN_CLASS(Constraint, {Constraint::Flexible, "Flexible"},
                               {Constraint::FixedColumnCount, "FixedColumnCount"},
                               {Constraint::FixedRowCount, "FixedRowCount"})

    GridLayoutGroup() = default;

    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 v) { cellSize_ = v; }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 v) { spacing_ = v; }
    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner c) { startCorner_ = c; }
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis a) { startAxis_ = a; }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c) { constraint_ = c; }
    /// Columns or rows for the fixed constraints (at least 1).
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int n) { constraintCount_ = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);

    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f, 0.0f};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

/// Overrides the layout sizes of its object (values below 0 are unset) or takes it out of layout.
class LayoutElement final : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    /// Describes the type to the type registry as "LayoutElement" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    LayoutElement() = default;

    bool ignoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool v) { ignoreLayout_ = v; }
    float minWidth() const override { return minWidth_; }
    void SetMinWidth(float v) { minWidth_ = v; }
    float minHeight() const override { return minHeight_; }
    void SetMinHeight(float v) { minHeight_ = v; }
    float preferredWidth() const override { return preferredWidth_; }
    void SetPreferredWidth(float v) { preferredWidth_ = v; }
    float preferredHeight() const override { return preferredHeight_; }
    void SetPreferredHeight(float v) { preferredHeight_ = v; }
    float flexibleWidth() const override { return flexibleWidth_; }
    void SetFlexibleWidth(float v) { flexibleWidth_ = v; }
    float flexibleHeight() const override { return flexibleHeight_; }
    void SetFlexibleHeight(float v) { flexibleHeight_ = v; }
    int layoutPriority() const override { return layoutPriority_; }
    void SetLayoutPriority(int v) { layoutPriority_ = v; }

private:
    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f;
    float minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f;
    float flexibleHeight_ = -1.0f;
    int layoutPriority_ = 1;
};

/// Sizes its own rectangle to its min or preferred layout size on each axis it fits.
class ContentSizeFitter final : public Behaviour, public ILayoutSelfController {
public:
    /// Describes the type to the type registry as "ContentSizeFitter" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    ENGINE_ENUM_NAMES_IN_CLASS(FitMode, {FitMode::Unconstrained, "Unconstrained"}, {FitMode::MinSize, "MinSize"},
                               {FitMode::PreferredSize, "PreferredSize"})

    ContentSizeFitter() = default;

    FitMode horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode m) { horizontalFit_ = m; }
    FitMode verticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode m) { verticalFit_ = m; }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void HandleSelfFittingAlongAxis(int axis);

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine
