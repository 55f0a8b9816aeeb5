/*
 * Gathers the type registration of the screens' components in one function and hands it to the
 * engine's type registry. RegisterScreensTypes is the only entry point visible outside; the list
 * itself stays private to this unit. Each component describes itself in its own static Register,
 * so this code only decides which ones take part.
 */
#include "screens/ScreensTypes.h"

#include "engine/core/type_registry.h"

#include "screens/characters/PlayerController.h"
#include "screens/gallery/CameraController.h"
#include "screens/gallery/FrameItemParams.h"
#include "screens/gallery/GalleryController.h"
#include "screens/gallery/GalleryImageParams.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/gallery/PanelFirstMenu.h"
#include "screens/gallery/PanelFrames.h"
#include "screens/gallery/PanelImages.h"
#include "screens/gallery/SceneElement.h"
#include "screens/menu/ButtonMenuEvalible.h"
#include "screens/menu/MenuAlbum.h"
#include "screens/menu/MenuController.h"
#include "screens/menu/MenuImageParams.h"
#include "screens/menu/MenuList.h"
#include "screens/painter/GameButtons.h"
#include "screens/title/DressUpShelf.h"
#include "screens/title/Entity.h"
#include "screens/title/MainMenuController.h"

namespace {
// A new screen component needs its header above and a line here. The name, fields and methods it
// exposes are set in its own Register, as PlayerController does with "playerType", "walkSpeed" and
// "CallAnimEnded".
void RegisterEachScreensType(engine::TypeRegistry& registry) {
    // characters
    PlayerController::Register(registry);
    // Declared in PlayerController.h, so it has no include of its own.
    RandomAnim::Register(registry);
    // gallery
    GalleryReader::Register(registry);
    GalleryImageParams::Register(registry);
    CameraController::Register(registry);
    GalleryController::Register(registry);
    SceneElement::Register(registry);
    PanelFirstMenu::Register(registry);
    PanelImages::Register(registry);
    PanelFrames::Register(registry);
    FrameItemParams::Register(registry);
    FrameSrcParams::Register(registry);
    // menu
    MenuController::Register(registry);
    MenuAlbum::Register(registry);
    MenuList::Register(registry);
    MenuImageParams::Register(registry);
    ButtonMenuEvalible::Register(registry);
    // painter
    GameButtons::Register(registry);
    // title
    MainMenuController::Register(registry);
    MenuMainController::Register(registry);
    Entity::Register(registry);
    EntityPlayer::Register(registry);
    EntityController::Register(registry);
    DressUpShelf::Register(registry);
    DressUpPiece::Register(registry);
    DressUpCloudEvents::Register(registry);
}
}  // namespace

// Passes the function's address, not a call: the registry runs the list itself.
void RegisterScreensTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachScreensType); }
