#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scenes/template.h"

namespace Nuvik {

/// The persistent service object: one scene object named "ServiceContainer" that survives every scene
/// load and carries the framework's services, the UI event system (child "EventSystem") and the
/// service canvas ("ServiceCanvas", screen-space overlay, sorting order 32766) on which framework
/// overlays are drawn above all game UI.
///
/// Both are made lazily by the first service that needs them and never destroyed. A reference counts
/// as present only while its engine object is alive: an object destroyed behind the reference's back
/// (or one of an earlier world) is made again on the next use.
/// @warning Main thread only.
class ServiceContainer {
public:
    /// Sorting order of the service canvas: one below the UI toolkit's maximum.
    static constexpr int kCanvasSortingOrder = 32766;

    /// The persistent scene object, or empty until first needed.
    static inline engine::Ref<engine::GameObject> container;
    /// The transform of the service canvas, or empty until first needed.
    static inline engine::Ref<engine::RectTransform> canvas_container;

    /// Ensures the container exists (CheckContainer) and returns it.
    static engine::GameObject* gameObject();

    /// Creates the container with its "EventSystem" child when it is missing.
    static void CheckContainer();
    /// Ensures the container, then creates the service canvas under it when it is missing.
    static void CheckCanvas();

    /// Ensures the container and adds a new T to it.
    template <class T>
    static T* AddComponent() {
        return gameObject()->AddComponent<T>();
    }

    /// Ensures the container and instantiates the template as its child (local placement kept).
    static engine::GameObject* Instantiate(const engine::Template& original);

    /// Ensures the canvas and instantiates the template as a child of the service canvas (local
    /// placement kept), copies the template's anchored position onto the new object's rectangle, and
    /// with `add_beginning` moves it to the first sibling position (drawn beneath the other overlays);
    /// otherwise it stays the last (drawn on top).
    static engine::GameObject* InstantiateUI(const engine::Template& original, bool add_beginning);
};

}  // namespace Nuvik
