#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/enum_names.h"

struct _TTF_Font;

namespace engine {

/// Text styles a font can be drawn in (values are the game's).
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
ENGINE_ENUM_NAMES(FontStyle, {FontStyle::Normal, "Normal"}, {FontStyle::Bold, "Bold"}, {FontStyle::Italic, "Italic"},
                  {FontStyle::BoldAndItalic, "BoldAndItalic"})

/// A TrueType / OpenType font, drawn through SDL2_ttf at any pixel size.
///
/// Sizes are in pixels (the font is opened at 72 dpi, so a point is a pixel) and clamped to
/// 1..kMaxSize. The font keeps its file's bytes and one SDL_ttf face per size and style in use.
/// The built-in font names the game uses ("Arial.ttf", "LegacyRuntime.ttf") resolve to
/// "Fonts/DejaVuSans.ttf" in the content folder, which covers Latin and Cyrillic.
/// @warning Main thread only.
class Font {
    struct Key {};

public:
    static constexpr int kMaxSize = 512;

    /// Loads a font file; null (logged, naming the file) when it cannot be read or is not a font.
    static std::shared_ptr<Font> LoadFromFile(const std::filesystem::path& file);
    /// A font from bytes; `name` names it in logs. Null (logged) when the bytes are not a font.
    static std::shared_ptr<Font> LoadFromMemory(std::vector<std::uint8_t> bytes, std::string name);
    /// A built-in font by name (loaded once, then shared); null (logged) for an unknown name or a
    /// missing file.
    static std::shared_ptr<Font> GetBuiltin(std::string_view name);
    /// Drops the shared built-in fonts (tests that change the content folder).
    static void ClearBuiltinCache();

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    /// Name used in logs and by the game (the file name without folder).
    std::string name;

    /// Whether the font has a glyph for the code point.
    bool HasCharacter(char32_t codePoint) const;
    /// Distance between the baselines of two lines at the size.
    int LineSkip(int size, FontStyle style = FontStyle::Normal) const;
    /// Height of one line (ascent + descent) at the size.
    int Height(int size, FontStyle style = FontStyle::Normal) const;
    /// Ascent above the baseline at the size.
    int Ascent(int size, FontStyle style = FontStyle::Normal) const;
    /// Width in pixels of a UTF-8 text on one line (0 for an empty text).
    int MeasureWidth(std::string_view utf8, int size, FontStyle style = FontStyle::Normal) const;
    /// Number of bytes of the UTF-8 text, cut at a character boundary, that fit in `width` pixels.
    std::size_t FitBytes(std::string_view utf8, int width, int size, FontStyle style = FontStyle::Normal) const;

    /// The SDL_ttf face for the size and style (opened on first use; null when it cannot be opened).
    _TTF_Font* Face(int size, FontStyle style) const;

    Font(Key, std::vector<std::uint8_t> bytes, std::string fontName);

private:
    std::vector<std::uint8_t> bytes_;
    mutable std::map<std::pair<int, int>, _TTF_Font*> faces_;
};

}  // namespace engine
