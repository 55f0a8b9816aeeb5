/*
 * Lays out UTF-8 text in a rectangle, draws it into a texture and caches the results. Layout
 * settles the font size, by search if best fit is on, and LayoutAt splits, wraps, truncates and
 * aligns the lines at that size. RenderText then sizes a texture around those lines and has
 * DrawGlyphs fill it, piece by piece when there are runs. Each line carries its byte offset in the
 * original text, which is how LinePieces matches runs to lines. Layout counts rows downwards from
 * the rectangle's top, while the texture stores its bottom row first; DrawGlyphs does the flip.
 * TextCache calls Render only when it has no entry for the same key.
 */
#include "engine/render/text.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/log/log.h"

namespace engine {

namespace {

// A line before placing: its text and where it starts in the laid-out text.
struct RawLine {
    std::size_t start = 0;
    std::string text;
};

// Breaks a paragraph (no line feeds) that starts at byte `base` into lines no wider than maxWidth.
// Every line is a stretch of the paragraph: its words with the spaces between them.
void WrapParagraph(const Font& font, std::string_view para, std::size_t base, int size, FontStyle style, int maxWidth,
                   std::vector<RawLine>& out) {
    // An empty paragraph still takes up a line, so blank lines in the text keep their height.
    if (para.empty()) {
        out.push_back({base, {}});
        return;
    }
    std::string line;
    std::size_t lineStart = 0;  // in the paragraph
    std::size_t pos = 0;
    while (pos < para.size()) {
        // Next word with the spaces before it.
        std::size_t wordStart = para.find_first_not_of(' ', pos);
        if (wordStart == std::string_view::npos) break;  // trailing spaces
        std::size_t wordEnd = para.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = para.size();
        // Spaces are kept apart from the word because they count only if the word joins the
        // current line. At a break they are dropped: "ab cd" split between its words gives "ab" at
        // byte 0 and "cd" at byte 3.
        std::string_view spaces = para.substr(pos, wordStart - pos);
        std::string_view word = para.substr(wordStart, wordEnd - wordStart);
        pos = wordEnd;

        std::string candidate = line.empty() ? std::string(word) : line + std::string(spaces) + std::string(word);
        if (font.MeasureWidth(candidate, size, style) <= maxWidth) {
            // The first word's leading spaces are not in the line, so the line starts at the word
            // itself.
            if (line.empty()) lineStart = wordStart;
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) {
            out.push_back({base + lineStart, std::move(line)});
            line.clear();
        }
        // The word alone: break it between characters while it is too wide.
        std::string rest(word);
        std::size_t restStart = wordStart;
        while (!rest.empty() && font.MeasureWidth(rest, size, style) > maxWidth) {
            std::size_t n = font.FitBytes(rest, maxWidth, size, style);
            if (n == 0) {  // not even one character fits: take one anyway
                // Taking at least one character guarantees progress; with n at 0 the loop would
                // erase nothing and never end. Bytes of the form 10xxxxxx continue a UTF-8
                // character, so a two-byte character gives n = 2 and is not cut in half.
                n = 1;
                while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) ++n;
            }
            out.push_back({base + restStart, rest.substr(0, n)});
            rest.erase(0, n);
            restStart += n;
        }
        // What is left of a broken word opens the current line, and following words may still join
        // it.
        line = std::move(rest);
        lineStart = restStart;
    }
    // Also reached with an empty line when the paragraph is nothing but spaces, so such a
    // paragraph still yields one line.
    out.push_back({base + lineStart, std::move(line)});
}

// Lays the text out at exactly `size`, ignoring the font size and best-fit settings, so that
// BestFitSize can try sizes with it. It dereferences the font, so callers must have passed
// CheckFont first.
TextLayout LayoutAt(std::string_view utf8, const TextSettings& s, int size) {
    TextLayout layout;
    layout.fontSize = size;
    const Font& font = *s.font;
    const int W = std::max(0, s.size.x);
    const int H = std::max(0, s.size.y);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;

    std::vector<RawLine> raw;
    std::size_t start = 0;
    // Runs once more after the last line feed, so empty text gives one empty line and text ending
    // in a line feed gives an empty last line.
    while (true) {
        std::size_t nl = utf8.find('\n', start);
        std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Drops the carriage return of a CRLF ending without shifting offsets: in "ab\r\ncd" the
        // second line still starts at byte 4.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (wrap) {
            WrapParagraph(font, para, start, size, s.fontStyle, W, raw);
        } else {
            raw.push_back({start, std::string(para)});
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }

    const int lineHeight = font.Height(size, s.fontStyle);
    // At least one pixel, so that a zero or negative line spacing cannot stack lines on one row or
    // run them upwards.
    const int step = std::max(1, static_cast<int>(std::lround(font.LineSkip(size, s.fontStyle) * s.lineSpacing)));
    layout.lineHeight = step;

    // Vertical truncation keeps the lines whose bottom stays inside (always the first).
    std::size_t keep = raw.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        // With H = 50, step = 20 and lineHeight = 18, the second line ends at 38 and is kept; a
        // third would end at 58 and is cut.
        keep = 0;
        while (keep < raw.size() && (keep == 0 || static_cast<int>(keep) * step + lineHeight <= H)) ++keep;
        layout.truncatedLines = static_cast<int>(raw.size() - keep);
    }
    const int n = static_cast<int>(raw.size());
    // Measured over all lines, including those cut, so that truncated text does not count as
    // fitting and best fit goes on to a smaller size. The last line adds its full height rather
    // than a step.
    const int fullHeight = n == 0 ? 0 : (n - 1) * step + lineHeight;
    const int shown = static_cast<int>(keep);
    layout.height = shown == 0 ? 0 : (shown - 1) * step + lineHeight;

