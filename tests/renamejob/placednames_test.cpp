#include "renamejob/placednames.h"

#include <gtest/gtest.h>

#include <algorithm>

// Every path added is found with its row, however many were added after it,
// and a path never added is, but for a rare hash shared by chance, not.
TEST(PlacedNames, FindsEveryRowAddedAndHardlyAnyOther) {
    constexpr int Paths = 5000;
    PlacedNames names;
    const auto path = [](int i) { return QStringLiteral("/photos/2024/IMG_%1.jpg").arg(i); };
    EXPECT_FALSE(names.mayHold(path(0))) << "nothing is held before anything was added";
    for (int i = 0; i < Paths; ++i)
        names.add(path(i), i);
    names.add(path(7), Paths);
    int strangers = 0;
    for (int i = 0; i < Paths; ++i) {
        const std::vector<int32_t> rows = names.rowsMaybeAt(path(i));
        EXPECT_NE(std::find(rows.begin(), rows.end(), i), rows.end()) << i;
        strangers += names.mayHold(path(Paths + i));
    }
    const std::vector<int32_t> twice = names.rowsMaybeAt(path(7));
    EXPECT_NE(std::find(twice.begin(), twice.end(), Paths), twice.end())
        << "a path placed at by two rows names both";
    EXPECT_LT(strangers, 3);
    names.clear();
    EXPECT_FALSE(names.mayHold(path(1)));
}
