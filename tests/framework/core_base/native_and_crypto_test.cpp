#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/crypto/crypto.h"
#include "engine/log/log.h"
#include "engine/native/stand_ins.h"

#include "framework/core/EncryptionTool.h"
#include "framework/core/NativeUtils.h"
#include "framework/settings/NuvikSettings.h"
#include "tests/support/sandbox.h"

namespace {

using Nuvik::Utility::NativeUtils;

class NativeUtilsTest : public ::testing::Test {
protected:
    zp_tests::Sandbox sandbox;
    engine::LogCapture capture;
    // Declared after the sandbox and therefore initialised after it, so the bridge fetched is the
    // one current once the sandbox stands.
    std::shared_ptr<engine::StandInBridge> bridge = engine::StandInBridge::Current();

    std::shared_ptr<engine::UtilsStandIn> Utils() {
        return bridge->Get<engine::UtilsStandIn>(engine::UtilsStandIn::kClassName);
    }
};

TEST_F(NativeUtilsTest, OnAndroidTheNativeClassAnswersAndEveryHandleIsReleased) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // Taken as a baseline because the count is shared; matching it at the end shows that no call
    // kept a handle.
    const int handlesBefore = engine::AndroidJavaObject::LiveHandleCount();
    Utils()->SetDpi(320.0f);
    // Pixels are dp times dpi over 160: 50 * 320 / 160 = 100.
    EXPECT_FLOAT_EQ(NativeUtils::ConvertDpToPixel(50.0f), 100.0f);
    EXPECT_EQ(Utils()->CallCount("convertDpToPixel"), 1);

    Utils()->SetInstalledApps({"com.b", "com.d"});
    // Results are zero-based positions in the list passed in, so "com.b" and "com.d" give 1 and 3.
    EXPECT_EQ(NativeUtils::FilterInstalledAppsIndexes({"com.a", "com.b", "com.c", "com.d"}), (std::vector<int>{1, 3}));
    const auto call = Utils()->LastCall("filterInstalledApps");
    ASSERT_TRUE(call.has_value());
    ASSERT_EQ(call->args.size(), 1u);
    // The names travel as one string with a line break after each, the last one included.
    EXPECT_EQ(call->args[0], engine::JavaValue::String("com.a\ncom.b\ncom.c\ncom.d\n"));

    bridge->Get<engine::BuildVersionStandIn>(engine::BuildVersionStandIn::kClassName)->SetSdkInt(29);
    EXPECT_EQ(NativeUtils::GetSystemVersion(), 29.0f);
    EXPECT_EQ(engine::AndroidJavaObject::LiveHandleCount(), handlesBefore);
}

TEST_F(NativeUtilsTest, InstalledIndicesComeBackSortedWhateverTheNativeOrder) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // A scripted answer that is out of order, so the sorting must happen on the calling side.
    Utils()->SetAnswer("filterInstalledApps", engine::JavaValue::IntArray({4, 0, 2}));
    EXPECT_EQ(NativeUtils::FilterInstalledAppsIndexes({"a", "b", "c", "d", "e"}), (std::vector<int>{0, 2, 4}));
}

TEST_F(NativeUtilsTest, ANativeFailureReachesTheCallerAfterTheHandleIsReleased) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    const int handlesBefore = engine::AndroidJavaObject::LiveHandleCount();
    // The failure comes from the method call, when a handle is already open, so it must be
    // released while the exception passes through.
    Utils()->SetFailure("convertDpToPixel", "java.lang.IllegalStateException", "no display");
    EXPECT_THROW(NativeUtils::ConvertDpToPixel(1.0f), engine::AndroidJavaException);
    EXPECT_EQ(engine::AndroidJavaObject::LiveHandleCount(), handlesBefore);
    // With the class gone the lookup itself fails, and that error reaches the caller too.
    bridge->RemoveClass(engine::UtilsStandIn::kClassName);
    EXPECT_THROW(NativeUtils::FilterInstalledAppsIndexes({"a"}), engine::AndroidJavaException);
}

TEST_F(NativeUtilsTest, OffAndroidNothingNativeIsCalled) {
    engine::Screen::SetDpi(240.0f);
    // The same formula with the engine's own screen density: 10 * 240 / 160 = 15.
    EXPECT_FLOAT_EQ(NativeUtils::ConvertDpToPixel(10.0f), 15.0f);
    // An empty list here means that nothing could be asked, not that the apps are missing.
    EXPECT_TRUE(NativeUtils::FilterInstalledAppsIndexes({"com.a", "com.b"}).empty());
    EXPECT_EQ(NativeUtils::GetSystemVersion(), -1.0f);
    EXPECT_TRUE(bridge->Calls().empty());
}

