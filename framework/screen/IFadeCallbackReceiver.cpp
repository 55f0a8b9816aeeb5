#include "framework/screen/IFadeCallbackReceiver.h"

namespace Nuvik {

// Out of line so the interface's type information lives in one object file.
IFadeCallbackReceiver::~IFadeCallbackReceiver() = default;

}  // namespace Nuvik
