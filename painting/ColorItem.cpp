/*
 * Runs a colour button from set-up to click. Creation finds the animator, loads the click sound
 * and hooks up the button; start-up tints the pencil images. A click, or a call through the
 * registered Select method, then passes the colour to the shared painter or, with the Sticker
 * tool, to the sticker controller, and clears the highlight on the other buttons.
 */
#include "painting/ColorItem.h"

#include <string>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/ui.h"

#include "audio/AudioController.h"
#include "audio/AudioControllerBase.h"
#include "painting/Painter.h"
#include "painting/StickerController.h"
#include "uikit/PanelAlign.h"

namespace {

constexpr const char* kClickClip = "Sounds/NonLanguage/Button - Click";

// Walks the whole subtree, starting with t itself. The name test is a substring match, so an
// object called "PencilItem (2)" is tinted too.
void TintPencils(engine::Transform& t, engine::Color col) {
    if (t.gameObject().name().find("PencilItem") != std::string::npos) {
        if (auto* image = t.gameObject().GetComponent<engine::Image>()) image->SetColor(col);
    }
    for (int i = 0; i < t.childCount(); ++i) TintPencils(*t.GetChild(i), col);
}

}  // namespace

void ColorItem::Awake() {
    anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    buttonSound = engine::AudioClip::LoadExpected(kClickClip, "ColorItem");
    if (auto* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener(engine::Delegate<void()>::Bind<&ColorItem::OnClick>(this));
    }
}

void ColorItem::Start() { TintPencils(transform(), col); }

void ColorItem::OnClick() { Select(true, false); }

void ColorItem::SetSelected(bool value) {
    // Without an animator the highlight is skipped, while the colour still changes.
    if (anim) anim->SetBool("selected", value);
}

void ColorItem::Select(bool isSelect, bool withSound) {
    (void)withSound;
    Painter* painter = Painter::instance;
    if (painter != nullptr) {
        if (colorPicker) painter->paint = false;
        painter->dragEnd = engine::Vector2(0.0f, 0.0f);
    }
    if (!colorPicker) PanelAlign::HideAllPanels();
    if (buttonSound) {
        Nuvik::AudioHandlerExtensions::Group(Nuvik::Audio::AudioControllerBase::Play(buttonSound),
                                             Nuvik::StreamGroup::FX)
            .Volume(0.5f)
            .Start();
    }
    if (painter != nullptr && painter->tool == Tool::Sticker) {
        engine::Debug::Log("Set Sticker color");
        if (StickerController::instance) StickerController::instance->SetColor(*this);
        SetSelected(isSelect);
    } else {
        SetSelected(isSelect);
        // The colour is taken even when isSelect is false; only the highlight follows the flag.
        if (painter != nullptr) painter->col = col;
    }
    for (ColorItem* other : engine::Object::FindObjectsOfType<ColorItem>(true)) {
        if (other != this) other->SetSelected(false);
    }
}

void ColorItem::Register(engine::TypeRegistry& registry) {
    registry.Register<ColorItem>("ColorItem")
        .Field("col", &ColorItem::col)
        .Field("colorPicker", &ColorItem::colorPicker)
        .Method("Select",
                std::function<void(ColorItem&, const engine::Json&)>([](ColorItem& c, const engine::Json& arg) {
                    // An argument that is not a boolean, such as null, counts as true; only an
                    // explicit false deselects.
                    c.Select(!arg.is_boolean() || arg.get<bool>(), false);
                }));
}
