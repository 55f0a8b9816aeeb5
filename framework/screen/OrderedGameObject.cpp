#include "framework/screen/OrderedGameObject.h"

#include "engine/core/type_registry.h"

#include "framework/screen/OrderedViewsManager.h"

namespace Nuvik {

void OrderedGameObject::OnVisibilityChanged(bool visible) {
    // `ignoreNext` covers only the enable or disable handler this very change runs. When the object
    // already is in that state (or an inactive parent keeps the handler from running) no handler
    // consumes it, and it must not linger to swallow a later switch made by other code.
    if (gameObject().activeSelf() != visible) {
        ignoreNext = true;
        gameObject().SetActive(visible);
        ignoreNext = false;
    }
    if (visible) {
        OnShown.Invoke();
    } else {
        OnHide.Invoke();
    }
}

void OrderedGameObject::OnEnable() {
    if (ignoreNext) {
        ignoreNext = false;
        return;
    }
    OrderedViewsManager::AddView(this, 0);
}

void OrderedGameObject::OnDisable() {
    if (ignoreNext) {
        ignoreNext = false;
        return;
    }
    OrderedViewsManager::RemoveView(this);
}

void OrderedGameObject::OnDestroy() { OrderedViewsManager::RemoveView(this); }

void OrderedGameObject::Register(engine::TypeRegistry& registry) {
    registry.Register<OrderedGameObject>("Nuvik.OrderedGameObject")
        .Field("OnShown", &OrderedGameObject::OnShown)
        .Field("OnHide", &OrderedGameObject::OnHide)
        .Method("OnVisibilityChanged", &OrderedGameObject::OnVisibilityChanged);
}

}  // namespace Nuvik
