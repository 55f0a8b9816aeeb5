// The title scene as the game ships it, with every library's types: the promotion badge keeps clear
// of the play button, the family and the dress-up shelf at every screen shape; the daily reminder is
// scheduled once per install, in the device's language, for tomorrow at 10:00; and the rating prompt
// shown over the game restarts the interstitial interval through the ads layer.

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/data/date_time.h"
#include "engine/io/player_prefs.h"
#include "engine/native/stand_ins.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/world_test.h"
#include "engine/textures/texture2d.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform_utility.h"

#include "ads/AdsManager.h"
#include "app/game_boot.h"
#include "promo/NotificationBuilder.h"
#include "promo/NotificationStandIn.h"
#include "promo/PromoModule.h"
#include "promo/PromoPanel.h"
#include "promo/RateMeModule.h"

namespace zp_tests {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

// Screen size in pixels, the parameter of the badge test below.
struct Shape {
    int width, height;
};

// gtest finds PrintTo through argument-dependent lookup, so it has to stay in Shape's namespace.
// With it a failing case reads "1280x720" instead of a dump of raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

/// Every library registered as the game does, on Android, on a clock at 2024-01-03 12:00 UTC in a
/// time zone 3 hours ahead.
class TitleServicesTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        RegisterGameTypes();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        // 12:00 UTC is 15:00 on the device, still January 3, so "tomorrow at 10:00" is January 4
        // local time. A test that expects other dates has to redo this sum with the 3 hour offset.
        clock = std::make_shared<engine::FakeClock>(DateTime(2024, 1, 3, 12, 0, 0, 0, DateTimeKind::Utc),
                                                    TimeSpan::FromHours(3));
        scoped = std::make_unique<engine::ScopedClock>(clock);
    }
    void TearDown() override {
        // The clock override ends before the world does, the reverse of SetUp. Left to the
        // member's destructor, it would outlast the base TearDown.
        scoped.reset();
        engine::WorldTest::TearDown();
    }

    std::shared_ptr<engine::FakeClock> clock;
    std::unique_ptr<engine::ScopedClock> scoped;
};

TEST_F(TitleServicesTest, TheReminderIsScheduledOnceForTomorrowAtTenInTheDevicesLanguage) {
    // Set before the scene loads, so the reminder made during the title scene picks the Russian
    // texts checked below.
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Russian);
    auto standIn = engine::StandInBridge::Current()->Get<NotificationStandIn>(NotificationStandIn::kClassName);
    ASSERT_NE(standIn, nullptr);
    ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
    auto* builder = engine::GameObject::Find("DailyReminder")->GetComponent<NotificationBuilder>();
    ASSERT_NE(builder, nullptr);
    // A language without texts of its own reads the English ones.
    EXPECT_EQ(builder->SelectText(static_cast<int>(engine::SystemLanguage::German))->title, "Let's paint together!");
    // The two steps bracket the 3 s delay: after 2.5 s nothing may be stored yet, and after 3.5 s
    // in total the reminder has to be there.
    StepSeconds(2.5);
    EXPECT_THAT(standIn->Notifications(), ::testing::IsEmpty()) << "3 s after the scene starts";
    StepSeconds(1.0);

    const auto stored = standIn->Notifications();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].title, "Давай рисовать!");
    EXPECT_EQ(stored[0].message, "Кисточки и краски уже ждут тебя. Возвращайся и раскрась новую картинку!");
    // 10:00 local is written as if it were UTC and then moved back by the 3 hour offset, which
    // gives 07:00 UTC on January 4.
    const DateTime tomorrowTenLocal = DateTime(2024, 1, 4, 10, 0, 0, 0, DateTimeKind::Utc) - TimeSpan::FromHours(3);
    // The target is in Unix milliseconds: ticks since the epoch divided by the ticks in a
    // millisecond, here 1704351600000.
    EXPECT_EQ(stored[0].targetTime,
              (tomorrowTenLocal.Ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond);
    EXPECT_EQ(stored[0].repeatRate, 86'400'000) << "every day";
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("DailyPaintReminder"));

    // Coming back to the title (this run or the next) adds no second reminder.
    ASSERT_TRUE(engine::SceneManager::LoadScene("menu"));
    ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
    // Longer than the 3 s delay, so a second reminder would have been stored by now; a shorter
    // wait would let the count of one pass without proof.
    StepSeconds(4.0);
    EXPECT_EQ(standIn->Notifications().size(), 1u);
    EXPECT_EQ(tw().CountLogs(engine::LogType::Error, "unknown component type"), 0);
}

