#include "engine/ui/ui_event.h"

#include "engine/core/object.h"

namespace engine::detail {

void InvokePersistentCall(const PersistentCall& call, const Json* dynamicArgument) {
    // A call without its own argument gets the event's value, when it has one.
    if (call.argument.is_null() && dynamicArgument != nullptr && !dynamicArgument->is_null()) {
        PersistentCallList one;
        one.calls.push_back(call);
        one.calls.back().argument = *dynamicArgument;
        one.Invoke();
        return;
    }
    PersistentCallList one;
    one.calls.push_back(call);
    one.Invoke();
}

}  // namespace engine::detail
