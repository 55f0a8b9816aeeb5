#include "framework/core/NextFrameCall.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

#include "framework/core/Utils.h"

namespace Nuvik {

const bool NextFrameCall::worldHooks_ = NextFrameCall::RegisterWorldHooks();

bool NextFrameCall::RegisterWorldHooks() {
    // Actions of one engine world never run in the next one (tests make a world per test). A world
    // made and gone inside another (a test's next run) leaves the outer world's queue working.
    engine::World::WorldCreated().Add("NextFrameCall.reset", [] {
        ++liveWorlds_;
        worldEnding_.store(false);
        DropQueued();
    });
    engine::World::WorldDestroying().Add("NextFrameCall.reset", [] {
        if (liveWorlds_ > 0) --liveWorlds_;
        worldEnding_.store(liveWorlds_ == 0);
        DropQueued();
    });
    return true;
}

void NextFrameCall::DropQueued() {
    std::lock_guard<std::mutex> guard(lock_);
    queue.clear();
    pending.store(false);
}

void NextFrameCall::Add(engine::Action action) { Enqueue(std::move(action), false); }

void NextFrameCall::AddOneTimeCall(engine::Action action) { Enqueue(std::move(action), true); }

bool NextFrameCall::Contains(const engine::Action& action) {
    std::lock_guard<std::mutex> guard(lock_);
    return std::find(queue.begin(), queue.end(), action) != queue.end();
}

void NextFrameCall::SavePrefs() { AddOneTimeCall(engine::Action(&NextFrameCall::SavePrefsNow)); }

int NextFrameCall::QueuedCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(queue.size());
}

void NextFrameCall::SavePrefsNow() { engine::PlayerPrefs::Save(); }

void NextFrameCall::Enqueue(engine::Action action, bool once) {
    if (!action) {
        engine::Debug::LogError("NextFrameCall Add empty Action");
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (once && std::find(queue.begin(), queue.end(), action) != queue.end()) return;
        queue.push_back(std::move(action));
        // Sequentially consistent store: the main thread's atomic read sees the action with the flag.
        pending.store(true);
    }
    EnsureService();
}

void NextFrameCall::EnsureService() {
    try {
        const bool onMainThread =
            serviceReady_.load(std::memory_order_acquire) && std::this_thread::get_id() == mainThread_.load();
        if (onMainThread) {
            // Cheap on the main thread, and it notices an instance destroyed behind its back.
            CheckAgent();
            return;
        }
        if (serviceReady_.load(std::memory_order_acquire)) return;  // another thread: the service runs
        if (worldEnding_.load()) return;                            // the queue goes with the world
        engine::World* world = engine::World::Current();
        if (world == nullptr) throw engine::InvalidOperationException("No engine world runs to create the service in");
        // Engine objects are made on the main thread only; elsewhere this throws and the action waits.
        world->CheckMainThread("Creating the NextFrameCall service");
        CheckAgent();
    } catch (...) {
        Utils::LogException(std::current_exception(), "NextFrameCall");
    }
}

void NextFrameCall::Awake() {
    if (!ClaimAgent()) return;
    mainThread_.store(std::this_thread::get_id());
    serviceReady_.store(true, std::memory_order_release);
}

void NextFrameCall::OnDestroy() {
    if (agent == this) serviceReady_.store(false, std::memory_order_release);
    AgentObject<NextFrameCall>::OnDestroy();
}

void NextFrameCall::Update() {
    if (!pending.load()) return;  // an idle frame takes no lock
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (queue.empty()) return;
        buffer.insert(buffer.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
        queue.clear();
        pending.store(false);
    }
    // The count is read again before every call.
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        engine::Action action = buffer[i];
        try {
            action();
        } catch (...) {
            Utils::LogException(std::current_exception(), "NextFramecall");
        }
    }
    buffer.clear();
}

}  // namespace Nuvik
