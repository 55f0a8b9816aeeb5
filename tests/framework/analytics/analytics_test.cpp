/*
 * Follows an event from AnalyticsManager::Log through the subscribed sinks to the engine and SDK
 * calls that a recorder keeps. One group of tests subscribes small recording functions that copy
 * what they hear into gHeard; another subscribes or directly calls the two real sinks and reads
 * the recorder back. State shared between tests, such as the platform and gHeard, is set again in
 * SetUp after the world has been created. Tests that step a frame must allow for the
 * StartApplication event, which the manager sends by itself at the first frame after its first
 * use.
 */
#include "engine/native/analytics.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/startup.h"
#include "engine/core/type_registry.h"
#include "engine/scenes/scene_manager.h"

#include "../core/framework_world_test.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/AnalyticsSinks.h"
#include "framework/core/AwakeStatic.h"

namespace zp_tests {
namespace {

using Nuvik::AnalyticsFields;
using Nuvik::AnalyticsManager;
using Nuvik::AnalyticsValue;
using Nuvik::AnalyticsLog::AnalyticsKelvoLog;
using Nuvik::AnalyticsLog::AnalyticsSdkLog;
using Kind = engine::AnalyticsCall::Kind;
using ::testing::ElementsAre;

// What a sink heard: the event name and a copy of its fields (or "null").
struct Heard {
    std::string name;
    // Kept apart from `fields`, because a null pointer and an empty list both leave `fields`
    // empty.
    bool null = true;
    AnalyticsFields fields;
    // The address the sink was given, for comparing identity between sinks. It is not followed
    // later, since the fields it points to need not outlive the Log call.
    const AnalyticsFields* object = nullptr;
};

// A sink is a plain function without a context argument, so what it hears has to go to a list
// outside the test body. SetUp empties it, or one test would count the events of the one before.
std::vector<Heard> gHeard;
// Copies the fields while the call is still running. A null pointer gives an entry with `null`
// set, an empty copy and a null `object`.
void RecordingSink(const std::string& name, const AnalyticsFields* fields) {
    gHeard.push_back({name, fields == nullptr, fields ? *fields : AnalyticsFields{}, fields});
}
// The prefix tells the two recording sinks apart in the one shared list, so that list also shows
// their order.
void SecondSink(const std::string& name, const AnalyticsFields* fields) { RecordingSink("second:" + name, fields); }
// Records nothing, so the entries in gHeard come from the other sinks alone.
void ThrowingSink(const std::string&, const AnalyticsFields*) { throw engine::Exception("sink broke"); }

// Both sinks' start-up hooks, alone.
void RegisterSinks() {
    // Registering subscribes nothing yet: a sink is added when its start-up phase is run, so the
    // tests call StartupHooks::Run after this.
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterOnce(&AnalyticsKelvoLog::Register);
    registry.RegisterOnce(&AnalyticsSdkLog::Register);
}

class AnalyticsTest : public FrameworkWorldTest {
protected:
    // The base class goes first because creating the world puts the platform back to its default.
    // Android is then chosen because events do not reach the sinks on a desktop platform.
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        gHeard.clear();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    }
    // Returns a copy, so a test can hold on to it while further calls are recorded.
    std::vector<engine::AnalyticsCall> Calls() { return engine::CurrentAnalyticsRecorder()->Calls(); }
    // Filters by kind and keeps the order in which the calls were recorded.
    std::vector<engine::AnalyticsCall> CallsOf(Kind kind) {
        std::vector<engine::AnalyticsCall> out;
        for (auto& c : Calls()) {
            if (c.kind == kind) out.push_back(c);
        }
        return out;
    }
};

TEST_F(AnalyticsTest, EventNamesOfOneToFortyCharactersReachTheSinksAndOthersAreRefusedWithTheError) {
    AnalyticsManager::AddOnLogEvent(&RecordingSink);
    struct Case {
        std::string name;
        bool accepted;
    };
    // The limit counts characters, not bytes. The two-byte letter shows it: the last name has 39 +
    // 1 = 40 characters in 41 bytes and is accepted, which a byte count would refuse. The one
    // before it has 20 + 20 + 1 = 41 characters and is refused.
    const Case cases[] = {{std::string(40, 'a'), true},
                          {"x", true},
                          {std::string(41, 'a'), false},
                          {"", false},
                          {std::string(20, 'a') + std::string(20, 'b') + "\xD0\xAF", false},  // 41 characters
                          {std::string(39, 'a') + "\xD0\xAF", true}};                         // 40 characters
    for (const Case& c : cases) {
        // Each case is judged by its own events. No frame is stepped here, so StartApplication
        // cannot add to the count.
        gHeard.clear();
        AnalyticsManager::Log(c.name, nullptr);
        EXPECT_EQ(gHeard.size(), c.accepted ? 1u : 0u) << c.name;
    }
    // Three of the six cases are refused: 41 letters, the empty name and the mixed name of 41
    // characters.
    EXPECT_EQ(ErrorLogs("Analytics ► Invalid parameter name: Param names can be 1..40 characters long!"), 3);
}

TEST_F(AnalyticsTest, OnADesktopPlatformNoEventReachesASinkAndNothingIsLogged) {
    // Replaces the Android setting of SetUp before the manager is first used.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    AnalyticsManager::AddOnLogEvent(&RecordingSink);
    AnalyticsManager::Log("Promo", "MainMenu", std::string("com.example"));
    // Stepping frames also gives the automatic StartApplication event its chance, and it must stay
    // away too.
    StepFrames(2);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(AnalyticsTest, TheOneFieldFormAndEverySinkSeeTheSameFieldsObjectInSubscriptionOrder) {
    AnalyticsManager::AddOnLogEvent(&RecordingSink);
    AnalyticsManager::AddOnLogEvent(&SecondSink);
    // This form takes one key and one value in place of a field list, and the sinks get a list
    // holding that single pair.
    AnalyticsManager::Log("Promo", "MainMenu", std::string("com.example.app"));
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[0].name, "Promo");
    EXPECT_EQ(gHeard[1].name, "second:Promo");
    // Equal addresses show that one field list is built for the event and handed to both sinks,
    // not one list for each.
    EXPECT_EQ(gHeard[0].object, gHeard[1].object);
    ASSERT_EQ(gHeard[0].fields.size(), 1u);
    EXPECT_EQ(gHeard[0].fields[0].first, "MainMenu");
    EXPECT_EQ(std::get<std::string>(gHeard[0].fields[0].second), "com.example.app");
}

TEST_F(AnalyticsTest, ASinkThatThrowsIsLoggedAndTheSinksAfterItMissTheEvent) {
    // The order matters: one sink stands before the throwing one and one after it, so the list
    // shows where delivery stopped.
    AnalyticsManager::AddOnLogEvent(&RecordingSink);
    AnalyticsManager::AddOnLogEvent(&ThrowingSink);
    AnalyticsManager::AddOnLogEvent(&SecondSink);
    AnalyticsManager::Log("Custom", nullptr);
    // The first sink heard the event and the third did not. The exception stays inside Log,
    // otherwise the test body would end here.
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].name, "Custom");
    EXPECT_EQ(ExceptionLogs("Analytics ► "), 1);
    EXPECT_EQ(ExceptionLogs("sink broke"), 1);
    // With the throwing sink gone, both others hear the next event, so the earlier failure left
    // the remaining subscriptions intact.
    AnalyticsManager::RemoveOnLogEvent(&ThrowingSink);
    gHeard.clear();
    AnalyticsManager::Log("Custom", nullptr);
    EXPECT_EQ(gHeard.size(), 2u);
}

