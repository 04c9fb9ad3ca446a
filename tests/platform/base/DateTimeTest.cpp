/*
 * Checks the conversion between QDateTime and day numbers, in which 0 is midnight on 30 December
 * 1899 and the fraction is the time of day.
 */
#include "platform/base/DateTime.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    QDateTime when;
    TDateTime days;
};

TEST(DateTime, ConvertsBothWays) {
    // Before day 0 the fraction still counts forward: -1.25 is 6:00 on 29 December, not 18:00 on
    // the 28th.
    const std::vector<DateCase> cases = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5},
        {QDateTime(QDate(2000, 1, 1), QTime(6, 0)), 36526.25},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeFromQt(c.when), c.days) << c.when.toString().toStdString();
        EXPECT_EQ(DateTimeToQt(c.days), c.when) << c.days;
    }
}

TEST(DateTime, AFractionThatRoundsToAWholeDayIsTheNextMidnight) {
    const double almost = 1.0 - 0.2 / 86400000.0; // 0.2 ms before midnight
    EXPECT_EQ(DateTimeToQt(1.0 + almost), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    // The negative case also rounds forward in time, from the end of the 29th to the 30th.
    EXPECT_EQ(DateTimeToQt(-1.0 - almost), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST(DateTime, InvalidIsZero) {
    EXPECT_EQ(DateTimeFromQt(QDateTime()), 0.0);
}

} // namespace
