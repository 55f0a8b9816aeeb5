#include "engine/render/text.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/log/log.h"

namespace engine {

namespace {

// Breaks a paragraph (no line feeds) into lines no wider than maxWidth.
void WrapParagraph(const Font& font, std::string_view para, int size, FontStyle style, int maxWidth,
                   std::vector<std::string>& out) {
    if (para.empty()) {
        out.emplace_back();
        return;
    }
    std::string line;
    std::size_t pos = 0;
    while (pos < para.size()) {
        // Next word with the spaces before it.
        std::size_t wordStart = para.find_first_not_of(' ', pos);
        if (wordStart == std::string_view::npos) break;  // trailing spaces
        std::size_t wordEnd = para.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = para.size();
        std::string_view spaces = para.substr(pos, wordStart - pos);
        std::string_view word = para.substr(wordStart, wordEnd - wordStart);
        pos = wordEnd;

        std::string candidate = line.empty() ? std::string(word) : line + std::string(spaces) + std::string(word);
        if (font.MeasureWidth(candidate, size, style) <= maxWidth) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) {
            out.push_back(std::move(line));
            line.clear();
        }
        // The word alone: break it between characters while it is too wide.
        std::string rest(word);
        while (!rest.empty() && font.MeasureWidth(rest, size, style) > maxWidth) {
            std::size_t n = font.FitBytes(rest, maxWidth, size, style);
            if (n == 0) {  // not even one character fits: take one anyway
                n = 1;
                while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) ++n;
            }
            out.push_back(rest.substr(0, n));
            rest.erase(0, n);
        }
        line = std::move(rest);
    }
    out.push_back(std::move(line));
}

TextLayout LayoutAt(std::string_view utf8, const TextSettings& s, int size) {
    TextLayout layout;
    layout.fontSize = size;
    const Font& font = *s.font;
    const int W = std::max(0, s.size.x);
    const int H = std::max(0, s.size.y);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;

    std::vector<std::string> raw;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = utf8.find('\n', start);
        std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (wrap) {
            WrapParagraph(font, para, size, s.fontStyle, W, raw);
        } else {
            raw.emplace_back(para);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }

    const int lineHeight = font.Height(size, s.fontStyle);
    const int step = std::max(1, static_cast<int>(std::lround(font.LineSkip(size, s.fontStyle) * s.lineSpacing)));
    layout.lineHeight = step;

    // Vertical truncation keeps the lines whose bottom stays inside (always the first).
    std::size_t keep = raw.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        keep = 0;
        while (keep < raw.size() && (keep == 0 || static_cast<int>(keep) * step + lineHeight <= H)) ++keep;
        layout.truncatedLines = static_cast<int>(raw.size() - keep);
    }
    const int n = static_cast<int>(raw.size());
    const int fullHeight = n == 0 ? 0 : (n - 1) * step + lineHeight;
    const int shown = static_cast<int>(keep);
    layout.height = shown == 0 ? 0 : (shown - 1) * step + lineHeight;

    int blockTop = 0;
    switch (s.alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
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
        line.text = std::move(raw[i]);
        line.width = font.MeasureWidth(line.text, size, s.fontStyle);
        switch (s.alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
            case TextAnchor::LowerCenter:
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

int TextGenerator::BestFitSize(std::string_view utf8, const TextSettings& settings) {
    if (!CheckFont(settings, "BestFitSize")) return settings.resizeTextMinSize;
    int lo = std::clamp(settings.resizeTextMinSize, 1, Font::kMaxSize);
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

RenderedText TextGenerator::Render(std::string_view utf8, const TextSettings& settings) {
    RenderedText result;
    if (!CheckFont(settings, "Render")) return result;
    TextLayout layout = Layout(utf8, settings);
    result.fontSize = layout.fontSize;
    TTF_Font* face = settings.font->Face(layout.fontSize, settings.fontStyle);

    // The texture covers the rectangle and any line that overflows it (top-down bounds first).
    const int W = std::max(1, settings.size.x);
    const int H = std::max(1, settings.size.y);
    int left = 0, right = W, top = 0, bottom = H;
    for (const auto& line : layout.lines) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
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
    result.offset = {left, H - bottom};  // bottom-left of the texture relative to the rectangle's
    if (face == nullptr) return result;

    const Color32 color(settings.color);
    auto pixels = tex->GetRawTextureData();
    for (const auto& line : layout.lines) {
        if (line.text.empty()) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, line.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (glyphs == nullptr) continue;
        SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? glyphs
                                : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb != nullptr && SDL_LockSurface(argb) == 0) {
            const int ox = line.x - left;
            const int oy = line.top - top;  // rows from the texture's top
            for (int gy = 0; gy < argb->h; ++gy) {
                const int rowFromTop = oy + gy;
                if (rowFromTop < 0 || rowFromTop >= texH) continue;
                const auto* src = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(argb->pixels) +
                                                                  static_cast<std::size_t>(gy) * argb->pitch);
                Color32* dst = pixels.data() + static_cast<std::size_t>(texH - 1 - rowFromTop) * texW;
                for (int gx = 0; gx < argb->w; ++gx) {
                    const int x = ox + gx;
                    if (x < 0 || x >= texW) continue;
                    const unsigned coverage = src[gx] >> 24;
                    if (coverage == 0) continue;
                    const auto a = static_cast<std::uint8_t>((coverage * color.a + 127) / 255);
                    if (a > dst[x].a) dst[x] = Color32(color.r, color.g, color.b, a);
                }
            }
            SDL_UnlockSurface(argb);
        }
        if (argb != nullptr && argb != glyphs) SDL_FreeSurface(argb);
        SDL_FreeSurface(glyphs);
    }
    tex->Apply();
    return result;
}

RenderedText TextCache::Get(std::string_view utf8, const TextSettings& settings) {
    std::ostringstream key;
    key << static_cast<const void*>(settings.font.get()) << '|' << settings.fontSize << '|'
        << static_cast<int>(settings.fontStyle) << '|' << settings.lineSpacing << '|'
        << static_cast<int>(settings.alignment) << '|' << static_cast<int>(settings.horizontalOverflow) << '|'
        << static_cast<int>(settings.verticalOverflow) << '|' << settings.resizeTextForBestFit << '|'
        << settings.resizeTextMinSize << '|' << settings.resizeTextMaxSize << '|' << settings.size.x << 'x'
        << settings.size.y << '|' << utf8;
    std::string k = key.str();
    if (auto it = map_.find(k); it != map_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->text;
    }
    TextSettings white = settings;
    white.color = Color::white();
    RenderedText rendered = TextGenerator::Render(utf8, white);
    ++renders_;
    lru_.push_front(Entry{k, rendered, settings.font});
    map_[k] = lru_.begin();
    while (map_.size() > capacity_ && !lru_.empty()) {
        map_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return rendered;
}

void TextCache::Clear() {
    lru_.clear();
    map_.clear();
}

}  // namespace engine
