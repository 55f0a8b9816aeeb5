/*
 * Schedules a localized reminder for the next day. Awake queues a delayed build that uses the
 * component if it is still alive and otherwise a copy of its values; both ways end in
 * BuildReminder. That method turns the minute of the day into an absolute time inside the same
 * record, so it must run once per record. A preference keeps a repeating reminder from being
 * scheduled again in later runs.
 */
#include "promo/NotificationBuilder.h"

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/data/json.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"

namespace engine {
/// The reminder's records in scene data: JSON objects with their field names.
template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_same_v<R, Nuvik::NativeNotifications::Builder> ||
                                      std::is_same_v<R, NotificationBuilder::LocalizedNotify>>> {
    // Anything but an object is reported and leaves the output untouched. This specialization has
    // to stand above Register, whose Field calls use it.
    static bool Read(const Json& j, R& out, const FieldContext& ctx, const std::string& field) {
        if (!j.is_object()) {
            ctx.Error(field, "expected an object, got " + JsonKindName(j));
            return false;
        }
        JsonReadResult result;
        // The long label names the file, object, type and field, so that a message about a bad
        // value can be traced to its place in the scene.
        JsonMapper mapper(j, ctx.file + ": '" + ctx.objectPath + "' " + ctx.typeName + "." + field, JsonReadOptions{},
                          &result);
        mapper.ReadRecord(j, out);
        return true;
    }
    static Json Write(const R& v, const FieldContext&) {
        Json out = Json::object();
        JsonMapper writer(out, JsonWriteOptions{});
        return writer.WriteRecord(v);
    }
};
}  // namespace engine

namespace {
/// The values a delayed build needs when its component is gone.
struct ReminderCopy {
    Nuvik::NativeNotifications::Builder info;
    std::string prefsIndicatorName;
    std::vector<NotificationBuilder::LocalizedNotify> texts;
};
}  // namespace

void NotificationBuilder::Awake() {
    // The platform test comes first, so off Android no delayed call is queued.
    if (!awakeBuild || engine::Application::platform() != engine::RuntimePlatform::Android) return;
    // On the persistent host: the reminder is scheduled even when the scene has changed meanwhile, from
    // a copy of this component's values when it is gone by then.
    auto copy = std::make_shared<ReminderCopy>(ReminderCopy{info, prefsIndicatorName, localizedText});
    // Held as an engine reference because the component may be destroyed before the delay ends;
    // get() is then null.
    engine::Ref<NotificationBuilder> self(this);
    // The copy sits behind a shared pointer because BuildReminder writes into its record, which a
    // plain captured value in this non-mutable lambda would not allow.
    Nuvik::DelayedCallHandler::Invoke(this, engine::Action([self, copy]() {
                                          if (NotificationBuilder* live = self.get()) {
                                              // Going through the component shares its built_
                                              // flag, so a Build called by hand during the delay
                                              // is not repeated.
                                              live->Build();
                                          } else {
                                              bool built = false;
                                              BuildReminder(copy->info, copy->prefsIndicatorName, copy->texts, built);
                                          }
                                      }),
                                      3.0f, false, true);
}

// The result points into the given list and is valid while that list is unchanged; among
// duplicates the first entry wins. With entries 15 and 10 and a device value of 14, the first loop
// finds nothing and the second returns entry 10.
const NotificationBuilder::LocalizedNotify* NotificationBuilder::SelectText(const std::vector<LocalizedNotify>& texts,
                                                                            int lang) {
    if (texts.empty()) return nullptr;
    for (const auto& entry : texts) {
        if (entry.lang == lang) return &entry;
    }
    for (const auto& entry : texts) {
        if (entry.lang == static_cast<int>(engine::SystemLanguage::English)) return &entry;
    }
    return &texts.front();
}

void NotificationBuilder::Build() { BuildReminder(info, prefsIndicatorName, localizedText, built_); }

void NotificationBuilder::BuildReminder(Nuvik::NativeNotifications::Builder& info,
                                        const std::string& prefsIndicatorName,
                                        const std::vector<LocalizedNotify>& texts, bool& built) {
    // After the first build targetTime holds milliseconds since 1970; a second pass would read
    // them as minutes of the day.
    if (built) {
        engine::Debug::LogWarning("NotificationBuilder: the reminder \"" + info.title + "\" is already scheduled");
        return;
    }
    // A reminder without a repeat, or without a key, leaves no marker and is scheduled anew in
    // each run.
    const bool marks = info.repeatRate != 0 && !prefsIndicatorName.empty();
    if (marks && engine::PlayerPrefs::HasKey(prefsIndicatorName)) return;
    const LocalizedNotify* text = SelectText(texts, static_cast<int>(engine::Application::systemLanguage()));
    if (text == nullptr) {
        engine::Debug::LogError("NotificationBuilder: localized text for not found.");
        return;
    }
    // The stored value counts minutes after midnight: 540 means tomorrow at 09:00, and 0 tomorrow
    // at midnight.
    const engine::DateTime target =
        engine::DateTime::Today().AddDays(1) + engine::TimeSpan::FromMinutes(static_cast<double>(info.targetTime));
    info.TargetTime(target);
    // Set before the native call, since the record is already converted; a failed call is
    // therefore not retried on the same record.
    built = true;
    info.title = text->title;
    info.message = text->message;
    // The marker says the native side holds the repeating reminder: written only once it took it.
    if (info.Build() && marks) {
        engine::PlayerPrefs::SetString(prefsIndicatorName, "1");
        // Without the marker the next run would schedule the same repeating reminder again.
        Nuvik::NextFrameCall::SavePrefs();
    }
}

void NotificationBuilder::Register(engine::TypeRegistry& registry) {
    // The quoted names are what scene data refers to; built_ is left out, so it starts false on
    // each load.
    registry.Register<NotificationBuilder>("NotificationBuilder")
        .Field("awakeBuild", &NotificationBuilder::awakeBuild)
        .Field("prefsIndicatorName", &NotificationBuilder::prefsIndicatorName)
        .Field("info", &NotificationBuilder::info)
        .Field("localizedText", &NotificationBuilder::localizedText)
        .Method("Build", &NotificationBuilder::Build);
}