TEST_F(AnalyticsTest, StartApplicationGoesOutOnceAtTheFirstFrameAfterFirstUse) {
    AnalyticsManager::AddOnLogEvent(&RecordingSink);
    // Subscribing counts as first use but sends nothing by itself; the event waits for a frame.
    EXPECT_TRUE(gHeard.empty());
    StepFrames(3);
    // This sink comes after the event has gone out. The count stays at one, so the event is
    // neither repeated nor delivered late to new subscribers.
    AnalyticsManager::AddOnLogEvent(&SecondSink);
    StepFrames(3);
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].name, "StartApplication");
    EXPECT_TRUE(gHeard[0].null);
}

TEST_F(AnalyticsTest, EverySceneChangeLogsAScreenWithTheGameModeAppendedWhenAboveZero) {
    AnalyticsManager::AddOnLogEvent(&RecordingSink);
    // Lets StartApplication go out now, so that the clearing below removes it from the counts.
    StepFrames(1);
    gHeard.clear();
    struct Case {
        int mode;
        const char* scene;
        const char* message;
    };
    // Modes above zero are joined to the scene name with an underscore: 3 gives "Painter_3", while
    // 0 and -1 leave the name as it is.
    const Case cases[] = {{3, "Painter", "Painter_3"}, {0, "gallery", "gallery"}, {-1, "menu", "menu"}};
    for (const Case& c : cases) {
        gHeard.clear();
        // Set before the scene changes, because the mode is read when the screen event is built.
        AnalyticsManager::game_mode = c.mode;
        engine::Scene scene = engine::SceneManager::CreateScene(c.scene);
        // No frame is stepped before the checks, so the screen event must be sent during the scene
        // change itself.
        ASSERT_TRUE(engine::SceneManager::SetActiveScene(scene));
        ASSERT_EQ(gHeard.size(), 1u) << c.scene;
        EXPECT_EQ(gHeard[0].name, "LogScreen");
        ASSERT_EQ(gHeard[0].fields.size(), 1u);
        EXPECT_EQ(gHeard[0].fields[0].first, "message");
        EXPECT_EQ(std::get<std::string>(gHeard[0].fields[0].second), c.message);
    }
}

