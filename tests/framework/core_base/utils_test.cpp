/*
 * Tests the general helpers: hashing, enum names, array and text conversion, shuffling, time
 * stamps in the preferences, weighted picks, the cycling random list and the keyed buffer. Most
 * tests are plain calls with worked values; those on time stamps use a fixture with a fake clock,
 * so that days pass without waiting. The random generator is shared by the whole process, so tests
 * that depend on particular draws seed it first. The fallback passed to a lookup is often the
 * opposite of the expected answer, which shows that the stored value was really used.
 */
#include "framework/core/Utils.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/date_time.h"
#include "engine/io/player_prefs.h"
#include "engine/math/random.h"
#include "engine/scenes/scene.h"

#include "framework/core/BufferManager.h"
#include "framework/core/RandomList.h"
#include "framework/core/WeightedRandom.h"
#include "tests/support/sandbox.h"

namespace {

using Nuvik::Utils;

// Mixes capital, lower-case and underscored names, so the case-insensitive parsing below has
// something to get wrong.
enum class Scene { None, MainMenu, Painter_Fun, gallery };
ENGINE_ENUM_NAMES(Scene, {Scene::None, "None"}, {Scene::MainMenu, "MainMenu"}, {Scene::Painter_Fun, "Painter_Fun"},
                  {Scene::gallery, "gallery"})

TEST(Utils, Md5SumIsLowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(Utils::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utils::Md5Sum("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // The six Cyrillic letters take two bytes each in UTF-8, so the digest is over 12 bytes and
    // not over 6 characters.
    EXPECT_EQ(Utils::Md5Sum("Привет"), "8a669e9418750c81ab90ae159a8ec410");
}

TEST(Utils, TargetPlatformIsTheRunningOne) {
    // Its destructor resets the application state, so the platform set below does not leak into
    // later tests.
    zp_tests::Sandbox sandbox;
    EXPECT_EQ(Utils::GetTargetPlatform(), engine::RuntimePlatform::LinuxPlayer);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(Utils::GetTargetPlatform(), engine::RuntimePlatform::Android);
}

TEST(Utils, CalcMultiplierIsTheRateThatCoversTheDistance) {
    // The distance is taken without its sign: from 1 to 0 in 0.5 seconds gives 1 / 0.5 = 2, not
    // -2.
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(1.0f, 0.0f, 0.5f), 2.0f);
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(0.0f, 3.0f, 2.0f), 1.5f);
    // A duration of zero gives a rate of 0 instead of a division by zero.
    EXPECT_EQ(Utils::CalcMultiplier(0.0f, 3.0f, 0.0f), 0.0f);
    // For vectors the length of the difference counts: (3, 4, 0) is 5 long, and 5 / 2 = 2.5.
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(engine::Vector3{0, 0, 0}, engine::Vector3{3, 4, 0}, 2.0f), 2.5f);
    EXPECT_EQ(Utils::CalcMultiplier(engine::Vector3{0, 0, 0}, engine::Vector3{3, 4, 0}, 0.0f), 0.0f);
}

TEST(Utils, EnumerationNamesAreAddedAndParsedIgnoringCase) {
    std::set<std::string> names;
    Utils::Add(names, Scene::MainMenu);
    Utils::Add(names, Scene::gallery);
    EXPECT_EQ(names, (std::set<std::string>{"MainMenu", "gallery"}));
    std::unordered_set<std::string> hashed;
    Utils::Add(hashed, Scene::Painter_Fun);
    EXPECT_EQ(hashed.count("Painter_Fun"), 1u);

    struct Case {
        const char* text;
        Scene expected;
    };
    // Case is ignored, but nothing else is forgiven: spaces are not trimmed, and "3" is refused
    // although it is the numeric value of gallery.
    const Case cases[] = {{"mainmenu", Scene::MainMenu},
                          {"MAINMENU", Scene::MainMenu},
                          {"Gallery", Scene::gallery},
                          {"", Scene::None},
                          {"3", Scene::None},
                          {"Main Menu", Scene::None},
                          {"MainMenu ", Scene::None}};
    for (const auto& c : cases) EXPECT_EQ(Utils::ToEnum(c.text, Scene::None), c.expected) << c.text;
    // The caller's fallback is returned as given, not the first enumerator.
    EXPECT_EQ(Utils::ToEnum("nothing", Scene::gallery), Scene::gallery);
}

