#pragma once

namespace Nuvik::SceneManagement {

/// Marks a text field that holds a scene name, for the editor's scene picker. It has no effect at
/// run time; fields carry it as a comment marker:
///
///     std::string sceneName;  // SceneNameAttribute
struct SceneNameAttribute {};

}  // namespace Nuvik::SceneManagement