TEST_F(NativeUtilsTest, IosVersionIsTheFirstTwoPartsAsADecimalNumber) {
    struct Case {
        std::string text;
        float expected;
    };
    // Empty parts are skipped before the first two are taken: "16..2.9" becomes 16 and 2, so 16.2,
    // and ".17.1" starts at 17. A single part stands alone.
    const Case cases[] = {{"14.4.1", 14.4f}, {"15", 15.0f}, {"16..2.9", 16.2f}, {".17.1", 17.1f}, {"13.0", 13.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(NativeUtils::ParseIOSVersion(c.text), c.expected) << c.text;
    // These have no part left, or one of the two parts used is not a number.
    for (const std::string& bad : std::vector<std::string>{"", "beta", "14.x", "..."}) {
        EXPECT_THROW(NativeUtils::ParseIOSVersion(bad), engine::FormatException) << bad;
    }
}

TEST_F(NativeUtilsTest, OnIosTheSystemVersionIsReadOrLoggedAsMinusOne) {
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    engine::SystemInfo::SetOperatingSystem("iOS 14.4.1");
    EXPECT_FLOAT_EQ(NativeUtils::GetSystemVersion(), 14.4f);
    // The parse error does not reach the caller here, unlike in ParseIOSVersion; it is logged and
    // replaced by -1.
    engine::SystemInfo::SetOperatingSystem("iPhone OS unknown");
    EXPECT_EQ(NativeUtils::GetSystemVersion(), -1.0f);
    EXPECT_EQ(capture.Count(engine::LogType::Exception, "CatchedException: iOS.Device.systemVersion: FormatException"),
              1);
}

// ---- encryption -----------------------------------------------------------------------------------

constexpr const char* kKey = "WDAzLGpkCvynM1obpNJhudu0Yw2mPGbE";

TEST(EncryptionTool, EncryptsWithAes256EcbAndPkcs7AsBase64) {
    // The key has 32 characters, the 256 bits that AES-256 needs. ECB uses no random start value,
    // so equal text gives equal output and can be compared with a fixed answer.
    Nuvik::Utility::EncryptionTool tool(kKey);
    // Known answer: openssl enc -aes-256-ecb with the same key.
    EXPECT_EQ(tool.EncryptString("hello"), "6MyQRTaUO5UGdMede0eliA==");
    EXPECT_EQ(tool.DecryptString("6MyQRTaUO5UGdMede0eliA=="), "hello");
    // The lengths test the padding: empty text still fills a block of 16 bytes, and 16 characters
    // grow to 32 because PKCS7 adds a full block. The Cyrillic text has characters of several
    // bytes.
    for (const std::string& text :
         std::vector<std::string>{"", "Привет, Tibbo!", std::string(16, 'x'), std::string(100, 'y')}) {
        EXPECT_EQ(tool.DecryptString(tool.EncryptString(text)), text);
    }
}

TEST(EncryptionTool, NumbersRoundTripThroughTheirLittleEndianBytes) {
    Nuvik::Utility::EncryptionTool tool(kKey);
    for (int v : {0, 1, -1, 123456789, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_EQ(tool.DecryptInt(tool.EncryptInt(v)), v);
    }
    // Exact comparison is right for these floats, since their bytes are carried over without
    // rounding.
    for (float v : {0.0f, -2.5f, 3.14159f, std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(tool.DecryptFloat(tool.EncryptFloat(v)), v);
    }
    // NaN is not equal to itself, so it needs its own check.
    EXPECT_TRUE(std::isnan(tool.DecryptFloat(tool.EncryptFloat(std::numeric_limits<float>::quiet_NaN()))));
    // The plain form inside is the Base64 text of the 4 bytes: 1 is "AQAAAA==".
    EXPECT_EQ(tool.DecryptString(tool.EncryptInt(1)), "AQAAAA==");
}

TEST(EncryptionTool, FailuresReachTheCaller) {
    Nuvik::Utility::EncryptionTool tool(kKey);
    EXPECT_THROW(tool.DecryptString("not base64!"), engine::FormatException);
    // Valid Base64 for one full block, but it decrypts to bytes without proper padding, so the
    // error comes from the cipher and not from the format.
    EXPECT_THROW(tool.DecryptString("AAAAAAAAAAAAAAAAAAAAAA=="), engine::CryptographicException);
    // Decrypts well, but "AQ==" holds a single byte where an int needs four.
    EXPECT_THROW(tool.DecryptInt(tool.EncryptString("AQ==")), engine::FormatException);
    EXPECT_THROW(Nuvik::Utility::EncryptionTool("short"), engine::CryptographicException);
    tool.Dispose();
    EXPECT_THROW(tool.EncryptString("x"), engine::CryptographicException);
    // A repeated Dispose must not throw.
    tool.Dispose();
}

TEST(EncryptionTool, TheKeyComesFromTheSettings) {
    zp_tests::Sandbox sandbox;
    auto settings = std::make_shared<Nuvik::NuvikSettingsData>();
    settings->encryption_key = kKey;
    Nuvik::NuvikSettings::SetForTests(settings);
    Nuvik::Utility::EncryptionTool tool;
    EXPECT_EQ(tool.EncryptString("hello"), "6MyQRTaUO5UGdMede0eliA==");

    // The settings hold this same shared object, so clearing the key here affects the next tool
    // that is built.
    settings->encryption_key.clear();
    try {
        Nuvik::Utility::EncryptionTool unset;
        // Reached only if the constructor accepted the empty key. The message has to name the
        // setting, so that whoever reads it knows what to fill in.
        FAIL() << "a tool without a key was made";
    } catch (const engine::CryptographicException& e) {
        EXPECT_NE(e.Message().find("encryption_key"), std::string::npos);
    }
}

}  // namespace