TEST(Utils, ConvertToStringListsIndexAndTextForm) {
    EXPECT_EQ(Utils::ConvertToString(std::vector<std::string>{"a", "b"}), "Length = 2\n0:\ta\n1:\tb\n");
    EXPECT_EQ(Utils::ConvertToString(std::vector<int>{}), "Length = 0\n");
    EXPECT_EQ(Utils::ConvertToString(std::vector<Scene>{Scene::gallery}), "Length = 1\n0:\tgallery\n");
    // The items of a vector<bool> are proxies and not real bools, so this form could easily print
    // 1 and 0 instead of the words.
    EXPECT_EQ(Utils::ConvertToString(std::vector<bool>{true, false}), "Length = 2\n0:\tTrue\n1:\tFalse\n");
    // Pointers are printed through to their target, and a null one gives the word null instead of
    // being dereferenced.
    std::vector<std::shared_ptr<std::string>> pointers{std::make_shared<std::string>("x"), nullptr};
    EXPECT_EQ(Utils::ConvertToString(pointers), "Length = 2\n0:\tx\n1:\tnull\n");
}

TEST(Utils, CopyAndAddToEndMakesANewLongerArray) {
    // A null source counts as an empty one. The type is spelled out because it cannot be deduced
    // from nullptr.
    EXPECT_EQ(Utils::CopyAndAddToEnd<int>(nullptr, 5), std::vector<int>{5});
    EXPECT_EQ(Utils::CopyAndAddToEnd(std::vector<int>{}, 5), std::vector<int>{5});
    const std::vector<int> source{1, 2};
    EXPECT_EQ(Utils::CopyAndAddToEnd(source, 3), (std::vector<int>{1, 2, 3}));
    // The result is a new vector; the source must come out unchanged.
    EXPECT_EQ(source, (std::vector<int>{1, 2}));
}

TEST(Utils, ShuffleKeepsTheItemsAndFollowsTheSeededRandom) {
    std::vector<int> empty;
    // Zero and one item are the edge cases in which a shuffle could draw from an empty range or
    // step outside the vector.
    Utils::ShuffleThis(empty);
    std::vector<int> one{7};
    Utils::ShuffleThis(one);
    EXPECT_EQ(one, std::vector<int>{7});

    engine::Random::InitState(99);
    std::vector<int> a(20);
    for (int i = 0; i < 20; ++i) a[static_cast<std::size_t>(i)] = i;
    Utils::ShuffleThis(a);
    // The same seed again puts the generator in the same state, so the second shuffle must draw
    // the same sequence and give the same order.
    engine::Random::InitState(99);
    std::vector<int> b(20);
    for (int i = 0; i < 20; ++i) b[static_cast<std::size_t>(i)] = i;
    Utils::ShuffleThis(b);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, the values 0 to 19 must all be there, which rules out lost or doubled items.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
    EXPECT_NE(a, sorted) << "20 items came back in order: the shuffle did nothing";
}

TEST(Utils, CreateScriptableAssetGivesAFreshObjectWithItsDefaults) {
    struct Asset {
        int value = 7;
    };
    auto first = Utils::CreateScriptableAsset<Asset>("Assets/Settings.asset", true);
    auto second = Utils::CreateScriptableAsset<Asset>("", false);
    ASSERT_TRUE(first && second);
    // Two calls must not share an object, or a change to one asset would show up in the other.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->value, 7);
}

// ---- time stamps ---------------------------------------------------------------------------------

class TimeStamps : public ::testing::Test {
protected:
    zp_tests::Sandbox sandbox;
    // 22:30 UTC at an offset of +3 hours is 01:30 on the following day, so mixing up UTC and local
    // time changes the date as well as the hour.
    std::shared_ptr<engine::FakeClock> clock = std::make_shared<engine::FakeClock>(
        engine::DateTime(2024, 3, 10, 22, 30, 0, 0, engine::DateTimeKind::Utc), engine::TimeSpan(3, 0, 0));
    // Has to stay below clock: members are initialised in declaration order, and this one needs
    // the clock to exist.
    engine::ScopedClock scoped{clock};

    static void Store(const std::string& key) {
        // What SetCurrentTimeToPref stores (the save it queues needs a running world; see services tests).
        engine::PlayerPrefs::SetString(key, Utils::TimeStampText(engine::DateTime::Now()));
    }
};

