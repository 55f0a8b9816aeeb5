/*
 * Turns the command line into an AppOptions and builds the texts for help, a bad screenshot path
 * and an unknown scene. ParseAppOptions walks the arguments once and hands compound values to
 * small parsers, whose numbers must fill their text completely. Errors travel as text: an empty
 * optional means success, and the first problem ends the parse with the output partly filled, so
 * it is of no use then. The parse only checks that the screenshot and scene names are not empty;
 * CheckScreenshotPath and UnknownSceneMessage are separate steps.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/app/application.h"
#include "engine/data/enum_names.h"
#include "engine/input/key_code.h"

namespace {

// Accepts the text only when the number fills it: from_chars stops at the first character it can't
// use, so "12px" gives 12 without an error code and p == end turns it down. A minus sign is
// allowed, a leading plus or space is not, and empty or overflowing text fails. After "12px" `out`
// already holds 12, so it must not be used when the result is false.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // from_chars also reads "inf" and "nan" without an error, hence the extra test for a finite
    // value.
    return ec == std::errc() && p == end && std::isfinite(out);
}

/// "X,Y" in whole pixels >= 0.
bool ParsePoint(const std::string& text, float& x, float& y) {
    const auto comma = text.find(',');
    int ix = 0;
    int iy = 0;
    // Only the first comma splits, so "10,20,30" fails on its second part "20,30". x and y are
    // written only after every test has passed.
    if (comma == std::string::npos || !ParseInt(text.substr(0, comma), ix) || !ParseInt(text.substr(comma + 1), iy) ||
        ix < 0 || iy < 0)
        return false;
    x = static_cast<float>(ix);
    y = static_cast<float>(iy);
    return true;
}

/// "FRAME+N" with FRAME >= 0 and N >= 1.
bool ParseFrames(const std::string& text, int& frame, int& moveFrames) {
    // "10+5" gives frame 10 and moveFrames 5. The minimum of 1 for moveFrames matters later:
    // FeedScriptedInput divides by it.
    const auto plus = text.find('+');
    return plus != std::string::npos && ParseInt(text.substr(0, plus), frame) &&
           ParseInt(text.substr(plus + 1), moveFrames) && frame >= 0 && moveFrames >= 1;
}

/// The parts of `text` between the `separator`s.
std::vector<std::string> Split(const std::string& text, char separator) {
    // Empty parts are kept, so there is one part more than there are separators: "1,2:3,4" split
    // at ':' gives "1,2" and "3,4", "a::b" gives three parts and "" gives one empty part. The
    // --drag and --pinch checks rely on this count to reject missing or extra parts.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

/// A --pref value with its type prefix read; an error text when the typed value is wrong.
std::optional<std::string> ParsePref(const std::string& key, const std::string& value, PrefOption& out) {
    out.key = key;
    const auto starts = [&](const char* prefix) { return value.rfind(prefix, 0) == 0; };
    if (starts("int:")) {
        out.type = PrefOption::Type::Int;
        if (!ParseInt(value.substr(4), out.intValue)) return "--pref " + key + "=int:N needs a whole number";
    } else if (starts("float:")) {
        out.type = PrefOption::Type::Float;
        if (!ParseFloat(value.substr(6), out.floatValue)) return "--pref " + key + "=float:X needs a finite number";
    } else {
        out.type = PrefOption::Type::Text;
        // A value without a known prefix is text as it stands. The explicit "text:" is needed for
        // text that itself starts like a typed value: "text:int:5" stores the text "int:5", while
        // "int:5" stores the number 5.
        out.text = starts("text:") ? value.substr(5) : value;
    }
    return std::nullopt;
}

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which non-ASCII bytes have where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Levenshtein distance (insert, delete or replace one char, each costing 1) with one row instead
// of a full table. After round i, row[j] is the distance between the first i chars of `a` and the
// first j of `b`. For "cat" and "cart" the row starts as 0 1 2 3 4 and ends as 3 2 1 1 1, so the
// result is 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // row[j] still holds the previous round's value here. It must be saved before the
            // overwrite, since the next column needs it as its diagonal.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string AppUsage() {
    // The limits and defaults are written out by hand and must change along with their sources:
    // the --size range in ParseAppOptions, 1280x720 in AppOptions, the 60 pixels in
    // MouseFingers::kStartDistance and the exit codes in AppExit.
    return "Usage: zundapaint [OPTION...]\n"
           "  --headless          run without a window, drawing in software (for scripts and tests);\n"
           "                      without --frames it runs until quit (Ctrl-C)\n"
           "  --frames N          quit after N frames (headless runs of N frames go as fast as they can)\n"
           "  --scene NAME        switch to the scene NAME once the first scene is shown\n"
           "  --screenshot FILE   write the last frame to FILE at the end (a name ending in .png, in a\n"
           "                      folder that exists; relative to the current folder); headless\n"
           "                      without --frames: after one frame\n"
           "  --size WxH          window or picture size in pixels (16 to 8192 each; default 1280x720)\n"
           "  --content DIR       content folder (default: the content folder of the source tree)\n"
           "  --data DIR          keep preferences and caches in DIR/data and DIR/cache, touching\n"
           "                      nothing else (default: ~/.local/share/zundapaint, ~/.cache/zundapaint)\n"
           "  --pref KEY=VALUE    set the preference KEY to VALUE before the first scene (for testers\n"
           "                      and scripted runs; kept like any other preference): int:N, float:X\n"
           "                      or text:T give the value its type, a plain VALUE is text\n"
           "  --tap X,Y@FRAME     touch the point X,Y (pixels from the left and from the top) at frame\n"
           "                      FRAME (counted from 0) and lift the finger one frame later\n"
           "  --drag X1,Y1:X2,Y2@FRAME+N\n"
           "                      put a finger down at X1,Y1 at frame FRAME, move it evenly to X2,Y2\n"
           "                      over the next N frames (N >= 1) and lift it one frame later\n"
           "  --pinch CX,CY:D1:D2@FRAME+N\n"
           "                      put two fingers down at frame FRAME, side by side about CX,CY and D1\n"
           "                      pixels apart, move them evenly to D2 apart over the next N frames and\n"
           "                      lift them one frame later (pinch zoom, two-finger sticker scaling)\n"
           "  --key NAME@FRAME    press the key NAME (Escape, Space, Return, a..z, ...) at frame FRAME\n"
           "                      and let it go one frame later\n"
           "  --text TEXT@FRAME   type TEXT at frame FRAME (into the input field that has the focus)\n"
           "  --ads-test          use the testers' ads settings, whose rows name the test ad networks\n"
           "                      (the game has no ads without it)\n"
           "  --platform NAME     run as the platform NAME (Android, IPhonePlayer, ...): its branches run\n"
           "                      through the desktop stand-ins (Android shows the rating prompt)\n"
           "  -h, --help          show this text\n"
           "In a window, the right mouse button held down is two fingers, mirrored about the point where\n"
           "it went down (60 pixels apart, side by side, at first): drag away from that point to spread\n"
           "them, towards it to pinch.\n"
           "Exit codes: 0 success; 1 the run failed (an error was logged, the preferences or the picture\n"
           "were not written, the scene was not reached, a folder is missing); 2 wrong command line.\n";
}

std::optional<std::string> ParseAppOptions(const std::vector<std::string>& args, AppOptions& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves the loop past it. Whatever
        // follows is taken, so "--scene --headless" asks for a scene called "--headless". `a`
        // refers to the option's own element and still names it after `i` has moved.
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--ads-test") {
            out.adsTest = true;
        } else if (a == "--help" || a == "-h") {
            out.showHelp = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseInt(v, out.frames) || out.frames < 0) return "--frames needs a whole number >= 0";
        } else if (a == "--screenshot") {
            if (!value(out.screenshot) || out.screenshot.empty()) return "--screenshot needs a file name";
        } else if (a == "--scene") {
            if (!value(out.scene) || out.scene.empty()) return "--scene needs a scene name";
        } else if (a == "--content") {
            if (!value(out.contentDir) || out.contentDir.empty()) return "--content needs a folder";
        } else if (a == "--data") {
            if (!value(out.dataDir) || out.dataDir.empty()) return "--data needs a folder";
        } else if (a == "--pref") {
            // The first '=' splits, so VALUE may contain more of them: "a=b=c" sets key "a" to
            // "b=c". An empty VALUE is allowed, an empty KEY is not. A missing argument becomes
            // npos and ends in the same error.
            const auto eq = value(v) ? v.find('=') : std::string::npos;
            if (eq == std::string::npos || eq == 0) return "--pref needs KEY=VALUE";
            PrefOption pref;
            if (auto error = ParsePref(v.substr(0, eq), v.substr(eq + 1), pref)) return error;
            out.prefs.push_back(std::move(pref));
        } else if (a == "--drag" || a == "--pinch") {
            ScriptedInput in;
            in.kind = a == "--drag" ? ScriptedInput::Kind::Drag : ScriptedInput::Kind::Pinch;
            const auto at = value(v) ? v.rfind('@') : std::string::npos;
            const std::vector<std::string> parts = Split(at == std::string::npos ? "" : v.substr(0, at), ':');
            bool ok = at != std::string::npos && ParseFrames(v.substr(at + 1), in.frame, in.moveFrames);
            if (in.kind == ScriptedInput::Kind::Drag) {
                ok = ok && parts.size() == 2 && ParsePoint(parts[0], in.x, in.y) && ParsePoint(parts[1], in.x2, in.y2);
                if (!ok) return "--drag needs X1,Y1:X2,Y2@FRAME+N (whole numbers >= 0, N >= 1)";
            } else {
                int d1 = 0;
                int d2 = 0;
                // The part count is tested before parts[0] to parts[2] are read.
                // "400,300:100:200@10+5" gives the centre 400,300, the distances 100 and 200,
                // frame 10 and 5 moving frames.
                ok = ok && parts.size() == 3 && ParsePoint(parts[0], in.x, in.y) && ParseInt(parts[1], d1) &&
                     ParseInt(parts[2], d2) && d1 >= 1 && d2 >= 1;
                if (!ok) return "--pinch needs CX,CY:D1:D2@FRAME+N (whole numbers >= 0, distances and N >= 1)";
                in.distance1 = static_cast<float>(d1);
                in.distance2 = static_cast<float>(d2);
            }
            out.inputs.push_back(in);
        } else if (a == "--tap") {
            ScriptedInput in;
            in.kind = ScriptedInput::Kind::Tap;
            const auto at = value(v) ? v.rfind('@') : std::string::npos;
            const auto comma = at == std::string::npos ? std::string::npos : v.find(',');
            int x = 0;
            int y = 0;
            // A comma after the '@', as in "10@5,3", has to be turned down before the second
            // substr, whose length at - comma - 1 would wrap around. For "10,20@5" comma is 2 and
            // at is 5, which gives "10", "20" and frame 5.
            if (comma == std::string::npos || comma > at || !ParseInt(v.substr(0, comma), x) ||
                !ParseInt(v.substr(comma + 1, at - comma - 1), y) || !ParseInt(v.substr(at + 1), in.frame) ||
                in.frame < 0 || x < 0 || y < 0)
                return "--tap needs X,Y@FRAME (whole numbers >= 0)";
            in.x = static_cast<float>(x);
            in.y = static_cast<float>(y);
            out.inputs.push_back(in);
        } else if (a == "--key") {
            ScriptedInput in;
            in.kind = ScriptedInput::Kind::Key;
            const auto at = value(v) ? v.rfind('@') : std::string::npos;
            if (at == std::string::npos || at == 0 || !ParseInt(v.substr(at + 1), in.frame) || in.frame < 0)
                return "--key needs NAME@FRAME";
            const auto key = engine::EnumNames<engine::KeyCode>::Parse(v.substr(0, at), true);
            if (!key) return "--key " + v.substr(0, at) + ": no such key";
            in.key = static_cast<int>(*key);
            out.inputs.push_back(in);
        } else if (a == "--text") {
            ScriptedInput in;
            in.kind = ScriptedInput::Kind::Text;
            // The last '@' splits, so the text may contain others: "a@b@12" types "a@b" at frame
            // 12.
            const auto at = value(v) ? v.rfind('@') : std::string::npos;
            if (at == std::string::npos || at == 0 || !ParseInt(v.substr(at + 1), in.frame) || in.frame < 0)
                return "--text needs TEXT@FRAME";
            in.text = v.substr(0, at);
            out.inputs.push_back(in);
        } else if (a == "--platform") {
            if (!value(out.platform) || !engine::EnumNames<engine::RuntimePlatform>::Parse(out.platform))
                return "--platform needs a platform name (Android, IPhonePlayer, LinuxPlayer, ...)";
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
    // Done after the loop so that the order of the options does not matter. An explicit "--frames
    // 0" looks the same as none here and also becomes one frame.
    if (!out.screenshot.empty() && out.frames == 0 && out.headless) out.frames = 1;
    return std::nullopt;
}

std::optional<std::string> CheckScreenshotPath(const std::string& given, std::filesystem::path& resolved) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(given), ec);
    if (ec) return "--screenshot " + given + ": " + ec.message();
    const std::string name = file.filename().string();
    // The length is tested first, as size() - 4 would wrap around for shorter names. A bare ".png"
    // is turned down too, while "Shot.PNG" passes.
    if (name.size() <= 4 || Lower(name.substr(name.size() - 4)) != ".png")
        return "--screenshot " + given + ": the file name must end in .png";
    const std::filesystem::path folder = file.parent_path();
    if (!std::filesystem::is_directory(folder, ec))
        return "--screenshot " + given + ": there is no folder " + folder.string();
    if (std::filesystem::is_directory(file, ec)) return "--screenshot " + given + ": that is a folder";
    resolved = file;
    return std::nullopt;
}

std::string ClosestName(const std::string& name, const std::vector<std::string>& names) {
    const std::string lower = Lower(name);
    for (const auto& n : names) {
        if (Lower(n) == lower) return n;
    }
    std::string best;
    std::size_t bestDistance = 0;
    for (const auto& n : names) {
        const std::size_t d = EditDistance(lower, Lower(n));
        // The strict < keeps the earlier name on a tie. An empty `best` marks that no candidate
        // has been taken yet, which is why bestDistance may start at 0.
        if (best.empty() || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

std::string UnknownSceneMessage(const std::string& name, const std::vector<std::string>& names) {
    // Without names ClosestName would return an empty string and leave the suggestion blank, so
    // this case gets its own message.
    if (names.empty()) return "--scene " + name + ": this build lists no scenes";
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    return "--scene " + name + ": no such scene in this build (did you mean " + ClosestName(name, names) +
           "?); the scenes are: " + list;
}
