/*
 * Polls the registered keys each frame and passes each press to the subscribed handlers. The
 * handler event and the key list are static, so they exist apart from the component, which the
 * static methods switch on and off as work comes and goes. A hook on world creation resets both.
 */
#include "framework/ui/KeyListener.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"

#include "framework/scenes/SceneLoaderBase.h"

namespace Nuvik {

namespace {
// Each world is one run of the app: the listener starts afresh.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.KeyListener", [] { KeyListener::ResetForNewWorld(); });

void SetAgentEnabled(bool enabled) {
    if (KeyListener::IsPresent(KeyListener::agent)) KeyListener::agent->SetEnabled(enabled);
}
}  // namespace

void KeyListener::AddOnKeyPressed(Handler handler) {
    // This may create the component, whose Awake disables it while no handler is subscribed.
    // Enabling therefore has to come last, after the handler is added.
    CheckAgent();
    on_key_pressed += std::move(handler);
    SetAgentEnabled(true);
}

void KeyListener::RemoveOnKeyPressed(const Handler& handler) {
    on_key_pressed -= handler;
    if (!on_key_pressed) SetAgentEnabled(false);
}

void KeyListener::AddKey(engine::KeyCode key, Handler on_pressed) {
    // Tested before the key is appended, because only an empty list means that RemoveKey switched
    // the component off. Without a new handler, this is the one place here that switches it on
    // again for existing handlers.
    if (keys_to_check.empty() && IsPresent(agent) && (on_key_pressed || on_pressed)) agent->SetEnabled(true);
    if (std::find(keys_to_check.begin(), keys_to_check.end(), key) == keys_to_check.end()) {
        keys_to_check.push_back(key);
    }
    if (on_pressed) AddOnKeyPressed(std::move(on_pressed));
}

void KeyListener::RemoveKey(engine::KeyCode key) {
    keys_to_check.remove(key);
    if (keys_to_check.empty()) SetAgentEnabled(false);
}

void KeyListener::ResetForNewWorld() {
    on_key_pressed.Clear();
    keys_to_check = {engine::KeyCode::Escape};
}

void KeyListener::Awake() {
    if (!ClaimAgent()) return;
    if (!on_key_pressed) SetEnabled(false);
}

void KeyListener::Update() {
    // Presses made during a load are dropped, not queued.
    if (SceneManagement::SceneLoaderBase::IsLoadingLevel()) return;
    // A handler may change the list: walk a copy and skip keys removed meanwhile.
    const std::vector<engine::KeyCode> keys(keys_to_check.begin(), keys_to_check.end());
    for (engine::KeyCode key : keys) {
        if (std::find(keys_to_check.begin(), keys_to_check.end(), key) == keys_to_check.end()) continue;
        if (engine::Input::GetKeyDown(key)) on_key_pressed.Invoke(key);
    }
}

}  // namespace Nuvik
