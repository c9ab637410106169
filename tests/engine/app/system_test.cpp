// The system bits the game reads: the local wall clock, device memory, opening addresses.
#include <gtest/gtest.h>

#include "engine/app/url.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using engine::DateTime;

TEST(Clock, TextAndSecondsRoundTrip) {
    struct Case {
        const char* text;
        long long seconds;
    };
    // Includes the last second of a leap day and a moment before 1970, whose count is negative.
    for (Case c : {Case{"1970-01-01T00:00:00", 0}, Case{"2019-06-12T18:32:00", 1560364320},
                   Case{"2024-02-29T23:59:59", 1709251199}, Case{"2026-12-22T10:00:00", 1797933600},
                   Case{"1969-12-31T23:59:59", -1}}) {
        auto d = DateTime::parse(c.text);
        // Stops here on a refused text, because the lines below read through the optional.
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->toSeconds(), c.seconds) << c.text;
        EXPECT_EQ(DateTime::fromSeconds(c.seconds).text(), c.text);
    }
}

TEST(Clock, RefusesTextsThatAreNotADateTime) {
    // Some have the right shape but name no real moment, such as 29 February in a common year, 31
    // April or hour 24. Others break the shape: a missing time, a space for the T, a sign in place
    // of a digit, a trailing Z.
    for (const char* t :
         {"", "2026-12-22", "2026-12-22 10:00:00", "2026-13-01T00:00:00", "2026-02-29T00:00:00",
          "2026-04-31T00:00:00", "2026-12-22T24:00:00", "2026-12-22T10:60:00", "2026-12-22T10:00:60",
          "+026-12-22T10:00:00", "2026-12-22T10:00:00Z"})
        EXPECT_FALSE(DateTime::parse(t)) << t;
}

TEST(Clock, ASetClockRunsOnWithRealTimeAndAdvances) {
    // Time is put back to its start so that the clock set next counts real time from a known
    // point.
    engine::Time::reset();
    engine::Clock::set(*DateTime::parse("2026-12-31T23:59:58"));
    EXPECT_EQ(engine::Clock::now().text(), "2026-12-31T23:59:58");
    engine::Time::beginFrame(0.25);
    engine::Time::beginFrame(0.25);
    engine::Time::beginFrame(0.25);
    engine::Time::beginFrame(0.25);
    engine::Time::beginFrame(0.25);  // 1.25 s of real time
    // 58 s plus 1.25 s is 59.25 s, and the text shows whole seconds.
    EXPECT_EQ(engine::Clock::now().text(), "2026-12-31T23:59:59");
    // 86400 seconds are one day, which carries over day, month and year and keeps the time of day.
    engine::Clock::advance(86400);
    DateTime n = engine::Clock::now();
    EXPECT_EQ(n.year, 2027);
    EXPECT_EQ(n.text(), "2027-01-01T23:59:59");
    engine::Clock::reset();
    EXPECT_FALSE(engine::Clock::isSet());
    // The clock and the time are shared by the whole process, so both are restored for the tests
    // that follow.
    engine::Time::reset();
}

TEST(Device, MemoryComesFromTheSystemUnlessOverridden) {
    EXPECT_GT(engine::Device::memoryMb(), 100);
    engine::Device::setMemoryMbOverride(1500);
    EXPECT_EQ(engine::Device::memoryMb(), 1500);
    // An empty optional lifts the override. The check below expects the system's own figure to
    // differ from 1500.
    engine::Device::setMemoryMbOverride(std::nullopt);
    EXPECT_NE(engine::Device::memoryMb(), 1500);
}

TEST(OpenUrl, OnlyWebAddressesAreOpenedAndEachIsRecorded) {
    engine::log::setEcho(false);
    engine::setRecordUrls(true);
    engine::clearOpenedUrls();
    // The address is kept character for character, with the semicolon and spaces after the query,
    // as the comparison further down shows.
    EXPECT_TRUE(engine::openUrl("https://play.example.com/store/apps/details?id=game&x=1;rm -rf ~"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(engine::openUrl("HTTP://example.com/privacy"));
    // Besides other schemes these are addresses without a host, with control characters such as a
    // newline, and with something in front of the scheme, be it a space or a dash.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://",
                            "http:///path", "ftp://example.com", "https://example.com/\nrm",
                            "https://a.com/\x7f", " https://example.com", "", "-https://example.com"})
        EXPECT_FALSE(engine::openUrl(bad)) << bad;
    // Exactly the two accepted addresses are on the list, so refused ones leave no entry. The size
    // is asserted before the first element is read.
    ASSERT_EQ(engine::openedUrls().size(), 2u);
    EXPECT_EQ(engine::openedUrls()[0], "https://play.example.com/store/apps/details?id=game&x=1;rm -rf ~");
    EXPECT_TRUE(engine::log::contains("refused to open \"file:///etc/passwd\""));
}
