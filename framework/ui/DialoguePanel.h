#pragma once

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/input/key_code.h"
#include "engine/routines/routine.h"

#include "framework/core/SafeEvent.h"
#include "framework/screen/IOrderedView.h"
#include "framework/ui/PointerClick.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Nuvik {

namespace SceneManagement {
class SleeplessSceneBaseOffer;
}  // namespace SceneManagement

namespace Linker {
/// An empty marker value with no run-time role.
struct LinkerWarning {};
}  // namespace Linker

/// A dialog placed in a scene: a panel (`pannel`) that opens and closes with a scale animation in
/// unscaled time, and a full-screen blocker behind it that closes it when touched. Optionally an
/// ordered view while open (`contains_external_links`).
///
/// States: closed, opening (animation running, objects visible), open, closing (objects visible until
/// the shrink ends). A new `ShowPannel` stops the running animation and starts from the current scale.
/// Every dialog starts closed on its first frame. A blocker touch within the animation time (plus one
/// frame) of the last open or close is ignored.
/// @warning Main thread only.
class DialoguePanel : public engine::Behaviour, public IOrderedView {
public:
    /// Raised with the new state each time the panel objects are shown or hidden.
    engine::GuardedEvent<bool> OnVisibleChanged;
    /// The dialog box; its scale is animated between 0 and 1.
    engine::Ref<engine::RectTransform> pannel;
    /// The full-screen blocker behind the dialog.
    engine::Ref<engine::GameObject> blocker;
    float anim_duration = 0.2f;
    bool contains_external_links = false;
    /// When another ordered view covers it, the dialog closes (true) or only hides its objects.
    bool disable_on_overlap_view = true;
    int order_of_view = 0;

    /// Registers the dialog panels (also under their older names).
    static void Register(engine::TypeRegistry& registry);

    bool isVisible() const { return pannelVisible; }

    void OnVisibilityChanged(bool visible) override;
    virtual void OnBlockerClick();
    /// Opens (`param` true) or closes the dialog, animated or at once.
    virtual void ShowPannel(bool param, bool use_tween);
    void TogglePannel();
    void OpenSettingsPannel();
    /// Sets the active state of `pannel`'s object and of `blocker`, then raises `OnVisibleChanged`.
    virtual void ActivatePanelObjects(bool param);
    void CreateLink();
    void DestroyLink();

    bool pannelVisible = false;
    PointerClickHandler* blocker_handler = nullptr;
    /// Unscaled time before which a blocker touch is ignored.
    float timeAllowBlocker = 0.0f;
    engine::RoutineHandle showRoutine;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void TweenAnimation(bool show, std::function<void()> complete);
    virtual void NoTweenAction(bool param);

private:
    void OnBlockerTouched(engine::PointerEventData& eventData);
    bool linked_ = false;
};

/// A settings dialog: a dialog panel whose `OnSettingsShown` is `OnVisibleChanged`.
class SettingsPanel : public DialoguePanel {
public:
    engine::GuardedEvent<bool>& OnSettingsShown = OnVisibleChanged;
    Linker::LinkerWarning lw;
};

/// A dialog that shows itself while the game is paused. With `show_on_esc` the back key toggles the
/// pause while the panel is enabled; with `ignore_application_pause` false the app going to the
/// background pauses the game. Disabling the panel also ends a pause. During a full-screen ad the
/// panel does not follow the pause.
class PausePanel : public DialoguePanel {
public:
    bool show_on_esc = true;
    bool ignore_application_pause = true;
    std::shared_ptr<SceneManagement::SleeplessSceneBaseOffer> sleeplessScene;

    void OnBlockerClick() override;
    void ShowPannel(bool param, bool use_tween) override;
    void OnPause(bool pause);
    void IgnoreApplicationPause(bool param) { ignore_application_pause = param; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnKey(engine::KeyCode key);
    void OnApplicationPause(bool pause);
};

}  // namespace Nuvik