TEST_F(AnalyticsTest, TheStartUpHooksSwitchTrackingAndSubscribeBothSinksInOrder) {
    RegisterSinks();
    // One hook belongs to each phase, hence the result 1 here and again for the second phase.
    EXPECT_EQ(engine::StartupHooks::Run(engine::StartupPhase::BeforeFirstScene), 1);
    // The tracking switches are already set after the first phase, while one sink is still to be
    // subscribed.
    EXPECT_TRUE(engine::EngineAnalytics::limitUserTracking());
    EXPECT_FALSE(engine::EngineAnalytics::deviceStatsEnabled());
    EXPECT_EQ(AnalyticsManager::SinkCount(), 1);
    EXPECT_EQ(engine::StartupHooks::Run(engine::StartupPhase::AfterFirstScene), 1);
    EXPECT_EQ(AnalyticsManager::SinkCount(), 2);
    StepFrames(1);  // StartApplication reaches both
    // One call of each kind shows that both sinks passed the event on, and that neither did so
    // twice.
    EXPECT_EQ(CallsOf(Kind::EngineCustomEvent).size(), 1u);
    EXPECT_EQ(CallsOf(Kind::SdkEvent).size(), 1u);
    EXPECT_EQ(CallsOf(Kind::SdkEvent)[0].name, "StartApplication");
    EXPECT_FALSE(CallsOf(Kind::SdkEvent)[0].hasParams);
}

TEST_F(AnalyticsTest, AHookFindingTheSwitchOffDoesNotSubscribe) {
    // The switch is shared by the whole process. It has to be off before the phases run, because
    // the hooks read it at that moment, and it is put back before the checks so that later tests
    // find it on.
    Nuvik::AwakeStatic::enabled = false;
    RegisterSinks();
    engine::StartupHooks::Run(engine::StartupPhase::BeforeFirstScene);
    engine::StartupHooks::Run(engine::StartupPhase::AfterFirstScene);
    Nuvik::AwakeStatic::enabled = true;
    EXPECT_EQ(AnalyticsManager::SinkCount(), 0);
    // The refused hooks log exceptions. They are marked as expected here, or TearDown would fail
    // the test; their number is not checked.
    tw().ExpectLog(engine::LogType::Exception, "by Nuvik Settings.");
}

TEST_F(AnalyticsTest, ScreenViewsGoToTheSdkAsScreensAndToTheEngineAsACustomEvent) {
    // Calls are recorded in subscription order, so calls[0] below comes from the engine sink and
    // calls[1] from the SDK sink.
    AnalyticsManager::AddOnLogEvent(&AnalyticsKelvoLog::Log);
    AnalyticsManager::AddOnLogEvent(&AnalyticsSdkLog::Log);
    // Drops whatever was recorded earlier, so that the two indexes refer to this event.
    engine::CurrentAnalyticsRecorder()->Clear();
    AnalyticsManager::Log("LogScreen", "message", std::string("Painter"));
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::EngineCustomEvent);
    EXPECT_EQ(calls[0].name, "LogScreen");
    ASSERT_EQ(calls[0].engineParams.size(), 1u);
    // The engine sink renames the field: the manager's "message" arrives as "screen".
    EXPECT_EQ(calls[0].engineParams[0].first, "screen");
    EXPECT_EQ(std::get<std::string>(calls[0].engineParams[0].second), "Painter");
    EXPECT_EQ(calls[1].kind, Kind::SdkScreen);
    // For the SDK the scene name becomes the name of the screen call and is not passed as a
    // parameter.
    EXPECT_EQ(calls[1].name, "Painter");
    EXPECT_EQ(calls[1].screenClass, "game.scene");
    // The screen call replaces the ordinary event; sending both would count the view twice.
    EXPECT_TRUE(CallsOf(Kind::SdkEvent).empty());
}

