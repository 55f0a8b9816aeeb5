#pragma once

#include "engine/data/enum_names.h"

namespace Nuvik {

/// The framework's analytics event names; an event's name is the name of its value.
enum class AnalyticsEvents : int {
    StartApplication = 0,     ///< sent by the bus once a run, at the first frame
    CloseApplication = 1,     ///< sent by nobody; both sinks pass it on without parameters
    LogScreen = 2,            ///< sent by the bus on every active-scene change
    Promo = 3,                ///< sent by the promotion panel ("MainMenu": the promoted app's identifier)
    VersionApplication = 4,   ///< sent by nobody
    Custom = 7,               ///< sent by nobody
    LevelComplete = 10,       ///< sent by nobody
    DownloadFromServer = 11,  ///< sent by nobody
    Notification = 12,        ///< sent by nobody
};

ENGINE_ENUM_NAMES(AnalyticsEvents, {AnalyticsEvents::StartApplication, "StartApplication"},
                  {AnalyticsEvents::CloseApplication, "CloseApplication"}, {AnalyticsEvents::LogScreen, "LogScreen"},
                  {AnalyticsEvents::Promo, "Promo"}, {AnalyticsEvents::VersionApplication, "VersionApplication"},
                  {AnalyticsEvents::Custom, "Custom"}, {AnalyticsEvents::LevelComplete, "LevelComplete"},
                  {AnalyticsEvents::DownloadFromServer, "DownloadFromServer"},
                  {AnalyticsEvents::Notification, "Notification"})

}  // namespace Nuvik
