/*
 * Drives the promo strip, the panel and its buttons in a small test world. PromoPanelTest
 * registers the types, sets the platform and makes a canvas; its helpers build a window, a tile
 * and a strip, and the tests then call Move by hand and compare tile positions. PanelFlowTest adds
 * an inactive panel and loose buttons, so item order, speed and store links can be checked by
 * direct calls. PromoBadgeTest fills the module's static promo set first and then instantiates the
 * shipped template, so that the panel finds its apps on activation, and reads back a drawn pixel.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"
#include "engine/textures/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include "framework/FrameworkTypes.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/screen/OrderedViewsManager.h"
#include "promo/PromoPanel.h"
#include "promo/PromoTypes.h"

namespace zp_tests {
namespace {

using PromoPlugin::MovableObject;
using PromoPlugin::PromoAnimatedUI;
using PromoPlugin::PromoButton;
using PromoPlugin::PromoItem;

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
// Flattens an event to its name followed by " key=value" for each field, so a test can look for
// one string such as "Promo MainMenu=com.maker.zoo". A null field list leaves the name alone.
void RecordingSink(const std::string& name, const Nuvik::AnalyticsFields* fields) {
    std::string line = name;
    if (fields != nullptr) {
        for (const auto& [k, v] : *fields) line += " " + k + "=" + Nuvik::AnalyticsValueText(v);
    }
    Events().push_back(line);
}

PromoItem Item(const std::string& alias) {
    PromoItem item;
    item.app_alias = alias;
    item.icon_sprite =
        engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4), {0.5f, 0.5f});
    return item;
}

/// A canvas (world units = canvas units) holding a panel on Android with interstitials allowed.
class PromoPanelTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        RegisterPromoTypes();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        Events().clear();
    }

    // Both anchors sit at the parent's centre, so the size delta is the full size: w and h are the
    // real width and height.
    static engine::RectTransform* Rect(engine::GameObject* parent, const std::string& name, float w, float h) {
        engine::GameObject* go = engine::GameObject::CreateUI(name);
        go->transform().SetParent(&parent->transform(), false);
        auto* r = go->GetComponent<engine::RectTransform>();
        r->SetAnchorMin({0.5f, 0.5f});
        r->SetAnchorMax({0.5f, 0.5f});
        r->SetSizeDelta({w, h});
        return r;
    }
    /// A horizontal strip: a window `window` wide and a tile `tile` wide under `parent`, with a button
    /// on the tile when `icons`.
    template <class Strip>
    Strip* MakeStrip(engine::GameObject* parent, float window, float tile, bool icons) {
        engine::RectTransform* mask = Rect(parent, "Mask", window, 100);
        engine::RectTransform* obj = Rect(&mask->gameObject(), "Tile", tile, 100);
        if (icons) {
            engine::RectTransform* b = Rect(&obj->gameObject(), "Button", 80, 80);
            b->gameObject().AddComponent<engine::Image>();
            b->gameObject().AddComponent<Nuvik::Linker::PromoButton>();
        }
        engine::GameObject* holder = engine::GameObject::CreateUI("Strip");
        holder->transform().SetParent(&parent->transform(), false);
        // The strip gets its tile and window while its object is inactive, so that its start-up,
        // which lays out the tiles, runs only once both pointers are set.
        holder->SetActive(false);
        auto* strip = holder->AddComponent<Strip>();
        strip->obj = obj;
        strip->mask = mask;
        holder->SetActive(true);
        return strip;
    }

    engine::GameObject* canvas = nullptr;
};

// The expected counts are the whole tiles that fit in the window plus one, with at least two: 500
// / 200 and 400 / 200 both give 2 + 1 = 3, 1000 / 100 gives 10 + 1 = 11, and 60 / 200 gives 0 + 1,
// raised to 2. The spare tile covers the gap that opens as the strip moves.
TEST_F(PromoPanelTest, TheStripCoversItsWindowWithTilesFromItsRightEnd) {
    struct Case {
        float window, tile;
        std::size_t tiles;
    };
    for (const Case& c : std::vector<Case>{{500, 200, 3}, {60, 200, 2}, {400, 200, 3}, {1000, 100, 11}}) {
        auto* strip = MakeStrip<Nuvik::Linker::MovableObject>(canvas, c.window, c.tile, false);
        StepFrames(1);
        ASSERT_EQ(strip->items_to_move.size(), c.tiles) << c.window << " / " << c.tile;
        EXPECT_NEAR(strip->obj->position().x + c.tile / 2, strip->mask->position().x + c.window / 2, 1e-3f)
            << "right edges flush";
        for (std::size_t i = 1; i < c.tiles; ++i)
            EXPECT_NEAR(strip->items_to_move[i]->position().x, strip->obj->position().x - c.tile * i, 1e-3f);
        // The strip's object and the window are siblings under the canvas, so each is destroyed by
        // itself; the extra frame lets the destruction take effect before the next case.
        engine::Object::Destroy(&strip->gameObject());
        engine::Object::Destroy(&strip->mask->gameObject());
        StepFrames(1);
    }
    EXPECT_EQ(MovableObject::GetNecessaryItems(100, 0), 1) << "a tile of no width divides nothing";
}

TEST_F(PromoPanelTest, ATileThatLeavesTheWindowJumpsBackBehindTheLastAndZeroSpeedMovesNothing) {
    auto* strip = MakeStrip<Nuvik::Linker::MovableObject>(canvas, 500, 200, false);
    StepFrames(1);
    ASSERT_EQ(strip->items_to_move.size(), 3u);
    const float first = strip->items_to_move[0]->position().x;  // 150: spans 50..250, the window ends at 250
    strip->Move(0.0f);
    EXPECT_FLOAT_EQ(strip->items_to_move[0]->position().x, first);
    strip->Move(199.0f);
    EXPECT_FLOAT_EQ(strip->items_to_move[0]->position().x, first + 199.0f) << "still touching the window";
    // At 201 the tile spans 251..451 and has left the window, so one whole round of 600 is taken
    // off: 150 + 201 - 600 = -249. The second tile only shifts, from -50 to 151.
    strip->Move(2.0f);
    EXPECT_FLOAT_EQ(strip->items_to_move[0]->position().x, first + 201.0f - 600.0f) << "3 tiles x 200 back";
    EXPECT_FLOAT_EQ(strip->items_to_move[1]->position().x, first - 200.0f + 201.0f);

    // Moving left, the tile that passes the window's left end jumps 600 forward.
    const float last = strip->items_to_move[2]->position().x;  // spans -550..-350 - 1 + 201: -350..-150
    // The third tile starts at -250 and the 201 units so far bring its centre to -49, a span of
    // -149..51. After -250 its right edge is at -199, still right of the window's end at -250; the
    // further -60 puts that edge at -259, and the tile jumps from -359 to 241.
    strip->Move(-250.0f);
    EXPECT_FLOAT_EQ(strip->items_to_move[2]->position().x, last - 250.0f) << "its right edge still inside";
    strip->Move(-60.0f);
    EXPECT_FLOAT_EQ(strip->items_to_move[2]->position().x, last - 310.0f + 600.0f);
}

TEST_F(PromoPanelTest, AnIconStripWithoutAPanelSaysSoAndKeepsMoving) {
    auto* strip = MakeStrip<Nuvik::Linker::MovableIcon>(canvas, 500, 200, true);
    StepFrames(1);
    // The icon tile grows to the window plus its height (600), so two tiles cover the window.
    EXPECT_FLOAT_EQ(strip->obj->rect().width, 600.0f);
    EXPECT_EQ(tw().CountLogs(engine::LogType::Error, "PromoAnimatedUI not found on scene"), 2);
    EXPECT_EQ(strip->icons.size(), 2u);
    ASSERT_NE(strip->icons[1].get(), nullptr);
    const float second = strip->items_to_move[1]->position().x;
    // The 600-wide tiles stand at -50 and -650. After 700 the first spans 350..950, past the
    // window's end at 250, and its jump asks for an item again, which logs the third error; the
    // second spans -250..350 and stays in view.
    strip->Move(700.0f);  // the first tile leaves the window and jumps; the second moves on
    EXPECT_EQ(tw().CountLogs(engine::LogType::Error, "PromoAnimatedUI not found on scene"), 3);
    EXPECT_FLOAT_EQ(strip->items_to_move[1]->position().x, second + 700.0f);
    tw().ExpectLog(engine::LogType::Error, "PromoAnimatedUI not found on scene");
}

class PanelFlowTest : public PromoPanelTest {
protected:
    // Returns the panel still inactive, so a test can call its methods directly; one that wants
    // the activation path calls SetActive(true) itself.
    PromoAnimatedUI* MakePanel() {
        engine::GameObject* go = engine::GameObject::CreateUI("Promo");
        go->transform().SetParent(&canvas->transform(), false);
        go->SetActive(false);
        auto* p = go->AddComponent<Nuvik::Linker::PromoAnimatedUI>();
        p->scroller = Rect(go, "Scroller", 400, 200);
        return p;
    }
    static std::vector<int> Shown(const std::vector<PromoButton*>& buttons) {
        std::vector<int> out;
        for (auto* b : buttons) out.push_back(b->item_index);
        return out;
    }
    std::vector<PromoButton*> Buttons(int count) {
        std::vector<PromoButton*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(engine::GameObject::CreateUI("B")->AddComponent<Nuvik::Linker::PromoButton>());
        return out;
    }
};

TEST_F(PanelFlowTest, ButtonsTakeTheItemsInTurnAndWrapsSlideTheWindowRoundTheRing) {
    PromoAnimatedUI* panel = MakePanel();
    panel->items = {Item("a.zero"), Item("a.one"), Item("a.two")};
    auto buttons = Buttons(5);
    for (auto* b : buttons) panel->OnItemRepositioned(b, 5);
    EXPECT_EQ(Shown(buttons), (std::vector<int>{0, 1, 2, 0, 1}));
    panel->saved_speed = 1.0f;
    // Read as a ring of three, 0 1 2 0 1 has a 2 both after its last entry and before its first,
    // so with a positive speed the button that held 0 turns to item 2.
    panel->OnItemRepositioned(buttons[0], 5);
    EXPECT_EQ(buttons[0]->item_index, 2);
    EXPECT_EQ(buttons[0]->app_alias, "a.two");

    // A shorter list replaces the items: the ring positions stay inside it.
    panel->items = {Item("b.only")};
    panel->OnItemRepositioned(buttons[1], 5);
    EXPECT_EQ(buttons[1]->item_index, 0);
    panel->OnItemRepositioned(buttons[2], 5);
    EXPECT_EQ(buttons[2]->app_alias, "b.only");
    panel->items.clear();
    panel->OnItemRepositioned(buttons[3], 5);  // nothing to show, nothing breaks
    EXPECT_EQ(panel->head, 0);
    EXPECT_EQ(panel->tail, 0);
}

TEST_F(PanelFlowTest, TheSpeedEasesBackToItsDirectionAfterAFling) {
    PromoAnimatedUI* panel = MakePanel();
    const float dt = 1.0f / 60.0f;
    panel->StepSpeed(dt);
    EXPECT_FLOAT_EQ(panel->saved_speed, 25.0f * dt);
    panel->my_time_scale = 10.0f;
    int frames = 0;
    // Each step closes 0.3 x dt = 0.005 of the gap to 1: the first goes from 10 to 10 - 9 x 0.005
    // = 9.955. Such easing alone only nears its target, so the loop ends when StepSpeed sets the
    // factor to exactly 1, and the inner check leaves that last step out. After 100 frames the gap
    // is still about 5.45, hence the lower bound on the frame count.
    while (panel->my_time_scale != 1.0f && frames < 100000) {
        const float before = panel->my_time_scale;
        panel->StepSpeed(dt);
        if (panel->my_time_scale != 1.0f) {
            EXPECT_NEAR(panel->my_time_scale, before + (1 - before) * dt * 0.3f, 1e-4f);
        }
        ++frames;
    }
    EXPECT_FLOAT_EQ(panel->my_time_scale, 1.0f);
    EXPECT_GT(frames, 100);

    // A downward swipe of 200 from factor 1: k 15, clamped to -10, and it eases back to -1.
    panel->touch_pos = {0, 100};
    panel->focus = true;
    panel->Swipe({0, -100});
    EXPECT_FLOAT_EQ(panel->my_time_scale, -10.0f);
    EXPECT_FALSE(panel->focus) << "one push per press";
    // The factor now comes to rest at -1 instead of 1: the easing target takes the sign of the
    // push, so the strip keeps running the way it was flung.
    for (int i = 0; i < 100000 && panel->my_time_scale != -1.0f; ++i) panel->StepSpeed(dt);
    EXPECT_FLOAT_EQ(panel->my_time_scale, -1.0f);
    EXPECT_LT(panel->saved_speed, 0.0f);

    panel->touch_pos = {0, 0};
    panel->Swipe({0, 20});
    EXPECT_FLOAT_EQ(panel->my_time_scale, -1.0f) << "20 units is no swipe";
}

TEST_F(PanelFlowTest, ATapOpensThePromotedAppsStorePageWithReferralTagsAndLogsPromo) {
    Nuvik::AnalyticsManager::AddOnLogEvent(&RecordingSink);
    auto* button = Buttons(1)[0];
    button->Init(Item("com.maker.zoo"), 0);
    button->Action();
    // The tags travel as one referrer parameter, so their own = and & are percent-encoded as %3D
    // and %26; left plain, the & would end the parameter after the first tag.
    EXPECT_EQ(engine::Application::LastOpenedURL(),
              "market://details?id=com.maker.zoo&referrer=utm_source%3DPromoBox%26utm_medium%3Dnuvik_referral"
              "%26utm_campaign%3Dcom.zeruduruzeve.zundapaint");
    EXPECT_NE(std::find(Events().begin(), Events().end(), "Promo MainMenu=com.maker.zoo"), Events().end());

    auto* empty = Buttons(1)[0];
    // This button was never given an item, so its package name is empty: Action logs the error
    // without opening a link, and the count of opened URLs stays at the one from above.
    empty->Action();
    EXPECT_EQ(engine::Application::OpenedURLs().size(), 1u);
    tw().ExpectLog(engine::LogType::Error, "PromoModule: Action error: package_name is empty");
}

TEST_F(PanelFlowTest, ThePanelJoinsTheStackOnlyWithItemsAndOnlyWhereInterstitialsAreAllowed) {
    PromoAnimatedUI* panel = MakePanel();
    panel->gameObject().SetActive(true);
    EXPECT_FALSE(panel->is_active) << "no item with an icon yet";
    EXPECT_FALSE(panel->scroller->gameObject().activeSelf()) << "children hidden";
    // The event carries no arguments, so the set has to be filled before it is raised; the panel,
    // switched on but not yet in the stack, hears it and takes both items from there.
    PromoPlugin::PromoModule::promo_set = {Item("a.one"), Item("a.two")};
    PromoPlugin::PromoModule::OnPackageReceived.Invoke();
    EXPECT_TRUE(panel->is_active);
    EXPECT_EQ(panel->items.size(), 2u);
    EXPECT_EQ(Nuvik::OrderedViewsManager::TopOrder(), -100);
    EXPECT_TRUE(panel->scroller->gameObject().activeSelf());
    panel->gameObject().SetActive(false);
    EXPECT_FALSE(panel->is_active);

    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    PromoAnimatedUI* desktop = MakePanel();
    desktop->gameObject().SetActive(true);
    EXPECT_FALSE(desktop->gameObject().activeSelf()) << "the desktop shows no promotion";
}

}  // namespace
}  // namespace zp_tests

namespace zp_tests {
namespace {

/// The shipped badge template drawn at 1280 x 720 with promoted apps whose icons are loaded.
class PromoBadgeTest : public PromoPanelTest {};

TEST_F(PromoBadgeTest, TheBadgeShowsThePromotedIconsInItsWindowAndTurnsThemOver) {
    engine::Screen::SetSize(1280, 720);
    engine::EnableRendering(tw(), 1280, 720);
    auto icon = std::make_shared<engine::Texture2D>(8, 8);
    std::vector<engine::Color32> px(64, engine::Color32(229, 57, 53, 255));
    icon->SetPixels32(px);
    icon->Apply();
    PromoItem red = Item("com.maker.red");
    red.icon_sprite = engine::Sprite::Create(icon, engine::Rect(0, 0, 8, 8), {0.5f, 0.5f});
    // The set is in place before the template is instantiated, so no package event is needed for
    // the panel to become active.
    PromoPlugin::PromoModule::promo_set = {red, Item("com.maker.blue")};
    auto templ = engine::Template::Load("PromoModuleRes/PromoPanel");
    ASSERT_NE(templ, nullptr);
    engine::Object::Instantiate(*templ);
    StepFrames(2);
    auto* panel = engine::GameObject::Find("Promo")->GetComponent<PromoAnimatedUI>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->is_active);
    EXPECT_EQ(panel->movable_objects.size(), 2u) << "the strip and the star";
    auto* strip = engine::GameObject::Find("Strip")->GetComponent<PromoPlugin::MovableIcon>();
    ASSERT_EQ(strip->icons.size(), 2u);
    EXPECT_EQ(strip->icons[0]->app_alias, "com.maker.red");
    EXPECT_EQ(strip->icons[1]->app_alias, "com.maker.blue");
    // The red icon fills the window's middle (the badge sits 105 px from the bottom-left corner).
    EXPECT_EQ(engine::ReadPixel(tw(), 105, 109), engine::Color32(229, 57, 53, 255));
    if (const char* out = std::getenv("ZP_PROMO_SHOT")) engine::SaveScreenshot(tw(), out);
    // At the 25 units a second of factor 1, eight seconds come to 200 units of travel; the icon
    // must still hold an item afterwards.
    StepSeconds(8.0);
    EXPECT_NE(strip->icons[0]->item_index, -1);
}

}  // namespace
}  // namespace zp_tests
