/*
 * Checks how stored settings text is read back as an int, a bool or a string, and how an update is
 * announced. Each test fills the settings through SetValues and reads them through the typed
 * getters, which fall back to the caller's default when the key is absent or the text does not fit
 * the type. The settings and their subscribers last for one world, so starting another run drops
 * both.
 */
#include "engine/app/remote_settings.h"

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"

#include "tests/support/next_run.h"

namespace {

using engine::RemoteSettings;

class RemoteSettingsTest : public engine::WorldTest {};

TEST_F(RemoteSettingsTest, ValuesReadAsTheAskedTypeOrGiveTheDefault) {
    RemoteSettings::SetValues({{"n", "45"},
                               {"neg", "-1"},
                               {"big", "99999999999"},
                               {"word", "soon"},
                               {"t", "TRUE"},
                               {"one", "1"},
                               {"f", "false"},
                               {"empty", ""}});
    struct Case {
        const char* key;
        int asInt;
        int boolOr;  // GetBool with the default false: 0/1; 2 when the default true comes back
    };
    for (const Case c : {Case{"n", 45, 2}, Case{"neg", -1, 2}, Case{"big", 7, 2}, Case{"word", 7, 2}, Case{"t", 7, 1},
                         Case{"one", 1, 1}, Case{"f", 7, 0}, Case{"empty", 7, 2}, Case{"absent", 7, 2}}) {
        EXPECT_EQ(RemoteSettings::GetInt(c.key, 7), c.asInt) << c.key;
        const bool withFalse = RemoteSettings::GetBool(c.key, false);
        const bool withTrue = RemoteSettings::GetBool(c.key, true);
        // Asking with both defaults shows who decided. "TRUE" gives true twice, so 1; "45" gives
        // false and then true, so the default came back and the result is 2.
        EXPECT_EQ(withFalse == withTrue ? static_cast<int>(withFalse) : 2, c.boolOr) << c.key;
    }
    EXPECT_EQ(RemoteSettings::GetString("word", "x"), "soon");
    EXPECT_EQ(RemoteSettings::GetString("absent", "x"), "x");
    EXPECT_TRUE(RemoteSettings::HasKey("empty"));
    EXPECT_FALSE(RemoteSettings::HasKey("absent"));
}

TEST_F(RemoteSettingsTest, AnUpdateIsAnnouncedAndEachWorldStartsEmpty) {
    int updates = 0;
    RemoteSettings::Updated() += engine::Action(this, [&updates] { ++updates; });
    RemoteSettings::SetValues({{"k", "v"}});
    EXPECT_EQ(updates, 0);
    RemoteSettings::NotifyUpdated();
    EXPECT_EQ(updates, 1);
    // The new run drops the subscription as well as the value, so the last notification leaves the
    // count at 1.
    zp_tests::StartNextRun();
    EXPECT_FALSE(RemoteSettings::HasKey("k"));
    RemoteSettings::NotifyUpdated();
    EXPECT_EQ(updates, 1);
}

}  // namespace
