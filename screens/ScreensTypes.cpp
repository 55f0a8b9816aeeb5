#include "screens/ScreensTypes.h"

#include "screens/gallery/GalleryReader.h"

void RegisterScreensTypes() { RegisterGalleryTypes(); }
