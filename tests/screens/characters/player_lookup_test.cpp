/*
 * Builds a world with characters of two kinds, one of them switched off, and checks which one the
 * lookup by kind returns, including a null result for a kind that has no active character.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/testing/world_test.h"

#include "screens/characters/PlayerController.h"
#include "uikit/StaticParams.h"

namespace {

using PlayerLookupTest = engine::WorldTest;

TEST_F(PlayerLookupTest, GetPlayerFindsTheFirstActiveCharacterOfTheKind) {
    auto make = [](const char* name, PlayerType type) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<PlayerController>()->playerType = type;
        return go;
    };
    // Created before the visible one of the same kind, so a lookup that ignored the active flag
    // would return this object first.
    engine::GameObject* hiddenTibbo = make("HiddenTibbo", PlayerType::tibbo);
    hiddenTibbo->SetActive(false);
    engine::GameObject* mama = make("Mama", PlayerType::mama);
    engine::GameObject* tibbo = make("Tibbo", PlayerType::tibbo);
    make("Tibbo2", PlayerType::tibbo);

    EXPECT_EQ(StaticParams::GetPlayer(PlayerType::tibbo), tibbo->GetComponent<PlayerController>());
    EXPECT_EQ(StaticParams::GetPlayer(PlayerType::mama), mama->GetComponent<PlayerController>());
    EXPECT_EQ(StaticParams::GetPlayer(PlayerType::pApa), nullptr);
    mama->SetActive(false);
    EXPECT_EQ(StaticParams::GetPlayer(PlayerType::mama), nullptr);
}

}  // namespace
