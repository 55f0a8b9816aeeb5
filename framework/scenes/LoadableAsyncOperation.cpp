/*
 * Wraps an engine operation so that the scene loader can wait for it and callers can be told of
 * its completion. The disposed flag overrides the operation's own state, ending the wait without
 * stopping the operation.
 */
#include "framework/scenes/LoadableAsyncOperation.h"

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/log/log.h"

#include "framework/scenes/SceneLoaderBase.h"

namespace Nuvik::SceneManagement {

LoadableAsyncOperation::LoadableAsyncOperation(std::shared_ptr<engine::AsyncOperation> operation_)
    : operation(std::move(operation_)) {
    if (operation) {
        // The hash comes from the operation's address, so two wrappers of one operation share an
        // identifier.
        hashCode = std::to_string(std::hash<const void*>{}(operation.get()));
    } else {
        // Without this, isDone would stay false for a null operation.
        disposed = true;
    }
}

bool LoadableAsyncOperation::isDone() const { return disposed || (operation && operation->isDone()); }

float LoadableAsyncOperation::progress() const { return operation ? operation->progress() : 1.0f; }

LoadableAsyncOperation& LoadableAsyncOperation::OnComplete(Callback onComplete) {
    if (!onComplete) throw engine::ArgumentNullException("onComplete");
    // After Dispose the callback may receive an operation that is still running.
    if (disposed || !operation) {
        onComplete(operation.get());
        return *this;
    }
    operation->completed += [onComplete](engine::AsyncOperation& op) { onComplete(&op); };
    return *this;
}

LoadableAsyncOperation& LoadableAsyncOperation::LoadForNextScene() {
    // shared_from_this needs an owning shared_ptr, so this cannot be called from the constructor.
    SceneLoaderBase::AddLoadable(shared_from_this());
    return *this;
}

bool LoadableAsyncOperation::MoveNext() { return !disposed && operation && !operation->isDone(); }

std::shared_ptr<LoadableAsyncOperation> LoadableExtensions::OnComplete(
    const std::shared_ptr<engine::AsyncOperation>& operation, LoadableAsyncOperation::Callback callback) {
    if (!callback) throw engine::ArgumentNullException("callback");
    // Handled before wrapping, so the callback has already run when the caller gets the finished
    // loadable.
    if (!operation || operation->isDone()) {
        callback(operation.get());
        return std::make_shared<LoadableAsyncOperation>(nullptr);
    }
    auto loadable = std::make_shared<LoadableAsyncOperation>(operation);
    loadable->OnComplete(std::move(callback));
    return loadable;
}

}  // namespace Nuvik::SceneManagement
