// The gallery screen on the game's own scene: the row of stands, the steps along it, the camera's
// travel and the taps that count only once it has arrived, the extra stand, the guide's lines, the
// first-menu tutorial, the visitors, the back key, and the stands' saved pictures and frames.
#include <string>
#include <vector>

#include "tests/screens/gallery/gallery_fixture.h"

namespace zp_tests {
namespace {

using State = GalleryController::SceneState;

// Adds only a suite name to the GallerySceneTest fixture. A test first stores the preferences and
// pictures its visit should find, then calls Open(), because the row, frames and guide's lines
// checked afterwards depend on what was stored by then. After that it moves scene time with
// StepSeconds or Settle and reads the result from the controller, the stands and the preferences.
class GalleryScreenTest : public GallerySceneTest {};

// Collects the names of the label's children in child order, so a two-digit number would give two
// entries. A stand without a "Label" gives an empty list, which fails the caller's comparison
// instead of crashing the test.
std::vector<std::string> LabelDigits(SceneElement& stand) {
    std::vector<std::string> digits;
    engine::Transform* label = stand.transform().Find("Label");
    if (label == nullptr) return digits;
    for (engine::Transform* d : label->Children()) digits.push_back(d->gameObject().name());
    return digits;
}

TEST_F(GalleryScreenTest, AFirstStartBuildsFourStandsAndTheExtraOneLabelledZeroToFour) {
    GalleryController& g = Open();
    // The default of -1 tells a count that was really written from a key that does not exist.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CountSceneElements", -1), 4);
    // The list is one longer than the stored count, because the extra stand is in the row but is
    // not counted.
    ASSERT_EQ(g.list_SceneElement.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SceneElement& s = Stand(i);
        EXPECT_EQ(s.sceneElementNumber, i);
        EXPECT_EQ(s.gameObject().name(), "SceneElement_" + std::to_string(i));
        EXPECT_EQ(s.IsAdditional(), i == 4) << i;
        EXPECT_EQ(LabelDigits(s), std::vector<std::string>{"Digit" + std::to_string(i)});
        // Stands are 20 units apart, and all but the first wait 30 units below the row: stand 3 is
        // at (60, -30, 0) until a step brings it up.
        EXPECT_EQ(s.transform().position(), engine::Vector3(i * 20.0f, i == 0 ? 0.0f : -30.0f, 0.0f)) << i;
        ASSERT_TRUE(s.currentGOMainFrame) << "every stand hangs the first frame";
        EXPECT_EQ(s.currentGOMainFrame->name(), "Wood");
        EXPECT_EQ(s.currentGOMainFrame->GetComponent<engine::BoxCollider2D>(), nullptr);
    }
    EXPECT_EQ(g.currentSceneState, State::main);
}

TEST_F(GalleryScreenTest, TheRowHasNoEndAndTheCameraTravelsAtFourForwardsAndSixBackwards) {
    GalleryController& g = Open();
    // One step is 20 units, so at 4 units a second the trip takes 5 s: 2.5 s gives x = 10, and 5.1
    // s in total is just past the arrival. The button stays locked for the whole trip.
    g.OnButtonNext();
    EXPECT_FALSE(g.ButtonNext->interactable());
    StepSeconds(2.5);
    EXPECT_NEAR(Cam().transform().position().x, 10.0f, 0.1f) << "4 units a second";
    EXPECT_FALSE(g.ButtonNext->interactable());
    StepSeconds(2.6);
    EXPECT_NEAR(Cam().transform().position().x, 20.0f, 1e-3f);
    EXPECT_TRUE(g.ButtonNext->interactable());
    EXPECT_FLOAT_EQ(Cam().transform().position().z, -10.0f);

    // Going back covers 6 units a second, so after 2 s the camera is at 20 - 12 = 8. The whole way
    // takes about 3.3 s, which is why Settle() follows before the next steps.
    g.OnButtonPrev();
    EXPECT_EQ(g.currentActiveElement, 0);
    EXPECT_EQ(Stand(0).transform().position(), engine::Vector3(0, 0, 0)) << "stand 0 stays where it was left";
    StepSeconds(2.0);
    EXPECT_NEAR(Cam().transform().position().x, 8.0f, 0.15f) << "6 units a second";
    Settle();

    // Five steps forward from stand 0 with five stands show stand 0 again, 100 units on.
    for (int i = 0; i < 5; ++i) g.OnButtonNext();
    // The handler is called directly and without waiting, so the index and the target position
    // advance with each call while the camera is still behind. The active stand runs 1, 2, 3, 4,
    // 0; the position does not wrap and reaches 5 * 20 = 100.
    EXPECT_EQ(g.currentActiveElement, 0);
    EXPECT_EQ(g.currentPosX, 100);
    EXPECT_EQ(Stand(0).transform().position(), engine::Vector3(100, 0, 0));
    // Six steps back from stand 0 at x = 100 pass 4, 3, 2, 1, 0 and end on 4, at 100 - 120 = -20.
    // Positions may therefore be negative although the index never is.
    for (int i = 0; i < 6; ++i) g.OnButtonPrev();
    EXPECT_EQ(g.currentActiveElement, 4) << "below the first stand comes the last";
    EXPECT_EQ(g.currentPosX, -20);
}

TEST_F(GalleryScreenTest, ATapOnAStandBeforeTheCameraArrivedOnlyClicksAndAfterwardsOpensTheFirstMenu) {
    GalleryController& g = Open();
    g.OnButtonNext();
    StepSeconds(4.0);  // 16 of 20 units
    TapStand();
    EXPECT_EQ(g.currentSceneState, State::main);
    Settle();
    TapStand();
    EXPECT_EQ(g.currentSceneState, State::PanelFirstMenu);
    // Only the fully hidden state is ruled out, since right after the tap the panel may still be
    // on its way in.
    EXPECT_NE(PanelAlign::GetPanel("PanelFirstMenu")->currentPanelState, PanelAlign::PanelState::hide);
    StepSeconds(1.0);
    TapNamed("ButtonClosePanel");
    EXPECT_EQ(g.currentSceneState, State::main);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "Message"));
}