TEST_F(TimeStamps, TheStoredTextIsTheSignedBinaryFormOfTheUtcMomentMarkedLocal) {
    const engine::DateTime utc(2024, 3, 10, 22, 30, 0, 0, engine::DateTimeKind::Utc);
    // The moment's ticks fill the low bits and the kind sits in the top two. Setting bit 63 marks
    // the value as local and makes the signed number negative, hence the leading minus sign.
    const std::int64_t expected =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(utc.Ticks()) | (std::uint64_t{1} << 63));
    EXPECT_EQ(Utils::TimeStampText(engine::DateTime::Now()), std::to_string(expected));
    EXPECT_EQ(Utils::TimeStampText(engine::DateTime::Now())[0], '-');

    const auto back = Utils::ParseTimeStamp(std::to_string(expected));
    ASSERT_TRUE(back.has_value());
    // Read back as local time: 22:30 UTC is 01:30 the next day at UTC+3.
    EXPECT_EQ(back->Day(), 11);
    EXPECT_EQ(back->Hour(), 1);
    EXPECT_EQ(back->Minute(), 30);
}

TEST_F(TimeStamps, HasTimePassedAcrossADay) {
    Store("dateVersLastCheck");
    EXPECT_FALSE(Utils::HasTimePassed("dateVersLastCheck", 1, true));
    // One second short of a day, so the stamp is still fresh.
    clock->Advance(engine::TimeSpan(23, 59, 59));
    EXPECT_FALSE(Utils::HasTimePassed("dateVersLastCheck", 1, true));
    clock->Advance(engine::TimeSpan(0, 0, 1));
    // Exactly one day later is not later than stored time plus one day.
    EXPECT_FALSE(Utils::HasTimePassed("dateVersLastCheck", 1, true));
    // A single tick beyond the day is the smallest possible step and is enough, because the
    // comparison is strictly greater.
    clock->Advance(engine::TimeSpan::FromTicks(1));
    // The fallback is now false, so true has to come from the stored stamp.
    EXPECT_TRUE(Utils::HasTimePassed("dateVersLastCheck", 1, false));
    EXPECT_TRUE(Utils::HasTimePassed("dateVersLastCheck", engine::TimeSpan(2, 0, 0), false));
    EXPECT_FALSE(Utils::HasTimePassed("dateVersLastCheck", 2, true));
}

TEST_F(TimeStamps, AChangeOfTheLocalOffsetDoesNotMoveTheStoredMoment) {
    Store("LastPromoUpd");
    // The offset drops by 8 hours and one hour passes: local clocks go from 01:30 to 18:30 on the
    // day before. Comparing those readings would find negative elapsed time, while comparing the
    // UTC moments gives one hour.
    clock->SetUtcOffset(engine::TimeSpan(-5, 0, 0));
    clock->Advance(engine::TimeSpan(1, 0, 0));
    EXPECT_FALSE(Utils::HasTimePassed("LastPromoUpd", engine::TimeSpan(2, 0, 0), true));
    EXPECT_TRUE(Utils::HasTimePassed("LastPromoUpd", engine::TimeSpan(0, 30, 0), false));
}

TEST_F(TimeStamps, UnreadableValuesGiveTheCallersDefault) {
    // The number has to fill the whole text and fit into 64 bits: trailing letters, a leading
    // space, a decimal point and a value of 23 digits are refused alike.
    const std::string values[] = {
        "not a number",        "12abc", " -8584", "1.5", "99999999999999999999999", "-1",  // -1: both kind bits set
        "9223372036854775807",  // Utc kind, ticks beyond the calendar
    };
    // Each text is tried with both fallbacks, so the answer must follow the argument and cannot be
    // a fixed one.
    for (const auto& text : values) {
        engine::PlayerPrefs::SetString("adsremotelasttime", text);
        EXPECT_TRUE(Utils::HasTimePassed("adsremotelasttime", 1, true)) << text;
        EXPECT_FALSE(Utils::HasTimePassed("adsremotelasttime", 1, false)) << text;
    }
    engine::PlayerPrefs::SetString("adsremotelasttime", "");
    EXPECT_TRUE(Utils::HasTimePassed("adsremotelasttime", 1, true));
    EXPECT_FALSE(Utils::HasTimePassed("missing key", 1, false));
    EXPECT_TRUE(Utils::HasTimePassed("missing key", 1, true));
    // A value of another kind is no text stamp.
    engine::PlayerPrefs::SetInt("intKey", 5);
    EXPECT_TRUE(Utils::HasTimePassed("intKey", 1, true));
}

TEST_F(TimeStamps, AHugeDelayNeverWrapsAround) {
    Store("k");
    // Adding the largest span to the stored moment would overflow and wrap into the past, which
    // would look as if the time had passed long ago. The smallest span below is the mirror case.
    EXPECT_FALSE(Utils::HasTimePassed("k", engine::TimeSpan(INT64_MAX), true));
    EXPECT_TRUE(Utils::HasTimePassed("k", engine::TimeSpan(INT64_MIN), false));
}

