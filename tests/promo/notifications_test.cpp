#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/data/date_time.h"
#include "engine/io/player_prefs.h"
#include "engine/native/stand_ins.h"
#include "engine/testing/world_test.h"

#include "framework/FrameworkTypes.h"
#include "promo/NativeNotifications.h"
#include "promo/NotificationBuilder.h"
#include "promo/NotificationStandIn.h"
#include "promo/PromoTypes.h"

namespace zp_tests {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using Nuvik::NativeNotifications;

constexpr const char* kClass = "com.zeruduruzeve.notification.Notification";

/// Android with the stand-in notification class, on a clock at Wednesday 2024-01-03 12:00:00.500 UTC in a
/// time zone 3 hours ahead (15:00 local).
class NotificationsTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        RegisterPromoTypes();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        // The fixed half second shows whether a computed time keeps the milliseconds of the clock,
        // as DelaySeconds must, or starts at a full minute, as TargetTime must.
        clock = std::make_shared<engine::FakeClock>(DateTime(2024, 1, 3, 12, 0, 0, 500, DateTimeKind::Utc),
                                                    TimeSpan::FromHours(3));
        scoped = std::make_unique<engine::ScopedClock>(clock);
        bridge = engine::StandInBridge::Current();
        ASSERT_NE(bridge, nullptr);
        standIn = bridge->Get<NotificationStandIn>(kClass);
        ASSERT_NE(standIn, nullptr);
    }
    void TearDown() override {
        // The clock override ends first. The error check has to come before the base teardown
        // because it still asks the test world for its logs.
        scoped.reset();
        for (const std::string& e : tw().UnexpectedErrors()) ADD_FAILURE() << e;
        engine::WorldTest::TearDown();
    }

    // Takes a UTC time. Ticks are counted from year 1, so the ticks of 1970 are subtracted before
    // the division turns the rest into milliseconds.
    static std::int64_t Millis(const DateTime& utc) {
        return (utc.Ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond;
    }
    /// Milliseconds since 1970 of a local wall-clock time in the test's zone.
    static std::int64_t LocalMillis(int y, int mo, int d, int h, int mi) {
        // The zone is 3 hours ahead, so UTC is local minus 3: 10:00 local on 4 January becomes
        // 07:00 UTC.
        return Millis(DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Utc) - TimeSpan::FromHours(3));
    }
    // Reduces the recorded calls to their member names in call order, so a test can compare the
    // sequence without the arguments.
    std::vector<std::string> Members() const {
        std::vector<std::string> out;
        for (const auto& c : standIn->Calls()) out.push_back(c.member);
        return out;
    }

    std::shared_ptr<engine::FakeClock> clock;
    std::unique_ptr<engine::ScopedClock> scoped;
    std::shared_ptr<engine::StandInBridge> bridge;
    std::shared_ptr<NotificationStandIn> standIn;
};

