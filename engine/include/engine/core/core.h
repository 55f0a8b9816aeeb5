#pragma once

// Everything of the engine core in one include.

#include "engine/events/guarded_event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/startup.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/scenes/scene.h"
#include "engine/scenes/scene_manager.h"
#include "engine/scenes/template.h"
