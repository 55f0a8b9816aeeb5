/*
 * Turns image bytes into textures and sprites, and keeps one icon file per alias. File loads go
 * through LoadTexture, which reports success and, separately, whether a file was there.
 * TryLoadSprite needs both answers to tell a missing file from an unusable one, which it deletes.
 * Saving and loading an icon ask ConstSettings for the path with the same alias, so a saved icon
 * can be found again.
 */
#include "framework/core/Texture2DUtils.h"

#include <filesystem>

#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/textures/image_conversion.h"

#include "framework/core/ConstSettings.h"
#include "framework/core/Utils.h"

namespace Nuvik {

std::shared_ptr<engine::Texture2D> Texture2DUtils::Create(std::span<const std::uint8_t> data,
                                                          engine::TextureFormat format, bool* decoded) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2, format, false);
    const bool ok = engine::ImageConversion::LoadImage(*texture, data);
    texture->filterMode = engine::FilterMode::Trilinear;
    if (decoded != nullptr) *decoded = ok;
    return texture;
}

namespace {
/// TryLoad's work; `existed` tells whether there was a file to read.
bool LoadTexture(const std::string& path, std::shared_ptr<engine::Texture2D>& result, bool& existed) {
    // Cleared first, so that no failing path can leave the caller with a texture from an earlier
    // load.
    result.reset();
    existed = false;
    try {
        std::error_code ec;
        // The error_code overload reports an inaccessible path as false instead of throwing. A
        // directory also counts as not existing, which keeps TryLoadSprite from trying to delete
        // it.
        if (!std::filesystem::is_regular_file(path, ec)) return false;
        // Set before the read, so a read or decode failure still counts as an existing file.
        existed = true;
        auto bytes = engine::ReadFileBytes(path);
        if (!bytes) throw engine::Exception("the file could not be read: " + path);
        bool decoded = false;
        auto texture = Texture2DUtils::Create(*bytes, engine::TextureFormat::RGBA32, &decoded);
        if (!decoded) return false;
        result = std::move(texture);
        return true;
    } catch (const std::exception& e) {
        Utils::LogException(e, "Read texture");
        result.reset();
        return false;
    }
}
}  // namespace

bool Texture2DUtils::TryLoad(const std::string& path, std::shared_ptr<engine::Texture2D>& result,
                             engine::TextureFormat format) {
    (void)format;
    bool existed = false;
    return LoadTexture(path, result, existed);
}

std::vector<std::uint8_t> Texture2DUtils::EncodeToPNG(const engine::Texture2D& texture) {
    return engine::ImageConversion::EncodeToPNG(texture);
}

bool Texture2DUtils::TryLoadSprite(const std::string& path, std::shared_ptr<engine::Sprite>& result) {
    result.reset();
    std::shared_ptr<engine::Texture2D> texture;
    bool existed = false;
    if (LoadTexture(path, texture, existed)) {
        // The rectangle is in pixels and the pivot is a fraction of it: a 128 x 64 image gives a
        // 128 x 64 rectangle with its pivot at (64, 32).
        const engine::Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()),
                                 static_cast<float>(texture->height()));
        result = engine::Sprite::Create(texture, whole, engine::Vector2{0.5f, 0.5f});
        if (result) return true;
    }
    // A texture that loaded but gave no sprite also arrives here, and its file is treated like an
    // undecodable one.
    if (!existed) return false;
    engine::Debug::LogError("Can't read content at " + path);
    try {
        // With the file gone, the next call takes the missing-file path instead of failing on the
        // same bytes again.
        std::filesystem::remove(path);
    } catch (const std::exception& e) {
        Utils::LogException(e, "Delete corrupted cache");
    }
    return false;
}

void Texture2DUtils::CacheLikeIconFor(const std::string& alias, const engine::Texture2D& icon) {
    const auto path = ConstSettings::GetStorageIconPath(alias);
    if (!path || path->empty()) return;
    try {
        const auto png = EncodeToPNG(icon);
        // Thrown to reach the catch below, so an encoding failure is logged like a write failure
        // and no empty file is stored.
        if (png.empty()) throw engine::Exception("the icon could not be encoded as PNG for " + *path);
        if (!engine::WriteFileAtomic(*path, png)) throw engine::Exception("could not write " + *path);
    } catch (const std::exception& e) {
        Utils::LogException(e, "Save Icon.");
    }
}

bool Texture2DUtils::TryLoadIconFor(const std::string& alias, std::shared_ptr<engine::Sprite>& result) {
    result.reset();
    const auto path = ConstSettings::GetStorageIconPath(alias);
    if (!path || path->empty()) return false;
    return TryLoadSprite(*path, result);
}

}  // namespace Nuvik