TEST_F(NotificationsTest, TheBuildersTimesCountInMillisecondsSince1970Utc) {
    NativeNotifications::Builder b("t", "m");
    // 10 s after 12:00:00.500 is 12:00:10.500; the half second stays.
    EXPECT_EQ(b.DelaySeconds(10).targetTime, Millis(DateTime(2024, 1, 3, 12, 0, 10, 500, DateTimeKind::Utc)));
    // A day is 24 * 60 * 60 * 1000 = 86,400,000 ms.
    EXPECT_EQ(b.RepeatDays(1).repeatRate, 86'400'000);
    EXPECT_EQ(b.RepeatSeconds(60).repeatRate, 60'000);
    // Today is a Wednesday (3): the same weekday gives today at 09:01, though that is past.
    struct Case {
        int day, hours, minutes;
        std::int64_t expected;
    };
    // Weekdays count from Sunday = 0, and the result is one minute after the time asked for. From
    // Wednesday the 3rd, Thursday (4) is one day ahead, Sunday (0) is four days ahead on the 7th,
    // and Tuesday (2) is six days ahead on the 9th.
    const std::vector<Case> cases = {{3, 9, 0, LocalMillis(2024, 1, 3, 9, 1)},
                                     {4, 18, 30, LocalMillis(2024, 1, 4, 18, 31)},
                                     {0, 0, 0, LocalMillis(2024, 1, 7, 0, 1)},
                                     {2, 7, 15, LocalMillis(2024, 1, 9, 7, 16)}};
    for (const Case& c : cases) {
        EXPECT_EQ(b.TargetTime(c.day, c.hours, c.minutes).targetTime, c.expected) << c.day << " " << c.hours;
    }
}

TEST_F(NotificationsTest, BuildCallsTheNativeClassWithTheTenValuesAfterTheChannel) {
    NativeNotifications::Builder b("Paint time", "Come back and paint!");
    // The setters change b itself and return it for the next call, which is why b.targetTime can
    // be compared after the chain.
    ASSERT_TRUE(b.DelaySeconds(60)
                    .RepeatDays(1)
                    .OpenIntent("reminder")
                    .Sound(false)
                    .OpenUrl("https://example.org")
                    .StyleType(2)
                    .Background("bg_sky")
                    .SetChannelName("reminders")
                    .Build());
    // The channel name has to be set first: it is not among the ten arguments, and the stored
    // notification checked below must already carry it.
    EXPECT_EQ(Members(), (std::vector<std::string>{"setNotifyChannelName", "initNotificationToTime"}));
    const auto init = standIn->LastCall("initNotificationToTime");
    ASSERT_TRUE(init.has_value());
    // The comparison covers the Java type as well as the value: times are Long, switches are Int.
    // Sound(false) arrives as 0, and the switch after it, which the chain leaves alone, as 1.
    EXPECT_EQ(init->args, (engine::JavaArgs{engine::JavaValue::String("Paint time"),
                                            engine::JavaValue::String("Come back and paint!"),
                                            engine::JavaValue::Long(b.targetTime), engine::JavaValue::Long(86'400'000),
                                            engine::JavaValue::String("reminder"), engine::JavaValue::Int(0),
                                            engine::JavaValue::Int(1), engine::JavaValue::String("https://example.org"),
                                            engine::JavaValue::Int(2), engine::JavaValue::String("bg_sky")}));
    ASSERT_EQ(standIn->Notifications().size(), 1u);
    EXPECT_EQ(standIn->Notifications()[0].channel, "reminders");

    const std::string listing = NativeNotifications::CallNative<std::string>("getAllSavedNotificationsString");
    EXPECT_NE(listing.find("Paint time | Come back and paint!"), std::string::npos) << listing;
    standIn->SetLastIntent("reminder");
    EXPECT_EQ(NativeNotifications::GetLaunchIntent(), "reminder");
    NativeNotifications::RestorePausedNotifications();
    NativeNotifications::CancelByTitle("Paint time");
    EXPECT_TRUE(standIn->Notifications().empty());
    // The direct call skips the builder, so the time 1000 goes in as a plain number with no clock
    // involved.
    EXPECT_TRUE(NativeNotifications::Notify("a", "b", 1000, 0, "", true, true, "", 0, ""));
    NativeNotifications::CancelByMessage("b");
    EXPECT_TRUE(standIn->Notifications().empty());
    // Two cancels have run by now, by title and by message, yet only one of them uses this native
    // member.
    EXPECT_EQ(standIn->CallCount("cancelNotification"), 1);
    EXPECT_EQ(standIn->CallCount("restorePausedNotifications"), 1);
}

TEST_F(NotificationsTest, NothingIsCalledWithoutATargetTimeOrOffAndroid) {
    // Without a target time Build gives up before it reaches the native class, even on Android.
    EXPECT_FALSE(NativeNotifications::Builder("t", "m").Build());
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error,
                               "NativeNotifications: Unable to build a notification without target time."));
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    // This builder does have a target time, so only the platform can hold the call back.
    EXPECT_FALSE(NativeNotifications::Builder("t", "m").DelaySeconds(5).Build());
    EXPECT_EQ(NativeNotifications::GetLaunchIntent(), "");
    EXPECT_TRUE(standIn->Calls().empty());
    // Neither refusal counts as a failure of the native class, so the bridge stays usable.
    EXPECT_TRUE(NativeNotifications::valid_class);
}

TEST_F(NotificationsTest, AfterOneFailedCallEveryLaterCallDoesNothingForTheRun) {
    standIn->SetFailure("initNotificationToTime", "java.lang.IllegalStateException", "no channel");
    EXPECT_FALSE(NativeNotifications::Builder("t", "m").DelaySeconds(5).Build());
    EXPECT_FALSE(NativeNotifications::valid_class);
    EXPECT_GE(tw().CountLogs(engine::LogType::Exception,
                             "NativeNotifications: com.zeruduruzeve.notification.Notification class not found!\n"),
              1);
    // The result is not checked; the call claims the logged exception, so that TearDown does not
    // report it as unexpected.
    tw().ExpectLog(engine::LogType::Exception, "NativeNotifications: ");
    // With the failure removed, the next call would succeed if it were made. The empty call list
    // below therefore shows that the flag alone stops it.
    standIn->ClearAnswers();
    standIn->ClearCalls();
    EXPECT_FALSE(NativeNotifications::Builder("t", "m").DelaySeconds(5).Build());
    NativeNotifications::CancelByTitle("t");
    EXPECT_TRUE(standIn->Calls().empty());
}

