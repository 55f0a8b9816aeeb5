#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A signed duration in 100-nanosecond ticks.
class TimeSpan {
public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}

    static constexpr TimeSpan FromTicks(std::int64_t t) { return TimeSpan(t); }
    static TimeSpan FromDays(double d) { return TimeSpan(Round(d * static_cast<double>(kTicksPerDay))); }
    static TimeSpan FromHours(double h) { return TimeSpan(Round(h * static_cast<double>(kTicksPerHour))); }
    static TimeSpan FromMinutes(double m) { return TimeSpan(Round(m * static_cast<double>(kTicksPerMinute))); }
    static TimeSpan FromSeconds(double s) { return TimeSpan(Round(s * static_cast<double>(kTicksPerSecond))); }
    static TimeSpan FromMilliseconds(double ms) {
        return TimeSpan(Round(ms * static_cast<double>(kTicksPerMillisecond)));
    }

    constexpr std::int64_t Ticks() const { return ticks_; }
    double TotalDays() const { return static_cast<double>(ticks_) / static_cast<double>(kTicksPerDay); }
    double TotalHours() const { return static_cast<double>(ticks_) / static_cast<double>(kTicksPerHour); }
    double TotalMinutes() const { return static_cast<double>(ticks_) / static_cast<double>(kTicksPerMinute); }
    double TotalSeconds() const { return static_cast<double>(ticks_) / static_cast<double>(kTicksPerSecond); }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / static_cast<double>(kTicksPerMillisecond); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    static std::int64_t Round(double v);
    std::int64_t ticks_ = 0;
};

/// Whether a DateTime holds a UTC moment, a local wall-clock time, or neither.
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

/// A calendar moment: 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic Gregorian calendar) and
/// a kind. A Local value holds local wall-clock ticks; conversions use the current Clock's time zone.
class DateTime {
public:
    static constexpr std::int64_t kMinTicks = 0;
    /// 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999LL;
    /// Ticks at 1970-01-01 00:00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;

    constexpr DateTime() = default;
    /// A moment from ticks; ticks outside 0..kMaxTicks are clamped into range.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    /// A moment from calendar fields; out-of-range fields give 0001-01-01 00:00:00 (check with IsValidDate).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    /// The current UTC moment from the current Clock.
    static DateTime UtcNow();
    /// The current local time from the current Clock.
    static DateTime Now();
    /// Today's local date at 00:00.
    static DateTime Today();

    static bool IsValidDate(int year, int month, int day);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    /// 0 Sunday .. 6 Saturday.
    int DayOfWeek() const;
    /// The date at 00:00, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }

    /// A Utc value unchanged; a Local (or Unspecified, taken as local) value converted to UTC.
    DateTime ToUniversalTime() const;
    /// A Local value unchanged; a Utc (or Unspecified, taken as UTC) value converted to local time.
    DateTime ToLocalTime() const;

    /// Seconds since 1970-01-01 UTC (Local values are converted first).
    std::time_t ToTimeT() const;
    /// A moment from seconds since 1970-01-01 UTC, as UTC or converted to local time.
    static DateTime FromTimeT(std::time_t t, DateTimeKind kind = DateTimeKind::Utc);

    /// The 64-bit binary form kept in preferences:
    /// - Local: bit 63 set, bits 0..61 the moment as UTC ticks (the value is negative);
    /// - Utc: bit 62 set, bits 0..61 the ticks;
    /// - Unspecified: the ticks.
    std::int64_t ToBinary() const;
    /// Reads the binary form; nullopt when it holds no valid moment (ticks beyond the calendar range).
    /// With bit 63 set, bits 0..61 are the UTC moment (bit 62 is ignored), converted to local time.
    static std::optional<DateTime> TryFromBinary(std::int64_t data);
    /// Reads the binary form; throws engine::ArgumentException for an invalid value.
    static DateTime FromBinary(std::int64_t data);

    /// "MM/dd/yyyy HH:mm:ss", the invariant form used for file names and logs.
    std::string ToString() const;
    /// Custom format. Specifiers: yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s, fff, ff, f, tt
    /// (AM/PM); text in single quotes and every other character is copied as it is.
    std::string ToString(std::string_view format) const;
    /// "yyyy-MM-ddTHH:mm:ss.fffffff" followed by "Z" for Utc values.
    std::string ToIsoString() const;

    DateTime operator+(TimeSpan d) const { return DateTime(ticks_ + d.Ticks(), kind_); }
    DateTime operator-(TimeSpan d) const { return DateTime(ticks_ - d.Ticks(), kind_); }
    /// Difference of the tick counts (kinds are not converted, as the game's platform does).
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
    DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }
    DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }

    /// Comparisons use the ticks only (kinds are not converted).
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    void Civil(int& year, int& month, int& day) const;
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

/// The source of the current time and of the local time zone. Back ends: SystemClock (the real
/// clock and the system time zone) and FakeClock (tests). Install one with Clock::SetCurrent.
class Clock {
public:
    virtual ~Clock() = default;
    /// Now, as UTC ticks.
    virtual std::int64_t UtcNowTicks() = 0;
    /// Offset of local time from UTC at the given UTC moment, in ticks.
    virtual std::int64_t UtcOffsetTicks(std::int64_t utcTicks) = 0;

    /// The clock in use (a SystemClock unless another was installed). Thread-safe.
    static std::shared_ptr<Clock> Current();
    /// Installs a clock; null restores the SystemClock.
    static void SetCurrent(std::shared_ptr<Clock> clock);
};

/// The real clock: system time and the process's time zone (TZ).
class SystemClock final : public Clock {
public:
    std::int64_t UtcNowTicks() override;
    std::int64_t UtcOffsetTicks(std::int64_t utcTicks) override;
};

/// A settable clock with a fixed UTC offset, for tests. Thread-safe.
class FakeClock final : public Clock {
public:
    explicit FakeClock(DateTime utcNow = DateTime(2024, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc),
                       TimeSpan utcOffset = TimeSpan());
    std::int64_t UtcNowTicks() override;
    std::int64_t UtcOffsetTicks(std::int64_t utcTicks) override;

    void SetUtcNow(DateTime utcNow);
    void Advance(TimeSpan by);
    void SetUtcOffset(TimeSpan offset);

private:
    std::mutex mutex_;
    std::int64_t utcTicks_;
    std::int64_t offsetTicks_;
};

/// Installs a clock for the life of a scope and restores the previous one after (tests).
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<Clock> clock) : previous_(Clock::Current()) {
        Clock::SetCurrent(std::move(clock));
    }
    ~ScopedClock() { Clock::SetCurrent(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<Clock> previous_;
};

}  // namespace engine
