/*
 * Keeps the game's wall clock as a count of naive seconds and converts it to and from calendar
 * dates. Once set, the clock is a stored base plus the real time passed since then, so now() needs
 * no per-frame update; while unset, now() asks the machine. Conversions go through a day number
 * counted from 1970-01-01, to which toSeconds and fromSeconds add the time of day. set, advance
 * and reset all work on one global state, which has no lock.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/time.h"

namespace engine {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day falls at the very end.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Zero-based day within the March-based year: 1 March gives (153 * 0 + 2) / 5 + 1 - 1 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// Inverse of daysFromCivil, using the same March-based years: day 0 comes back as 1970-01-01.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// m must be 1 to 12 because it indexes the table; parse tests the month before it calls this.
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

struct ClockState {
    bool set = false;
    double base = 0;       // clock seconds at the moment it was set
    double realAtSet = 0;  // Time::realTime() at that moment
};
ClockState clockState;

DateTime machineNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

long long DateTime::toSeconds() const {
    return daysFromCivil(year, unsigned(month), unsigned(day)) * 86400LL + hour * 3600LL + minute * 60LL +
           second;
}

DateTime DateTime::fromSeconds(long long s) {
    // Rounds down rather than towards zero, so the rest stays within 0 to 86399: s = -1 gives day
    // -1 and rest 86399, which is 1969-12-31T23:59:59.
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long rest = s - days * 86400;
    DateTime d;
    civilFromDays(days, d.year, d.month, d.day);
    d.hour = int(rest / 3600);
    d.minute = int(rest % 3600 / 60);
    d.second = int(rest % 60);
    return d;
}

std::string DateTime::text() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::parse(std::string_view t) {
    // Exactly "YYYY-MM-DDTHH:MM:SS": digits where digits belong, the separators in place.
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (t.size() != shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); i++) {
        if (shape[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != shape[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = 0; i < n; i++) v = v * 10 + (t[at + i] - '0');
        return v;
    };
    DateTime d{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) return std::nullopt;
    if (d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
    return d;
}

namespace Clock {

DateTime now() {
    if (!clockState.set) return machineNow();
    double s = clockState.base + (Time::realTime() - clockState.realAtSet);
    // A run long enough to pass the end of year 9999 stays at its last second.
    s = std::clamp(std::floor(s + 1e-9), double(DateTime::earliest().toSeconds()),
                   double(DateTime::latest().toSeconds()));
    return DateTime::fromSeconds((long long)s);
}

void set(const DateTime& at) {
    clockState.set = true;
    clockState.base = double(at.toSeconds());
    clockState.realAtSet = Time::realTime();
}

bool advance(double seconds) {
    if (!std::isfinite(seconds)) return false;
    if (!clockState.set) set(machineNow());
    double at = clockState.base + (Time::realTime() - clockState.realAtSet) + seconds;
    // The extra second admits fractional times within the last second of year 9999; now() rounds
    // down and clamps.
    if (at < double(DateTime::earliest().toSeconds()) || at > double(DateTime::latest().toSeconds()) + 1)
        return false;
    // Only the base moves. realAtSet stays as it was, so the real time already passed is still
    // counted exactly once.
    clockState.base += seconds;
    return true;
}

bool isSet() {
    return clockState.set;
}
void reset() {
    clockState = {};
}

}  // namespace Clock
}  // namespace engine
