/*
 * Forwards actions to NextFrameCall::Add and gives the pure virtual destructor its required body.
 */
#include "framework/core/KelvoMainThreadDispatcher.h"

#include <utility>

namespace Nuvik {

void KelvoMainThreadDispatcher::Enqueue(engine::Action action) { NextFrameCall::Add(std::move(action)); }

KelvoMainThreadDispatcher::~KelvoMainThreadDispatcher() = default;

}  // namespace Nuvik
