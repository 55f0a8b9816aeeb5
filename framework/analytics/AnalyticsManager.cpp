/*
 * Checks each event name and passes the event to the subscribed sinks. The first log call or
 * subscription change in a run goes through EnsureStarted, which hooks scene changes and queues
 * the start event. The other Log overloads and the scene handler all end in the Log that takes a
 * name and a field pointer, so the name check, the platform gate and the exception barrier sit in
 * that one place. A new engine world resets the shared state, and the next use starts the bus
 * again.
 */
#include "framework/analytics/AnalyticsManager.h"

#include <charconv>
#include <exception>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"

#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

namespace Nuvik {

namespace {

/// Characters (code points) of a UTF-8 text.
int CharacterCount(const std::string& text) {
    int count = 0;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so "é" (C3 A9)
        // counts as 1.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

template <class T>
std::string ShortestText(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the text ends at the returned pointer.
    return std::string(buffer, result.ptr);
}

}  // namespace

// Each run starts a new bus: no sinks, no scene follower yet, game mode 0.
const int AnalyticsManager::resetHook_ = engine::World::WorldCreated().Add("Nuvik.AnalyticsManager", [] {
    // With this cleared, the next use follows scene changes and queues the start event again.
    started_ = false;
    game_mode = 0;
    onLogEvent_.Clear();
});

std::string AnalyticsValueText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return ShortestText(v); }
        std::string operator()(double v) const { return ShortestText(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value);
}

void AnalyticsManager::EnsureStarted() {
    if (started_) return;
    // Set before the rest because the queued start event goes through Log, which calls
    // EnsureStarted again and must return at once.
    started_ = true;
    engine::SceneManager::activeSceneChanged() += engine::Delegate<void(engine::Scene, engine::Scene)>(
        [](engine::Scene, engine::Scene next) { OnActiveSceneChanged(next.name()); });
    NextFrameCall::Add(&AnalyticsManager::LogStartApplication);
}

void AnalyticsManager::LogStartApplication() { Log(AnalyticsEvents::StartApplication); }

void AnalyticsManager::OnActiveSceneChanged(const std::string& next) {
    std::string message = next;
    // Scene "Menu" with game mode 2 gives "Menu_2"; with mode 0 it stays "Menu". An empty scene
    // name is dropped below only in mode 0 or less, since mode 2 makes it "_2".
    if (game_mode > 0) message += "_" + std::to_string(game_mode);
    if (message.empty()) return;
    // These fields live only until Log returns, so a sink that needs them later must copy them.
    const AnalyticsFields fields{{"message", message}};
    Log(engine::EnumNames<AnalyticsEvents>::ToString(AnalyticsEvents::LogScreen), &fields);
}

void AnalyticsManager::AddOnLogEvent(EventHandler handler) {
    EnsureStarted();
    onLogEvent_.Add(std::move(handler));
}

void AnalyticsManager::RemoveOnLogEvent(const EventHandler& handler) {
    EnsureStarted();
    onLogEvent_.Remove(handler);
}

int AnalyticsManager::SinkCount() { return onLogEvent_.Count(); }

void AnalyticsManager::Log(const std::string& event_name, const std::string& field_name, AnalyticsValue value) {
    const AnalyticsFields fields{{field_name, std::move(value)}};
    Log(event_name, &fields);
}

void AnalyticsManager::Log(AnalyticsEvents event, const AnalyticsFields* fields) {
    Log(engine::EnumNames<AnalyticsEvents>::ToString(event), fields);
}

void AnalyticsManager::Log(const std::string& event_name, const AnalyticsFields* fields) {
    EnsureStarted();
    // Checked ahead of the platform test, so a bad name is reported on desktop too.
    if (event_name.empty() || CharacterCount(event_name) > kEventNameLimit) {
        engine::Debug::LogError(std::string(log_tag) + "Invalid parameter name: Param names can be 1.." +
                                std::to_string(kEventNameLimit) + " characters long!");
        return;
    }
    if (!engine::Application::isMobilePlatform()) return;
    try {
        onLogEvent_.Invoke(event_name, fields);
    } catch (...) {
        Utils::LogException(std::current_exception(), log_tag);
    }
}

std::string AnalyticsManager::ConvertFieldsToString(const AnalyticsFields* fields) {
    if (fields == nullptr) return {};
    std::string text;
    for (const auto& [key, value] : *fields) {
        // Each entry adds at least its colon, so the text is empty only before the first one: a=1
        // and b=true give "a:1;b:True".
        if (!text.empty()) text += ";";
        text += key + ":" + AnalyticsValueText(value);
    }
    return text;
}

}  // namespace Nuvik