TEST_F(GalleryScreenTest, TheExtraStandBecomesOrdinaryOnATapAndTheRowGrowsForGood) {
    GalleryController& g = Open();
    // Each step is settled, so the camera really stands at stand 3 before the step to the extra
    // stand 4 begins.
    for (int i = 0; i < 3; ++i) {
        g.OnButtonNext();
        Settle();
    }
    g.OnButtonNext();
    // After one second the camera has covered 4 of the 20 units, so this tap must not convert the
    // stand.
    StepSeconds(1.0);
    TapStand();
    EXPECT_TRUE(Stand(4).IsAdditional()) << "the camera has not arrived";
    Settle();
    TapStand();
    // The tap both makes stand 4 ordinary and appends a new extra stand, so the row always ends
    // with one: five ordinary stands plus one extra.
    ASSERT_EQ(g.list_SceneElement.size(), 6u);
    EXPECT_FALSE(Stand(4).IsAdditional());
    EXPECT_TRUE(Stand(5).IsAdditional());
    EXPECT_FLOAT_EQ(Stand(5).transform().position().y, -30.0f);
    EXPECT_EQ(LabelDigits(Stand(5)), std::vector<std::string>{"Digit5"});
    EXPECT_EQ(g.currentSceneState, State::main) << "the extra stand opens no menu";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CountSceneElements"), 5) << "stored at once";

    ASSERT_TRUE(engine::SceneManager::LoadScene("gallery"));
    StepFrames(1);
    // The controller is fetched again through G(), because g refers to the one from the scene that
    // was just replaced.
    ASSERT_EQ(G().list_SceneElement.size(), 6u) << "the next visit builds the grown row";
    EXPECT_FALSE(Stand(4).IsAdditional());
    EXPECT_TRUE(Stand(5).IsAdditional());
}

