/*
 * Runs one picture stand: it restores the stored picture and frame, swaps them with animations,
 * sends visitors and draws the stand's number. Picture and frame are kept in PlayerPrefs under
 * keys built from sceneElementNumber, so the number must be set before any load, change or SetText
 * call. Awake has to run first, because it finds the picture renderer and keeps the template's
 * sprite that ForgetImage puts back. Changes are saved first or alongside the animation, which
 * runs in routines that hold references and check them again after each wait.
 */
#include "screens/gallery/SceneElement.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/physics/physics2d.h"
#include "engine/textures/texture2d.h"
#include "engine/textures/texture_assets.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"

#include "screens/characters/PlayerController.h"
#include "screens/gallery/FrameItemParams.h"
#include "screens/gallery/GalleryImageParams.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/gallery/PanelFrames.h"
#include "uikit/Extensions.h"
#include "uikit/StaticParams.h"

namespace fs = std::filesystem;

namespace {

// Shared by the restored and the newly chosen frame, so both end at the same size.
const engine::Vector3 kFrameScale{0.87f, 1.0f, 1.0f};
constexpr float kDigitWidth = 0.34f;
constexpr int kLabelOrder = 17;

// Only a file directly in the gallery folder may be shown: a stored path is outside input.
bool InGalleryFolder(const std::string& path) {
    const GalleryReader* store = GalleryReader::instance;
    if (store == nullptr || store->savePath.empty() || path.empty()) return false;
    std::error_code ec;
    // weakly_canonical resolves ".." and links before the comparison and accepts a file that does
    // not exist. With the folder "/g", "/g/a.png" and "/g/sub/../a.png" pass, while "/g/sub/a.png"
    // and "/g/../a.png" do not.
    const fs::path folder = fs::weakly_canonical(fs::path(store->savePath).parent_path(), ec);
    if (ec) return false;
    const fs::path file = fs::weakly_canonical(fs::path(path), ec);
    // has_filename turns away a path that ends in a separator, which names a folder rather than a
    // picture.
    return !ec && fs::path(path).has_filename() && file.parent_path() == folder;
}

// A picture whose file decoded: a failed decode leaves the store's blank in its compressed format.
bool Decoded(const std::shared_ptr<engine::Sprite>& sprite) {
    return sprite && sprite->texture() && sprite->texture()->format() != engine::TextureFormat::ETC_RGB4;
}

void RemoveBoxCollider(engine::GameObject& go) {
    if (auto* box = go.GetComponent<engine::BoxCollider2D>()) engine::Object::DestroyImmediate(box);
}

}  // namespace

// Stand 3 uses "SceneElement_3" for its picture and "SceneElement_3_frame" for its frame. Changing
// either format would leave choices already stored on a device unread.
std::string SceneElement::ImageKey(int n) { return "SceneElement_" + std::to_string(n); }

std::string SceneElement::FrameKey(int n) { return "SceneElement_" + std::to_string(n) + "_frame"; }

void SceneElement::Awake() {
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true)) {
        const std::string& name = t->gameObject().name();
        // The first match is kept, so a later child with the same name does not replace it.
        if (name == "MainImage" && !currentMainImage) {
            currentMainImage =
                engine::Ref<engine::SpriteRenderer>(t->gameObject().GetComponent<engine::SpriteRenderer>());
        } else if (name == "PlayerPos" && !PlayerPos) {
            PlayerPos = engine::Ref<engine::Transform>(t);
        }
    }
    // Taken before any saved picture is loaded; later the renderer may hold a user's picture and
    // the template's sprite could not be recovered from it.
    if (engine::SpriteRenderer* image = currentMainImage.get()) templateImage_ = image->sprite;
    characters.clear();
    for (PlayerController* c : engine::Object::FindObjectsOfType<PlayerController>(false)) characters.emplace_back(c);
}

// A stand without an `additional` child counts as not additional, and SetIsAdditional does nothing
// on it.
bool SceneElement::IsAdditional() const {
    const engine::GameObject* a = additional.get();
    return a != nullptr && a->activeSelf();
}

void SceneElement::SetIsAdditional(bool value) {
    if (engine::GameObject* a = additional.get()) a->SetActive(value);
}

void SceneElement::TryLoadSavedImage(const std::vector<std::shared_ptr<GalleryImageParams>>& listed) {
    const std::string key = ImageKey(sceneElementNumber);
    if (!engine::PlayerPrefs::HasKey(key)) return;
    const std::string path = engine::PlayerPrefs::GetString(key);
    if (!InGalleryFolder(path)) {
        engine::Debug::LogWarning("SceneElement: stand " + std::to_string(sceneElementNumber) + " remembers \"" + path +
                                  "\", which is not a picture of the gallery; it shows its own image");
        return;
    }
    std::shared_ptr<engine::Sprite> sprite;
    bool found = false;
    for (const auto& record : listed) {
        if (record && record->imagePath == path) {
            sprite = record->currentSpriteImage;
            // Set even when the record's sprite is null, so a listed picture that failed to load
            // is not read a second time.
            found = true;
            break;
        }
    }
    if (!found) {
        // Not listed: gone, or the listing stopped early; read it once here.
        if (GalleryReader* store = GalleryReader::instance) sprite = store->LoadImage(path);
    }
    if (!Decoded(sprite)) return;  // gone or not a picture: the template's image stays
    if (engine::SpriteRenderer* image = currentMainImage.get()) image->sprite = std::move(sprite);
}

