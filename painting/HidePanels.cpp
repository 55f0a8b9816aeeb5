/*
 * Closes sliding panels by reading and playing animator states, then switches painting back on.
 * Both Hide overloads start the same coroutine, Closing, which pauses after a slide so that the
 * next step begins later. With a target it ends by showing that panel; without one it closes the
 * size panels together. A second, unrelated behaviour keeps a dialog panel visible.
 */
#include "painting/HidePanels.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/log/log.h"

#include "painting/Painter.h"
#include "uikit/StaticParams.h"

using engine::GameObject;
using engine::Ref;

namespace {

constexpr double kColorPanelWait = 0.3;
constexpr double kSizePanelWait = 0.4;

// Passes null on for a missing object or animator, which lets PlayState skip such a panel without
// a check at each call.
engine::Animator* AnimatorOf(GameObject* go) { return go != nullptr ? go->GetComponent<engine::Animator>() : nullptr; }

bool InState(GameObject* go, const char* state) { return StaticParams::CkeckIsThisAnimPlaying(AnimatorOf(go), state); }

void PlayState(GameObject* go, const char* state) {
    if (engine::Animator* animator = AnimatorOf(go)) animator->Play(state);
}

void ResumePainting() {
    if (Painter::instance == nullptr) return;
    Painter::instance->paint = true;
    Painter::instance->dragEnd = {0.0f, 0.0f};
}

}  // namespace

void HidePanels::Hide() { StartCoroutine(Closing({}, false), "HidePanels.Hide"); }

void HidePanels::Hide(GameObject* obj) { StartCoroutine(Closing(obj, true), "HidePanels.Hide"); }

// `withTarget` is kept apart from `target` because the handle can become empty during a wait; the
// routine then still takes the target path, and the final PlayState simply does nothing.
engine::Routine HidePanels::Closing(Ref<GameObject> target, bool withTarget) {
    for (const Ref<GameObject>& shade : shadesPanels) {
        if (shade && shade->activeInHierarchy()) shade->SetActive(false);
    }
    if (InState(colorsPanel.get(), "MainColorPanel")) {
        PlayState(colorsPanel.get(), "MainColorPanelBack");
        co_await engine::WaitSeconds(kColorPanelWait);
    }
    if (withTarget) {
        // Looping by index re-reads the size after each wait, so a change to toolsPanels meanwhile
        // cannot leave a stale iterator. The waits add up: with the main colour panel and two
        // other size panels shown, the target starts after about 0.3 + 0.4 + 0.4 = 1.1 s.
        for (std::size_t i = 0; i < toolsPanels.size(); ++i) {
            GameObject* panel = toolsPanels[i].get();
            if (panel == nullptr || panel == target.get()) continue;
            if (InState(panel, "SizePanel")) {
                PlayState(panel, "SizePanelBack");
                co_await engine::WaitSeconds(kSizePanelWait);
            }
        }
        PlayState(target.get(), "SizePanel");
        ResumePainting();
        co_return;
    }
    if (InState(colorsPanel.get(), "BucketColorPanel")) {
        PlayState(colorsPanel.get(), "BucketColorPanelBack");
        co_await engine::WaitSeconds(kColorPanelWait);
    }
    // No wait inside or after this loop: all shown size panels start sliding in the same frame,
    // and painting resumes while they are still moving.
    for (const Ref<GameObject>& panel : toolsPanels) {
        if (InState(panel.get(), "SizePanel")) PlayState(panel.get(), "SizePanelBack");
    }
    ResumePainting();
}

void HidePanels::Register(engine::TypeRegistry& registry) {
    registry.Register<HidePanels>("HidePanels")
        .Field("toolsPanels", &HidePanels::toolsPanels)
        .Field("shadesPanels", &HidePanels::shadesPanels)
        .Field("colorsPanel", &HidePanels::colorsPanel)
        .Method("Hide", [](HidePanels& self, const engine::Json& argument) {
            if (argument.is_null()) {
                self.Hide();
                return;
            }
            // An argument that is not a string ends in the same error as an unknown name. Neither
            // Hide overload runs then, so painting is not resumed either.
            GameObject* target = argument.is_string() ? GameObject::Find(argument.get<std::string>()) : nullptr;
            if (target == nullptr) {
                engine::Debug::LogError("HidePanels: no size panel " + argument.dump() + " to show; nothing closes");
                return;
            }
            self.Hide(target);
        });
}

// Reapplied each frame, so deactivating or rescaling the panel elsewhere lasts only until the next
// Update; disable this component first to hide it for good.
void QuitPanelControll::Update() {
    if (!dialogPanel) return;
    dialogPanel->SetActive(true);
    dialogPanel->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

void QuitPanelControll::Register(engine::TypeRegistry& registry) {
    registry.Register<QuitPanelControll>("QuitPanelControll").Field("dialogPanel", &QuitPanelControll::dialogPanel);
}