    int blockTop = 0;
    switch (s.alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            // Uses the height of the lines kept. If they are taller than the rectangle, blockTop
            // turns negative and the block sticks out at both ends; with lower alignment it sticks
            // out at the top.
            blockTop = (H - layout.height) / 2;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            blockTop = H - layout.height;
            break;
        default:
            break;
    }
    bool fits = fullHeight <= H;
    for (int i = 0; i < shown; ++i) {
        TextLine line;
        line.start = raw[i].start;
        line.text = std::move(raw[i].text);
        line.width = font.MeasureWidth(line.text, size, s.fontStyle);
        switch (s.alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
            case TextAnchor::LowerCenter:
                // Negative when the line is wider than the rectangle; RenderText widens the
                // texture to the left for that.
                line.x = (W - line.width) / 2;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
            case TextAnchor::LowerRight:
                line.x = W - line.width;
                break;
            default:
                line.x = 0;
                break;
        }
        line.top = blockTop + i * step;
        layout.width = std::max(layout.width, line.width);
        // Wrapping does not rule this out, as a single character can be wider than the rectangle.
        if (line.width > W) fits = false;
        layout.lines.push_back(std::move(line));
    }
    layout.fits = fits;
    return layout;
}

bool CheckFont(const TextSettings& s, const char* what) {
    if (!s.font) {
        Debug::LogError(std::string("TextGenerator.") + what + ": no font");
        return false;
    }
    return true;
}

}  // namespace

