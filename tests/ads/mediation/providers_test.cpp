// The mediation manager: networks and providers from the settings rows, reloads, enabling and the
// facade's status queries.
#include <gtest/gtest.h>

#include "engine/app/remote_settings.h"
#include "engine/core/object.h"

#include "tests/ads/mediation/waterfall_fixture.h"

namespace zp_tests {
namespace {

using ProvidersTest = WaterfallTest;

// The network without an SDK fails during the load itself, before any frame. Its rows still get
// agents, but these are placeholders that stay Pending and carry the provider's error, so they do
// not keep the Dummy row between them from loading.
TEST_F(ProvidersTest, AnUnknownNetworkFailsAndItsRowsWaitWhileTheTestRowsLoad) {
    Load({Row("AdMob", "a"), Row("Dummy"), Row("AdMob", "b")});
    auto admob = MediationManager::FindProvider("AdMob");
    ASSERT_TRUE(admob);
    EXPECT_EQ(admob->state.load(), AdStatus::InitFailed);
    EXPECT_EQ(admob->error_message(), "mediation SDK not found");
    StepFrames(5);
    for (AdType type : {AdType::Interstitial, AdType::Rewarded}) {
        SCOPED_TRACE(engine::EnumNames<AdType>::ToString(type));
        EXPECT_EQ(Status(type, 0), AdStatus::Pending);
        EXPECT_EQ(Agent(type, 0)->GetError(), "mediation SDK not found");
        EXPECT_EQ(Agent(type, 0)->GetMediationInfo(), "Invalid agent");
        EXPECT_EQ(Status(type, 1), AdStatus::Idle);
        EXPECT_TRUE(Agent(type, 1)->IsReady());
        EXPECT_TRUE(AdsManager::IsAdReady(type));
    }
    // The facade's status and order are the rows in order.
    const auto statuses = AdsManager::GetAdStatus(AdType::Interstitial);
    const auto order = AdsManager::GetAdOrder(AdType::Interstitial);
    ASSERT_EQ(statuses.size(), 3u);
    ASSERT_EQ(order.size(), 3u);
    // An identifier is the network's name, followed by "_" and the row's id when it has one. The
    // row without an id is plain "Dummy", and the last one is "AdMob_b".
    EXPECT_EQ(statuses[1]->GetIdentifier(), "Dummy");
    EXPECT_EQ(order[2]->identifier(), "AdMob_b");
}

// Three rows on two networks make two providers. Each row is still prepared, in the order of the
// rows, while initialisation waits until the waterfall needs the network.
TEST_F(ProvidersTest, RowsOfOneNetworkShareOneProviderPreparedForEachRowAndInitialisedOnce) {
    Load({Row("Rec", "one"), Row("Rec", "two"), Row("Rec2")});
    EXPECT_EQ(rec.made, 2);
    EXPECT_EQ(rec.prepared, (std::vector<std::string>{"Rec_one", "Rec_two", "Rec2"}));
    StepFrames(3);
    EXPECT_EQ(rec.inits, 1) << "the two Rec rows fill the stack; Rec2 is not needed yet";
    EXPECT_EQ(MediationManager::FindProvider("Rec")->state.load(), AdStatus::Idle);
    // Rec2 has been made and prepared but not initialised, which is why it is still Pending.
    EXPECT_EQ(MediationManager::FindProvider("Rec2")->state.load(), AdStatus::Pending);
}

TEST_F(ProvidersTest, FourTestNetworksMakeFourProviderObjects) {
    Load({Row("Dummy"), Row("Dummy1"), Row("Dummy2"), Row("Dummy3")});
    // Objects are counted by name, so that a DummyProvider on another game object would not be
    // included.
    int objects = 0;
    for (DummyProvider* p : engine::Object::FindObjectsOfType<DummyProvider>())
        objects += p->gameObject().name() == "[Editor] Ads Provider" ? 1 : 0;
    EXPECT_EQ(objects, 4);
    for (const char* net : {"Dummy", "Dummy1", "Dummy2", "Dummy3"}) EXPECT_NE(Dummy(net), nullptr) << net;
}

// Only "Dummy_a" is on the list, but it is the first row of its network and decides for all of
// them, so row "b" waits as well. Dummy1 is a network of its own and loads normally.
TEST_F(ProvidersTest, ABlackListedFirstRowMakesEveryRowOfItsNetworkAPlaceholder) {
    engine::RemoteSettings::SetValues({{"blacklist_ads", "Dummy_a"}});
    Load({Row("Dummy", "a"), Row("Dummy", "b"), Row("Dummy1")});
    EXPECT_EQ(MediationManager::FindProvider("Dummy")->error_message(), "in black list Remote Setting");
    StepFrames(5);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Pending);
    EXPECT_EQ(Status(AdType::Interstitial, 1), AdStatus::Pending);
    EXPECT_EQ(Agent(AdType::Interstitial, 1)->GetError(), "in black list Remote Setting");
    EXPECT_EQ(Status(AdType::Interstitial, 2), AdStatus::Idle);
}

TEST_F(ProvidersTest, ASecondLoadKeepsProvidersAndAgentsAndDropsNetworksNoLongerNamed) {
    Load({Row("Rec", "a"), Row("Dummy")});
    StepFrames(3);
    // The wrapper and the agent are kept to compare the objects themselves after the reload. Equal
    // names alone would not show that they were kept.
    const auto wrapper = MediationManager::FindProvider("Rec");
    const auto agent = Agent(AdType::Interstitial, 0);
    ASSERT_TRUE(agent);
    // The Rec row moves from index 0 to 1. Its agent has to move with it, taking the new index and
    // pointing to the current manager, or its callbacks would be credited to the wrong row.
    Load({Row("Rec2"), Row("Rec", "a")});
    EXPECT_EQ(MediationManager::FindProvider("Rec"), wrapper);
    EXPECT_EQ(MediationManager::FindProvider("Dummy"), nullptr);
    // Still 1, since the kept provider is already initialised and must not go through it a second
    // time.
    EXPECT_EQ(rec.inits, 1);
    EXPECT_EQ(Agent(AdType::Interstitial, 1), agent);
    EXPECT_EQ(agent->index, 1);
    EXPECT_EQ(agent->manager.lock(), Manager(AdType::Interstitial));
    EXPECT_EQ(rec.prepared, (std::vector<std::string>{"Rec_a", "Rec2"})) << "the kept provider is not prepared again";
}

TEST_F(ProvidersTest, EnablingFollowsTheRemoteSwitch) {
    // The remote value wins over the call below, so switching the interstitial on has no effect,
    // while rewarded can still be switched by code.
    engine::RemoteSettings::SetValues({{"use_ad_interstitial", "false"}});
    Load({Row("Dummy")});
    auto* manager = AdsInterop::manager.get();
    manager->SetEnabled(AdType::Interstitial, true);
    EXPECT_FALSE(manager->IsEnabled(AdType::Interstitial));
    EXPECT_TRUE(manager->IsEnabled(AdType::Rewarded));
    manager->SetEnabled(AdType::Rewarded, false);
    EXPECT_FALSE(manager->IsEnabled(AdType::Rewarded));
    EXPECT_FALSE(manager->IsEnabled(AdType::Native));
}

TEST_F(ProvidersTest, TheLastShownRowIsStoredPerType) {
    Load({Row("Dummy", "x")});
    // The query is made through the concrete manager type, so the facade's pointer is cast down to
    // it first.
    auto* manager = static_cast<MediationManager*>(AdsInterop::manager.get());
    EXPECT_EQ(manager->GetInfoLastActiveAd(AdType::Rewarded), "");
    StepFrames(5);
    ASSERT_TRUE(AdsInterop::ShowRewarded());
    // Checked without stepping a frame, so the row has to be stored during the show itself. The
    // interstitial's entry stays empty because each type has its own.
    EXPECT_EQ(manager->GetInfoLastActiveAd(AdType::Rewarded), "Dummy_x");
    EXPECT_EQ(manager->GetInfoLastActiveAd(AdType::Interstitial), "");
}

TEST_F(ProvidersTest, AMissingRecordStopsTheBuild) {
    EXPECT_THROW(MediationManager::CreateOrUpdateProviders(nullptr), engine::ArgumentException);
}

TEST_F(ProvidersTest, AnInitialisationWithoutAnswerTimesOutAndALateSuccessStillCounts) {
    // The provider takes the request and stays silent, so the wrapper remains in Loading until its
    // time limit ends the wait.
    rec.answerInit = false;
    Load({Row("Rec")});
    StepFrames(2);
    auto wrapper = MediationManager::FindProvider("Rec");
    EXPECT_EQ(wrapper->state.load(), AdStatus::Loading);
    StepSeconds(5.1);
    EXPECT_EQ(wrapper->state.load(), AdStatus::Timeout);
    // The row's agent takes over the provider's error. The text is compared letter by letter, so
    // its spelling has to stay in step with the message in the code.
    EXPECT_EQ(Agent(AdType::Interstitial, 0)->GetError(), "canceld by time out");
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "canceld by time out"));
    // The answer arrives after the timeout. It still moves the provider to Idle, and the waiting
    // row starts to load without another settings load.
    rec.listener->OnInitializeDone();
    StepFrames(3);
    EXPECT_EQ(wrapper->state.load(), AdStatus::Idle);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Loading);
}

}  // namespace
}  // namespace zp_tests
