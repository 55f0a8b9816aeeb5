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
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

/// What rich-text markup leaves of a text: the visible characters and the styles that cover all of
/// them (styles of inner spans are not drawn).
struct RichText {
    std::string visible;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    std::optional<int> size;
};

bool ParseHexColor(const std::string& v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < v.size(); i += 2) {
        int b = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(v[k])));
            int d = 0;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else
                return false;
            b = b * 16 + d;
        }
        bytes[(i - 1) / 2] = b;
    }
    out = Color(Color32(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                        static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3])));
    return true;
}

bool ParseColor(std::string v, Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') return ParseHexColor(v, out);
    struct Named {
        const char* name;
        const char* hex;
    };
    static const Named names[] = {
        {"aqua", "#00ffff"},    {"black", "#000000"},    {"blue", "#0000ff"},      {"brown", "#a52a2a"},
        {"cyan", "#00ffff"},    {"darkblue", "#0000a0"}, {"fuchsia", "#ff00ff"},   {"green", "#008000"},
        {"grey", "#808080"},    {"gray", "#808080"},     {"lightblue", "#add8e6"}, {"lime", "#00ff00"},
        {"magenta", "#ff00ff"}, {"maroon", "#800000"},   {"navy", "#000080"},      {"olive", "#808000"},
        {"orange", "#ffa500"},  {"purple", "#800080"},   {"red", "#ff0000"},       {"silver", "#c0c0c0"},
        {"teal", "#008080"},    {"white", "#ffffff"},    {"yellow", "#ffff00"},
    };
    for (const Named& n : names) {
        if (v == n.name) return ParseHexColor(n.hex, out);
    }
    return false;
}

struct Token {
    std::size_t begin;  // byte range in the source
    std::size_t end;
    std::string name;  // "b", "i", "size", "color"
    std::string value;
    bool closing;
    bool matched = false;
    std::size_t partner = 0;
};

RichText ParseRichText(const std::string& s) {
    // Find tag tokens.
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<') continue;
        const std::size_t close = s.find('>', i + 1);
        if (close == std::string::npos) break;
        std::string body = s.substr(i + 1, close - i - 1);
        bool closing = false;
        if (!body.empty() && body[0] == '/') {
            closing = true;
            body = body.substr(1);
        }
        std::string name = body;
        std::string value;
        if (const std::size_t eq = body.find('='); eq != std::string::npos) {
            name = body.substr(0, eq);
            value = body.substr(eq + 1);
        }
        if (name != "b" && name != "i" && name != "size" && name != "color") continue;
        if (closing && !value.empty()) continue;
        if (!closing && (name == "size" || name == "color") && value.empty()) continue;
        if (!closing && (name == "b" || name == "i") && !value.empty()) continue;
        if (name == "color" && !closing) {
            Color c;
            if (!ParseColor(value, c)) continue;
        }
        if (name == "size" && !closing) {
            if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
        }
        tokens.push_back({i, close + 1, name, value, closing});
        i = close;
    }
    // Pair them: a closing tag closes the innermost open tag of its name when that is on top.
    std::vector<std::size_t> stack;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!tokens[k].closing) {
            stack.push_back(k);
        } else if (!stack.empty() && tokens[stack.back()].name == tokens[k].name) {
            tokens[stack.back()].matched = true;
            tokens[stack.back()].partner = k;
            tokens[k].matched = true;
            tokens[k].partner = stack.back();
            stack.pop_back();
        }
    }
    RichText out;
    std::vector<std::size_t> visibleAt(tokens.size(), 0);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!tokens[k].matched) continue;
        out.visible += s.substr(pos, tokens[k].begin - pos);
        visibleAt[k] = out.visible.size();
        pos = tokens[k].end;
    }
    out.visible += s.substr(pos);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (!t.matched || t.closing) continue;
        if (visibleAt[k] != 0 || visibleAt[t.partner] != out.visible.size()) continue;
        if (t.name == "b")
            out.bold = true;
        else if (t.name == "i")
            out.italic = true;
        else if (t.name == "color") {
            Color c;
            if (ParseColor(t.value, c)) out.color = c;
        } else if (t.name == "size") {
            out.size = std::atoi(t.value.c_str());
        }
    }
    return out;
}

FontStyle Combine(FontStyle base, bool bold, bool italic) {
    const bool b = bold || base == FontStyle::Bold || base == FontStyle::BoldAndItalic;
    const bool i = italic || base == FontStyle::Italic || base == FontStyle::BoldAndItalic;
    return b && i ? FontStyle::BoldAndItalic : (b ? FontStyle::Bold : (i ? FontStyle::Italic : FontStyle::Normal));
}

TextCache& SharedTextCache() {
    static TextCache cache(512);
    return cache;
}

int RoundSize(float v) { return std::max(0, static_cast<int>(std::nearbyint(v))); }

}  // namespace

std::string Text::VisibleText() const { return supportRichText_ ? ParseRichText(text_).visible : text_; }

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
    st.size = {RoundSize(r.width), RoundSize(r.height)};
    return TextGenerator::BestFitSize(VisibleText(), st);
}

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

void Text::PopulateDraw(UIDrawBuilder& builder) const {
    if (!font_ || text_.empty()) return;
    RichText rich;
    if (supportRichText_)
        rich = ParseRichText(text_);
    else
        rich.visible = text_;
    if (rich.visible.empty()) return;
    const Rect r = rectTransform().rect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;

    // Rasterise at screen resolution: canvas units times the text's scale on screen.
    const float scale = std::max(0.01f, std::fabs(transform().lossyScale().y));
    const int canvasSize = EffectiveFontSize();
    if (canvasSize <= 0) return;
    TextSettings st;
    st.font = font_;
    st.fontSize = std::max(1, RoundSize(static_cast<float>(canvasSize) * scale));
    st.fontStyle = Combine(fontStyle_, rich.bold, rich.italic);
    st.lineSpacing = lineSpacing_;
    st.alignment = alignment_;
    st.horizontalOverflow = horizontalOverflow_;
    st.verticalOverflow = verticalOverflow_;
    st.resizeTextForBestFit = false;
    st.color = Color::white();
    st.size = {std::max(1, RoundSize(r.width * scale)), std::max(1, RoundSize(r.height * scale))};
    const RenderedText rendered = SharedTextCache().Get(rich.visible, st);
    if (!rendered.texture) return;

    Color c = DrawColor();
    if (rich.color) {
        // The tag's colour stands in for the text's own; tint and group alpha still apply.
        const Color rc = *rich.color;
        const Color tint = tintColor();
        c = {rc.r * tint.r, rc.g * tint.g, rc.b * tint.b, rc.a * tint.a * CanvasGroup::GroupAlpha(gameObject())};
    }
    const float tw = static_cast<float>(rendered.texture->width());
    const float th = static_cast<float>(rendered.texture->height());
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
    if (name.find('/') == std::string::npos && (name.ends_with(".ttf") || name.ends_with(".otf"))) {
        font = Font::GetBuiltin(name);
    } else if (auto file = Resources::Resolve(name, {".ttf", ".otf"})) {
        font = Font::LoadFromFile(*file);
    }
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
                std::shared_ptr<Font> font = LoadFontByName(name);
                if (!font) {
                    ctx.Error(f, "font '" + name + "' could not be loaded");
                    return false;
                }
                x.font_ = std::move(font);
                x.fontPath_ = name;
                return true;
            },
            [](const Text& x, const FieldContext&) -> Json {
                if (!x.font_) return nullptr;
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
