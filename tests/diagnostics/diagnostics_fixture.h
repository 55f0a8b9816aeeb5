/*
 * Gives the tests fakes whose state can be set and read directly, and helpers that work the window
 * through its labelled controls. SetUp registers the types, installs the manager and loads "Push";
 * a test then fills the waterfall with SetRows, calls OpenWindow, and uses Click, Switch or the
 * window's own fields. The manager answers from its two maps, so changing them in the middle of a
 * test is how a changed waterfall is played. The fixture shares ownership of the manager and
 * banner with the ads layer, which keeps them readable after the code under test has used them.
 */
#pragma once

// The diagnostics window's tests: a world on a placeholder scene with the ads layer's recording manager, a
// small-banner lifecycle that records what it is told, and waterfall rows the manager hands out.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/scenes/scene_manager.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "ads/AdEnums.h"
#include "ads/AdsTypes.h"
#include "ads/ISmallBannerLifecycle.h"
#include "audio/AudioTypes.h"
#include "diagnostics/HiddenWindow.h"
#include "diagnostics/PointerClickHandler.h"
#include "framework/FrameworkTypes.h"
#include "promo/PromoTypes.h"
#include "tests/ads/ads_fixture.h"

namespace zp_tests {

using Nuvik::ADS::AdPosition;
using Nuvik::ADS::AdSize;
using Nuvik::ADS::Core::AdStatus;
using Window = HiddenInformation::HiddenWindow;

/// A small-banner lifecycle that records its calls.
class RecordingBanner : public Nuvik::ADS::ISmallBannerLifecycle {
public:
    bool visible = false;
    AdPosition pos = AdPosition::Bottom_Centered;
    std::vector<AdPosition> refreshes;
    // Counts the calls of RefreshForCurrentScene, which change neither the position nor the
    // visibility.
    int sceneRules = 0;

    // Leaves no trace here: an override changes neither `visible` nor `pos`.
    void OverrideSettings(std::optional<bool>, AdPosition, AdSize) override {}
    bool Refresh(AdPosition ad_pos, AdSize) override {
        // Recorded before the position is judged, so a refused call shows up too.
        // Refresh(Undefined) on a new banner returns false, leaves `pos` at Bottom_Centered and
        // still adds Undefined to `refreshes`.
        refreshes.push_back(ad_pos);
        if (ad_pos == AdPosition::Undefined) return false;
        pos = ad_pos;
        return true;
    }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    void RefreshForCurrentScene() override { ++sceneRules; }
    bool visible_now() const override { return visible; }
    AdPosition position() const override { return pos; }
    AdSize size() const override { return {}; }
    AdSize next_show_size() const override { return {}; }
};

/// One waterfall row's status.
class FakeStatus : public Nuvik::ADS::IAdStatus {
public:
    FakeStatus(AdType type_, std::string id_, AdStatus s_ = AdStatus::Idle, bool ready_ = false)
        : type(type_), id(std::move(id_)), s(s_), ready(ready_) {}
    // These fields are public so that a test can change a status in place after the manager or the
    // window has taken its pointer.
    AdType type;
    std::string id;
    AdStatus s;
    bool ready;
    // Appears in a row's text as "(m)", which tells a row with a status from one without.
    std::string info = "m";
    std::string error;
    // Counts the toggles without changing `s`, so a row's status text does not move when it is
    // tapped.
    int ignoreToggles = 0;

    AdType GetAdType() override { return type; }
    AdStatus status() override { return s; }
    std::string GetIdentifier() override { return id; }
    // Network and identifier are the same string, so tests with these rows cannot tell which of
    // the two a text was built from.
    std::string GetNetwork() override { return id; }
    std::string GetMediationInfo() override { return info; }
    std::string GetError() override { return error; }
    bool IsReady() override { return ready; }
    void ToggleIgnoreMode() override { ++ignoreToggles; }
    std::string GetLoadingMode() override { return "Default"; }
};

/// One waterfall row of an order.
class FakeRow : public Nuvik::ADS::IMediationInfo {
public:
    // The identifier is what pairs an order row with a FakeStatus; SetRows gives both the same
    // one.
    explicit FakeRow(std::string id_) : id(std::move(id_)) {}
    std::string id;
    std::string network() const override { return id; }
    std::string label() const override { return {}; }
    std::string arguments() const override { return {}; }
    std::string identifier() const override { return id; }
    int lvl() const override { return 0; }
    void SetLoadingModeDefault(Nuvik::ADS::Mediation::LoadingNetMode) override {}
    bool IsDemo() const override { return false; }
};

/// The recording manager with per-type statuses and orders.
class WaterfallManager : public FakeAdsManager {
public:
    // Both maps are read with operator[], so a type never filled answers with an empty list. The
    // two lists of a type may also be given different lengths by hand.
    std::map<AdType, std::vector<std::shared_ptr<Nuvik::ADS::IAdStatus>>> statuses;
    std::map<AdType, std::vector<std::shared_ptr<Nuvik::ADS::IMediationInfo>>> orders;

