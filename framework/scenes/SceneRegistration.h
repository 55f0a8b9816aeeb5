#pragma once

namespace Nuvik::SceneManagement {

/// Wires the scene loader into the app; call once at start-up, before the engine world boots
/// (idempotent):
/// - the start-up hook "Nuvik.SceneManagement.SceneLoaderBase.StaticAwake" (after the first scene):
///   `SceneLoaderBase::StaticAwake`;
/// - the mark of the game's keep-awake offer `SleeplessSceneOffer` (`InitializeSceneOffer`);
/// - the progress components for scene and template files: "LoadingIndicator" (`indicator`),
///   "LoadingPercent" (`percent_field`) and "LoadingProgressRect" (`transform`).
void RegisterSceneLoader();

}  // namespace Nuvik::SceneManagement
