#pragma once

// A small album menu built in code: the cover with its four buttons (each with a hand pointer), the
// page template with four slots, the page-turn buttons, a sparkle listed in ButtonMenuEvalible, a
// plain collider that is none of the buttons, the guide "Tibbo" whose lines are tones of one second,
// and a content folder whose "Images filled" holds as many page templates as the test asks for
// (named "Page00", "Page01", ..., thumbnail sizes 0.50, 0.51, ...). The cover and the pages play the
// game's own animators.

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/ui/selectable.h"

#include "framework/FrameworkTypes.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "screens/characters/PlayerController.h"
#include "screens/menu/ButtonMenuEvalible.h"
#include "screens/menu/MenuAlbum.h"
#include "screens/menu/MenuController.h"
#include "screens/menu/MenuImageParams.h"
#include "screens/menu/MenuList.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/screen_types.h"
#include "uikit/ButtonAnimation.h"
#include "uikit/StaticParams.h"

namespace zp_tests {

using engine::Vector2;

/// A content folder with `count` page templates, the album's animators and sounds, and empty scenes.
inline std::filesystem::path MenuContent(int count) {
    namespace fs = std::filesystem;
    // One folder per program run (test programs run side by side), made once and removed at its end.
    struct RunFolder {
        fs::path path = fs::path(ZP_TEST_BINARY_DIR) / "menu_content" / std::to_string(getpid());
        std::set<int> made;
        ~RunFolder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static RunFolder run;
    const fs::path root = run.path / std::to_string(count);
    if (!run.made.insert(count).second) return root;
    fs::remove_all(root);
    fs::create_directories(root / "Images filled");
    for (const char* file :
         {"Animators/AlbumCover.json", "Animators/AlbumPage.json", "SortingLayers.json", "FadeScreen.json",
          "Fonts/DejaVuSans.ttf", "Sounds/NonLanguage/Button - Click.ogg", "Sounds/NonLanguage/album_open.ogg"}) {
        fs::create_directories((root / file).parent_path());
        fs::copy_file(fs::path(ZP_DEFAULT_CONTENT_DIR) / file, root / file, fs::copy_options::overwrite_existing);
    }
    // Empty scenes to switch to.
    const std::vector<std::string> scenes = {"menu", "MainMenu", "Painter", "Painter_Clear", "Painter_Fun", "gallery"};
    fs::create_directories(root / "Scenes");
    for (const std::string& scene : scenes) std::ofstream(root / "Scenes" / (scene + ".json")) << R"({"objects": []})";
    std::ofstream(root / "BuildScenes.json") << nlohmann::json(scenes).dump();
    for (int k = 0; k < count; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "Page%02d", k);
        const nlohmann::json page = {
            {"name", name},
            {"rectTransform", {{"sizeDelta", {960, 576}}}},
            {"components",
             {{{"type", "Image"}}, {{"type", "ImageResourceParams"}, {"fields", {{"size", 0.5 + 0.01 * k}}}}}}};
        std::ofstream(root / "Images filled" / (std::string(name) + ".json")) << page.dump();
    }
    return root;
}

inline std::string PageName(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "Page%02d", k);
    return name;
}

class MenuTest : public AudioLibraryTest {
protected:
    /// Seconds of every voice line.
    static constexpr double kLine = 1.0;
    /// The cover's picture and the page paper's base sorting order.
    static constexpr int kBaseOrder = 1;

