#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"

namespace pointer_input {

/// The primary pointer this frame: the first touch, or the left mouse button without touches.
struct Pointer {
    /// Went down this frame.
    bool down = false;
    /// Is down (the frame it went down included).
    bool held = false;
    /// Went up (or its touch was cancelled) this frame.
    bool up = false;
    engine::Vector2 screen{};
};

inline Pointer ReadPointer() {
    Pointer p;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch t = engine::Input::GetTouch(0);
        p.down = t.phase == engine::TouchPhase::Began;
        p.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        p.held = !p.up;
        p.screen = t.position;
    } else {
        p.down = engine::Input::GetMouseButtonDown(0);
        p.held = engine::Input::GetMouseButton(0);
        p.up = engine::Input::GetMouseButtonUp(0);
        const engine::Vector3 m = engine::Input::mousePosition();
        p.screen = {m.x, m.y};
    }
    return p;
}

/// The world point under a screen point through `camera` (the main camera when null).
inline engine::Vector2 WorldPoint(engine::Vector2 screen, const engine::Camera* camera = nullptr) {
    if (camera == nullptr) camera = engine::Camera::main();
    if (camera == nullptr) return screen;
    const engine::Vector3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    return {w.x, w.y};
}

/// The objects of every 2D collider at the point, in the order the physics reports them, as weak
/// handles (an earlier hit's effect may destroy a later one).
inline std::vector<engine::Ref<engine::GameObject>> HitsAt(engine::Vector2 world) {
    std::vector<engine::Ref<engine::GameObject>> hits;
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(world)) hits.emplace_back(&c->gameObject());
    return hits;
}

/// Who takes a touch, from the strongest claim to the weakest (see `ControlUnderPointer`).
enum class TouchOwner {
    /// Nothing claims it: the picture (or the screen's world) below takes it.
    Picture,
    /// A UI object with a 2D collider that is no control: a dialog's blocker, a placed sticker.
    Blocker,
    /// A world-space control under the pointer's world point.
    WorldButton,
    /// A UI control (a button, toggle or slider) the event system finds under the pointer.
    UiControl,
};

/// The answer to "who owns this touch?": the owner's kind and, unless the picture owns it, the object
/// that takes it.
struct TouchTarget {
    TouchOwner owner = TouchOwner::Picture;
    engine::Ref<engine::GameObject> control;
    /// Whether the event system found any UI graphic under the pointer, a control or not (the
    /// painting's canvas image is one): for screens whose whole UI keeps touches from their world.
    bool overUi = false;

    /// Whether the picture takes the touch (nothing else claims it).
    bool picture() const { return owner == TouchOwner::Picture; }
    /// Whether a control (UI or world-space) takes it; a blocker is none.
    bool button() const { return owner == TouchOwner::WorldButton || owner == TouchOwner::UiControl; }
};

/// Who owns a touch at screen point `screen` whose world point is `world`. The first rule that finds
/// something answers:
/// 1. `UiControl`: the scene has an event system, and among its hits at `screen` (topmost first) one
///    is, or lies under, an enabled `engine::Selectable`; that selectable's object. Plain UI graphics
///    (the painting's canvas image, texts, backgrounds) claim nothing; they only set `overUi`.
/// 2. `WorldButton`: the first 2D collider at `world` whose object carries a control component:
///    `ButtonAnimation`, `ScrollItem` (list items, stamp and sticker thumbnails),
///    `engine::Selectable` (a UI button with a collider) or `engine::ColorPicker`.
/// 3. `Blocker`: the first other 2D collider at `world` that sits on a UI object.
/// 4. `Picture` otherwise. World objects without a control component (a gallery stand, a frame, a
///    dress-up piece) belong to the picture: the screen's own reaction decides what they do.
TouchTarget ControlUnderPointer(engine::Vector2 screen, engine::Vector2 world);

/// `ControlUnderPointer` at `screen`, its world point through `camera` (the main camera when null).
inline TouchTarget ControlUnderPointer(engine::Vector2 screen, const engine::Camera* camera = nullptr) {
    return ControlUnderPointer(screen, WorldPoint(screen, camera));
}

/// A chooser's tap: follows the primary pointer while `active` (a press keeps its world point in
/// `startClickPos` and sets `pressed`) and gives the release's world point when the finger went up
/// less than `dragDistance` world units from where it went down; a longer way is a scroll. While not
/// `active`, a press in progress is forgotten.
inline std::optional<engine::Vector2> CompletedTap(bool active, engine::Vector2& startClickPos, bool& pressed,
                                                   float dragDistance) {
    if (!active) {
        pressed = false;
        return std::nullopt;
    }
    const Pointer pointer = ReadPointer();
    if (!pointer.down && !pointer.up) return std::nullopt;
    const engine::Vector2 world = WorldPoint(pointer.screen);
    if (pointer.down) {
        startClickPos = world;
        pressed = true;
    }
    if (!pointer.up || !std::exchange(pressed, false)) return std::nullopt;
    if (engine::Vector2::Distance(world, startClickPos) >= dragDistance) return std::nullopt;
    return world;
}

}  // namespace pointer_input
