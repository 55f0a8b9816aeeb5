/*
 * Loads fonts through SDL_ttf and measures text with them. A Font keeps the raw bytes of its file
 * and opens a face for a size and style when first asked; the measuring methods go through Face(),
 * which caches what it opens. The faces read those bytes in place, so the bytes must stay
 * unchanged for as long as a face is open. Built-in fonts are shared through a process-wide map
 * until ClearBuiltinCache().
 */
#include "engine/render/font.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/io/content_file.h"
#include "engine/io/file.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// Starts SDL_ttf on first need. A failed start is not remembered, so the next call tries, and
// logs, again.
bool EnsureTtf() {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        Debug::LogError(std::string("Font: cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    return true;
}

int StyleBits(FontStyle style) {
    switch (style) {
        case FontStyle::Bold:
            return TTF_STYLE_BOLD;
        case FontStyle::Italic:
            return TTF_STYLE_ITALIC;
        case FontStyle::BoldAndItalic:
            return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
        case FontStyle::Normal:
        default:
            return TTF_STYLE_NORMAL;
    }
}

// std::less<> lets find() take a string_view without building a std::string.
std::map<std::string, std::shared_ptr<Font>, std::less<>>& Builtins() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}

// The content folder whose built-in font could not be loaded (empty: none).
std::filesystem::path& FailedRoot() {
    static std::filesystem::path root;
    return root;
}

}  // namespace

Font::Font(Key, std::vector<std::uint8_t> bytes, std::string fontName)
    : name(std::move(fontName)), bytes_(std::move(bytes)) {}

Font::~Font() {
    // After SDL_ttf has shut down its faces may not be closed any more. A font held by the static
    // map can live that long.
    if (TTF_WasInit() <= 0) return;
    for (auto& [key, face] : faces_) {
        // Null entries stand for sizes that could not be opened.
        if (face != nullptr) TTF_CloseFont(face);
    }
}

std::shared_ptr<Font> Font::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string fontName) {
    if (!EnsureTtf()) return nullptr;
    if (bytes.empty()) {
        Debug::LogError("Font: \"" + fontName + "\" is empty");
        return nullptr;
    }
    auto font = std::make_shared<Font>(Key{}, std::move(bytes), std::move(fontName));
    // Opening one face is the test of whether the bytes are a font at all; it stays cached, and
    // HasCharacter() uses the same one.
    if (font->Face(16, FontStyle::Normal) == nullptr) {
        Debug::LogError("Font: \"" + font->name + "\" is not a font SDL_ttf can read: " + TTF_GetError());
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> Font::LoadFromFile(const std::filesystem::path& file) {
    FileReadStatus status = FileReadStatus::Missing;
    auto bytes = ReadRegularFileBytes(file, kMaxContentFileBytes, &status);
    if (!bytes) {
        // A refused file (a folder, a FIFO, too large) is logged by the reader.
        if (status == FileReadStatus::Missing) Debug::LogError("Font: cannot read \"" + file.string() + "\"");
        return nullptr;
    }
    auto font = LoadFromMemory(std::move(*bytes), file.filename().string());
    if (!font) Debug::LogError("Font: cannot load \"" + file.string() + "\"");
    return font;
}

std::shared_ptr<Font> Font::GetBuiltin(std::string_view fontName) {
    auto& fonts = Builtins();
    // The key is the requested name, so the two accepted names give two Font objects with the same
    // glyphs.
    if (auto it = fonts.find(fontName); it != fonts.end()) return it->second;
    if (fontName != "Arial.ttf" && fontName != "LegacyRuntime.ttf") {
        Debug::LogError("Font: \"" + std::string(fontName) + "\" is not a built-in font");
        return nullptr;
    }
    // A failure is remembered for its content folder, so that a bad font file is reported once, not
    // for every text.
    std::filesystem::path& failedIn = FailedRoot();
    const std::filesystem::path root = Resources::ContentRoot();
    // Only the last failing folder is kept: a changed content root gets a fresh try, and so does
    // the same root after ClearBuiltinCache().
    if (!failedIn.empty() && failedIn == root) return nullptr;
    ContentFile file = ReadContentFile("Fonts/DejaVuSans.ttf", root);
    if (file.Missing()) Debug::LogError("Font: cannot read \"" + file.path.string() + "\"");
    std::shared_ptr<Font> font;
    if (file.Ok()) {
        font = LoadFromMemory(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()), "DejaVuSans.ttf");
        if (!font) Debug::LogError("Font: cannot load \"" + file.path.string() + "\"");
    }
    if (!font) {
        failedIn = root;
        return nullptr;
    }
    font->name = std::string(fontName);
    fonts.emplace(std::string(fontName), font);
    return font;
}

void Font::ClearBuiltinCache() {
    Builtins().clear();
    FailedRoot().clear();
}

TTF_Font* Font::Face(int size, FontStyle style) const {
    // Clamped before the key is made, so that sizes 0 and 1 share one face.
    size = std::clamp(size, 1, kMaxSize);
    auto key = std::make_pair(size, static_cast<int>(style));
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    if (!EnsureTtf()) return nullptr;
    // The stream points into bytes_ without a copy. The 1 passed to TTF_OpenFontRW hands the
    // stream over, so SDL_ttf closes it, also when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    TTF_Font* face = rw != nullptr ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (face != nullptr) {
        TTF_SetFontStyle(face, StyleBits(style));
        TTF_SetFontHinting(face, TTF_HINTING_NORMAL);
    }
    // A failure is stored as null too, so that a bad size is not opened again at every call.
    faces_[key] = face;
    return face;
}

bool Font::HasCharacter(char32_t codePoint) const {
    TTF_Font* f = Face(16, FontStyle::Normal);
    return f != nullptr && TTF_GlyphIsProvided32(f, static_cast<Uint32>(codePoint)) != 0;
}

int Font::LineSkip(int size, FontStyle style) const {
    TTF_Font* f = Face(size, style);
    // Without a face the requested size stands in, which still gives a layout a usable line
    // height.
    return f != nullptr ? TTF_FontLineSkip(f) : size;
}

int Font::Height(int size, FontStyle style) const {
    TTF_Font* f = Face(size, style);
    return f != nullptr ? TTF_FontHeight(f) : size;
}

int Font::Ascent(int size, FontStyle style) const {
    TTF_Font* f = Face(size, style);
    return f != nullptr ? TTF_FontAscent(f) : size;
}

int Font::MeasureWidth(std::string_view utf8, int size, FontStyle style) const {
    if (utf8.empty()) return 0;
    TTF_Font* f = Face(size, style);
    if (f == nullptr) return 0;
    // SDL_ttf needs a terminating zero, which a string_view does not promise.
    std::string text(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Gives the byte length of the longest prefix that fits into width pixels, ending between
// characters. It is 0 when not even the first one fits, so a loop that advances by the result must
// handle that case.
std::size_t Font::FitBytes(std::string_view utf8, int width, int size, FontStyle style) const {
    if (utf8.empty() || width <= 0) return 0;
    TTF_Font* f = Face(size, style);
    if (f == nullptr) return 0;
    std::string text(utf8);
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(f, text.c_str(), width, &extent, &count) != 0 || count <= 0) return 0;
    // count is in characters: walk that many UTF-8 sequences.
    std::size_t i = 0;
    // Each round takes a lead byte and then its continuation bytes. For "aéb" and a count of 2, i
    // goes to 1 and then, as é has two bytes, to 3.
    for (int c = 0; c < count && i < text.size(); ++c) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

}  // namespace engine
