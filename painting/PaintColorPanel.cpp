/*
 * Gathers the colour buttons below the panel once at creation and passes every selection on to all
 * of them, so that choosing one also deselects the rest.
 */
#include "painting/PaintColorPanel.h"

#include "painting/ColorItem.h"

void PaintColorPanel::Awake() {
    for (ColorItem* item : GetComponentsInChildren<ColorItem>(false)) list_ColorItem.emplace_back(item);
}

void PaintColorPanel::OnSelectColorAction(ColorItem* ci) {
    // A null or unlisted ci matches no entry, so every button is told it is not selected.
    for (const engine::Ref<ColorItem>& button : list_ColorItem) {
        if (button) button->Select(button.get() == ci, true);
    }
}

void PaintColorPanel::OnAppearRefreshPanel() {}

void PaintColorPanel::Register(engine::TypeRegistry& registry) {
    registry.Register<PaintColorPanel>("PaintColorPanel")
        .Method("OnAppearRefreshPanel", &PaintColorPanel::OnAppearRefreshPanel);
}
