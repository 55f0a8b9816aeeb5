#include "app/options.h"

#include <charconv>

namespace {
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}
}  // namespace

std::string AppUsage() {
    return "Usage: zundapaint [--headless] [--frames N] [--screenshot FILE.png] [--scene NAME]\n"
           "                  [--size WIDTHxHEIGHT] [--content DIR] [--data DIR]\n"
           "  --headless        run without a window (software drawing); use with --frames\n"
           "  --frames N        quit after N frames\n"
           "  --screenshot F    write the last frame as a PNG file\n"
           "  --scene NAME      switch to the scene NAME after start\n";
}

std::optional<std::string> ParseAppOptions(const std::vector<std::string>& args, AppOptions& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.showHelp = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseInt(v, out.frames) || out.frames < 0) return "--frames needs a whole number >= 0";
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return "--screenshot needs a file name";
        } else if (a == "--scene") {
            if (!value(out.scene)) return "--scene needs a scene name";
        } else if (a == "--content") {
            if (!value(out.contentDir)) return "--content needs a folder";
        } else if (a == "--data") {
            if (!value(out.dataDir)) return "--data needs a folder";
        } else if (a == "--size") {
            if (!value(v)) return "--size needs WIDTHxHEIGHT";
            const auto x = v.find('x');
            if (x == std::string::npos || !ParseInt(v.substr(0, x), out.width) ||
                !ParseInt(v.substr(x + 1), out.height) || out.width < 16 || out.height < 16 || out.width > 8192 ||
                out.height > 8192)
                return "--size needs WIDTHxHEIGHT (16 to 8192 each)";
        } else {
            return "unknown argument: " + a;
        }
    }
    if (!out.screenshot.empty() && out.frames == 0 && out.headless) out.frames = 1;
    return std::nullopt;
}
