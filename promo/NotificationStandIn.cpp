/*
 * Plays the native notification class in memory. OnCall matches a method by its name and exact
 * argument types, then changes or reports the stored list, the current channel and the launch
 * intent. One mutex guards all three, so calls and the inspection methods can come from different
 * threads. A call that matches nothing throws, as a missing Java method would.
 */
#include "promo/NotificationStandIn.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {
using engine::JavaType;
using engine::JavaValue;

// The pointer is dereferenced without a test, so callers first confirm with ArgsAre that the
// argument is a string.
const std::string& Text(const engine::JavaArgs& args, std::size_t i) { return *args[i].Get<std::string>(); }
}  // namespace

// Returns a copy made under the lock, so the caller can walk it while further calls change the
// list.
std::vector<NotificationStandIn::Stored> NotificationStandIn::Notifications() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return stored_;
}

void NotificationStandIn::SetLastIntent(std::string intent) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    lastIntent_ = std::move(intent);
}

JavaValue NotificationStandIn::OnCall(const std::string& method, const engine::JavaArgs& args) {
    // Held for the whole call. The mutex is not recursive, so nothing below may call Notifications
    // or SetLastIntent.
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (method == "setNotifyChannelName" && ArgsAre(args, {JavaType::String})) {
        // The channel stays in force for later notifications until the next such call; those
        // already stored keep theirs.
        channel_ = Text(args, 0);
        return JavaValue::Null();
    }
    if (method == "initNotificationToTime" &&
        ArgsAre(args, {JavaType::String, JavaType::String, JavaType::Long, JavaType::Long, JavaType::String,
                       JavaType::Int, JavaType::Int, JavaType::String, JavaType::Int, JavaType::String})) {
        // The indexes follow the argument order of NativeNotifications::Builder::Build; a change
        // there must be matched here.
        Stored s;
        s.channel = channel_;
        s.title = Text(args, 0);
        s.message = Text(args, 1);
        s.targetTime = *args[2].Get<std::int64_t>();
        s.repeatRate = *args[3].Get<std::int64_t>();
        s.intentInfo = Text(args, 4);
        s.sound = *args[5].Get<std::int32_t>() != 0;
        s.visibleIcon = *args[6].Get<std::int32_t>() != 0;
        s.url = Text(args, 7);
        s.style = *args[8].Get<std::int32_t>();
        s.backgroundName = Text(args, 9);
        // Appended without looking for an equal entry, so scheduling the same reminder twice
        // stores it twice.
        stored_.push_back(std::move(s));
        return JavaValue::Null();
    }
    if (method == "cancelNotification" && ArgsAre(args, {JavaType::String})) {
        // Removes each entry whose message matches exactly; no match is not an error.
        std::erase_if(stored_, [&](const Stored& s) { return s.message == Text(args, 0); });
        return JavaValue::Null();
    }
    if (method == "cancelNotificationByTitle" && ArgsAre(args, {JavaType::String})) {
        std::erase_if(stored_, [&](const Stored& s) { return s.title == Text(args, 0); });
        return JavaValue::Null();
    }
    // Accepted without effect, as this class has no paused state.
    if (method == "restorePausedNotifications" && args.empty()) return JavaValue::Null();
    // Reading does not clear the intent, so repeated calls give the same text.
    if (method == "getLastIntentContent" && args.empty()) return JavaValue::String(lastIntent_);
    if (method == "getAllSavedNotificationsString" && args.empty()) {
        // A repeating entry reads like "- Title | Text | at 5000 ms, every 60000 ms"; a zero
        // repeat and an empty channel are left out.
        std::string listing = std::to_string(stored_.size()) + " stored notification(s)";
        for (const Stored& s : stored_) {
            listing += "\n- " + s.title + " | " + s.message + " | at " + std::to_string(s.targetTime) + " ms";
            if (s.repeatRate != 0) listing += ", every " + std::to_string(s.repeatRate) + " ms";
            if (!s.channel.empty()) listing += ", channel " + s.channel;
        }
        return JavaValue::String(listing);
    }
    // Also reached when the name is known but an argument has another type. In CallNative an
    // exception switches the bridge off.
    ThrowNoSuchMethod(method, args);
}

void RegisterNotificationStandIn() {
    // Each call of the factory makes a new object with an empty list.
    engine::StandInBridge::AddFactory(NotificationStandIn::kClassName,
                                      [] { return std::make_shared<NotificationStandIn>(); });
}
