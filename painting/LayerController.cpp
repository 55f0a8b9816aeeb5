/*
 * Gives each layer worker a sorting order from its world height or its pinned position. Start
 * gathers the workers and launches a coroutine that repeats SortingPass, and the two public
 * refresh methods run the same pass on demand. The list is shared by all of them and is both
 * pruned and reordered in place. A separate behaviour raises a fixed set of named panels once.
 */
#include "painting/LayerController.h"

#include <algorithm>

#include "engine/core/world.h"

#include "uikit/StaticParams.h"

void LayerController::Awake() { instance.Claim(this); }

void LayerController::OnDestroy() { instance.Release(this); }

void LayerController::Start() {
    for (LayerWorker* w : engine::Object::FindObjectsOfType<LayerWorker>(false)) list_LayerElements.emplace_back(w);
    StartCoroutine(Sorting(), "LayerController.Sorting");
}

// The interval is read anew in each round, so a changed updateIntencity takes effect after the
// wait already under way.
engine::Routine LayerController::Sorting() {
    while (true) {
        SortingPass();
        co_await engine::WaitSeconds(updateIntencity);
    }
}

void LayerController::ManualLayerRefresh() { SortingPass(); }

// Workers look for new items before the pass, so that the orders are assigned after those items
// have been picked up. The null check matters because destroyed workers are removed only inside
// SortingPass.
void LayerController::RefreshAllLists_AddNewItems() {
    for (const engine::Ref<LayerWorker>& w : list_LayerElements) {
        if (w) w->CheckForNewItems();
    }
    SortingPass();
}

void LayerController::SortingPass() {
    // Empty handles must go before the sort, whose comparison dereferences both sides without a
    // check.
    std::erase_if(list_LayerElements, [](const engine::Ref<LayerWorker>& w) { return !w; });
    // A stable sort keeps workers of equal height in their previous order, so they do not swap
    // places from one pass to the next.
    std::stable_sort(list_LayerElements.begin(), list_LayerElements.end(),
                     [](const engine::Ref<LayerWorker>& a, const engine::Ref<LayerWorker>& b) {
                         return a->transform().position().y > b->transform().position().y;
                     });
    std::vector<LayerWorker*> lowerList;
    std::vector<LayerWorker*> upperList;
    const int n = static_cast<int>(list_LayerElements.size());
    for (int i = 0; i < n; ++i) {
        LayerWorker* w = list_LayerElements[static_cast<std::size_t>(i)].get();
        switch (w->kind()) {
            case LayerWorker::Kind::Plain:
                // `i` counts all workers in the list, not just plain ones: for plain, lower, plain
                // the two plain workers get 0 and 80.
                w->SetTemp__OrderInLayer(40 * i);
                break;
            case LayerWorker::Kind::Lower:
                lowerList.push_back(w);
                break;
            case LayerWorker::Kind::Upper:
                upperList.push_back(w);
                break;
            case LayerWorker::Kind::Ignored:
                w->ReturnDefault__OrderInLayer();
                break;
        }
    }
    auto byPosition = [](const LayerWorker* a, const LayerWorker* b) {
        return a->lowerUpperPosition < b->lowerUpperPosition;
    };
    std::stable_sort(lowerList.begin(), lowerList.end(), byPosition);
    std::stable_sort(upperList.begin(), upperList.end(), byPosition);
    for (std::size_t k = 0; k < lowerList.size(); ++k) lowerList[k]->SetTemp__OrderInLayer(-40 * static_cast<int>(k));
    // Starting at 40 * n puts pinned workers above the highest order a plain one can have, 40 * (n
    // - 1). With n = 5 the plain maximum is 160 and the upper ones get 200, 400 and so on.
    for (std::size_t k = 0; k < upperList.size(); ++k) {
        upperList[k]->SetTemp__OrderInLayer(40 * (static_cast<int>(k) + 1) * n);
    }
}

void LayerController::Register(engine::TypeRegistry& registry) {
    registry.Register<LayerController>("LayerController")
        .Field("updateIntencity", &LayerController::updateIntencity)
        .Method("ManualLayerRefresh", &LayerController::ManualLayerRefresh)
        .Method("RefreshAllLists_AddNewItems", &LayerController::RefreshAllLists_AddNewItems);
}

void LayersSetter::Start() {
    static const std::pair<const char*, int> panels[] = {{"Pencil_Line_Panel", 100},
                                                         {"Bucket_Eraser_Panel", 200},
                                                         {"Spray_Katana_Panel", 200},
                                                         {"Stamp_Panel", 200},
                                                         {"StickerTypePanel", 600}};
    // The names are handled only in this one loop, so a panel that appears in the scene later is
    // not raised.
    for (const auto& [name, order] : panels) StaticParams::SetOrderInLayer(name, order);
}

void LayersSetter::Register(engine::TypeRegistry& registry) { registry.Register<LayersSetter>("LayersSetter"); }