TEST_F(NotificationsTest, AMissingNativeClassTurnsTheBridgeOff) {
    // Here the lookup of the class fails, not a call on it; valid_class must go off in the same
    // way.
    bridge->RemoveClass(kClass);
    NativeNotifications::RestorePausedNotifications();
    EXPECT_FALSE(NativeNotifications::valid_class);
    tw().ExpectLog(engine::LogType::Exception, "NativeNotifications: ");
}

class NotificationBuilderTest : public NotificationsTest {
protected:
    // Adds the component to a new object and sets the fields a test needs. The minute of the day
    // counts from local midnight: 600 is 10:00. With an empty marker name nothing is remembered in
    // PlayerPrefs.
    NotificationBuilder* MakeBuilder(std::int64_t minuteOfDay, std::vector<NotificationBuilder::LocalizedNotify> texts,
                                     std::int64_t repeat = 0, std::string marker = "") {
        auto* b = engine::GameObject::Create("Reminder")->AddComponent<NotificationBuilder>();
        b->awakeBuild = false;
        b->info.targetTime = minuteOfDay;
        b->info.repeatRate = repeat;
        b->prefsIndicatorName = std::move(marker);
        b->localizedText = std::move(texts);
        return b;
    }
    static constexpr int kEnglish = 10, kRussian = 30, kGerman = 15;
};

TEST_F(NotificationBuilderTest, TheReminderComesTomorrowAtTheSetMinuteInTheDevicesLanguage) {
    struct Case {
        engine::SystemLanguage device;
        std::vector<NotificationBuilder::LocalizedNotify> texts;
        const char* title;
    };
    // The order of preference, one case each: a text in the device's language, else the English
    // one even when it is listed second, else the first in the list. In the last case kGerman + 1
    // is neither the device's language nor English.
    const std::vector<Case> cases = {
        {engine::SystemLanguage::Russian, {{kEnglish, "Paint!", "m"}, {kRussian, "Рисуем!", "m"}}, "Рисуем!"},
        {engine::SystemLanguage::German, {{kRussian, "Рисуем!", "m"}, {kEnglish, "Paint!", "m"}}, "Paint!"},
        {engine::SystemLanguage::German, {{kRussian, "Рисуем!", "m"}, {kGerman + 1, "Other", "m"}}, "Рисуем!"},
    };
    for (const Case& c : cases) {
        engine::Application::SetSystemLanguage(c.device);
        // Drops the calls of the previous case, so that LastCall and the count of 1 speak of this
        // case only.
        standIn->ClearCalls();
        NotificationBuilder* b = MakeBuilder(600, c.texts);
        b->Build();
        const auto init = standIn->LastCall("initNotificationToTime");
        ASSERT_TRUE(init.has_value());
        EXPECT_EQ(*init->args[0].Get<std::string>(), c.title);
        // The clock shows 15:00 local on the 3rd; minute 600 is 10:00, and the reminder is due on
        // the 4th.
        EXPECT_EQ(*init->args[2].Get<std::int64_t>(), LocalMillis(2024, 1, 4, 10, 0));
        b->Build();
        EXPECT_EQ(standIn->CallCount("initNotificationToTime"), 1) << "an instance builds once";
        tw().ExpectLog(engine::LogType::Warning, "NotificationBuilder: the reminder");
    }
    // With no texts there is nothing to fall back on, so Build logs an error.
    MakeBuilder(600, {})->Build();
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "NotificationBuilder: localized text for not found."));
}

