#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/routines/routine.h"

/// Closes the colour, shade and size panels of a painting scene and gives painting back to the
/// canvas once they are closing. Its operations are wired to scene events.
///
/// Panels slide through animator states read on layer 0 by name: a size panel is shown in
/// "SizePanel" and hides with "SizePanelBack"; the colour panel is shown in "MainColorPanel" or
/// "BucketColorPanel" and hides with "MainColorPanelBack" or "BucketColorPanelBack". Shade panels
/// are simply deactivated. Waits are on game time. Each call runs its own closing routine; the
/// routine that reaches its end switches `Painter.paint` on and sets `Painter.dragEnd` to (0, 0), so
/// the next stroke does not join the previous one.
class HidePanels : public engine::Behaviour {
public:
    /// The size panels of the tools, each with an animator (scene).
    std::vector<engine::Ref<engine::GameObject>> toolsPanels;
    /// The shade panels (scene).
    std::vector<engine::Ref<engine::GameObject>> shadesPanels;
    /// The colour panel, with an animator (scene).
    engine::Ref<engine::GameObject> colorsPanel;

    /// Closes the colour panel (main, then bucket state, 0.3 s each when shown) and every shown size
    /// panel at once, then painting resumes.
    void Hide();
    /// Closes the colour panel (0.3 s when shown) and every other shown size panel one after another
    /// (0.4 s each), then shows `obj` (one of `toolsPanels`) and painting resumes.
    void Hide(engine::GameObject* obj);

    /// Registers "HidePanels" with its fields and the method "Hide": without an argument `Hide()`,
    /// with a size panel's object name or path `Hide(obj)`.
    static void Register(engine::TypeRegistry& registry);

private:
    engine::Routine Closing(engine::Ref<engine::GameObject> target, bool withTarget);
};

/// Keeps the quit dialog's panel active and at scale (1, 1, 1) every frame while enabled.
class QuitPanelControll : public engine::Behaviour {
public:
    /// The quit dialog's panel (scene).
    engine::Ref<engine::GameObject> dialogPanel;

    /// Registers "QuitPanelControll" with its field "dialogPanel".
    static void Register(engine::TypeRegistry& registry);

protected:
    void Update() override;
};
