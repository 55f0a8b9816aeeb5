#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/renderer.h"

/// A group of renderers that is depth-sorted as one (a character, a prop). On its first frame it
/// records the sorting order of every renderer below it (inactive ones included, hierarchy order);
/// the scene's `LayerController` then shifts those orders by multiples of 40 from the records, so
/// passes never add up.
///
/// Kind: plain (no flag), lower-pinned (`lower` only), upper-pinned (`upper` only); `ignore`, or
/// `lower` with `upper`, counts as ignored (kept at the recorded orders).
class LayerWorker : public engine::Behaviour {
public:
    struct OrdersLayerParams {
        int defaultOrderInLayer = 0;
        engine::Ref<engine::Renderer> currentSprite;
        std::string defaultSortingLayerName;
    };

    enum class Kind { Plain, Lower, Upper, Ignored };

    bool ignore = false;
    bool lower = false;
    bool upper = false;
    int lowerUpperPosition = 0;
    std::vector<OrdersLayerParams> list_defaultOrderParams;
    bool isAllowedChangeLayer = true;

    /// Every recorded renderer's order := `_layerStep` + its recorded order, when
    /// `isAllowedChangeLayer`; otherwise nothing.
    void SetTemp__OrderInLayer(int _layerStep);
    /// Every recorded renderer's order := its recorded order.
    void ReturnDefault__OrderInLayer();
    /// Records the renderers below the worker whose object name no earlier record's renderer has
    /// (each new one once, so two new renderers of one name both get a record).
    void CheckForNewItems();

    Kind kind() const;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
};
