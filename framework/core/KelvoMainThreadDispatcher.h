#pragma once

#include "engine/events/delegate.h"

#include "framework/core/NextFrameCall.h"

namespace Nuvik {

/// The older name of the main-thread queue, kept for code written against it. It cannot be made as a
/// component; its one operation forwards to `NextFrameCall::Add`.
class KelvoMainThreadDispatcher : public NextFrameCall {
public:
    /// Same as `NextFrameCall::Add`. Any thread.
    static void Enqueue(engine::Action action);

    ~KelvoMainThreadDispatcher() override = 0;
};

}  // namespace Nuvik
