/*
 * Checks dates against tick counts, text layouts, the 64-bit binary form and Unix time. Tests that
 * depend on the current time install a fake clock through a scoped object, which swaps the clock
 * shared by the whole process and puts the old one back when it ends. With the clock and its UTC
 * offset under control, a stored stamp can be read back as if the time or the time zone had
 * changed in between.
 */
#include "engine/data/date_time.h"

#include <charconv>
#include <ctime>

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::FakeClock;
using engine::ScopedClock;
using engine::TimeSpan;

TEST(DateTime, CalendarDatesMapToTicksSinceYearOne) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        std::int64_t ticks;
    };
    // A tick is 100 nanoseconds, so a day has 864,000,000,000 of them. The 719,162 days before
    // 1970 give 621,355,968,000,000,000, and 999 milliseconds add 9,990,000. The rows also cover a
    // leap day and both ends of the range of years.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 0, 621'355'968'000'000'000LL},
        {2024, 1, 1, 0, 0, 0, 0, 638'396'640'000'000'000LL},
        {2024, 2, 29, 23, 59, 59, 999, 638'448'479'999'990'000LL},
        {2000, 3, 1, 0, 0, 0, 0, 630'874'656'000'000'000LL},
        {9999, 12, 31, 23, 59, 59, 999, 3'155'378'975'999'990'000LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        const DateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(dt.Ticks(), c.ticks);
        EXPECT_EQ(dt.Year(), c.y);
        EXPECT_EQ(dt.Month(), c.mo);
        EXPECT_EQ(dt.Day(), c.d);
        EXPECT_EQ(dt.Hour(), c.h);
        EXPECT_EQ(dt.Minute(), c.mi);
        EXPECT_EQ(dt.Second(), c.s);
        EXPECT_EQ(dt.Millisecond(), c.ms);
    }
    // Days of the week count from Sunday as 0.
    EXPECT_EQ(DateTime(2024, 1, 1).DayOfWeek(), 1);  // a Monday
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), 1);
    // An impossible date becomes tick 0, the same value as 1 January of year 1, so callers who
    // must tell them apart need IsValidDate. Century years are leap years only when divisible by
    // 400, which separates 1900 from 2000.
    EXPECT_EQ(DateTime(2023, 2, 29).Ticks(), 0);  // not a date
    EXPECT_FALSE(DateTime::IsValidDate(1900, 2, 29));
    EXPECT_TRUE(DateTime::IsValidDate(2000, 2, 29));
}

TEST(DateTime, TextFormsUseTheInvariantLayout) {
    const DateTime dt(2024, 3, 5, 7, 8, 9, 123);
    EXPECT_EQ(dt.ToString(), "03/05/2024 07:08:09");
    EXPECT_EQ(dt.ToString("M/d/yyyy h:mm:ss tt"), "3/5/2024 7:08:09 AM");
    // On the 12-hour clock hour 0 is written 12 AM, and 13 becomes 1 PM, with a leading zero for
    // hh.
    EXPECT_EQ(DateTime(2024, 3, 5, 0, 30).ToString("h:mm tt"), "12:30 AM");
    EXPECT_EQ(DateTime(2024, 3, 5, 13, 0).ToString("hh tt"), "01 PM");
    EXPECT_EQ(dt.ToString("yyyyMMdd-HHmmss.fff"), "20240305-070809.123");
    // The quotes keep "at" as plain text, so its letters are not read as format codes.
    EXPECT_EQ(dt.ToString("dddd, MMMM d 'at' H"), "Tuesday, March 5 at 7");
    EXPECT_EQ(DateTime(2024, 3, 5, 7, 8, 9, 0, DateTimeKind::Utc).ToIsoString(), "2024-03-05T07:08:09.0000000Z");
}

