#include "screens/characters/PlayerController.h"

#include "uikit/StaticParams.h"

PlayerController* StaticParams::GetPlayer(PlayerType _PlayerType) {
    for (PlayerController* player : engine::Object::FindObjectsOfType<PlayerController>(false)) {
        if (player->playerType == _PlayerType) return player;
    }
    return nullptr;
}
