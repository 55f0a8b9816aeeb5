/*
 * Reads and writes sample records as JSON through one field list per type, and checks what happens
 * to each field when the text is incomplete, wrong or unreadable. Reading goes over an existing
 * record: absent keys leave it alone, and a bad value costs only its own field and one logged
 * error. Text that cannot be used at all changes nothing and is reported with the name of its
 * source. A log capture, started before the call under test, collects the messages. The last tests
 * cover how raw bytes are made printable before they reach the log.
 */
#include "engine/data/json.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace zp_tests::sample {

// The one-byte storage matters to a test below: 300 does not fit and must be refused, not cut down
// to 44.
enum class Method : std::uint8_t { Default = 0, Tween = 1, None = 2 };
ENGINE_ENUM_NAMES(Method, {Method::Default, "Default"}, {Method::Tween, "Tween"}, {Method::None, "None"})
enum class Plain { Zero, One, Two };

// The starting values are part of the tests: a new list element begins with them, so a key missing
// from the JSON shows up as 1.0 or "FX".
struct Group {
    bool isMusicLike = false;
    float volume_multiplier = 1.0f;
    std::string name = "FX";
    // The same list serves reading and writing, so a key is spelled once. Each call on the mapper
    // returns something callable, which allows the chain.
    void Fields(engine::JsonMapper& m) {
        m("isMusicLike", isMusicLike)("volume_multiplier", volume_multiplier)("name", name);
    }
    bool operator==(const Group&) const = default;
};

// Has no Fields member. Its free function stands in the same namespace, where argument-dependent
// lookup can find it.
struct Path {
    std::string prefix;
    std::string postfix;
    bool operator==(const Path&) const = default;
};
// A record declared without touching the type.
void JsonFields(engine::JsonMapper& m, Path& p) { m("prefix", p.prefix)("postfix", p.postfix); }

// Holds one field for each kind of value the mapper is tested with. Several starting values differ
// from zero, so a field that kept its value can be told from one that was cleared.
struct Settings {
    std::string first_scene_name = "MainMenu";
    bool debug = false;
    int count = 7;
    std::int64_t big = 0;
    // The largest 32-bit value, which would not survive a detour through a signed int.
    std::uint32_t version = 4294967295u;
    std::uint8_t style = 1;
    float duration = 0.5f;
    double precise = 0.25;
    Method method = Method::Tween;
    Plain plain = Plain::One;
    Group group;
    std::vector<Group> groups{Group{false, 0.8f, "FX"}, Group{true, 0.3f, "MUSIC"}};
    std::vector<Method> methods;
    std::map<std::string, int> table;
    std::shared_ptr<Path> path;
    nlohmann::json extra;

    // Sixteen fields are named here. The writing test counts them, so a new field changes its
    // expected size.
    void Fields(engine::JsonMapper& m) {
        m("first_scene_name", first_scene_name)("debug", debug)("count", count)("big", big)("version", version)(
            "style", style)("duration", duration)("precise", precise)("method", method)("plain", plain)("group", group)(
            "groups", groups)("methods", methods)("table", table)("path", path)("extra", extra);
    }
};

}  // namespace zp_tests::sample

