#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"

/// A colour button of the painting scenes (on a UI button): a click selects its colour for the
/// canvas (or, with the Sticker tool, for the sticker being edited) and highlights it through its
/// animator's bool "selected"; every other colour button loses its highlight.
class ColorItem : public engine::Behaviour {
public:
    /// The colour of this button (scene).
    engine::Color col = engine::Color::white();
    /// The button's animator, found on the same object at creation.
    engine::Ref<engine::Animator> anim;
    /// The click, loaded at creation.
    engine::AudioClipPtr buttonSound;
    /// The button belongs to the colour picker: selecting it switches painting off instead of closing
    /// the panels (scene).
    bool colorPicker = false;

    /// Selects or deselects this colour. `withSound` has no effect: the click plays on every call.
    void Select(bool isSelect, bool withSound);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    void OnClick();
    void SetSelected(bool value);
};
