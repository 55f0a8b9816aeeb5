/*
 * Samples one colour from a toggle's sprite and passes it to the canvas when the toggle is
 * switched on. Awake does the sampling once and subscribes SetColor to the toggle, and later
 * toggle events only copy the stored colour into Painter.
 */
#include "painting/Palette.h"

#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/ui/ui.h"

#include "painting/Painter.h"

void Palette::Awake() {
    auto* toggle = GetComponent<engine::Toggle>();
    auto* image = toggle != nullptr ? dynamic_cast<engine::Image*>(toggle->targetGraphic()) : nullptr;
    const auto sprite = image != nullptr ? image->sprite() : nullptr;
    if (toggle == nullptr || sprite == nullptr || sprite->texture() == nullptr) {
        engine::Debug::LogWarning("Palette: \"" + gameObject().Path() +
                                  "\" has no toggle with a sprite image; its colour stays white");
    } else {
        // The centre pixel of the sprite's area in its texture.
        const engine::Rect r = sprite->rect();
        // The origin and size are truncated before the integer halving, so a rect with x 64 and
        // width 33 samples column 64 + 16 = 80.
        const int x = static_cast<int>(std::trunc(r.x)) + static_cast<int>(std::trunc(r.width)) / 2;
        const int y = static_cast<int>(std::trunc(r.y)) + static_cast<int>(std::trunc(r.height)) / 2;
        const engine::Texture2D& texture = *sprite->texture();
        // A centre outside the texture leaves the colour white, without a warning.
        if (x >= 0 && y >= 0 && x < texture.width() && y < texture.height()) {
            color = engine::Color(texture.pixels()[static_cast<std::size_t>(y) * texture.width() + x]);
        }
    }
    // Subscribing does not depend on the sampling: a toggle without a usable sprite still selects
    // white.
    if (toggle != nullptr) {
        toggle->onValueChanged.AddListener(engine::Delegate<void(bool)>::Bind<&Palette::SetColor>(this));
    }
}

void Palette::SetColor(bool isOn) {
    // Switching off is ignored, so a toggle being turned off cannot overwrite a colour that
    // another one has just set.
    if (!isOn) return;
    if (Painter::instance == nullptr) {
        engine::Debug::LogWarning("Palette: there is no canvas; the colour is not taken");
        return;
    }
    Painter::instance->paint = false;
    Painter::instance->col = color;
}

void Palette::Register(engine::TypeRegistry& registry) {
    registry.Register<Palette>("Palette").Method("SetColor", &Palette::SetColor);
}
