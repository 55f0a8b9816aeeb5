/*
 * Builds the scene in which tests drive GameButtons by touch and read the outcome from panels,
 * animators, sounds and stored keys. SetUp prepares only the audio, types, screen size and voice
 * clips; a test then calls Build, which creates the surrounding objects first and the controls
 * last, so that what the controls are wired to already exists. The touch helpers turn world points
 * into screen points through the main camera and step frames, so they work only after Build.
 * Reload swaps the controls alone and keeps the rest of the scene and the stored keys.
 */
#pragma once

// A small painting scene built in code for the controls: world-space buttons (a box collider and a
// press animation each) at fixed places, the sliding panels by name, a canvas, the colour button
// "Button_Color_Red", the size panel, the family animators, the skip buttons, hand pointers and a
// guide "Tibbo" whose voice lines are generated tones of known length.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/testing/render_testing.h"
#include "engine/ui/selectable.h"

#include "audio/SoundEffectsController.h"
#include "framework/FrameworkTypes.h"
#include "painting/ColorItem.h"
#include "painting/PainSizePanel.h"
#include "painting/Painter.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "screens/characters/PlayerController.h"
#include "screens/painter/GameButtons.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/screen_types.h"
#include "uikit/ButtonAnimation.h"
#include "uikit/PanelAlign.h"
#include "uikit/StaticParams.h"

namespace zp_tests {

using engine::Vector2;

/// An animator controller with empty states of the given names (the first is the default).
inline std::shared_ptr<const engine::AnimatorController> StatesController(const std::vector<std::string>& states) {
    engine::Json list = engine::Json::array();
    for (const std::string& s : states) list.push_back({{"name", s}});
    // `states` must not be empty, since front() supplies the default state. No transitions are
    // declared, so a state is left only when code plays another one.
    engine::Json j = {{"parameters", engine::Json::array()},
                      {"clips", engine::Json::object()},
                      {"defaultState", states.front()},
                      {"states", list}};
    return engine::AnimatorController::FromJson(j, "test states");
}

/// Every panel the dispatch table and the scene-bound operations name.
inline const std::vector<std::string>& PanelNames() {
    // Build creates one object with a PanelAlign for each name and files it in `panels`, so a name
    // missing here makes Panel() throw. The list is made on the first call and the reference stays
    // valid.
    static const std::vector<std::string> names = {
        "Pencil_Line_Panel", "Bucket_Eraser_Panel",    "Spray_Katana_Panel",        "Stamp_Panel",
        "All_Tools_Panel",   "Stamp_Panel_Items",      "Sticker_Panel_Items_White", "Sticker_Panel_Items_Colorful",
        "StickerTypePanel",  "ButtonColorPickerPanel", "Button_SizePanel"};
    return names;
}

/// Objects that carry a hand pointer in the tutorials.
inline const std::vector<std::string>& HandTargets() {
    // Some of these exist by the time Build adds the hands, such as "ColorPanel" and
    // "Stamp_Panel_Items"; a target that is not found is created as a bare object.
    static const std::vector<std::string> names = {"Button_Pencil", "Button_Multipencil",
                                                   "Button_Line",   "Button_Bucket",
                                                   "Button_Eraser", "Button_Spray",
                                                   "Button_Blot",   "Button_Sticker",
                                                   "Button_Stamp",  "ColorPanel",
                                                   "ButtonSize",    "Stamp_Panel_Items",
                                                   "ButtonStamps",  "Sticker_Panel_Items_Colorful"};
    return names;
}

// Tests derive from this and call Build themselves, because the paint mode, the tutorials and the
// guide's presence differ from test to test.
class GameButtonsTest : public AudioLibraryTest {
protected:
    /// Seconds of every generated voice line "qv-15" to "qv-67".
    static constexpr double kLine = 1.0;

