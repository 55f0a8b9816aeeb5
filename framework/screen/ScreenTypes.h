#pragma once

namespace Nuvik {

/// Registers the screen layer's component types with the engine's type registry, so scene and
/// template files can name them with their fields:
/// - "Nuvik.ServiceFade": `fade_group`, `children`, `background`, `default_color`;
/// - "Nuvik.ServiceMessage": `message`, `is_empty_prefab`; methods `HideMessage`, `HideDelay`;
/// - "Nuvik.OrderedGameObject": `OnShown`, `OnHide`; method `OnVisibilityChanged`;
/// - "Nuvik.ExternalLinkComponent": `is_static`, `OnExternalLinkHide`, `OnExternalLinkShow`;
///   methods `CreateLink`, `DestroyLink`, `Show`.
/// Idempotent (the fade and the message call it before they load their templates).
/// @warning Main thread only.
void RegisterScreenTypes();

}  // namespace Nuvik
