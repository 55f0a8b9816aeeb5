// The waterfall inspector of the diagnostics window: choosing a type, its rows and their live statuses.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testing/render_testing.h"
#include "engine/ui/event_data.h"
#include "engine/ui/scroll_rect.h"

#include "tests/diagnostics/diagnostics_fixture.h"

namespace zp_tests {
namespace {

// Starts each test with rows for two types and none for Rewarded, which serves as the type without
// statuses. The window is already open, so later changes to the manager reach it only by an event,
// a check or a new choice.
class InspectorTest : public DiagnosticsTest {
protected:
    void SetUp() override {
        DiagnosticsTest::SetUp();
        manager->SetRows(AdType::Small, {"AdMob", "Unity", "Demo"});
        manager->SetRows(AdType::Interstitial, {"AdMob", "Vungle"});
        OpenWindow();
    }
    // The toggles are indexed by the value of AdType. Setting one runs its listeners at once, so
    // the results can be read without stepping a frame.
    void Choose(AdType type, bool on) { window->mediationToggles[static_cast<int>(type)]->SetIsOn(on); }
    // Copies the texts, so an earlier result can be compared after a rebuild. It is empty when no
    // type is shown, and a row whose text object was destroyed reads "<gone>".
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> out;
        if (window->targetMediation)
            for (const auto& e : window->targetMediation->elements) out.push_back(e ? e->text() : "<gone>");
        return out;
    }
    // Tests compare this pointer to tell a rebuild, which makes a new container, from a rewrite of
    // the rows in place.
    engine::GameObject* Container() const {
        return window->targetMediation ? window->targetMediation->container.get() : nullptr;
    }
};

TEST_F(InspectorTest, ChoosingATypeShowsItsRowsAndAnotherTypeReplacesThem) {
    Choose(AdType::Small, true);
    ASSERT_NE(Container(), nullptr);
    EXPECT_EQ(Container()->name(), "AdsSmall");
    EXPECT_EQ(window->adsHeaderType->text(), "Small Ad");
    engine::Transform& rows = Container()->transform();
    ASSERT_EQ(rows.childCount(), 3);
    for (int k = 0; k < 3; ++k) {
        engine::RectTransform* row = rows.GetChild(k)->gameObject().rectTransform();
        EXPECT_EQ(row->gameObject().name(), "NetworkOne");
        // Rows are 50 high and 56 apart, so they start 0, 56 and 112 below mediationPosition; the
        // content ends at 3 * 56 = 168 below it.
        EXPECT_FLOAT_EQ(row->anchoredPosition().y, -(window->mediationPosition + 56.0f * k));
        EXPECT_FLOAT_EQ(row->sizeDelta().y, 50);
    }
    EXPECT_FLOAT_EQ(window->mainContentTran->sizeDelta().y, window->mediationPosition + 3 * 56);
    EXPECT_EQ(RowTexts()[1], "<color=#ff0000ff>2. Unity</color>(m)");

    Choose(AdType::Interstitial, true);
    // Turning one type on turns the other's toggle off, and that must not clear the rows just
    // built.
    EXPECT_FALSE(window->mediationToggles[0]->isOn());
    EXPECT_EQ(Container()->name(), "AdsInterstitial");
    EXPECT_EQ(window->adsHeaderType->text(), "Interstitial Ad");
    EXPECT_EQ(RowTexts().size(), 2u);
    // The new container is there at once, but the old one is looked for only after a frame, when
    // its destruction has taken effect.
    StepFrames(1);
    EXPECT_EQ(engine::GameObject::Find("AdsSmall"), nullptr);
    EXPECT_EQ(AdsManager::statusChanged.Count(), 1);  // one subscription through the switch

    // Turning off the shown type has to undo everything: rows, header, content height and the
    // subscription.
    Choose(AdType::Interstitial, false);
    EXPECT_EQ(window->targetMediation, nullptr);
    EXPECT_EQ(window->adsHeaderType->text(), "Empty Mediation");
    EXPECT_FLOAT_EQ(window->mainContentTran->sizeDelta().y, window->mediationPosition);
    EXPECT_EQ(AdsManager::statusChanged.Count(), 0);
}

TEST_F(InspectorTest, ATypeWithoutStatusesReadsEmptyMediationWithItsToggleOnAlsoWithoutAManager) {
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        // The fixture's own pointer keeps the manager alive, so it can be installed again after
        // the loop.
        if (!installed) AdsInterop::manager = nullptr;
        Choose(AdType::Rewarded, true);
        EXPECT_TRUE(window->mediationToggles[2]->isOn());
        // The toggle stays on though no type is taken as shown, so the toggle alone does not tell
        // whether there are rows.
        EXPECT_EQ(window->currentAdsType, AdType::None);
        EXPECT_EQ(window->adsHeaderType->text(), "Empty Mediation");
        EXPECT_FALSE(window->enabledTypeToggle->isOn());
        // Returns the toggle to off, so the second pass makes a real change as well.
        Choose(AdType::Rewarded, false);
    }
    // Choosing a type with rows later follows its statuses once, with one check.
    AdsInterop::manager = manager;
    Choose(AdType::Rewarded, true);
    // A choice without rows must leave nothing behind: the count below would be 2 if Rewarded had
    // subscribed too.
    Choose(AdType::Small, true);
    EXPECT_EQ(AdsManager::statusChanged.Count(), 1);
}

