/*
 * Represents moments as counts of 100-nanosecond ticks from 0001-01-01 with a kind of UTC, local
 * or unspecified, and converts them to calendar fields, Unix time, a packed 64-bit form and text.
 * The current time and the local offset come from one process-wide clock, guarded by a mutex,
 * which can be swapped for a settable one. Local time is derived from the UTC moment plus that
 * clock's offset, so replacing the clock changes later conversions too. Out-of-range tick values
 * are clamped on construction rather than rejected.
 */
#include "engine/data/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/log/log.h"

namespace engine {

namespace {

constexpr std::int64_t kDaysTo1970 = 719'162;  // 0001-01-01 .. 1970-01-01
// In the packed form the top two bits hold the kind and the lower 62 hold the ticks.
constexpr std::uint64_t kLocalBit = 0x8000'0000'0000'0000ULL;
constexpr std::uint64_t kUtcBit = 0x4000'0000'0000'0000ULL;
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so the leap day falls at the end of the year and month lengths
    // follow one formula. For 1970-01-01 the year becomes 1969, giving era 4, year of era 369, day
    // of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years; plain integer
    // division would round toward zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same March-based year. For z = 0 it finds day of era 135080,
// year of era 369 and day of year 306, so mp is 10, which maps to January, and the year moves on
// from 1969 to 1970.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

std::int64_t Clamp(std::int64_t ticks) { return std::clamp(ticks, DateTime::kMinTicks, DateTime::kMaxTicks); }

// The width counts digits only, so -5 at width 2 gives "-05". Longer numbers are not cut.
std::string Pad(long long v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Starts with Sunday because DayOfWeek() returns 0 for it and indexes this table directly.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::mutex& ClockMutex() {
    static std::mutex m;
    return m;
}
// Created on first use, so code running during static initialization also finds a clock. The
// returned reference must be used only while ClockMutex is held.
std::shared_ptr<Clock>& ClockSlot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

std::int64_t TimeSpan::Round(double v) {
    if (std::isnan(v)) return 0;
    // The limits lie just inside the 64-bit range, about 9.22e18, so llround is not reached with a
    // value it cannot represent. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return std::llround(v);
}

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(Clamp(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
    // An invalid field does not throw: 30 February becomes tick 0, 0001-01-01, with the kind kept.
    // Callers that must tell the two apart check IsValidDate first. A second of 60 counts as
    // invalid.
    if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999) {
        ticks_ = 0;
        return;
    }
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    ticks_ = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
             second * TimeSpan::kTicksPerSecond + millisecond * TimeSpan::kTicksPerMillisecond;
}

// 1900 is not a leap year, 2000 is.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day) {
    // The month is tested before DaysInMonth is called, and the year limits keep four-digit years.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

DateTime DateTime::UtcNow() { return DateTime(Clock::Current()->UtcNowTicks(), DateTimeKind::Utc); }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

// Midnight of the local day, which can differ from the UTC date.
DateTime DateTime::Today() { return Now().Date(); }

void DateTime::Civil(int& year, int& month, int& day) const {
    CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kDaysTo1970, year, month, day);
}

int DateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}
int DateTime::Hour() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerHour) % 24); }
int DateTime::Minute() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerMinute) % 60); }
int DateTime::Second() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerSecond) % 60); }
int DateTime::Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerMillisecond) % 1000); }
// Day 0, 0001-01-01, was a Monday, hence the +1. For 1970-01-01, (719162 + 1) % 7 = 4, a Thursday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7); }
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_); }

// An unspecified kind is read as local time here, whereas ToLocalTime reads it as UTC.
DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // Held for both lookups, so a concurrent SetCurrent cannot mix offsets from two clocks.
    auto clock = Clock::Current();
    // The offset belongs to the UTC moment; two steps settle it also near offset changes.
    const std::int64_t guess = ticks_ - clock->UtcOffsetTicks(ticks_);
    return DateTime(ticks_ - clock->UtcOffsetTicks(guess), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(ticks_ + Clock::Current()->UtcOffsetTicks(ticks_), DateTimeKind::Local);
}

