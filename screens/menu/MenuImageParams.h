#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"

class ImageResourceParamsComponent;

/// One picture slot on an album page: the thumbnail of a colouring page (its descendant "MainSprite"),
/// the slot's tap area (its box collider, off until the page lies open) and a scale animation towards
/// 1.3 times its resting scale and back. A slot also carries a `ButtonAnimation` for its press pulse.
/// @warning Main thread only.
class MenuImageParams : public engine::Behaviour {
public:
    /// The integer in parentheses in the object's name ("Slot (3)" gives 3), 0 without one.
    int number = 0;
    /// The slot has received a picture.
    bool isBusy = false;
    /// The renderer of the descendant "MainSprite" that shows the thumbnail (null when there is none).
    engine::Ref<engine::SpriteRenderer> MainSprite;
    /// Name of the colouring-page template shown in the slot ("" while empty).
    std::string spriteName;
    /// The slot's tap area.
    engine::Ref<engine::BoxCollider2D> coll;
    /// Each frame the local scale moves towards `targetScale` (`scaleUp`) or `originalScale`
    /// (`scaleDown`) by 5 x frame time.
    bool scaleUp = false;
    bool scaleDown = false;
    engine::Vector3 originalScale{1, 1, 1};
    engine::Vector3 targetScale{1.3f, 1.3f, 1.3f};

    /// Shows the template's picture at the template's thumbnail scale (`size`, `size`, 0) and takes its
    /// name; the slot is then busy.
    void RecieveImageOnLoad(const ImageResourceParamsComponent& page);
    /// Switches the tap area on or off.
    void SetCollidersInteractable(bool interactable);
    /// Starts growing the slot towards `targetScale` (a scene animation may call it).
    void ScaleUp();

    /// The number in parentheses in an object name, 0 when there is none or it is no integer.
    static int DecodeNumber(const std::string& objectName);

    /// Registers "MenuImageParams" with its fields and the method "ScaleUp".
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Update() override;
};
