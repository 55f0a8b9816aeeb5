// Feeds arbitrary arguments (the input split at NUL bytes) to the game's command line parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (char c : fuzz::Text(data, size)) {
        if (c == '\0')
            args.emplace_back();
        else
            args.back() += c;
    }
    AppOptions options;
    if (!ParseAppOptions(args, options)) {
        // Accepted options are within their documented ranges.
        if (options.frames < 0 || options.width <= 0 || options.height <= 0) __builtin_trap();
        for (const ScriptedInput& in : options.inputs) {
            const bool moves = in.kind == ScriptedInput::Kind::Drag || in.kind == ScriptedInput::Kind::Pinch;
            if (in.frame < 0 || (moves && in.moveFrames < 1)) __builtin_trap();
            if (in.kind == ScriptedInput::Kind::Pinch && (in.distance1 < 1 || in.distance2 < 1)) __builtin_trap();
        }
    }
    (void)AppUsage();
    return 0;
}
