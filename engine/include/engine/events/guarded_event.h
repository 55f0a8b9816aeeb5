#pragma once

#include "engine/events/event.h"

namespace engine {

/// A multicast event whose handlers are each guarded: a handler that throws is logged with
/// `Debug::LogException` and the remaining handlers still run. Otherwise as `Event`. Engine
/// notifications (scene changes) use it so one faulty listener cannot starve the others.
/// @warning Main thread only.
template <class... A>
class GuardedEvent : public detail::MulticastEvent<true, A...> {};

}  // namespace engine