// Binary search for the largest size whose layout fits, which relies on larger sizes not fitting
// once a smaller one fails. From 10 to 40 with 23 as the answer it tries 25 (no), 17, 21, 23 (yes)
// and 24 (no). If nothing fits, the result is the clamped minimum.
int TextGenerator::BestFitSize(std::string_view utf8, const TextSettings& settings) {
    if (!CheckFont(settings, "BestFitSize")) return settings.resizeTextMinSize;
    int lo = std::clamp(settings.resizeTextMinSize, 1, Font::kMaxSize);
    // Clamping from `lo` upwards makes a maximum below the minimum collapse to the minimum, so the
    // loop tries at least one size.
    int hi = std::clamp(settings.resizeTextMaxSize, lo, Font::kMaxSize);
    int best = lo;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (LayoutAt(utf8, settings, mid).fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

TextLayout TextGenerator::Layout(std::string_view utf8, const TextSettings& settings) {
    if (!CheckFont(settings, "Layout")) return {};
    int size =
        settings.resizeTextForBestFit ? BestFitSize(utf8, settings) : std::clamp(settings.fontSize, 1, Font::kMaxSize);
    return LayoutAt(utf8, settings, size);
}

namespace {

// Draws a stretch of text in one face with its top-left at (ox, oy) of the texture (rows from the
// top); a pixel keeps the more opaque of what it has and the glyph's coverage in `color`.
void DrawGlyphs(TTF_Font* face, const std::string& text, int ox, int oy, Color32 color, Color32* pixels, int texW,
                int texH) {
    if (face == nullptr || text.empty()) return;
    // Drawn in white so that only the alpha channel matters: it holds the glyph coverage, and the
    // wanted colour is applied per pixel below.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (glyphs == nullptr) return;
    SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? glyphs
                            : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb != nullptr && SDL_LockSurface(argb) == 0) {
        for (int gy = 0; gy < argb->h; ++gy) {
            const int rowFromTop = oy + gy;
            if (rowFromTop < 0 || rowFromTop >= texH) continue;
            // The pitch is in bytes and may include padding, so the row is found through a byte
            // pointer before the cast to pixels.
            const auto* src = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(argb->pixels) +
                                                              static_cast<std::size_t>(gy) * argb->pitch);
            // Flips the row: row 0 from the top goes to the last row of the pixel array.
            Color32* dst = pixels + static_cast<std::size_t>(texH - 1 - rowFromTop) * texW;
            for (int gx = 0; gx < argb->w; ++gx) {
                const int x = ox + gx;
                if (x < 0 || x >= texW) continue;
                const unsigned coverage = src[gx] >> 24;
                if (coverage == 0) continue;
                // Scales coverage by the colour's alpha, rounding to nearest: coverage 200 with
                // alpha 128 gives (25600 + 127) / 255 = 100.
                const auto a = static_cast<std::uint8_t>((coverage * color.a + 127) / 255);
                // Taking the larger alpha instead of overwriting keeps the edges of neighbouring
                // glyphs where two pieces overlap.
                if (a > dst[x].a) dst[x] = Color32(color.r, color.g, color.b, a);
            }
        }
        SDL_UnlockSurface(argb);
    }
    // The converted copy is freed only if one was made; otherwise both pointers name the same
    // surface, which must be freed once.
    if (argb != nullptr && argb != glyphs) SDL_FreeSurface(argb);
    SDL_FreeSurface(glyphs);
}

// Render with or without runs (null: the plain text, one draw per line).
RenderedText RenderText(std::string_view utf8, const TextSettings& settings, const std::vector<TextRun>* runs) {
    RenderedText result;
    if (!CheckFont(settings, "Render")) return result;
    TextLayout layout = TextGenerator::Layout(utf8, settings);
    result.fontSize = layout.fontSize;
    const Font& font = *settings.font;
    TTF_Font* face = font.Face(layout.fontSize, settings.fontStyle);

    // Each line's pieces, when in runs (their widths decide how far a line reaches).
    std::vector<std::vector<TextPiece>> pieces;
    if (runs != nullptr) {
        pieces.reserve(layout.lines.size());
        for (const auto& line : layout.lines)
            pieces.push_back(
                TextGenerator::LinePieces(font, utf8, line.start, line.text.size(), *runs, layout.fontSize));
    }
    // Right extent of line i from its own x. Runs in a wider style can go past the width that
    // layout measured in the text's own style, and the texture must have room for them.
    auto reach = [&](std::size_t i) {
        const TextLine& line = layout.lines[i];
        if (runs == nullptr || pieces[i].empty()) return line.width;
        // Bytes after the last run follow its pieces in the text's own face.
        const TextPiece& last = pieces[i].back();
        const std::size_t lineEnd = line.start + line.text.size();
        const std::size_t drawn = last.start + last.length;
        const int tail = drawn < lineEnd ? font.MeasureWidth(utf8.substr(drawn, lineEnd - drawn), layout.fontSize,
                                                             settings.fontStyle)
                                         : 0;
        return std::max(line.width, last.x + last.width + tail);
    };

    // The texture covers the rectangle and any line that overflows it (top-down bounds first).
    const int W = std::max(1, settings.size.x);
    const int H = std::max(1, settings.size.y);
    // Starts from the whole rectangle, so the texture is never smaller than it except through the
    // size limit below.
    int left = 0, right = W, top = 0, bottom = H;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        left = std::min(left, line.x);
        right = std::max(right, line.x + reach(i));
        top = std::min(top, line.top);
        bottom = std::max(bottom, line.top + layout.lineHeight);
    }
    // Texts are cut at 4096 pixels a side (a bigger rectangle is a mistake, not a text).
    constexpr int kMaxTextSide = 4096;
    const int texW = std::clamp(right - left, 1, kMaxTextSide);
    const int texH = std::clamp(bottom - top, 1, kMaxTextSide);
    auto tex = std::make_shared<Texture2D>(texW, texH);
    tex->name = "Text";
    tex->wrapMode = TextureWrapMode::Clamp;
    result.texture = tex;
    // With H = 30 and a lowest line ending at 40, the y offset is -10: the texture begins 10
    // pixels below the rectangle.
    result.offset = {left, H - bottom};  // bottom-left of the texture relative to the rectangle's
    // The caller still gets the texture, size and offset, but no glyphs are drawn.
    if (face == nullptr) return result;

    const Color32 color(settings.color);
    auto pixels = tex->GetRawTextureData();
    const int ascent = font.Ascent(layout.fontSize, settings.fontStyle);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        const int ox = line.x - left;
        const int oy = line.top - top;  // rows from the texture's top
        if (runs == nullptr) {
            DrawGlyphs(face, line.text, ox, oy, color, pixels.data(), texW, texH);
            continue;
        }
        // Follows the end of the last piece drawn, so that text beyond the runs continues there;
        // with no pieces it stays at the line's start.
        int x = ox;
        std::size_t drawn = line.start;
        for (const TextPiece& p : pieces[i]) {
            const TextRun& run = (*runs)[p.run];
            // Another face keeps the line's baseline.
            const int dy = ascent - font.Ascent(layout.fontSize, run.fontStyle);
            DrawGlyphs(font.Face(layout.fontSize, run.fontStyle), std::string(utf8.substr(p.start, p.length)), ox + p.x,
                       oy + dy, Color32(run.color), pixels.data(), texW, texH);
            x = ox + p.x + p.width;
            drawn = p.start + p.length;
        }
        const std::size_t lineEnd = line.start + line.text.size();
        if (drawn < lineEnd)
            DrawGlyphs(face, std::string(utf8.substr(drawn, lineEnd - drawn)), x, oy, color, pixels.data(), texW, texH);
    }
    tex->Apply();
    return result;
}

}  // namespace

