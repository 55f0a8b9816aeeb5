/*
 * Moves values between nlohmann JSON and program data, and words the errors. A JsonMapper either
 * reads from one document or writes to one, and keeps a textual path to the current spot so that a
 * message can name the field at fault. Parsing swaps numbers too large for a double for marker
 * objects, which ReadJsonDouble later recognises and reports against that one field instead of
 * losing the whole text. Read and parse errors go to the caller's result list, the log, or both.
 */
#include "engine/data/json.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "engine/log/log.h"

namespace engine {

// Reading mode. Only the address of the document is kept, so it must outlive the mapper; result
// may be null.
JsonMapper::JsonMapper(const nlohmann::json& in, std::string source, JsonReadOptions options, JsonReadResult* result)
    : in_(&in), source_(std::move(source)), readOptions_(options), result_(result) {}

// Writing mode. Anything but an object is replaced by an empty one, while an existing object keeps
// its members.
JsonMapper::JsonMapper(nlohmann::json& out, JsonWriteOptions options) : out_(&out), writeOptions_(options) {
    if (!out_->is_object()) *out_ = nlohmann::json::object();
}

// Null means the member is absent, the value is not an object, or the mapper is writing. A member
// that holds JSON null still gives a pointer. The pointer refers into the document itself.
const nlohmann::json* JsonMapper::Find(std::string_view name) const {
    if (in_ == nullptr || !in_->is_object()) return nullptr;
    auto it = in_->find(name);
    return it == in_->end() ? nullptr : &*it;
}

// Returns the path length from before the append, which is what is needed to cut the path back
// afterwards. With path_ "a", entering "b" gives "a.b" and returns 1; at the top level no dot is
// added.
std::size_t JsonMapper::EnterField(std::string_view name) {
    const std::size_t mark = path_.size();
    if (!path_.empty()) path_ += '.';
    path_ += name;
    return mark;
}

std::size_t JsonMapper::EnterIndex(std::size_t index) {
    const std::size_t mark = path_.size();
    path_ += '[';
    path_ += std::to_string(index);
    path_ += ']';
    return mark;
}

std::size_t JsonMapper::EnterKey(std::string_view key) {
    const std::size_t mark = path_.size();
    path_ += "[\"";
    path_ += key;
    path_ += "\"]";
    return mark;
}

// The views refer to string literals, so they stay valid after j is gone.
std::string_view JsonMapper::KindName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::binary:
            return "binary data";
        case nlohmann::json::value_t::discarded:
            return "nothing";
    }
    return "a value";
}

void JsonMapper::Mismatch(const nlohmann::json& found, std::string_view expected) {
    Error("expects " + std::string(expected) + ", found " + std::string(KindName(found)));
}

// With source "a.json" and path "hp" this gives: JSON a.json: field 'hp' expects a number, found a
// string (the field keeps its value). That ending holds only if a reader leaves its target
// untouched on failure, as ReadJsonDouble does.
void JsonMapper::Error(const std::string& message) {
    std::string text = "JSON " + source_ + ": ";
    text += path_.empty() ? std::string("top level ") : "field '" + path_ + "' ";
    text += message;
    if (path_.empty() == false) text += " (the field keeps its value)";
    if (result_) result_->errors.push_back(text);
    if (readOptions_.logErrors) Debug::LogError(text);
}

namespace {

// The JSON parser refuses a whole text for one number that overflows a double. This pass finds such
// numbers outside strings and puts a marker object in their place, in one linear scan; the text is
// copied only when there is one.
std::optional<std::string> MarkOutOfRangeNumbers(std::string_view text) {
    std::optional<std::string> out;
    std::size_t copied = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        // Takes in every character a number may contain without checking the grammar; strtod
        // judges the token below.
        std::size_t end = i + 1;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                     text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
            ++end;
        const std::string token(text.substr(i, end - i));
        char* parsedEnd = nullptr;
        const double v = std::strtod(token.c_str(), &parsedEnd);
        // Both tests matter: a token strtod cannot consume whole stays as it is for the parser to
        // judge, and so does a finite number. In {"a":1e999} the token is 1e999, so the text up to
        // the colon is copied, the marker follows, and the closing brace comes from the final
        // append.
        if (parsedEnd == token.c_str() + token.size() && std::isinf(v)) {
            if (!out) out.emplace();
            out->append(text.substr(copied, i - copied));
            out->append("{\"").append(kOutOfRangeNumberKey).append("\":\"").append(token).append("\"}");
            copied = end;
        }
        // The loop's own increment then lands on the first character after the token.
        i = end - 1;
    }
    if (out) out->append(text.substr(copied));
    return out;
}

}  // namespace

// Recognises the marker by its shape: exactly one member, with the marker key and a string value.
// The returned text lives inside j.
const std::string* OutOfRangeNumber(const nlohmann::json& j) {
    if (!j.is_object() || j.size() != 1) return nullptr;
    auto it = j.find(kOutOfRangeNumberKey);
    if (it == j.end() || !it->is_string()) return nullptr;
    return &it->get_ref<const std::string&>();
}

std::optional<nlohmann::json> JsonUtility::Parse(std::string_view text, std::string_view sourceName,
                                                 JsonReadResult* result, bool logErrors) {
    try {
        // The parser takes a NUL byte as the end of its input, so text after one would be ignored
        // silently. Throwing here sends the case through the same reporting as a syntax error.
        if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
            throw std::runtime_error("the text holds a NUL byte at offset " + std::to_string(nul));
        }
        if (auto marked = MarkOutOfRangeNumbers(text)) return nlohmann::json::parse(marked->begin(), marked->end());
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        std::string msg = "JSON parse error in " + std::string(sourceName) + ": " + e.what();
        if (result) result->errors.push_back(msg);
        if (logErrors) Debug::LogError(msg);
        return std::nullopt;
    }
}

// A failure comes back as a discarded value, which callers can tell from the valid text "null".
nlohmann::json JsonUtility::ParseQuietly(std::string_view text) {
    auto parsed = Parse(text, {}, nullptr, false);
    return parsed ? std::move(*parsed) : nlohmann::json(nlohmann::json::value_t::discarded);
}

// Invalid UTF-8 in a string is written as the replacement character; the library's default handler
// would throw. Valid non-ASCII text is kept unescaped.
std::string JsonUtility::Dump(const nlohmann::json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace detail {

// Accepts numbers and the three strings WriteJsonDouble produces. On false, v is unchanged and the
// error has been reported.
bool ReadJsonDouble(const nlohmann::json& j, double& v, JsonMapper& m) {
    if (j.is_number()) {
        v = j.get<double>();
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") {
            v = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (s == "Infinity") {
            v = std::numeric_limits<double>::infinity();
            return true;
        }
        if (s == "-Infinity") {
            v = -std::numeric_limits<double>::infinity();
            return true;
        }
    }
    // Must come before the general mismatch, which would describe the marker as "an object" and
    // hide the number the text held.
    if (const std::string* number = OutOfRangeNumber(j)) {
        m.Error("holds the number " + *number + ", which is out of range");
        return false;
    }
    m.Mismatch(j, "a number");
    return false;
}

// JSON has no literal for these values and the library would dump them as null, so they travel as
// strings that ReadJsonDouble turns back.
nlohmann::json WriteJsonDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

}  // namespace detail

}  // namespace engine