engine::GameObject* SceneElement::HangFrame(const engine::Template& frame) {
    engine::GameObject* copy = engine::Object::Instantiate(frame);
    if (copy == nullptr) return nullptr;
    // The copy takes the template's own name, the same one that SetMainFrame stores.
    copy->SetName(frame.name());
    return copy;
}

void SceneElement::TryLoadSavedFrame() {
    const PanelFrames* frames = PanelFrames::instance;
    if (frames == nullptr) {
        engine::Debug::LogWarning("SceneElement: no frame chooser; stand " + std::to_string(sceneElementNumber) +
                                  " hangs no frame");
        return;
    }
    const std::string key = FrameKey(sceneElementNumber);
    const std::shared_ptr<const engine::Template> frame =
        engine::PlayerPrefs::HasKey(key) ? frames->LoadSavedFrame(engine::PlayerPrefs::GetString(key))
                                         : frames->LoadFirstFrame();
    if (!frame) return;
    engine::GameObject* copy = HangFrame(*frame);
    if (copy == nullptr) return;
    copy->transform().SetParent(&transform(), true);
    // SetParent keeps the world position, so the copy must then be moved onto the stand
    // explicitly.
    copy->transform().SetPosition(transform().position());
    copy->transform().SetLocalScale(kFrameScale);
    RemoveBoxCollider(*copy);
    // Replaces the reference without removing an earlier frame, so this method suits a stand that
    // has none yet; SetMainFrame handles the exchange.
    currentGOMainFrame = engine::Ref<engine::GameObject>(copy);
}

void SceneElement::SetMainImage(const GalleryImageParams& _gip) {
    // Saved before the fade starts, so the choice is kept even if the stand goes away halfway
    // through it.
    engine::PlayerPrefs::SetString(ImageKey(sceneElementNumber), _gip.imagePath);
    engine::PlayerPrefs::Save();
    (void)StartCoroutine(CrossFade(_gip.currentSpriteImage), "CrossFade");
}

// Takes the sprite by value, so the routine shares ownership across its waits even if the cell it
// came from is destroyed.
engine::Routine SceneElement::CrossFade(std::shared_ptr<engine::Sprite> sprite) {
    engine::SpriteRenderer* image = currentMainImage.get();
    if (image == nullptr) co_return;
    engine::Color c = image->color;
    if (image->sprite) {
        for (float t = 0.0f; t < kFadeSeconds;) {
            co_await engine::WaitNextFrame();
            t += engine::Time::deltaTime();
            // The renderer can disappear while the routine is suspended, so the pointer is fetched
            // anew after every wait.
            if ((image = currentMainImage.get()) == nullptr) co_return;
            // At t = 0.1 s alpha is 1 - 0.1 / 0.25 = 0.6. The last step usually overshoots, for
            // example t = 0.3 gives -0.2, and the clamp makes it end at exactly 0.
            c.a = std::max(0.0f, 1.0f - t / kFadeSeconds);
            image->color = c;
        }
    } else {
        // With no old picture there is nothing to fade out, so the new one starts transparent and
        // the change takes one half instead of two.
        c = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
        image->color = c;
    }
    image->sprite = std::move(sprite);
    for (float t = 0.0f; t < kFadeSeconds;) {
        co_await engine::WaitNextFrame();
        t += engine::Time::deltaTime();
        if ((image = currentMainImage.get()) == nullptr) co_return;
        c.a = std::min(1.0f, t / kFadeSeconds);
        image->color = c;
    }
}

void SceneElement::ForgetImage() {
    engine::PlayerPrefs::DeleteKey(ImageKey(sceneElementNumber));
    engine::PlayerPrefs::Save();
    if (engine::SpriteRenderer* image = currentMainImage.get()) {
        image->sprite = templateImage_;
        // A fade changes the renderer's alpha, so the colour is reset too; otherwise the restored
        // image could stay partly transparent.
        image->color = engine::Color::white();
    }
}

