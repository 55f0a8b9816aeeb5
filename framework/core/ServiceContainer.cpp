/*
 * Builds the persistent service objects on demand and places template copies under them. Each
 * check returns at once while its static reference still resolves to a live object, so callers
 * need no set-up order. CheckCanvas runs CheckContainer first because the canvas is parented to
 * the container, and InstantiateUI goes through CheckCanvas before it uses the canvas as a parent.
 */
#include "framework/core/ServiceContainer.h"

#include <optional>

#include "engine/core/transform.h"
#include "engine/scenes/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

#include "framework/screen/CanvasConstructor.h"

namespace Nuvik {

namespace {
/// The anchored position written on a template's root rectangle, when it gives one.
std::optional<engine::Vector2> TemplateAnchoredPosition(const engine::Template& original) {
    const nlohmann::json& root = original.data();
    if (!root.is_object()) return std::nullopt;
    const auto rect = root.find("rectTransform");
    if (rect == root.end() || !rect->is_object()) return std::nullopt;
    const auto position = rect->find("anchoredPosition");
    if (position == rect->end()) return std::nullopt;
    // Two spellings are accepted, an array or an object with x and y. Extra array items are
    // ignored, so [10, -20, 5] gives (10, -20), while ["10", 0] matches neither form and ends as
    // nullopt instead of a JSON type exception.
    if (position->is_array() && position->size() >= 2 && (*position)[0].is_number() && (*position)[1].is_number()) {
        return engine::Vector2{(*position)[0].get<float>(), (*position)[1].get<float>()};
    }
    if (position->is_object() && position->contains("x") && position->contains("y") && (*position)["x"].is_number() &&
        (*position)["y"].is_number()) {
        return engine::Vector2{(*position)["x"].get<float>(), (*position)["y"].get<float>()};
    }
    return std::nullopt;
}
}  // namespace

engine::GameObject* ServiceContainer::gameObject() {
    CheckContainer();
    return container.get();
}

void ServiceContainer::CheckContainer() {
    if (container) return;
    engine::GameObject* made = engine::GameObject::Create("ServiceContainer");
    // Stored before the event system is built, so a nested CheckContainer call during that work
    // returns early instead of making a second container.
    container = made;
    engine::Object::DontDestroyOnLoad(made);

    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->transform().SetParent(&made->transform(), false);
    events->AddComponent<engine::StandaloneInputModule>()->SetForceModuleActive(true);
}

void ServiceContainer::CheckCanvas() {
    CheckContainer();
    if (canvas_container) return;
    engine::RectTransform* rect = nullptr;
    engine::Canvas* canvas =
        CanvasConstructor::CreateCanvas("ServiceCanvas", engine::RenderMode::ScreenSpaceOverlay, rect);
    // If no rectangle came back, the reference stays empty and the next call tries again.
    canvas_container = rect;
    if (canvas != nullptr) canvas->SetSortingOrder(kCanvasSortingOrder);
    if (rect != nullptr) rect->SetParent(&container->transform(), false);
}

engine::GameObject* ServiceContainer::Instantiate(const engine::Template& original) {
    engine::GameObject* parent = gameObject();
    return engine::Object::Instantiate(original, &parent->transform(), false);
}

engine::GameObject* ServiceContainer::InstantiateUI(const engine::Template& original, bool add_beginning) {
    CheckCanvas();
    engine::RectTransform* canvas = canvas_container.get();
    engine::GameObject* made = engine::Object::Instantiate(original, canvas, false);
    if (made == nullptr) return nullptr;
    // The template's own anchored position, whatever the instancing did with the placement.
    if (engine::RectTransform* rect = made->rectTransform()) {
        if (const auto position = TemplateAnchoredPosition(original)) rect->SetAnchoredPosition(*position);
    }
    // Later siblings draw over earlier ones, so first place puts the new object beneath the
    // overlays already there.
    if (add_beginning) made->transform().SetAsFirstSibling();
    return made;
}

}  // namespace Nuvik
