/*
 * Passes log messages to listeners and stderr, and turns exceptions into a type name, message and
 * stack trace for that log. The logging calls end in one write step that makes the message
 * printable, calls the listeners and then prints; a boundary logger, when set, gets boundary
 * exceptions first. The engine's own exceptions record their trace when built, so it shows where
 * they were created. Settings and listeners share one process-wide state under a recursive mutex.
 * A capture object joins as a listener and mutes stderr while it lives.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>
#include <execinfo.h>

namespace engine {

// Frames run from the innermost outwards and frame 0 is this function, so `skipFrames` drops
// helpers at the top. Beyond 64 frames the outermost callers are lost.
std::string CaptureStackTrace(int skipFrames) {
    void* frames[64];
    const int n = backtrace(frames, 64);
    if (n <= skipFrames) return {};
    // One malloc block holds both the pointers and the strings, so a single free releases
    // everything and the lines must not be freed one by one.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    if (!symbols) return {};
    std::string out;
    for (int i = skipFrames; i < n; ++i) {
        std::string line = symbols.get()[i];
        // "binary(mangled+0x1f) [0xaddr]" -> demangle the function name where there is one.
        const auto open = line.find('(');
        const auto plus = line.find('+', open == std::string::npos ? 0 : open);
        // In "app(_Z3foov+0x1f)" open is 3 and plus is 11, so the 7 characters between them turn
        // the line into "foo() (at app)". "app(+0x1f)" has no name and stays raw, as does a line
        // whose name fails to demangle.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> dem(
                abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
            if (status == 0 && dem) line = std::string(dem.get()) + " (at " + line.substr(0, open) + ")";
        }
        out += line;
        out += '\n';
    }
    return out;
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> dem(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    &std::free);
    std::string name = (status == 0 && dem) ? dem.get() : type.name();
    // Drop template arguments' namespaces only at the outer level: cut after the last "::" outside <>.
    int depth = 0;
    // In "engine::Foo<std::string>" the "::" at 6 sets cut to 8, and the one inside <> is at depth
    // 1 and ignored, leaving "Foo<std::string>". Without an outer "::" the whole name comes back.
    std::size_t cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>')
            --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
            cut = i + 2;
    }
    return name.substr(cut);
}

// The 2 skipped frames are meant for CaptureStackTrace and this constructor.
Exception::Exception(std::string message) : message_(std::move(message)), stackTrace_(CaptureStackTrace(2)) {}

// The base is initialised before the member, so the name is read into the message before it is
// moved from.
ArgumentNullException::ArgumentNullException(std::string paramName)
    : Exception("Value cannot be null.\nParameter name: " + paramName), paramName_(std::move(paramName)) {}

ArgumentException::ArgumentException(std::string message, std::string paramName)
    : Exception(message + "\nParameter name: " + paramName), paramName_(std::move(paramName)) {}

ExceptionInfo ExceptionInfo::From(const std::exception& e) {
    if (const auto* ex = dynamic_cast<const Exception*>(&e)) {
        return {ex->TypeName(), ex->Message(), ex->StackTrace(), ex->Source()};
    }
    // Through a reference to a polymorphic type, typeid gives the actual class, not
    // std::exception.
    return {ShortTypeName(typeid(e)), e.what(), {}, {}};
}

// Rethrowing is how the content of an exception_ptr is reached. Something not derived from
// std::exception, such as a thrown int, becomes "unknown exception".
ExceptionInfo ExceptionInfo::From(std::exception_ptr e) {
    if (!e) return {"Exception", "", {}, {}};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return From(ex);
    } catch (...) {
        return {"Exception", "unknown exception", {}, {}};
    }
}

namespace {
struct LogState {
    // Recursive because listeners run while it is held and may log or remove themselves on the
    // same thread.
    std::recursive_mutex mutex;
    Debug::BoundaryLogger boundaryLogger;
    std::map<int, Debug::Listener> listeners;
    int nextId = 1;
    bool echo = true;
    // A count, so captures can nest: with two alive it is 2, and the echo stays muted until both
    // are gone.
    int silencers = 0;
};
LogState& State() {
    static LogState* s = new LogState();  // never destroyed: logging stays valid during static teardown
    return *s;
}
}  // namespace

const char* LogTypeName(LogType t) {
    switch (t) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

std::string PrintableLogText(std::string_view text) {
    // Length of the valid UTF-8 sequence at `i`, 0 when the bytes there are none (overlong forms,
    // surrogates and values past U+10FFFF included).
    auto sequence = [&](std::size_t i) -> std::size_t {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char c = b(i);
        std::size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        // 0xC0 and 0xC1 could start only overlong forms, and bytes above 0xF4 would pass U+10FFFF,
        // so they give 0, as do stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            // Only the second byte has a narrower range. The raised lower bounds after E0 and F0
            // exclude overlong forms; the lowered upper bounds exclude surrogates after ED and
            // values past U+10FFFF after F4.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return 0;
        }
        // Must come before the reads below, which would otherwise run past the end on a sequence
        // that is cut off.
        if (i + n > text.size()) return 0;
        if (b(i + 1) < lo || b(i + 1) > hi) return 0;
        for (std::size_t k = 2; k < n; ++k) {
            if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
        }
        return n;
    };
    std::string out;
    out.reserve(text.size());
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t n = sequence(i); n > 0) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        // Escapes a single byte and moves on by one, so a valid sequence right after a bad byte is
        // kept. Byte 0x1b is written as \x1b.
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        ++i;
    }
    return out;
}

void Debug::Write(LogType type, const std::string& rawMessage, const std::string& stackTrace) {
    LogState& s = State();
    const std::string message = PrintableLogText(rawMessage);
    // Held through the listener calls, so RemoveListener on another thread waits until a running
    // call is over.
    std::lock_guard lock(s.mutex);
    LogEntry entry{type, message, stackTrace};
    // Copy: a listener may remove itself while being called.
    auto listeners = s.listeners;
    // Map order is registration order. A listener added during the round first sees the next
    // entry; one removed by an earlier listener still gets this one.
    for (auto& [id, l] : listeners) {
        try {
            l(entry);
        } catch (...) {
            // A failing log listener must never take the log down with it.
        }
    }
    if (s.echo && s.silencers == 0) {
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), message.c_str());
        if (type == LogType::Exception && !stackTrace.empty()) std::fprintf(stderr, "%s\n", stackTrace.c_str());
    }
}

void Debug::Log(const std::string& message) { Write(LogType::Log, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }

void Debug::LogException(const std::exception& e) {
    const ExceptionInfo info = ExceptionInfo::From(e);
    Write(LogType::Exception, info.typeName + ": " + info.message, info.stackTrace);
}

void Debug::LogException(std::exception_ptr e) {
    const ExceptionInfo info = ExceptionInfo::From(e);
    Write(LogType::Exception, info.typeName + ": " + info.message, info.stackTrace);
}

void Debug::LogBoundaryException(const std::string& boundary, std::exception_ptr e, const std::string& context) {
    BoundaryLogger logger;
    {
        std::lock_guard lock(State().mutex);
        // Copied so that it is called outside this lock and may replace itself through
        // SetBoundaryLogger.
        logger = State().boundaryLogger;
    }
    if (logger) {
        try {
            logger(boundary, e, context);
            return;
        } catch (...) {
            // A failing logger falls back to the plain form below.
        }
    }
    const ExceptionInfo info = ExceptionInfo::From(e);
    std::string trace = info.stackTrace;
    // Puts the context on its own line after the trace; without a trace the context stands alone.
    if (!trace.empty() && trace.back() != '\n') trace += '\n';
    trace += context;
    Write(LogType::Exception, info.typeName + ": " + info.message, trace);
}

void Debug::SetBoundaryLogger(BoundaryLogger logger) {
    std::lock_guard lock(State().mutex);
    State().boundaryLogger = std::move(logger);
}

int Debug::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener.
    const int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Debug::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

void Debug::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

LogCapture::LogCapture() {
    {
        std::lock_guard lock(State().mutex);
        ++State().silencers;
    }
    // The listener keeps `this`, so the object must stay at its address until the destructor has
    // removed it. Entries arrive from any thread, hence the lock.
    id_ = Debug::AddListener([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

LogCapture::~LogCapture() {
    // Removed first: once this returns, no Write on another thread can still reach `entries_`.
    Debug::RemoveListener(id_);
    std::lock_guard lock(State().mutex);
    --State().silencers;
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Looks for a case-sensitive substring of the printable message, so replaced bytes must be
// searched in their escaped form.
int LogCapture::Count(LogType type, const std::string& text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.type == type && e.message.find(text) != std::string::npos;
    }));
}

bool LogCapture::Contains(LogType type, const std::string& text) const { return Count(type, text) > 0; }

bool LogCapture::Contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

// Drops what was collected so far; the capture itself goes on.
void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
