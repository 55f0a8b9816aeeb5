#include "screens/ScreensTypes.h"

#include "screens/characters/PlayerController.h"
#include "screens/gallery/GalleryReader.h"

void RegisterScreensTypes() {
    RegisterCharacterTypes();
    RegisterGalleryTypes();
}
