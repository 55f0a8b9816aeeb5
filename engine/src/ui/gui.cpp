/*
 * Runs an immediate-mode GUI: each control call handles the pointer, records its drawing and
 * returns its result in one go. The world's guiBegin hook reads the pointer and clears the last
 * pass, controls then append draw commands, and guiEnd releases a finished press and hooks the
 * overlay drawer to the renderer. What must outlive a pass, such as the pressed control or a
 * scroll drag, sits in one shared State. Controls are recognised by the order of their calls, so
 * that order has to stay the same while a press lasts. Positions count from the top left until
 * AddOverlayItems flips them.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/rich_text.h"

namespace engine {

namespace {

// A drag of a scroll view starts once the pointer has moved this far from where it went down.
constexpr float kScrollDragThreshold = 12.0f;

// The one pointer a pass works with, filled by ReadPointer from the first touch or the left mouse
// button. It stays fixed during the pass, so all controls see the same state.
struct Pointer {
    bool present = false;
    bool down = false;   // went down this frame
    bool up = false;     // went up this frame
    bool held = false;   // down now (including the frame it went down)
    Vector2 position{};  // top-left origin
};

// A coordinate frame opened by a scroll view or window. The clip is already cut by the enclosing
// group's clip, so testing the innermost group is enough. A default one means the bare screen.
struct Group {
    Vector2 offset{};  // screen position of the group's origin
    bool clipped = false;
    Rect clip{};  // screen rectangle
};

// A press that may become a scroll. Id 0 means none, which works because control ids begin at 1.
// Keeping the press point and the scroll at that moment lets each frame compute from the total
// movement, so no rounding errors pile up.
struct ScrollDrag {
    int id = 0;
    Vector2 pressPoint{};
    Vector2 startScroll{};
    bool dragging = false;
};

// The first block persists between passes and is dropped with the world; the second is rebuilt or
// overwritten in each pass.
struct State {
    // Per world.
    std::unique_ptr<GUISkin> skin;
    // The id of the control that owns the current press, 0 for none. While it is set, TakePress
    // refuses everybody else.
    int hotControl = 0;
    Vector2 grip{};  // slider: pointer x minus thumb x at the press
    ScrollDrag scroll;
    // Holds the caller's window id, not a control id; -1 means no window is being dragged.
    int dragWindow = -1;
    Vector2 lastDragPoint{};
    // The pointers serve only as keys for "already hooked" and are never followed.
    std::set<RenderSystem*> attached;
    std::set<std::string, std::less<>> unknownStyles;  // warned about once
    // Per pass.
    Pointer pointer;
    int nextId = 0;
    std::vector<Group> groups;
    struct OpenScrollView {
        Rect position;  // screen
        Vector2 scroll;
        Rect view;
    };
    std::vector<OpenScrollView> scrollViews;  // the open scroll views (for EndScrollView)
    // Any negative value counts as outside a window, so DragWindow works only in windows whose id
    // is zero or more.
    int currentWindow = -1;
    Rect currentWindowRect{};
    // Carries the drag step from DragWindow, called inside the window function, back to the Window
    // call around it.
    Vector2 windowMove{};
    std::vector<GUIDrawCommand> commands;
};

// Built on first use, so it is ready no matter which other static initialiser calls in first.
State& S() {
    static State state;
    return state;
}

TextCache& GuiTextCache() {
    static TextCache cache(256);
    return cache;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: std::tolower is undefined for negative values, which plain char can
        // hold for bytes outside ASCII.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Returns a default group when none is open, so callers need no empty case. The reference may
// point into the groups vector and goes stale once a group is pushed or popped.
const Group& Top() {
    static const Group none;
    return S().groups.empty() ? none : S().groups.back();
}

/// The control's rectangle on the screen.
Rect ToScreen(Rect r) {
    // Group offsets are already absolute, so only the innermost one is added. With an offset of
    // (100, 50), a control at (10, 10) lands at (110, 60).
    const Group& g = Top();
    return {r.x + g.offset.x, r.y + g.offset.y, r.width, r.height};
}

/// Whether the pointer is over the screen rectangle and inside the clip around it.
bool PointerOver(Rect screenRect) {
    const Pointer& p = S().pointer;
    if (!p.present) return false;
    const Group& g = Top();
    // The part of a control that is scrolled or cut out of view must not react, even though its
    // rectangle still covers the pointer.
    if (g.clipped && !g.clip.Contains(p.position)) return false;
    return screenRect.Contains(p.position);
}

/// `rect` (top-left origin) without the offsets.
Rect Inset(Rect rect, const RectOffset& o) {
    // Padding larger than the rectangle leaves a size of zero, never a negative one.
    return {rect.x + static_cast<float>(o.left), rect.y + static_cast<float>(o.top),
            std::max(0.0f, rect.width - static_cast<float>(o.horizontal())),
            std::max(0.0f, rect.height - static_cast<float>(o.vertical()))};
}

// Counts up before returning, so the first id of a pass is 1 and 0 stays free to mean "no
// control".
int NextId() { return ++S().nextId; }

/// Takes the press for control `id` when it went down over `screenRect`; true when it did.
bool TakePress(int id, Rect screenRect) {
    // The first control called under the pointer wins. Where controls overlap, the later one is
    // drawn on top but the earlier one gets the press.
    State& s = S();
    if (!s.pointer.down || s.hotControl != 0 || !PointerOver(screenRect)) return false;
    s.hotControl = id;
    return true;
}

/// A press-and-release on the control.
bool Clicked(int id, Rect screenRect) {
    // Trying to take the press first lets a press and release within one frame count as a click.
    // Ownership ends before the position test, so a release outside the control frees it and
    // reports nothing.
    State& s = S();
    TakePress(id, screenRect);
    if (s.hotControl != id || !s.pointer.up) return false;
    s.hotControl = 0;
    return PointerOver(screenRect);
}

void Emit(Rect screenRect, std::shared_ptr<Texture2D> texture, Rect source, Color color, std::string text = {}) {
    // The gate for all drawing: empty, fully transparent and wholly clipped pieces are dropped
    // here, so callers can emit without checking.
    if (screenRect.width <= 0.0f || screenRect.height <= 0.0f || color.a <= 0.0f) return;
    const Group& g = Top();
    if (g.clipped && !g.clip.Overlaps(screenRect)) return;
    GUIDrawCommand c;
    c.rect = screenRect;
    c.texture = std::move(texture);
    c.source = source;
    c.color = color;
    c.clipped = g.clipped;
    // The clip is copied because the group will be closed long before the overlay is built.
    c.clipRect = g.clip;
    // The overlay draws the texture only; the text goes along for callers that read
    // drawnThisFrame().
    c.text = std::move(text);
    S().commands.push_back(std::move(c));
}

/// The background of a style: 9-sliced image, or a flat rectangle.
void DrawBackground(Rect r, const GUIStyle& style, Color tint) {
    if (tint.a <= 0.0f) return;
    const std::shared_ptr<Texture2D>& tex = style.background;
    if (!tex) {
        // Without an image the tint itself is the picture, drawn as one untextured rectangle.
        Emit(r, nullptr, {}, tint);
        return;
    }
    const float tw = static_cast<float>(tex->width());
    const float th = static_cast<float>(tex->height());
    // Borders, shrunk together when the rectangle is smaller than both of them.
    float l = static_cast<float>(style.border.left);
    float rr = static_cast<float>(style.border.right);
    float t = static_cast<float>(style.border.top);
    float b = static_cast<float>(style.border.bottom);
    // Opposite borders shrink by one factor. Borders of 12 and 12 in a width of 18 give 0.75, so 9
    // each and no middle.
    const float sx = l + rr > r.width && l + rr > 0 ? r.width / (l + rr) : 1.0f;
    const float sy = t + b > r.height && t + b > 0 ? r.height / (t + b) : 1.0f;
    const float sl = l * sx, sr = rr * sx, st = t * sy, sb = b * sy;
    const float xs[4] = {r.x, r.x + sl, r.xMax() - sr, r.xMax()};
    const float ys[4] = {r.y, r.y + st, r.yMax() - sb, r.yMax()};
    // Texture columns from the left, rows from the top (source rectangles count from the bottom).
    const float us[4] = {0.0f, l, tw - rr, tw};
    // The source cuts keep the unshrunk borders: small controls show the complete corners scaled
    // down rather than cut off.
    const float vs[4] = {0.0f, t, th - b, th};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect dest{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // Turns rows counted from the top into a source rectangle counted from the bottom. In
            // a texture 26 high with a top border of 12, the top row starts at 26 - 12 = 14.
            const Rect src{us[col], th - vs[row + 1], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            // A border of zero gives cells without source pixels; empty destinations are dropped
            // later by Emit.
            if (src.width <= 0.0f || src.height <= 0.0f) continue;
            Emit(dest, tex, src, tint);
        }
    }
}

// Can return null when neither the style nor the skin has a font; DrawText then draws nothing.
std::shared_ptr<Font> StyleFont(const GUIStyle& style) {
    if (style.font) return style.font;
    return GUI::skin().font;
}

// A size of zero or less in the style means "use the skin's".
int StyleFontSize(const GUIStyle& style) { return style.fontSize > 0 ? style.fontSize : GUI::skin().fontSize; }

// Run flags add to the style's own font style and never take anything away. An italic run in a
// bold style comes out bold and italic.
FontStyle Combine(FontStyle base, bool bold, bool italic) {
    const bool b = bold || base == FontStyle::Bold || base == FontStyle::BoldAndItalic;
    const bool i = italic || base == FontStyle::Italic || base == FontStyle::BoldAndItalic;
    return b && i ? FontStyle::BoldAndItalic : (b ? FontStyle::Bold : (i ? FontStyle::Italic : FontStyle::Normal));
}

// Both helpers rely on the anchors being numbered row by row, three to a row from the top left.
// Value 5 gives column 2 and row 1, the right end of the middle row.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

void EmitText(float left, float top, const RenderedText& rendered, Color color, std::string text, Color shadow) {
    if (!rendered.texture) return;
    const float w = static_cast<float>(rendered.texture->width());
    const float h = static_cast<float>(rendered.texture->height());
    // The shadow is emitted first so that it lies beneath, one pixel right and down. Its alpha is
    // multiplied by the text's so both fade together, and it carries no text, which keeps each
    // string listed once.
    if (shadow.a > 0.0f) {
        Emit({left + 1, top + 1, w, h}, rendered.texture, {0, 0, w, h},
             {shadow.r, shadow.g, shadow.b, shadow.a * color.a});
    }
    Emit({left, top, w, h}, rendered.texture, {0, 0, w, h}, color, std::move(text));
}

/// A text in one style, laid out as a whole in the content rectangle.
void DrawUniformText(Rect content, const std::string& text, const GUIStyle& style, const RichTextRun& run, Color color,
                     const std::shared_ptr<Font>& font, int size) {
    TextSettings st;
    st.font = font;
    // A size set by markup overrides the style's; the lower bound keeps a zero or negative size
    // from reaching the font.
    st.fontSize = std::max(1, run.size ? *run.size : size);
    st.fontStyle = Combine(style.fontStyle, run.bold, run.italic);
    st.alignment = style.alignment;
    st.horizontalOverflow = style.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    st.verticalOverflow = VerticalWrapMode::Overflow;
    // Glyphs are rendered white and tinted when drawn, so the colour does not have to be part of
    // the cached picture.
    st.color = Color::white();
    // The layout works in whole pixels and needs at least one each way, even when padding used up
    // the whole control.
    st.size = {std::max(1, static_cast<int>(std::lround(content.width))),
               std::max(1, static_cast<int>(std::lround(content.height)))};
    const RenderedText rendered = GuiTextCache().Get(text, st);
    if (!rendered.texture) return;
    // The offset is of the texture's bottom-left corner from the rectangle's bottom-left corner.
    const float h = static_cast<float>(rendered.texture->height());
    const float left = content.x + static_cast<float>(rendered.offset.x);
    // Converts a bottom-up offset to a top-down position. With content at y 100, a layout height
    // of 40, an offset of 10 and a texture 20 high, the top is 100 + 40 - 10 - 20 = 110.
    const float top = content.y + static_cast<float>(st.size.y) - static_cast<float>(rendered.offset.y) - h;
    // Rounding puts the texture on whole pixels, so its texels are not blended between neighbours.
    EmitText(std::round(left), std::round(top), rendered, run.color ? *run.color : color, text, style.textShadow);
}

/// A text of several styles: run by run along its lines.
void DrawRuns(Rect content, const std::vector<RichTextRun>& runs, const GUIStyle& style, Color color,
              const std::shared_ptr<Font>& font, int size) {
    // The runs are joined into one string and described by their lengths. Text and lengths have to
    // be appended together, since the pieces refer to both by position.
    std::string visible;
    std::vector<TextRun> styled;
    styled.reserve(runs.size());
    for (const RichTextRun& run : runs) {
        visible += run.text;
        // Colour, style and size are settled here once, with the control's values as fallback, so
        // the loops below need no further defaults.
        styled.push_back({run.text.size(), run.color ? *run.color : color,
                          Combine(style.fontStyle, run.bold, run.italic), std::max(1, run.size ? *run.size : size)});
    }
    struct Line {
        std::vector<TextPiece> pieces;
        int width = 0;
        int ascent = 0;
        int height = 0;
    };
    std::vector<Line> lines;
    // Splits at newlines only. A trailing newline produces one more, empty line, and a string
    // without newlines gives exactly one.
    for (std::size_t start = 0;;) {
        const std::size_t nl = visible.find('\n', start);
        const std::size_t end = nl == std::string::npos ? visible.size() : nl;
        lines.push_back({TextGenerator::LinePieces(*font, visible, start, end - start, styled, size)});
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    int blockHeight = 0;
    for (Line& line : lines) {
        // Starting from the base size gives empty lines a height and stops small runs from
        // squeezing a line. Larger runs then raise both values.
        line.ascent = font->Ascent(size);
        line.height = font->LineSkip(size);
        for (const TextPiece& p : line.pieces) {
            const TextRun& run = styled[p.run];
            line.width += p.width;
            line.ascent = std::max(line.ascent, font->Ascent(run.fontSize, run.fontStyle));
            line.height = std::max(line.height, font->LineSkip(run.fontSize, run.fontStyle));
        }
        blockHeight += line.height;
    }
    const int row = Row(style.alignment);
    float y = content.y;
    // A block taller than the content gets a negative shift here and spills equally over the top
    // and bottom.
    if (row == 1) y += (content.height - static_cast<float>(blockHeight)) * 0.5f;
    if (row == 2) y += content.height - static_cast<float>(blockHeight);
    for (const Line& line : lines) {
        const int col = Column(style.alignment);
        float x = content.x;
        // Alignment is applied per line, as each line has its own width.
        if (col == 1) x += (content.width - static_cast<float>(line.width)) * 0.5f;
        if (col == 2) x += content.width - static_cast<float>(line.width);
        for (const TextPiece& p : line.pieces) {
            const TextRun& run = styled[p.run];
            const std::string text = visible.substr(p.start, p.length);
            TextSettings st;
            st.font = font;
            st.fontSize = run.fontSize;
            st.fontStyle = run.fontStyle;
            // The piece's position is already known, so it is rendered from the upper left in a
            // box of its own size, without any further alignment.
            st.alignment = TextAnchor::UpperLeft;
            st.horizontalOverflow = HorizontalWrapMode::Overflow;
            st.verticalOverflow = VerticalWrapMode::Overflow;
            st.color = Color::white();
            st.size = {std::max(1, p.width), std::max(1, font->Height(run.fontSize, run.fontStyle))};
            const RenderedText rendered = GuiTextCache().Get(text, st);
            // Shifts smaller runs down so all pieces share one baseline. In a line with ascent 30,
            // a run with ascent 18 starts 12 pixels lower.
            const float top = y + static_cast<float>(line.ascent - font->Ascent(run.fontSize, run.fontStyle));
            EmitText(std::round(x + static_cast<float>(p.x)), std::round(top), rendered, run.color, text,
                     style.textShadow);
        }
        y += static_cast<float>(line.height);
    }
}

void DrawText(Rect screenRect, std::string_view text, const GUIStyle& style, Color color) {
    // The cheap exits come first, before a font is looked up or markup is parsed.
    if (text.empty() || color.a <= 0.0f) return;
    const std::shared_ptr<Font> font = StyleFont(style);
    if (!font) return;
    const Rect content = Inset(screenRect, style.padding);
    const int size = StyleFontSize(style);
    const std::string source(text);
    std::vector<RichTextRun> runs;
    // Markup is read only when the style asks for it; otherwise the whole string is one run and
    // tags show as typed.
    if (style.richText) {
        runs = ParseRichTextRuns(source);
    } else {
        RichTextRun plain;
        plain.text = source;
        runs.push_back(std::move(plain));
    }
    if (runs.empty()) return;
    // One run can be laid out as a block, which is the path that honours word wrap. Several styles
    // have to be placed piece by piece.
    if (runs.size() == 1) {
        DrawUniformText(content, runs[0].text, style, runs[0], color, font, size);
    } else {
        DrawRuns(content, runs, style, color, font, size);
    }
}

const GUIStyleState& StateOf(const GUIStyle& style, bool on, bool pressed) {
    if (on) return pressed ? style.onActive : style.onNormal;
    return pressed ? style.active : style.normal;
}

/// Draws a control's background and text in the state.
void DrawControl(Rect screenRect, std::string_view text, const GUIStyle& style, bool on, bool pressed) {
    const GUIStyleState& state = StateOf(style, on, pressed);
    if (style.checkBox) {
        // The box fits into the left padding with 4 pixels to spare, so it never reaches the text.
        // With a left padding of 36 its side is 32, or 30 in a control only 30 high.
        const float side = std::min(screenRect.height, std::max(0.0f, static_cast<float>(style.padding.left) - 4.0f));
        const Rect box{screenRect.x, screenRect.y + (screenRect.height - side) * 0.5f, side, side};
        DrawBackground(box, style, state.background);
        if (on) {
            // The mark for "on" is a square inset by 28 percent on each side: a box of 30 gets one
            // of 13.2.
            const float inset = side * 0.28f;
            Emit({box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset}, nullptr, {}, state.textColor);
        }
    } else {
        // A checkbox style colours only its box, while other styles fill the whole control.
        DrawBackground(screenRect, style, state.background);
    }
    DrawText(screenRect, text, style, state.textColor);
}

/// A white rounded rectangle with a dark outline, for tinting (9-slice border `radius`).
std::shared_ptr<Texture2D> MakeRoundedTexture(int radius, int outline) {
    // Two pixels remain between the corners as the part that stretches. A radius of 12 gives a
    // texture of 26 by 26.
    const int size = radius * 2 + 2;
    auto tex = std::make_shared<Texture2D>(size, size);
    std::vector<Color32> px(static_cast<std::size_t>(size * size));
    const float r = static_cast<float>(radius);
    const float c0 = r;
    const float c1 = static_cast<float>(size) - r;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the shape symmetric.
            const float fx = static_cast<float>(x) + 0.5f;
            const float fy = static_cast<float>(y) + 0.5f;
            // Distance to the nearest corner centre along each axis, zero in the straight middle
            // part. With radius 12, the corner pixel has 11.5 both ways, about 16.3 in all, and so
            // falls outside the curve.
            const float dx = fx < c0 ? c0 - fx : (fx > c1 ? fx - c1 : 0.0f);
            const float dy = fy < c0 ? c0 - fy : (fy > c1 ? fy - c1 : 0.0f);
            // Distance inwards from the rounded edge.
            const float inside = r - std::sqrt(dx * dx + dy * dy);
            // Adding a half and clamping turns the hard edge into a ramp one pixel wide, which
            // smooths the curve.
            const float alpha = std::clamp(inside + 0.5f, 0.0f, 1.0f);
            // Zero inside the outline and one beyond it, again with a ramp of one pixel. Tints
            // multiply the texture, so the white inside takes the tint and the outline stays dark.
            const float fill = std::clamp(inside - static_cast<float>(outline) + 0.5f, 0.0f, 1.0f);
            const auto lerp = [&](float dark, float light) {
                return static_cast<std::uint8_t>(std::lround((dark + (light - dark) * fill) * 255.0f));
            };
            px[static_cast<std::size_t>(y * size + x)] =
                Color32(lerp(0.16f, 1.0f), lerp(0.15f, 1.0f), lerp(0.2f, 1.0f),
                        static_cast<std::uint8_t>(std::lround(alpha * 255.0f)));
        }
    }
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
}

/// The pass's draw commands as items of the overlay list, over everything else.
void AddOverlayItems(RenderContext& ctx) {
    // Runs when the renderer asks for overlay items, after the controls have finished; it reads
    // the commands the last pass left behind.
    const float screenH = static_cast<float>(ctx.outputSize.y);
    for (const GUIDrawCommand& c : S().commands) {
        TextureHandle handle{};
        if (c.texture) handle = ctx.textures.Resolve(*c.texture);
        // Flips y, since the draw list counts from the bottom. On a screen 600 high, a rectangle
        // at y 10 with height 20 goes to 570.
        const Rect dest{c.rect.x, screenH - c.rect.yMax(), c.rect.width, c.rect.height};
        DrawItem item = DrawItem::Quad(handle, c.source, dest, Color32(c.color));
        // All items share the highest layer and order, so only the sequence in which they are
        // added tells them apart. Commands must stay in call order here.
        item.layer = std::numeric_limits<int>::max();
        item.order = std::numeric_limits<int>::max();
        if (c.clipped) {
            item.clip = true;
            // The clip is widened to whole pixels, so edge pixels that are partly covered are
            // kept. A clip with no area ends up with size zero rather than a negative one.
            const int x0 = static_cast<int>(std::floor(c.clipRect.xMin()));
            const int x1 = static_cast<int>(std::ceil(c.clipRect.xMax()));
            const int y0 = static_cast<int>(std::floor(screenH - c.clipRect.yMax()));
            const int y1 = static_cast<int>(std::ceil(screenH - c.clipRect.yMin()));
            item.clipRect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        ctx.list.Add(item);
    }
}

Pointer ReadPointer() {
    Pointer p;
    const float h = static_cast<float>(Screen::height());
    // A touch takes precedence over the mouse, and further fingers are ignored.
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        p.present = true;
        p.position = {t.position.x, h - t.position.y};
        p.down = t.phase == TouchPhase::Began;
        p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // The release frame counts as up and not held, which EndPass uses to end the press.
        p.held = !p.up;
        return p;
    }
    const Vector3 m = Input::mousePosition();
    p.position = {m.x, h - m.y};
    p.down = Input::GetMouseButtonDown(0);
    p.up = Input::GetMouseButtonUp(0);
    p.held = Input::GetMouseButton(0);
    // The mouse counts as present only while its button is involved. Merely moving it over a
    // control has no effect.
    p.present = p.down || p.up || p.held;
    return p;
}

// Resets the pass but leaves the pressed control, scroll drag and window drag alone, because these
// link one frame to the next.
void BeginPass() {
    State& s = S();
    s.pointer = ReadPointer();
    // Restarting the count gives the same sequence of calls the same ids as last frame, which is
    // what lets a held press find its control again.
    s.nextId = 0;
    s.groups.clear();
    s.scrollViews.clear();
    s.currentWindow = -1;
    // The commands live until this point so that the overlay and drawnThisFrame() can read them
    // after the pass has ended.
    s.commands.clear();
    GUI::changed = false;
}

void EndPass() {
    State& s = S();
    // Ownership is cleared at the end rather than the beginning, so controls can still react to
    // the release during this pass. It also frees a press whose control was no longer called.
    if (!s.pointer.held) {
        s.hotControl = 0;
        s.scroll = {};
        s.dragWindow = -1;
    }
    // An unbalanced BeginScrollView leaves its clip for no one else.
    s.groups.clear();
    // Each render system gets the drawer once; a second one would draw the whole GUI twice. The
    // drawer captures nothing and looks up the current commands when it runs.
    if (RenderSystem* system = RenderSystem::Current(); system != nullptr && !s.attached.contains(system)) {
        s.attached.insert(system);
        system->AddOverlayDrawer([](RenderContext& ctx) { AddOverlayItems(ctx); });
    }
}

void ResetWorldState() {
    State& s = S();
    // The skin goes too, so the next use builds a default one again and a skin set earlier is lost
    // with its world.
    s.skin.reset();
    s.hotControl = 0;
    s.grip = {};
    s.scroll = {};
    s.dragWindow = -1;
    // Must be emptied, or a new render system that happens to get an old one's address would be
    // taken for hooked already.
    s.attached.clear();
    s.unknownStyles.clear();
    s.commands.clear();
    s.groups.clear();
    s.scrollViews.clear();
    s.pointer = {};
    GUI::changed = false;
}

// To be called once per world, as a second call would run begin and end twice per pass.
void AddWorldHooks(World& w) {
    w.guiBegin.Add("GUI pass begin", [] { BeginPass(); });
    w.guiEnd.Add("GUI pass end", [] { EndPass(); });
}

}  // namespace

// ---- skin ----------------------------------------------------------------------------------------

const GUIStyle* GUISkin::FindStyle(std::string_view styleName) const {
    // Matches the name stored in each style, not the member's name, and the first match in this
    // order wins. The result points into the skin and is valid only as long as the skin is.
    const GUIStyle* all[] = {&box,
                             &button,
                             &label,
                             &toggle,
                             &window,
                             &horizontalSlider,
                             &horizontalSliderThumb,
                             &horizontalScrollbar,
                             &horizontalScrollbarThumb,
                             &verticalScrollbar,
                             &verticalScrollbarThumb,
                             &scrollView};
    for (const GUIStyle* s : all) {
        if (EqualsNoCase(s->name, styleName)) return s;
    }
    return nullptr;
}

const GUIStyle& GUISkin::GetStyle(std::string_view styleName) const {
    if (const GUIStyle* s = FindStyle(styleName)) return *s;
    // The insertion succeeds only the first time a name is seen, so a lookup repeated every frame
    // warns once.
    if (S().unknownStyles.insert(std::string(styleName)).second) {
        Debug::LogWarning("GUI skin: no style named \"" + std::string(styleName) + "\"");
    }
    // Unknown names get a shared blank style, so callers can use the reference without checking.
    static const GUIStyle none;
    return none;
}

GUISkin GUISkin::MakeDefault() {
    GUISkin skin;
    skin.font = Font::GetBuiltin("Arial.ttf");
    // Sizes follow the screen at the moment the skin is built and don't adapt to later changes.
    // The shorter side gives the same result in portrait and landscape.
    const int shorter = std::max(1, std::min(Screen::width(), Screen::height()));
    // For a shorter side of 1080 this gives 37, and the padding below becomes 12.
    skin.fontSize = std::max(14, static_cast<int>(static_cast<float>(shorter) * 0.035f));
    const int pad = std::max(4, skin.fontSize / 3);
    // The two textures are shared by the framed styles. The borders match the radii, so rounded
    // corners fall wholly into the pieces that are not stretched.
    const std::shared_ptr<Texture2D> round = MakeRoundedTexture(12, 3);
    const std::shared_ptr<Texture2D> soft = MakeRoundedTexture(8, 2);
    const RectOffset roundBorder{12, 12, 12, 12};
    const RectOffset softBorder{8, 8, 8, 8};
    const Color ink{0.13f, 0.12f, 0.18f, 1.0f};
    const Color white = Color::white();

    const auto framed = [&](std::string name, const std::shared_ptr<Texture2D>& tex, RectOffset border) {
        GUIStyle s;
        s.name = std::move(name);
        s.background = tex;
        s.border = border;
        s.padding = {pad, pad, pad, pad};
        return s;
    };

    skin.box = framed("box", round, roundBorder);
    // Each state pairs a background tint with a text colour.
    skin.box.normal = {{1.0f, 0.97f, 0.88f, 0.92f}, ink};
    skin.box.alignment = TextAnchor::UpperCenter;

    skin.button = framed("button", round, roundBorder);
    skin.button.normal = {{1.0f, 0.84f, 0.3f, 1.0f}, ink};      // sunny yellow
    skin.button.active = {{1.0f, 0.7f, 0.2f, 1.0f}, ink};       // pressed: deeper orange
    skin.button.onNormal = {{0.55f, 0.85f, 0.45f, 1.0f}, ink};  // on: leaf green
    skin.button.onActive = {{0.45f, 0.75f, 0.35f, 1.0f}, ink};
    skin.button.alignment = TextAnchor::MiddleCenter;
    skin.button.fontStyle = FontStyle::Bold;

    skin.label.name = "label";
    // A transparent background makes DrawBackground return at once, so labels consist of text and
    // its shadow only.
    skin.label.normal = {Color::clear(), ink};
    skin.label.textShadow = {1.0f, 1.0f, 1.0f, 0.9f};
    skin.label.padding = {pad / 2, pad / 2, pad / 2, pad / 2};
    skin.label.wordWrap = true;

    skin.toggle = framed("toggle", soft, softBorder);
    skin.toggle.checkBox = true;
    skin.toggle.normal = {white, ink};
    skin.toggle.active = {{0.9f, 0.9f, 0.9f, 1.0f}, ink};
    skin.toggle.onNormal = {{0.55f, 0.85f, 0.45f, 1.0f}, ink};
    skin.toggle.onActive = {{0.45f, 0.75f, 0.35f, 1.0f}, ink};
    // Padding is given as left, right, top, bottom. The wide left side is where DrawControl puts
    // the check box: with font size 37 and pad 12 it is 61.
    skin.toggle.padding = {skin.fontSize + pad * 2, pad, pad, pad};
    skin.toggle.alignment = TextAnchor::MiddleLeft;

    skin.window = framed("window", round, roundBorder);
    skin.window.normal = {{0.88f, 0.94f, 1.0f, 0.97f}, ink};
    skin.window.onNormal = skin.window.normal;
    skin.window.alignment = TextAnchor::UpperCenter;
    skin.window.fontStyle = FontStyle::Bold;
    // The top padding doubles as the height of the title bar drawn by GUI::Window.
    skin.window.padding = {pad, pad, skin.fontSize + pad * 2, pad};

    skin.horizontalSlider = framed("horizontalslider", soft, softBorder);
    skin.horizontalSlider.normal = {{0.75f, 0.88f, 1.0f, 1.0f}, ink};
    skin.horizontalSlider.padding = {};
    skin.horizontalSliderThumb = framed("horizontalsliderthumb", round, roundBorder);
    skin.horizontalSliderThumb.normal = {{1.0f, 0.5f, 0.45f, 1.0f}, ink};
    skin.horizontalSliderThumb.active = {{0.9f, 0.35f, 0.3f, 1.0f}, ink};
    skin.horizontalSliderThumb.padding = {};

    skin.horizontalScrollbar = framed("horizontalscrollbar", soft, softBorder);
    skin.horizontalScrollbar.normal = {{0.8f, 0.8f, 0.85f, 0.9f}, ink};
    skin.horizontalScrollbar.padding = {};
    skin.horizontalScrollbarThumb = framed("horizontalscrollbarthumb", soft, softBorder);
    skin.horizontalScrollbarThumb.normal = {{0.35f, 0.6f, 0.95f, 1.0f}, ink};
    skin.horizontalScrollbarThumb.active = {{0.25f, 0.5f, 0.85f, 1.0f}, ink};
    skin.horizontalScrollbarThumb.padding = {};
    // The vertical bars are copies, so the horizontal ones must be complete by now. They need new
    // names because FindStyle goes by name and would otherwise find only the originals.
    skin.verticalScrollbar = skin.horizontalScrollbar;
    skin.verticalScrollbar.name = "verticalscrollbar";
    skin.verticalScrollbarThumb = skin.horizontalScrollbarThumb;
    skin.verticalScrollbarThumb.name = "verticalscrollbarthumb";

    skin.scrollView.name = "scrollview";
    return skin;
}

// ---- pass ----------------------------------------------------------------------------------------

GUISkin& GUI::skin() {
    State& s = S();
    // The default skin is built on first use, when the screen size can be read. The returned
    // reference is good until SetSkin or a change of world replaces the object.
    if (!s.skin) s.skin = std::make_unique<GUISkin>(GUISkin::MakeDefault());
    return *s.skin;
}

// Destroys the previous skin, so references to its styles must not be kept across this call.
void GUI::SetSkin(GUISkin value) { S().skin = std::make_unique<GUISkin>(std::move(value)); }

// Refers to the live list: it grows while the pass runs and is emptied when the next one begins.
const std::vector<GUIDrawCommand>& GUI::drawnThisFrame() { return S().commands; }

void GUI::EnsureFrameHooks() {
    // Makes repeated calls harmless; the hooks are installed once for the life of the program.
    static bool done = false;
    if (done) return;
    done = true;
    World::WorldCreated().Add("GUI pass", [] {
        // The reset comes before the hooks so the new world starts without a press, skin or
        // renderer from the last one.
        ResetWorldState();
        if (World* w = World::Current()) AddWorldHooks(*w);
    });
    World::WorldDestroying().Add("GUI pass reset", [] {
        ResetWorldState();
        GuiTextCache().Clear();
    });
    // A world that exists already will not be announced again, so it is hooked directly.
    if (World* w = World::Current()) AddWorldHooks(*w);
}

// ---- controls ------------------------------------------------------------------------------------

void GUI::Label(Rect position, std::string_view text) { Label(position, text, skin().label); }

// Takes no id, so showing or hiding a label between controls does not shift their ids in the
// middle of a press. The same holds for Box.
void GUI::Label(Rect position, std::string_view text, const GUIStyle& style) {
    DrawControl(ToScreen(position), text, style, false, false);
}

void GUI::Box(Rect position, std::string_view text) { Box(position, text, skin().box); }

void GUI::Box(Rect position, std::string_view text, const GUIStyle& style) {
    DrawControl(ToScreen(position), text, style, false, false);
}

bool GUI::Button(Rect position, std::string_view text) { return Button(position, text, skin().button); }

bool GUI::Button(Rect position, std::string_view text, const GUIStyle& style) {
    // The id is taken on every call, pressed or not, to keep the numbering of later controls
    // steady.
    const int id = NextId();
    const Rect r = ToScreen(position);
    const bool clicked = Clicked(id, r);
    // The pressed look needs both ownership and the pointer on top, so it goes away when the
    // pointer slides off and comes back when it returns. On the click itself ownership is already
    // released.
    DrawControl(r, text, style, false, S().hotControl == id && PointerOver(r));
    if (clicked) changed = true;
    return clicked;
}

bool GUI::Toggle(Rect position, bool value, std::string_view text) {
    return Toggle(position, value, text, skin().toggle);
}

bool GUI::Toggle(Rect position, bool value, std::string_view text, const GUIStyle& style) {
    const int id = NextId();
    const Rect r = ToScreen(position);
    // The value flips before drawing, so the new state is visible in the same frame. The caller
    // has to store the result and pass it in next time.
    if (Clicked(id, r)) {
        value = !value;
        changed = true;
    }
    DrawControl(r, text, style, value, S().hotControl == id && PointerOver(r));
    return value;
}

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue) {
    return HorizontalSlider(position, value, leftValue, rightValue, skin().horizontalSlider,
                            skin().horizontalSliderThumb);
}

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue, const GUIStyle& slider,
                            const GUIStyle& thumb) {
    State& s = S();
    const int id = NextId();
    const Rect r = ToScreen(position);
    const float lo = std::min(leftValue, rightValue);
    const float hi = std::max(leftValue, rightValue);
    // The span keeps its sign, so the slider may run downwards. From 10 on the left to 0 on the
    // right, a value of 7.5 gives t = 0.25. The sorted bounds serve only for clamping.
    const float span = rightValue - leftValue;
    // Without a fixed width the thumb is square, and it never gets wider than the track.
    const float thumbW = std::min(r.width, thumb.fixedWidth > 0.0f ? thumb.fixedWidth : r.height);
    const float travel = std::max(0.0f, r.width - thumbW);
    const auto thumbX = [&](float v) {
        // Equal end values would divide by zero; the thumb then rests at the left.
        const float t = span != 0.0f ? std::clamp((v - leftValue) / span, 0.0f, 1.0f) : 0.0f;
        return r.x + t * travel;
    };
    const float start = std::clamp(value, lo, hi);
    float result = start;
    if (TakePress(id, r)) {
        const float x = thumbX(start);
        const bool onThumb = s.pointer.position.x >= x && s.pointer.position.x < x + thumbW;
        // Pressing the thumb remembers where it was gripped, so the value doesn't jump. Pressing
        // the track centres the thumb on the pointer. For a thumb at 100, 20 wide, a press at 105
        // gives a grip of 5, and one at 150 moves it to 140.
        s.grip = {onThumb ? s.pointer.position.x - x : thumbW * 0.5f, 0.0f};
    }
    // The release frame is included so the last bit of movement still counts.
    if (s.hotControl == id && (s.pointer.held || s.pointer.up)) {
        const float x = s.pointer.position.x - s.grip.x;
        const float t = travel > 0.0f ? std::clamp((x - r.x) / travel, 0.0f, 1.0f) : 0.0f;
        result = leftValue + t * span;
        // Compared with the caller's value, not the clamped one, so bringing an out-of-range value
        // back during a press counts as a change.
        if (result != value) changed = true;
    }
    DrawBackground(r, slider, slider.normal.background);
    // Unlike a button, the thumb stays pressed when the pointer leaves it, since the drag goes on
    // outside the track.
    const bool pressed = s.hotControl == id;
    const Rect thumbRect{thumbX(result), r.y, thumbW, r.height};
    DrawBackground(thumbRect, thumb, (pressed ? thumb.active : thumb.normal).background);
    return result;
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect) {
    State& s = S();
    // Taken before the content's ids, so everything inside the view has a larger one. The takeover
    // test below depends on this.
    const int id = NextId();
    const Rect r = ToScreen(position);
    // Content 500 high in a view of 200 can scroll by 300; content that fits cannot scroll at all.
    const Vector2 maxScroll{std::max(0.0f, viewRect.width - position.width),
                            std::max(0.0f, viewRect.height - position.height)};
    const auto clampScroll = [&](Vector2 v) {
        return Vector2{std::clamp(v.x, 0.0f, maxScroll.x), std::clamp(v.y, 0.0f, maxScroll.y)};
    };
    Vector2 scroll = clampScroll(scrollPosition);
    // The press is only noted, without taking hotControl, so a control inside can still claim it.
    // With nested views the outer one is called first and keeps the drag.
    if (s.pointer.down && PointerOver(r) && (s.scroll.id == 0 || s.scroll.id == id)) {
        s.scroll = {id, s.pointer.position, scroll, false};
    } else if (s.scroll.id == id && s.pointer.present && (s.pointer.held || s.pointer.up)) {
        const Vector2 moved = s.pointer.position - s.scroll.pressPoint;
        // A short movement stays a tap. Past the threshold the view may take the press if it is
        // free or belongs to a control called later; one called earlier keeps it.
        if (!s.scroll.dragging && std::hypot(moved.x, moved.y) >= kScrollDragThreshold &&
            (s.hotControl == 0 || s.hotControl > id)) {
            // The drag is the scroll view's: the control under the press reports nothing.
            s.scroll.dragging = true;
            s.hotControl = id;
        }
        // The content follows the pointer: moving up by 30 raises the scroll by 30, counted from
        // the scroll at the press.
        if (s.scroll.dragging) scroll = clampScroll(s.scroll.startScroll - moved);
    }
    const Group& outer = Top();
    Group g;
    // Places the content point at the scroll position on the view's corner. For a view at y 100,
    // scroll 30 and content starting at 0, the offset is 70, so a control at 30 appears at 100.
    g.offset = {r.x - scroll.x - viewRect.x, r.y - scroll.y - viewRect.y};
    g.clipped = true;
    // `outer` must be read before the push below, which may move the groups in memory.
    g.clip = outer.clipped ? Rect::Intersection(outer.clip, r) : r;
    s.groups.push_back(g);
    s.scrollViews.push_back({r, scroll, viewRect});
    // The caller must keep this value and pass it in next frame, or the content springs back.
    return scroll;
}

void GUI::EndScrollView() {
    State& s = S();
    if (s.scrollViews.empty()) {
        Debug::LogError("GUI: EndScrollView without BeginScrollView");
        return;
    }
    // A copy, because the entry is removed on the next line but still needed for the bar.
    const State::OpenScrollView v = s.scrollViews.back();
    s.scrollViews.pop_back();
    // The group is closed before the bar is drawn, so the bar neither scrolls with the content nor
    // uses its clip. Being emitted last, it lies over the content.
    if (!s.groups.empty()) s.groups.pop_back();
    // A thin bar at the right edge shows where the view is in content taller than it.
    const Rect& r = v.position;
    if (v.view.height > r.height && r.height > 0.0f) {
        const float width = std::clamp(r.width * 0.02f, 6.0f, 14.0f);
        const Rect track{r.xMax() - width, r.y, width, r.height};
        // The thumb's share of the track equals the visible share of the content: 200 of 800 gives
        // a thumb 50 high. The minimum of twice the width keeps it visible for very long content.
        const float thumbH = std::max(width * 2.0f, r.height * r.height / v.view.height);
        // Runs from 0 to 1, as the scroll was clamped at the start. Halfway, a thumb of 50 in a
        // track of 200 sits 75 down. The condition above keeps the divisor positive.
        const float t = v.scroll.y / (v.view.height - r.height);
        const Rect thumb{track.x, r.y + t * (r.height - thumbH), width, thumbH};
        const GUISkin& sk = skin();
        DrawBackground(track, sk.verticalScrollbar, sk.verticalScrollbar.normal.background);
        DrawBackground(thumb, sk.verticalScrollbarThumb, sk.verticalScrollbarThumb.normal.background);
    }
}

Rect GUI::Window(int id, Rect clientRect, const WindowFunction& function, std::string_view title) {
    return Window(id, clientRect, function, title, skin().window);
}

Rect GUI::Window(int id, Rect clientRect, const WindowFunction& function, std::string_view title,
                 const GUIStyle& style) {
    State& s = S();
    const Rect r = ToScreen(clientRect);
    DrawBackground(r, style, style.normal.background);
    if (!title.empty()) {
        GUIStyle titleStyle = style;
        // The title gets the height of the top padding as its bar. The style's own top padding
        // would use all of that up, so a quarter of it is used instead.
        titleStyle.padding = {style.padding.left, style.padding.right, std::max(0, style.padding.top / 4), 0};
        DrawText({r.x, r.y, r.width, static_cast<float>(style.padding.top)}, title, titleStyle, style.normal.textColor);
    }
    // The enclosing window's values are saved and put back after the call, so windows may be
    // nested.
    const int outerWindow = s.currentWindow;
    const Rect outerRect = s.currentWindowRect;
    const Vector2 outerMove = s.windowMove;
    s.currentWindow = id;
    s.currentWindowRect = r;
    s.windowMove = {};
    const Group& outer = Top();
    Group g;
    // Inside the function, (0, 0) is the window's top left corner, and drawing and presses end at
    // its edges.
    g.offset = {r.x, r.y};
    g.clipped = true;
    g.clip = outer.clipped ? Rect::Intersection(outer.clip, r) : r;
    s.groups.push_back(g);
    // Measured after the push, so depth - 1 is the number of groups that were open before this
    // window.
    const std::size_t depth = s.groups.size();
    const std::size_t openViews = s.scrollViews.size();
    if (function) {
        try {
            function(id);
        } catch (...) {
            // The exception is logged and goes no further; otherwise the group and window values
            // would stay set for the rest of the pass.
            Debug::LogException(std::current_exception());
        }
    }
    // Drop what the function left open (and nothing it closed of the pass outside the window).
    if (s.groups.size() >= depth) s.groups.resize(depth - 1);
    if (s.scrollViews.size() > openViews) s.scrollViews.resize(openViews);
    // Has to be read before the outer window's value is restored.
    const Vector2 move = s.windowMove;
    s.currentWindow = outerWindow;
    s.currentWindowRect = outerRect;
    s.windowMove = outerMove;
    // Screen and local coordinates differ only by an offset, so the step applies to the caller's
    // rectangle unchanged. The window was drawn at its old place, and the move shows once the
    // caller passes the result back.
    clientRect.x += move.x;
    clientRect.y += move.y;
    return clientRect;
}

// The large rectangle is cut by the window's clip, so the whole window becomes the handle.
// Controls called earlier in the function still get their presses first.
void GUI::DragWindow() { DragWindow({0.0f, 0.0f, 10000.0f, 10000.0f}); }

void GUI::DragWindow(Rect position) {
    State& s = S();
    if (s.currentWindow < 0) {
        Debug::LogError("GUI: DragWindow outside a window function");
        return;
    }
    const int id = NextId();
    const Rect r = ToScreen(position);
    if (TakePress(id, r)) {
        // The window is remembered beside the control id, so the drag continues only while the
        // same window runs this call.
        s.dragWindow = s.currentWindow;
        s.lastDragPoint = s.pointer.position;
    }
    if (s.hotControl == id && s.dragWindow == s.currentWindow && s.pointer.present) {
        // A step since the last frame, not the total, because the window's own position has
        // already moved along. In the frame of the press it is zero.
        s.windowMove = s.pointer.position - s.lastDragPoint;
        s.lastDragPoint = s.pointer.position;
    }
}

void GUI::DrawTexture(Rect position, const std::shared_ptr<Texture2D>& texture, ScaleMode scaleMode) {
    if (!texture) return;
    Rect r = ToScreen(position);
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());
    // Every aspect ratio below divides by one of these sizes, so empty ones leave here.
    if (tw <= 0.0f || th <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    Rect source{0.0f, 0.0f, tw, th};
    const float rectAspect = r.width / r.height;
    const float texAspect = tw / th;
    if (scaleMode == ScaleMode::ScaleToFit) {
        if (texAspect > rectAspect) {
            // A 200 by 100 texture in a 100 by 100 rectangle is drawn 100 by 50 and moved down by
            // 25, with empty strips above and below.
            const float h = r.width / texAspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        } else {
            const float w = r.height * texAspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        }
    } else if (scaleMode == ScaleMode::ScaleAndCrop) {
        if (texAspect > rectAspect) {
            // Cuts the source instead of the destination. The same 200 by 100 texture in a square
            // shows only its middle 100 columns, starting at 50. Any other mode stretches the full
            // texture over the rectangle.
            const float w = th * rectAspect;
            source = {(tw - w) * 0.5f, 0.0f, w, th};
        } else {
            const float h = tw / rectAspect;
            source = {0.0f, (th - h) * 0.5f, tw, h};
        }
    }
    Emit(r, texture, source, Color::white());
}

}  // namespace engine
