/*
 * Checks the text that a row of the date and time menu turns into. Most tests hand dateTimeStamp
 * both the moment and the long date, so neither the clock nor the locale of the machine can change
 * the result. One test goes through GetCurrentDateTime instead and has to replace the clock and
 * the default locale first. The last test ties the row numbers used here to the captions of the
 * menu.
 */
#include "naming/datetimemode.h"

#include "framework/core/clock.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace naming;

namespace {

// Day, month, hour, minute and second all have one digit, so a lost leading zero shows: row 15
// must give 09_07_03, not 9_7_3.
const QDateTime FixedMoment(QDate(2009, 3, 5), QTime(9, 7, 3));
// Passed apart from the moment because the rows with words (2, 8, 9 and 11) cut them out of this
// text.
const QString FixedLongDate = QStringLiteral("Thursday, 5. March 2009");

struct StampCase {
    const char* name;
    int32_t mode;
    const char* sep;
    const char* expected;
};

} // namespace

TEST(DateTimeStamp, EveryRowAtAFixedMoment) {
    const StampCase cases[] = {
        {"short date with hyphens", 1, "-", "05-03-2009"},
        {"short date runs together without separator", 1, "", "05032009"},
        {"long date drops the comma and the full stop", 2, "-", "Thursday-5-March-2009"},
        {"day ignores the separator", 4, "-", "05"},
        {"month", 5, "-", "03"},
        {"year", 6, "-", "2009"},
        {"day name", 8, "-", "Thursday"},
        {"month name", 9, "-", "March"},
        {"month name and year", 11, " ", "March 2009"},
        {"hour", 13, "-", "09"},
        {"hour and minute", 14, ".", "09.07"},
        {"a separator of several characters", 14, "--", "09--07"},
        {"full time", 15, "_", "09_07_03"},
        {"row 0 makes no stamp", 0, "-", ""},
        {"separator row 3", 3, "-", ""},
        {"separator row 7", 7, "-", ""},
        {"separator row 10", 10, "-", ""},
        {"separator row 12", 12, "-", ""},
        {"negative row", -1, "-", ""},
        {"past the last row", 16, "-", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateTimeStamp(c.mode, c.sep, FixedMoment, FixedLongDate), c.expected) << c.name;
}

TEST(DateTimeStamp, TimeIsOnTheTwentyFourHourClock) {
    // On a twelve-hour clock this would read 11_59_59.
    const QDateTime lastSecond(QDate(2009, 3, 5), QTime(23, 59, 59));
    EXPECT_EQ(dateTimeStamp(15, "_", lastSecond, FixedLongDate), "23_59_59");
}

TEST(DateTimeStamp, LongDateWordsAreTakenByPosition) {
    struct Case {
        const char* name;
        const char* longDate;
        int32_t mode;
        const char* expected;
    };
    // The long date is split at single spaces, and a word's place decides its treatment: the first
    // loses its commas, the second its full stops. With two spaces the words are "Thursday,", "",
    // "5." and "March", so "5." stands in the month's place and keeps its full stop, and the year
    // falls off the end.
    const Case cases[] = {
        {"every comma of the day name goes", "Thu,rs,day, 5. March 2009", 8, "Thursday"},
        {"every full stop of the day goes", "Thursday, 5.. March 2009", 2, "Thursday-5-March-2009"},
        {"commas and full stops in month and year stay", "Thursday, 5. Ma.rch 2009,", 11,
         "Ma.rch-2009,"},
        {"two spaces leave an empty word", "Thursday,  5. March 2009", 2, "Thursday--5.-March"},
        {"another arrangement gives other words", "Thursday, March 5, 2009", 2,
         "Thursday-March-5,-2009"},
        {"missing words count as empty", "Thursday", 2, "Thursday---"},
        {"missing month word", "Thursday, 5.", 9, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateTimeStamp(c.mode, "-", FixedMoment, c.longDate), c.expected) << c.name;
}

TEST(DateTimeStamp, CurrentStampReadsTheProgramClockAndLocale) {
    // Both settings hold for the whole process. The checks below are EXPECTs, so a failed one
    // still reaches the two resets at the end.
    fw::setNowForTests(FixedMoment);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetCurrentDateTime(15, ":"), "09:07:03");
    EXPECT_EQ(GetCurrentDateTime(2, "-"), QString::fromUtf8("Donnerstag-5-März-2009"));
    QLocale::setDefault(QLocale::system());
    fw::setNowForTests(QDateTime());
}

TEST(DateTimeStamp, MenusHaveSixteenRows) {
    const QStringList captions = dateTimeMenuCaptions();
    // Stops the test here on a wrong count, since the lines below index up to 15.
    ASSERT_EQ(captions.size(), 16);
    EXPECT_EQ(captions[0], "Add current ...");
    EXPECT_EQ(captions[9], "Month Name");
    EXPECT_EQ(captions[11], "Month name + Year");
    EXPECT_EQ(captions[15], "Time (Hour + Minute + Second)");
}
