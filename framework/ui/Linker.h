#pragma once

#include "framework/ui/DialoguePanel.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/WarningPanel.h"

/// Empty subclasses kept for scenes made with the older component names; each behaves exactly like its
/// base and carries only the marker field `lm`.
namespace Nuvik::Linker {

class [[deprecated("Deprecated")]] CanvasBlocker : public Nuvik::CanvasBlocker {
public:
    LinkerWarning lm;
};
class [[deprecated("Deprecated")]] DialoguePanel : public Nuvik::DialoguePanel {
public:
    LinkerWarning lm;
};
class [[deprecated("Deprecated")]] PausePanel : public Nuvik::PausePanel {
public:
    LinkerWarning lm;
};
class [[deprecated("Deprecated")]] PointerClickHandler : public Nuvik::PointerClickHandler {
public:
    LinkerWarning lm;
};
class [[deprecated("Deprecated")]] QuitMenu : public Nuvik::QuitMenu {
public:
    LinkerWarning lm;
};
class [[deprecated("Deprecated")]] WarningPanel : public Nuvik::WarningPanel{};
class [[deprecated("Deprecated")]] SettingsPanel : public Nuvik::DialoguePanel {
public:
    LinkerWarning lm;
};

}  // namespace Nuvik::Linker
