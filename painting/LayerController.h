#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/routines/routine.h"

#include "framework/core/SceneInstance.h"
#include "painting/LayerWorker.h"

/// Keeps the scene's sprites in a front-to-back order: every `updateIntencity` seconds of game
/// time it sorts its workers by the world height of their position (highest first) and gives the
/// i-th plain worker +40·i; lower-pinned workers get 0, -40, -80, ... by `lowerUpperPosition`;
/// upper-pinned ones 40N, 80N, ... (N workers in the list); ignored ones their recorded orders.
/// So a plain worker lower on the screen covers those above it.
///
/// The list is gathered on the controller's first frame from the active workers of the scene and
/// holds weak handles: a worker destroyed meanwhile is skipped and dropped from the list.
class LayerController : public engine::Behaviour {
public:
    /// The scene's controller, set on creation.
    static inline Nuvik::SceneInstance<LayerController> instance;

    float updateIntencity = 0.5f;
    std::vector<engine::Ref<LayerWorker>> list_LayerElements;

    /// One sorting pass now.
    void ManualLayerRefresh();
    /// `CheckForNewItems` on every worker of the list, then one sorting pass.
    void RefreshAllLists_AddNewItems();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SortingPass();
    engine::Routine Sorting();
};

/// Lifts the painting scene's tool panels above the canvas once, on its first frame (the sorting
/// orders of every sprite below "Pencil_Line_Panel" +100, "Bucket_Eraser_Panel",
/// "Spray_Katana_Panel" and "Stamp_Panel" +200, "StickerTypePanel" +600); a missing name is
/// skipped.
class LayersSetter : public engine::Behaviour {
public:
    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
};
