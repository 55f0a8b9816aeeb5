#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/textures/image.h"

namespace engine::codec {

/// Checks a decoded size against ImageLimits; sets `error` and returns false when it is too big.
bool CheckDecodeSize(std::int64_t width, std::int64_t height, std::string& error);

bool DecodePngLibpng(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error);
std::vector<std::uint8_t> EncodePngLibpng(int width, int height, std::span<const Color32> rowsBottomUp,
                                          const PngEncodeOptions& options, std::string& error);

/// PNG writing over libdeflate (encoding only; decoding stays with libpng).
std::vector<std::uint8_t> EncodePngLibdeflate(int width, int height, std::span<const Color32> rowsBottomUp,
                                              const PngEncodeOptions& options, std::string& error);

bool SpngAvailable();
bool DecodePngSpng(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error);
std::vector<std::uint8_t> EncodePngSpng(int width, int height, std::span<const Color32> rowsBottomUp,
                                        const PngEncodeOptions& options, std::string& error);

}  // namespace engine::codec
