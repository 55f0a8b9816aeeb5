#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace zp_tests {

/// A UI rectangle under `parent`, anchored at the parent's lower-left corner, with its lower-left
/// corner at (r.x, r.y) and the size (r.width, r.height) in the parent's units.
inline engine::GameObject* MakeUiRect(const std::string& name, engine::Transform& parent, engine::Rect r) {
    engine::GameObject* go = engine::GameObject::CreateUI(name);
    go->transform().SetParent(&parent, false);
    engine::RectTransform* rt = go->rectTransform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return go;
}

}  // namespace zp_tests
