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
    // The range the four-digit year of that form can hold; the clock stays inside it.
    static DateTime earliest() { return {0, 1, 1, 0, 0, 0}; }
    static DateTime latest() { return {9999, 12, 31, 23, 59, 59}; }

    bool operator==(const DateTime&) const = default;
};

namespace Clock {

DateTime now();
void set(const DateTime& at);
// Moves the clock on (or back, when negative); an unset clock is set from the machine's
// time first. False (and the clock unmoved) when that would leave DateTime's range.
bool advance(double seconds);
bool isSet();
// Back to the machine's time.
void reset();

}  // namespace Clock
}  // namespace engine
