/*
 * Starts the title scene's music and runs a short character show as two coroutines. The show's
 * Start looks up three characters by object name first, because the coroutines read those stored
 * references. Process then starts the gesture loop beside itself and, after a wait, awaits one
 * spoken greeting. Both coroutines keep a Ref to the component and fetch the pointer again after a
 * wait, so they end once it yields null.
 */
#include "screens/title/MainMenuController.h"

#include <array>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/random.h"

#include "audio/AudioControllerBase.h"
#include "screens/title/DressUpShelf.h"
#include "screens/title/Entity.h"
#include "uikit/Extensions.h"

namespace {

engine::Ref<PlayerController> FindCharacter(const char* objectName) {
    engine::GameObject* go = engine::GameObject::Find(objectName);
    PlayerController* pc = go != nullptr ? go->GetComponent<PlayerController>() : nullptr;
    // A missing object and an object without the component end the same way: one warning and an
    // empty reference, which the show tests before each use.
    if (pc == nullptr)
        engine::Debug::LogWarning(std::string("MenuMainController: no character \"") + objectName + "\"");
    return engine::Ref<PlayerController>(pc);
}

engine::Routine ShowRoutine(engine::Ref<MenuMainController> self) {
    MenuMainController* menu = self.get();
    if (menu == nullptr) co_return;
    if (PlayerController* mama = menu->mamaController.get()) mama->SetDraw(true);
    menu->StartCoroutine(menu->IeBramel());
    co_await engine::WaitSeconds(1.0);
    // The pointer from before the wait may be stale after a second, so it is fetched again from
    // the reference.
    menu = self.get();
    if (menu == nullptr) co_return;
    PlayerController* tibbo = menu->tibboController.get();
    if (tibbo == nullptr) co_return;
    const std::array<std::string, 4> greetings = {MenuMainController::kGreetings[0], MenuMainController::kGreetings[1],
                                                  MenuMainController::kGreetings[2], MenuMainController::kGreetings[3]};
    co_await tibbo->IeTalk(Extensions::RandomOne(greetings));
}

engine::Routine GestureRoutine(engine::Ref<MenuMainController> self) {
    while (true) {
        co_await engine::WaitSeconds(engine::Random::Range(1.5f, 2.0f));
        MenuMainController* menu = self.get();
        if (menu == nullptr) co_return;
        PlayerController* bramel = menu->bramelController.get();
        // This goes back to the wait at the top of the loop, so a missing character never makes
        // the loop spin within one frame.
        if (bramel == nullptr) continue;
        if (engine::Random::Range(0, 2) == 0) {
            bramel->SetApplause();
        } else {
            bramel->SetJoy();
        }
    }
}

}  // namespace

void MainMenuController::Start() {
    Nuvik::Audio::AudioControllerBase::PlayMusic(BackMusic, 1.0f, true);
    Nuvik::Audio::AudioControllerBase::SetMusicVolume(0.2f, false);
}

void MainMenuController::Register(engine::TypeRegistry& registry) {
    registry.Register<MainMenuController>("MainMenuController").Field("BackMusic", &MainMenuController::BackMusic);
}

void MenuMainController::Start() {
    tibboController = FindCharacter("Tibbo");
    mamaController = FindCharacter("Zunda_mama");
    bramelController = FindCharacter("Bramel");
    StartCoroutine(Process());
}

engine::Routine MenuMainController::Process() { return ShowRoutine(engine::Ref<MenuMainController>(this)); }

engine::Routine MenuMainController::IeBramel() { return GestureRoutine(engine::Ref<MenuMainController>(this)); }

void MenuMainController::Register(engine::TypeRegistry& registry) {
    registry.Register<MenuMainController>("MenuMainController");
}