TEST_F(NotificationBuilderTest, ARepeatingReminderIsMarkedOnlyOnceTheNativeSideTookIt) {
    const std::vector<NotificationBuilder::LocalizedNotify> texts = {{kEnglish, "Paint!", "Come back"}};
    standIn->SetFailure("initNotificationToTime", "java.lang.IllegalStateException", "busy");
    // Writing the marker before the native call succeeded would block the retry below and leave
    // the reminder unscheduled.
    MakeBuilder(600, texts, 86'400'000, "reminder_set")->Build();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("reminder_set")) << "a failed call leaves no marker";
    tw().ExpectLog(engine::LogType::Exception, "NativeNotifications: ");

    NativeNotifications::valid_class = true;  // as in the next run
    standIn->ClearAnswers();
    MakeBuilder(600, texts, 86'400'000, "reminder_set")->Build();
    EXPECT_EQ(engine::PlayerPrefs::GetString("reminder_set"), "1");
    // MakeBuilder returns a new instance, so the rule that an instance builds once plays no part
    // here; only the stored marker keeps the count at 1.
    MakeBuilder(600, texts, 86'400'000, "reminder_set")->Build();
    EXPECT_EQ(standIn->Notifications().size(), 1u) << "marked: scheduled once per install";
    // Clearing the preferences removes the marker as a new install would, and the next build
    // schedules again.
    engine::PlayerPrefs::DeleteAll();
    MakeBuilder(600, texts, 86'400'000, "reminder_set")->Build();
    EXPECT_EQ(standIn->Notifications().size(), 2u);
    // No repeat rate and no marker name: both builds go through, which takes the count from 2 to
    // 4.
    MakeBuilder(600, texts)->Build();
    MakeBuilder(600, texts)->Build();
    EXPECT_EQ(standIn->Notifications().size(), 4u) << "a one-time reminder at every build";
}

TEST_F(NotificationBuilderTest, TheAutomaticBuildComesThreeSecondsLaterEvenAfterItsObjectIsGone) {
    auto* go = engine::GameObject::Create("Reminder");
    // On an inactive object AddComponent does not run Awake yet, which leaves time to fill in the
    // fields. awakeBuild keeps its default, and that default starts the build.
    go->SetActive(false);
    auto* b = go->AddComponent<NotificationBuilder>();
    b->info.targetTime = 600;
    b->localizedText = {{kEnglish, "Paint!", "Come back"}};
    go->SetActive(true);  // Awake with the values set, as from scene data
    StepSeconds(1.0);
    // The object goes 1 s after Awake, so the pending build must not depend on it. At 2.5 s
    // nothing has been called; at 3.5 s the one call is there.
    engine::Object::Destroy(go);
    StepSeconds(1.5);
    EXPECT_EQ(standIn->CallCount("initNotificationToTime"), 0);
    StepSeconds(1.0);
    EXPECT_EQ(standIn->CallCount("initNotificationToTime"), 1);
}

TEST_F(NotificationBuilderTest, SceneDataSetsTheReminderAndItsTextsAndAWrongValueIsNamed) {
    auto* b = engine::GameObject::Create("Reminder")->AddComponent<NotificationBuilder>();
    const auto* type = engine::TypeRegistry::Instance().Find("NotificationBuilder");
    ASSERT_NE(type, nullptr);
    // The context tells the reader where the values come from: file, object and type.
    engine::FieldContext ctx;
    ctx.file = "Scenes/Test.json";
    ctx.objectPath = "Reminder";
    ctx.typeName = "NotificationBuilder";
    const auto fields = engine::Json::parse(R"({"awakeBuild": false, "prefsIndicatorName": "daily",
        "info": {"targetTime": 1140, "repeatRate": 86400000, "sound": false, "channelName": "daily"},
        "localizedText": [{"lang": 10, "title": "Paint!", "message": "Come back"}, {"lang": 30, "title": "Рисуем!"}]})");
    EXPECT_TRUE(type->ReadFields(*b, fields, ctx));
    EXPECT_FALSE(b->awakeBuild);
    EXPECT_EQ(b->info.targetTime, 1140);
    EXPECT_EQ(b->info.repeatRate, 86'400'000);
    EXPECT_FALSE(b->info.sound);
    // The JSON does not name visibleIcon, so the default has to survive the reading.
    EXPECT_TRUE(b->info.visibleIcon);
    ASSERT_EQ(b->localizedText.size(), 2u);
    EXPECT_EQ(b->SelectText(30)->title, "Рисуем!");
    // The Russian entry has no message; a missing text reads as empty and does not make ReadFields
    // fail.
    EXPECT_EQ(b->SelectText(30)->message, "");

    // A number where an object is expected makes the read fail, with the field named in the log.
    // The values read before stay: 1140 is still set.
    EXPECT_FALSE(type->ReadFields(*b, engine::Json::parse(R"({"info": 5})"), ctx));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "info"));
    EXPECT_EQ(b->info.targetTime, 1140);
}

}  // namespace
}  // namespace zp_tests
