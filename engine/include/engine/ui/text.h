#pragma once

#include <memory>
#include <string>

#include "engine/math/math.h"
#include "engine/render/font.h"
#include "engine/render/text.h"
#include "engine/ui/fwd.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_types.h"

namespace engine {

/// A string drawn in a font inside the rectangle.
///
/// - `alignment` places the block of lines (TextAnchor numbering); each line is aligned the same way.
/// - Wrap breaks lines at spaces (a word wider than the rectangle is broken by characters);
///   Truncate drops lines whose bottom falls below the rectangle.
/// - Best fit (`resizeTextForBestFit`): the largest size from resizeTextMaxSize down to
///   resizeTextMinSize at which the wrapped text fits the rectangle (min size when none fits).
/// - Rich text (`supportRichText`): <b>, <i>, <size=N>, <color=#RRGGBB[AA]> and <color=name> tags are
///   not shown; unknown or unmatched tags are shown as written. A tag pair around the whole text
///   styles it (the text is drawn white, tinted by the tag's colour). Colour, bold and italic spans
///   inside the text draw in their own colour and face (untagged parts in the text's colour), on the
///   layout of the visible text; tint and group alpha apply to all. Sizes of inner spans are not
///   drawn.
/// - Without a font nothing is drawn and the layout sizes are 0.
/// Sizes are in canvas units; the renderer rasterises at size × canvas scale factor for sharpness.
class Text : public Graphic, public ILayoutElement {
public:
    /// Describes the type to the type registry as "Text" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    Text() = default;

    const std::string& text() const { return text_; }
    /// UTF-8 text.
    void SetText(std::string value) { text_ = std::move(value); }

    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f) { font_ = std::move(f); }
    /// In canvas units (at least 0).
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s) { fontSize_ = s < 0 ? 0 : s; }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s) { fontStyle_ = s; }
    /// Multiplies the font's line height.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v) { lineSpacing_ = v; }
    bool supportRichText() const { return supportRichText_; }
    void SetSupportRichText(bool v) { supportRichText_ = v; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool alignByGeometry() const { return alignByGeometry_; }
    void SetAlignByGeometry(bool v) { alignByGeometry_ = v; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { horizontalOverflow_ = m; }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; }
    bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
    void SetResizeTextForBestFit(bool v) { resizeTextForBestFit_ = v; }
    int resizeTextMinSize() const { return resizeTextMinSize_; }
    void SetResizeTextMinSize(int v) { resizeTextMinSize_ = v; }
    int resizeTextMaxSize() const { return resizeTextMaxSize_; }
    void SetResizeTextMaxSize(int v) { resizeTextMaxSize_ = v; }

    /// Resource path of the font when it came from data (empty otherwise).
    const std::string& fontPath() const { return fontPath_; }

    /// The size the text is drawn at: fontSize, or the best-fit size for the current rectangle.
    int EffectiveFontSize() const;
    /// The text with rich-text tags removed (as drawn; the text itself without rich text).
    std::string VisibleText() const;

    // ILayoutElement: preferred width = the widest unwrapped line; preferred height = the height of
    // the text wrapped to the current width. Min sizes 0, no flexibility.
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    void PopulateDraw(UIDrawBuilder& builder) const override;

private:
    std::string text_;
    std::shared_ptr<Font> font_;
    std::string fontPath_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1.0f;
    bool supportRichText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool alignByGeometry_ = false;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit_ = false;
    int resizeTextMinSize_ = 10;
    int resizeTextMaxSize_ = 40;
};

/// Draws its object's graphic again behind it, offset by `effectDistance`, in `effectColor`
/// (a drop shadow). Works on texts and images.
class Shadow : public Behaviour {
public:
    /// Describes the type to the type registry as "Shadow" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    Shadow() = default;
    Color effectColor() const { return effectColor_; }
    void SetEffectColor(Color c) { effectColor_ = c; }
    /// Offset in canvas units (x right, y up).
    Vector2 effectDistance() const { return effectDistance_; }
    void SetEffectDistance(Vector2 d) { effectDistance_ = d; }
    /// Multiply the effect's alpha by the graphic's own alpha.
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool v) { useGraphicAlpha_ = v; }

protected:
    /// Adds the fields and methods every registered type derived from this class shares.
    static void RegisterFields(TypeBuilder<Shadow> type);

    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance_{1.0f, -1.0f};
    bool useGraphicAlpha_ = true;
};

/// A Shadow drawn at the four diagonal offsets (±x, ±y): an outline.
class Outline final : public Shadow {
public:
    /// Describes the type to the type registry as "Outline" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    Outline() = default;
};

}  // namespace engine
