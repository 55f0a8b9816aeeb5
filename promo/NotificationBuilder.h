#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

#include "promo/NativeNotifications.h"

/// A scene component that, 3 s of game time after its scene starts, schedules a reminder for the
/// next day at a set minute of the day, in the device's language (Android only). The delayed build
/// runs on the persistent host, so it still happens when the scene has changed meanwhile.
class NotificationBuilder : public engine::Behaviour {
public:
    /// One language's texts.
    struct LocalizedNotify {
        /// The engine's device-language value (English is 10).
        int lang = 10;
        std::string title;
        std::string message;

        void Fields(engine::JsonMapper& m) { m("lang", lang)("title", title)("message", message); }
    };

    /// Schedule automatically after start.
    bool awakeBuild = true;
    /// Key of the preference that marks a repeating reminder as already scheduled.
    std::string prefsIndicatorName;
    /// The reminder; in the scene its `targetTime` holds the minute of the day (after local midnight).
    Nuvik::NativeNotifications::Builder info;
    std::vector<LocalizedNotify> localizedText;

    /// Schedules the reminder (once per instance: the first build makes `info.targetTime` absolute).
    void Build();
    /// The entry of `lang`, else the first English one, else the first one; null for none.
    const LocalizedNotify* SelectText(int lang) const { return SelectText(localizedText, lang); }
    static const LocalizedNotify* SelectText(const std::vector<LocalizedNotify>& texts, int lang);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;

private:
    /// What `Build` does, on these values (the delayed build keeps a copy for when the component is gone).
    static void BuildReminder(Nuvik::NativeNotifications::Builder& info, const std::string& prefsIndicatorName,
                              const std::vector<LocalizedNotify>& texts, bool& built);

    bool built_ = false;
};
