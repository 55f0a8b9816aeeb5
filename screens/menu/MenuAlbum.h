#pragma once

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"

#include "framework/core/SceneInstance.h"

/// The album's cover: its four world-space buttons ("ButtonFreeCreate", "ButtonStoryMode", "ButtonFun",
/// "ButtonGallery", each with a box collider, a press animation and a hand pointer below it), its
/// animator (the trigger "Trigger" opens the closed cover and closes the open one) and the shifts of
/// its sorting orders against the pages.
/// @warning Main thread only.
class MenuAlbum : public engine::Behaviour {
public:
    /// The scene's cover (empty when the scene has none).
    static inline Nuvik::SceneInstance<MenuAlbum> instance;

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> ButtonFreeCreate;
    engine::Ref<engine::GameObject> ButtonStoryMode;
    engine::Ref<engine::GameObject> ButtonFun;
    engine::Ref<engine::GameObject> ButtonGallery;

    /// Opens the cover: the cover buttons stop taking taps.
    void TurnForvard();
    /// Closes the cover: the cover buttons take taps again.
    void TurnBack();
    /// Drops every sprite under the cover by 20 x the menu's page-layer counter (below all pages).
    void SetLowestLayer();
    /// Raises every sprite under the cover by 20 x `layerCounter`.
    void SetHighestLayer(int layerCounter);

    /// Registers "MenuAlbum" with the methods above.
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetButtonColliders(bool enabled);
    void FireTrigger();
};
