/*
 * Draws a text component as one textured quad, measures it for layout, and registers the
 * serialised fields of the text, shadow and outline types. Drawing parses the markup, settles a
 * font size in canvas units, scales it to screen pixels, fetches a texture from a cache shared by
 * all texts, and converts the pixel result back to local units. The preferred sizes go through the
 * same layout generator but never touch the cache. Fonts named in data are loaded once per name
 * and then kept for the life of the program.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/io/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

// Only ever adds to the base style: Italic with bold set gives BoldAndItalic, while a Bold base
// stays bold when neither flag is set.
FontStyle Combine(FontStyle base, bool bold, bool italic) {
    const bool b = bold || base == FontStyle::Bold || base == FontStyle::BoldAndItalic;
    const bool i = italic || base == FontStyle::Italic || base == FontStyle::BoldAndItalic;
    return b && i ? FontStyle::BoldAndItalic : (b ? FontStyle::Bold : (i ? FontStyle::Italic : FontStyle::Normal));
}

TextCache& SharedTextCache() {
    static TextCache cache(512);
    return cache;
}

// Halves go to the even neighbour under the default rounding mode, so 12.5 gives 12 and 13.5 gives
// 14. Negative input gives 0; callers that need at least one pixel apply their own minimum.
int RoundSize(float v) { return std::max(0, static_cast<int>(std::nearbyint(v))); }

/// The markup's runs as drawn: untagged parts in `own`, tagged parts in their tag's colour (all
/// white when only the glyphs' shape counts), bold and italic on top of `base`; neighbours drawn
/// alike are one run (inner sizes are not drawn).
std::vector<TextRun> StyledRuns(const std::string& text, Color own, FontStyle base, bool shapeOnly) {
    std::vector<TextRun> out;
    for (const RichTextRun& run : ParseRichTextRuns(text)) {
        // White for every run in shape mode removes colour differences, so that only a change of
        // face can split runs below.
        const Color color = shapeOnly ? Color::white() : (run.color ? *run.color : own);
        TextRun styled{run.text.size(), color, Combine(base, run.bold, run.italic), 0};
        // Colours are compared after conversion to Color32, so differences that vanish there do
        // not split a run. Two red neighbours of lengths 2 and 3 in the same face become one run
        // of length 5; the lengths still add up to the whole visible text.
        if (!out.empty() && out.back().fontStyle == styled.fontStyle &&
            Color32(out.back().color) == Color32(styled.color)) {
            out.back().length += styled.length;
        } else {
            out.push_back(styled);
        }
    }
    return out;
}

}  // namespace

// With rich text off, tags are ordinary characters and stay in the result.
std::string Text::VisibleText() const { return supportRichText_ ? ParseRichText(text_).visible : text_; }

// The result is in canvas units, before any screen scale. A size from the markup replaces
// fontSize_, and best fit, when on and a font is set, then has the last word.
int Text::EffectiveFontSize() const {
    int size = fontSize_;
    if (supportRichText_) {
        const RichText rich = ParseRichText(text_);
        if (rich.size) size = *rich.size;
    }
    if (!resizeTextForBestFit_ || !font_) return size;
    const Rect r = rectTransform().rect();
    TextSettings st;
    st.font = font_;
    st.fontSize = size;
    st.fontStyle = fontStyle_;
    st.lineSpacing = lineSpacing_;
    st.alignment = alignment_;
    st.horizontalOverflow = horizontalOverflow_;
    st.verticalOverflow = verticalOverflow_;
    st.resizeTextForBestFit = true;
    st.resizeTextMinSize = resizeTextMinSize_;
    st.resizeTextMaxSize = resizeTextMaxSize_;
    // The rectangle is deliberately left unscaled here: PopulateDraw multiplies the chosen size by
    // the screen scale afterwards, and scaling in both places would count it twice.
    st.size = {RoundSize(r.width), RoundSize(r.height)};
    return TextGenerator::BestFitSize(VisibleText(), st);
}

// Lays the text out in a box of 1048576 units a side with overflow on both axes, so the current
// rectangle has no influence. That keeps the value usable as input for the layout that sets the
// rectangle.
float Text::preferredWidth() const {
    if (!font_) return 0.0f;
    TextSettings st;
    st.font = font_;
    st.fontSize = std::max(1, fontSize_);
    st.fontStyle = fontStyle_;
    st.lineSpacing = lineSpacing_;
    st.horizontalOverflow = HorizontalWrapMode::Overflow;
    st.verticalOverflow = VerticalWrapMode::Overflow;
    st.size = {1 << 20, 1 << 20};
    return static_cast<float>(TextGenerator::Layout(VisibleText(), st).width);
}

// Depends on the current rectangle's width, because wrapping decides the number of lines. The
// width must therefore be settled first, which UIPass::LayoutSubtree ensures by finishing the
// horizontal steps before the vertical ones.
float Text::preferredHeight() const {
    if (!font_) return 0.0f;
    const Rect r = rectTransform().rect();
    TextSettings st;
    st.font = font_;
    st.fontSize = std::max(1, fontSize_);
    st.fontStyle = fontStyle_;
    st.lineSpacing = lineSpacing_;
    st.horizontalOverflow = horizontalOverflow_;
    st.verticalOverflow = VerticalWrapMode::Overflow;
    st.size = {std::max(1, RoundSize(r.width)), 1 << 20};
    return static_cast<float>(TextGenerator::Layout(VisibleText(), st).height);
}

// Adds at most one quad, and none without a font, visible text, a rectangle with area, a positive
// size or a texture.
void Text::PopulateDraw(UIDrawBuilder& builder) const {
    if (!font_ || text_.empty()) return;
    RichText rich;
    if (supportRichText_)
        rich = ParseRichText(text_);
    else
        rich.visible = text_;
    // A string made up only of tags is not empty but has nothing to draw.
    if (rich.visible.empty()) return;
    const Rect r = rectTransform().rect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;

    // Rasterise at screen resolution: canvas units times the text's scale on screen.
    const float scale = std::max(0.01f, std::fabs(transform().lossyScale().y));
    const int canvasSize = EffectiveFontSize();
    if (canvasSize <= 0) return;
    TextSettings st;
    st.font = font_;
    // A size of 14 at scale 1.5 is rasterised at 21 pixels. The scale's lower limit of 0.01 also
    // keeps the divisions by it further down finite.
    st.fontSize = std::max(1, RoundSize(static_cast<float>(canvasSize) * scale));
    st.fontStyle = Combine(fontStyle_, rich.bold, rich.italic);
    st.lineSpacing = lineSpacing_;
    st.alignment = alignment_;
    st.horizontalOverflow = horizontalOverflow_;
    st.verticalOverflow = verticalOverflow_;
    // EffectiveFontSize has already applied best fit, so a second search on the scaled box is
    // turned off.
    st.resizeTextForBestFit = false;
    // White glyphs let the quad's colour decide the final colour when the text is drawn as a
    // single run.
    st.color = Color::white();
    st.size = {std::max(1, RoundSize(r.width * scale)), std::max(1, RoundSize(r.height * scale))};

    // Runs that differ in colour or face are drawn in their own colours into the texture. A shadow
    // or outline pass draws the glyphs' shape in its own colour: its runs differ in face only.
    const bool shapeOnly = builder.colorOverride();
    // A text without markup (the visible text is all of it) is one run: no second parse.
    const bool markup = supportRichText_ && rich.visible.size() != text_.size();
    const std::vector<TextRun> runs =
        markup ? StyledRuns(text_, color_, fontStyle_, shapeOnly) : std::vector<TextRun>{};
    // A single run needs no colours of its own in the texture, so it takes the plain path and is
    // coloured through the quad.
    const bool inRuns = runs.size() > 1;
    const RenderedText rendered =
        inRuns ? SharedTextCache().Get(rich.visible, st, runs) : SharedTextCache().Get(rich.visible, st);
    if (!rendered.texture) return;

    Color c = DrawColor();
    const Color tint = tintColor();
    if (inRuns && !shapeOnly) {
        // The runs carry their colours (the text's own where untagged); tint and group alpha still apply.
        c = {tint.r, tint.g, tint.b, tint.a * CanvasGroup::GroupAlpha(gameObject())};
    } else if (rich.color) {
        // The tag's colour stands in for the text's own; tint and group alpha still apply.
        const Color rc = *rich.color;
        // Alphas multiply: a tag alpha of 0.5, a tint alpha of 0.5 and a group alpha of 0.5 give
        // 0.125.
        c = {rc.r * tint.r, rc.g * tint.g, rc.b * tint.b, rc.a * tint.a * CanvasGroup::GroupAlpha(gameObject())};
    }
    const float tw = static_cast<float>(rendered.texture->width());
    const float th = static_cast<float>(rendered.texture->height());
    // Pixels go back to local units, since the quad is placed through the transform, which applies
    // the scale again. At scale 2 a texture 200 pixels wide covers 100 units.
    const Rect local{r.x + static_cast<float>(rendered.offset.x) / scale,
                     r.y + static_cast<float>(rendered.offset.y) / scale, tw / scale, th / scale};
    builder.AddLocalQuad(transform(), rendered.texture.get(), Rect{0, 0, tw, th}, local, c);
}

namespace {

/// Fonts named by data: built-in names ("Arial.ttf") or resource paths of .ttf / .otf files.
std::shared_ptr<Font> LoadFontByName(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Font>> loaded;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    std::shared_ptr<Font> font;
    // Only a bare file name with a lower-case extension counts as built in. "fonts/Title.ttf" has
    // a slash and "Title" has no extension, so both are resolved as resources.
    if (name.find('/') == std::string::npos && (name.ends_with(".ttf") || name.ends_with(".otf"))) {
        font = Font::GetBuiltin(name);
    } else if (auto file = Resources::Resolve(name, {".ttf", ".otf"})) {
        font = Font::LoadFromFile(*file);
    }
    // Failures are not remembered, so a later call with the same name tries again.
    if (font) loaded[name] = font;
    return font;
}

}  // namespace

void Text::Register(TypeRegistry& registry) {
    auto t = registry.Register<Text>("Text");
    Graphic::RegisterFields(t.Base<Graphic>());
    t.Field("text", &Text::text_)
        .Custom(
            "font",
            [](Text& x, const Json& j, const FieldContext& ctx, const std::string& f) {
                // Null and the empty string both mean no font. The path is cleared with it, so the
                // two members stay in step.
                if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
                    x.font_.reset();
                    x.fontPath_.clear();
                    return true;
                }
                if (!j.is_string()) {
                    ctx.Error(f, "expected a font name or resource path, got " + JsonKindName(j));
                    return false;
                }
                const std::string name = j.get<std::string>();
                // Loaded into a local first: when loading fails, the component keeps its previous
                // font and path.
                std::shared_ptr<Font> font = LoadFontByName(name);
                if (!font) {
                    ctx.Error(f, "font '" + name + "' could not be loaded");
                    return false;
                }
                x.font_ = std::move(font);
                // The name is kept as given so that the getter writes back the same text that was
                // read.
                x.fontPath_ = name;
                return true;
            },
            [](const Text& x, const FieldContext&) -> Json {
                if (!x.font_) return nullptr;
                // A font without a recorded path is written under the font's own name.
                return x.fontPath_.empty() ? Json(x.font_->name) : Json(x.fontPath_);
            })
        .Property<int>(
            "fontSize", [](const Text& x) { return x.fontSize(); }, [](Text& x, int v) { x.SetFontSize(v); })
        .EnumField("fontStyle", &Text::fontStyle_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("supportRichText", &Text::supportRichText_)
        .EnumField("alignment", &Text::alignment_)
        .Field("alignByGeometry", &Text::alignByGeometry_)
        .EnumField("horizontalOverflow", &Text::horizontalOverflow_)
        .EnumField("verticalOverflow", &Text::verticalOverflow_)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit_)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize_)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize_)
        .Method("SetText", &Text::SetText);
}

// Takes a builder instead of the registry so that Outline can pass its base builder and register
// the same fields under its own type.
void Shadow::RegisterFields(TypeBuilder<Shadow> type) {
    type.Field("effectColor", &Shadow::effectColor_)
        .Field("effectDistance", &Shadow::effectDistance_)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha_);
    Behaviour::RegisterFields(type.Base<Behaviour>());
}

void Shadow::Register(TypeRegistry& registry) { Shadow::RegisterFields(registry.Register<Shadow>("Shadow")); }

void Outline::Register(TypeRegistry& registry) {
    Shadow::RegisterFields(registry.Register<Outline>("Outline").Base<Shadow>());
}

}  // namespace engine
