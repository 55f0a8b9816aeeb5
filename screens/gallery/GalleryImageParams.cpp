#include "screens/gallery/GalleryImageParams.h"

#include "engine/log/log.h"
#include "engine/render/renderer.h"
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

void GalleryImageParams::RecieveParams(const GalleryImageParams& _gip) {
    currentSpriteImage = _gip.currentSpriteImage;
    imagePath = _gip.imagePath;
    isPlaceUsedInTable = true;
    if (isUI) {
        if (auto* image = GetComponent<engine::Image>()) image->SetSprite(currentSpriteImage);
    } else {
        if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->sprite = currentSpriteImage;
        transform().SetLocalScale({0.4f, 0.4f, 0.0f});
    }
    const engine::Transform* parent = transform().parent();
    engine::Debug::Log((parent != nullptr ? parent->gameObject().name() : std::string()) + " RecieveParams " +
                       imagePath);
}

void GalleryImageParams::NullMe() {
    engine::Debug::Log("NullMe");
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
    // The grid is rebuilt from a fresh listing whether or not the file was still there.
    if (chooser != nullptr) chooser->RebuildUIPanel(store->LoadAllFilesFromDir());
}
