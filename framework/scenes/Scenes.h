#pragma once

#include "engine/data/enum_names.h"

/// The game's scenes. A value's name is the scene's name in the build (`Scenes::Painter` is the
/// scene "Painter"); None stands for no scene and for the empty scene.
enum class Scenes : int {
    None = 0,
    Nuvik_Splash = 1,
    Push = 2,
    MainMenu = 3,
    HomeADSBox = 4,
    RateMeScene = 5,
    menu = 6,
    Painter = 7,
    Painter_Clear = 8,
    Painter_Fun = 9,
    gallery = 10,
};
ENGINE_ENUM_NAMES(Scenes, {Scenes::None, "None"}, {Scenes::Nuvik_Splash, "Nuvik_Splash"}, {Scenes::Push, "Push"},
                  {Scenes::MainMenu, "MainMenu"}, {Scenes::HomeADSBox, "HomeADSBox"},
                  {Scenes::RateMeScene, "RateMeScene"}, {Scenes::menu, "menu"}, {Scenes::Painter, "Painter"},
                  {Scenes::Painter_Clear, "Painter_Clear"}, {Scenes::Painter_Fun, "Painter_Fun"},
                  {Scenes::gallery, "gallery"})
