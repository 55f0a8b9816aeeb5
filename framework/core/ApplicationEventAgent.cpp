/*
 * Relays the engine's pause, focus and quit notifications to static events that other code
 * subscribes to. Adding a handler first runs CheckAgent and then appends it, while removing one
 * leaves the agent alone. The object whose claim succeeds in Awake hooks itself to the engine, and
 * its private methods pass each notification on. The events belong to the class rather than to one
 * agent, and the creation of a new engine world drops them.
 */
#include "framework/core/ApplicationEventAgent.h"

#include <utility>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/io/player_prefs.h"

namespace Nuvik {

namespace {
using PauseHandler = engine::Delegate<void(bool)>;
using PlainHandler = engine::Delegate<void()>;
}  // namespace

void ApplicationEventAgent::AddOnPause(BoolHandler handler) {
    CheckAgent();
    applicationPause += std::move(handler);
}
void ApplicationEventAgent::RemoveOnPause(const BoolHandler& handler) { applicationPause -= handler; }

void ApplicationEventAgent::AddOnFocus(BoolHandler handler) {
    CheckAgent();
    applicationFocus += std::move(handler);
}
void ApplicationEventAgent::RemoveOnFocus(const BoolHandler& handler) { applicationFocus -= handler; }

void ApplicationEventAgent::AddOnQuit(QuitHandler handler) {
    CheckAgent();
    applicationQuit += std::move(handler);
}
void ApplicationEventAgent::RemoveOnQuit(const QuitHandler& handler) { applicationQuit -= handler; }

void ApplicationEventAgent::Awake() {
    // An object whose claim fails hooks nothing, so it does not forward the same notification a
    // second time.
    if (!ClaimAgent()) return;
    engine::Application::pauseChanged() += PauseHandler::Bind<&ApplicationEventAgent::OnApplicationPause>(this);
    engine::Application::focusChanged() += PauseHandler::Bind<&ApplicationEventAgent::OnApplicationFocus>(this);
    engine::Application::quitting() += PlainHandler::Bind<&ApplicationEventAgent::OnApplicationQuit>(this);
}

void ApplicationEventAgent::OnDestroy() {
    if (agent == this) {
        // Removal goes by equality: a delegate bound anew from the same method and object matches
        // the one added in Awake, so no handles are kept.
        engine::Application::pauseChanged() -= PauseHandler::Bind<&ApplicationEventAgent::OnApplicationPause>(this);
        engine::Application::focusChanged() -= PauseHandler::Bind<&ApplicationEventAgent::OnApplicationFocus>(this);
        engine::Application::quitting() -= PlainHandler::Bind<&ApplicationEventAgent::OnApplicationQuit>(this);
    }
    AgentObject<ApplicationEventAgent>::OnDestroy();
}

void ApplicationEventAgent::OnApplicationPause(bool paused) {
    if (applicationPause) applicationPause->Invoke(paused);
}

void ApplicationEventAgent::OnApplicationFocus(bool focused) {
    if (applicationFocus) applicationFocus->Invoke(focused);
}

void ApplicationEventAgent::OnApplicationQuit() {
    // Quit handlers run before the save, so preferences they change are still written.
    if (applicationQuit) applicationQuit->Invoke();
    // Only changes are written: a quit with nothing new does not touch the file (nor fail on a full or
    // read-only disk).
    (void)engine::PlayerPrefs::SaveIfChanged();
}

namespace {
// Each world is one run of the app: nobody listens to the agent's events yet.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add("Nuvik.ApplicationEventAgent", [] {
    // Back to null, the state in which the forwarding methods invoke nothing.
    ApplicationEventAgent::applicationPause.reset();
    ApplicationEventAgent::applicationFocus.reset();
    ApplicationEventAgent::applicationQuit.reset();
});
}  // namespace

}  // namespace Nuvik
