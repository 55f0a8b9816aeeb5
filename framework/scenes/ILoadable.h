#pragma once

#include <memory>
#include <string>

#include "engine/routines/routine.h"

namespace Nuvik::SceneManagement {

/// Something that must be finished before the next scene is loaded: it waits in the scene loader's
/// waiting list, and the next transition runs its loader routine (the loadables pass) before it
/// loads the target scene.
/// @warning Main thread only.
class ILoadable {
public:
    virtual ~ILoadable() = default;

    /// The loadable's key; equal identifiers denote the same content.
    virtual std::string identifier() const = 0;
    /// Finished.
    virtual bool isDone() const = 0;
    /// 0..1.
    virtual float progress() const = 0;
    /// A text such as "1.5/3.21 Mb" while a download runs; empty when there is none.
    virtual std::string GetProgressBytesString() const = 0;
    /// The loader routine the loadables pass runs (null: nothing to run).
    virtual std::shared_ptr<engine::Enumerator> GetEnumerator() = 0;
    /// Gives up: the loadable counts as finished from now on.
    virtual void Dispose() = 0;
};

}  // namespace Nuvik::SceneManagement