TEST_F(AnalyticsTest, TheEngineSinkPassesTextsIntsAndFloatsAndSendsOtherValuesAsText) {
    const AnalyticsFields fields{{"t", std::string("hi")},
                                 {"i", std::int32_t{7}},
                                 {"f", 0.5f},
                                 {"b", true},
                                 {"l", std::int64_t{9}},
                                 {"d", 0.25}};
    // Calls the sink directly, so the manager's checks and other subscribers play no part.
    AnalyticsKelvoLog::Log("Custom", &fields);
    const auto calls = CallsOf(Kind::EngineCustomEvent);
    ASSERT_EQ(calls.size(), 1u);
    const auto& p = calls[0].engineParams;
    ASSERT_EQ(p.size(), 6u);
    // The first three values keep their types. The other three become text: true gives "True", the
    // 64-bit 9 gives "9" and the double 0.25 gives "0.25".
    EXPECT_EQ(std::get<std::string>(p[0].second), "hi");
    EXPECT_EQ(std::get<std::int32_t>(p[1].second), 7);
    EXPECT_EQ(std::get<float>(p[2].second), 0.5f);
    EXPECT_EQ(std::get<std::string>(p[3].second), "True");
    EXPECT_EQ(std::get<std::string>(p[4].second), "9");
    EXPECT_EQ(std::get<std::string>(p[5].second), "0.25");
}

TEST_F(AnalyticsTest, ANullValueIsSentAsZeroByTheSdkAndFailsTheEngineEvent) {
    // std::monostate is the value form of null: the key is present but has nothing in it.
    const AnalyticsFields fields{{"n", std::monostate{}}};
    AnalyticsKelvoLog::Log("Custom", &fields);
    AnalyticsSdkLog::Log("Custom", &fields);
    // The engine sink gives up the whole event because of the null and logs one exception, while
    // the SDK sink puts a 64-bit zero in its place.
    EXPECT_TRUE(CallsOf(Kind::EngineCustomEvent).empty());
    EXPECT_EQ(ExceptionLogs("Kelvo analytics"), 1);
    const auto sdk = CallsOf(Kind::SdkEvent);
    ASSERT_EQ(sdk.size(), 1u);
    EXPECT_EQ(sdk[0].sdkParams, (std::vector<engine::AnalyticsSdkParameter>{{"n", std::int64_t{0}}}));
}

TEST_F(AnalyticsTest, TheSdkSinkConvertsValuesAndCutsNamesAndTexts) {
    // The spaces are cut off before the text is shortened. Of 154 characters 150 remain, then the
    // first 100, all 'x'. Shortening first would leave 98 of them after the leading spaces.
    const std::string longText = "  " + std::string(150, 'x') + "  ";
    const AnalyticsFields fields{
        {"text", longText}, {"i", std::int32_t{-4}}, {"l", std::int64_t{5}}, {"f", 1.5f}, {"d", 2.25}, {"b", false}};
    // The manager would refuse a name of 45 characters. Called directly, the sink shortens it to
    // 40.
    AnalyticsSdkLog::Log(std::string(45, 'e'), &fields);
    const auto sdk = CallsOf(Kind::SdkEvent);
    ASSERT_EQ(sdk.size(), 1u);
    EXPECT_EQ(sdk[0].name, std::string(40, 'e'));
    // Both integer types arrive as 64-bit integers, both floating types as doubles, and the bool
    // as the text "False".
    EXPECT_EQ(sdk[0].sdkParams, (std::vector<engine::AnalyticsSdkParameter>{{"text", std::string(100, 'x')},
                                                                            {"i", std::int64_t{-4}},
                                                                            {"l", std::int64_t{5}},
                                                                            {"f", 1.5},
                                                                            {"d", 2.25},
                                                                            {"b", std::string("False")}}));
}

