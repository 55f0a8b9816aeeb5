#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"

class ColorItem;

/// The colour panel: the active colour buttons below it, gathered at creation.
class PaintColorPanel : public engine::Behaviour {
public:
    std::vector<engine::Ref<ColorItem>> list_ColorItem;

    /// `Select(button == ci, true)` on each listed button, in list order.
    void OnSelectColorAction(ColorItem* ci);
    /// Has no effect.
    void OnAppearRefreshPanel();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};