    void SetUp() override {
        AudioLibraryTest::SetUp();
        RegisterScreenTypes();
        engine::Screen::SetSize(1280, 720);
        engine::EnableRendering(tw(), 1280, 720);
        // Registers 53 clips, both ends included. Their equal, known length lets a test work out
        // when a line ends and the next step is due.
        for (int n = 15; n <= 67; ++n) {
            const std::string name = "qv-" + std::to_string(n);
            clips[name] = ToneClip(name, kLine);
        }
    }

    void TearDown() override {
        // Read before the base class tears down. ADD_FAILURE does not return, so every unexpected
        // error is reported and the base TearDown still runs.
        for (const std::string& e : tw().UnexpectedErrors()) ADD_FAILURE() << e;
        AudioLibraryTest::TearDown();
    }

    /// Builds the scene; `mode` is the canvas's painting mode. Runs one frame (the starts).
    void Build(PaintMode mode = PaintMode::Clear, bool tutorials = false, bool withTibbo = true) {
        // Drops pointers from an earlier build. Without this the push_back calls below would
        // append to the old animators, and family[0] to family[3] would still name those. No scene
        // object is destroyed here.
        panels.clear();
        hands.clear();
        family.clear();
        guide = nullptr;
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        // Camera::main() finds the camera by this tag, and Screen() depends on it.
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        // Half the view's height: 10 world units span 720 pixels, 72 pixels per unit. The view is
        // about 17.8 units wide, so all twelve columns of the button grid fit.
        cam->AddComponent<engine::Camera>()->orthographicSize = 5.0f;

        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        // Kept inactive until the paint mode is set, so the painter already has it when it is
        // activated. The controls and the guide below are built the same way.
        canvas->SetActive(false);
        painter = canvas->AddComponent<Painter>();
        painter->paintMode = mode;
        canvas->SetActive(true);

        for (const std::string& name : PanelNames()) {
            panels[name] = engine::GameObject::Create(name)->AddComponent<PanelAlign>();
        }

        // The buttons of the table on a grid 1 world unit apart, 0.8 wide: a release 0.45 from the
        // centre misses the button.
        int i = 0;
        // The table's rows take the first slots and the four extra buttons continue with the same
        // counter, so no two share a place.
        for (const GameButtons::Row& row : GameButtons::DispatchTable()) Button(std::string(row.name), Slot(i++));
        for (const char* name : {"ButtonSmall", "SkipButton", "MenuButton", "ClearButton"}) Button(name, Slot(i++));

        // The colour button and the colour list.
        engine::GameObject* red = engine::GameObject::Create("Button_Color_Red");
        red->AddComponent<engine::Button>();
        red->AddComponent<ColorItem>()->col = engine::Color(1, 0, 0, 1);
        colorPanel = engine::GameObject::Create("ColorPanel");
        colorPanel->AddComponent<engine::ScrollRect>();

        // The size ticks: entries below a PainSizePanel (ticks only; the tapped buttons are above).
        sizePanel = engine::GameObject::Create("SizeTicks");
        for (const char* name : {"Button_SizeSmallTick", "Button_SizeMediumTick", "Button_SizeBigTick"}) {
            engine::GameObject* entry = engine::GameObject::Create(name);
            entry->transform().SetParent(&sizePanel->transform(), false);
            engine::GameObject::Create("imgOK")->transform().SetParent(&entry->transform(), false);
        }
        // Added after the three entries and their "imgOK" children, because this object is already
        // active and the panel should meet its complete hierarchy.
        sizePanel->AddComponent<PainSizePanel>();

        // Hand pointers, the double hand, the skip buttons and the family.
        for (const std::string& target : HandTargets()) {
            // Reuses an object made above where there is one; a second object of the same name
            // would make later lookups by name ambiguous.
            engine::GameObject* owner = engine::GameObject::Find(target);
            if (owner == nullptr) owner = engine::GameObject::Create(target);
            engine::GameObject* hand = engine::GameObject::Create("Hand");
            hand->transform().SetParent(&owner->transform(), false);
            hand->AddComponent<engine::Animator>()->controller =
                StatesController({"Idle", "Hand", "HandOut", "HandUpDown"});
            // Every pointer object is called "Hand", so tests tell them apart by the owner's name
            // used as the key here.
            hands[target] = hand->GetComponent<engine::Animator>();
        }
        engine::GameObject* doubleHand = engine::GameObject::Create("DoubleHand");
        doubleHand->AddComponent<engine::Animator>()->controller =
            StatesController({"Idle", "DoubleHand", "DoubleHandOut"});
        engine::GameObject* skip = engine::GameObject::Create("MenuSkip");
        skipAnim = skip->AddComponent<engine::Animator>();
        skipAnim->controller = StatesController({"Idle", "SkipIn", "SkipOut"});
        skipButton = engine::GameObject::Create("SkipTutorial")->AddComponent<engine::Button>();
        // The order matters: the entries are assigned by index to the controls' four family fields
        // further down.
        for (const char* name : {"Zunda", "Bramel", "Mama", "Papa"}) {
            engine::GameObject* go = engine::GameObject::Create(name);
            auto* anim = go->AddComponent<engine::Animator>();
            anim->controller = StatesController({"Idle", "Wave"});
            family.push_back(anim);
        }

        // Without the guide `guide` stays null, which lets a test run the controls in a scene that
        // has no Tibbo.
        if (withTibbo) {
            engine::GameObject* tibbo = engine::GameObject::Create("Tibbo");
            tibbo->SetActive(false);
            tibbo->AddComponent<engine::Animator>()->controller = engine::AnimatorController::FromJson(
                nlohmann::json::parse(R"({"parameters": [{"name": "IdleTalking", "type": "Bool"}],
                    "clips": {}, "defaultState": "Idle", "states": [{"name": "Idle"}]})"),
                "test guide");
            guide = tibbo->AddComponent<PlayerController>();
            tibbo->SetActive(true);
        }

