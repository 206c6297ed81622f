#include "naming/randomnumber.h"

#include "presets/renamesettings.h"

#include "framework/core/random.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace naming;

namespace {

struct RandomCase {
    const char* name;
    const char* lower;
    const char* upper;
    int64_t low; // the range every draw must fall in
    int64_t high;
    int width; // digits after padding (sign excluded); 0: no padding
};

} // namespace

TEST(RandomNumber, DrawsInRangePaddedToTheUpperBoundsText) {
    const RandomCase cases[] = {
        {"factory range pads to three", "1", "999", 1, 999, 3},
        {"the upper bound's text decides the width", "1", "0999", 1, 999, 4},
        {"equal bounds give the padded bound", "5", "5", 5, 5, 1},
        {"reversed bounds are swapped", "999", "1", 1, 999, 1},
        {"texts that are no numbers read as 0", "abc", "xyz", 0, 0, 3},
        {"empty upper bound pads nothing", "1", "", 0, 1, 0},
        {"huge bounds saturate", "2147483647", "99999999999", 2147483647, 2147483647, 11},
        {"negative bounds", "-20", "-10", -20, -10, 3},
    };
    fw::Random::shared().seed(42);
    for (const auto& c : cases) {
        for (int draw = 0; draw < 50; ++draw) {
            const QString text = GetRandomNumber(c.lower, c.upper);
            const qlonglong value = text.toLongLong();
            EXPECT_GE(value, c.low) << c.name;
            EXPECT_LE(value, c.high) << c.name;
            const QString digits = text.startsWith('-') ? text.mid(1) : text;
            if (c.width > 0) {
                EXPECT_GE(digits.size(), c.width) << c.name << " " << text.toStdString();
            }
        }
    }
}

TEST(RandomNumber, PadsSmallNumbersWithZeros) {
    fw::Random::shared().seed(7);
    EXPECT_EQ(GetRandomNumber("7", "007"), "007");
    EXPECT_EQ(GetRandomNumber("7", "0007"), "0007");
    // A number longer than the mask keeps all its digits.
    EXPECT_EQ(GetRandomNumber("5000", "5e3"), "5000");
}

TEST(RandomNumber, SuccessiveCallsCanDiffer) {
    RenameSettings settings;
    settings.RandomRangeU = "1";
    settings.RandomRangeO = "1000000";
    QSet<QString> seen;
    for (int draw = 0; draw < 20; ++draw)
        seen.insert(GetRandomNumber(settings));
    EXPECT_GT(seen.size(), 1);
}

// The budget is three times the span of the range a draw really uses, in 64
// bits: bounds beyond 32 bits saturate as the draw does, and the widest range
// needs more tries than a 32-bit count can hold.
TEST(RandomNumber, TryBudgetComesFromTheBoundsTheDrawUses) {
    struct Case {
        const char* what;
        const char* lower;
        const char* upper;
        int64_t budget;
    } const cases[] = {
        {"factory range", "1", "999", 2994},
        {"equal bounds test one name", "3", "3", 0},
        {"an upper bound below the lower gives up at once", "5", "2", -9},
        {"an empty text counts as 0", "", "7", 21},
        {"both bounds above 32 bits collapse to one number", "5000000000", "6000000000", 0},
        {"both bounds below 32 bits collapse to one number", "-6000000000", "-5000000000", 0},
        {"one bound beyond 32 bits saturates", "1", "99999999999", 3 * int64_t(2147483646)},
        {"the widest range is beyond a 32-bit count", "-99999999999", "99999999999",
         3 * int64_t(4294967295)},
    };
    for (const Case& c : cases) {
        RenameSettings settings;
        settings.RandomRangeU = c.lower;
        settings.RandomRangeO = c.upper;
        EXPECT_EQ(randomTryBudget(settings), c.budget) << c.what;
    }
}
