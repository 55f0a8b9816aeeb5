/*
 * Keeps a baseline of sorting orders for the renderers under one object and writes orders computed
 * from that baseline, so a new shift replaces the previous one. Start and CheckForNewItems append
 * records to the shared list, while SetTemp__OrderInLayer and ReturnDefault__OrderInLayer read
 * them and write to the renderers. Until the list is filled, those two have nothing to act on.
 */
#include "painting/LayerWorker.h"

#include <algorithm>

void LayerWorker::Start() {
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
        list_defaultOrderParams.push_back({r->sortingOrder, r, r->sortingLayerName()});
    }
}

void LayerWorker::SetTemp__OrderInLayer(int _layerStep) {
    if (!isAllowedChangeLayer) return;
    for (OrdersLayerParams& p : list_defaultOrderParams) {
        // A renderer recorded at 3 gets 43 for a step of 40 and then 83 for a step of 80, not 123.
        if (p.currentSprite) p.currentSprite->sortingOrder = _layerStep + p.defaultOrderInLayer;
    }
}

void LayerWorker::ReturnDefault__OrderInLayer() {
    for (OrdersLayerParams& p : list_defaultOrderParams) {
        if (p.currentSprite) p.currentSprite->sortingOrder = p.defaultOrderInLayer;
    }
}

void LayerWorker::CheckForNewItems() {
    std::vector<std::string> known;
    for (const OrdersLayerParams& p : list_defaultOrderParams) {
        if (p.currentSprite) known.push_back(p.currentSprite->name());
    }
    std::vector<OrdersLayerParams> added;
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
        if (std::find(known.begin(), known.end(), r->name()) != known.end()) continue;
        // The order the renderer has at this moment becomes its default.
        added.push_back({r->sortingOrder, r, r->sortingLayerName()});
    }
    list_defaultOrderParams.insert(list_defaultOrderParams.end(), added.begin(), added.end());
}

LayerWorker::Kind LayerWorker::kind() const {
    // The pair of flags must be tested first, or a worker with both set would come out as Lower.
    if (ignore || (lower && upper)) return Kind::Ignored;
    if (lower) return Kind::Lower;
    if (upper) return Kind::Upper;
    return Kind::Plain;
}

void LayerWorker::Register(engine::TypeRegistry& registry) {
    registry.Register<LayerWorker>("LayerWorker")
        .Field("ignore", &LayerWorker::ignore)
        .Field("lower", &LayerWorker::lower)
        .Field("upper", &LayerWorker::upper)
        .Field("lowerUpperPosition", &LayerWorker::lowerUpperPosition)
        .Field("isAllowedChangeLayer", &LayerWorker::isAllowedChangeLayer)
        .Method("CheckForNewItems", &LayerWorker::CheckForNewItems)
        .Method("ReturnDefault__OrderInLayer", &LayerWorker::ReturnDefault__OrderInLayer);
}
