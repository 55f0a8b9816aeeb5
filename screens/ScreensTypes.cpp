#include "screens/ScreensTypes.h"

#include "screens/characters/PlayerController.h"
#include "screens/gallery/GalleryController.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/painter/GameButtons.h"

void RegisterScreensTypes() {
    RegisterCharacterTypes();
    RegisterGalleryTypes();
    RegisterGalleryScreenTypes();
    RegisterPainterScreenTypes();
}