        engine::GameObject* controls = engine::GameObject::Create("GameButtons");
        // Inactive while its fields are filled in, so activation and the first frame see the
        // tutorial flag, panels, skip controls and family already in place.
        controls->SetActive(false);
        buttons = controls->AddComponent<GameButtons>();
        buttons->isTutorialsEnabled = tutorials;
        buttons->currentSelectedPaintColorPanel = engine::GameObject::Find("ColorPanel");
        buttons->currentSelectedSizePanel = sizePanel;
        buttons->menuSkipButtons = skipAnim;
        buttons->skipButton = skipButton;
        buttons->zundaAnim = family[0];
        buttons->bramelAnim = family[1];
        buttons->zundaMathersAnim = family[2];
        buttons->zundaFatherAnim = family[3];
        controls->SetActive(true);

        StepFrames(1);
        // The painter is given no image and logs this error at its start. Claiming it here keeps
        // TearDown from failing the test; the result is not checked.
        tw().ExpectLog(engine::LogType::Error, "Painter: the canvas has no image");
    }

    /// A new controls component in place of the old one, as a new visit of the scene has.
    void Reload() {
        // Copied first, because the old component must not be read after it is destroyed.
        const bool tutorials = buttons->isTutorialsEnabled;
        engine::Object::Destroy(&buttons->gameObject());
        // Lets the destruction take effect before another object named "GameButtons" is created.
        StepFrames(1);
        engine::GameObject* controls = engine::GameObject::Create("GameButtons");
        controls->SetActive(false);
        // `buttons` now points to the new component, so a pointer copied before the reload is
        // stale. Only the tutorial flag and the two skip fields are carried over; a test that
        // needs the panel or family fields must assign them again.
        buttons = controls->AddComponent<GameButtons>();
        buttons->isTutorialsEnabled = tutorials;
        buttons->menuSkipButtons = skipAnim;
        buttons->skipButton = skipButton;
        controls->SetActive(true);
        StepFrames(1);
    }

