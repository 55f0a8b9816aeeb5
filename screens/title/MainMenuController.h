#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/routines/routine.h"

#include "screens/characters/PlayerController.h"

/// The title scene's music: plays `BackMusic` looping in the music group when the scene starts and
/// sets the music volume to 0.2 for this run (not stored).
class MainMenuController : public engine::Behaviour {
public:
    /// The music clip's name.
    std::string BackMusic = "GameBackground";

    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
};

/// The title scene's character show: the mother draws, the second character applauds or jumps for joy
/// every 1.5 to 2 seconds, and after a second the guide says one of four greetings.
class MenuMainController : public engine::Behaviour {
public:
    /// The guide "Tibbo", the mother "Zunda_mama" and the second character "Bramel", found at start.
    engine::Ref<PlayerController> tibboController;
    engine::Ref<PlayerController> mamaController;
    engine::Ref<PlayerController> bramelController;

    /// The greeting clips.
    static constexpr const char* kGreetings[] = {"qv-1", "qv-2", "qv-3", "qv-4"};

    /// The show: the mother draws, the gestures start, one second later the greeting; ends with it.
    [[nodiscard]] engine::Routine Process();
    /// The second character's gestures, for as long as the scene lives.
    [[nodiscard]] engine::Routine IeBramel();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
};