TEST_F(InspectorTest, ARowReadsItsNumberIdentifierStatusInfoAndError) {
    struct Case {
        const char* name;
        bool present;
        AdStatus s;
        bool ready;
        const char* error;
        const char* text;
    };
    // Idle is left out of the text, while other statuses follow a colon. Ready makes Idle and
    // Loading green, but Pending stays grey even when ready. Line breaks are taken out of the
    // error, so "no\r\nfill\n" becomes [nofill], and an empty error adds no brackets. Without a
    // status the row reads Pending and has no "(m)".
    const Case cases[] = {
        {"missing", false, AdStatus::Idle, false, "", "<color=#646464ff>3. Net</color>:Pending"},
        {"idle ready", true, AdStatus::Idle, true, "", "<color=#008000ff>3. Net</color>(m)"},
        {"loading ready", true, AdStatus::Loading, true, "", "<color=#008000ff>3. Net</color>:Loading(m)"},
        {"error", true, AdStatus::Error, false, "no\r\nfill\n", "<color=#ff0000ff>3. Net</color>:Error(m)[nofill]"},
        {"pending", true, AdStatus::Pending, true, "", "<color=#646464ff>3. Net</color>:Pending(m)"},
        {"init failed", true, AdStatus::InitFailed, false, "", "<color=#646464ff>3. Net</color>:InitFailed(m)"},
        {"not supported", true, AdStatus::NotSupportedType, false, "",
         "<color=#646464ff>3. Net</color>:NotSupportedType(m)"},
        {"first start", true, AdStatus::FirstStart, false, "", "<color=#646464ff>3. Net</color>:FirstStart(m)"},
        {"ignored", true, AdStatus::Ignored, false, "", "<color=#ff0000ff>3. Net</color>:Ignored(m)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<FakeStatus> status;
        if (c.present) {
            status = std::make_shared<FakeStatus>(AdType::Small, "Net", c.s, c.ready);
            status->error = c.error;
        }
        // The index counts from 0 and the text from 1, so 2 reads "3.".
        EXPECT_EQ(Window::GetStatusInfo(status, 2, "Net"), c.text);
    }
}

TEST_F(InspectorTest, TappingARowSwitchesTheIgnoreModeOfItsCurrentStatus) {
    Choose(AdType::Small, true);
    auto* click =
        Container()->transform().GetChild(1)->gameObject().GetComponent<HiddenInformation::PointerClickHandler>();
    ASSERT_NE(click, nullptr);
    engine::PointerEventData data(nullptr);
    click->OnPointerClick(data);
    EXPECT_EQ(StatusOf(AdType::Small, 1)->ignoreToggles, 1);

    // A newer status of that row takes the taps from then on.
    auto newer = std::make_shared<FakeStatus>(AdType::Small, "Unity", AdStatus::Ignored);
    // The row is found by its identifier and takes over the new object, while the manager's list
    // still holds the old one; that is why the old counter stays at 1 below.
    AdsManager::ChangeAdStatus(newer);
    click->OnPointerClick(data);
    EXPECT_EQ(newer->ignoreToggles, 1);
    EXPECT_EQ(StatusOf(AdType::Small, 1)->ignoreToggles, 1);

    window->targetMediation->TogleIgnoreMode(7);  // beyond the rows: nothing
    // Reaches each row's current status: row 0 goes from 0 to 1, and the newer one from 1 to 2.
    window->targetMediation->ToggleAll();
    EXPECT_EQ(StatusOf(AdType::Small, 0)->ignoreToggles, 1);
    EXPECT_EQ(newer->ignoreToggles, 2);
}

TEST_F(InspectorTest, ATapOnARowsTextReachesItsRow) {
    // A real tap has to hit the row on the screen, unlike the direct OnPointerClick of the test
    // above.
    engine::EnableRendering(tw(), 960, 540);
    Choose(AdType::Small, true);
    // The rows are the last part of the content, so it is scrolled to its end to bring them into
    // view.
    window->mainScrollRect->SetNormalizedPosition({0, 0});
    StepFrames(2);
    engine::Vector3 corners[4];
    Container()->transform().GetChild(2)->gameObject().rectTransform()->GetWorldCorners(corners);
    // Corners 0 and 2 lie opposite each other, so their average is the middle of the row.
    engine::Tap(tw(), {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_EQ(StatusOf(AdType::Small, 2)->ignoreToggles, 1);
    EXPECT_EQ(StatusOf(AdType::Small, 1)->ignoreToggles, 0);
}

TEST_F(InspectorTest, AStatusChangeRewritesItsRowAndAnUnknownOneRebuildsTheRows) {
    Choose(AdType::Small, true);
    engine::GameObject* before = Container();
    const auto texts = RowTexts();

    AdsManager::ChangeAdStatus(std::make_shared<FakeStatus>(AdType::Small, "Unity", AdStatus::Loading, true));
    EXPECT_EQ(Container(), before);
    EXPECT_EQ(RowTexts()[0], texts[0]);
    EXPECT_EQ(RowTexts()[1], "<color=#008000ff>2. Unity</color>:Loading(m)");
    EXPECT_EQ(RowTexts()[2], texts[2]);

    // Another type's status is not for these rows.
    AdsManager::ChangeAdStatus(std::make_shared<FakeStatus>(AdType::Interstitial, "Other"));
    // "Other" is in no Small row, so without the check of the type this change would have caused a
    // rebuild.
    EXPECT_EQ(Container(), before);

    // The manager gets its new rows before the event, because the rebuild reads them from there.
    manager->SetRows(AdType::Small, {"AdMob", "Unity", "Demo", "Other"});
    AdsManager::ChangeAdStatus(std::make_shared<FakeStatus>(AdType::Small, "Other"));
    EXPECT_NE(Container(), before);
    EXPECT_EQ(RowTexts().size(), 4u);
    EXPECT_TRUE(window->mediationToggles[0]->isOn());
    // Rebuilding must not subscribe a second time, or each change would be handled twice.
    EXPECT_EQ(AdsManager::statusChanged.Count(), 1);
}

TEST_F(InspectorTest, TheTenSecondCheckRebuildsOnlyWhenTheOrderChanged) {
    Choose(AdType::Small, true);
    engine::GameObject* before = Container();
    // Goes past one check. The next two steps of 10 end at 20.5 and 30.5 s, each just past
    // another.
    StepSeconds(10.5);
    EXPECT_EQ(Container(), before);

    // New order: rebuilt at the next check, which goes on.
    manager->SetRows(AdType::Small, {"Unity", "AdMob"});
    StepSeconds(10);
    ASSERT_NE(Container(), before);
    EXPECT_EQ(RowTexts()[0], "<color=#ff0000ff>1. Unity</color>(m)");
    engine::GameObject* rebuilt = Container();
    manager->SetRows(AdType::Small, {"AdMob"});
    StepSeconds(10);
    EXPECT_NE(Container(), rebuilt);
    EXPECT_EQ(RowTexts().size(), 1u);

    // No type shown: the check is gone.
    Choose(AdType::Small, false);
    // The order differs from the rows shown before, so a check still running would have something
    // to act on.
    manager->SetRows(AdType::Small, {"X"});
    StepSeconds(10);
    EXPECT_EQ(window->targetMediation, nullptr);
}

TEST_F(InspectorTest, StatusAndOrderListsOfDifferentLengthsKeepEveryRow) {
    // Three statuses, two order rows: the third row has no identifier; one order row more than statuses
    // has no row to take it.
    manager->orders[AdType::Small].pop_back();
    // The rows follow the statuses: three are made from two order rows, and the third has a number
    // but no identifier.
    Choose(AdType::Small, true);
    ASSERT_EQ(RowTexts().size(), 3u);
    EXPECT_EQ(RowTexts()[2], "<color=#ff0000ff>3. </color>(m)");
    AdsManager::ChangeAdStatus(std::make_shared<FakeStatus>(AdType::Small, "Unity", AdStatus::Loading));
    EXPECT_EQ(RowTexts()[1], "<color=#ff0000ff>2. Unity</color>:Loading(m)");

    // Now one status faces three order rows. The extra order rows get no text, and the list stays
    // at one row after both rebuilds.
    manager->statuses[AdType::Small].resize(1);
    manager->orders[AdType::Small].push_back(std::make_shared<FakeRow>("Demo"));
    StepSeconds(10.5);  // the order differs from the identifiers: rebuilt with one status
    EXPECT_EQ(RowTexts().size(), 1u);
    AdsManager::ChangeAdStatus(std::make_shared<FakeStatus>(AdType::Small, "Demo"));  // no row: rebuilt again
    EXPECT_EQ(RowTexts().size(), 1u);
}

TEST_F(InspectorTest, EnabledShowsAndSetsTheManagersStateOfTheShownType) {
    manager->enabled[AdType::Interstitial] = true;
    Choose(AdType::Interstitial, true);
    EXPECT_TRUE(window->enabledTypeToggle->isOn());
    // Setting the toggle writes to the manager for the shown type; choosing a type goes the other
    // way and loads the toggle from it.
    window->enabledTypeToggle->SetIsOn(false);
    EXPECT_FALSE(manager->enabled[AdType::Interstitial]);

    Choose(AdType::Small, true);
    // Small was never enabled, so the toggle must read its state and not keep that of the type
    // before.
    EXPECT_FALSE(window->enabledTypeToggle->isOn());
    window->enabledTypeToggle->SetIsOn(true);
    EXPECT_TRUE(manager->enabled[AdType::Small]);

    // With no type shown the toggle changes nothing.
    Choose(AdType::Small, false);
    const auto states = manager->enabled;
    // Flipped from whatever it shows, so its value really changes; the whole map is compared to
    // catch a write under any type.
    window->enabledTypeToggle->SetIsOn(!window->enabledTypeToggle->isOn());
    EXPECT_EQ(manager->enabled, states);
}

TEST_F(InspectorTest, TheAdsLabelNamesTheEnabledTypes) {
    struct Case {
        AdTypeFlags mask;
        const char* text;
    };
    const Case cases[] = {
        {AdTypeFlags::Small | AdTypeFlags::Rewarded, "ADS: Small, Rewarded"},
        {AdTypeFlags::None, "ADS: None"},
        {AdTypeFlags::Interstitial | AdTypeFlags::Native, "ADS: Interstitial, Native"},
        {AdTypeFlags::Everything, "ADS: Everything"},
    };
    // The cases run in one window, each from the mask of the one before, so the mask has to
    // replace the enabled types: after "Small, Rewarded" the label reads "None", not the old
    // names.
    for (const Case& c : cases) {
        AdsInterop::EnableAdTypes(c.mask);  // raises the enabled event for each type that changed
        EXPECT_EQ(window->adsEnabledInfo->text(), c.text);
    }
}

}  // namespace
}  // namespace zp_tests
