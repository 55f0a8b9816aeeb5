// The canvas's bake and save: the page outline and the stickers become pixels of the layer, and a
// saved picture goes to the gallery's store before the scene leaves for the gallery.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"
#include "engine/textures/image.h"

#include "audio/AudioController.h"
#include "framework/scenes/SceneLoader.h"
#include "painting/Painter.h"
#include "painting/PictureStore.h"
#include "painting/StickerItem.h"

PictureStore* PictureStore::current = nullptr;

PictureStore::~PictureStore() {
    if (current == this) current = nullptr;
}

namespace {

[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("PictureStore", [] { PictureStore::current = nullptr; });

}  // namespace

std::vector<std::uint8_t> Painter::EncodeLayer() const {
    if (!currentTex) return {};
    return engine::EncodePng(currentTex->width(), currentTex->height(), currentTex->pixels());
}

bool Painter::HasStickersToStamp() const {
    engine::Transform* parent = StickerItem::Contour ? StickerItem::Contour.get() : contourParent.get();
    if (parent == nullptr) return false;
    for (StickerItem* si : parent->gameObject().GetComponentsInChildren<StickerItem>(true)) {
        if (!si->baked && si->currentStickerState != StickerItem::StickerState::onPanel && si->fillImage) return true;
    }
    return false;
}

int Painter::StampStickers() {
    stickers.clear();
    engine::Transform* parent = StickerItem::Contour ? StickerItem::Contour.get() : contourParent.get();
    if (parent == nullptr) return 0;
    for (StickerItem* si : parent->gameObject().GetComponentsInChildren<StickerItem>(true)) {
        // A sticker baked before, or one whose images are gone, is never stamped again.
        if (si->baked || si->currentStickerState == StickerItem::StickerState::onPanel || !si->fillImage) continue;
        stickers.emplace_back(si);
    }
    if (stickers.empty()) return 0;
    std::shared_ptr<engine::Texture2D> tex = currentTex;
    for (const engine::Ref<StickerItem>& si : stickers) {
        tex = AddTexture(*si->fillImage, tex, MergeMode::Add, 1.0f, false, true, si->fillImage->color());
        if (si->overlayImage)
            tex = AddTexture(*si->overlayImage, tex, MergeMode::Multiply, 1.0f, false, false, engine::Color::white());
        si->baked = true;
        engine::Object::Destroy(si->fillImage.get());
        if (si->overlayImage) engine::Object::Destroy(si->overlayImage.get());
        si->fillImage = {};
        si->overlayImage = {};
        si->StickerMainImage = {};
    }
    currentTex->Apply();
    return static_cast<int>(stickers.size());
}

bool Painter::BakeStickers(bool save) {
    if (!currentTex) return false;
    if (!save) {
        AddHistoryStep();
        StampStickers();
        return true;
    }
    if (saved_) return true;  // already on its way to the gallery
    if (HasStickersToStamp()) {
        AddHistoryStep();
        StampStickers();
    }
    PlayClick();
    // The outline is merged into a copy, so a save that fails leaves the layer as the child sees it.
    auto composite = std::make_shared<engine::Texture2D>(currentTex->width(), currentTex->height());
    composite->name = currentTex->name;
    composite->SetPixels32(currentTex->pixels());
    for (const engine::Ref<engine::Image>& source : sourceImages) {
        if (source)
            composite = AddTexture(*source, composite, MergeMode::Add, 1.0f, false, false, engine::Color::white());
    }
    const std::vector<std::uint8_t> png =
        engine::EncodePng(composite->width(), composite->height(), composite->pixels());
    std::string path;
    if (png.empty()) {
        engine::Debug::LogError("Painter: the picture could not be encoded; it is not saved");
    } else if (PictureStore::current == nullptr) {
        engine::Debug::LogError("Painter: there is no picture store; the picture is not saved");
    } else {
        path = PictureStore::current->SaveImage(png);
    }
    if (path.empty()) {
        engine::Debug::LogError("Painter: saving failed; the picture stays on the canvas");
        return false;
    }
    saved_ = true;
    paint = false;
    currentTex->SetPixels32(composite->pixels());
    currentTex->Apply();
    SceneLoader::SwitchToScene(Scenes::gallery, -1.0f, engine::LoadSceneMode::Single);
    return true;
}