namespace zp_tests {
namespace {

using engine::JsonUtility;
using engine::LogType;
using sample::Settings;

TEST(JsonMapper, MissingKeysKeepTheirValuesAndPresentOnesAreRead) {
    Settings s;
    engine::LogCapture log;
    // The key "unknown" belongs to no field; it is passed over without an error or a log entry.
    // The nested group is merged in the same way as the outer record, not replaced.
    auto r = JsonUtility::FromJsonOverwrite(R"({"count": 3, "group": {"name": "VOICE"}, "unknown": 1})", s,
                                            "ProjectSettings");
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.group.name, "VOICE");
    EXPECT_EQ(s.group.volume_multiplier, 1.0f);  // missing inside the nested record
    EXPECT_EQ(s.first_scene_name, "MainMenu");
    EXPECT_EQ(s.groups.size(), 2u);
    EXPECT_EQ(s.version, 4294967295u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(JsonMapper, AMismatchedFieldIsLoggedByNameAndKeepsItsValue) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each text has exactly one fault, and the second column is the path the error must contain,
    // with list indexes and map keys. The number rows are a fraction, 3000000000 above the int
    // limit of 2147483647, a negative for an unsigned field, and 256 for a byte. "One" fails for
    // the field plain because that enum has no name table.
    const Case cases[] = {
        {R"({"count": "three"})", "'count'"},
        {R"({"count": 5.5})", "'count'"},
        {R"({"count": 3000000000})", "'count'"},
        {R"({"version": -1})", "'version'"},
        {R"({"style": 256})", "'style'"},
        {R"({"debug": 1})", "'debug'"},
        {R"({"first_scene_name": null})", "'first_scene_name'"},
        {R"({"duration": true})", "'duration'"},
        {R"({"method": "Fade"})", "'method'"},
        {R"({"method": 300})", "'method'"},
        {R"({"plain": "One"})", "'plain'"},
        {R"({"group": []})", "'group'"},
        {R"({"group": {"volume_multiplier": "loud"}})", "'group.volume_multiplier'"},
        {R"({"groups": [{"name": "A"}, 5]})", "'groups[1]'"},
        {R"({"table": {"a": 1, "b": "x"}})", "'table[\"b\"]'"},
        {R"({"path": 3})", "'path'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Settings s;
        // The pointer is filled first, so the test can see that a wrong type leaves the existing
        // object in place.
        s.path = std::make_shared<sample::Path>(sample::Path{"keep", ""});
        engine::LogCapture log;
        auto r = JsonUtility::FromJsonOverwrite(std::string(c.json), s, "content/ProjectSettings.json");
        EXPECT_TRUE(r.parsed);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_NE(r.errors[0].find("content/ProjectSettings.json"), std::string::npos) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.field), std::string::npos) << r.errors[0];
        EXPECT_TRUE(log.Contains(LogType::Error, c.field));

        // An untouched record supplies the expected values, so a changed starting value needs no
        // edit here.
        const Settings defaults;
        EXPECT_EQ(s.count, defaults.count);
        EXPECT_EQ(s.version, defaults.version);
        EXPECT_EQ(s.style, defaults.style);
        EXPECT_EQ(s.method, defaults.method);
        EXPECT_EQ(s.first_scene_name, defaults.first_scene_name);
        EXPECT_EQ(s.group.volume_multiplier, defaults.group.volume_multiplier);
        // The first element of the groups row is valid, yet the list stays as it was: an element
        // of the wrong type gives up the whole list. The table row behaves alike, and its valid
        // entry "a" is not kept.
        EXPECT_EQ(s.groups, defaults.groups);
        EXPECT_TRUE(s.table.empty());
        ASSERT_TRUE(s.path);
        EXPECT_EQ(s.path->prefix, "keep");
    }
}

TEST(JsonMapper, AMismatchInsideAListElementKeepsThatElementsDefault) {
    Settings s;
    engine::LogCapture log;
    // Here the element is an object and only a field inside it is wrong. The list is replaced, and
    // the element keeps "FX" for its name but still takes isMusicLike.
    auto r = JsonUtility::FromJsonOverwrite(R"({"groups": [{"name": 5, "isMusicLike": true}]})", s, "assets");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("'groups[0].name'"), std::string::npos) << r.errors[0];
    ASSERT_EQ(s.groups.size(), 1u);
    EXPECT_EQ(s.groups[0], (sample::Group{true, 1.0f, "FX"}));
}