std::time_t DateTime::ToTimeT() const {
    const std::int64_t utc = ToUniversalTime().ticks_ - kUnixEpochTicks;
    std::int64_t secs = utc / TimeSpan::kTicksPerSecond;
    // Rounds down before 1970: half a second before the epoch divides to 0 and is corrected to -1.
    if (utc % TimeSpan::kTicksPerSecond < 0) --secs;
    return static_cast<std::time_t>(secs);
}

DateTime DateTime::FromTimeT(std::time_t t, DateTimeKind kind) {
    const auto maxSecs = (kMaxTicks - kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
    const auto minSecs = -kUnixEpochTicks / TimeSpan::kTicksPerSecond;
    // Clamped before the multiplication below, which could overflow for an extreme time_t.
    const std::int64_t secs = std::clamp<std::int64_t>(static_cast<std::int64_t>(t), minSecs, maxSecs);
    DateTime utc(kUnixEpochTicks + secs * TimeSpan::kTicksPerSecond, DateTimeKind::Utc);
    return kind == DateTimeKind::Utc ? utc : utc.ToLocalTime();
}

std::int64_t DateTime::ToBinary() const {
    switch (kind_) {
        case DateTimeKind::Local: {
            // Local times are stored as their UTC moment, so reading them back under another
            // offset keeps the moment and changes the wall time. Unspecified values are stored as
            // bare ticks.
            const auto utc = static_cast<std::uint64_t>(ToUniversalTime().ticks_);
            return static_cast<std::int64_t>(utc | kLocalBit);
        }
        case DateTimeKind::Utc:
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks_) | kUtcBit);
        case DateTimeKind::Unspecified:
            break;
    }
    return ticks_;
}

