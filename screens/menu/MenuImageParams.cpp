/*
 * Holds one picture slot of an album page: its thumbnail, its page name and the scaling of the
 * slot. Awake must run first, as it records the resting scale and finds the thumbnail that
 * RecieveImageOnLoad fills. The collider starts switched off until SetCollidersInteractable
 * enables it. ScaleUp only sets flags, and Update does the scaling.
 */
#include "screens/menu/MenuImageParams.h"

#include <charconv>

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include "painting/PageRecords.h"

namespace {

constexpr float kScaleRate = 5.0f;
constexpr float kPressedScale = 1.3f;

}  // namespace

// Reads the number between the first '(' and the next ')': "Slot (12)" gives 12. Missing brackets,
// an empty pair, trailing characters as in "(3a)" or an overflowing number give 0, the same as
// "(0)".
int MenuImageParams::DecodeNumber(const std::string& objectName) {
    const std::size_t open = objectName.find('(');
    if (open == std::string::npos) return 0;
    const std::size_t close = objectName.find(')', open);
    if (close == std::string::npos) return 0;
    int value = 0;
    const char* first = objectName.data() + open + 1;
    const char* last = objectName.data() + close;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return 0;
    return value;
}

void MenuImageParams::Awake() {
    originalScale = transform().localScale();
    targetScale = originalScale * kPressedScale;
    coll = GetComponent<engine::BoxCollider2D>();
    if (coll) coll->SetEnabled(false);
    number = DecodeNumber(gameObject().name());
    for (engine::SpriteRenderer* sprite : GetComponentsInChildren<engine::SpriteRenderer>(false)) {
        if (sprite->gameObject().name() == "MainSprite") {
            MainSprite = sprite;
            break;
        }
    }
}

void MenuImageParams::Update() {
    // Each frame covers a share of the remaining distance: at 0.02 s a frame t is 0.1, so a scale
    // of 1 goes to 1.03 and then 1.057 on its way to 1.3.
    const float t = kScaleRate * engine::Time::deltaTime();
    if (scaleUp) transform().SetLocalScale(engine::Vector3::Lerp(transform().localScale(), targetScale, t));
    if (scaleDown) transform().SetLocalScale(engine::Vector3::Lerp(transform().localScale(), originalScale, t));
}

void MenuImageParams::RecieveImageOnLoad(const ImageResourceParamsComponent& page) {
    const auto* image = page.GetComponent<engine::Image>();
    if (engine::SpriteRenderer* thumbnail = MainSprite.get()) {
        thumbnail->sprite = image != nullptr ? image->sprite() : nullptr;
        thumbnail->transform().SetLocalScale({page.size, page.size, 0.0f});
    } else {
        engine::Debug::LogWarning("MenuImageParams: slot \"" + gameObject().name() + "\" has no \"MainSprite\"");
    }
    spriteName = page.gameObject().name();
    // Set even if the page has no image; MenuController::InitImages hides the slots that lack this
    // mark.
    isBusy = true;
}

void MenuImageParams::SetCollidersInteractable(bool interactable) {
    if (coll) coll->SetEnabled(interactable);
}

void MenuImageParams::ScaleUp() {
    scaleUp = true;
    scaleDown = false;
}

void MenuImageParams::Register(engine::TypeRegistry& registry) {
    registry.Register<MenuImageParams>("MenuImageParams")
        .Field("number", &MenuImageParams::number)
        .Field("isBusy", &MenuImageParams::isBusy)
        .Field("spriteName", &MenuImageParams::spriteName)
        .Field("scaleUp", &MenuImageParams::scaleUp)
        .Field("scaleDown", &MenuImageParams::scaleDown)
        .Method("ScaleUp", &MenuImageParams::ScaleUp);
}