TEST_F(TitleServicesTest, TheRatingPromptOverTheGameRestartsTheInterstitialInterval) {
    StepSeconds(5.0);
    // No frame is stepped between this reading and the prompt, so the time the ads layer records
    // can be compared with it directly.
    const float now = engine::Time::unscaledTime();
    // Without this check the comparison after the prompt could hold even if the prompt had changed
    // nothing.
    ASSERT_NE(Nuvik::AdsManager::last_interstitial_time, now);
    ASSERT_TRUE(RateMePlugin::RateMeModule::ShowDialogue(true, true, false)) << "the prompt over the game";
    EXPECT_FLOAT_EQ(Nuvik::AdsManager::last_interstitial_time, now) << "the interval starts again";
    RateMePlugin::RateMeModule::ShowDialogue(false, false, false);
}

// Adds the Shape parameter to the title fixture, so each shape gets the same registered types,
// platform and clock through the inherited SetUp.
class BadgeAtEveryShape : public TitleServicesTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(BadgeAtEveryShape, TheBadgeKeepsClearOfThePlayButtonTheFamilyAndTheShelf) {
    const Shape shape = GetParam();
    // The size is in place before the scene loads, so the canvas and camera never see another
    // shape during the test.
    engine::Screen::SetSize(shape.width, shape.height);
    // Two promoted apps whose icons are loaded.
    for (const char* alias : {"com.maker.zoo", "com.maker.cars"}) {
        PromoPlugin::PromoItem item;
        item.app_alias = alias;
        item.icon_sprite =
            engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4), {0.5f, 0.5f});
        // The list is filled before the scene loads, so the promotion panel finds two items with
        // icons when it starts.
        PromoPlugin::PromoModule::promo_set.push_back(item);
    }
    ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
    StepFrames(3);
    auto* panel = engine::GameObject::Find("Promo")->GetComponent<PromoPlugin::PromoAnimatedUI>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->is_active) << "the badge shows";

    const engine::Rect screen(0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height));
    // ScreenRect and the camera's WorldToScreenPoint both give screen coordinates, which is what
    // allows interface and world objects to be compared as plain rectangles.
    const engine::Rect badge = engine::RectTransformUtility::ScreenRect(
        *engine::GameObject::Find("PromoPanel/Promo/Badge")->GetComponent<engine::RectTransform>());
    EXPECT_GE(badge.xMin(), 0.0f);
    EXPECT_GE(badge.yMin(), 0.0f);
    EXPECT_LE(badge.xMax(), screen.xMax());
    EXPECT_LE(badge.yMax(), screen.yMax());

    const engine::Rect play = engine::RectTransformUtility::ScreenRect(
        *engine::GameObject::Find("Canvas/ButtonPlay")->GetComponent<engine::RectTransform>());
    EXPECT_FALSE(badge.Overlaps(play)) << "the play button";

    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    int compared = 0;
    for (const char* name : {"Zunda_mama", "Bramel", "Tibbo", "Papa", "Easel", "Shelf"}) {
        const engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        for (const engine::SpriteRenderer* r : go->GetComponentsInChildren<engine::SpriteRenderer>()) {
            // A disabled renderer or one without a sprite draws nothing, so its bounds are no
            // obstacle for the badge.
            if (!r->enabled() || !r->sprite) continue;
            const engine::Bounds b = r->bounds();
            // Two opposite corners are enough while the camera is neither rotated nor mirrored:
            // the lower world corner then stays the lower one on screen, and width and height come
            // out positive.
            const engine::Vector3 lo = cam->WorldToScreenPoint(b.center - b.extents);
            const engine::Vector3 hi = cam->WorldToScreenPoint(b.center + b.extents);
            const engine::Rect drawn(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            EXPECT_FALSE(badge.Overlaps(drawn)) << r->gameObject().Path();
            ++compared;
        }
    }
    // Guards against an empty pass: if the renderers were all skipped, the overlap checks above
    // would never run.
    EXPECT_GT(compared, 20) << "every character's parts and every piece on the shelf";
}

// All landscape, with width to height ratios of about 1.78, 1.33, 1.67 and 2.17, so both a nearly
// square and a very wide screen are covered.
INSTANTIATE_TEST_SUITE_P(TitleScene, BadgeAtEveryShape,
                         ::testing::Values(Shape{1280, 720}, Shape{1024, 768}, Shape{800, 480}, Shape{2340, 1080}));

}  // namespace
}  // namespace zp_tests
