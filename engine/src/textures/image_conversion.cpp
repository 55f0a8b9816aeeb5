/*
 * Moves pictures between encoded files and Texture2D. Loading decodes the bytes into a Bitmap
 * first and hands the pixels over only if that worked, so a failed decode leaves the texture as it
 * was. Encoding reads the pixels of a readable texture and returns an empty vector for an
 * unreadable one.
 */
#include "engine/textures/image_conversion.h"

#include <string>

#include "engine/log/log.h"

namespace engine {

bool ImageConversion::LoadImage(Texture2D& texture, std::span<const std::uint8_t> data, bool markNonReadable,
                                std::string_view sourceName) {
    Bitmap image;
    std::string error;
    ImageFileType type = ImageFileType::Unknown;
    if (!DecodeImage(data, image, error, &type)) {
        std::string what = texture.name.empty() ? std::string("<unnamed>") : "\"" + texture.name + "\"";
        if (!sourceName.empty()) what += " from \"" + std::string(sourceName) + "\"";
        Debug::LogError("ImageConversion.LoadImage: cannot load texture " + what + ": " + error);
        return false;
    }
    // A JPEG has no alpha channel, so RGB24 makes ReplaceContent force alpha to 255.
    TextureFormat format = type == ImageFileType::Jpeg ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    if (!texture.ReplaceContent(image.width, image.height, format, std::move(image.pixels))) return false;
    // Runs last, so a refused load leaves the readable flag alone.
    texture.SetReadable(!markNonReadable);
    return true;
}

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
    if (!texture.isReadable()) {
        Debug::LogError("ImageConversion.EncodeToPNG: texture \"" + texture.name + "\" is not readable");
        return {};
    }
    return EncodePng(texture.width(), texture.height(), texture.pixels());
}

Bitmap ImageConversion::ToBitmap(const Texture2D& texture) {
    Bitmap image;
    image.width = texture.width();
    image.height = texture.height();
    image.pixels.assign(texture.pixels().begin(), texture.pixels().end());
    return image;
}

}  // namespace engine
