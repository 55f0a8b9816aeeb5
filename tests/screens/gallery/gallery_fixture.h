#pragma once

// The gallery scene of the game's content with its store, its choosers and its guide, whose voice
// lines are generated tones of known length; helpers that save pictures, tap world points and stands,
// and listen to what the guide says.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/io/file.h"
#include "engine/io/player_prefs.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/textures/image.h"

#include "framework/FrameworkTypes.h"
#include "painting/Painter.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "screens/characters/PlayerController.h"
#include "screens/gallery/CameraController.h"
#include "screens/gallery/GalleryController.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/gallery/PanelFrames.h"
#include "screens/gallery/PanelImages.h"
#include "screens/gallery/SceneElement.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/screen_types.h"
#include "uikit/PanelAlign.h"
#include "uikit/StaticParams.h"

namespace zp_tests {

using engine::Vector2;

class GallerySceneTest : public AudioLibraryTest {
protected:
    /// Seconds of every generated voice line.
    static constexpr double kLine = 1.0;

    void SetUp() override {
        AudioLibraryTest::SetUp();
        RegisterScreenTypes();
        engine::Screen::SetSize(1280, 720);
        engine::EnableRendering(tw(), 1280, 720);
        for (int n = 15; n <= 28; ++n) clips["qv-" + std::to_string(n)] = ToneClip("qv-" + std::to_string(n), kLine);
        GalleryReader::CreateInBootScene();
    }

    void TearDown() override {
        for (const std::string& e : tw().UnexpectedErrors()) ADD_FAILURE() << e;
        AudioLibraryTest::TearDown();
    }

    static GalleryReader& Store() { return *GalleryReader::instance; }

    /// A small picture of one colour, saved through the store; returns its path.
    static std::string SavePicture(std::uint8_t shade) {
        std::vector<engine::Color32> px(32 * 20, engine::Color32(shade, 100, 200, 255));
        return Store().SaveImage(engine::EncodePng(32, 20, px));
    }

    /// Loads the gallery scene and runs its start.
    GalleryController& Open() {
        EXPECT_TRUE(engine::SceneManager::LoadScene("gallery"));
        StepFrames(1);
        // The click is looked up through the localization, which the boot scene sets up in the game.
        tw().ExpectLog(engine::LogType::Error, "You try to get the AudioClip [Button - Click] early");
        EXPECT_NE(GalleryController::instance, nullptr);
        return *GalleryController::instance;
    }
    static GalleryController& G() { return *GalleryController::instance; }
    static SceneElement& Stand(int i) { return *G().list_SceneElement.at(static_cast<std::size_t>(i)); }
    static engine::Camera& Cam() { return *engine::Camera::main(); }

    static Vector2 Screen(Vector2 world) {
        const engine::Vector3 s = Cam().WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    static Vector2 Where(const engine::GameObject& go) {
        const engine::Vector3 p = go.transform().position();
        return {p.x, p.y};
    }
    void TapWorld(Vector2 world) { engine::Tap(tw(), Screen(world)); }
    void TapStand() { TapWorld(Where(Stand(G().currentActiveElement).gameObject()) + Vector2(0.0f, 2.0f)); }
    void TapNamed(const std::string& name) { TapWorld(Where(*engine::GameObject::Find(name))); }
    /// Waits until the camera stands at the shown stand and the first menu has slid out or in.
    void Settle() { StepSeconds(6.0); }
    /// Opens a stand's first menu and waits for it to slide in.
    void OpenFirstMenu() {
        TapStand();
        StepSeconds(1.0);
    }
    /// Opens the picture or frame chooser through the first menu and waits for taps to count.
    void OpenChooser(const std::string& button) {
        OpenFirstMenu();
        TapNamed(button);
        StepSeconds(0.5);
    }
    /// The cells of a chooser that hold something, in hierarchy order.
    template <class Cell>
    static std::vector<Cell*> Cells() {
        std::vector<Cell*> out;
        for (Cell* c : engine::Object::FindObjectsOfType<Cell>(true)) {
            if (!c->gameObject().IsPendingDestroy() && c->gameObject().activeSelf()) out.push_back(c);
        }
        return out;
    }
    void TapCell(const engine::Component& cell) { TapWorld(Where(cell.gameObject())); }

    /// Whether a line is playing in the VOICE group.
    static bool Speaking(const std::string& clip) {
        return AudioControllerBase::GetGroup(static_cast<int>(StreamGroup::VOICE))->IsSoundPlaying(clip, false);
    }
    /// The voice lines that start within `seconds`, in order.
    std::vector<std::string> Heard(double seconds) {
        std::vector<std::string> heard;
        std::vector<bool> was(14, false);
        const int frames = static_cast<int>(seconds * 60.0);
        for (int f = 0; f < frames; ++f) {
            StepFrames(1);
            for (int n = 15; n <= 28; ++n) {
                const bool now = Speaking("qv-" + std::to_string(n));
                if (now && !was[static_cast<std::size_t>(n - 15)]) heard.push_back("qv-" + std::to_string(n));
                was[static_cast<std::size_t>(n - 15)] = now;
            }
        }
        return heard;
    }
    /// Whether two sprites show the same picture file.
    static bool SamePicture(const std::shared_ptr<engine::Sprite>& a, const std::shared_ptr<engine::Sprite>& b) {
        return a && b && a->texture() && b->texture() && a->texture()->name == b->texture()->name;
    }
    static std::string Pref(const std::string& key) { return engine::PlayerPrefs::GetString(key, "<none>"); }
};

}  // namespace zp_tests
