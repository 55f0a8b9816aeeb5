#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/testing/world_test.h"

#include "framework/core/ServiceContainer.h"
#include "framework/screen/ExternalLinkComponent.h"
#include "framework/screen/IFadeCallbackReceiver.h"
#include "framework/screen/IOrderedView.h"
#include "framework/screen/OrderedGameObject.h"
#include "framework/screen/OrderedViewsManager.h"
#include "framework/screen/ServiceFade.h"
#include "framework/screen/ServiceMessage.h"

namespace zp_tests {

/// Registers the loading elements' components that the fade template names. The scene loader
/// registers them with its start-up hook; these tests register the types alone.
void RegisterLoadingElementTypes();

/// A test world with the screen layer's process-wide state put back before and after.
class ScreenTest : public engine::WorldTest {
protected:
    void SetUp() override {
        for (auto* registerTypes : {&Nuvik::ServiceFade::Register, &Nuvik::ServiceMessage::Register,
                                    &Nuvik::OrderedGameObject::Register, &Nuvik::ExternalLinkComponent::Register})
            engine::TypeRegistry::Instance().RegisterOnce(registerTypes);
        RegisterLoadingElementTypes();
        engine::WorldTest::SetUp();
        // One frame first, so that the frame delta a fade's first step reads is the world's.
        StepFrames(1);
    }
    void TearDown() override { engine::WorldTest::TearDown(); }

    int Logs(engine::LogType type, std::string_view text) { return tw().CountLogs(type, text); }
    void ExpectNoUnexpectedErrors() {
        EXPECT_TRUE(tw().UnexpectedErrors().empty()) << ::testing::PrintToString(tw().UnexpectedErrors());
    }
};

/// A world whose content folder is empty: no templates at all.
class EmptyContentTest : public ScreenTest {
protected:
    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions options;
        options.contentDir = dir_;
        return options;
    }
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zp-screen-empty-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        ScreenTest::SetUp();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

/// Writes every fade event and callback into one shared list, as "<name>:dark" / "<name>:visible".
class RecordingReceiver : public Nuvik::IFadeCallbackReceiver {
public:
    RecordingReceiver(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(&log_) {}
    void OnScreenBeganToGetDark() override {
        log->push_back(name + ":dark");
        overlayActiveWhenDark = OverlayActive();
    }
    void OnScreenBecameFullyVisible() override { log->push_back(name + ":visible"); }

    static bool OverlayActive() {
        Nuvik::ServiceFade* fade = Nuvik::ServiceFade::agent;
        return fade != nullptr && fade->gameObject().activeSelf();
    }

    std::string name;
    std::vector<std::string>* log;
    bool overlayActiveWhenDark = false;
};

/// A view that records what the stack told it, as "<name>+" / "<name>-".
class RecordingView : public Nuvik::IOrderedView {
public:
    RecordingView(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(&log_) {}
    void OnVisibilityChanged(bool shown) override {
        log->push_back(name + (shown ? "+" : "-"));
        visible = shown;
    }
    std::string name;
    std::vector<std::string>* log;
    bool visible = false;
};

}  // namespace zp_tests
