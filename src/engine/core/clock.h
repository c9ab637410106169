#pragma once
// The local wall clock the game reads (the daily reward's gift times). Unset, it is the
// machine's local time. Set (--clock, the driver's "clock" command), it starts from the
// given date-time and runs on with the game's real time, so a run is repeatable.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A naive local date and time.
struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    // Seconds since 1970-01-01T00:00:00 of the same naive calendar (no time zone).
    long long toSeconds() const;
    static DateTime fromSeconds(long long seconds);
    // "YYYY-MM-DDTHH:MM:SS"
    std::string text() const;
    // Parses "YYYY-MM-DDTHH:MM:SS" (a real calendar day, 24-hour time); nullopt otherwise.
    static std::optional<DateTime> parse(std::string_view text);

    bool operator==(const DateTime&) const = default;
};

namespace Clock {

DateTime now();
void set(const DateTime& at);
// Moves the clock on (or back, when negative); an unset clock is set from the machine's
// time first.
void advance(double seconds);
bool isSet();
// Back to the machine's time.
void reset();

}  // namespace Clock
}  // namespace engine
