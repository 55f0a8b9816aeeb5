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
#include "engine/ui/ui.h"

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

// Re-parents `image` under `parent` keeping its place on screen: anchored at the parent's lower-left
// corner by its own lower-left corner, at its own size times `scale`.
void MoveUnderParent(engine::Image& image, engine::Transform& parent, float scale) {
    engine::RectTransform& rt = image.rectTransform();
    const engine::Rect own = rt.rect();
    engine::Vector3 corners[4];
    rt.GetWorldCorners(corners);
    rt.SetParent(&parent, true);
    const engine::Vector3 corner = parent.InverseTransformPoint(corners[0]);
    engine::Vector2 origin{0.0f, 0.0f};
    if (const engine::RectTransform* pr = parent.gameObject().rectTransform()) origin = {pr->rect().x, pr->rect().y};
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({0.0f, 0.0f});
    rt.SetPivot({0.0f, 0.0f});
    rt.SetSizeDelta({own.width, own.height});
    rt.SetLocalScale({scale, scale, 1.0f});
    rt.SetAnchoredPosition({corner.x - origin.x, corner.y - origin.y});
}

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
        // The images move under the sticker parent where they stand on screen, their corner as their
        // anchored position, so the merge finds them where the child put the sticker.
        const float size = si->transform().localScale().x;
        MoveUnderParent(*si->fillImage, *parent, size);
        if (si->overlayImage) MoveUnderParent(*si->overlayImage, *parent, size);
        tex = AddTexture(*si->fillImage, tex, MergeMode::Add, size, false, true, si->fillImage->color());
        if (si->overlayImage)
            tex = AddTexture(*si->overlayImage, tex, MergeMode::Multiply, size, false, false, engine::Color::white());
        si->baked = true;
        engine::Object::Destroy(&si->fillImage->gameObject());
        if (si->overlayImage) engine::Object::Destroy(&si->overlayImage->gameObject());
        si->fillImage = {};
        si->overlayImage = {};
        si->StickerMainImage = {};
        // A sticker is now part of the picture: its object goes too, so none is left without its
        // images. The one the sticker controller is fading away stays for its fade.
        if (!si->destroying) engine::Object::Destroy(&si->gameObject());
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