// ---- weighted random ------------------------------------------------------------------------------

TEST(WeightedRandom, CalcLookupsGivesCumulativeShares) {
    // The weights add up to 4, so the running sums 1, 2 and 4 become 0.25, 0.5 and 1.0.
    const auto lookups = Nuvik::WeightedRandom::CalcLookups({1, 1, 2});
    ASSERT_EQ(lookups.size(), 3u);
    EXPECT_FLOAT_EQ(lookups[0], 0.25f);
    EXPECT_FLOAT_EQ(lookups[1], 0.5f);
    EXPECT_FLOAT_EQ(lookups[2], 1.0f);
}

TEST(WeightedRandom, BinarySearchFindsTheEntryOfTheNeedle) {
    const std::vector<float> lookups{0.25f, 0.5f, 1.0f};
    struct Case {
        float needle;
        int expected;
    };
    // Entry i covers the needles above the share before it, up to and including its own: 0.25
    // still belongs to entry 0, and 0.3 belongs to entry 1.
    const Case cases[] = {{0.0f, 0}, {0.1f, 0}, {0.25f, 0}, {0.3f, 1}, {0.5f, 1}, {0.51f, 2}, {0.9f, 2}, {1.0f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(Nuvik::WeightedRandom::binary_search(c.needle, lookups), c.expected) << c.needle;
    // An empty table gives 0, which is no valid index, so the caller must rule out that case
    // first; RandomW answers -1 for it.
    EXPECT_EQ(Nuvik::WeightedRandom::binary_search(0.7f, {}), 0);
    EXPECT_EQ(Nuvik::WeightedRandom::binary_search(0.7f, {1.0f}), 0);
    EXPECT_EQ(Nuvik::WeightedRandom::binary_search(0.2f, {0.5f, 1.0f}), 0);
}

TEST(WeightedRandom, ANeedleBeyondTheLastShareStaysOnTheLastIndex) {
    // Rounding can leave the last share just below 1.
    EXPECT_EQ(Nuvik::WeightedRandom::binary_search(1.0f, {0.3f, 0.6f, 0.99999994f}), 2);
    // This is the largest float below 1, so a needle of exactly 1 lies past every share and must
    // be held at the last index.
    EXPECT_EQ(Nuvik::WeightedRandom::binary_search(1.0f, {0.5f, 0.99999994f}), 1);
}

TEST(WeightedRandom, WeightsWithoutAPositiveSumAreAnErrorWithEqualShares) {
    engine::LogCapture capture;
    const auto zeros = Nuvik::WeightedRandom::CalcLookups({0, 0, 0, 0});
    ASSERT_EQ(zeros.size(), 4u);
    // Dividing by a sum of zero would give no usable shares, so four zero weights are treated as
    // equal: 0.25 for the first, up to 1.0 for the last.
    EXPECT_FLOAT_EQ(zeros[0], 0.25f);
    EXPECT_FLOAT_EQ(zeros[3], 1.0f);
    EXPECT_TRUE(Nuvik::WeightedRandom::CalcLookups({}).empty());
    // One error comes from the four zeros and one from the empty list, which has no positive sum
    // either.
    EXPECT_EQ(capture.Count(engine::LogType::Error, "WeightedRandom: CalcLookups needs weights with a positive sum"),
              2);
    EXPECT_EQ(Nuvik::WeightedRandom::RandomW({}), -1);
    // With equal shares either index is a valid pick, so the test accepts both.
    const int pick = Nuvik::WeightedRandom::RandomW({0, 0});
    EXPECT_TRUE(pick == 0 || pick == 1);
}

TEST(WeightedRandom, RandomPicksFollowTheWeights) {
    // A fixed seed makes the draws repeatable, so the statistical check below cannot fail by
    // chance from run to run.
    engine::Random::InitState(5);
    EXPECT_EQ(Nuvik::WeightedRandom::PrecalculatedRandomW({}), -1);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        const int pick = Nuvik::WeightedRandom::RandomW({1, 0, 3});
        // Must be fatal, since the pick is used as an index into an array of three right after.
        ASSERT_GE(pick, 0);
        ASSERT_LE(pick, 2);
        ++counts[pick];
    }
    // The shares are 0.25, 0.25 and 1.0, so entry 1 has an interval of zero width and cannot be
    // hit.
    EXPECT_EQ(counts[1], 0);
    // Weight 3 out of 4 is 0.75; the tolerance of 0.05 allows 200 of the 4000 draws either way.
    EXPECT_NEAR(counts[2] / 4000.0, 0.75, 0.05);
}

// ---- random list and buffer ----------------------------------------------------------------------

TEST(RandomList, HandsEveryItemOutOncePerCycleStartingWithTheSecond) {
    engine::Random::InitState(3);
    Nuvik::Utility::RandomList<std::string> list{"a", "b", "c"};
    // Stands for "not shuffled yet". It is at least 3 away from any count, so the first Get passes
    // the threshold of two and shuffles.
    EXPECT_EQ(list.last_shuffled, -3);
    // Items in a braced list are evaluated from left to right, so got holds the values in the
    // order they were handed out.
    std::vector<std::string> got{list.Get(), list.Get(), list.Get()};
    EXPECT_EQ(list.last_shuffled, 3);
    std::vector<std::string> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c"}));
    // The index moves on before an item is read, so a cycle runs through positions 1, 2 and 0.
    EXPECT_EQ(got[0], list[1]);
    // The fourth call is back at position 1 and finds the same item, so a completed cycle alone
    // does not cause a new shuffle.
    EXPECT_EQ(list.Get(), got[0]);
    EXPECT_EQ(list.index(), 1);
}

TEST(RandomList, ReshufflesOnlyWhenTheCountMovedByTwoOrMore) {
    Nuvik::Utility::RandomList<int> list{1, 2, 3};
    (void)list.Get();
    // Four items against a recorded count of 3 differ by one, which is below the threshold, so the
    // old order is kept.
    list.push_back(4);
    (void)list.Get();
    EXPECT_EQ(list.last_shuffled, 3);
    // Five items are two away from the recorded 3, so the next Get shuffles, records 5 and starts
    // again at position 1.
    list.push_back(5);
    (void)list.Get();
    EXPECT_EQ(list.last_shuffled, 5);
    EXPECT_EQ(list.index(), 1);
    // Puts the marker back and leaves the order alone for now; the shuffle itself follows with the
    // next Get.
    list.ForceShuffle();
    EXPECT_EQ(list.last_shuffled, -3);
    (void)list.Get();
    EXPECT_EQ(list.last_shuffled, 5);
}

TEST(RandomList, AnEmptyListGivesTheDefault) {
    Nuvik::Utility::RandomList<std::shared_ptr<int>> pointers(8);
    EXPECT_EQ(pointers.Get(), nullptr);
    Nuvik::Utility::RandomList<int> fromVector(std::vector<int>{4, 5});
    EXPECT_EQ(fromVector.size(), 2u);
}

TEST(BufferManager, StoresValuesByKeyAndDropsTheTableWhenEmpty) {
    // The table is shared by the whole process, so the test relies on starting without one and
    // leaves none behind.
    EXPECT_FALSE(Nuvik::BufferManager::HasTable());
    // Without a table, and without a default from the caller, an int comes back as 0.
    EXPECT_EQ(Nuvik::BufferManager::GetVar<int>("count"), 0);
    Nuvik::BufferManager::SetVar("count", 3);
    Nuvik::BufferManager::SetVar("name", std::string("Tibbo"));
    EXPECT_TRUE(Nuvik::BufferManager::HasTable());
    EXPECT_EQ(Nuvik::BufferManager::GetVar<int>("count"), 3);
    EXPECT_EQ(Nuvik::BufferManager::GetVar<std::string>("name"), "Tibbo");
    // Not a T: the default.
    EXPECT_EQ(Nuvik::BufferManager::GetVar<int>("name", -1), -1);
    // Setting an existing key replaces its value and adds no second entry, so one RemoveVar is
    // enough to clear it.
    Nuvik::BufferManager::SetVar("count", 4);
    EXPECT_EQ(Nuvik::BufferManager::GetVar<int>("count", -1), 4);
    Nuvik::BufferManager::RemoveVar("count");
    EXPECT_TRUE(Nuvik::BufferManager::HasTable());
    Nuvik::BufferManager::RemoveVar("name");
    // The table goes away with its last key and not before, as the check after removing "count"
    // shows.
    EXPECT_FALSE(Nuvik::BufferManager::HasTable());
    // Removing from a table that no longer exists must do nothing, so callers need not check
    // HasTable first.
    Nuvik::BufferManager::RemoveVar("name");
    EXPECT_EQ(Nuvik::BufferManager::GetVar<std::string>("name", "none"), "none");
}

}  // namespace
