#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The engine's exception base: a message, a stack-trace text and a source text, like the runtime
/// exceptions the game's code was written against. The trace is captured at construction where the
/// toolchain offers one.
class Exception : public std::exception {
public:
    explicit Exception(std::string message = {});
    const char* what() const noexcept override { return message_.c_str(); }

    virtual std::string Message() const { return message_; }
    virtual std::string StackTrace() const { return stackTrace_; }
    virtual std::string Source() const { return source_; }
    /// Short type name, without namespace ("Exception", "ArgumentNullException", ...).
    virtual std::string TypeName() const { return "Exception"; }

protected:
    std::string message_;
    std::string stackTrace_;
    std::string source_ = "engine";
};

/// Thrown for a null argument; `ParamName()` names it.
class ArgumentNullException : public Exception {
public:
    explicit ArgumentNullException(std::string paramName);
    std::string TypeName() const override { return "ArgumentNullException"; }
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

/// Thrown for a bad argument; `ParamName()` names it.
class ArgumentException : public Exception {
public:
    ArgumentException(std::string message, std::string paramName);
    std::string TypeName() const override { return "ArgumentException"; }
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

/// Thrown where an operation is not valid in the current state.
class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
    std::string TypeName() const override { return "InvalidOperationException"; }
};

/// What any caught exception looks like to a log: type name, message, stack trace and source.
/// Engine exceptions give their own; standard ones give their demangled short type name and what().
struct ExceptionInfo {
    std::string typeName;
    std::string message;
    std::string stackTrace;
    std::string source;

    static ExceptionInfo From(const std::exception& e);
    static ExceptionInfo From(std::exception_ptr e);
};

/// Captures the current call stack as text, one frame a line (empty where unsupported).
std::string CaptureStackTrace(int skipFrames = 1);
/// Short (namespace-free), demangled type name of a dynamic type.
std::string ShortTypeName(const std::type_info& type);

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

/// "Error", "Assert", "Warning", "Log" or "Exception".
const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string stackTrace;
};

/// The text as it may appear in a log line: control bytes other than line feed and tab, DEL and bytes
/// that are not valid UTF-8 become "\xNN", so that an excerpt of a file or a server answer can neither
/// drive a terminal nor break a log reader. Valid UTF-8 text is kept as it is.
std::string PrintableLogText(std::string_view text);

/// The engine's log. Any thread may write; sinks are called under one lock, in the writer's thread.
/// Every entry goes to the log-received handlers, then to stderr unless a capture silences it. Messages
/// are made printable first (PrintableLogText): they often quote files and answers from outside.
class Debug {
public:
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    /// Logs an exception: message "<TypeName>: <Message>", with its stack trace.
    static void LogException(const std::exception& e);
    static void LogException(std::exception_ptr e);
    static void Write(LogType type, const std::string& message, const std::string& stackTrace = {});

    using Listener = std::function<void(const LogEntry&)>;
    /// Subscribes to every log entry; returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    /// Whether entries are also written to stderr (on by default).
    static void SetEchoToStderr(bool echo);

    /// Logs an exception caught at an engine-to-game boundary (a lifecycle call, a routine step, a
    /// frame hook). `boundary` names it briefly ("KeyListener.Update", "routine \"Fade\""); `context`
    /// says where (object path, awaiting routines) and is appended to the trace. Goes to the installed
    /// boundary logger when there is one (the game installs its own exception format), else it is
    /// written as "<Type>: <message>" with the trace and the context.
    static void LogBoundaryException(const std::string& boundary, std::exception_ptr e, const std::string& context);
    using BoundaryLogger =
        std::function<void(const std::string& boundary, std::exception_ptr e, const std::string& context)>;
    /// Installs (or, with an empty function, removes) the boundary logger.
    static void SetBoundaryLogger(BoundaryLogger logger);
};

/// Collects every log entry while it lives (tests). Entries are not echoed to stderr meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    /// Whether an entry of the type contains the text.
    bool Contains(LogType type, const std::string& text) const;
    /// How many entries of the type contain the text.
    int Count(LogType type, const std::string& text) const;
    /// Whether any entry of any type contains the text.
    bool Contains(const std::string& text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    int id_ = 0;
};

}  // namespace engine
