#include "screens/gallery/GalleryImageParams.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/textures/texture2d.h"
#include "engine/ui/graphic.h"

#include "screens/gallery/GalleryController.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/gallery/PanelImages.h"

void GalleryImageParams::Awake() {
    // Every cell, the copies of a line included, wires its own delete button when it is created.
    if (engine::Button* button = closeButton.get()) {
        button->onClick.AddListener(engine::Delegate<void()>::Bind<&GalleryImageParams::DeleteImage>(this));
    }
}

std::shared_ptr<engine::Sprite> GalleryImageParams::Thumbnail(const engine::Sprite& picture, int width, int height) {
    const engine::Texture2D* source = picture.texture().get();
    if (source == nullptr || !source->isReadable()) return nullptr;
    const int sw = source->width();
    const int sh = source->height();
    const int tw = std::clamp(width, 1, sw);
    const int th = std::clamp(height, 1, sh);
    if (tw == sw && th == sh) return nullptr;  // already as small as it is shown
    // Each thumbnail pixel is the average of the source pixels its area covers.
    const std::span<const engine::Color32> src = source->pixels();
    std::vector<engine::Color32> out(static_cast<std::size_t>(tw) * th);
    for (int y = 0; y < th; ++y) {
        const int y0 = y * sh / th;
        const int y1 = std::max(y0 + 1, (y + 1) * sh / th);
        for (int x = 0; x < tw; ++x) {
            const int x0 = x * sw / tw;
            const int x1 = std::max(x0 + 1, (x + 1) * sw / tw);
            std::uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int yy = y0; yy < y1; ++yy) {
                const engine::Color32* row = src.data() + static_cast<std::size_t>(yy) * sw;
                for (int xx = x0; xx < x1; ++xx) {
                    r += row[xx].r;
                    g += row[xx].g;
                    b += row[xx].b;
                    a += row[xx].a;
                }
            }
            const std::uint32_t n = static_cast<std::uint32_t>((x1 - x0) * (y1 - y0));
            out[static_cast<std::size_t>(y) * tw + x] =
                engine::Color32(static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                                static_cast<std::uint8_t>(b / n), static_cast<std::uint8_t>(a / n));
        }
    }
    auto texture = std::make_shared<engine::Texture2D>(tw, th);
    texture->name = source->name;
    texture->SetPixels32(out);
    texture->Apply(false, false);
    const engine::Rect rect(0.0f, 0.0f, static_cast<float>(tw), static_cast<float>(th));
    return engine::Sprite::Create(std::move(texture), rect, engine::Vector2(0.5f, 0.5f), 100.0f);
}

void GalleryImageParams::RecieveParams(const GalleryImageParams& _gip) {
    currentSpriteImage = _gip.currentSpriteImage;
    imagePath = _gip.imagePath;
    isPlaceUsedInTable = true;
    if (isUI) {
        if (auto* image = GetComponent<engine::Image>()) {
            // The cell shows the picture at its own size; the full picture stays in the record for the
            // stand that the child hangs it on.
            // The record keeps the shrunk picture, so a rebuilt grid does not shrink it again.
            std::shared_ptr<engine::Sprite> shown;
            if (currentSpriteImage) {
                if (const engine::RectTransform* rt = gameObject().rectTransform()) {
                    const engine::Rect r = rt->rect();
                    const int w = static_cast<int>(r.width);
                    const int h = static_cast<int>(r.height);
                    const engine::Texture2D* cached = _gip.shownSprite_ ? _gip.shownSprite_->texture().get() : nullptr;
                    if (cached != nullptr && cached->width() == w && cached->height() == h) {
                        shown = _gip.shownSprite_;
                    } else {
                        shown = Thumbnail(*currentSpriteImage, w, h);
                        _gip.shownSprite_ = shown;
                    }
                }
            }
            // Shown once the cell scrolls into view (RevealPicture), so a grid of hundreds of
            // pictures hands the renderer only those that are seen.
            pendingSprite_ = shown ? shown : currentSpriteImage;
            image->SetSprite(nullptr);
        }
    } else {
        if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->sprite = currentSpriteImage;
        transform().SetLocalScale({0.4f, 0.4f, 0.0f});
    }
    const engine::Transform* parent = transform().parent();
    engine::Debug::Log((parent != nullptr ? parent->gameObject().name() : std::string()) + " RecieveParams " +
                       imagePath);
}

void GalleryImageParams::RevealPicture() {
    if (!pendingSprite_) return;
    if (auto* image = GetComponent<engine::Image>()) image->SetSprite(std::move(pendingSprite_));
    pendingSprite_.reset();
}

void GalleryImageParams::NullMe() {
    engine::Debug::Log("NullMe");
    pendingSprite_.reset();
    isPlaceUsedInTable = false;
    if (auto* image = GetComponent<engine::Image>()) image->SetSprite(nullptr);
    imagePath.clear();
}

void GalleryImageParams::DeleteImage() {
    PanelImages* chooser = PanelImages::instance;
    if (chooser != nullptr) chooser->NoteDelete();
    GalleryReader* store = GalleryReader::instance;
    if (store == nullptr) {
        engine::Debug::LogError("GalleryImageParams: no picture store; \"" + imagePath + "\" is not deleted");
        return;
    }
    const std::string path = imagePath;
    if (!path.empty() && store->DeleteImage(path)) {
        if (GalleryController* gallery = GalleryController::instance) gallery->OnImageDeleted(path);
    }
    // The grid is rebuilt whether or not the file was still there, from the pictures that are still
    // in the folder; they were read when the gallery opened and are not read again.
    if (chooser != nullptr) chooser->RebuildUIPanel(chooser->StillSaved());
}
