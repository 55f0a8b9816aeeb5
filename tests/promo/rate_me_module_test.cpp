/*
 * Checks the rating prompt's static module and the scene that shows it. The module tests feed it
 * text, device languages, stored counters and game time, and look at its answers and public state.
 * The scene tests load the prompt, tap its controls at fixed screen points and compare the
 * counters, the value handed to the close listener and the opened URLs. A star starts a rating
 * that fires a second later, so the tests step past that second to see its result. The module
 * keeps its state in statics, so a test with several cases resets what it compares between them.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/player_prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "framework/screen/OrderedViewsManager.h"
#include "promo/RateMeComponents.h"
#include "rate_me_fixture.h"

namespace zp_tests {
namespace {

using Lang = Languages::Language;
using RateMePlugin::RateMeModule;

constexpr const char* kOwnStoreLink =
    "market://details?id=com.zeruduruzeve.zundapaint&referrer=utm_source%3DOpenSelf%26utm_medium%3Dnuvik_referral";

// Any of \r\n, \r and \n ends a line, and the first colon splits it, so "Rate us: please!" keeps
// its own colon. Lines with no colon, nothing before it or an unknown language such as Klingon are
// skipped, while "German:" stays as an empty text; with the second Russian line replacing the
// first, three entries remain.
TEST(RateMeTextTest, LinesNameALanguageAndAColonAndTheLaterLineOfALanguageWins) {
    std::map<Lang, RateMeModule::LocalisedData> data;
    RateMeModule::ParseText(
        "English:Rate us: please!\r\nRussian:first\rnocolon\n:no language\nKlingon:Qapla\nRussian:second\r\n\nGerman:",
        data);
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[Lang::English].txt, "Rate us: please!");
    EXPECT_EQ(data[Lang::Russian].txt, "second");
    EXPECT_EQ(data[Lang::German].txt, "");
    EXPECT_EQ(data[Lang::English].ToString(), "[audio = null], [txt = Rate us: please!]");
}

class RateMeModuleTest : public RateMeTest {};

TEST_F(RateMeModuleTest, TheLanguageFallsBackToRussianForItsNeighboursAndElseToEnglish) {
    struct Case {
        engine::SystemLanguage device;
        Lang chosen;
    };
    const std::vector<Case> cases = {{engine::SystemLanguage::English, Lang::English},
                                     {engine::SystemLanguage::Russian, Lang::Russian},
                                     {engine::SystemLanguage::Ukrainian, Lang::Russian},
                                     {engine::SystemLanguage::Belarusian, Lang::Russian},
                                     {engine::SystemLanguage::German, Lang::English}};
    for (const Case& c : cases) {
        // The device language changes within one run, so GetLang has to read it anew at each call;
        // text and clip then follow the chosen language, not the device's.
        engine::Application::SetSystemLanguage(c.device);
        EXPECT_EQ(RateMeModule::GetLang(), c.chosen) << static_cast<int>(c.device);
        EXPECT_EQ(RateMeModule::GetLocalisedText(), RateMeModule::localised_data[c.chosen].txt);
        ASSERT_NE(RateMeModule::GetLocalisedAudio(), nullptr);
        EXPECT_EQ(RateMeModule::GetLocalisedAudio()->name(), "rateme_" + engine::EnumNames<Lang>::ToString(c.chosen));
    }
    EXPECT_NE(RateMeModule::localised_data[Lang::Russian].txt.find("звёздочки"), std::string::npos);

    // Without a Russian clip the Russian text goes with the English voice; without any, nothing plays.
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Ukrainian);
    RateMeModule::localised_data[Lang::Russian].audio = nullptr;
    EXPECT_EQ(RateMeModule::GetLocalisedAudio()->name(), "rateme_English");
    RateMeModule::localised_data[Lang::English].audio = nullptr;
    // Both clips are gone here. The warning names Russian, the language chosen for a Ukrainian
    // device, not the English fallback.
    RateMeModule::PlaySound(true);
    EXPECT_FALSE(RateMeModule::playing_sound.IsPlaying());
    EXPECT_EQ(tw().CountLogs(engine::LogType::Warning, "RateMeDialogue: no voice clip for Russian"), 1);
}

TEST_F(RateMeModuleTest, TheStoredCountersEndThePromptForGoodAtTheirLimits) {
    struct Case {
        int closed, negative, positive;
        bool valid;
    };
    // A prompt is allowed while closes are below 3, negatives below 2 and positives below 1.
    // Reaching one limit is enough: {2, 1, 0} is the last allowed state, and one more of any kind
    // ends it.
    const std::vector<Case> cases = {{0, 0, 0, true},  {2, 1, 0, true},  {3, 0, 0, false},
                                     {0, 2, 0, false}, {0, 0, 1, false}, {2, 1, 1, false}};
    for (const Case& c : cases) {
        engine::PlayerPrefs::SetInt(RateMeModule::closed_var, c.closed);
        engine::PlayerPrefs::SetInt(RateMeModule::negative_var, c.negative);
        engine::PlayerPrefs::SetInt(RateMeModule::positive_var, c.positive);
        RateMeModule::ResetForNewWorld();  // the counters are read at first use, as in a new run
        EXPECT_EQ(RateMeModule::IsValidEvaluation(), c.valid) << c.closed << " " << c.negative << " " << c.positive;
        EXPECT_EQ(RateMeModule::CanShow(1.0f), c.valid);
    }
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    RateMeModule::ResetForNewWorld();
    EXPECT_FALSE(RateMeModule::CanShow(1.0f));
}

// The arguments of ShowDialogue are, in order, show or hide, force past the interval, and use the
// scene rather than the template instance. Hiding at second 1 puts last_time 60 seconds ahead, at
// 61, and an unforced showing is refused while that lies in the future.
TEST_F(RateMeModuleTest, AnUnforcedShowingWaitsForTheIntervalAndNoneComesOffAndroid) {
    EXPECT_FALSE(RateMeModule::ShowDialogue(true, false, true)) << "last_time 0 is not before the start";
    StepSeconds(1.0);
    EXPECT_TRUE(RateMeModule::ShowDialogue(true, false, true));
    EXPECT_EQ(RateMeModule::is_shown, RateMeModule::DialogState::ShowOnScene);
    EXPECT_TRUE(RateMeModule::ShowDialogue(false, false, true));
    EXPECT_EQ(RateMeModule::is_shown, RateMeModule::DialogState::Hided);
    EXPECT_NEAR(RateMeModule::last_time, 61.0f, 0.05f);
    EXPECT_FALSE(RateMeModule::ShowDialogue(true, false, true));
    EXPECT_TRUE(RateMeModule::ShowDialogue(true, true, true)) << "forced";

    // The prompt is hidden first, so that the refused call below can be seen to leave the state at
    // Hided.
    RateMeModule::ShowDialogue(false, false, true);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(RateMeModule::ShowDialogue(true, true, true));
    EXPECT_EQ(RateMeModule::is_shown, RateMeModule::DialogState::Hided);
}

TEST_F(RateMeModuleTest, TemplateModeKeepsOneInstanceAcrossScenesAndHidesIt) {
    int resets = 0;
    RateMeModule::reset_interstitial_time = [&resets] { ++resets; };
    ASSERT_TRUE(RateMeModule::ShowDialogue(true, true, false));
    EXPECT_EQ(RateMeModule::is_shown, RateMeModule::DialogState::ShowPrefab);
    ASSERT_TRUE(RateMeModule::rate_me_panel);
    EXPECT_TRUE(RateMeModule::rate_me_panel->activeSelf());
    EXPECT_EQ(resets, 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("menu"));
    StepFrames(2);
    ASSERT_TRUE(RateMeModule::rate_me_panel) << "kept across the load";
    EXPECT_TRUE(RateMeModule::ShowDialogue(false, false, false));
    EXPECT_FALSE(RateMeModule::rate_me_panel->activeSelf());
    // The hook holds a reference to the local counter, so it is taken off before that variable
    // goes out of scope.
    RateMeModule::reset_interstitial_time = nullptr;
    tw().ExpectLog(engine::LogType::Error, "");  // the menu scene's components are not linked here
}

class RateMeSceneTest : public RateMeTest {
protected:
    void SetUp() override {
        RateMeTest::SetUp();
        // The listener records each close: true for a positive outcome, false for a negative
        // rating or a plain close. Its presence also steers the flow, because with nobody
        // subscribed the close button loads the first scene instead.
        RateMeModule::OnCloseDialogue += engine::Delegate<void(bool)>(this, [this](bool p) { closes.push_back(p); });
    }
    std::vector<bool> closes;
};

TEST_F(RateMeSceneTest, ThePromptFadesItsBackdropInSpeaksAndShowsTheText) {
    LoadPrompt();
    auto* backdrop = engine::GameObject::Find("Backdrop")->GetComponent<engine::Image>();
    EXPECT_LT(backdrop->color().a, 0.1f);
    EXPECT_TRUE(RateMeModule::playing_sound.IsPlaying());
    // Half a second is enough for the fade to end at 100 / 255, about 0.39. Unlit stars share that
    // alpha; StarAlpha gives -1 for a missing star, so the loop also proves that all five exist.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(backdrop->color().a, 100.0f / 255.0f);
    EXPECT_FALSE(engine::GameObject::Find("Backdrop")->GetComponent<RateMePlugin::PanelScript>()->animate);
    EXPECT_EQ(engine::GameObject::Find("Text")->GetComponent<engine::Text>()->text(), RateMeModule::GetLocalisedText());
    for (int star = 1; star <= 5; ++star) EXPECT_FLOAT_EQ(StarAlpha(star), 100.0f / 255.0f);
    EXPECT_FALSE(engine::GameObject::Find("RateButton")->GetComponent<engine::Button>()->interactable());

    // A full-screen ad hides every ordered view: the panel shrinks to nothing and comes back.
    Nuvik::OrderedViewsManager::SetVisibility(false);
    EXPECT_EQ(engine::GameObject::Find("Backdrop")->transform().localScale().x, 0.0f);
    Nuvik::OrderedViewsManager::SetVisibility(true);
    EXPECT_EQ(engine::GameObject::Find("Backdrop")->transform().localScale().x, 1.0f);
}

TEST_F(RateMeSceneTest, APositiveStarLightsTheStarsToItsLeftAndRatesASecondLater) {
    LoadPrompt();
    engine::Tap(tw(), StarPoint(4));
    for (int star = 1; star <= 5; ++star) EXPECT_FLOAT_EQ(StarAlpha(star), star <= 4 ? 1.0f : 100.0f / 255.0f) << star;
    EXPECT_TRUE(engine::GameObject::Find("RateButton")->GetComponent<engine::Button>()->interactable());
    EXPECT_TRUE(RateMeModule::positive);
    EXPECT_TRUE(closes.empty());
    // The tap only lights the stars and starts the wait, so closes is still empty; 1.1 s steps
    // just past the one-second delay. One positive rating then reaches its limit, which is why
    // IsValidEvaluation ends up false.
    StepSeconds(1.1);
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(RateMeModule::positive_val, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RateMeModule::positive_var), 1);
    EXPECT_EQ(engine::Application::OpenedURLs(), std::vector<std::string>{kOwnStoreLink});
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, std::string("RateMeDialogue: open URL=") + kOwnStoreLink));
    EXPECT_EQ(RateMeModule::is_shown, RateMeModule::DialogState::Hided);
    EXPECT_FALSE(RateMeModule::playing_sound.IsPlaying());
    EXPECT_FALSE(RateMeModule::IsValidEvaluation());
}

TEST_F(RateMeSceneTest, ARatingOrCloseByHandWithinTheSecondReplacesThePendingAutomaticOne) {
    struct Case {
        const char* name;
        engine::Vector2 second;
        int positive, negative;
    };
    const std::vector<Case> cases = {{"rate", kRatePoint, 1, 0}, {"close", kClosePoint, 1, 0}};
    for (const Case& c : cases) {
        RateMeModule::positive_val = 0;
        // The reset empties the list of opened URLs, so the size check holds for each case, but
        // the platform has to be set to Android again afterwards.
        engine::Application::ResetForNewWorld();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        closes.clear();
        LoadPrompt();
        engine::Tap(tw(), StarPoint(5));
        engine::Tap(tw(), c.second);
        // Stepping 1.5 s passes the moment the pending rating would have fired. One close, one
        // count and one URL show that it was dropped, and after a five-star tap the close button
        // counts as a positive rating too.
        StepSeconds(1.5);
        EXPECT_EQ(RateMeModule::positive_val, c.positive) << c.name;
        EXPECT_EQ(RateMeModule::negative_val, c.negative) << c.name;
        EXPECT_EQ(closes, std::vector<bool>{true}) << c.name;
        EXPECT_EQ(engine::Application::OpenedURLs().size(), 1u) << c.name;
    }
}

TEST_F(RateMeSceneTest, TheFlagIsReadWhenTheAutomaticRatingFires) {
    LoadPrompt();
    engine::Tap(tw(), StarPoint(5));
    // The second tap turns the flag to negative and dims the third star again but adds no second
    // rating: the one that fires finds the flag false, counts a negative and leaves the store
    // unopened.
    engine::Tap(tw(), StarPoint(2));
    EXPECT_FLOAT_EQ(StarAlpha(3), 100.0f / 255.0f);
    StepSeconds(1.1);
    EXPECT_EQ(RateMeModule::negative_val, 1);
    EXPECT_EQ(RateMeModule::positive_val, 0);
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
}

TEST_F(RateMeSceneTest, ANegativeRatingAndAPlainCloseCountWithoutTheStore) {
    LoadPrompt();
    engine::Tap(tw(), kRatePoint);
    EXPECT_TRUE(closes.empty()) << "the rate button waits for a star";
    engine::Tap(tw(), StarPoint(1));
    engine::Tap(tw(), kRatePoint);
    EXPECT_EQ(RateMeModule::negative_val, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RateMeModule::negative_var), 1);

    // The second prompt can come right after the first because LoadPrompt forces the showing past
    // the interval. A plain close adds to its own counter yet reports false, as the negative
    // rating did.
    LoadPrompt();
    engine::Tap(tw(), kClosePoint);
    EXPECT_EQ(RateMeModule::closed_val, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RateMeModule::closed_var), 1);
    EXPECT_EQ(closes, (std::vector<bool>{false, false}));
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
}

TEST_F(RateMeSceneTest, WithIgnoreStarsTheRateButtonIsUsableAtOnceAndCountsAsPositive) {
    LoadPrompt();
    auto* script = engine::GameObject::Find("RateButton")->GetComponent<RateMePlugin::RateButtonScript>();
    // The flag is changed with the script off, so that enabling it again runs its set-up with the
    // new value. The scene's own start has already made the button unusable, hence the
    // SetInteractable call.
    script->SetEnabled(false);
    script->ignoreStars = true;
    script->btn->SetInteractable(true);
    script->SetEnabled(true);
    engine::Tap(tw(), kRatePoint);
    EXPECT_EQ(RateMeModule::positive_val, 1);
    EXPECT_EQ(closes, std::vector<bool>{true});
}

TEST_F(RateMeSceneTest, TheCloseButtonWithNobodyListeningGoesToTheFirstScene) {
    LoadPrompt();
    // Without a listener the close button does not count: closed_val stays 0 and MainMenu is
    // loaded; three seconds leave time for that load.
    RateMeModule::Unsubscribe();
    engine::Tap(tw(), kClosePoint);
    StepSeconds(3.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_EQ(RateMeModule::closed_val, 0);
    tw().ExpectLog(engine::LogType::Error, "");  // the title scene's components are not linked here
}

}  // namespace
}  // namespace zp_tests