    /// Rows with these identifiers (statuses Idle, not ready) for `type`.
    void SetRows(AdType type, const std::vector<std::string>& ids) {
        // Replaces the rows rather than adding to them, and makes new objects: a status the window
        // took earlier is no longer the one StatusOf returns, and the new counters start at 0.
        statuses[type].clear();
        orders[type].clear();
        for (const std::string& id : ids) {
            statuses[type].push_back(std::make_shared<FakeStatus>(type, id));
            orders[type].push_back(std::make_shared<FakeRow>(id));
        }
    }
    std::vector<std::shared_ptr<Nuvik::ADS::IAdStatus>> GetAdMediationStatus(AdType type) override {
        return statuses[type];
    }
    std::vector<std::shared_ptr<Nuvik::ADS::IMediationInfo>> GetAdMediationOrder(AdType type) override {
        return orders[type];
    }
};

/// A world on the game's content with its placeholder scene "Push" loaded, the ads settings, the waterfall manager
/// installed and the game's types registered.
class DiagnosticsTest : public AdsTest {
protected:
    void SetUp() override {
        // The base fixture goes first, since everything below builds on its world; the manager is
        // in place before the scene is loaded.
        AdsTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        Nuvik::RegisterAudioTypes();
        Nuvik::ADS::RegisterAdsTypes();
        RegisterPromoTypes();
        engine::TypeRegistry::Instance().RegisterOnce(&RegisterTestTypes);
        manager = std::make_shared<WaterfallManager>();
        // `fake`, `manager` and AdsInterop::manager all point to one object. `manager` keeps the
        // derived type, which is what makes `statuses` and `orders` reachable.
        fake = manager;
        AdsInterop::manager = manager;
        ASSERT_TRUE(engine::SceneManager::LoadScene("Push"));
    }

    void TearDown() override {
        // Read before the base class takes its fixture down. ADD_FAILURE does not return, so every
        // error is reported and the base TearDown still runs.
        for (const std::string& e : tw().UnexpectedErrors()) ADD_FAILURE() << e;
        AdsTest::TearDown();
    }

    static void RegisterTestTypes(engine::TypeRegistry& registry) {
        HiddenInformation::PointerClickHandler::Register(registry);
    }

    /// Installs a recording small-banner lifecycle.
    RecordingBanner& InstallBanner() {
        // The fixture holds a pointer of its own, so the returned reference stays good until a
        // second call replaces the banner.
        banner = std::make_shared<RecordingBanner>();
        AdsManager::small_banner_lifecycle = banner;
        return *banner;
    }

    /// Shows a window for going back to "Push" and steps its three further build frames.
    Window& OpenWindow() {
        window = Window::Show("Push");
        EXPECT_NE(window, nullptr);
        StepFrames(3);
        return *window;
    }

    /// The first object named `name` under `root`, or null.
    static engine::GameObject* Child(engine::Transform& root, const std::string& name) {
        // Goes depth first: a child's whole subtree is searched before its next sibling, so a deep
        // match in the first child wins over a direct second child. The root itself is not
        // compared.
        for (int i = 0; i < root.childCount(); ++i) {
            engine::Transform* c = root.GetChild(i);
            if (c->gameObject().name() == name) return &c->gameObject();
            if (engine::GameObject* found = Child(*c, name)) return found;
        }
        return nullptr;
    }
    engine::GameObject* Find(const std::string& name) const {
        // Gives null before OpenWindow has been called and once the window's base transform is
        // gone.
        return window != nullptr && window->baseTran ? Child(*window->baseTran, name) : nullptr;
    }

    /// The control of type T whose label reads `label`.
    template <class T>
    T* Control(const std::string& label) const {
        for (engine::Text* text : engine::Object::FindObjectsOfType<engine::Text>(true)) {
            if (text->text() != label) continue;
            // The label must be a direct child of its control. If the parent has no T the search
            // goes on, so a button and a toggle may carry the same label.
            if (engine::Transform* parent = text->transform().parent())
                if (T* control = parent->gameObject().GetComponent<T>()) return control;
        }
        ADD_FAILURE() << "no control " << label;
        return nullptr;
    }
    void Click(const std::string& label) {
        // Invokes the event directly, without a pointer, so it does not show that the button can
        // be reached on the screen. A missing label has already been reported as a failure by
        // Control.
        if (auto* button = Control<engine::Button>(label)) button->onClick.Invoke();
    }
    void Switch(const std::string& label, bool on) {
        if (auto* toggle = Control<engine::Toggle>(label)) toggle->SetIsOn(on);
    }

    std::shared_ptr<FakeStatus> StatusOf(AdType type, int i) {
        // The cast is unchecked: the list must hold FakeStatus objects, as SetRows makes them, and
        // `i` must be below its length.
        return std::static_pointer_cast<FakeStatus>(manager->statuses[type][static_cast<std::size_t>(i)]);
    }

    std::shared_ptr<WaterfallManager> manager;
    std::shared_ptr<RecordingBanner> banner;
    // Not owned by the fixture; null until OpenWindow.
    Window* window = nullptr;
};

}  // namespace zp_tests
