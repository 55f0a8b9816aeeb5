/*
 * Turns text with b, i, size and color tags into plain visible text plus styling. Tokenize finds
 * the well-formed tags and pairs them, and both public parsers start from its result.
 * ParseRichText reports one style for the whole text, taken from tags that wrap all of it, whereas
 * ParseRichTextRuns cuts the text into runs that each carry their own style. Tags that are
 * malformed or have no partner are kept as ordinary characters in both results.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Accepts "#rrggbb" or "#rrggbbaa" in either case. The alpha byte starts at 255, so the short form
// is opaque: "#ffa500" gives 255, 165, 0, 255. The output is written only after every digit has
// parsed, so a failure leaves it untouched.
bool ParseHexColor(const std::string& v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < v.size(); i += 2) {
        int b = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(v[k])));
            int d = 0;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else
                return false;
            b = b * 16 + d;
        }
        // The pairs start at 1, 3, 5 and 7, which this maps to bytes 0 to 3.
        bytes[(i - 1) / 2] = b;
    }
    out = Color(Color32(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                        static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3])));
    return true;
}

bool ParseColorValue(std::string v, Color& out) {
    // Quotes come off only when both ends carry the same one. The length test keeps a lone quote
    // from counting as both ends, which would make size() - 2 wrap around.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') return ParseHexColor(v, out);
    struct Named {
        const char* name;
        const char* hex;
    };
    static const Named names[] = {
        {"aqua", "#00ffff"},    {"black", "#000000"},    {"blue", "#0000ff"},      {"brown", "#a52a2a"},
        {"cyan", "#00ffff"},    {"darkblue", "#0000a0"}, {"fuchsia", "#ff00ff"},   {"green", "#008000"},
        {"grey", "#808080"},    {"gray", "#808080"},     {"lightblue", "#add8e6"}, {"lime", "#00ff00"},
        {"magenta", "#ff00ff"}, {"maroon", "#800000"},   {"navy", "#000080"},      {"olive", "#808000"},
        {"orange", "#ffa500"},  {"purple", "#800080"},   {"red", "#ff0000"},       {"silver", "#c0c0c0"},
        {"teal", "#008080"},    {"white", "#ffffff"},    {"yellow", "#ffff00"},
    };
    for (const Named& n : names) {
        // Names are compared exactly, so "red" is found but "Red" is not.
        if (v == n.name) return ParseHexColor(n.hex, out);
    }
    return false;
}

struct Token {
    std::size_t begin;  // byte range in the source
    std::size_t end;
    std::string name;  // "b", "i", "size", "color"
    std::string value;
    bool closing;
    bool matched = false;
    // Index of the other tag of the pair, meaningful only while matched is true.
    std::size_t partner = 0;
};

/// The tag tokens of a text, paired.
std::vector<Token> Tokenize(const std::string& s) {
    // Find tag tokens.
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<') continue;
        const std::size_t close = s.find('>', i + 1);
        // With no '>' after this '<' there is none for a later '<' either, so the search can end.
        if (close == std::string::npos) break;
        std::string body = s.substr(i + 1, close - i - 1);
        bool closing = false;
        if (!body.empty() && body[0] == '/') {
            closing = true;
            body = body.substr(1);
        }
        std::string name = body;
        std::string value;
        if (const std::size_t eq = body.find('='); eq != std::string::npos) {
            name = body.substr(0, eq);
            value = body.substr(eq + 1);
        }
        // A rejected tag leaves i where it is, so the scan goes on just after its '<'. In "<<b>"
        // the first '<' yields the body "<b" and is dropped, then the second yields a valid "b".
        if (name != "b" && name != "i" && name != "size" && name != "color") continue;
        if (closing && !value.empty()) continue;
        if (!closing && (name == "size" || name == "color") && value.empty()) continue;
        if (!closing && (name == "b" || name == "i") && !value.empty()) continue;
        if (name == "color" && !closing) {
            // The colour is parsed here only to test it. A token that gets through has a value
            // that will parse again when a style is built.
            Color c;
            if (!ParseColorValue(value, c)) continue;
        }
        if (name == "size" && !closing) {
            // Digits only, so "<size=-3>" and "<size=12px>" stay in the text.
            if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
        }
        tokens.push_back({i, close + 1, name, value, closing});
        i = close;
    }
    // Pair them: a closing tag closes the innermost open tag of its name when that is on top.
    std::vector<std::size_t> stack;
    // The stack holds the indices of open tags still waiting for a partner. In "<b><i>x</b></i>"
    // the "</b>" meets "i" on top and is passed over, then "</i>" pairs with "<i>", so both b tags
    // remain text. An open tag that is never closed blocks those below it in the same way.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!tokens[k].closing) {
            stack.push_back(k);
        } else if (!stack.empty() && tokens[stack.back()].name == tokens[k].name) {
            tokens[stack.back()].matched = true;
            tokens[stack.back()].partner = k;
            tokens[k].matched = true;
            tokens[k].partner = stack.back();
            stack.pop_back();
        }
    }
    return tokens;
}

}  // namespace

bool ParseRichTextColor(std::string value, Color& out) { return ParseColorValue(std::move(value), out); }

RichText ParseRichText(const std::string& s) {
    std::vector<Token> tokens = Tokenize(s);
    RichText out;
    std::vector<std::size_t> visibleAt(tokens.size(), 0);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        // Skipping without moving pos lets the characters of an unmatched tag be copied along with
        // the next stretch of text.
        if (!tokens[k].matched) continue;
        out.visible += s.substr(pos, tokens[k].begin - pos);
        // Length of the visible text before this tag, which is the tag's position once the matched
        // tags are gone.
        visibleAt[k] = out.visible.size();
        pos = tokens[k].end;
    }
    out.visible += s.substr(pos);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (!t.matched || t.closing) continue;
        // A pair counts only if it opens at 0 and closes at the very end. "<b>Hi</b>" closes at 2
        // of 2 and sets bold, while "<b>Hi</b> you" closes at 2 of 6 and does not. Nested pairs
        // are visited from the outside in, so an inner size or color replaces an outer one.
        if (visibleAt[k] != 0 || visibleAt[t.partner] != out.visible.size()) continue;
        if (t.name == "b")
            out.bold = true;
        else if (t.name == "i")
            out.italic = true;
        else if (t.name == "color") {
            Color c;
            if (ParseColorValue(t.value, c)) out.color = c;
        } else if (t.name == "size") {
            out.size = std::atoi(t.value.c_str());
        }
    }
    return out;
}

std::vector<RichTextRun> ParseRichTextRuns(const std::string& s) {
    const std::vector<Token> tokens = Tokenize(s);
    std::vector<RichTextRun> runs;
    // The pointers stay valid because the token vector is const and is not resized while they are
    // held.
    std::vector<const Token*> open;  // matched tags around the current position, outermost first
    const auto add = [&](std::string text) {
        if (text.empty()) return;
        RichTextRun run;
        // Going from outermost to innermost makes the inner color or size win, while bold and
        // italic add up.
        for (const Token* t : open) {
            if (t->name == "b") {
                run.bold = true;
            } else if (t->name == "i") {
                run.italic = true;
            } else if (t->name == "color") {
                Color c;
                if (ParseColorValue(t->value, c)) run.color = c;
            } else if (t->name == "size") {
                run.size = std::atoi(t->value.c_str());
            }
        }
        if (!runs.empty()) {
            RichTextRun& last = runs.back();
            // Neighbouring stretches of equal style are joined, so "<b>a</b><b>b</b>" gives one
            // bold run "ab". Comparing has_value first ensures that both colours exist before they
            // are dereferenced.
            const bool same = last.bold == run.bold && last.italic == run.italic && last.size == run.size &&
                              last.color.has_value() == run.color.has_value() &&
                              (!run.color || (last.color->r == run.color->r && last.color->g == run.color->g &&
                                              last.color->b == run.color->b && last.color->a == run.color->a));
            if (same) {
                last.text += text;
                return;
            }
        }
        run.text = std::move(text);
        runs.push_back(std::move(run));
    };
    std::size_t pos = 0;
    for (const Token& t : tokens) {
        if (!t.matched) continue;
        add(s.substr(pos, t.begin - pos));
        pos = t.end;
        if (!t.closing) {
            open.push_back(&t);
        } else if (!open.empty()) {
            // Matched pairs are properly nested, so the last open tag is the partner of this
            // closing one.
            open.pop_back();
        }
    }
    add(s.substr(pos));
    return runs;
}

}  // namespace engine
