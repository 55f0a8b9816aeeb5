/*
 * Wraps a caught exception for the log. Each constructor first reduces the exception to an
 * ExceptionInfo, and Build then derives the message, the cleaned trace and the source from that
 * record.
 */
#include "framework/core/CatchedException.h"

namespace Nuvik {

namespace {
// If reading the exception itself throws, a record named "Exception" stands in, so the wrapper can
// still be built.
engine::ExceptionInfo InfoOf(std::exception_ptr p) {
    try {
        return engine::ExceptionInfo::From(p);
    } catch (...) {
        engine::ExceptionInfo info;
        info.typeName = "Exception";
        return info;
    }
}
}  // namespace

CatchedException::CatchedException(const std::string& prefix, const std::exception& caught)
    : engine::Exception(), inner_(engine::ExceptionInfo::From(caught)) {
    Build(prefix);
}

CatchedException::CatchedException(const std::string& prefix, std::exception_ptr caught)
    : engine::Exception(), e(caught), inner_(InfoOf(caught)) {
    Build(prefix);
}

void CatchedException::Build(const std::string& prefix) {
    message_ = prefix + " " + inner_.typeName + " - " + inner_.message;
    // A caught exception without a trace of its own gets the trace of the boundary that caught it.
    trace_ = CleanTrace(inner_.stackTrace.empty() ? stackTrace_ : inner_.stackTrace);
    innerSource_ = inner_.source;
}

// Copies the stretches between markers in one pass: "A", marker, "B" gives "AB" plus the ending.
// The 4 extra reserved characters are that ending, and an empty trace yields the ending alone.
std::string CatchedException::CleanTrace(const std::string& trace) {
    static const std::string marker = kEmptyLocation;
    std::string out;
    out.reserve(trace.size() + 4);
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = trace.find(marker, pos);
        if (hit == std::string::npos) {
            out.append(trace, pos, std::string::npos);
            break;
        }
        out.append(trace, pos, hit - pos);
        pos = hit + marker.size();
    }
    out += "\n^^^";
    return out;
}

}  // namespace Nuvik
