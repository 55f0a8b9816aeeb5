#pragma once

// Everything of the engine core in one include (scenes and templates: engine/scenes/).

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/startup.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/events/guarded_event.h"
