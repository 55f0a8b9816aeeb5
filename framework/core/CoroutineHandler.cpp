/*
 * Runs coroutines and delayed callbacks on one of two hosts: the agent, or a scene object created
 * on demand. An instruction with a callback becomes a Wait, an enumerator that yields the
 * instruction, calls back when it is resumed and, if repeating, rewinds the instruction and yields
 * it again. Start obtains the host it needs and returns an empty handle when there is none, while
 * Stop asks whichever hosts exist.
 */
#include "framework/core/CoroutineHandler.h"

#include <exception>
#include <utility>

#include "engine/time/time.h"

#include "framework/core/Utils.h"

namespace Nuvik {

// ---- Wait --------------------------------------------------------------------------------------

CoroutineHandler::Wait::Wait(engine::YieldValue instruction_, engine::Action callback_, bool repeating_)
    : instruction(std::move(instruction_)), callback(std::move(callback_)), repeating(repeating_) {}

// A realtime delay becomes a nested enumerator that polls unscaled time. Its first deadline counts
// from this construction, not from the moment the routine starts.
CoroutineHandler::Wait::Wait(float delay, engine::Action callback_, bool repeating_, bool realtime)
    : instruction(realtime ? engine::YieldValue(std::make_shared<WaitRealtime>(delay))
                           : engine::YieldValue(engine::GameSeconds{delay})),
      callback(std::move(callback_)),
      repeating(repeating_) {}

// While callAction is false, a call only hands out the instruction; later calls run the callback.
// A one-shot Wait thus returns true once, then calls back and returns false.
bool CoroutineHandler::Wait::MoveNext() {
    yieldFrame_ = false;
    if (!callAction) {
        callAction = true;
        return true;
    }
    // A realtime delay of 0 is over on its first poll; without this test a repeating Wait could
    // call back endlessly within one frame.
    if (repeating && instruction.Nested() != nullptr && lastCallFrame_ == engine::Time::frameCount()) {
        // The nested instruction was over at once: call back in the next frame, not again in this one.
        yieldFrame_ = true;
        return true;
    }
    lastCallFrame_ = engine::Time::frameCount();
    if (callback) {
        try {
            callback();
        } catch (...) {
            // The exception stops here, so a repeating Wait goes on after a callback that throws.
            Utils::LogException(std::current_exception(), "CoroutineHandler");
        }
    }
    if (!repeating) return false;
    // The same instruction object is yielded each round. A WaitRealtime that was not rewound would
    // keep its past deadline and end at once.
    RestartInstruction();
    return true;
}

engine::YieldValue CoroutineHandler::Wait::Current() const {
    if (yieldFrame_) return engine::NextFrame{};
    return instruction;
}

void CoroutineHandler::Wait::Reset() {
    RestartInstruction();
    // The next MoveNext yields the instruction again before any callback runs.
    callAction = false;
    yieldFrame_ = false;
}

void CoroutineHandler::Wait::RestartInstruction() {
    if (std::shared_ptr<engine::Enumerator> nested = instruction.Nested()) {
        try {
            nested->Reset();
        } catch (...) {
            // An instruction that cannot restart is yielded as it is.
        }
    }
}

// ---- WaitRealtime ------------------------------------------------------------------------------

CoroutineHandler::WaitRealtime::WaitRealtime(float delay_)
    : delay(delay_), waitTime(engine::Time::unscaledTime() + delay_) {}

bool CoroutineHandler::WaitRealtime::MoveNext() { return engine::Time::unscaledTime() < waitTime; }

// The deadline counts from now, not from the previous one, so lateness adds up: a delay of 2 that
// was due at 10 but is restarted at 10.5 is next due at 12.5.
void CoroutineHandler::WaitRealtime::Reset() { waitTime = engine::Time::unscaledTime() + delay; }

// ---- hosts -------------------------------------------------------------------------------------

void CoroutineHandler::ForThisScene::OnDestroy() { coroutinesOnScene.Release(this); }

void CoroutineHandler::Awake() { ClaimAgent(); }

CoroutineHandler::ForThisScene* CoroutineHandler::SceneHost() {
    // The host is reused until its OnDestroy releases the slot; the next call after that creates a
    // new object.
    if (ForThisScene* host = coroutinesOnScene) return host;
    engine::GameObject* go = engine::GameObject::Create("CoroutineOnScene");
    coroutinesOnScene.Claim(go->AddComponent<ForThisScene>());
    return coroutinesOnScene;
}

engine::Behaviour* CoroutineHandler::Host(bool bindOnScene) {
    if (bindOnScene) return SceneHost();
    // Must come before agent is read, because it is the step that ensures an agent.
    CheckAgent();
    return agent;
}

// ---- operations --------------------------------------------------------------------------------

engine::RoutineHandle CoroutineHandler::Start(engine::Routine routine, bool bindOnScene) {
    engine::Behaviour* host = Host(bindOnScene);
    if (host == nullptr) return {};
    return host->StartCoroutine(std::move(routine));
}

engine::RoutineHandle CoroutineHandler::Start(std::shared_ptr<engine::Enumerator> routine, bool bindOnScene) {
    engine::Behaviour* host = Host(bindOnScene);
    if (host == nullptr) return {};
    return host->StartCoroutine(std::move(routine));
}

engine::RoutineHandle CoroutineHandler::Start(engine::YieldValue instruction, engine::Action callback, bool bindOnScene,
                                              bool repeating) {
    return Start(InstructionCallback(std::move(instruction), std::move(callback), repeating), bindOnScene);
}

engine::RoutineHandle CoroutineHandler::StartOnScene(engine::Routine routine) {
    return Start(std::move(routine), true);
}

engine::RoutineHandle CoroutineHandler::StartOnScene(std::shared_ptr<engine::Enumerator> routine) {
    return Start(std::move(routine), true);
}

// The returned Wait does not run until it is passed to Start; keeping the pointer lets a caller
// end it later through Stop.
std::shared_ptr<CoroutineHandler::Wait> CoroutineHandler::InstructionCallback(engine::YieldValue instruction,
                                                                              engine::Action callback, bool repeating) {
    return std::make_shared<Wait>(std::move(instruction), std::move(callback), repeating);
}

void CoroutineHandler::Stop(engine::RoutineHandle handle) {
    if (!handle) return;
    // The handle is not matched to a host here, so both are asked. Neither is created just to stop
    // something.
    if (agent != nullptr) agent->StopCoroutine(handle);
    if (ForThisScene* host = coroutinesOnScene.get()) host->StopCoroutine(handle);
}

void CoroutineHandler::Stop(const engine::Enumerator* routine) {
    if (routine == nullptr) return;
    if (agent != nullptr) agent->StopCoroutine(routine);
    if (ForThisScene* host = coroutinesOnScene.get()) host->StopCoroutine(routine);
}

void CoroutineHandler::StopAllOnScene() {
    // Routines running on the agent are left alone.
    if (ForThisScene* host = coroutinesOnScene.get()) host->StopAllCoroutines();
}

}  // namespace Nuvik
