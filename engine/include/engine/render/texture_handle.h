#pragma once

#include <cstdint>
#include <string>

#include "engine/textures/texture_format.h"

namespace engine {

/// A texture living on a render device: a slot index and the slot's generation. Generation 0 is
/// never handed out, so a default handle is "no texture". Handles are weak: once the texture is
/// destroyed, the device treats the handle as stale (a logged error naming the texture, never
/// undefined behaviour), even after the slot is reused.
struct [[nodiscard]] TextureHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    constexpr bool valid() const { return generation != 0; }
    constexpr explicit operator bool() const { return valid(); }
    constexpr bool operator==(const TextureHandle&) const = default;
};

/// Pixel layouts a device texture can hold (the engine only uses 8-bit RGBA).
enum class PixelFormat { RGBA8 };

/// How to create a device texture.
struct TextureDesc {
    int width = 1;
    int height = 1;
    PixelFormat format = PixelFormat::RGBA8;
    FilterMode filter = FilterMode::Bilinear;
    /// Named in every error about the texture.
    std::string name;
};

}  // namespace engine