void SceneElement::SetMainFrame(const FrameItemParams& fip) {
    // Returns before anything is stored, so the present frame and its saved name stay as they are;
    // a failed copy does the same.
    if (!fip.srcGoFrame) return;
    engine::GameObject* copy = HangFrame(*fip.srcGoFrame);
    if (copy == nullptr) return;
    copy->transform().SetPosition(transform().position());
    copy->transform().SetParent(&transform(), true);
    // The animations get references rather than raw pointers, since another frame change may
    // destroy this copy while they run.
    engine::Ref<engine::Transform> copyRef(&copy->transform());
    (void)StartCoroutine(StaticParams::MoveToCorrectPlace(copyRef, engine::Ref<engine::Transform>(&transform()), 5.0f),
                         "Frame settles");
    (void)StartCoroutine(StaticParams::Scale(copyRef, kFrameScale, 2.0f), "Frame scales");
    const std::string name = fip.srcGoFrame->name();
    engine::PlayerPrefs::SetString(FrameKey(sceneElementNumber), name);
    engine::PlayerPrefs::Save();
    engine::Debug::Log("fip.srcGoFrame.name " + name);
    RemoveBoxCollider(*copy);
    // The old frame has to be dealt with before currentGOMainFrame is reassigned, or the new copy
    // would be the one faded and destroyed. The delayed Destroy leaves the fade time to play.
    if (engine::GameObject* old = currentGOMainFrame.get()) {
        (void)StartCoroutine(StaticParams::LerpColor(engine::Ref<engine::GameObject>(old), 0), "Old frame fades");
        engine::Object::Destroy(old, kOldFrameLifetime);
    }
    currentGOMainFrame = engine::Ref<engine::GameObject>(copy);
}

void SceneElement::SpawnCharacters() { (void)StartCoroutine(Visitors(), "Visitors"); }

// Makes two passes a second apart, each taking the first free character in shuffled order. If only
// one is free, the first pass sends it and the second sends nobody, without a warning.
engine::Routine SceneElement::Visitors() {
    for (std::size_t i = 0; i < 2; ++i) {
        PlayerController* visitor = nullptr;
        for (const engine::Ref<PlayerController>& c : Extensions::Shuffle(characters)) {
            PlayerController* p = c.get();
            if (p != nullptr && !p->isBusy && p->playerType != PlayerType::tibbo) {
                visitor = p;
                break;
            }
        }
        const engine::Transform* spawn = spawnPoint.get();
        const engine::Transform* end = i < endPoint.size() ? endPoint[i].get() : nullptr;
        if (visitor != nullptr && spawn != nullptr && end != nullptr) {
            engine::Debug::Log("player name: " + visitor->gameObject().name());
            visitor->transform().SetPosition(spawn->position());
            // Marks the character as taken before the next pass, so the same one is not picked for
            // both end points. When a point is missing, the mark is not set and the character
            // stays available.
            visitor->isBusy = true;
            visitor->Walk(engine::Vector2(end->position().x, end->position().y));
        } else if (visitor != nullptr) {
            engine::Debug::LogWarning("SceneElement: stand " + std::to_string(sceneElementNumber) +
                                      " has no spawn point or end point " + std::to_string(i) + " for a visitor");
        }
        co_await engine::WaitSeconds(1.0);
    }
}

void SceneElement::SetText() {
    const std::string number = std::to_string(sceneElementNumber);
    if (auto* text = GetComponentInChildren<engine::Text>(true)) text->SetText(number);
    // The label "Label" shows the number as digit pictures, centred on it.
    engine::Transform* label = transform().Find("Label");
    if (label == nullptr) return;
    // Earlier digits are removed first, so calling this again does not stack the new number on the
    // old one.
    for (engine::Transform* old : label->Children()) engine::Object::Destroy(&old->gameObject());
    // Centres the row: "12" gives -0.34 * 1 / 2 = -0.17, placing the digits at -0.17 and 0.17,
    // while a single digit sits at 0.
    const float left = -kDigitWidth * static_cast<float>(number.size() - 1) / 2.0f;
    for (std::size_t i = 0; i < number.size(); ++i) {
        engine::GameObject* digit = engine::GameObject::Create(std::string("Digit") + number[i]);
        digit->transform().SetParent(label, false);
        digit->transform().SetLocalPosition({left + kDigitWidth * static_cast<float>(i), 0.0f, 0.0f});
        auto* sprite = digit->AddComponent<engine::SpriteRenderer>();
        // Each character of the number becomes part of an asset name, so the number must not be
        // negative: a minus sign would ask for "Digit-".
        sprite->sprite = engine::TextureAssets::LoadSprite(std::string("Gallery/Images/Digit") + number[i]);
        sprite->sortingOrder = kLabelOrder;
    }
}

void SceneElement::Register(engine::TypeRegistry& registry) {
    // sceneElementNumber is not registered here, so it stays 0 until code sets it.
    registry.Register<SceneElement>("SceneElement")
        .Field("spawnPoint", &SceneElement::spawnPoint)
        .Field("endPoint", &SceneElement::endPoint)
        .Field("additional", &SceneElement::additional);
}
