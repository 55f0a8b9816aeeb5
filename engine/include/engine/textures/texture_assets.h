#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/textures/sprite.h"
#include "engine/textures/texture2d.h"

namespace engine {

/// Textures and sprites from image files in the content folder, by resource path ("Images/Brush"
/// for content/Images/Brush.png, .jpg or .jpeg).
///
/// A sprite's settings come from an optional side file "<path>.sprite.json" next to the image:
///   {"pivot": [0.5, 0.5], "pixelsPerUnit": 100, "rect": [x, y, w, h], "border": [l, b, r, t],
///    "filterMode": "Point" | "Bilinear" | "Trilinear", "wrapMode": "Repeat" | "Clamp" | ...}
/// Every key is optional: the defaults are the centre pivot, 100 pixels per unit, the whole texture,
/// no border, bilinear filtering and clamped wrapping. A malformed side file is a logged error
/// naming the file and field; the defaults stand in for what it could not give.
///
/// Loaded textures and sprites are shared: loading a path again gives the same object (so changing
/// its pixels changes them for every user) until ClearCache. A missing or undecodable image is a
/// logged error naming the path and gives null. So does an image whose header declares more than
/// `kMaxSide` pixels a side: it is refused before it is decoded.
/// @warning Main thread only.
class TextureAssets {
public:
    /// The longest side a content picture may have (the largest the game ships is far below it).
    static constexpr int kMaxSide = 4096;

    static std::shared_ptr<Texture2D> LoadTexture(std::string_view resourcePath);
    static std::shared_ptr<Sprite> LoadSprite(std::string_view resourcePath);
    /// Every image of a folder as a sprite, sorted by resource path.
    static std::vector<std::shared_ptr<Sprite>> LoadAllSprites(std::string_view folder, bool recursive = false);
    /// Whether an image exists at the path (nothing logged).
    static bool Exists(std::string_view resourcePath);
    static void ClearCache();
};

/// A sprite field in scene and template data: a resource path ("Images/Star"), or an object with the
/// path and overrides of the side file's keys ({"path": "Images/Atlas", "rect": [0, 0, 32, 32],
/// "pivot": [0.5, 0], "pixelsPerUnit": 64}); null or "" for none. A sprite that cannot be loaded is a
/// logged error naming the data file and field; the field stays empty.
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static bool Read(const Json& j, std::shared_ptr<Sprite>& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const std::shared_ptr<Sprite>& v, const FieldContext& ctx);
};

/// A texture field in data: a resource path; null or "" for none.
template <>
struct FieldCodec<std::shared_ptr<Texture2D>> {
    static bool Read(const Json& j, std::shared_ptr<Texture2D>& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const std::shared_ptr<Texture2D>& v, const FieldContext& ctx);
};

}  // namespace engine
