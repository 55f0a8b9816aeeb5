#pragma once

#include "engine/core/ref.h"

namespace Nuvik {

/// The single instance of a scene component, reached through a static field of its class:
///
///     static Nuvik::SceneInstance<MenuController> instance;   // in the class
///     void MenuController::Awake() { instance.Claim(this); }
///     void MenuController::OnDestroy() { instance.Release(this); }
///
/// It reads like the pointer it holds (`if (instance) instance->Show();`, `MenuController* m =
/// instance;`) and is empty once the component is destroyed, including in a later world: it keeps a
/// weak handle, never the object, so nothing needs resetting between worlds or tests.
/// `Claim` makes the newest component the instance (the last one created wins, as a scene loaded over
/// another replaces its partners); `Release` empties it only when `self` still is the instance, so the
/// old component's destruction after a newer one claimed does not clear the newer one.
/// @warning Main thread only, like every engine handle.
template <class T>
class SceneInstance {
public:
    /// Makes `self` the instance.
    void Claim(T* self) { ref_ = engine::Ref<T>(self); }
    /// Empties the holder when `self` is the current instance.
    void Release(const T* self) {
        if (ref_.get() == self) ref_.Reset();
    }
    /// The instance, or null when there is none (or it was destroyed).
    T* get() const { return ref_.get(); }
    operator T*() const { return ref_.get(); }  // NOLINT: reads like the pointer it holds
    T* operator->() const { return ref_.operator->(); }
    explicit operator bool() const { return ref_.get() != nullptr; }
    /// The instance as a weak handle (for fields of type `engine::Ref<T>`).
    engine::Ref<T> ref() const { return ref_; }

private:
    engine::Ref<T> ref_;
};

}  // namespace Nuvik
