/*
 * Rotates a picture by inverse mapping: the source is copied to the middle of a transparent
 * square, then each pixel of a second square looks up the pixel it comes from. Reading backwards
 * leaves no holes, which pushing source pixels forward would. The work is static and needs no
 * component; a live one merely receives, through the shared instance, where the placement corner
 * landed.
 */
#include "painting/TextureRotation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"

#include "painting/ColorItem.h"
#include "painting/EraserController.h"
#include "painting/HidePanels.h"
#include "painting/LayerController.h"
#include "painting/LayerWorker.h"
#include "painting/PageRecords.h"
#include "painting/PainSizePanel.h"
#include "painting/PaintColorPanel.h"
#include "painting/PaintStampPanel.h"
#include "painting/PaintStickerPanel.h"
#include "painting/Painter.h"
#include "painting/Palette.h"
#include "painting/PinchZoom.h"
#include "painting/RectCheck.h"
#include "painting/ScallingObj.h"
#include "painting/StickerController.h"
#include "painting/StickerItem.h"
#include "painting/TapEffect.h"

using engine::Color32;

Nuvik::SceneInstance<TextureRotation> TextureRotation::instance;

void TextureRotation::Awake() { instance.Claim(this); }

void TextureRotation::OnDestroy() { instance.Release(this); }

void TextureRotation::Register(engine::TypeRegistry& registry) {
    registry.Register<TextureRotation>("TextureRotation");
}

// A width of 100 gives trunc(1.5 * 141.42) = 212 for the side, and offsets of 106 - 50 = 56 for a
// 100 by 100 source. The side follows from the width alone, so the height has no say in it.
PixelImage TextureRotation::RotateImage(ConstPixelView originTexture, float angle) {
    angle = std::nearbyint(angle);
    const int w = originTexture.empty() ? 0 : originTexture.width;
    const int h = originTexture.empty() ? 0 : originTexture.height;
    const float fw = static_cast<float>(w);
    const float fside = std::trunc(1.5f * std::sqrt(2.0f * fw * fw));
    // Written as a negation so that NaN also leaves here; an empty source has a side of 0.
    if (!(fside >= 1.0f)) return {};
    // Checked before the cast to int and before two squares of this size are allocated. The widest
    // source that passes is 7723 pixels, with a side of 16382.
    if (fside > static_cast<float>(kMaxSide)) {
        engine::Debug::LogError("TextureRotation: a picture " + std::to_string(w) + " pixels wide needs a square of " +
                                std::to_string(static_cast<long long>(fside)) + " pixels, more than " +
                                std::to_string(kMaxSide) + "; nothing is rotated");
        return {};
    }
    const int side = static_cast<int>(fside);

    PixelImage square(side, side, Color32(0, 0, 0, 0));
    const int xOffset = static_cast<int>(std::trunc(static_cast<float>(side) / 2.0f - std::trunc(fw / 2.0f)));
    const int yOffset =
        static_cast<int>(std::trunc(static_cast<float>(side) / 2.0f - std::trunc(static_cast<float>(h) / 2.0f)));
    // Copy the source into the square, keeping to the square: a source taller than the square loses
    // the rows that would fall outside it.
    for (int y = 0; y < h; ++y) {
        // The offset is negative for a tall source: 100 by 300 gives 106 - 150 = -44, so rows 44
        // to 255 are kept.
        const int ty = yOffset + y;
        if (ty < 0 || ty >= side) continue;
        const int x0 = std::max(0, -xOffset);
        const int x1 = std::min(w, side - xOffset);
        for (int x = x0; x < x1; ++x) square.at(xOffset + x, ty) = originTexture.at(x, y);
    }

    // Degrees to radians.
    const float phi = angle * 0.017453292f;
    const float s = std::sin(phi);
    const float c = std::cos(phi);
    const int half = side / 2;
    const float fhalf = static_cast<float>(half);
    PixelImage rotated(side, side, Color32(0, 0, 0, 0));
    for (int y = 0; y < side; ++y) {
        const float dy = static_cast<float>(y - half);
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x - half);
            // At 90 degrees the pixel 10 to the right of the centre reads about 10 rows below it
            // in index, so with y pointing up the picture turns counter-clockwise.
            const float fx = std::trunc(s * dy + c * dx + fhalf);
            const float fy = std::trunc(c * dy - s * dx + fhalf);
            // Also skips NaN, which a NaN or infinite angle produces, before the casts to int; the
            // pixel then stays transparent.
            if (!(fx >= 0.0f && fx < static_cast<float>(side) && fy >= 0.0f && fy < static_cast<float>(side))) continue;
            const int sx = static_cast<int>(fx);
            const int sy = static_cast<int>(fy);
            rotated.at(x, y) = square.at(sx, sy);
            // Several destination pixels can truncate to the same source pixel, and the last one
            // scanned wins. When none reads the corner, as with a source whose top offset is
            // negative, the earlier values stay.
            if (sx == xOffset && sy == yOffset && instance != nullptr) {
                instance->startX = x;
                instance->startY = y;
            }
        }
    }
    return rotated;
}
