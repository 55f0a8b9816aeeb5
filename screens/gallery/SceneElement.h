#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "engine/routines/routine.h"
#include "engine/scenes/template.h"

class GalleryImageParams;
class FrameItemParams;
class PlayerController;

/// One picture stand of the gallery, a copy of the stand template: the picture ("MainImage"), the
/// frame that hangs on it, the place where the guide stands ("PlayerPos"), its number label, and the
/// visitors' spawn and end points. The extra stand at the end of the row shows its `additional` child.
///
/// The stand remembers its picture and frame in the preferences "SceneElement_" + n and
/// "SceneElement_" + n + "_frame", written and saved as soon as they change.
/// @warning Main thread only; the stand's routines end with it.
class SceneElement : public engine::Behaviour {
public:
    /// The stand's number: its index in the row, its name suffix and its preference key suffix.
    int sceneElementNumber = 0;
    /// The picture: the child "MainImage", found when the stand is created.
    engine::Ref<engine::SpriteRenderer> currentMainImage;
    /// The child "PlayerPos": where the guide stands in front of the stand.
    engine::Ref<engine::Transform> PlayerPos;
    /// Where visitors appear (scene data).
    engine::Ref<engine::Transform> spawnPoint;
    /// Where the first and the second visitor walk to (scene data, two or more).
    std::vector<engine::Ref<engine::Transform>> endPoint;
    /// Every active character in the scene when the stand was created.
    std::vector<engine::Ref<PlayerController>> characters;
    /// Shown only on the extra stand (scene data).
    engine::Ref<engine::GameObject> additional;
    /// The frame copy now hanging on the stand.
    engine::Ref<engine::GameObject> currentGOMainFrame;

    /// Seconds after a frame change until the old frame is removed.
    static constexpr float kOldFrameLifetime = 6.0f;
    /// Seconds of each half of the picture's cross-fade.
    static constexpr float kFadeSeconds = 0.25f;

    /// The preference key of stand `n`'s picture path.
    static std::string ImageKey(int n);
    /// The preference key of stand `n`'s frame name.
    static std::string FrameKey(int n);

    bool IsAdditional() const;
    void SetIsAdditional(bool value);

    /// Shows the picture whose path the stand's preference holds, when that file lies in the
    /// gallery folder and decodes; otherwise the stand keeps the template's image. A picture the
    /// gallery has already listed is taken from that list rather than read again.
    void TryLoadSavedImage(const std::vector<std::shared_ptr<GalleryImageParams>>& listed = {});
    /// Hangs the frame the stand's preference names (or the first frame) at once.
    void TryLoadSavedFrame();
    /// Stores the chosen picture's path and cross-fades the stand's picture to it.
    void SetMainImage(const GalleryImageParams& _gip);
    /// Hangs a new copy of the chosen frame, stores its name, fades out and removes the old frame.
    void SetMainFrame(const FrameItemParams& fip);
    /// Puts the template's image back after the stand's picture was deleted, and forgets the path.
    void ForgetImage();
    /// Starts the visitor routine.
    void SpawnCharacters();
    /// Writes the stand's number into its label: its text element when it has one, and digit pictures
    /// under its child "Label".
    void SetText();

    /// Registers "SceneElement" (fields "spawnPoint", "endPoint", "additional").
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;

private:
    [[nodiscard]] engine::Routine CrossFade(std::shared_ptr<engine::Sprite> sprite);
    [[nodiscard]] engine::Routine Visitors();
    engine::GameObject* HangFrame(const engine::Template& frame);

    std::shared_ptr<engine::Sprite> templateImage_;
};
