/*
 * Hands the engine's type registry the component types of the painting code, so that content can
 * refer to them by registered name. The public entry point passes one callback to the registry
 * singleton, and that callback runs each type's own static Register in turn. No flag is kept here,
 * so repeated calls rely on RegisterOnce to stay harmless.
 */
#include "painting/PaintingTypes.h"

#include "engine/core/type_registry.h"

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
#include "painting/TextureRotation.h"

namespace {
// Each class describes its own name, fields and methods; this list only decides which classes take
// part. A new component needs a line here as well as its include. Some headers supply more than
// one type, so there are more calls than includes.
void RegisterEachPaintingType(engine::TypeRegistry& registry) {
    TextureRotation::Register(registry);
    Painter::Register(registry);
    PinchZoom::Register(registry);
    ImagePropertiesComponent::Register(registry);
    ImageResourceParamsComponent::Register(registry);
    LayerWorker::Register(registry);
    LayerController::Register(registry);
    LayersSetter::Register(registry);
    TapEffect::Register(registry);
    DestroyParticles::Register(registry);
    HidePanels::Register(registry);
    QuitPanelControll::Register(registry);
    ColorItem::Register(registry);
    Palette::Register(registry);
    PaintColorPanel::Register(registry);
    PainSizePanel::Register(registry);
    PaintStampPanelItem::Register(registry);
    PaintStampPanel::Register(registry);
    EraserController::Register(registry);
    ScallingObj::Register(registry);
    RectCheck::Register(registry);
    StickerItem::Register(registry);
    StickerController::Register(registry);
    PaintStickerPanel::Register(registry);
}
}  // namespace

void RegisterPaintingTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachPaintingType); }