TEST_F(GalleryScreenTest, ABadStandCountIsLoggedAndTheFirstVisitsRowIsBuilt) {
    // Two billion still fits an int, so the value reads back intact and the refusal has to come
    // from a limit on the count. Without one the controller would try to build that many stands.
    engine::PlayerPrefs::SetInt("CountSceneElements", 2000000000);
    EXPECT_EQ(Open().list_SceneElement.size(), 5u);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "not a number of stands"));
}

// One greeting: how many pictures are stored, whether the tutorial key is already set, and the
// voice lines expected in order.
struct GreetingCase {
    const char* name;
    int pictures;
    bool secondVisit;
    std::vector<std::string> lines;
};

TEST_F(GalleryScreenTest, TheGreetingSaysWhatTheGalleryHoldsAndExplainsItOnlyOnce) {
    // The table separates two conditions. qv-15 is said on every visit, qv-16 only when no picture
    // is stored, and qv-17 with qv-18 only while the tutorial key is unset.
    const std::vector<GreetingCase> cases = {
        {"first visit, empty", 0, false, {"qv-15", "qv-16", "qv-17", "qv-18"}},
        {"second visit, empty", 0, true, {"qv-15", "qv-16"}},
        {"first visit, a picture", 1, false, {"qv-15", "qv-17", "qv-18"}},
        {"second visit, a picture", 1, true, {"qv-15"}},
    };
    for (const GreetingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one set of preferences and one picture folder. The previous case left
        // the key at 1 and perhaps a picture, so both are cleared before this case sets up its
        // own.
        engine::PlayerPrefs::DeleteKey("GalleryTutorial");
        if (c.secondVisit) engine::PlayerPrefs::SetInt("GalleryTutorial", 1);
        for (const auto& r : Store().LoadAllFilesFromDir()) Store().DeleteImage(r->imagePath);
        for (int i = 0; i < c.pictures; ++i) SavePicture(10);
        Open();
        EXPECT_EQ(Heard(12.0), c.lines);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("GalleryTutorial"), 1);
    }
}

