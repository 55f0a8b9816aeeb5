#pragma once

namespace Nuvik {

/// Registers the dialog panels, the click components and their older names. Idempotent.
void RegisterDialogTypes();

}  // namespace Nuvik