TEST(JsonMapper, ValuesAreReadInEveryAcceptedForm) {
    Settings s;
    // 4.0 counts as an integer because it has no fraction. The value for big is one beyond 2^53 in
    // size, which a double cannot hold, so it must be read as an integer throughout. Enums may be
    // given by name or number, even mixed in one list, and infinity is spelled as text because
    // JSON has no number for it.
    auto r = JsonUtility::FromJsonOverwrite(R"({"count": 4.0, "big": -9007199254740993, "version": 4294967295,
        "method": 2, "methods": ["None", 0, "Tween"], "plain": 2, "precise": "-Infinity", "duration": 1,
        "path": {"prefix": "main"}, "table": {"x": 1}, "extra": [1, {"a": null}],
        "groups": [{"isMusicLike": true}]})",
                                            s, "test");
    ASSERT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.big, -9007199254740993LL);
    EXPECT_EQ(s.version, 4294967295u);
    EXPECT_EQ(s.method, sample::Method::None);
    EXPECT_EQ(s.methods,
              (std::vector<sample::Method>{sample::Method::None, sample::Method::Default, sample::Method::Tween}));
    EXPECT_EQ(s.plain, sample::Plain::Two);
    EXPECT_EQ(s.precise, -INFINITY);
    EXPECT_EQ(s.duration, 1.0f);
    ASSERT_TRUE(s.path);
    EXPECT_EQ(s.path->prefix, "main");
    EXPECT_EQ(s.table.at("x"), 1);
    EXPECT_EQ(s.extra, nlohmann::json::parse(R"([1, {"a": null}])"));
    // A list is replaced as a whole; new record elements start from their defaults.
    ASSERT_EQ(s.groups.size(), 1u);
    // The multiplier is 1.0, the record's own default, and not the 0.8 of the element that stood
    // there before.
    EXPECT_EQ(s.groups[0], (sample::Group{true, 1.0f, "FX"}));

    engine::JsonReadOptions loose;
    loose.enumIgnoreCase = true;
    // Names match by case unless this option is set. A null empties the pointer, while for a
    // string field it counts as a mismatch.
    EXPECT_TRUE(JsonUtility::FromJsonOverwrite(R"({"method": "tween", "path": null})", s, "test", loose).Ok());
    EXPECT_EQ(s.method, sample::Method::Tween);
    EXPECT_FALSE(s.path);
}

TEST(JsonMapper, WritingStoresEveryFieldAndReadsBackTheSame) {
    Settings s;
    s.count = -12;
    s.big = 1LL << 40;
    // JSON has no number for this either, so it is written as the text "NaN" and must be read back
    // from it.
    s.precise = std::nan("");
    s.methods = {sample::Method::Default, sample::Method::None};
    s.table = {{"k", 2}};
    s.path = std::make_shared<sample::Path>(sample::Path{"https://x/LanguageText/Text", ""});
    s.extra = {{"free", "form"}};
    const auto j = JsonUtility::ToJsonValue(s);
    EXPECT_EQ(j.size(), 16u);
    EXPECT_EQ(j["method"], "Tween");
    EXPECT_EQ(j["plain"], 1);
    EXPECT_EQ(j["precise"], "NaN");
    // The same field written in number style gives 1 in place of "Tween".
    EXPECT_EQ(JsonUtility::ToJsonValue(s, {engine::JsonEnumStyle::Number})["method"], 1);

    Settings back;
    back.path.reset();
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(JsonUtility::ToJson(s, true), back, "round trip").Ok());
    EXPECT_EQ(back.count, s.count);
    EXPECT_EQ(back.big, s.big);
    // NaN is not equal even to itself, so this field cannot be compared like the others.
    EXPECT_TRUE(std::isnan(back.precise));
    EXPECT_EQ(back.methods, s.methods);
    EXPECT_EQ(back.groups, s.groups);
    EXPECT_EQ(back.table, s.table);
    ASSERT_TRUE(back.path);
    EXPECT_EQ(*back.path, *s.path);
    EXPECT_EQ(back.extra, s.extra);
    // An empty pointer is written as null and not left out, so the key is there for every record.
    EXPECT_EQ(JsonUtility::ToJsonValue(Settings{})["path"], nullptr);
}

