#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/render/font.h"
#include "engine/textures/texture2d.h"

namespace engine {

/// Where text sits in its rectangle (values are the game's).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
ENGINE_ENUM_NAMES(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"},
                  {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                  {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                  {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"},
                  {TextAnchor::LowerRight, "LowerRight"})

/// Whether lines wrap at the rectangle's width (values are the game's).
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
ENGINE_ENUM_NAMES(HorizontalWrapMode, {HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"})
/// Whether lines below the rectangle are dropped (values are the game's).
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
ENGINE_ENUM_NAMES(VerticalWrapMode, {VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"})

/// Everything that decides how a text looks.
struct TextSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    /// Multiplies the distance between baselines.
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    /// Choose the largest size in resizeTextMinSize..resizeTextMaxSize that fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    /// Colour of the glyphs in Render (the cache renders white, to be tinted when drawn).
    Color color = Color::white();
    /// The rectangle, in pixels.
    Vector2Int size{160, 30};
};

/// One laid-out line. x is from the rectangle's left edge, top from its top edge (downwards).
struct TextLine {
    std::string text;
    /// Where the line's text starts in the laid-out text (bytes; spaces at a wrap are in no line).
    std::size_t start = 0;
    int width = 0;
    int x = 0;
    int top = 0;
};

/// A text broken into lines and placed in its rectangle.
struct TextLayout {
    /// The size used (after best fit).
    int fontSize = 0;
    int lineHeight = 0;
    std::vector<TextLine> lines;
    /// Width of the widest line and height of the block of lines, in pixels.
    int width = 0;
    int height = 0;
    /// Whether every line fits inside the rectangle (no line wider, block not taller).
    bool fits = true;
    /// Lines dropped by vertical truncation.
    int truncatedLines = 0;
};

/// A rendered text: the texture and where its bottom-left corner lies relative to the rectangle's
/// bottom-left corner (0, 0 unless the text overflows the rectangle).
struct RenderedText {
    std::shared_ptr<Texture2D> texture;
    Vector2Int offset{};
    int fontSize = 0;
};

/// A stretch of a text drawn in its own colour and face: the next `length` bytes of the text.
struct TextRun {
    std::size_t length = 0;
    Color color = Color::white();
    FontStyle fontStyle = FontStyle::Normal;
    /// The size LinePieces measures the run at (0: the size it is given). Render lays a text out
    /// and draws it at one size and does not use it.
    int fontSize = 0;
};

/// The part of one line that lies in one run, placed along the line.
struct TextPiece {
    /// Bytes [start, start + length) of the text.
    std::size_t start = 0;
    std::size_t length = 0;
    /// Index of the run it belongs to.
    std::size_t run = 0;
    /// From the line's left edge; each piece follows the one before it by that one's width.
    int x = 0;
    /// The piece's width in its run's face and size.
    int width = 0;
};

/// Lays out and draws UTF-8 text.
///
/// Layout: the text splits into paragraphs at line feeds; with Wrap, a paragraph breaks at spaces
/// so that each line fits the rectangle's width, and a word wider than the rectangle breaks between
/// characters. Line i's top is at i * round(lineSkip * lineSpacing); the block is as high as
/// (n - 1) such steps plus one line's height. Vertical alignment places the block at the top, the
/// middle or the bottom of the rectangle; horizontal alignment places each line. With Truncate,
/// lines whose bottom would fall below the rectangle are dropped (the first line always stays).
///
/// Best fit picks the largest size in resizeTextMinSize..resizeTextMaxSize whose layout fits
/// (binary search over sizes); when none fits, the minimum.
class TextGenerator {
public:
    static TextLayout Layout(std::string_view utf8, const TextSettings& settings);
    /// The size best fit would use.
    static int BestFitSize(std::string_view utf8, const TextSettings& settings);
    /// Draws the text into a new texture (transparent background, glyph coverage as alpha,
    /// settings.color). The texture is the rectangle's size unless overflowing lines need more; it is
    /// cut at 4096 pixels a side.
    /// Without a font: a logged error and an empty result.
    static RenderedText Render(std::string_view utf8, const TextSettings& settings);
    /// The same, each run's glyphs in the run's colour and face; the layout (line breaks, wrap,
    /// alignment, best fit, truncation) is that of the text in settings.fontStyle, as without runs.
    /// A line's pieces follow each other by their own widths, and glyphs of another face share the
    /// line's baseline. Bytes after the last run are drawn in settings.color and settings.fontStyle.
    static RenderedText Render(std::string_view utf8, const TextSettings& settings, std::span<const TextRun> runs);
    /// Cuts bytes [lineStart, lineStart + lineLength) of the text into the pieces of its runs, in
    /// order (runs that miss the line give no piece), measured in each run's face at the run's size
    /// (`size` when the run has none). Bytes after the last run give no piece.
    static std::vector<TextPiece> LinePieces(const Font& font, std::string_view utf8, std::size_t lineStart,
                                             std::size_t lineLength, std::span<const TextRun> runs, int size);
};

/// Keeps rendered texts so that a text drawn every frame is rendered once. Textures are rendered
/// white (tint them with the draw colour); the key is every other setting and the text. The least
/// recently used entries go when the cache holds more than `capacity`.
class TextCache {
public:
    explicit TextCache(std::size_t capacity = 256) : capacity_(capacity) {}

    /// The rendered text, from the cache or rendered now.
    RenderedText Get(std::string_view utf8, const TextSettings& settings);
    /// A text drawn in runs (TextGenerator::Render with runs): rendered in the runs' colours and in
    /// settings.color after them, not white; the runs and that colour are part of the key. No runs:
    /// the same as Get without them.
    RenderedText Get(std::string_view utf8, const TextSettings& settings, std::span<const TextRun> runs);
    void Clear();
    std::size_t size() const { return map_.size(); }
    /// How many Get calls had to render.
    std::uint64_t renders() const { return renders_; }

private:
    const RenderedText* Find(const std::string& key);
    RenderedText Keep(std::string key, RenderedText rendered, const std::shared_ptr<Font>& font);
    static std::string KeyOf(std::string_view utf8, const TextSettings& settings);

    struct Entry {
        std::string key;
        RenderedText text;
        std::shared_ptr<Font> font;  // keeps the font (whose address is in the key) alive
    };
    std::size_t capacity_;
    std::list<Entry> lru_;
    std::unordered_map<std::string, std::list<Entry>::iterator> map_;
    std::uint64_t renders_ = 0;
};

}  // namespace engine