RenderedText TextGenerator::Render(std::string_view utf8, const TextSettings& settings) {
    return RenderText(utf8, settings, nullptr);
}

RenderedText TextGenerator::Render(std::string_view utf8, const TextSettings& settings, std::span<const TextRun> runs) {
    // One size for the whole text: the runs' own sizes are for LinePieces' other callers.
    std::vector<TextRun> atOneSize(runs.begin(), runs.end());
    // Zero makes LinePieces measure at the layout's size, the size RenderText draws at; otherwise
    // pieces would be placed by widths that do not match their glyphs.
    for (TextRun& run : atOneSize) run.fontSize = 0;
    return RenderText(utf8, settings, &atOneSize);
}

// Cuts one line into pieces by run. Runs follow each other from byte 0 of the text, each known
// only by its length. For runs of 5 and 7 bytes and a line at byte 3 of length 6, the pieces are
// bytes 3 to 4 and 5 to 8. Bytes past the last run get no piece.
std::vector<TextPiece> TextGenerator::LinePieces(const Font& font, std::string_view utf8, std::size_t lineStart,
                                                 std::size_t lineLength, std::span<const TextRun> runs, int size) {
    std::vector<TextPiece> out;
    const std::size_t lineEnd = std::min(lineStart + lineLength, utf8.size());
    std::size_t runStart = 0;
    int x = 0;
    for (std::size_t r = 0; r < runs.size() && runStart < lineEnd; ++r) {
        const std::size_t runEnd = runStart + runs[r].length;
        const std::size_t from = std::max(runStart, lineStart);
        const std::size_t to = std::min(runEnd, lineEnd);
        // Advanced before the skip below, since runs that end ahead of this line still move the
        // start of the next one.
        runStart = runEnd;
        if (from >= to) continue;
        TextPiece p;
        p.start = from;
        p.length = to - from;
        p.run = r;
        p.x = x;
        p.width = font.MeasureWidth(utf8.substr(from, to - from), runs[r].fontSize > 0 ? runs[r].fontSize : size,
                                    runs[r].fontStyle);
        x += p.width;
        out.push_back(p);
    }
    return out;
}

