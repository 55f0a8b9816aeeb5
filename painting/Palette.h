#pragma once

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"

/// A colour toggle (on a UI toggle): its colour is the centre pixel of its graphic's sprite; turning
/// it on switches painting off and makes that colour the paint colour.
class Palette : public engine::Behaviour {
public:
    /// Taken at creation from the toggle's graphic.
    engine::Color color = engine::Color::white();

    /// When on: painting off and `Painter.col` = `color`.
    void SetColor(bool isOn);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};
