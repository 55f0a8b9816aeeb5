#include "screens/ScreensTypes.h"

#include "screens/characters/PlayerController.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/menu/MenuController.h"
#include "screens/painter/GameButtons.h"
#include "screens/title/MainMenuController.h"

void RegisterScreensTypes() {
    RegisterCharacterTypes();
    RegisterGalleryTypes();
    RegisterMenuTypes();
    RegisterPainterScreenTypes();
    RegisterTitleTypes();
}