    virtual int TemplateCount() const { return 12; }

    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions options;
        options.contentDir = MenuContent(TemplateCount());
        return options;
    }

    void SetUp() override {
        AudioLibraryTest::SetUp();
        RegisterScreenTypes();
        engine::Screen::SetSize(1280, 720);
        engine::EnableRendering(tw(), 1280, 720);
        for (int n = 5; n <= 15; ++n) {
            const std::string name = "qv-" + std::to_string(n);
            clips[name] = ToneClip(name, kLine);
        }
    }

    void TearDown() override {
        for (const std::string& e : tw().UnexpectedErrors()) ADD_FAILURE() << e;
        AudioLibraryTest::TearDown();
    }

    static engine::GameObject* Child(engine::GameObject* parent, const std::string& name, bool active = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        go->SetActive(active);
        return go;
    }

    static engine::SpriteRenderer* Picture(engine::GameObject* go, int order) {
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->sortingOrder = order;
        return sprite;
    }

    static engine::GameObject* Collider(engine::GameObject* go, Vector2 size) {
        go->AddComponent<engine::BoxCollider2D>()->size = size;
        return go;
    }

    /// Builds the scene and runs one frame (the starts).
    void Build(bool withSparkle = true) {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->orthographicSize = 5.0f;

        // The cover turns about its origin, the spine; its buttons lie on its front.
        engine::GameObject* cover = engine::GameObject::Create("AlbumCover");
        cover->SetActive(false);
        cover->AddComponent<engine::Animator>()->controller = engine::AnimatorController::Load("Animators/AlbumCover");
        cover->AddComponent<MenuAlbum>();
        engine::GameObject* front = Child(cover, "Front");
        coverPicture = Picture(Child(front, "CoverPicture"), kBaseOrder);
        const struct {
            const char* name;
            Vector2 at;
        } buttons[] = {{"ButtonStoryMode", {1.5f, 1.5f}},
                       {"ButtonFreeCreate", {4.5f, 1.5f}},
                       {"ButtonFun", {1.5f, -1.5f}},
                       {"ButtonGallery", {4.5f, -1.5f}}};
        for (const auto& b : buttons) {
            engine::GameObject* button = Child(front, b.name);
            button->transform().SetLocalPosition({b.at.x, b.at.y, 0});
            Picture(button, 3);
            Collider(button, {2.0f, 2.0f});
            button->AddComponent<ButtonAnimation>();
            engine::GameObject* hand = Child(button, "Hand");
            hand->AddComponent<engine::Animator>()->controller = HandController();
        }
        Child(cover, "Back", false);
        cover->SetActive(true);

        // The page template: inactive, four slots in a 2 x 2 grid.
        engine::GameObject* page = engine::GameObject::Create("Page");
        page->SetActive(false);
        page->AddComponent<engine::Animator>()->controller = engine::AnimatorController::Load("Animators/AlbumPage");
        page->AddComponent<MenuList>();
        engine::GameObject* pageFront = Child(page, "Front");
        Picture(Child(pageFront, "Paper"), kBaseOrder);
        for (int k = 0; k < slotsPerPage; ++k) {
            engine::GameObject* slot = Child(pageFront, "Slot (" + std::to_string(k + 1) + ")");
            slot->transform().SetLocalPosition({SlotAt(k).x, SlotAt(k).y, 0});
            Collider(slot, {2.0f, 1.5f});
            slot->AddComponent<ButtonAnimation>();
            slot->AddComponent<MenuImageParams>();
            Picture(Child(slot, "MainSprite"), 3);
        }
        Child(page, "Back", false);

        // The page-turn buttons (UI buttons; no canvas is needed to press them from code).
        next = engine::GameObject::Create("ButtonNext")->AddComponent<engine::Button>();
        prev = engine::GameObject::Create("ButtonPrev")->AddComponent<engine::Button>();

        engine::GameObject* evalible = engine::GameObject::Create("MenuEvalible");
        evalible->SetActive(false);
        auto* list = evalible->AddComponent<ButtonMenuEvalible>();
        if (withSparkle) {
            sparkle = Collider(engine::GameObject::Create("Sparkle"), {1.0f, 1.0f});
            sparkle->transform().SetPosition({-6.0f, 3.0f, 0});
            list->buttons.emplace_back(sparkle);
        }
        evalible->SetActive(true);
        Collider(engine::GameObject::Create("Table"), {1.0f, 1.0f})->transform().SetPosition({-6.0f, -3.0f, 0});

        engine::GameObject* tibbo = engine::GameObject::Create("Tibbo");
        tibbo->SetActive(false);
        tibbo->AddComponent<engine::Animator>()->controller = engine::AnimatorController::FromJson(
            nlohmann::json::parse(R"({"parameters": [{"name": "IdleTalking", "type": "Bool"}],
                "clips": {}, "defaultState": "Idle", "states": [{"name": "Idle"}]})"),
            "test guide");
        guide = tibbo->AddComponent<PlayerController>();
        tibbo->SetActive(true);

        engine::GameObject* menuObject = engine::GameObject::Create("MenuController");
        menuObject->SetActive(false);
        menu = menuObject->AddComponent<MenuController>();
        menu->srcList = page;
        menu->buttonEvalible = list;
        menuObject->SetActive(true);
        StepFrames(1);
    }

    static std::shared_ptr<const engine::AnimatorController> HandController() {
        return engine::AnimatorController::FromJson(nlohmann::json::parse(R"({"clips": {}, "defaultState": "Hidden",
                "states": [{"name": "Hidden"}, {"name": "Hand"}, {"name": "HandOut"}]})"),
                                                    "test hand");
    }

    /// A slot's place on its page (the page's origin is the spine at the world origin).
    static Vector2 SlotAt(int k) { return {k % 2 == 0 ? 1.5f : 4.5f, k < 2 ? 1.5f : -1.5f}; }

    static Vector2 Where(const std::string& name) {
        const engine::Vector3 p = engine::GameObject::Find(name)->transform().position();
        return {p.x, p.y};
    }
    static Vector2 Screen(Vector2 world) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    /// A touch at a world point: down one frame, up the next.
    void TapAt(Vector2 world) {
        engine::Input::InjectTouch(1, engine::TouchEvent::Down, Screen(world));
        StepFrames(1);
        engine::Input::InjectTouch(1, engine::TouchEvent::Up, Screen(world));
        StepFrames(1);
    }
    void Tap(const std::string& name) { TapAt(Where(name)); }

    /// Opens the album with its cover button and lets the cover turn.
    void Open() {
        Tap("ButtonStoryMode");
        StepSeconds(1.0);
    }

    /// The hand pointer's animator of a cover button.
    /// How far the cover's sprites are raised above their base order.
    int CoverShiftOf() const { return coverPicture->sortingOrder - kBaseOrder; }

    static engine::Animator* HandOn(const std::string& button) {
        return engine::GameObject::Find(button)->GetComponentInChildren<engine::Animator>(true);
    }
    static bool Speaking(const std::string& clip) {
        return AudioControllerBase::GetGroup(static_cast<int>(StreamGroup::VOICE))->IsSoundPlaying(clip, false);
    }
    static int Key(const std::string& key) { return engine::PlayerPrefs::GetInt(key, 0); }
    /// The scene a running switch goes to ("" while none runs).
    static std::string Target() {
        return Nuvik::SceneManagement::SceneLoaderBase::IsLoadingLevel()
                   ? Nuvik::SceneManagement::SceneLoaderBase::GetTargetSceneName()
                   : std::string();
    }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

    /// Slots on the page template.
    int slotsPerPage = 4;
    MenuController* menu = nullptr;
    PlayerController* guide = nullptr;
    engine::Button* next = nullptr;
    engine::Button* prev = nullptr;
    engine::GameObject* sparkle = nullptr;
    engine::SpriteRenderer* coverPicture = nullptr;
};

}  // namespace zp_tests