// The SDK drops a whole event when one 64-bit value lies outside the 32-bit range: kept on purpose.
TEST_F(AnalyticsTest, AnSdkEventWithA64BitValueOutsideThe32BitRangeIsNotSent) {
    // 1 << 40 is 1,099,511,627,776, far above the 32-bit maximum of 2,147,483,647. The valid "ok"
    // field is there to show that it is lost along with the other one.
    const AnalyticsFields fields{{"ok", std::int32_t{1}}, {"big", std::int64_t{1} << 40}};
    AnalyticsSdkLog::Log("Custom", &fields);
    EXPECT_TRUE(CallsOf(Kind::SdkEvent).empty());
    EXPECT_EQ(ExceptionLogs(AnalyticsSdkLog::kLogPrefix), 1);
}

TEST_F(AnalyticsTest, EmptyFieldsGoToBothSinksAsEventsWithoutParameters) {
    AnalyticsManager::AddOnLogEvent(&AnalyticsKelvoLog::Log);
    AnalyticsManager::AddOnLogEvent(&AnalyticsSdkLog::Log);
    engine::CurrentAnalyticsRecorder()->Clear();
    // A list that exists but holds nothing, unlike the null pointer other tests pass. Both sinks
    // treat it as having no parameters.
    const AnalyticsFields empty;
    AnalyticsManager::Log("LevelComplete", &empty);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::EngineCustomEvent);
    EXPECT_FALSE(calls[0].hasParams);
    EXPECT_EQ(calls[1].kind, Kind::SdkEvent);
    EXPECT_FALSE(calls[1].hasParams);
}

TEST_F(AnalyticsTest, AScreenViewWithoutItsMessageIsAnErrorForTheSdkSinkAndNothingForTheEngineSink) {
    // The engine sink returns without a call or a log entry when there are no fields.
    AnalyticsKelvoLog::Log("LogScreen", nullptr);
    AnalyticsSdkLog::Log("LogScreen", nullptr);
    const AnalyticsFields other{{"x", std::string("y")}};
    // The message can be missing in two ways, through null fields or through fields without that
    // key. The SDK sink logs an exception for each, which makes the two counted below.
    AnalyticsSdkLog::Log("LogScreen", &other);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ExceptionLogs(AnalyticsSdkLog::kLogPrefix), 2);
}

TEST_F(AnalyticsTest, FieldsConvertToOneDisplayText) {
    const AnalyticsFields fields{{"a", std::string("x")}, {"b", std::int32_t{2}}, {"c", true}};
    // Pairs are written as key:value and joined by semicolons with none at the end. Null fields
    // give an empty text, not an error.
    EXPECT_EQ(AnalyticsManager::ConvertFieldsToString(&fields), "a:x;b:2;c:True");
    EXPECT_EQ(AnalyticsManager::ConvertFieldsToString(nullptr), "");
}

TEST_F(AnalyticsTest, TheRecorderWritesOneJsonLinePerCallWhenAFileIsSet) {
    const auto file = tw().dataDir() / "events.jsonl";
    // Set before the first call, since lines are written as calls are made.
    engine::CurrentAnalyticsRecorder()->SetLogFile(file);
    engine::AnalyticsSdk::LogEvent("Promo", {{"MainMenu", std::string("com.example")}});
    // The file is opened once and kept: a file moved away meanwhile goes on receiving the lines.
    const auto moved = tw().dataDir() / "moved.jsonl";
    // The first event must have created the file by now, or the rename would throw.
    std::filesystem::rename(file, moved);
    engine::EngineAnalytics::CustomEvent("StartApplication");
    // Opening the file again by its path would have created a new one here.
    EXPECT_FALSE(std::filesystem::exists(file));
    std::ifstream in(moved);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The recorder still holds the file while it is read, so each line must have been flushed when
    // written. An event without parameters has no "params" key at all.
    EXPECT_THAT(lines,
                ElementsAre(R"({"event":"Promo","params":[{"name":"MainMenu","value":"com.example"}],"service":"sdk"})",
                            R"({"event":"StartApplication","service":"engine"})"));
}

}  // namespace
}  // namespace zp_tests