TEST(DateTime, TheBinaryStampHoldsTheUtcMomentWithTheLocalBit) {
    // 23:30 UTC is already the next day at UTC+3.
    auto clock = std::make_shared<FakeClock>(DateTime(2024, 3, 10, 23, 30, 0, 0, DateTimeKind::Utc), TimeSpan(3, 0, 0));
    // The test keeps its own pointer to the clock, so it can change the offset and the time while
    // the clock is in use.
    ScopedClock scoped(clock);

    const DateTime now = DateTime::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(now.Day(), 11);
    EXPECT_EQ(now.Hour(), 2);

    const std::int64_t stamp = now.ToBinary();
    // The local flag is the top bit, which is the sign bit, so a local stamp is negative as a
    // signed number.
    EXPECT_LT(stamp, 0);
    const auto bits = static_cast<std::uint64_t>(stamp);
    EXPECT_EQ(bits >> 62, 2u);  // bit 63 set, bit 62 clear
    // The low 62 bits hold the UTC ticks, 23:30 on the 10th, not the local 02:30 on the 11th. That
    // is what lets the stamp survive a change of time zone.
    EXPECT_EQ(static_cast<std::int64_t>(bits & 0x3FFF'FFFF'FFFF'FFFFULL), DateTime(2024, 3, 10, 23, 30).Ticks());

    // As decimal text, the way it is kept in the preferences.
    const std::string text = std::to_string(stamp);
    std::int64_t parsed = 0;
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), parsed).ec, std::errc());
    auto back = DateTime::TryFromBinary(parsed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Kind(), DateTimeKind::Local);
    EXPECT_EQ(back->Ticks(), now.Ticks());

    // Read after a move to UTC-5: the same moment in the new local time, the previous evening.
    clock->SetUtcOffset(TimeSpan(-5, 0, 0));
    back = DateTime::TryFromBinary(parsed);
    ASSERT_TRUE(back);
    // 23:30 UTC less five hours is 18:30 on the 10th.
    EXPECT_EQ(back->Day(), 10);
    EXPECT_EQ(back->Hour(), 18);
    EXPECT_EQ(back->ToUniversalTime().Ticks(), DateTime(2024, 3, 10, 23, 30).Ticks());

    // A day later by the clock, the stamp plus one day has passed only just.
    clock->Advance(TimeSpan::FromDays(1));
    // Now is exactly one day after the stamp, and the comparison is strict, so equal is not yet
    // later. One more tick tips it.
    EXPECT_FALSE(DateTime::Now() > *back + TimeSpan::FromDays(1));
    clock->Advance(TimeSpan(1));
    EXPECT_TRUE(DateTime::Now() > *back + TimeSpan::FromDays(1));
}

TEST(DateTime, BinaryFormsOfEveryKindRoundTripAndInvalidOnesAreRefused) {
    ScopedClock scoped(
        std::make_shared<FakeClock>(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0)));
    const DateTime utc(2020, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc);
    // UTC times set bit 62 instead of bit 63, and times of unspecified kind set neither, so their
    // binary form equals the ticks.
    EXPECT_EQ(utc.ToBinary(), static_cast<std::int64_t>(0x4000'0000'0000'0000ULL) + utc.Ticks());
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()).Ticks(), utc.Ticks());
    const DateTime plain(2020, 6, 1);
    EXPECT_EQ(plain.ToBinary(), plain.Ticks());
    EXPECT_EQ(DateTime::FromBinary(plain.ToBinary()).Kind(), DateTimeKind::Unspecified);

    EXPECT_FALSE(DateTime::TryFromBinary(DateTime::kMaxTicks + 1));
    // The local flag is valid, but the 62 bits below it are all set, far beyond the last permitted
    // tick. The Try form answers with an empty result and the plain form throws.
    EXPECT_FALSE(
        DateTime::TryFromBinary(static_cast<std::int64_t>(0x8000'0000'0000'0000ULL | 0x3FFF'FFFF'FFFF'FFFFULL)));
    EXPECT_THROW(DateTime::FromBinary(DateTime::kMaxTicks + 1), engine::ArgumentException);
}

TEST(DateTime, TimeTConversionsMeetAtTheUnixEpoch) {
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToTimeT(), 0);
    const DateTime dt = DateTime::FromTimeT(1'700'000'000);
    EXPECT_EQ(dt.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(dt.ToString("yyyy-MM-dd HH:mm:ss"), "2023-11-14 22:13:20");
    EXPECT_EQ(dt.ToTimeT(), 1'700'000'000);
    // Half a second before the epoch rounds down to -1. Cutting off the fraction would give 0 and
    // merge it with the epoch itself.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc).ToTimeT(), -1);
}

TEST(Clock, TheSystemClockIsTheDefaultAndAScopedClockIsRestored) {
    const auto before = engine::Clock::Current();
    {
        auto fake = std::make_shared<FakeClock>(DateTime(2030, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
        ScopedClock scoped(fake);
        EXPECT_EQ(DateTime::UtcNow().Year(), 2030);
        // One hour back from midnight on 1 January 2030 falls in 2029, which shows that UtcNow
        // reads the fake clock on each call.
        fake->Advance(TimeSpan::FromHours(-1));
        EXPECT_EQ(DateTime::UtcNow().Year(), 2029);
    }
    EXPECT_EQ(engine::Clock::Current(), before);
    const auto now = static_cast<long long>(std::time(nullptr));
    // The two clocks are read one after the other, so a few seconds of difference are allowed.
    EXPECT_NEAR(static_cast<double>(DateTime::UtcNow().ToTimeT()), static_cast<double>(now), 5.0);
}

}  // namespace
