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

// A copy of `image` beside it, where it stands, for a merge that must leave the image itself alone
// (the save keeps the live stickers as they are in case the picture cannot be kept). Inactive, so it
// is never drawn; it goes at the end of the frame.
engine::Image* StandIn(const engine::Image& image) {
    engine::GameObject* go = engine::GameObject::CreateUI(image.gameObject().name() + " (kept)");
    go->transform().SetParent(image.transform().parent(), false);
    const engine::RectTransform& from = image.rectTransform();
    engine::RectTransform* rt = go->rectTransform();
    rt->SetAnchorMin(from.anchorMin());
    rt->SetAnchorMax(from.anchorMax());
    rt->SetPivot(from.pivot());
    rt->SetSizeDelta(from.sizeDelta());
    rt->SetAnchoredPosition(from.anchoredPosition());
    rt->SetLocalRotation(from.localRotation());
    rt->SetLocalScale(from.localScale());
    auto* copy = go->AddComponent<engine::Image>();
    copy->SetSprite(image.sprite());
    copy->SetColor(image.color());
    go->SetActive(false);
    engine::Object::Destroy(go);
    return copy;
}

bool StampableSticker(const StickerItem& si) {
    return !si.baked && si.currentStickerState != StickerItem::StickerState::onPanel && si.fillImage &&
           si.gameObject().activeInHierarchy();
}

}  // namespace

std::shared_ptr<engine::Texture2D> Painter::MergeSticker(const engine::Image& fill, const engine::Image* overlay,
                                                         std::shared_ptr<engine::Texture2D> tex, float size) {
    tex = AddTexture(fill, std::move(tex), MergeMode::Add, size, false, true, fill.color());
    if (overlay != nullptr)
        tex = AddTexture(*overlay, std::move(tex), MergeMode::Multiply, size, false, false, engine::Color::white());
    return tex;
}

void Painter::StampIntoLaterSnapshots(const StickerItem& si, float size) {
    if (!si.fillImage || !currentTex) return;
    // The snapshots after the sticker's placement; all of them when it was placed before the oldest.
    int from = 0;
    for (std::size_t i = historySteps_.size(); i-- > 0;) {
        if (historySteps_[i].stickerStep && historySteps_[i].sticker.get() == &si) {
            historySteps_[i].baked = true;
            from = static_cast<int>(i) + 1;
            break;
        }
    }
    const int later = history.Count() - from;
    if (later <= 0) return;
    struct Kept {
        std::vector<engine::Color32> picture;
        std::vector<engine::Color32> mask;
    };
    std::vector<Kept> kept;  // newest first
    for (int k = 0; k < later; ++k) {
        Kept entry{std::vector<engine::Color32>(currentTex->pixels().size()),
                   std::vector<engine::Color32>(contourImage.colors.size())};
        if (!history.Pop(entry.picture, entry.mask)) break;
        kept.push_back(std::move(entry));
    }
    auto scratch = std::make_shared<engine::Texture2D>(currentTex->width(), currentTex->height());
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        scratch->SetPixels32(it->picture);
        scratch = MergeSticker(*si.fillImage, si.overlayImage.get(), scratch, size);
        history.Push(scratch->pixels(), it->mask, currentTex->width());
    }
}

std::vector<std::uint8_t> Painter::EncodeLayer() const {
    if (!currentTex) return {};
    return engine::EncodePng(currentTex->width(), currentTex->height(), currentTex->pixels());
}

bool Painter::HasStickersToStamp() const {
    engine::Transform* parent = StickerItem::Contour ? StickerItem::Contour.get() : contourParent.get();
    if (parent == nullptr) return false;
    for (StickerItem* si : parent->gameObject().GetComponentsInChildren<StickerItem>(true)) {
        if (StampableSticker(*si)) return true;
    }
    return false;
}

int Painter::StampStickers() {
    stickers.clear();
    engine::Transform* parent = StickerItem::Contour ? StickerItem::Contour.get() : contourParent.get();
    if (parent == nullptr) return 0;
    for (StickerItem* si : parent->gameObject().GetComponentsInChildren<StickerItem>(true)) {
        // A sticker baked before, or one whose images are gone, is never stamped again.
        if (!StampableSticker(*si)) continue;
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
        tex = MergeSticker(*si->fillImage, si->overlayImage.get(), tex, size);
        StampIntoLaterSnapshots(*si, size);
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
        // The bake is no action of the child's and takes no undo step: each sticker's placement is
        // one, and the snapshots taken while it was on screen take it in too.
        StampStickers();
        return true;
    }
    if (saved_) return true;  // already on its way to the gallery
    PlayClick();
    // The picture as the child sees it: the layer, the page outline over it, and the live stickers
    // over the outline. It is made in a copy, so a save that fails leaves the layer and the stickers
    // as they are.
    auto composite = std::make_shared<engine::Texture2D>(currentTex->width(), currentTex->height());
    composite->name = currentTex->name;
    composite->SetPixels32(currentTex->pixels());
    for (const engine::Ref<engine::Image>& source : sourceImages) {
        if (source)
            composite = AddTexture(*source, composite, MergeMode::Add, 1.0f, false, false, engine::Color::white());
    }
    if (engine::Transform* parent = StickerItem::Contour ? StickerItem::Contour.get() : contourParent.get()) {
        for (StickerItem* si : parent->gameObject().GetComponentsInChildren<StickerItem>(true)) {
            if (!StampableSticker(*si)) continue;
            const float size = si->transform().localScale().x;
            engine::Image* fill = StandIn(*si->fillImage);
            engine::Image* overlay = si->overlayImage ? StandIn(*si->overlayImage) : nullptr;
            MoveUnderParent(*fill, *parent, size);
            if (overlay != nullptr) MoveUnderParent(*overlay, *parent, size);
            composite = MergeSticker(*fill, overlay, composite, size);
        }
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
