#pragma once

#include "engine/core/object.h"

#include "framework/core/SceneInstance.h"
#include "painting/PaintingTypes.h"  // the app's boot reaches the painting entry through here
#include "painting/PixelImage.h"

/// Scene component that rotates a picture into a larger square (nearest neighbour). Nothing in the
/// game calls it; it is kept with the painting helpers. Registered as "TextureRotation".
class TextureRotation : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "TextureRotation".
    static void Register(engine::TypeRegistry& registry);

    /// Largest side of the rotated square (a wider source is an error and gives an empty picture).
    static constexpr int kMaxSide = 16384;

    /// The most recently created helper; empty when none exists.
    static Nuvik::SceneInstance<TextureRotation> instance;

    /// Destination pixel that the source's placement corner (xOffset, yOffset) rotated to, written by
    /// `RotateImage`.
    int startX = 0;
    int startY = 0;

    void Awake() override;
    void OnDestroy() override;

    /// Places the picture at the centre of a transparent square of side trunc(1.5 · √(2 · width²)) and
    /// rotates the square by `angle` degrees (rounded, halves to even) about its centre. Rows of a
    /// source taller than the square are cut off. Returns the rotated square; an empty picture for an
    /// empty source or one whose square would be larger than `kMaxSide`.
    static PixelImage RotateImage(ConstPixelView originTexture, float angle);
};
