#include "audio/Vibration.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/io/player_prefs.h"
#include "engine/native/stand_ins.h"

#include "../framework/core/framework_world_test.h"

namespace zp_tests {
namespace {

using Nuvik::Vibration;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Global because the handlers are plain functions without a place for state. It outlives a test,
// so SetUp clears it.
std::vector<bool> gChoices;
void RecordChoice(bool enabled) { gChoices.push_back(enabled); }
void ThrowOnChoice(bool) { throw std::runtime_error("handler broke"); }

class VibrationTest : public FrameworkWorldTest {
protected:
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        gChoices.clear();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    }
    std::shared_ptr<engine::VibrationStandIn> Native() {
        return engine::StandInBridge::Current()->Get<engine::VibrationStandIn>(Vibration::kNativeClass);
    }
    /// What a new run sees: the choice loaded again from the saved preferences.
    void Restart() {
        // Without a saved key the reload would fall back to the first-run default, and the test
        // would not show that the choice was kept.
        ASSERT_TRUE(engine::PlayerPrefs::HasKey(Vibration::kPrefKey));
        Vibration::valid_state = Vibration::kNotLoaded;
    }
};

TEST_F(VibrationTest, TheFirstRunVibratesAndEachVibrationCallsTheNativeClassWithItsMilliseconds) {
    EXPECT_TRUE(Vibration::IsEnabled());
    // Asking for the choice does not look up the native class. The first vibration does that and
    // keeps the result.
    EXPECT_EQ(Vibration::native_android_class(), nullptr);
    Vibration::Vibrate(20);
    Vibration::Vibrate(35);
    EXPECT_THAT(Native()->Durations(), ElementsAre(20, 35));
    EXPECT_NE(Vibration::native_android_class(), nullptr);
}

TEST_F(VibrationTest, SwitchingOffIsStoredRaisedAndKeptForTheNextRun) {
    Vibration::OnVibroEnabled += &RecordChoice;
    Vibration::SetEnabled(false, true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Vibration::kPrefKey, 7), 0);
    EXPECT_THAT(gChoices, ElementsAre(false));
    Restart();
    EXPECT_FALSE(Vibration::IsEnabled());
    Vibration::Vibrate(20);
    EXPECT_THAT(Native()->Durations(), IsEmpty());
}

TEST_F(VibrationTest, AChoiceNotSavedLastsOnlyForThisRun) {
    Vibration::SetEnabled(false, false);
    EXPECT_FALSE(Vibration::IsEnabled());
    // The choice lives only in the static state, so nothing is left for a later run to load.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Vibration::kPrefKey));
}

TEST_F(VibrationTest, OffAndroidNothingVibratesAndNothingIsLogged) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    Vibration::Vibrate(20);
    EXPECT_THAT(Native()->Durations(), IsEmpty());
    // The platform and the player's choice are separate: off Android nothing vibrates, yet the
    // choice still reads as on.
    EXPECT_TRUE(Vibration::IsEnabled());
    EXPECT_FALSE(Vibration::IsAllowPlatform(engine::RuntimePlatform::LinuxPlayer));
    EXPECT_TRUE(Vibration::IsAllowPlatform(engine::RuntimePlatform::Android));
}

TEST_F(VibrationTest, AMissingNativeClassIsLoggedOnceAndSwitchesVibrationOffForTheRun) {
    engine::StandInBridge::Current()->RemoveClass(Vibration::kNativeClass);
    Vibration::Vibrate(20);
    // The first call marks the state as unavailable, so the second returns before the lookup and
    // logs nothing more.
    Vibration::Vibrate(20);
    EXPECT_EQ(ExceptionLogs("Vibration: com.zeruduruzeve.nativevibration.Vibration class not found!"), 1);
    EXPECT_EQ(Vibration::valid_state, Vibration::kUnavailable);
    Vibration::OnVibroEnabled += &RecordChoice;
    // The choice is still saved and raised for later runs, but it does not lift the unavailable
    // state, so IsEnabled stays false in this one.
    Vibration::SetEnabled(true, true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Vibration::kPrefKey, 7), 1);
    EXPECT_THAT(gChoices, ElementsAre(true));
    EXPECT_FALSE(Vibration::IsEnabled());
}

TEST_F(VibrationTest, AThrowingHandlerIsLoggedAfterTheChoiceIsSet) {
    Vibration::OnVibroEnabled += &ThrowOnChoice;
    Vibration::SetEnabled(false, true);
    // The exception is caught and logged and does not leave SetEnabled. State and preference
    // already hold the new choice, so a broken listener cannot undo it.
    EXPECT_EQ(ExceptionLogs("handler broke"), 1);
    EXPECT_FALSE(Vibration::IsEnabled());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Vibration::kPrefKey, 7), 0);
}

}  // namespace
}  // namespace zp_tests
