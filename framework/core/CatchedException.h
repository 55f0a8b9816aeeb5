#pragma once

#include <exception>
#include <string>

#include "engine/log/log.h"

namespace Nuvik {

/// A caught exception wrapped for the log with the prefix of the boundary that caught it.
///
/// - Message: `prefix`, " ", the short type name of `e` (without namespace), " - ", the message of `e`
///   (so an empty message ends in " - ").
/// - Stack trace: the trace of `e` with every " (at <00000000000000000000000000000000>:0)" removed,
///   followed by "\n^^^". An exception that carries no trace at all (plain standard exceptions) gets
///   the trace of the place where it was wrapped instead.
/// - Source: the source of `e`.
class CatchedException : public engine::Exception {
public:
    /// The empty source location that traces carry for frames without file information.
    static constexpr const char* kEmptyLocation = " (at <00000000000000000000000000000000>:0)";

    CatchedException(const std::string& prefix, const std::exception& caught);
    CatchedException(const std::string& prefix, std::exception_ptr caught);

    /// The caught exception (null when it was wrapped from a reference that is not rethrowable).
    std::exception_ptr e;

    std::string StackTrace() const override { return trace_; }
    std::string Source() const override { return innerSource_; }
    std::string TypeName() const override { return "CatchedException"; }

    /// The inner exception's type name, message and original trace.
    const engine::ExceptionInfo& Inner() const { return inner_; }

    /// `trace` without any `kEmptyLocation`, followed by "\n^^^".
    static std::string CleanTrace(const std::string& trace);

private:
    void Build(const std::string& prefix);

    engine::ExceptionInfo inner_;
    std::string trace_;
    std::string innerSource_;
};

}  // namespace Nuvik
