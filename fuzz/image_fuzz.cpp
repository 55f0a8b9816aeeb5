// Feeds arbitrary bytes to the texture loader (PNG and JPEG decoding).
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/log/log.h"
#include "engine/textures/image_conversion.h"
#include "engine/textures/texture2d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    engine::Texture2D texture(2, 2);
    if (engine::ImageConversion::LoadImage(texture, std::span<const std::uint8_t>(data, size))) {
        // A decoded picture is whole: its pixels can be read and encoded again.
        auto png = engine::ImageConversion::EncodeToPNG(texture);
        engine::Texture2D back(1, 1);
        (void)engine::ImageConversion::LoadImage(back, png);
    }
    return 0;
}