TEST(JsonMapper, BadTextIsALoggedErrorNamingTheSourceNeverAThrow) {
    // The third and fourth texts are valid JSON but not objects, and still count as not parsed. In
    // the last one the complete object in front is not used either, as the unchanged count shows.
    const char* texts[] = {"{\"count\": ", "", "[1, 2]", "\"text\"", "{\"count\": 1} trailing"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Settings s;
        engine::LogCapture log;
        engine::JsonReadResult r;
        EXPECT_NO_THROW(r = JsonUtility::FromJsonOverwrite(text, s, "Resources/IdentifierIOS"));
        EXPECT_FALSE(r.parsed);
        EXPECT_FALSE(r.errors.empty());
        EXPECT_TRUE(log.Contains(LogType::Error, "Resources/IdentifierIOS"));
        EXPECT_EQ(s.count, 7);
    }
    engine::JsonReadOptions quiet;
    // Only the logging is switched off; the result still tells the caller that reading failed.
    quiet.logErrors = false;
    Settings s;
    engine::LogCapture log;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite("{", s, "x", quiet).parsed);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(JsonUtility, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    nlohmann::json j = std::string("bad \xff byte");
    std::string out;
    EXPECT_NO_THROW(out = JsonUtility::Dump(j));
    // The byte 0xFF cannot occur in UTF-8. It is replaced by U+FFFD, the three bytes EF BF BD, and
    // the text around it is kept.
    EXPECT_EQ(out, "\"bad \xEF\xBF\xBD byte\"");
}

TEST(JsonUtility, ANulByteAnywhereRefusesTheWholeText) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, where a plain literal would end at the first. The first
    // text has a complete object ahead of its zero byte, so a reader that stopped there would
    // accept half a file.
    for (const std::string& text : {"{\"count\": 1}\0{\"count\": 2}"s, "\0"s, "[1,\0 2]"s}) {
        engine::LogCapture log;
        EXPECT_FALSE(JsonUtility::Parse(text, "Scenes/Menu.json").has_value());
        EXPECT_TRUE(JsonUtility::ParseQuietly(text).is_discarded());
        // One entry after two calls: only Parse reports, and ParseQuietly adds nothing of the
        // kind.
        EXPECT_EQ(log.Count(LogType::Error, "NUL byte"), 1);
    }
}

TEST(Log, RawBytesFromFilesAndAnswersAreLoggedPrintable) {
    struct Case {
        std::string raw;
        std::string logged;
    };
    // Line breaks, tabs and valid UTF-8 stay readable. Other control characters and each byte of a
    // broken sequence become \x and two hex digits: the overlong C0 80, the surrogate ED A0 80 and
    // the cut-off E2 82. The last row gives its length because the text contains a zero byte.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"line\nnext\ttab", "line\nnext\ttab"},
        {"Играть 🎨", "Играть 🎨"},
        {"a\x1b[31mred\x7f", "a\\x1b[31mred\\x7f"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc0\x80 overlong", "\\xc0\\x80 overlong"},
        {"\xed\xa0\x80 surrogate", "\\xed\\xa0\\x80 surrogate"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::PrintableLogText(c.raw), c.logged) << c.logged;
        engine::LogCapture log;
        engine::Debug::LogError(c.raw);
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        // The logger applies the same escaping by itself, so callers can pass it raw text.
        EXPECT_EQ(entries[0].message, c.logged);
    }
    // A parse error quotes what it read: the excerpt reaches the log escaped.
    engine::LogCapture log;
    EXPECT_FALSE(JsonUtility::Parse("{\"\xff\x1b]0;title\x07\": 1", "answer").has_value());
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    for (const char c : entries[0].message) {
        // Where char is signed, a byte such as 0xFF would be negative, so it is converted before
        // the range check. The check is stricter than the table above: not even a line break or a
        // letter outside ASCII may appear.
        const auto b = static_cast<unsigned char>(c);
        EXPECT_TRUE(b >= 0x20 && b < 0x7f) << entries[0].message;
    }
}

}  // namespace

}  // namespace zp_tests