std::optional<DateTime> DateTime::TryFromBinary(std::int64_t data) {
    const auto u = static_cast<std::uint64_t>(data);
    // Tested first, so a value with both kind bits set is read as local.
    if (u & kLocalBit) {
        const auto utc = static_cast<std::int64_t>(u & kTicksMask);
        // Checked by hand because the constructor would silently clamp an oversized value to the
        // maximum.
        if (utc > kMaxTicks) return std::nullopt;
        return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
    }
    const auto ticks = static_cast<std::int64_t>(u & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks, (u & kUtcBit) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

DateTime DateTime::FromBinary(std::int64_t data) {
    auto v = TryFromBinary(data);
    if (!v)
        throw ArgumentException("The binary date value " + std::to_string(data) + " is not a valid moment.",
                                "dateData");
    return *v;
}

std::string DateTime::ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

std::string DateTime::ToIsoString() const {
    // Seven digits show the full tick precision. Only UTC gets a suffix; a local time carries no
    // offset in the text.
    std::string s = ToString("yyyy-MM-ddTHH:mm:ss") + "." + Pad(ticks_ % TimeSpan::kTicksPerSecond, 7);
    if (kind_ == DateTimeKind::Utc) s += "Z";
    return s;
}

std::string DateTime::ToString(std::string_view format) const {
    int y, mo, d;
    Civil(y, mo, d);
    const int h = Hour(), mi = Minute(), s = Second();
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        // A run of the same letter forms one token, and its length picks the form: for 5 March,
        // "d" gives 5, "dd" gives 05 and "MMM" gives Mar.
        std::size_t n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        const int count = static_cast<int>(n);
        switch (c) {
            case 'y':
                // For 2005, "y" gives 5, "yy" gives 05, and three or more letters give at least
                // four digits.
                out += count == 1 ? std::to_string(y % 100) : count == 2 ? Pad(y % 100, 2) : Pad(y, std::max(count, 4));
                break;
            case 'M':
                out += count >= 4   ? std::string(kMonthNames[mo - 1])
                       : count == 3 ? std::string(kMonthNames[mo - 1]).substr(0, 3)
                                    : Pad(mo, count);
                break;
            case 'd':
                out += count >= 4   ? std::string(kDayNames[DayOfWeek()])
                       : count == 3 ? std::string(kDayNames[DayOfWeek()]).substr(0, 3)
                                    : Pad(d, count);
                break;
            case 'H':
                out += Pad(h, std::min(count, 2));
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                out += Pad(h % 12 == 0 ? 12 : h % 12, std::min(count, 2));
                break;
            case 'm':
                out += Pad(mi, std::min(count, 2));
                break;
            case 's':
                out += Pad(s, std::min(count, 2));
                break;
            case 'f': {
                const int digits = std::min(count, 7);
                std::int64_t frac = ticks_ % TimeSpan::kTicksPerSecond;
                // Drops digits without rounding: a fraction of 1234567 with "fff" is divided four
                // times and gives 123.
                for (int k = digits; k < 7; ++k) frac /= 10;
                out += Pad(frac, digits);
                break;
            }
            case 't':
                out += count == 1 ? (h < 12 ? "A" : "P") : (h < 12 ? "AM" : "PM");
                break;
            case '\'': {
                // Quoted text up to the closing quote.
                std::size_t j = i + 1;
                while (j < format.size() && format[j] != '\'') out += format[j++];
                i = j < format.size() ? j + 1 : j;
                // Skips the i += n at the end, because i already stands past the closing quote, or
                // at the end of the format if the quote is never closed.
                continue;
            }
            case '\\':
                // The next character is copied literally; a backslash at the very end adds
                // nothing.
                if (i + 1 < format.size()) out += format[i + 1];
                i += 2;
                continue;
            default:
                out.append(n, c);
                break;
        }
        i += n;
    }
    return out;
}

std::shared_ptr<Clock> Clock::Current() {
    std::lock_guard lock(ClockMutex());
    // Returns a shared pointer copied under the lock, so the caller's clock stays alive even if it
    // is replaced meanwhile.
    return ClockSlot();
}

void Clock::SetCurrent(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(ClockMutex());
    // Passing null restores the system clock, so Current() does not return null.
    ClockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

std::int64_t SystemClock::UtcNowTicks() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now);
    return Clamp(DateTime::kUnixEpochTicks + ticks.count());
}

std::int64_t SystemClock::UtcOffsetTicks(std::int64_t utcTicks) {
    std::int64_t secs = (utcTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
    // The lower limit is kDaysTo1970 * 86400 seconds before the epoch, the start of year 1.
    secs = std::clamp<std::int64_t>(secs, -62'135'596'800LL, 253'402'300'799LL);
    const auto t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving at that moment. If
    // localtime_r fails, the offset above is 0 and local time equals UTC.
    return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

// Takes the ticks as they stand and ignores the kind, so a local DateTime is not converted to UTC
// first.
FakeClock::FakeClock(DateTime utcNow, TimeSpan utcOffset)
    : utcTicks_(utcNow.Ticks()), offsetTicks_(utcOffset.Ticks()) {}

std::int64_t FakeClock::UtcNowTicks() {
    std::lock_guard lock(mutex_);
    return utcTicks_;
}

// The same offset applies to every moment, so a change of offset is simulated only by calling
// SetUtcOffset.
std::int64_t FakeClock::UtcOffsetTicks(std::int64_t) {
    std::lock_guard lock(mutex_);
    return offsetTicks_;
}

void FakeClock::SetUtcNow(DateTime utcNow) {
    std::lock_guard lock(mutex_);
    utcTicks_ = utcNow.Ticks();
}

void FakeClock::Advance(TimeSpan by) {
    std::lock_guard lock(mutex_);
    // Time moves only when told to; a negative span moves it back, and the result stays within the
    // DateTime range.
    utcTicks_ = Clamp(utcTicks_ + by.Ticks());
}

void FakeClock::SetUtcOffset(TimeSpan offset) {
    std::lock_guard lock(mutex_);
    offsetTicks_ = offset.Ticks();
}

}  // namespace engine