    // Twelve columns from x = -5.5 to 5.5, with rows going down from y = 3.5. Slot 14 has column
    // 14 % 12 = 2 and row 14 / 12 = 1, which gives (-3.5, 2.5).
    static Vector2 Slot(int i) { return {-5.5f + static_cast<float>(i % 12), 3.5f - static_cast<float>(i / 12)}; }

    engine::GameObject* Button(const std::string& name, Vector2 at, float z = 0.0f) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition({at.x, at.y, z});
        // The collider reaches 0.4 from the centre, leaving a gap of 0.2 to the next button. A
        // point 0.45 away sideways therefore misses this button and its neighbour, whose edge is
        // at 0.6.
        go->AddComponent<engine::BoxCollider2D>()->size = {0.8f, 0.8f};
        go->AddComponent<ButtonAnimation>();
        return go;
    }

    static Vector2 Where(const std::string& name) {
        // The object must exist, as the result of Find is used unchecked.
        const engine::Vector3 p = engine::GameObject::Find(name)->transform().position();
        return {p.x, p.y};
    }
    static ButtonAnimation* Anim(const std::string& name) {
        return engine::GameObject::Find(name)->GetComponent<ButtonAnimation>();
    }
    static Vector2 Screen(Vector2 world) {
        // The world origin maps to the screen's centre, (640, 360), and one unit to the right of
        // it is (712, 360).
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    // Touches in world units: down (one frame), up (one frame).
    void Down(Vector2 world) {
        // The finger stays down after this, so a test can check the pressed state or let time pass
        // before it calls Up.
        engine::Input::InjectTouch(1, engine::TouchEvent::Down, Screen(world));
        StepFrames(1);
    }
    void Up(Vector2 world) {
        // The move comes first, so the finger is already at the release point when it lifts. Down
        // on a button followed by Up elsewhere thus plays a drag off the button.
        engine::Input::InjectTouch(1, engine::TouchEvent::Move, Screen(world));
        engine::Input::InjectTouch(1, engine::TouchEvent::Up, Screen(world));
        StepFrames(1);
    }
    // Takes two frames, which a test that measures time has to count.
    void TapAt(Vector2 world) {
        Down(world);
        Up(world);
    }
    void Tap(const std::string& name) { TapAt(Where(name)); }

    PanelAlign* Panel(const std::string& name) { return panels.at(name); }
    // Only the state `show` counts; a panel in any other state is reported as not shown.
    bool Shown(const std::string& name) { return Panel(name)->currentPanelState == PanelAlign::PanelState::show; }
    void HideEveryPanel() {
        // Writes the state directly, without going through a panel's own hiding, so whatever
        // Shown() reports afterwards was caused by the action under test.
        for (auto& [name, p] : panels) p->currentPanelState = PanelAlign::PanelState::hiddenNow;
    }

    /// Whether a line is playing in the VOICE group.
    static bool Speaking(const std::string& clip) {
        return AudioControllerBase::GetGroup(static_cast<int>(StreamGroup::VOICE))->IsSoundPlaying(clip, false);
    }
    // The click is looked up in the same VOICE group as the guide's lines.
    static bool ClickPlaying() { return Speaking("Button - Click"); }

    // A key that was never stored also reads as 0; use PlayerPrefs::HasKey where the difference
    // matters.
    static int Key(const std::string& key) { return engine::PlayerPrefs::GetInt(key, 0); }

    // None of these pointers own anything: the scene holds the objects. They are null or empty
    // until Build, and `buttons` changes with each Reload.
    Painter* painter = nullptr;
    GameButtons* buttons = nullptr;
    PlayerController* guide = nullptr;
    std::map<std::string, PanelAlign*> panels;
    std::map<std::string, engine::Animator*> hands;
    std::vector<engine::Animator*> family;
    engine::Animator* skipAnim = nullptr;
    engine::Button* skipButton = nullptr;
    engine::GameObject* colorPanel = nullptr;
    engine::GameObject* sizePanel = nullptr;
};

}  // namespace zp_tests