// Leaves out the colour: the plain Get renders in white whatever the colour, and the Get with runs
// adds colours itself. The font counts by address, which cannot be reused while an entry holds on
// to that font. The text goes last because it may itself contain the separator.
std::string TextCache::KeyOf(std::string_view utf8, const TextSettings& settings) {
    std::ostringstream key;
    key << static_cast<const void*>(settings.font.get()) << '|' << settings.fontSize << '|'
        << static_cast<int>(settings.fontStyle) << '|' << settings.lineSpacing << '|'
        << static_cast<int>(settings.alignment) << '|' << static_cast<int>(settings.horizontalOverflow) << '|'
        << static_cast<int>(settings.verticalOverflow) << '|' << settings.resizeTextForBestFit << '|'
        << settings.resizeTextMinSize << '|' << settings.resizeTextMaxSize << '|' << settings.size.x << 'x'
        << settings.size.y << '|' << utf8;
    return key.str();
}

const RenderedText* TextCache::Find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    // Moves the entry to the front as most recently used; splicing leaves the iterators stored in
    // map_ valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->text;
}

// Call only after Find has missed on this key. The result is returned by value, so it remains
// usable even if a capacity of zero evicts the new entry at once.
RenderedText TextCache::Keep(std::string key, RenderedText rendered, const std::shared_ptr<Font>& font) {
    ++renders_;
    lru_.push_front(Entry{key, rendered, font});
    map_[std::move(key)] = lru_.begin();
    while (map_.size() > capacity_ && !lru_.empty()) {
        // The map entry goes first because its key is read from the list entry that is removed
        // next.
        map_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return rendered;
}

RenderedText TextCache::Get(std::string_view utf8, const TextSettings& settings) {
    std::string k = KeyOf(utf8, settings);
    if (const RenderedText* hit = Find(k)) return *hit;
    // One white rendering serves every colour of the same text, so the returned texture does not
    // carry settings.color.
    TextSettings white = settings;
    white.color = Color::white();
    return Keep(std::move(k), TextGenerator::Render(utf8, white), settings.font);
}

RenderedText TextCache::Get(std::string_view utf8, const TextSettings& settings, std::span<const TextRun> runs) {
    if (runs.empty()) return Get(utf8, settings);
    // The key's text comes last and may hold any byte: the runs go in a part of their own before it.
    std::ostringstream key;
    // Keyed as 8-bit channels because drawing uses the same conversion, so colours that round
    // alike share an entry.
    auto colour = [&key](Color c) {
        const Color32 c32(c);
        key << int{c32.r} << ',' << int{c32.g} << ',' << int{c32.b} << ',' << int{c32.a};
    };
    // Here the colours are drawn into the texture and so belong in the key. The runs' font sizes
    // do not, because Render ignores them.
    key << "runs:";
    colour(settings.color);
    for (const TextRun& run : runs) {
        key << ';' << run.length << ':' << static_cast<int>(run.fontStyle) << ':';
        colour(run.color);
    }
    key << '#' << KeyOf(utf8, settings);
    std::string k = key.str();
    if (const RenderedText* hit = Find(k)) return *hit;
    return Keep(std::move(k), TextGenerator::Render(utf8, settings, runs), settings.font);
}

void TextCache::Clear() {
    lru_.clear();
    map_.clear();
}

}  // namespace engine
