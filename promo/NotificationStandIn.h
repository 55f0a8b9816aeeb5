#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/native/stand_ins.h"

/// The desktop stand-in of the maker's native notification class "com.zeruduruzeve.notification.
/// Notification": it keeps the scheduled notifications as a device would store them (the bridge
/// records every call too), withdraws them by message or title, and lists them as text. The two
/// flags travel as Java ints 1 or 0.
class NotificationStandIn : public engine::StandInClass {
public:
    static constexpr const char* kClassName = "com.zeruduruzeve.notification.Notification";

    /// One stored notification.
    struct Stored {
        std::string channel;
        std::string title;
        std::string message;
        std::int64_t targetTime = 0;
        std::int64_t repeatRate = 0;
        std::string intentInfo;
        bool sound = true;
        bool visibleIcon = true;
        std::string url;
        std::int32_t style = 0;
        std::string backgroundName;
    };

    NotificationStandIn() : StandInClass(kClassName) {}

    std::vector<Stored> Notifications() const;
    /// The intent data `getLastIntentContent` hands back (as if a notification had opened the app).
    void SetLastIntent(std::string intent);

protected:
    engine::JavaValue OnCall(const std::string& method, const engine::JavaArgs& args) override;

private:
    mutable std::mutex stateMutex_;
    std::string channel_;
    std::string lastIntent_;
    std::vector<Stored> stored_;
};

/// Adds the stand-in to every bridge made from now on (idempotent).
void RegisterNotificationStandIn();