TEST_F(GalleryScreenTest, TheFirstMenuTutorialPointsAtBothButtonsAndRunsAgainWhenCutShort) {
    engine::PlayerPrefs::SetInt("GalleryTutorial", 1);
    GalleryController& g = Open();
    // Waiting out the greeting keeps its lines from being taken for those of the menu.
    StepSeconds(3.0);  // the greeting
    auto* framesHand = engine::GameObject::Find("ButtonFrames")->GetComponentInChildren<engine::Animator>();
    auto* imagesHand = engine::GameObject::Find("ButtonImages")->GetComponentInChildren<engine::Animator>();
    TapStand();
    StepSeconds(1.2);
    EXPECT_TRUE(StaticParams::CkeckIsThisAnimPlaying(framesHand, "Hand"));
    EXPECT_TRUE(Speaking("qv-19"));
    // Cut short by a step: the key stays 0 and the voice is silenced.
    g.OnButtonNext();
    StepFrames(1);
    EXPECT_FALSE(Speaking("qv-19"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FramesImagesTutorial"), 0);

    Settle();
    TapStand();
    // The second run starts at qv-19 again instead of resuming at qv-20, and only a run that
    // reaches its end stores the key.
    EXPECT_EQ(Heard(12.0), (std::vector<std::string>{"qv-19", "qv-20"}));
    EXPECT_FALSE(StaticParams::CkeckIsThisAnimPlaying(imagesHand, "Hand"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FramesImagesTutorial"), 1);

    TapNamed("ButtonClosePanel");
    TapStand();
    EXPECT_TRUE(Heard(3.0).empty()) << "done once, never again";
}

TEST_F(GalleryScreenTest, TheFrameChooserIsExplainedTheFirstTimeAndAnnouncedEveryLaterTime) {
    // Both earlier tutorials are marked as done, so the first menu has nothing of its own to say
    // and the lines heard belong to the frame chooser.
    engine::PlayerPrefs::SetInt("GalleryTutorial", 1);
    engine::PlayerPrefs::SetInt("FramesImagesTutorial", 1);
    SavePicture(10);
    GalleryController& g = Open();
    StepSeconds(3.0);
    OpenFirstMenu();
    TapNamed("ButtonFrames");
    EXPECT_EQ(g.currentSceneState, State::PanelFrames);
    // This key is already 1 before the explanation has been heard. It is set on opening, unlike
    // FramesImagesTutorial, which stays 0 when its lines are cut short.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FramesTutorial"), 1);
    EXPECT_EQ(Heard(6.0), (std::vector<std::string>{"qv-21", "qv-22", "qv-23"}));
    // The second opening happens at another stand, which shows that the explanation is given once
    // for the gallery and not once for each stand.
    g.OnButtonNext();
    Settle();
    OpenFirstMenu();
    TapNamed("ButtonFrames");
    EXPECT_EQ(Heard(2.0), std::vector<std::string>{"qv-28"});
}

TEST_F(GalleryScreenTest, VisitorsComeTenSecondsAfterEachStopAndAreSentOffFiveSecondsAfterAStep) {
    engine::PlayerPrefs::SetInt("GalleryTutorial", 1);
    GalleryController& g = Open();
    auto* mama = engine::GameObject::Find("Mama")->GetComponent<PlayerController>();
    auto* papa = engine::GameObject::Find("Papa")->GetComponent<PlayerController>();
    auto* tibbo = engine::GameObject::Find("Tibbo")->GetComponent<PlayerController>();
    // 9.8 s is just short of the ten seconds; the next wait brings the total to 11.2 s, just past
    // them.
    StepSeconds(9.8);
    EXPECT_FALSE(mama->isBusy || papa->isBusy);
    StepSeconds(1.4);
    EXPECT_TRUE(mama->isBusy && papa->isBusy) << "both visitors, never the guide";
    EXPECT_FALSE(tibbo->isBusy);
    StepSeconds(6.0);
    const SceneElement& shown = Stand(0);
    // Which visitor takes which end point is left open, so each may stand at either one. Only x
    // and y are compared; the depth is ignored.
    for (PlayerController* v : {mama, papa}) {
        const engine::Vector3 p = v->transform().position();
        const bool atFirst = engine::Vector2::Distance({p.x, p.y}, Where(shown.endPoint[0]->gameObject())) < 0.01f;
        const bool atSecond = engine::Vector2::Distance({p.x, p.y}, Where(shown.endPoint[1]->gameObject())) < 0.01f;
        EXPECT_TRUE(atFirst || atSecond) << v->name();
    }
    StepSeconds(20.0);
    EXPECT_TRUE(mama->isBusy) << "once per stop";

    g.OnButtonNext();
    // The step frees the visitors at once, but they are back at their waiting place far off the
    // row only after the five seconds.
    EXPECT_FALSE(mama->isBusy || papa->isBusy);
    StepSeconds(5.1);
    EXPECT_EQ(mama->transform().position(), engine::Vector3(-100, -300, 0));
    EXPECT_EQ(papa->transform().position(), engine::Vector3(-100, -300, 0));
    // This is 11.3 s after the step. The camera arrived about 5 s after it, so the ten seconds
    // count from the step; counted from the arrival, they would end only at about 15 s.
    StepSeconds(6.2);
    EXPECT_TRUE(mama->isBusy && papa->isBusy) << "they come again to the new stand";
}

TEST_F(GalleryScreenTest, TheBackKeyClosesWhatIsOpenAndOtherwiseGoesBackToTheAlbum) {
    SavePicture(10);
    GalleryController& g = Open();
    OpenChooser("ButtonImages");
    ASSERT_EQ(g.currentSceneState, State::PanelImages);
    // From the chooser one press leads straight to the main state, not back to the first menu. The
    // later presses close that menu and then, with nothing open, leave the scene.
    engine::PressKey(tw(), engine::KeyCode::Escape);
    EXPECT_EQ(g.currentSceneState, State::main);
    EXPECT_FALSE(PanelImages::instance->PanelImageObj->activeSelf());
    OpenFirstMenu();
    engine::PressKey(tw(), engine::KeyCode::Escape);
    EXPECT_EQ(g.currentSceneState, State::main);
    const PanelAlign::PanelState menu = PanelAlign::GetPanel("PanelFirstMenu")->currentPanelState;
    // The panel may still be sliding out right after the key, so both the hidden and the hiding
    // state are accepted.
    EXPECT_TRUE(menu == PanelAlign::PanelState::hide || menu == PanelAlign::PanelState::hiddenNow);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "gallery");
    engine::PressKey(tw(), engine::KeyCode::Escape);
    StepSeconds(3.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "menu");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CountSceneElements"), 4);
}

TEST_F(GalleryScreenTest, AStandShowsItsStoredPictureOnlyFromTheGalleryFolderAndOnlyWhenItDecodes) {
    const std::string kept = SavePicture(40);
    const std::string gone = SavePicture(80);
    Store().DeleteImage(gone);
    // The path begins with the gallery folder and then climbs out of it, so comparing only the
    // beginning of the path would let it through.
    const std::string outside = Store().savePath + "../elsewhere.png";
    {
        // This is a valid 2 x 2 picture, so decoding would succeed and only its place can be the
        // reason to refuse it.
        std::vector<engine::Color32> px(4, engine::Color32(1, 2, 3, 255));
        ASSERT_TRUE(engine::WriteFileAtomic(outside, engine::EncodePng(2, 2, px)));
    }
    const std::string broken = Store().savePath + "myArt_broken.png";
    // The reverse case: the file lies in the right folder, but its three bytes are not a PNG, so
    // only decoding can fail.
    ASSERT_TRUE(engine::WriteFileAtomic(broken, std::vector<std::uint8_t>{'n', 'o', 't'}));
    engine::PlayerPrefs::SetString("SceneElement_0", kept);
    engine::PlayerPrefs::SetString("SceneElement_1", gone);
    engine::PlayerPrefs::SetString("SceneElement_2", outside);
    engine::PlayerPrefs::SetString("SceneElement_3", broken);
    Open();
    tw().ExpectLog(engine::LogType::Error, "myArt_broken");
    tw().ExpectLog(engine::LogType::Warning, "not a picture of the gallery");
    const auto sprite = [](int i) { return Stand(i).currentMainImage->sprite; };
    ASSERT_TRUE(sprite(0));
    EXPECT_EQ(sprite(0)->texture()->width(), 32) << "the saved picture";
    // The lambda returns a copy, and binding it to a const reference keeps that copy alive to the
    // end of the test. Stand 1, whose file was deleted, serves as the reference for stands 2 and
    // 3.
    const auto& empty = sprite(1);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(sprite(i)) << i;
        EXPECT_EQ(sprite(i)->texture()->name, empty->texture()->name) << i << " shows the template's image";
    }
    EXPECT_EQ(Pref("SceneElement_1"), gone) << "a missing file's preference is kept";
}

TEST_F(GalleryScreenTest, AStoredFrameNameThatNoFrameBearsHangsTheFirstFrame) {
    engine::PlayerPrefs::SetString("SceneElement_1_frame", "Stars");
    engine::PlayerPrefs::SetString("SceneElement_2_frame", "Velvet");
    Open();
    // The Russian text says that a saved frame exists but was not found in the array. It is
    // matched literally, so rewording the message in the controller breaks this test.
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Сохранённая рамка есть, но не найдена в массиве: Velvet"));
    EXPECT_EQ(Stand(1).currentGOMainFrame->name(), "Stars");
    EXPECT_EQ(Stand(2).currentGOMainFrame->name(), "Wood");
    // The fallback changes only what is hung. The stored name stays, so the same message can be
    // expected on the next visit.
    EXPECT_EQ(Pref("SceneElement_2_frame"), "Velvet");
}

}  // namespace
}  // namespace zp_tests
