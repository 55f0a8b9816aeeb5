#pragma once

#include <memory>
#include <string>

#include "engine/events/delegate.h"
#include "engine/routines/routine.h"
#include "engine/scenes/scene_manager.h"

#include "framework/scenes/ILoadable.h"

namespace Nuvik::SceneManagement {

/// A loadable over an engine asynchronous operation (a scene load, for one). It is its own loader
/// routine: it goes on while it is not disposed and the operation is not done, yielding nothing.
/// @warning Create it with `std::make_shared`. Main thread only.
class LoadableAsyncOperation : public ILoadable,
                               public engine::Enumerator,
                               public std::enable_shared_from_this<LoadableAsyncOperation> {
public:
    using Callback = engine::Delegate<void(engine::AsyncOperation*)>;

    /// Keeps `operation_`; identifier = its hash code as decimal text. A null operation makes a
    /// disposed loadable with an empty identifier.
    explicit LoadableAsyncOperation(std::shared_ptr<engine::AsyncOperation> operation_);

    /// The operation, or null.
    std::shared_ptr<engine::AsyncOperation> operation;
    /// Given up (or made without an operation).
    bool disposed = false;
    /// The operation's hash code as decimal text, or empty.
    std::string hashCode;

    std::string identifier() const override { return hashCode; }
    /// True when disposed, else the operation's done flag.
    bool isDone() const override;
    /// The operation's progress (1 without an operation).
    float progress() const override;
    /// Empty: an operation reports no byte counts.
    std::string GetProgressBytesString() const override { return {}; }
    /// The object itself.
    std::shared_ptr<engine::Enumerator> GetEnumerator() override { return shared_from_this(); }
    /// Sets `disposed`.
    void Dispose() override { disposed = true; }

    /// Calls `onComplete(operation)` at once when disposed; otherwise when the operation completes.
    /// @throws engine::ArgumentNullException naming "onComplete" for a null callback.
    LoadableAsyncOperation& OnComplete(Callback onComplete);
    /// Joins the scene loader's waiting list.
    LoadableAsyncOperation& LoadForNextScene();

    // As a routine step: goes on while not disposed and the operation is not done.
    bool MoveNext() override;
    /// Clears `disposed`.
    void Reset() override { disposed = false; }
};

/// Loadable helpers on engine asynchronous operations.
struct LoadableExtensions {
    LoadableExtensions() = delete;

    /// When `operation` is done already (or null), calls `callback` at once and returns a new
    /// disposed loadable without operation; otherwise `LoadableAsyncOperation(operation).OnComplete
    /// (callback)`.
    /// @throws engine::ArgumentNullException naming "callback" for a null callback.
    static std::shared_ptr<LoadableAsyncOperation> OnComplete(const std::shared_ptr<engine::AsyncOperation>& operation,
                                                              LoadableAsyncOperation::Callback callback);
};

}  // namespace Nuvik::SceneManagement
