#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/ref.h"

/// Fills `items` with the panel's thumbnails: the model `first`, then `count - 1` copies of it placed
/// where it stands (same parent, position and scale). Copies without an `Item` component are left out.
template <class Item>
void CloneThumbnails(Item* first, std::size_t count, std::vector<engine::Ref<Item>>& items) {
    items.emplace_back(first);
    engine::Transform& model = first->transform();
    for (std::size_t i = 1; i < count; ++i) {
        engine::GameObject* clone = engine::Object::Instantiate(first->gameObject(), model.position(),
                                                                engine::Quaternion::identity(), model.parent());
        if (clone == nullptr) continue;
        clone->transform().SetLocalScale(model.localScale());
        if (auto* item = clone->GetComponent<Item>()) items.emplace_back(item);
    }
}
