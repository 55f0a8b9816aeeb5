// Feeds arbitrary bytes to the sprite side file reader ("<image>.sprite.json" beside a small PNG) and
// makes the sprite.
#include <cstddef>
#include <cstdint>

#include "engine/io/resources.h"
#include "engine/textures/image_conversion.h"
#include "engine/textures/sprite.h"
#include "engine/textures/texture2d.h"
#include "engine/textures/texture_assets.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    // The lambda runs on the first call only: it writes an 8 by 4 PNG for the side file to
    // describe and points Resources at the scratch folder. Later calls replace just the side file.
    static const auto& content = []() -> const std::filesystem::path& {
        const auto& dir = fuzz::Scratch("sprite_side_fuzz");
        engine::Texture2D image(8, 4);
        const auto png = engine::ImageConversion::EncodeToPNG(image);
        fuzz::Put(dir / "Images/Dot.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        engine::Resources::SetContentRoot(dir);
        return dir;
    }();
    fuzz::Put(content / "Images/Dot.sprite.json", fuzz::Text(data, size));
    // Every input uses the same path, so a sprite cached from the previous input could be returned
    // without reading the new side file.
    engine::TextureAssets::ClearCache();
    if (auto sprite = engine::TextureAssets::LoadSprite("Images/Dot")) {
        (void)sprite->rect();
        (void)sprite->pivot();
        (void)sprite->bounds();
    }
    return 0;
}
