#include "framework/core/SafeEvent.h"

#include "framework/core/Utils.h"

namespace Nuvik::detail {

void LogSafeEventException(std::exception_ptr e) noexcept {
    try {
        Utils::LogException(e, "SafeEvent");
    } catch (...) {
        // The exception log never throws; nothing more can be done here if it did.
    }
}

}  // namespace Nuvik::detail
