#include "renamejob/placednames.h"

#include <gtest/gtest.h>

#include <algorithm>

// Every path added is found with its row, however many were added after it,
// and a path never added seldom names a row.
TEST(PlacedNames, FindsEveryRowAddedAndFewOthers) {
    constexpr int Paths = 5000;
    const auto path = [](int i) { return QStringLiteral("/photos/2024/IMG_%1.jpg").arg(i); };
    // Reserved for all, and grown from nothing: a table that fills is
    // followed by others, and a look still reaches every row.
    for (const size_t reserved : {size_t(Paths + 1), size_t(0)}) {
        SCOPED_TRACE(reserved);
        PlacedNames names;
        EXPECT_TRUE(names.rowsMaybeAt(path(0)).empty())
            << "nothing is held before anything was added";
        names.reserve(reserved);
        for (int i = 0; i < Paths; ++i)
            names.add(path(i), i);
        names.add(path(7), Paths);
        int strangers = 0;
        for (int i = 0; i < Paths; ++i) {
            const std::vector<int32_t> rows = names.rowsMaybeAt(path(i));
            EXPECT_NE(std::find(rows.begin(), rows.end(), i), rows.end()) << i;
            strangers += int(names.rowsMaybeAt(path(Paths + i)).size());
        }
        const std::vector<int32_t> twice = names.rowsMaybeAt(path(7));
        EXPECT_NE(std::find(twice.begin(), twice.end(), Paths), twice.end())
            << "a path placed at by two rows names both";
        // A stranger costs its asker a look at one row's record; a table
        // grown step by step is looked through step by step.
        EXPECT_LT(strangers, reserved ? Paths / 20 : Paths / 4);
        names.clear();
        EXPECT_TRUE(names.rowsMaybeAt(path(1)).empty());
    }
}

// A name placed in one letter case is found under every other case of it,
// as a volume that takes the cases as one finds it, in any script.
TEST(PlacedNames, FindsARowUnderItsNameInAnyCase) {
    const struct {
        const char* what;
        QString placed;
        QString looked;
    } cases[] = {
        {"ASCII", QStringLiteral("/card/DCIM/IMG_0001.JPG"),
         QStringLiteral("/card/DCIM/img_0001.jpg")},
        {"Latin-1", QStringLiteral("/card/Ärger.txt"), QStringLiteral("/card/äRGER.TXT")},
        {"Greek, final sigma", QStringLiteral("/card/ΣΊΣΥΦΟΣ"), QStringLiteral("/card/σίσυφος")},
        {"outside the Basic Plane", QStringLiteral("/card/\U00010400.txt"),
         QStringLiteral("/card/\U00010428.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.placed.compare(c.looked, Qt::CaseInsensitive), 0);
        PlacedNames names;
        names.add(c.placed, 7);
        const std::vector<int32_t> rows = names.rowsMaybeAt(c.looked);
        EXPECT_NE(std::find(rows.begin(), rows.end(), 7), rows.end());
    }
}
